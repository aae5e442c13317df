// Whole sessions in the exercise window, scripted as a therapist or a patient works: verdicts,
// commits, time-outs, hints, pauses, replays, the pace dialog, the skip key and the end of the
// training time, with the fields each one changes.
#include "tests/exercise/ShowExerFixture.h"

#include <cmath>
#include <cstdio>

#include "chrome/InfoPanel.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RadioButton.h"

namespace {

const char* const kFourAndThree = "PDST 1 1 3 Ala ma kota.\n"
                                  "PDST 1 1 3 Mama gotuje obiad.\n"
                                  "PDST 1 1 3 Tata czyta gazetę.\n"
                                  "PDST 1 1 3 Pies gryzie kość.\n"
                                  "PDST 2 1 3 Kot pije mleko.\n"
                                  "PDST 2 1 3 Zima jest mroźna.\n"
                                  "PDST 2 1 3 Wolny jak ptak.\n";

TControl* FindCaption(TWinControl* root, const std::string& utf8) {
    const std::string wanted = platform::Utf8ToCp1250(utf8);
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (c->Caption() == wanted) return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindCaption(w, utf8)) return found;
    }
    return nullptr;
}

// "hh:mm:ss" of the long time format in seconds.
double Seconds(const AnsiString& text) {
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return -1;
    return h * 3600.0 + m * 60.0 + sec;
}

} // namespace

// The single-precision countdown of every timer of the window: 0.1 subtracted per tick.
TEST(SessionClock, DelaysLastTheirTicks) {
    for (auto [seconds, ticks] : {std::pair{2.0f, 20}, {3.0f, 31}, {5.0f, 51}, {10.0f, 100}}) {
        float t = seconds;
        int n = 0;
        while (t > 0) {
            t = TickDown(t);
            ++n;
        }
        EXPECT_EQ(n, ticks) << seconds;
    }
    const SessionDelays fast = SessionDelays::ForPace(3);
    EXPECT_FLOAT_EQ(fast.taskLead, 2.0f / 3);
    EXPECT_FLOAT_EQ(fast.commit, 0.1f / 3);
    EXPECT_FLOAT_EQ(fast.wrong, 2.0f);
    // A pace outside 1 to 3 never divides a delay by 0.
    EXPECT_FLOAT_EQ(SessionDelays::ForPace(0).taskLead, 2.0f);
    EXPECT_FLOAT_EQ(SessionDelays::ForPace(7).taskLead, 2.0f / 3);
}

// Supervised: four right answers close level 1 at 100 %, the level goes up, the panel shows it,
// the message says so for 10 s and the next task comes from level 2.
TEST_F(SessionTest, ALevelCompletedIsRaised) {
    Load(kFourAndThree);
    form->CkInformacjaZmianyPoziomu->SetChecked(true);
    for (int i = 0; i < 4; ++i)
        At(S::Answer, [this] { Verdict('T'); });
    At(S::BetweenTasks, [this] {
        EXPECT_EQ(Main(), "Następne zadania będą trudniejsze.");
        EXPECT_TRUE(window->LMainInfo->Visible());
        EXPECT_FLOAT_EQ(window->StateTimer(), 10.0f);
        EXPECT_EQ(data->PendingLevelChange(), 0) << "the message clears the code";
        EXPECT_EQ(form->EPoziom->Text(), "2");
        ASSERT_EQ(data->history.size(), 1u);
        EXPECT_EQ(data->history[0].correct, 4);
    });
    At(S::Answer, [this] {
        EXPECT_EQ(window->Task().level, 2);
        EXPECT_EQ(Level().level, 2);
        EXPECT_EQ(Level().total, 0);
        Key(VK_ESCAPE, 27);
    });
    EXPECT_EQ(Run(), mrCancel);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(Record().levelStart, 1);
    EXPECT_EQ(Record().levelStop, 1) << "the level broken off before its minimum is not recorded";
    EXPECT_EQ(Record().correct, 4);
    EXPECT_EQ(Record().total, 4);
    EXPECT_EQ(Record().score, 100.0f);
}

