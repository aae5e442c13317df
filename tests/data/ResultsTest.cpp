// Session results: the summing of level records, the score, the log lines and the callback.
#include <algorithm>
#include <optional>

#include "tests/data/DataFixture.h"

namespace {

struct Received {
    TRN_RESULTS results;
    std::string props;
    int calls = 0;
};
Received* g_received = nullptr;

void Callback(TRN_RESULTS& r) {
    ++g_received->calls;
    g_received->results = r; // the copy holds its own references to the strings
    g_received->props = platform::Cp1250ToUtf8(r.props.Text());
}

class ResultsTest : public DataTest {
protected:
    void SetUp() override {
        g_received = &received;
        Load(kFourPerLevel);
        data->callback = &Callback;
        data->hostArg1 = 7;
        data->hostArg2 = -3;
        data->ResetSession();
        data->StartTraining();
    }
    void TearDown() override {
        g_received = nullptr;
        DataTest::TearDown();
    }

    static TrainingLevel Record(int level, int correct, int incorrect, int timeExp, int pauses = 0) {
        TrainingLevel r;
        r.level = level;
        r.correct = correct;
        r.incorrect = incorrect;
        r.timeExp = timeExp;
        r.total = correct + incorrect + timeExp;
        r.pauses = pauses;
        r.reactionMin = 100;
        return r;
    }

