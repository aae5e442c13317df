// The task reports of whole sessions, as a host that registered the task callback receives
// them: what each report was, what it added to the level's counters, what the window did with
// the task (hints, presentation, replays, commit), repeats at Esc and at the end of the
// training time, and the level a break-off drops. Every session of the fixture also checks that
// its reports agree with its record.
#include "tests/exercise/ShowExerFixture.h"

#include "tests/support/TestJpeg.h"

namespace {

const char* const kFourAndThree = "PDST 1 1 3 Ala ma kota.\n"
                                  "PDST 1 1 3 Mama gotuje obiad.\n"
                                  "PDST 1 1 3 Tata czyta gazetę.\n"
                                  "PDST 1 1 3 Pies gryzie kość.\n"
                                  "PDST 2 1 3 Kot pije mleko.\n"
                                  "PDST 2 1 3 Zima jest mroźna.\n"
                                  "PDST 2 1 3 Wolny jak ptak.\n";

// What one report is expected to be.
struct Expected {
    uint8_t outcome;
    bool repeat;
    int correct, incorrect, timeExp; // added to the level's counters
    bool reaction;                   // its reaction time counted
    int levelRun;
    bool dropped = false;
};

// Over the fixture's reports of one session.
template <class Task> void ExpectReports(const std::vector<Task>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i + 1) + ": " + got[i].textForm);
        const TRN_TASK& t = got[i].record;
        EXPECT_EQ(t.outcome, want[i].outcome);
        EXPECT_EQ(t.repeat, want[i].repeat);
        EXPECT_EQ(t.addedCorrect, want[i].correct);
        EXPECT_EQ(t.addedIncorrect, want[i].incorrect);
        EXPECT_EQ(t.addedTimeExp, want[i].timeExp);
        EXPECT_EQ(t.reactionCounted, want[i].reaction);
        EXPECT_EQ(t.levelRun, want[i].levelRun);
        EXPECT_EQ(t.levelDropped, want[i].dropped);
    }
}

} // namespace

// Supervised with a 10 s reaction limit and the first-letter hint: right, a time-out after it,
// a skip, wrong (the level of four closes at 1 of 4 and starts again), right at the new level,
// then Esc on its correct sentence: a repeat of the task just judged, dropping that level.
TEST_F(SessionTest, SupervisedReportsSayWhatEachAdded) {
    Load(kFourAndThree);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    const TDateTime shown = Date() + Time();
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, nullptr);
    After(10.5, [this] { Verdict('M'); });
    At(S::Answer, [this] { Key(VK_ADD, '+'); });
    At(S::Answer, [this] { Verdict('N'); });
    At(S::Answer, nullptr);
    After(2, [this] { Verdict('T'); });
    At(S::Solution, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    const std::vector<Task> got = SessionTasks();
    ExpectReports(got, {{toRight, false, 1, 0, 0, true, 1},
                        {toTimeOut, false, 0, 0, 1, false, 1},
                        {toSkipped, false, 0, 0, 0, false, 1},
                        {toWrong, false, 0, 1, 0, true, 1},
                        {toRight, false, 1, 0, 0, true, 2},
                        {toBrokenOff, true, 0, 0, 0, false, 2, true}});
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(Record().correct, 1) << "the level of one task broken off is not in the record";
    EXPECT_EQ(Record().total, 3);
    for (const Task& t : got) {
        EXPECT_EQ(t.record.group, 0);
        EXPECT_EQ(t.record.mode, 0);
        EXPECT_EQ(t.record.firstLetter, 1);
        EXPECT_EQ(t.record.firstSyllable, 0);
        EXPECT_EQ(t.record.promptHeard, 0) << "the material has no sounds";
        EXPECT_EQ(t.record.commit, 0);
        EXPECT_EQ(t.given, "") << "verdicts are no committed answers";
        EXPECT_EQ(t.record.replays, 0);
        EXPECT_EQ(t.record.corrections, 0);
        EXPECT_GT(t.record.time, shown);
    }
    EXPECT_EQ(got[0].record.level, 1);
    EXPECT_EQ(got[4].record.level, 1) << "one right of four lowers level 1 to itself";
    EXPECT_EQ(got[5].textForm, got[4].textForm) << "Esc reports the task just judged again";
    EXPECT_EQ(got[1].record.reaction > 10.0f, true) << "the whole limit went by";
    EXPECT_NEAR(got[4].record.reaction, 2.0f, 0.15f);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_GE(got[i].record.time, got[i - 1].record.time);
    // The text form is the item's identity: group code, level, words, gaps with their answers.
    const std::set<std::string> items = {"PDST1 Ala ma kota. 3{kota}", "PDST1 Mama gotuje obiad. 3{obiad}",
                                         "PDST1 Tata czyta gazetę. 3{gazetę}",
                                         "PDST1 Pies gryzie kość. 3{kość}"};
    for (const Task& t : got)
        EXPECT_TRUE(items.count(t.textForm)) << t.textForm;
}

