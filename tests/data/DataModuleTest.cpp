// Settings read from and written to the panel, levels, the task draw and level adaptation.
#include <algorithm>
#include <set>
#include <tuple>

#include "platform/rtl/Random.h"
#include "tests/data/DataFixture.h"

namespace {

TEST_F(DataTest, DefaultsAreReadAndLoggedAtTrainingStart) {
    Load(kFourPerLevel);
    ASSERT_EQ(data->error, 0);
    data->StartTraining();
    const auto log = LogMessages();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Właściwości: PoziomMat1=1;PoziomMat2=1;PoziomMat3=1;PoziomMat4=1;CzasTreningu=30;"
                          "Analiza=0;Zestaw=0;PierwszaLit=1;PierwszaSyl=0;FormaEkspr=0;LPrezNaz=5;LPrezPow=5;"
                          "PrezDzwiek=1;TrybCwicz=0;");
    // The fields the line does not show.
    const TQuimbelData& d = *data;
    struct Default {
        const char* name;
        int value, expected;
    };
    for (const Default& f :
         {Default{"reactionSeconds", d.reactionSeconds, 30}, Default{"minTasks", d.minTasks, 3},
          Default{"mode", d.mode, 0}, Default{"reactionCheck", d.reactionCheck, 0},
          Default{"lowerThreshold", d.lowerThreshold, 60}, Default{"upperThreshold", d.upperThreshold, 80},
          Default{"keyboard", d.keyboard, 1}, Default{"panelInput", d.panelInput, 0},
          Default{"mouse", d.mouse, 1}, Default{"touch", d.touch, 0},
          Default{"visualFeedback", d.visualFeedback, 1}, Default{"auditoryFeedback", d.auditoryFeedback, 0},
          Default{"levelChangeInfo", d.levelChangeInfo, 0}, Default{"infoMode", d.infoMode, 1},
          Default{"pace", d.pace, 2}})
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(d.current.level, 1);
    EXPECT_EQ(d.current.minTasks, 3);
}

TEST_F(DataTest, PanelChoicesReachTheRecord) {
    Load(kFourPerLevel);
    form->CkPrzyslowia->SetChecked(true);
    form->RBPowtarzanie->SetChecked(true);
    form->CkCzasReakcji->SetChecked(true);
    form->VantrelEPoziomPrz->SetText("9"); // above the maximum 3: clamped before reading
    data->StartTraining();
    EXPECT_EQ(data->group, 3);
    EXPECT_EQ(data->form, 1);
    EXPECT_EQ(data->levels[3], 3);
    EXPECT_EQ(platform::Cp1250ToUtf8(form->VantrelEPoziomPrz->Text()), "3");
    EXPECT_EQ(data->current.level, 3);
    EXPECT_EQ(data->current.group, 3);
    EXPECT_NE(LogMessages().back().find("Zestaw=3;"), std::string::npos);
}

TEST_F(DataTest, UncheckedFirstRadioButtonMeansTheSecondChoice) {
    Load(kFourPerLevel);
    // Unchecking a radio button checks no other: both of its group are unchecked now.
    form->RBNazywanie->SetChecked(false);
    form->RBNadzorowany->SetChecked(false);
    ASSERT_FALSE(form->RBPowtarzanie->Checked());
    data->StartTraining();
    EXPECT_EQ(data->form, 1);
    EXPECT_EQ(data->mode, 1);
}

// The per-task limits a level start derives from the settings.
struct LimitCase {
    const char* name;
    bool repeating, sound, reactionCheck;
    const char *minutes, *reactionText, *namingText, *repeatingText;
    uint8_t presentation;
    int replaysAllowed, reactionLimit, sessionLeft;
};