    Received received;
};

TEST_F(ResultsTest, SessionWithoutRecordsStillReachesTheHost) {
    data->EndSession();
    ASSERT_EQ(received.calls, 1);
    const TRN_RESULTS& r = received.results;
    EXPECT_EQ(r.total, 0);
    EXPECT_EQ(r.score, 0.0f);
    EXPECT_EQ(r.reactionMin, 100.0f);
    EXPECT_EQ(r.reactionMax, 0.0f);
    EXPECT_EQ(r.reactionMean, 0.0f);
    EXPECT_EQ(r.scale, 0.0);
    EXPECT_EQ(r.interrupted, 1);
    EXPECT_EQ(r.levelStart, 1);
    EXPECT_EQ(r.levelStop, 1);
    EXPECT_EQ(r.hostArg1, 7);
    EXPECT_EQ(r.hostArg2, -3);
    // The properties text: the 46 controls of the panel, each closed by "; ".
    size_t items = 0;
    for (size_t at = received.props.find("; "); at != std::string::npos;
         at = received.props.find("; ", at + 2))
        ++items;
    EXPECT_EQ(items, 46u);
    EXPECT_EQ(received.props.rfind("QuimbelCBInfoPanel=poziom; ", 0), 0u);
    for (const auto& line : LogMessages())
        EXPECT_NE(line.rfind("Ustawienia: ", 0), 0u) << line;
}

TEST_F(ResultsTest, RecordsAreSummedTrailingEmptyOnesDropped) {
    data->history = {Record(1, 2, 1, 0, 2), Record(2, 3, 0, 1, 3), Record(3, 0, 0, 0, 9)};
    data->history[0].reactionMin = 4;
    data->history[0].reactionMax = 9;
    data->history[0].reactionMean = 15; // sum of three reaction times
    data->history[0].replays = 2;
    data->history[0].workTicks = 600;
    data->history[0].pauseTicks = 50;
    data->history[0].interrupted = 0;
    data->history[1].reactionMin = 2;
    data->history[1].reactionMax = 6;
    data->history[1].reactionMean = 12;
    data->history[1].replays = 5;
    data->history[1].workTicks = 1200;
    data->history[1].pauseTicks = 100;
    data->history[1].interrupted = 1;
    data->history[2].interrupted = 0; // dropped: the flag of the last kept record counts
    const TDateTime now = Date() + Time();
    data->EndSession();
    const TRN_RESULTS& r = received.results;
    EXPECT_EQ(r.endTime, now);
    EXPECT_EQ(r.levelStart, 1);
    EXPECT_EQ(r.levelStop, 2);
    EXPECT_EQ(r.correct, 5);
    EXPECT_EQ(r.incorrect, 1);
    EXPECT_EQ(r.total, 7);
    EXPECT_EQ(r.timeExp, 1);
    EXPECT_EQ(r.pauses, 2); // (2 + 3) / 2
    EXPECT_EQ(r.replays, 7);
    EXPECT_EQ(r.corrections, 0);
    EXPECT_EQ(r.reactionMin, 2.0f);
    EXPECT_EQ(r.reactionMax, 9.0f);
    EXPECT_EQ(r.reactionMean, 27.0f / 6.0f);
    EXPECT_EQ(r.workTime, 600 / 864000.0 + 1200 / 864000.0);
    EXPECT_EQ(r.pauseTime, 50 / 864000.0 + 100 / 864000.0);
    EXPECT_EQ(r.scale, 100.0);
    EXPECT_EQ(r.interrupted, 1);
    ASSERT_EQ(data->history.size(), 2u);
    // Each record keeps its own times.
    EXPECT_EQ(data->history[1].workTime, 1200 / 864000.0);
    EXPECT_EQ(data->history[1].pauseTime, 100 / 864000.0);
}

TEST_F(ResultsTest, ScoreRoundsEachTermToSinglePrecision) {
    struct Case {
        int correct, incorrect, timeExp;
        float score;
    };
    // Values of the formula with every term rounded to float first; a double-only computation
    // gives 37.037037 and -55.555557 instead.
    for (const Case c : {Case{7, 2, 1, 37.03703308105469f}, Case{0, 0, 3, -55.5555534362793f},
                         Case{4, 0, 0, 100.0f}, Case{0, 4, 0, -100.0f}}) {
        received = {};
        data->history = {Record(1, c.correct, c.incorrect, c.timeExp)};
        data->EndSession();
        EXPECT_EQ(received.results.score, c.score) << c.correct << "/" << c.incorrect << "/" << c.timeExp;
    }
}

TEST_F(ResultsTest, AllTimedOutGivesNoReactionTime) {
    data->history = {Record(1, 0, 0, 3)};
    data->EndSession();
    EXPECT_EQ(received.results.reactionMean, 0.0f);
    EXPECT_EQ(received.results.reactionMin, 100.0f);
}

// The reaction times of the final record are those measured: the true minimum also when every
// one took more than 100 s, and neither a skipped task nor a time-out adds to the sum, the
// minimum, the maximum or the count the mean divides by.
TEST_F(ResultsTest, ReactionTimesAreThoseMeasured) {
    struct Case {
        const char* name;
        std::vector<float> reactions; // used by answered tasks, in order; < 0: skipped, that much left
        int timedOut;                 // tasks reported with no reaction time left
        float min, max, mean;
    } cases[] = {
        {"AllAbove100", {150, 200, 120}, 0, 120, 200, 470.0f / 3},
        {"SkipsMeasureNothing", {2, -50, 4}, 0, 2, 4, 3},
        {"TimeOutsMeasureNothing", {101}, 2, 101, 101, 101},
        {"OnlySkipsAndTimeOuts", {-20, -30}, 1, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received = {};
        form->EPoziom->SetText("1"); // four items: three tasks and the break-off keep one level
        data->ResetSession();
        data->StartTraining(); // reaction time not limited: 10000 s
        for (float used : c.reactions) {
            SngQuest task;
            ASSERT_EQ(data->NextTask(task), 1);
            task.given = task.expected;
            if (used < 0) {
                task.skipped = 1;
                task.reactionLeft = -used;
            } else {
                task.reactionLeft = static_cast<float>(task.reactionLimit) - used;
            }
            data->RecordResult(task);
        }
        for (int i = 0; i < c.timedOut; ++i) {
            SngQuest task;
            ASSERT_EQ(data->NextTask(task), 1);
            task.reactionLeft = 0;
            data->RecordResult(task);
        }
        SngQuest breakOff;
        breakOff.interrupted = 1;
        data->RecordResult(breakOff);
        ASSERT_EQ(data->history.size(), 1u);
        data->EndSession();
        const TRN_RESULTS& r = received.results;
        // A skip with time left is done but neither right, wrong nor late: in no counter.
        const auto answered =
            std::count_if(c.reactions.begin(), c.reactions.end(), [](float u) { return u >= 0; });
        EXPECT_EQ(r.total, static_cast<int>(answered) + c.timedOut);
        EXPECT_EQ(r.reactionMin, c.min);
        EXPECT_EQ(r.reactionMax, c.max);
        EXPECT_FLOAT_EQ(r.reactionMean, c.mean);
        EXPECT_LE(r.reactionMean, std::max(r.reactionMax, 0.0f));
    }
}

TEST_F(ResultsTest, TwoLogLinesCloseTheSession) {
    data->history = {Record(2, 7, 2, 1)};
    data->history[0].workTicks = 3900; // 6 min 30 s
    data->EndSession();
    const auto log = LogMessages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2],
              "Ustawienia: LevelStart=2;LevelStop=2;Correct=7;Incorrect=2;Total=10;TimeExp=1;");
    const std::string& closing = log.back();
    EXPECT_EQ(closing.rfind("Zamknięcie: Ekranow=10;CzasPracy=00:06:30;Props=CBInfoPanel=poziom;", 0), 0u)
        << closing;
    EXPECT_NE(closing.find(";Script=;"), std::string::npos);
    EXPECT_EQ(closing.find("Quimbel"), std::string::npos);
    EXPECT_EQ(received.results.workTime, 3900 / 864000.0);
}