// Independent, the first syllable as a hint, a prompt sound with one replay allowed: a replay
// and a commit with Enter (the letters given are the hint's), a commit with Ctrl, then Esc
// before the third task's answer: its first report, dropping the level of two tasks.
TEST_F(SessionTest, IndependentReportsCarryCommitsReplaysHintsAndThePrompt) {
    Load("PDST 1 1 3 Ala ma kota.\nPDST 1 1 3 Ola ma kota.\nPDST 1 1 3 Ela ma kota.\n",
         {{"wav/quimn/Ala_ma_kota.wav", testsupport::SilentWav(44100)},
          {"wav/quimn/Ola_ma_kota.wav", testsupport::SilentWav(44100)},
          {"wav/quimn/Ela_ma_kota.wav", testsupport::SilentWav(44100)}});
    form->RBSamodzielny->SetChecked(true);
    form->CkPierwszaSylaba->SetChecked(true);
    form->ENazPrezSluch->SetText("2");
    At(S::Answer, [this] { Key(VK_SPACE, ' '); });
    At(S::Presentation, nullptr);
    At(S::Answer, [this] { Key(VK_RETURN, '\r'); });
    At(S::Answer, [this] { Key(VK_CONTROL); });
    At(S::Presentation, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    const std::vector<Task> got = SessionTasks();
    ExpectReports(got, {{toWrong, false, 0, 1, 0, true, 1},
                        {toWrong, false, 0, 1, 0, true, 1},
                        {toBrokenOff, false, 0, 0, 0, false, 1, true}});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Record().total, 0);
    for (const Task& t : got) {
        EXPECT_EQ(t.record.mode, 1);
        EXPECT_EQ(t.record.firstSyllable, 1);
        EXPECT_EQ(t.record.firstLetter, 0);
        EXPECT_EQ(t.record.promptHeard, 1);
        EXPECT_EQ(t.expected, "kota");
    }
    EXPECT_EQ(got[0].record.replays, 1);
    EXPECT_EQ(got[1].record.replays, 0) << "the replays of one task, not of the level";
    EXPECT_EQ(got[0].record.commit, 1);
    EXPECT_EQ(got[0].given, "ko  ");
    EXPECT_EQ(got[1].record.commit, 1);
    EXPECT_EQ(got[2].record.commit, 0);
    EXPECT_EQ(got[2].given, "");
}

// The end of the training time: every task times out by itself in independent work; the last
// one's report is followed by the report at the end, a repeat with that task's outcome.
TEST_F(SessionTest, TheEndOfTheTrainingTimeRepeatsTheLastReport) {
    std::string material;
    for (int level = 1; level <= 6; ++level)
        for (const char* sentence : {"Ala ma kota.", "Ola ma psa.", "Ela ma konia.", "Ula ma rybkę."})
            material += "PDST " + std::to_string(level) + " 1 3 " + sentence + "\n";
    Load(material);
    form->ECzasTreningu->SetText("5");
    form->RBSamodzielny->SetChecked(true);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    EXPECT_EQ(Run(), mrCancel);
    const std::vector<Task> got = SessionTasks();
    ASSERT_GE(got.size(), 2u);
    const Task& end = got.back();
    EXPECT_EQ(end.record.repeat, 1);
    EXPECT_EQ(end.record.outcome, toTimeOut);
    EXPECT_EQ(end.textForm, got[got.size() - 2].textForm);
    EXPECT_EQ(end.record.levelRun, got[got.size() - 2].record.levelRun);
    int timedOut = 0;
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].record.repeat, 0);
        EXPECT_EQ(got[i].record.outcome, toTimeOut);
        timedOut += got[i].record.addedTimeExp;
    }
    EXPECT_EQ(timedOut, Record().timeExp);
    EXPECT_GT(got.back().record.levelRun, 1) << "levels went up one after another";
}