class LevelLimitTest : public DataTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LevelLimitTest, StartTrainingDerivesThem) {
    const LimitCase c = GetParam();
    Load(kFourPerLevel);
    if (c.repeating) form->RBPowtarzanie->SetChecked(true);
    form->CkPrezDzw->SetChecked(c.sound);
    form->CkCzasReakcji->SetChecked(c.reactionCheck);
    form->ECzasTreningu->SetText(c.minutes);
    form->ECzasReakcji->SetText(c.reactionText);
    form->ENazPrezSluch->SetText(c.namingText);
    form->EPowPrezSluch->SetText(c.repeatingText);
    data->StartTraining();
    EXPECT_EQ(data->current.presentation, c.presentation);
    EXPECT_EQ(data->current.replaysAllowed, c.replaysAllowed);
    EXPECT_EQ(data->current.reactionLimit, c.reactionLimit);
    EXPECT_EQ(data->current.sessionLeft, c.sessionLeft);
    EXPECT_EQ(data->current.reactionCheck, c.reactionCheck ? 1 : 0);
    EXPECT_EQ(data->current.correctionsAllowed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelLimitTest,
    ::testing::Values(
        // Without the check the limit never runs out: the larger of twice the session and 10000.
        LimitCase{"NamingWithSound", false, true, false, "30", "30", "5", "5", 1, 4, 10000, 1800},
        LimitCase{"NamingWithoutSound", false, false, false, "30", "30", "3", "8", 0, -1, 10000, 1800},
        LimitCase{"RepeatingTakesItsOwnCount", true, false, false, "5", "30", "3", "8", 1, 7, 10000, 300},
        LimitCase{"ReactionChecked", false, true, true, "60", "45", "1", "5", 1, 0, 45, 3600}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// How one reported task is counted: the verdict, the reaction time and what the task carries back.
struct JudgeCase {
    const char* name;
    bool right;
    float reactionLeft, sessionLeft;
    int correct, incorrect, timeExp;
    float reactionSum;        // 0 when no reaction time was measured
    int sessionLeftTakenBack; // whole seconds, fraction dropped
};

class JudgeTest : public DataTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgeTest, RecordResultCountsTheTask) {
    const JudgeCase c = GetParam();
    Load(kFourPerLevel);
    form->CkCzasReakcji->SetChecked(true); // 30 s
    data->StartTraining();
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.given = c.right ? AnsiUpperCase(task.expected) : AnsiString("zzz"); // letter case does not count
    task.reactionLeft = c.reactionLeft;
    task.sessionLeft = c.sessionLeft;
    task.replaysUsed = 3;
    EXPECT_EQ(data->RecordResult(task), 1);
    const TrainingLevel& l = data->current;
    EXPECT_EQ(l.correct, c.correct);
    EXPECT_EQ(l.incorrect, c.incorrect);
    EXPECT_EQ(l.timeExp, c.timeExp);
    EXPECT_EQ(l.total, 1);
    EXPECT_EQ(l.reactionMean, c.reactionSum);
    EXPECT_EQ(l.reactionMin, c.reactionSum > 0 ? c.reactionSum : 100.0f);
    EXPECT_EQ(l.reactionMax, c.reactionSum);
    EXPECT_EQ(l.sessionLeft, c.sessionLeftTakenBack);
    EXPECT_EQ(l.replays, 3);
    EXPECT_EQ(l.usedTasks.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JudgeTest,
    ::testing::Values(JudgeCase{"Right", true, 25.5f, 1700.9f, 1, 0, 0, 4.5f, 1700},
                      JudgeCase{"Wrong", false, 0.1f, 1700.0f, 0, 1, 0, 29.9f, 1700},
                      JudgeCase{"WrongTooLate", false, 0.0f, 12.5f, 0, 0, 1, 0.0f, 12},
                      // Right but with no time left: counted as correct and as timed out.
                      JudgeCase{"RightTooLate", true, -0.1f, 0.5f, 1, 0, 1, 0.0f, 0}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

// The three ways a judged level (three right answers) closes.
struct CloseCase {
    const char* name;
    int closeWith;          // 0 a fourth answer uses the level up, 1 break-off, 2 training time over
    int recordResult;       // what RecordResult returns
    uint8_t interrupted;    // of the closed record
    int nextTask;           // what NextTask returns afterwards
    int levelAfter;         // of current
    size_t propertiesLines; // "Właściwości: " lines written by the close
};

class CloseTest : public DataTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, LevelGoesUpAndThePanelShowsIt) {
    const CloseCase c = GetParam();
    Load(kFourPerLevel);
    data->ResetSession();
    data->StartTraining();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Answer(true), 1);
    EXPECT_TRUE(data->history.empty());
    const size_t linesBefore = PropertiesLines().size();

    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.given = task.expected;
    task.reactionLeft = 5;
    if (c.closeWith == 1) task.interrupted = 1;
    if (c.closeWith == 2) task.sessionLeft = 0;
    EXPECT_EQ(data->RecordResult(task), c.recordResult);

    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].level, 1);
    EXPECT_EQ(data->history[0].interrupted, c.interrupted);
    EXPECT_EQ(data->levelChange, 'N');
    EXPECT_EQ(data->levels[0], 2);
    EXPECT_EQ(form->EPoziom->Text(), "2");
    const auto lines = PropertiesLines();
    EXPECT_EQ(lines.size() - linesBefore, c.propertiesLines);
    EXPECT_NE(lines.back().find("PoziomMat1=2;"), std::string::npos) << lines.back();
    SngQuest next;
    EXPECT_EQ(data->NextTask(next), c.nextTask);
    EXPECT_EQ(data->current.level, c.levelAfter);
    if (c.nextTask == 1) {
        EXPECT_EQ(next.level, 2);
        EXPECT_EQ(data->current.total, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CloseTest,
                         ::testing::Values(
                             // Read back after the decision, then again by the next level's start.
                             CloseCase{"UsedUp", 0, 1, 0, 1, 2, 2},
                             // No new level starts after a break-off or the end of the time.
                             CloseCase{"BrokenOff", 1, 0, 1, 0, 1, 1},
                             CloseCase{"TimeOver", 2, 1, 0, 0, 1, 1}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DataTest, LevelOfTwoItemsIsNotJudgedAndEndsTheTraining) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("3");
    data->StartTraining();
    data->levelChange = 'C'; // left by an earlier decision
    EXPECT_EQ(Answer(true), 1);
    EXPECT_EQ(Answer(true), 1);
    EXPECT_EQ(data->levelChange, 'C');
    EXPECT_EQ(data->history.size(), 1u);
    SngQuest task;
    EXPECT_EQ(data->NextTask(task), 0);
    // A time-over report now finds taskIndex at the group's end and must not read there.
    task.sessionLeft = 0;
    EXPECT_EQ(data->RecordResult(task), 1);
    EXPECT_EQ(data->history.size(), 1u);
}

struct AdaptCase {
    int level, correct, total;
    uint8_t mode;
    char change;
    int result;
    int levelAfter;        // levels[0] after the decision
    const char* panelText; // EPoziom after the decision
};

class AdaptTest : public DataTest, public ::testing::WithParamInterface<AdaptCase> {};

TEST_P(AdaptTest, DecisionByThresholds) {
    const AdaptCase c = GetParam();
    Load(kFourPerLevel);
    form->EPoziom->SetText(IntToStr(c.level));
    if (c.mode == 1) form->RBSamodzielny->SetChecked(true);
    data->StartTraining();
    data->current.correct = c.correct;
    data->current.total = c.total;
    EXPECT_EQ(data->AdaptLevel(), c.result);
    EXPECT_EQ(data->levelChange, c.change);
    EXPECT_EQ(data->levels[0], c.levelAfter);
    EXPECT_EQ(form->EPoziom->Text(), c.panelText);
}

INSTANTIATE_TEST_SUITE_P(Table, AdaptTest,
                         ::testing::Values(AdaptCase{2, 4, 5, 0, 'N', 1, 3, "3"},    // 80 % >= 80
                                           AdaptCase{2, 3, 5, 0, 'P', 1, 1, "1"},    // 60 % <= 60
                                           AdaptCase{2, 7, 10, 0, 'C', 1, 2, "2"},   // in between
                                           AdaptCase{1, 0, 4, 0, 'P', 1, 1, "1"},    // 0 clamped back to 1
                                           AdaptCase{2, 0, 4, 1, 'N', 1, 3, "3"},    // independent: always up
                                           AdaptCase{14, 5, 5, 0, 'N', 0, 15, "14"}, // past the maximum
                                           AdaptCase{2, 2, 2, 0, 0, 0, 2, "2"}));    // fewer than 3 tasks

TEST_F(DataTest, EveryUnusedItemIsEquallyLikely) {
    Load(kFourPerLevel);
    platform::SRand(12345);
    constexpr int kRuns = 2000;
    int counts[3][4] = {};
    for (int run = 0; run < kRuns; ++run) {
        form->EPoziom->SetText("1");
        data->StartTraining();
        std::set<int> seen;
        for (int position = 0; position < 3; ++position) {
            SngQuest task;
            ASSERT_EQ(data->NextTask(task), 1);
            const int index = data->current.taskIndex;
            ASSERT_TRUE(seen.insert(index).second) << "an item came twice in one level";
            ++counts[position][index];
            task.given = task.expected;
            task.reactionLeft = 10;
            data->RecordResult(task);
        }
    }
    for (int position = 0; position < 3; ++position)
        for (int item = 0; item < 4; ++item) {
            EXPECT_GT(counts[position][item], kRuns / 4 * 8 / 10) << position << " " << item;
            EXPECT_LT(counts[position][item], kRuns / 4 * 12 / 10) << position << " " << item;
        }
}

TEST_F(DataTest, BreakOffBeforeThreeTasksKeepsNoRecord) {
    Load(kFourPerLevel);
    data->StartTraining();
    Answer(true);
    Answer(false);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.interrupted = 1;
    EXPECT_EQ(data->RecordResult(task), 0);
    EXPECT_TRUE(data->history.empty());
    EXPECT_EQ(data->current.interrupted, 0); // a fresh module starts at 0
    EXPECT_EQ(data->NextTask(task), 0);
}

// The skip key's task closes the level it is the last of: the level is judged with it done but
// not right (3 of 4, below the upper threshold of 80), and no counter goes below 0.
TEST_F(DataTest, ASkippedLastTaskCountsDoneNotRight) {
    Load(kFourPerLevel);
    data->StartTraining();
    for (int i = 0; i < 3; ++i)
        Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.given = task.expected;
    task.skipped = 1;
    task.reactionLeft = 20;
    EXPECT_EQ(data->RecordResult(task), 1);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].total, 4);
    EXPECT_EQ(data->history[0].correct, 3);
    EXPECT_EQ(data->history[0].incorrect, 0);
    EXPECT_EQ(data->levelChange, 'C') << "four of four would have raised it";
    // The next level starts fresh, nothing taken from it.
    EXPECT_EQ(data->current.correct, 0);
    EXPECT_EQ(data->current.total, 0);
    ASSERT_EQ(data->NextTask(task), 1);
    EXPECT_EQ(task.skipped, 0) << "a new task is not skipped";
}

// A break-off after the level closed (Esc on the screens after its last verdict) records
// nothing again: the level is in the history once.
TEST_F(DataTest, BreakOffAfterTheLevelClosedAddsNoSecondRecord) {
    // Three right at the highest level: judged up, past the maximum, so no level follows.
    Load("PDST 14 1 3 Ala ma kota.\nPDST 14 1 3 Ola ma kota.\nPDST 14 1 3 Ela ma kota.\n");
    form->EPoziom->SetText("14");
    data->StartTraining();
    for (int i = 0; i < 3; ++i)
        Answer(true);
    ASSERT_EQ(data->history.size(), 1u);
    ASSERT_TRUE(data->current.finished);
    SngQuest task;
    task.interrupted = 1;
    EXPECT_EQ(data->RecordResult(task), 0);
    EXPECT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].interrupted, 0);
}