// At the highest level of its group a level passed cannot be raised: the patient is told the
// highest level is completed, not that harder tasks follow, and the training ends.
TEST_F(SessionTest, TheHighestLevelPassedIsSaidSo) {
    Load("PDST 14 1 3 Ala ma kota.\nPDST 14 1 3 Ola ma kota.\nPDST 14 1 3 Ela ma kota.\n");
    form->EPoziom->SetText("14");
    form->CkInformacjaZmianyPoziomu->SetChecked(true);
    for (int i = 0; i < 3; ++i)
        At(S::Answer, [this] { Verdict('T'); });
    At(S::BetweenTasks, [this] {
        EXPECT_EQ(Main(), "Najwyższy poziom trudności został ukończony.");
        EXPECT_TRUE(window->LMainInfo->Visible());
        EXPECT_EQ(form->EPoziom->Text(), "14") << "no level above the highest is written";
    });
    At(S::Finished, [this] { EXPECT_EQ(Main(), "KONIEC TRENINGU"); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(Record().total, 3);
    EXPECT_EQ(Record().levelStop, 14);
}

// Supervised, reaction time limited to 10 s: right, wrong, a time-out given once the reaction
// time ran out, right, wrong: 2 of 5 is at the lower threshold, so the level goes down.
TEST_F(SessionTest, ALevelWithGoodWrongAndTimedOutAnswersIsLowered) {
    Load("PDST 1 1 3 Ala ma kota.\nPDST 1 1 3 Mama gotuje obiad.\nPDST 1 1 3 Tata czyta gazetę.\n"
         "PDST 2 1 3 Kot pije mleko.\nPDST 2 1 3 Zima jest mroźna.\nPDST 2 1 3 Wolny jak ptak.\n"
         "PDST 2 1 3 Pies gryzie kość.\nPDST 2 1 3 Mam nowy rower.\n");
    form->EPoziom->SetText("2");
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, [this] { Verdict('N'); });
    At(S::Wrong, [this] {
        EXPECT_EQ(Caption(window->LResultWord), "ŹLE");
        EXPECT_TRUE(window->LResultWord->Visible());
    });
    At(S::Answer, [this] {
        EXPECT_FALSE(Panel()->isButtonVisible("PMinalCzas"));
        Verdict('M'); // not yet: the button is not shown
    });
    After(10.5, [this] {
        EXPECT_EQ(window->State(), S::Answer);
        EXPECT_LT(window->Task().reactionLeft, 0.0f);
        EXPECT_TRUE(Panel()->isButtonVisible("PMinalCzas"));
        Verdict('M');
    });
    At(S::TimeOut, [this] { EXPECT_EQ(Main(), "MINĄŁ CZAS"); });
    At(S::Solution, [this] { EXPECT_EQ(Main(), "PRAWIDŁOWE WYKONANIE"); });
    At(S::Answer, [this] { Verdict('D'); });
    At(S::Answer, [this] { Verdict('Z'); });
    At(S::BetweenTasks, [this] {
        EXPECT_EQ(data->PendingLevelChange(), 'P');
        EXPECT_EQ(form->EPoziom->Text(), "1");
    });
    At(S::Answer, [this] {
        EXPECT_EQ(window->Task().level, 1);
        Key(VK_ESCAPE, 27);
    });
    EXPECT_EQ(Run(), mrCancel);
    const TRN_RESULTS& r = Record();
    EXPECT_EQ(r.correct, 2);
    EXPECT_EQ(r.incorrect, 2);
    EXPECT_EQ(r.timeExp, 1);
    EXPECT_EQ(r.total, 5);
    EXPECT_EQ(r.levelStart, 2);
    EXPECT_EQ(r.levelStop, 2);
    EXPECT_LT(r.reactionMax, 1.0f) << "the timed-out answer has no reaction time";
}

// Independent: the patient ends the answers with DALEJ, Enter and Ctrl, the fourth task times
// out by itself; both hints are in the gaps; the letters given are the hint letters only, so
// every commit counts wrong, and the correct sentence follows each.
TEST_F(SessionTest, IndependentCommitsTimeOutAndHints) {
    Load("PDST 1 1 3 Ala ma kota.\nPDST 1 1 3 Ola ma kota.\nPDST 1 1 3 Ela ma kota.\n"
         "PDST 1 1 3 Ula ma kota.\n");
    form->RBSamodzielny->SetChecked(true);
    form->CkPierwszaSylaba->SetChecked(true);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    At(S::Answer, [this] {
        // First letter and first syllable: "ko" revealed, shown in the gap.
        EXPECT_EQ(Caption(window->LDots[0]), "ko...");
        EXPECT_TRUE(window->LDots[0]->Visible());
        const SentenceLayoutState& s = window->Layout().state();
        EXPECT_TRUE(s.revealed[0] && s.revealed[1]);
        EXPECT_FALSE(s.revealed[2] || s.revealed[3]);
        EXPECT_TRUE(Panel()->isButtonVisible("PDalej"));
        EXPECT_FALSE(Panel()->isButtonVisible("PZle"));
        Verdict('N'); // no such button in this mode: nothing happens
        backend->QueueClickOn(Panel()->PDalej);
    });
    At(S::Committed, [this] { EXPECT_EQ(window->Task().given, "ko  "); });
    At(S::Solution, [this] {
        EXPECT_EQ(Main(), "PRAWIDŁOWE WYKONANIE");
        EXPECT_EQ(Caption(window->LDots[0]), "kota.");
        EXPECT_EQ(Caption(window->LLett[2]), "t");
    });
    At(S::Answer, [this] { Key(VK_RETURN, '\r'); });
    At(S::Committed, nullptr);
    At(S::Answer, [this] { Key(VK_CONTROL); });
    At(S::Committed, nullptr);
    At(S::Answer, nullptr);
    At(S::TimeOut, [this] {
        EXPECT_EQ(Main(), "MINĄŁ CZAS");
        EXPECT_LE(window->Task().reactionLeft, 0.0f);
    });
    // Four tasks close the level; in independent work it goes up, to a level without items.
    EXPECT_EQ(Run(), mrCancel);
    const TRN_RESULTS& r = Record();
    EXPECT_EQ(r.total, 4);
    EXPECT_EQ(r.correct, 0);
    EXPECT_EQ(r.incorrect, 3);
    EXPECT_EQ(r.timeExp, 1);
    EXPECT_EQ(data->PendingLevelChange(), 'N');
}

// A pause stops the session's clocks and shows the summary; resuming goes on where it stood:
// the answer with its reaction time, a presentation straight to the answer, the correct
// sentence anew. In Committed the key does nothing.
TEST_F(SessionTest, PauseAndResumeInSeveralStates) {
    Load(kFourAndThree);
    auto reaction = std::make_shared<float>(0);
    auto resumedAt = std::make_shared<int64_t>(0);
    At(S::Answer, [=, this] {
        *reaction = window->Task().reactionLeft;
        Key(VK_PAUSE);
    });
    At(S::Paused, [this] {
        EXPECT_EQ(Main(), "PAUZA");
        EXPECT_TRUE(window->Summary()->Visible());
        EXPECT_FALSE(window->LWord[0]->Visible());
        EXPECT_EQ(Level().pauses, 1);
    });
    After(5, [=, this] {
        EXPECT_EQ(window->Task().reactionLeft, *reaction);
        EXPECT_GE(Level().pauseTicks, 49);
        Key(VK_PAUSE);
    });
    At(S::Answer, [=, this] {
        EXPECT_FALSE(window->Summary()->Visible());
        EXPECT_TRUE(window->LWord[0]->Visible()) << "the sentence is back";
        EXPECT_EQ(window->Task().reactionLeft, *reaction);
        Verdict('T');
    });
    At(S::Presentation, [this] { Key(VK_PAUSE); });
    At(S::Paused, [=, this] {
        *resumedAt = backend->NowMs();
        Key(VK_PAUSE);
    });
    At(S::Answer, [=, this] {
        EXPECT_EQ(backend->NowMs(), *resumedAt) << "no presentation again";
        Verdict('T');
        Key(VK_PAUSE); // in Committed: ignored
    });
    At(S::Solution, [this] {
        EXPECT_EQ(Level().pauses, 2);
        Key(VK_PAUSE);
    });
    At(S::Paused, [this] { Key(VK_PAUSE); });
    At(S::Solution, [this] {
        EXPECT_TRUE(window->LDots[0]->Visible());
        // A resize lays the correct sentence out again: it stays on screen.
        window->FormResize(window);
        EXPECT_TRUE(window->LDots[0]->Visible());
        EXPECT_TRUE(window->LWord[0]->Visible());
        EXPECT_FALSE(window->Image[0]->Visible());
    });
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(Record().pauses, 3);
    EXPECT_NEAR(Record().pauseTime * 86400, 5.0, 0.15) << "the first pause's five seconds";
    EXPECT_EQ(Record().total, 3);
}

// Paused on the instruction, before the first task was loaded: the session waits, and after the
// pause the instruction comes again and the training goes on. The pause is the first level's.
TEST_F(SessionTest, PauseOnTheInstructionPausesAndTheTrainingGoesOn) {
    Load(kFourAndThree);
    At(S::Instruction, [this] { Key(VK_PAUSE); });
    At(S::Paused, [this] {
        EXPECT_EQ(Main(), "PAUZA");
        EXPECT_TRUE(window->Summary()->Visible());
    });
    After(20, [this] {
        EXPECT_EQ(window->State(), S::Paused) << "the pause ended the training";
        Key(VK_PAUSE);
    });
    At(S::Instruction, [this] {
        EXPECT_FALSE(window->Summary()->Visible());
        EXPECT_FLOAT_EQ(window->StateTimer(), 5.0f) << "the instruction anew";
    });
    for (int i = 0; i < 3; ++i)
        At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    const TRN_RESULTS& r = Record();
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.correct, 3);
    EXPECT_EQ(r.pauses, 1);
    EXPECT_NEAR(r.pauseTime * 86400, 20.0, 0.15);
}

