// The data module's task reports, one per RecordResult: the outcome and the counters each
// report added, a repeat after the first report, what a break-off drops, and nothing at all
// without a registered callback or before the session's first task.
#include "tests/data/DataFixture.h"

namespace {

struct Report {
    TRN_TASK record;
    std::string textForm, expected, given;
};
std::vector<Report>* g_reports = nullptr;

void Collect(const TRN_TASK& t) {
    Report r;
    r.record = t;
    r.record.textForm = r.record.expected = r.record.given = platform::PoolString();
    r.textForm = platform::Cp1250ToUtf8(t.textForm.Text());
    r.expected = platform::Cp1250ToUtf8(t.expected.Text());
    r.given = platform::Cp1250ToUtf8(t.given.Text());
    g_reports->push_back(r);
}

class TaskReportTest : public DataTest {
protected:
    void SetUp() override {
        g_reports = &reports;
        Load(kFourPerLevel);
        form->CkCzasReakcji->SetChecked(true); // 30 s
        data->taskCallback = &Collect;
        data->ResetSession();
        data->StartTraining();
    }
    void TearDown() override {
        g_reports = nullptr;
        DataTest::TearDown();
    }
    std::vector<Report> reports;
};

// One report of a freshly handed-out task, by how the window left it.
struct ReportCase {
    const char* name;
    bool right, skipped, committed;
    float reactionLeft, sessionLeft;
    uint8_t outcome;
    int correct, incorrect, timeExp;
    bool reaction;
};

class OneReportTest : public TaskReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(OneReportTest, SaysWhatItAdded) {
    const ReportCase c = GetParam();
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.given = c.right ? task.expected : AnsiString("zzz");
    task.skipped = c.skipped;
    task.committed = c.committed;
    task.reactionLeft = c.reactionLeft;
    task.sessionLeft = c.sessionLeft;
    task.firstLetterShown = 1;
    data->RecordResult(task);
    ASSERT_EQ(reports.size(), 1u);
    const TRN_TASK& t = reports[0].record;
    EXPECT_EQ(t.size, sizeof(TRN_TASK));
    EXPECT_EQ(t.sequence, 1);
    EXPECT_EQ(t.outcome, c.outcome);
    EXPECT_EQ(t.repeat, 0);
    EXPECT_EQ(t.addedCorrect, c.correct);
    EXPECT_EQ(t.addedIncorrect, c.incorrect);
    EXPECT_EQ(t.addedTimeExp, c.timeExp);
    EXPECT_EQ(t.reactionCounted, c.reaction);
    EXPECT_FLOAT_EQ(t.reaction, 30.0f - c.reactionLeft);
    EXPECT_EQ(t.levelRun, 1);
    EXPECT_EQ(t.firstLetter, 1);
    EXPECT_EQ(t.commit, c.committed);
    EXPECT_EQ(reports[0].given, c.committed ? (c.right ? reports[0].expected : "zzz") : "");
    // What it added is what the level counted (closed into the history at the training's end).
    const TrainingLevel& level = data->history.empty() ? data->current : data->history.back();
    EXPECT_EQ(level.correct, c.correct);
    EXPECT_EQ(level.incorrect, c.incorrect);
    EXPECT_EQ(level.timeExp, c.timeExp);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneReportTest,
    ::testing::Values(ReportCase{"Right", true, false, false, 25, 1000, toRight, 1, 0, 0, true},
                      ReportCase{"Wrong", false, false, false, 25, 1000, toWrong, 0, 1, 0, true},
                      ReportCase{"WrongCommitted", false, false, true, 25, 1000, toWrong, 0, 1, 0, true},
                      ReportCase{"TimeOut", false, false, false, 0, 1000, toTimeOut, 0, 0, 1, false},
                      // Counted both right and timed out: one report, two counters.
                      ReportCase{"RightTooLate", true, false, false, -0.1f, 1000, toRight, 1, 0, 1, false},
                      ReportCase{"Skipped", true, true, false, 25, 1000, toSkipped, 0, 0, 0, false},
                      ReportCase{"SkippedTooLate", true, true, false, 0, 1000, toSkipped, 0, 0, 1, false},
                      // The training time ran out before the verdict: it counts all the same.
                      ReportCase{"RightAfterTheTrainingTime", true, false, false, 25, -1, toRight, 1, 0, 0,
                                 true}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// A report of a task already reported adds nothing and keeps the first report's outcome; a
// break-off of a level with too few tasks drops it, and says so on its report.
TEST_F(TaskReportTest, RepeatsAndTheDroppedLevel) {
    Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.reactionLeft = 0;
    data->RecordResult(task); // a time-out
    task.sessionLeft = 0;
    data->RecordResult(task); // the end of the training time, after it
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].record.repeat, 1);
    EXPECT_EQ(reports[2].record.outcome, toTimeOut);
    EXPECT_EQ(reports[2].record.addedTimeExp, 0);
    EXPECT_EQ(reports[2].textForm, reports[1].textForm);
    EXPECT_EQ(reports[2].record.sequence, 3);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].timeExp, 1);

    // The next session: two answers and Esc on the third task, before its verdict.
    reports.clear();
    data->ResetSession();
    data->StartTraining();
    Answer(true);
    Answer(false);
    ASSERT_EQ(data->NextTask(task), 1);
    task.interrupted = 1;
    EXPECT_EQ(data->RecordResult(task), 0);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].record.sequence, 1) << "numbered anew in each session";
    EXPECT_EQ(reports[2].record.outcome, toBrokenOff);
    EXPECT_EQ(reports[2].record.repeat, 0);
    EXPECT_EQ(reports[2].record.levelDropped, 1);
    EXPECT_EQ(reports[2].record.levelRun, 1);
    EXPECT_TRUE(data->history.empty()) << "the level broken off before it was judged";
}

// Esc after a level closed and the next one started: the report repeats the last task, of the
// closed level, and drops nothing (the new level holds no task).
TEST_F(TaskReportTest, BreakOffOnAFreshLevelDropsNoTask) {
    for (int i = 0; i < 4; ++i)
        Answer(true); // level 1 used up and raised: level 2 starts
    ASSERT_EQ(data->current.level, 2);
    SngQuest last;
    last.interrupted = 1;
    last.group = 0;
    data->RecordResult(last);
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[4].record.repeat, 1);
    EXPECT_EQ(reports[4].record.levelRun, 1);
    EXPECT_EQ(reports[4].record.levelDropped, 0);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].correct, 4);
}

// Without a callback nothing is reported; before the first task of a session a break-off has
// no task to report.
TEST_F(TaskReportTest, NoCallbackOrNoTaskNoReport) {
    SngQuest none;
    none.interrupted = 1;
    data->RecordResult(none);
    EXPECT_TRUE(reports.empty());
    data->taskCallback = nullptr;
    data->ResetSession();
    data->StartTraining();
    Answer(true);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(data->current.correct, 1);
}

} // namespace