// The first report of a task after the training time ran out is its verdict, counted as shown;
// the report that follows at the end of the training closes nothing again.
TEST_F(DataTest, TrainingTimeOverCountsTheLastVerdictAndClosesTheLevelOnce) {
    Load(kFourPerLevel);
    data->StartTraining();
    data->current.interrupted = 1; // left by an earlier break-off
    Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.given = task.expected;
    task.sessionLeft = -0.5f;
    EXPECT_EQ(data->RecordResult(task), 1);
    task.sessionLeft = 0;
    EXPECT_EQ(data->RecordResult(task), 1);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].total, 2);
    EXPECT_EQ(data->history[0].correct, 2);
    EXPECT_EQ(data->history[0].interrupted, 0) << "the training time ended it, not a break-off";
    EXPECT_EQ(data->NextTask(task), 0);
}

// What one session leaves to the next: the level in the panel and the interruption flag, but
// neither its level records nor its pending level-change code.
TEST_F(DataTest, SessionsInARow) {
    Load(kFourPerLevel);
    data->ResetSession();
    data->StartTraining();
    for (int i = 0; i < 3; ++i)
        Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.interrupted = 1;
    ASSERT_EQ(data->RecordResult(task), 0);
    ASSERT_EQ(data->history.size(), 1u);
    ASSERT_EQ(data->levelChange, 'N');

    data->ResetSession();
    EXPECT_TRUE(data->history.empty());
    EXPECT_EQ(data->levelChange, 0);
    data->StartTraining();
    EXPECT_EQ(data->current.level, 2);
    EXPECT_EQ(data->current.interrupted, 1) << "a level start leaves the flag as it was";
    for (int i = 0; i < 4; ++i)
        Answer(false);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].level, 2);
    EXPECT_EQ(data->history[0].interrupted, 1);
    EXPECT_EQ(data->levelChange, 'P');
    EXPECT_EQ(data->current.level, 1);

    // The window clears the flag when the training time runs out.
    data->current.interrupted = 0;
    Answer(true);
    ASSERT_EQ(data->NextTask(task), 1);
    task.sessionLeft = 0;
    data->RecordResult(task);
    ASSERT_EQ(data->history.size(), 2u);
    EXPECT_EQ(data->history[1].interrupted, 0);
}