// Two presentations allowed: one replay, which sets the reaction time back; after it the replay
// is gone and Space does nothing.
TEST_F(SessionTest, ReplaysUpToTheLimit) {
    Load("PDST 1 1 3 Ala ma kota.\nPDST 1 1 3 Ola ma kota.\nPDST 1 1 3 Ela ma kota.\n",
         {{"wav/quimn/Ala_ma_kota.wav", testsupport::SilentWav(44100)},
          {"wav/quimn/Ola_ma_kota.wav", testsupport::SilentWav(44100)},
          {"wav/quimn/Ela_ma_kota.wav", testsupport::SilentWav(44100)}});
    form->ENazPrezSluch->SetText("2");
    At(S::Answer, [this] {
        EXPECT_TRUE(window->BReplay->Enabled());
        EXPECT_EQ(window->Task().replaysLeft, 1);
        EXPECT_EQ(window->PresentationSound(), window->Task().promptSound);
        EXPECT_FALSE(window->PresentationSound().empty());
    });
    After(3, [this] {
        EXPECT_LT(window->Task().reactionLeft, float(window->Task().reactionLimit));
        Key(VK_SPACE, ' ');
    });
    At(S::Presentation, [this] {
        EXPECT_EQ(window->Task().replaysUsed, 1);
        EXPECT_EQ(window->Task().replaysLeft, 0);
        EXPECT_EQ(window->Task().reactionLeft, float(window->Task().reactionLimit));
        // A one-second sound and its pad: the presentation lasts 1 + 0.5 s at the normal pace.
        EXPECT_NEAR(window->StateTimer(), 1.5f, 0.01f);
    });
    At(S::Answer, [this] {
        EXPECT_FALSE(window->BReplay->Enabled());
        Key(VK_SPACE, ' ');
    });
    After(1, [this] {
        EXPECT_EQ(window->State(), S::Answer) << "no replay left";
        EXPECT_EQ(window->Task().replaysUsed, 1);
        Verdict('T');
    });
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, [this] { Verdict('T'); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(Record().replays, 1);
    EXPECT_EQ(Record().total, 3);
}

// The pace key opens the dialog with the current pace; the one chosen becomes the window's and
// the settings' pace, and the delays follow it.
TEST_F(SessionTest, ThePaceDialogChangesThePace) {
    Load(kFourAndThree);
    At(S::Answer, [this] {
        EXPECT_EQ(window->Pace(), 2);
        Key(VK_MULTIPLY, '*');
    });
    steps.push_back({[this] { return platform::ActiveForm() && platform::ActiveForm() != window; },
                     [this] {
                         TCustomForm* dialog = platform::ActiveForm();
                         EXPECT_EQ(Caption(dialog), "Przyspieszenie");
                         auto* normal = dynamic_cast<TRadioButton*>(FindCaption(dialog, "normalne"));
                         ASSERT_NE(normal, nullptr);
                         EXPECT_TRUE(normal->Checked()) << "the current pace is preselected";
                         TControl* fast = FindCaption(dialog, "szybkie");
                         ASSERT_NE(fast, nullptr);
                         backend->QueueClickOn(fast);
                         Key(VK_RETURN, '\r');
                     },
                     "the pace dialog"});
    At(S::Answer, [this] {
        EXPECT_EQ(platform::ActiveForm(), window);
        EXPECT_EQ(window->Pace(), 3);
        EXPECT_EQ(data->pace, 3);
        EXPECT_FLOAT_EQ(window->Delays().taskLead, 2.0f / 3);
        Verdict('T');
    });
    At(S::BetweenTasks, [this] { EXPECT_FLOAT_EQ(window->StateTimer(), 2.0f / 3); });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
}

// The skip key counts the task as done, not right, and only while it is on screen and not yet
// reported; a second verdict during Committed is ignored as well.
TEST_F(SessionTest, SkipAndSecondVerdictsReportATaskOnce) {
    Load(kFourAndThree);
    At(S::Answer, [this] { Key(VK_ADD, '+'); });
    At(S::BetweenTasks, [this] {
        EXPECT_EQ(Level().total, 1);
        EXPECT_EQ(Level().correct, 0);
    });
    At(S::Answer, [this] {
        Verdict('T');
        Verdict('T');     // during Committed
        Key(VK_ADD, '+'); // after the report
        backend->QueueClickOn(Panel()->PDobrze);
    });
    At(S::Solution, [this] {
        EXPECT_EQ(Level().total, 2);
        EXPECT_EQ(Level().correct, 1);
        Key(VK_ADD, '+');
    });
    At(S::Answer, [this] {
        EXPECT_EQ(Level().total, 2);
        Key(VK_PAUSE);
    });
    At(S::Paused, [this] {
        Key(VK_ADD, '+');
        Key(VK_PAUSE);
    });
    At(S::Answer, [this] {
        EXPECT_EQ(Level().total, 2);
        Verdict('T');
    });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    At(S::Finished, [this] { Key(VK_ADD, '+'); });
    EXPECT_EQ(Run(), mrCancel);
    // The level of three tasks was broken off past its minimum: recorded once, the skip not right.
    ASSERT_EQ(data->history.size(), 1u);
    EXPECT_EQ(data->history[0].total, 3);
    EXPECT_EQ(data->history[0].correct, 2);
    EXPECT_EQ(Record().correct, 2);
    EXPECT_EQ(Record().incorrect, 0);
}

// A five-minute training in independent work with a 10 s reaction limit: every task times out,
// the levels go up one after another, and the training ends on the training-time screen.
TEST_F(SessionTest, TheTrainingTimeRunsOut) {
    std::string material;
    for (int level = 1; level <= 6; ++level)
        for (const char* sentence : {"Ala ma kota.", "Ola ma psa.", "Ela ma konia.", "Ula ma rybkę."})
            material += "PDST " + std::to_string(level) + " 1 3 " + sentence + "\n";
    Load(material);
    form->ECzasTreningu->SetText("5");
    form->RBSamodzielny->SetChecked(true);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    At(S::Finished, [this] {
        EXPECT_EQ(Main(), "MINĄŁ CZAS TRENINGU");
        EXPECT_LE(window->Task().sessionLeft, 2.5f) << "no task starts without the time for it";
    });
    EXPECT_EQ(Run(), mrCancel);
    const TRN_RESULTS& r = Record();
    EXPECT_EQ(r.interrupted, 0);
    EXPECT_GE(r.total, 15);
    EXPECT_EQ(r.timeExp, r.total);
    EXPECT_GT(r.levelStop, r.levelStart);
    // Work time: the five minutes, less the instruction and plus the end screen's 10 s.
    EXPECT_NEAR(r.workTime * 86400, 300.0, 12.0);
}

// A verdict given after the training time ran out (the therapist judges the task on screen)
// is counted as it is shown, and the session ended by its training time reports no break-off,
// whatever an earlier session broken off left in the level record.
TEST_F(SessionTest, AVerdictAfterTheTrainingTimeCountsAndTheEndIsNoBreakOff) {
    Load(kFourAndThree);
    // First a session broken off after three tasks: its level is recorded as interrupted.
    for (int i = 0; i < 3; ++i)
        At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    ASSERT_EQ(Record().interrupted, 1);
    ASSERT_EQ(form->EPoziom->Text(), "2");

    form->ECzasTreningu->SetText("5");
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, nullptr);
    After(300, [this] {
        ASSERT_EQ(window->State(), S::Answer);
        EXPECT_LT(window->Task().sessionLeft, 0.0f);
        Verdict('T');
    });
    At(S::Solution, [this] {
        EXPECT_EQ(Caption(window->LResultWord), "DOBRZE");
        EXPECT_EQ(Level().total, 2) << "the verdict shown is counted";
    });
    At(S::Finished, [this] { EXPECT_EQ(Main(), "MINĄŁ CZAS TRENINGU"); });
    EXPECT_EQ(Run(), mrCancel);
    ASSERT_EQ(delivered.size(), 2u);
    const TRN_RESULTS& r = Record();
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.correct, 2);
    EXPECT_EQ(r.scale, 100.0);
    EXPECT_EQ(r.interrupted, 0);
    ASSERT_EQ(data->history.size(), 1u) << "the report at the end closes nothing twice";
    // The late verdict is its task's first report and adds to the counters; the report at the
    // end repeats it and adds nothing.
    const std::vector<Task> got = SessionTasks();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].record.repeat, 0);
    EXPECT_EQ(got[1].record.addedCorrect, 1);
    EXPECT_EQ(got[2].record.repeat, 1);
    EXPECT_EQ(got[2].record.outcome, toRight);
    EXPECT_EQ(got[2].textForm, got[1].textForm);
}

