// Settings read from and written to the panel, levels, the task draw and level adaptation.
#include <algorithm>
#include <set>

#include "tests/data/DataFixture.h"
#include "platform/rtl/Random.h"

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
    // Reaction check off: a limit that never runs out; naming with sound: four replays.
    EXPECT_EQ(data->current.reactionLimit, 10000);
    EXPECT_EQ(data->current.sessionLeft, 1800);
    EXPECT_EQ(data->current.replaysAllowed, 4);
    EXPECT_EQ(data->current.presentation, 1);
    EXPECT_EQ(data->current.level, 1);
    EXPECT_EQ(data->infoMode, 1);
    EXPECT_EQ(data->pace, 2);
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
    EXPECT_EQ(data->current.reactionLimit, 30);
    EXPECT_EQ(data->current.replaysAllowed, 4); // repeating form: its own count less one
    EXPECT_NE(LogMessages().back().find("Zestaw=3;"), std::string::npos);
}

TEST_F(DataTest, AllCorrectLevelGoesUpAndTheNextTaskComesFromIt) {
    Load(kFourPerLevel);
    data->ResetSession();
    data->StartTraining();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Answer(true), 1);
    EXPECT_EQ(data->levelChange, 'N');
    EXPECT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].correct, 4);
    EXPECT_EQ(form->EPoziom->Text(), "2");
    SngQuest next;
    ASSERT_EQ(data->NextTask(next), 1);
    EXPECT_EQ(next.level, 2);
    EXPECT_EQ(data->current.total, 0);
}

TEST_F(DataTest, LevelOfTwoItemsIsNotJudgedAndEndsTheTraining) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("3");
    data->StartTraining();
    EXPECT_EQ(Answer(true), 1);
    EXPECT_EQ(Answer(true), 1);
    EXPECT_EQ(data->levelChange, 0);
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

TEST_F(DataTest, BreakOffAfterThreeTasksClosesTheLevelAsInterrupted) {
    Load(kFourPerLevel);
    data->StartTraining();
    for (int i = 0; i < 3; ++i) Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.interrupted = 1;
    EXPECT_EQ(data->RecordResult(task), 0);
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].interrupted, 1);
    EXPECT_EQ(data->levelChange, 'N');
}

TEST_F(DataTest, TrainingTimeOverClosesTheLevelOnce) {
    Load(kFourPerLevel);
    data->StartTraining();
    Answer(true);
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    task.sessionLeft = 0;
    EXPECT_EQ(data->RecordResult(task), 1);
    EXPECT_EQ(data->RecordResult(task), 1);
    EXPECT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].total, 1);
    EXPECT_EQ(data->NextTask(task), 0);
}

TEST_F(DataTest, LevelWithoutItemsHandsOutNothing) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("7");
    data->StartTraining();
    SngQuest task;
    EXPECT_EQ(data->NextTask(task), 0);
    EXPECT_EQ(data->NextTask(task), 0);
}

TEST_F(DataTest, TaskCarriesTheLevelsCounters) {
    Load(kFourPerLevel);
    form->EPoziom->SetText("3");
    data->StartTraining();
    SngQuest task;
    ASSERT_EQ(data->NextTask(task), 1);
    EXPECT_EQ(task.levelRecord, &data->current);
    EXPECT_EQ(task.reactionLeft, 10000.0f);
    EXPECT_EQ(task.sessionLeft, 1800.0f);
    EXPECT_EQ(task.replaysLeft, 4);
    EXPECT_TRUE(task.expected == "ptak" || task.expected == "koń"_pl);
    EXPECT_TRUE(task.given.empty());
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