TEST_F(DataTest, LevelWithoutItemsHandsOutNothing) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("7");
    data->StartTraining();
    SngQuest task;
    EXPECT_EQ(data->NextTask(task), 0);
    EXPECT_EQ(data->NextTask(task), 0);
}

TEST_F(DataTest, GroupWithoutMaterialHandsOutNothing) {
    Load(kFourPerLevel);
    data->StartTraining();
    data->current.group = 4;
    SngQuest task;
    EXPECT_EQ(data->NextTask(task), -1);
    EXPECT_EQ(data->RecordResult(task), -1);
    task.interrupted = 1;
    EXPECT_EQ(data->RecordResult(task), 0); // a break-off is taken whatever the group
}

TEST_F(DataTest, TaskCarriesTheLevelsCounters) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("3");
    data->StartTraining();
    data->current.replays = 2;
    SngQuest task;
    task.given = "stare";
    task.interrupted = 1;
    ASSERT_EQ(data->NextTask(task), 1);
    EXPECT_EQ(task.levelRecord, &data->current);
    EXPECT_EQ(task.reactionLeft, 10000.0f);
    EXPECT_EQ(task.reactionLimit, 10000);
    EXPECT_EQ(task.sessionLeft, 1800.0f);
    EXPECT_EQ(task.replaysLeft, 4);
    EXPECT_EQ(task.replaysUsed, 2);
    EXPECT_EQ(task.presentation, 1);
    EXPECT_EQ(task.level, 3);
    EXPECT_EQ(task.interrupted, 0);
    EXPECT_TRUE(task.expected == "ptak" || task.expected == "koń"_pl) << task.expected;
    EXPECT_TRUE(task.given.empty());
}