// The control bar's work time is the time since the start less every pause, also a pause taken
// before the first answer of a level (on the instruction, or on the first task): it never runs
// backwards when that answer comes.
TEST_F(SessionTest, TheWorkTimeShownNeverRunsBackwards) {
    for (const S pausedIn : {S::Instruction, S::Answer}) {
        SCOPED_TRACE(int(pausedIn));
        delivered.clear();
        if (!window) Load(kFourAndThree);
        form->CBInfoPanel->SetItemIndex(2);
        form->EPoziom->SetText("1");
        auto shown = std::make_shared<std::vector<double>>();
        auto sample = [this, shown] {
            shown->push_back(Seconds(Panel()->infoValues[1]->Caption()));
            const double left = Seconds(Panel()->infoValues[2]->Caption());
            EXPECT_NEAR(shown->back() + left, 30 * 60, 1.0);
        };
        At(pausedIn, [this] { Key(VK_PAUSE); });
        After(30, [this] { Key(VK_PAUSE); });
        At(S::Answer, nullptr);
        After(1, sample);
        After(1, [this] { Verdict('T'); });
        At(S::Answer, nullptr);
        After(1, sample);
        After(1, [this] { Key(VK_ESCAPE, 27); });
        EXPECT_EQ(Run(), mrCancel);
        ASSERT_EQ(shown->size(), 2u);
        EXPECT_LE((*shown)[0], (*shown)[1]);
        // The second sample: the instruction's 5 s, two tasks' lead and answer, the verdict and
        // the pause between; all but the 30 s of pause.
        EXPECT_LT((*shown)[1], 30.0) << "the pause counted as work";
        EXPECT_GT((*shown)[1], 8.0);
    }
}

