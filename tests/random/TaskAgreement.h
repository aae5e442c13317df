/*
 * Recomputes a session's totals from its task list and compares them with the record beside it.
 * One pass gathers the level runs marked as dropped; a second checks each task and adds up its
 * counters and counted reaction times, leaving the dropped runs out of the sums. The caller's
 * `what` goes into the failure messages, so that a failure can be traced to its session.
 */
#pragma once
// What the headless host's `tasks` of a session must be, whatever the session did: reports
// numbered 1, 2, ... with every field, a repeat adding to no counter, and the counters added,
// outside a level that a break-off dropped, summing to the record's `correct`, `incorrect` and
// `timeExp`, the reaction times counted giving its minimum, maximum and mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace randomtest {

inline void ExpectTasksAgree(const nlohmann::json& session, const std::string& what) {
    ASSERT_TRUE(session.contains("tasks") && session["tasks"].is_array()) << what;
    const nlohmann::json& tasks = session["tasks"];
    static const std::set<std::string> outcomes = {"right", "wrong", "timeOut", "skipped", "brokenOff"};
    static const char* const fields[] = {
        "sequence",      "time",           "group",        "level",           "levelRun",
        "textForm",      "expected",       "given",        "outcome",         "repeat",
        "addedCorrect",  "addedIncorrect", "addedTimeExp", "reactionCounted", "commit",
        "mode",          "reaction",       "replays",      "corrections",     "firstLetter",
        "firstSyllable", "promptHeard",    "levelDropped"};
    // The marks are gathered before any sum, because one marked task drops its whole `levelRun`,
    // including tasks listed before it.
    std::set<int> dropped;
    for (const nlohmann::json& t : tasks)
        if (t.value("levelDropped", 0) == 1) dropped.insert(t.value("levelRun", -1));
    int correct = 0, incorrect = 0, timeExp = 0, reactions = 0;
    // With no counted reaction these starting values stand, so the record must then hold a minimum
    // of 100 and a maximum of 0.
    double sum = 0, min = 100, max = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const nlohmann::json& t = tasks[i];
        // The equal size, together with the name checks below, rules out extra fields as well as
        // missing ones.
        EXPECT_EQ(t.size(), std::size(fields)) << t.dump() << " (" << what << ")";
        for (const char* f : fields)
            EXPECT_TRUE(t.contains(f)) << f << " (" << what << ")";
        EXPECT_EQ(t.value("sequence", -1), static_cast<int>(i) + 1) << what;
        EXPECT_TRUE(outcomes.count(t.value("outcome", ""))) << t.dump() << " (" << what << ")";
        EXPECT_FALSE(t.value("textForm", "").empty()) << what;
        const int added =
            t.value("addedCorrect", 0) + t.value("addedIncorrect", 0) + t.value("addedTimeExp", 0);
        if (t.value("repeat", 0) == 1) {
            EXPECT_EQ(added + t.value("reactionCounted", 0), 0) << t.dump() << " (" << what << ")";
        }
        // Tasks of a dropped run have passed through the checks above by now; just their counters
        // are left out.
        if (dropped.count(t.value("levelRun", -1))) continue;
        correct += t.value("addedCorrect", 0);
        incorrect += t.value("addedIncorrect", 0);
        timeExp += t.value("addedTimeExp", 0);
        if (t.value("reactionCounted", 0) == 1) {
            const double r = t.value("reaction", -1.0);
            min = reactions == 0 ? r : std::min(min, r);
            max = reactions == 0 ? r : std::max(max, r);
            sum += r;
            ++reactions;
        }
    }
    // A session without a record has no totals to compare, so the checks per task are all it gets.
    if (!session.contains("record") || !session["record"].is_object()) return;
    const nlohmann::json& r = session["record"];
    EXPECT_EQ(correct, r.value("correct", -1)) << what;
    EXPECT_EQ(incorrect, r.value("incorrect", -1)) << what;
    EXPECT_EQ(timeExp, r.value("timeExp", -1)) << what;
    EXPECT_EQ(min, r.value("reactionMin", -1.0)) << what;
    EXPECT_EQ(max, r.value("reactionMax", -1.0)) << what;
    const double mean = r.value("reactionMean", -1.0);
    // The tolerance grows with the mean: at 20 it is 0.001 + 0.0002 = 0.0012.
    EXPECT_NEAR(reactions ? sum / reactions : 0.0, mean, 1e-3 + 1e-5 * mean) << what;
}

} // namespace randomtest
