// The host's session state as the module's results callback reaches it: through the one hook,
// only while a host's state lives, the patient's session stored before the record is kept.
#include <gtest/gtest.h>

#include <cstddef>

#include <nlohmann/json.hpp>

#include "abi/HostRecords.h"
#include "host/SessionState.h"
#include "host/store/History.h"
#include "host/store/PatientRecords.h"
#include "host/store/PatientStore.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

namespace {

using host::SessionState;
using host::store::PatientRecords;
using host::store::PatientStore;

TRN_RESULTS Results(int correct, int incorrect) {
    TRN_RESULTS r;
    r.correct = correct;
    r.incorrect = incorrect;
    r.total = correct + incorrect;
    return r;
}

TEST(HostSessionState, TheCallbackReachesOnlyTheLivingStateAndItsRecords) {
    // No host runs: the results go nowhere, and nothing breaks.
    ASSERT_EQ(SessionState::Current(), nullptr);
    TRN_RESULTS early = Results(1, 0);
    SessionState::ResultsCallback(early);

    PatientRecords records(PatientStore::OpenMemory(), nullptr);
    const int64_t ewa = records.Choose("Ewa", 46300.5).patient.id;
    {
        SessionState state(&records);
        EXPECT_EQ(SessionState::Current(), &state);
        EXPECT_TRUE(state.Record().is_null()) << "no session has ended yet";

        state.BeginSession();
        TRN_RESULTS first = Results(4, 1);
        SessionState::ResultsCallback(first);
        EXPECT_EQ(state.Record().at("correct"), 4);
        EXPECT_EQ(state.Record().at("total"), 5);
        ASSERT_EQ(records.Store().Sessions(ewa).size(), 1u);
        EXPECT_EQ(records.Store().Sessions(ewa)[0].incorrect, 1);

        state.BeginSession();
        EXPECT_TRUE(state.Record().is_null()) << "a new session forgets the last one's record";
        TRN_RESULTS second = Results(2, 3);
        SessionState::ResultsCallback(second);
        EXPECT_EQ(state.Record().at("incorrect"), 3);
        EXPECT_EQ(records.Store().Sessions(ewa).size(), 2u);
    }
    EXPECT_EQ(SessionState::Current(), nullptr);
    TRN_RESULTS late = Results(5, 0);
    SessionState::ResultsCallback(late);
    EXPECT_EQ(records.Store().Sessions(ewa).size(), 2u)
        << "results after the host's state went are not stored";
    EXPECT_TRUE(records.Failures().empty());
}

// The host's own measurement of a session: its clock from BeginSession to the results.
TEST(HostSessionState, TheSessionsStartAndEndAreTheHostsClockAroundIt) {
    PatientRecords records(PatientStore::OpenMemory(), nullptr);
    const int64_t ewa = records.Choose("Ewa", 46300.5).patient.id;
    platform::VirtualClock& clock =
        platform::InstallVirtualClock(EncodeDate(2026, 12, 30) + EncodeTime(10, 0, 0, 0));
    {
        SessionState state(&records);
        state.BeginSession();
        const double start = Now();
        clock.Advance(90 * 1000);
        TRN_RESULTS r = Results(0, 0);
        r.pauseTime = 30.0 / 86400;
        SessionState::ResultsCallback(r);
        const auto sessions = records.Store().Sessions(ewa);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_DOUBLE_EQ(sessions[0].hostStart, start);
        EXPECT_NEAR((sessions[0].hostEnd - sessions[0].hostStart) * 86400, 90, 1e-3);
        EXPECT_NEAR(host::store::MeasuredMinutes(sessions[0]), 1.0, 1e-6) << "90 s less 30 s of pauses";
    }
    platform::SetClock(nullptr);
}

TEST(HostSessionState, WithoutRecordsTheRecordIsStillKept) {
    SessionState state(nullptr);
    TRN_RESULTS results = Results(3, 0);
    SessionState::ResultsCallback(results);
    EXPECT_EQ(state.Record().at("correct"), 3);
}

// Task reports reach the living state's `tasks`, forgotten at the next session; a record
// shorter than today's (an older module) gives only the fields within its size.
TEST(HostSessionState, TaskReportsAreKeptPerSessionWithinTheirSize) {
    TRN_TASK early;
    SessionState::TaskCallback(early); // no host runs: nowhere to go
    SessionState state(nullptr);
    EXPECT_EQ(state.Tasks(), nlohmann::json::array());
    TRN_TASK task;
    task.sequence = 1;
    task.textForm = AnsiString("PDST1 Ala ma kota. 3{kota}");
    task.outcome = toSkipped;
    task.levelDropped = 1;
    SessionState::TaskCallback(task);
    ASSERT_EQ(state.Tasks().size(), 1u);
    const nlohmann::json t = state.Tasks()[0];
    EXPECT_EQ(t.size(), 23u);
    EXPECT_EQ(t.at("textForm"), "PDST1 Ala ma kota. 3{kota}");
    EXPECT_EQ(t.at("outcome"), "skipped");
    EXPECT_EQ(t.at("levelDropped"), 1);

    task.size = offsetof(TRN_TASK, textForm);
    SessionState::TaskCallback(task);
    ASSERT_EQ(state.Tasks().size(), 2u);
    EXPECT_EQ(state.Tasks()[1],
              nlohmann::json({{"sequence", 1}, {"time", 0.0}, {"group", 0}, {"level", 0}, {"levelRun", 0}}));
    state.BeginSession();
    EXPECT_EQ(state.Tasks(), nlohmann::json::array());
}

} // namespace