// A message box opened inside a tick (the syllable splitter meets a character it does not
// know) stays open for a second of virtual time: the ticks that fall due meanwhile do not run
// the state machine again from inside.
TEST_F(SessionTest, ATickDoesNotRunAgainInsideADialogItOpened) {
    Load("PDST 1 1 2 Mam 3 koty.\nPDST 1 1 2 Mam 4 koty.\nPDST 1 1 2 Mam 5 kotów.\n");
    form->CkPierwszaSylaba->SetChecked(true);
    backend->SetDialogHold(1000);
    std::vector<S> seen;
    std::vector<float> timers;
    backend->SetDialogAnswerer([&](const platform::DialogRequest&) {
        seen.push_back(window->State());
        timers.push_back(window->StateTimer());
        return 0;
    });
    At(S::Answer, [this] {
        // The syllable found no letter before the "3": nothing is revealed, the dots alone.
        EXPECT_EQ(Caption(window->LDots[0]), "...");
        EXPECT_FALSE(window->Layout().state().revealed[0]);
        Key(VK_ESCAPE, 27);
    });
    EXPECT_EQ(Run(), mrCancel);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], S::TaskShown) << "a tick inside the dialog moved the session on";
    EXPECT_LE(timers[0], 0.0f) << "the state timer stood where the instruction left it";
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(platform::Cp1250ToUtf8(backend->Dialogs()[0].caption), "nieznana głoska...");
}