TEST_F(DataTest, RecordWrittenToThePanelReadsBackTheSame) {
    Load(kFourPerLevel);
    data->StartTraining();
    TQuimbelData& d = *data;
    const std::vector<std::tuple<const char*, int32_t*, int32_t>> numbers = {
        {"levels[0]", &d.levels[0], 5},
        {"levels[1]", &d.levels[1], 2},
        {"levels[2]", &d.levels[2], 3},
        {"levels[3]", &d.levels[3], 2},
        {"trainingMinutes", &d.trainingMinutes, 45},
        {"reactionSeconds", &d.reactionSeconds, 55},
        {"pace", &d.pace, 3},
        {"group", &d.group, 2},
        {"lowerThreshold", &d.lowerThreshold, 40},
        {"upperThreshold", &d.upperThreshold, 90},
        {"namingPresentations", &d.namingPresentations, 3},
        {"repeatingPresentations", &d.repeatingPresentations, 7}};
    const std::vector<std::tuple<const char*, uint8_t*, uint8_t>> flags = {
        {"reactionCheck", &d.reactionCheck, 1},
        {"auditoryFeedback", &d.auditoryFeedback, 1},
        {"visualFeedback", &d.visualFeedback, 0},
        {"keyboard", &d.keyboard, 0},
        {"panelInput", &d.panelInput, 1},
        {"mouse", &d.mouse, 0},
        {"touch", &d.touch, 1},
        {"firstLetter", &d.firstLetter, 0},
        {"firstSyllable", &d.firstSyllable, 1},
        {"form", &d.form, 1},
        {"soundPresentation", &d.soundPresentation, 0},
        {"mode", &d.mode, 1}};
    for (auto& [name, field, value] : numbers)
        *field = value;
    for (auto& [name, field, value] : flags)
        *field = value;
    // These two are not written back: the panel keeps its own.
    d.infoMode = 2;
    d.levelChangeInfo = 1;
    d.SettingsToPanel();
    EXPECT_FALSE(form->CkPoziom->Checked());
    EXPECT_TRUE(form->CkPowiedzenia->Checked());
    EXPECT_TRUE(form->RBSamodzielny->Checked());

    for (auto& [name, field, value] : numbers)
        *field = -9;
    for (auto& [name, field, value] : flags)
        *field = 9;
    d.SettingsFromPanel();
    for (auto& [name, field, value] : numbers)
        EXPECT_EQ(*field, value) << name;
    for (auto& [name, field, value] : flags)
        EXPECT_EQ(*field, value) << name;
    EXPECT_EQ(d.infoMode, 1);
    EXPECT_EQ(d.levelChangeInfo, 0);
}