TEST_F(ResultsTest, SummaryDuringTheFirstLevelCountsItsAnswers) {
    Answer(true);
    Answer(false);
    TRN_RESULTS summary;
    data->SessionSummary(summary);
    EXPECT_EQ(summary.total, 2);
    EXPECT_EQ(summary.correct, 1);
    EXPECT_EQ(summary.score, 0.0f);
    EXPECT_FALSE(summary.props.Text().empty());
    EXPECT_TRUE(data->history.empty());
    TRN_RESULTS counters;
    counters.props = AnsiString("the caller's");
    data->CurrentResults(counters);
    EXPECT_EQ(counters.total, 2);
    EXPECT_EQ(counters.score, 0.0f);
    EXPECT_EQ(counters.props.Text(), "the caller's");
    EXPECT_EQ(counters.reactionMean, 4.0f); // the sum, undivided
    EXPECT_EQ(received.calls, 0);
}

// After the last answer of a level that did not let the session go on, the level is closed
// into history while its last screens still show: the pause summary counts it once.
TEST_F(ResultsTest, SummaryAfterTheLevelClosedCountsItOnce) {
    form->EPoziom->SetText("3"); // two items
    data->StartTraining();
    Answer(true);
    Answer(false);
    ASSERT_EQ(data->history.size(), 1u);
    ASSERT_EQ(data->current.total, 2);
    TRN_RESULTS summary;
    data->SessionSummary(summary);
    EXPECT_EQ(summary.total, 2);
    EXPECT_EQ(summary.correct, 1);
    EXPECT_EQ(summary.levelStop, 3);
    EXPECT_EQ(summary.score, 0.0f);
    TRN_RESULTS counters;
    data->CurrentResults(counters);
    EXPECT_EQ(counters.total, 2);
    EXPECT_EQ(data->history.size(), 1u);
}

TEST_F(ResultsTest, SummaryDuringALaterLevelCountsBoth) {
    for (int i = 0; i < 4; ++i)
        Answer(true); // level 1 used up: level 2 starts
    Answer(false);
    TRN_RESULTS summary;
    data->SessionSummary(summary);
    EXPECT_EQ(summary.levelStart, 1);
    EXPECT_EQ(summary.levelStop, 2);
    EXPECT_EQ(summary.total, 5);
    EXPECT_EQ(summary.correct, 4);
    EXPECT_EQ(data->history.size(), 1u);
}

TEST_F(ResultsTest, SummaryBeforeAnyAnswer) {
    TRN_RESULTS summary;
    data->SessionSummary(summary);
    EXPECT_EQ(summary.total, 0);
    EXPECT_EQ(summary.reactionMin, 0.0f);
    EXPECT_EQ(summary.levelStart, 1);
    EXPECT_EQ(summary.levelStop, 1);
}

} // namespace