// With the keyboard off, Space, Enter and Ctrl do nothing; the verdict letters, Pause and Esc
// still work.
TEST_F(SessionTest, WithoutTheKeyboardOnlyTheCommandKeysWork) {
    Load(kFourAndThree);
    form->CkKlawiatura->SetChecked(false);
    At(S::Answer, [this] {
        Key(VK_RETURN, '\r');
        Key(VK_CONTROL);
        Key(VK_SPACE, ' ');
    });
    After(0.5, [this] {
        EXPECT_EQ(window->State(), S::Answer);
        EXPECT_EQ(Level().total, 0);
        Verdict('T');
    });
    At(S::Solution, [this] { Key(VK_RETURN, '\r'); });
    After(0.5, [this] {
        EXPECT_EQ(window->State(), S::Solution) << "Enter does not end the correct sentence";
        Key(VK_PAUSE);
    });
    At(S::Paused, [this] { Key(VK_ESCAPE, 27); });
    At(S::Finished, [this] { EXPECT_FALSE(window->Summary()->Visible()); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(Level().total, 1);
}

// Two material boxes checked give a group past the four: no task can be formed, and the
// training ends on its end screen without reading past the material or the levels.
TEST_F(SessionTest, TwoMaterialBoxesCheckedEndTheTrainingCleanly) {
    Load(kFourAndThree);
    for (TCheckBox* box : {form->CkPowiedzenia, form->CkPrzyslowia}) {
        box->OnClick = nullptr; // the panel's own handler keeps one checked
        box->SetChecked(true);
    }
    At(S::Finished, [this] { EXPECT_EQ(Main(), "KONIEC TRENINGU"); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(data->group, 5);
    EXPECT_EQ(Record().total, 0);
    EXPECT_EQ(Record().scale, 0.0);
}

// The status the window keeps current during the answer: its diagnostic edits, the clock of the
// control panel (reaction time left of the limit) and, with every row shown, the work time,
// the time left, the level and the answer counts.
TEST_F(SessionTest, TheStatusFollowsTheAnswer) {
    Load(kFourAndThree);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    form->CBInfoPanel->SetItemIndex(2);
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Answer, nullptr);
    After(5, [this] {
        EXPECT_EQ(window->EState->Text(), "3");
        EXPECT_EQ(window->EQTime->Text(), FormatFloat("0.0", window->Task().reactionLeft));
        EXPECT_EQ(window->EQTime->Text(), FormatFloat("0.0", 5.0));
        EXPECT_EQ(window->ESTime->Text(), FormatFloat("0.0", window->Task().sessionLeft));
        EXPECT_EQ(window->EScript->Text(), "PDST");
        ASSERT_NE(Panel()->clock, nullptr);
        EXPECT_EQ(Panel()->clock->frame(), 30) << "half of the reaction time is left";
        // Rows 2 to 7: work time, time left, level, right, wrong, level.
        EXPECT_EQ(Caption(Panel()->infoValues[3]), "1");
        EXPECT_EQ(Caption(Panel()->infoValues[4]), "1");
        EXPECT_EQ(Caption(Panel()->infoValues[5]), "0");
        const double work = Seconds(Panel()->infoValues[1]->Caption());
        const double left = Seconds(Panel()->infoValues[2]->Caption());
        EXPECT_GT(work, 15.0);
        EXPECT_LT(work, 30.0);
        EXPECT_NEAR(work + left, 30 * 60, 1.0);
        Key(VK_ESCAPE, 27);
    });
    EXPECT_EQ(Run(), mrCancel);
}

// With auditory feedback: the instruction, verdict and time-out sounds, each screen lasting at
// least as long as its sound; the sentence's recording with "PRAWIDŁOWE WYKONANIE".
TEST_F(SessionTest, SoundsAndTheScreensTheyLengthen) {
    const std::string instruction = testsupport::SilentWav(44100);
    const std::string good = testsupport::SilentWav(3 * 44100);
    const std::string wrong = testsupport::SilentWav(5 * 22050);
    const std::string timeOut = testsupport::SilentWav(4 * 44100);
    const std::string sentence = testsupport::SilentWav(5 * 22050 + 1);
    Load(kFourAndThree, {{"std/wav/Proszę uzupełnić zdanie.wav", instruction},
                         {"wav/_ping_dobrze.wav", good},
                         {"wav/_ping_źle.wav", wrong},
                         {"std/wav/_saytimeexp.wav", timeOut},
                         {"wav/quimp/Ala_ma_kota.wav", sentence},
                         {"wav/quimp/Mama_gotuje_obiad.wav", sentence},
                         {"wav/quimp/Tata_czyta_gazetę.wav", sentence},
                         {"wav/quimp/Pies_gryzie_kość.wav", sentence},
                         // An item has its sounds only when its prompt is there too.
                         {"wav/quimn/Ala_ma_kota.wav", instruction},
                         {"wav/quimn/Mama_gotuje_obiad.wav", instruction},
                         {"wav/quimn/Tata_czyta_gazetę.wav", instruction},
                         {"wav/quimn/Pies_gryzie_kość.wav", instruction}});
    form->CkInformacjaSluchowa->SetChecked(true);
    form->CkCzasReakcji->SetChecked(true);
    form->ECzasReakcji->SetText("10");
    auto played = [this](const std::string& bytes) {
        for (const platform::SoundRecord& r : backend->Sounds())
            if (r.kind == platform::SoundRecord::Kind::Play && r.bytes == bytes.size()) return true;
        return false;
    };
    At(S::Instruction, [=, this] { EXPECT_TRUE(played(instruction)); });
    At(S::Answer, [this] { Verdict('T'); });
    At(S::Solution, [=, this] {
        EXPECT_TRUE(played(good));
        EXPECT_FLOAT_EQ(window->StateTimer(), 3.0f) << "the three seconds of its sound";
    });
    At(S::Answer, [this] { Verdict('N'); });
    At(S::Wrong, [=, this] {
        EXPECT_TRUE(played(wrong));
        EXPECT_FLOAT_EQ(window->StateTimer(), 2.0f) << "2.5 s of sound: its whole seconds are no longer";
    });
    At(S::Solution, [=, this] {
        EXPECT_EQ(Main(), "PRAWIDŁOWE WYKONANIE");
        EXPECT_TRUE(played(sentence));
        EXPECT_FLOAT_EQ(window->StateTimer(), 2.0f + 2.0f);
    });
    At(S::Answer, nullptr);
    After(10.5, [this] { Verdict('M'); });
    At(S::TimeOut, [=, this] {
        EXPECT_TRUE(played(timeOut));
        EXPECT_FLOAT_EQ(window->StateTimer(), 4.0f);
    });
    At(S::Answer, [this] { Key(VK_ESCAPE, 27); });
    EXPECT_EQ(Run(), mrCancel);
    EXPECT_EQ(Record().total, 3);
    EXPECT_EQ(Record().timeExp, 1);
}
