// The headless host's `tasks` of hand-made sessions: a right answer, a time-out after it, a
// skip and Esc; and the end of the training time, whose last report repeats a task. Each agrees
// with its session's record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HostProcess.h"
#include "TaskAgreement.h"

namespace {

using nlohmann::json;

// Plays scripted sessions in a headless host and checks the list of tasks it reports, entry by
// entry and against the session's own record. The suite builds one install from the material made
// here, and both tests run their scripts through it. A script goes to Session, which returns the
// JSON object of the session; ExpectTasksAgree compares its parts first, then the test checks
// outcomes, counters and texts. The install is shared, and each script sets the values it depends
// on before its start line.
std::map<std::string, std::string> Material() {
    std::string text;
    for (int level = 1; level <= 6; ++level)
        for (const char* sentence : {"Ala ma kota.", "Ola ma psa.", "Ela ma konia.", "Ula ma rybkę."})
            text += "PDST " + std::to_string(level) + " 1 3 " + sentence + "\n";
    return {{"Quimbel.txt", text}};
}

// The one session line of a run that must run to its end.
json Session(randomtest::HostInstall& install, const std::string& script) {
    const randomtest::HostRun run = install.Run(script, {"--clock", "2026-12-31T10:00:00"});
    EXPECT_EQ(run.exit, 0) << run.err;
    json session;
    size_t pos = 0;
    while (pos < run.out.size()) {
        const size_t end = run.out.find('\n', pos);
        // Without a newline left, end is npos and the count is far too large; substr cuts it at
        // the end of the text, so an unterminated last line is still read whole. A line that is no
        // JSON makes parse throw and ends the test.
        const json line = json::parse(run.out.substr(pos, end - pos));
        if (line.contains("session")) session = line["session"];
        pos = end == std::string::npos ? run.out.size() : end + 1;
    }
    // The session stays null when no line had the key. This check does not stop the test, but
    // at("tasks") on a null then throws.
    EXPECT_TRUE(session.is_object()) << run.out;
    return session;
}

class HostTasksTest : public ::testing::Test {
protected:
    // Runs once before the first test, so both share the install; the matching teardown deletes it
    // after the last.
    static void SetUpTestSuite() { install = new randomtest::HostInstall(Material()); }
    static void TearDownTestSuite() {
        delete install;
        install = nullptr;
    }
    static inline randomtest::HostInstall* install = nullptr;
};

TEST_F(HostTasksTest, ARightAnswerATimeOutASkipAndEsc) {
    // With the reaction time set to 10, a key after wait 2 still counts as an answer, while wait
    // 11 goes past it and gives the time-out.
    const json session = Session(*install, "set QuimbelCkCzasReakcji 1\n"
                                           "set QuimbelECzasReakcji 10\n"
                                           "start\n"
                                           "until state 3\nwait 2\nkey T\n"
                                           "until state 3\nwait 11\nkey M\n"
                                           "until state 3\nkey NumPlus\n"
                                           "until state 3\nkey Esc\nkey Esc\n"
                                           "end\n");
    randomtest::ExpectTasksAgree(session, "hand-made");
    const json& tasks = session.at("tasks");
    // Has to stop the test on a wrong count: want holds four entries, and tasks[3] is read after
    // the loop.
    ASSERT_EQ(tasks.size(), 4u) << tasks.dump();
    struct Want {
        const char* outcome;
        int correct, timeExp, reactionCounted;
    } want[] = {{"right", 1, 0, 1}, {"timeOut", 0, 1, 0}, {"skipped", 0, 0, 0}, {"brokenOff", 0, 0, 0}};
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tasks[i]["outcome"], want[i].outcome);
        EXPECT_EQ(tasks[i]["addedCorrect"], want[i].correct);
        EXPECT_EQ(tasks[i]["addedTimeExp"], want[i].timeExp);
        EXPECT_EQ(tasks[i]["reactionCounted"], want[i].reactionCounted);
        EXPECT_EQ(tasks[i]["repeat"], 0);
        EXPECT_EQ(tasks[i]["levelRun"], 1);
        EXPECT_EQ(tasks[i]["levelDropped"], 0) << "three tasks: the level is judged";
        EXPECT_EQ(tasks[i]["group"], 0);
        EXPECT_EQ(tasks[i]["level"], 1);
        EXPECT_EQ(tasks[i]["mode"], 0);
        EXPECT_EQ(tasks[i]["given"], "");
        EXPECT_EQ(tasks[i]["textForm"].get<std::string>().rfind("PDST1 ", 0), 0u);
    }
    EXPECT_NEAR(tasks[0]["reaction"].get<double>(), 2.0, 0.15);
    EXPECT_NE(tasks[3]["textForm"], tasks[2]["textForm"]) << "Esc broke the fourth task off";
    // Beside the record, whose fields stay as they were.
    EXPECT_EQ(session["record"].size(), 22u);
    // The totals are the sums over the four tasks: 1+0+0+0 right and 0+1+0+0 timed out. The
    // skipped and the broken-off task add to neither.
    EXPECT_EQ(session["record"]["correct"], 1);
    EXPECT_EQ(session["record"]["timeExp"], 1);
    EXPECT_EQ(session["record"]["interrupted"], 1);
}

TEST_F(HostTasksTest, TheEndOfTheTrainingTime) {
    const json session = Session(*install, "set QuimbelECzasTreningu 5\n"
                                           "set QuimbelRBSamodzielny 1\n"
                                           "set QuimbelCkCzasReakcji 1\n"
                                           "set QuimbelECzasReakcji 10\n"
                                           "start\nend\n");
    randomtest::ExpectTasksAgree(session, "training time");
    const json& tasks = session.at("tasks");
    // Also keeps the index size() - 2 below from wrapping round on a short list.
    ASSERT_GE(tasks.size(), 16u);
    EXPECT_EQ(tasks.back()["repeat"], 1);
    EXPECT_EQ(tasks.back()["outcome"], "timeOut");
    EXPECT_EQ(tasks.back()["textForm"], tasks[tasks.size() - 2]["textForm"]);
    for (const json& t : tasks)
        EXPECT_EQ(t["mode"], 1);
    EXPECT_EQ(session["record"]["interrupted"], 0);
    // The repeated last entry is a time-out too but is not counted again: 16 entries go with 15 in
    // the record.
    EXPECT_EQ(session["record"]["timeExp"].get<int>(), static_cast<int>(tasks.size()) - 1);
}

} // namespace