TEST_F(DataTest, NonNumericPresentationTextEndsTheStartWithAConversionError) {
    Load(kFourPerLevel);
    form->ENazPrezSluch->SetText("abc");
    EXPECT_THROW(data->StartTraining(), EConvertError);
    form->ENazPrezSluch->SetText("");
    EXPECT_THROW(data->StartTraining(), EConvertError);
}

TEST_F(DataTest, MissingArchiveAndMissingMaterialAreErrors) {
    Load(kFourPerLevel);
    TComponent other(nullptr); // a second data module needs an owner of its own for its name
    TQuimbelData* missing = NewComponent<TQuimbelData>(&other, dir.string() + "/nowhere/");
    EXPECT_EQ(missing->error, -1);
    missing->Free();
    CResDatWriter writer;
    writer.Add("other.txt", rkText, {'x'});
    std::filesystem::create_directories(dir / "empty");
    writer.WriteToFile((dir / "empty" / "kyr_Quimbel.dat").string());
    TQuimbelData* empty = NewComponent<TQuimbelData>(&other, (dir / "empty").string() + "/");
    EXPECT_EQ(empty->error, 1);
    empty->Free();
    const auto log = LogMessages();
    EXPECT_NE(std::find(log.begin(), log.end(), "Wystąpił błąd przy ładowaniu zasobów."), log.end());
}

TEST_F(DataTest, TrainingDurationIsAtMostOneHour) {
    Load(kFourPerLevel);
    data->trainingMinutes = 30;
    EXPECT_DOUBLE_EQ(data->TrainingDuration(), 30.0 / 1440.0);
    data->trainingMinutes = 60;
    EXPECT_DOUBLE_EQ(data->TrainingDuration(), 1.0 / 24.0);
    data->trainingMinutes = 90;
    EXPECT_DOUBLE_EQ(data->TrainingDuration(), 1.0 / 24.0);
}

} // namespace
