// The session's state machine on the window's 100 ms timer: the tick, the entry and expiry of
// every state, pause and resume, the end screens and the status the window keeps current.
#include <algorithm>

#include "chrome/ControlPanel.h"
#include "chrome/InfoPanel.h"
#include "exercise/ShowExerUnit.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Clears a flag when the tick is over, however it ends.
struct TickScope {
    explicit TickScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TickScope() { m_flag = false; }
    bool& m_flag;
};

} // namespace

void TQuimbelShowExer::SetState(SessionState state) {
    m_state = state;
    EState->SetText(IntToStr(static_cast<int>(state)));
}

void TQuimbelShowExer::computeDelays() {
    m_delays = SessionDelays::ForPace(m_pace);
}

void TQuimbelShowExer::report() {
    if (task.levelRecord) m_reportedAny = true;
    m_data->RecordResult(task);
}

bool TQuimbelShowExer::awaitsAnswer() const {
    return task.levelRecord != nullptr && !m_answered;
}

// ---------------------------------------------------------------- the tick

void TQuimbelShowExer::TimerTimer(TObject*) {
    // A message box or dialog opened inside a tick runs a loop of its own, in which this timer
    // fires again: that tick is dropped, since the one that opened the dialog is not over.
    if (m_inTick) return;
    TickScope scope(m_inTick);
    Tick();
}

void TQuimbelShowExer::Tick() {
    if (m_state == SessionState::Answer) {
        task.reactionLeft = TickDown(task.reactionLeft);
        if (task.reactionLeft <= 0 && m_opts.independent && !m_answered) {
            m_answered = true;
            task.given.clear();
            report();
            showTimeOut();
            return;
        }
    }
    if (m_state == SessionState::Paused) {
        // Also before the first task is loaded: the level the session starts with is there
        // from the show on, and the training goes on when the pause ends.
        m_data->CountPauseTick();
        ++m_pauseTicks;
        return;
    }
    if (m_state != SessionState::Instruction) {
        task.sessionLeft = TickDown(task.sessionLeft);
        if (!task.levelRecord) {
            if (m_state != SessionState::Finished) showEndScreen(false);
        } else {
            m_data->CountWorkTick();
        }
    }
    if (task.sessionLeft <= 0 && m_state == SessionState::BetweenTasks) {
        task.given.clear();
        m_data->ClearInterruption();
        report();
        showEndScreen(true);
        return;
    }
    m_stateTimer = TickDown(m_stateTimer);
    if (m_stateTimer <= 0) Expire();
    refreshStatus();
}

void TQuimbelShowExer::Expire() {
    switch (m_state) {
    case SessionState::Instruction:
        ESTime->SetText("");
        startTask();
        break;
    case SessionState::TaskShown:
        beginPresentation();
        break;
    case SessionState::Presentation:
        beginAnswer();
        break;
    case SessionState::TimeOut:
    case SessionState::Wrong:
        showSolution();
        break;
    case SessionState::Committed:
        if (task.IsCorrect() || m_opts.independent)
            showSolution();
        else
            showWrong();
        break;
    case SessionState::Solution:
        finishTask();
        break;
    case SessionState::BetweenTasks:
        startTask();
        break;
    case SessionState::Finished:
        Timer->SetEnabled(false);
        Close();
        break;
    default: // Answer: the reaction time governs; Paused, NotStarted: nothing
        break;
    }
}

// ---------------------------------------------------------------- a task

void TQuimbelShowExer::startTask() {
    SetState(SessionState::TaskShown);
    if (!loadTask()) return; // the end screen keeps its own duration
    m_stateTimer = m_delays.taskLead;
    refreshStatus();
}

bool TQuimbelShowExer::loadTask() {
    if (m_data->NextTask(task) <= 0) {
        showEndScreen(false);
        return false;
    }
    m_answered = false;
    // Every task after the first takes the window's own running session time.
    double carried = 0;
    if (!ESTime->Text().empty() && TryStrToFloat(ESTime->Text(), carried))
        task.sessionLeft = static_cast<float>(carried);

    chooseSoundNames();
    m_layout.buildTaskTexts(task, &m_data->Archive());
    applyHints();
    m_layout.layoutSentence(task);

    fillDiagnostics();
    Timer->SetEnabled(true);
    disableReplay();
    if (controlPanel) controlPanel->showMessage(cmNone);
    refreshStatus();
    Repaint();
    return true;
}

void TQuimbelShowExer::fillDiagnostics() {
    const TrainingLevel& level = m_data->Level();
    EIQ->SetText(IntToStr(level.taskIndex));
    ELevel->SetText(IntToStr(level.level));
    ELevelFirst->SetText(IntToStr(level.rangeFirst));
    ELevelNext->SetText(IntToStr(level.rangeEnd));
    EScript->SetText(QuestGroupCode(level.group));
    Panel1->SetLeft(8);
    Panel1->SetTop(ClientHeight() - Panel1->Height() - 4);
}

void TQuimbelShowExer::beginPresentation() {
    if (!task.presentation) {
        beginAnswer();
        return;
    }
    SetState(SessionState::Presentation);
    const float pad = m_delays.presentationPad;
    m_stateTimer = std::max(static_cast<float>(soundLength(m_presentationSound) + pad), pad + 1.0f);
    if (playSound(m_presentationSound)) task.presentationPlayed = 1;
}

void TQuimbelShowExer::beginAnswer() {
    SetState(SessionState::Answer);
    if (task.replaysLeft != 0) {
        const bool replay = task.presentation != 0;
        BReplay->SetEnabled(replay);
        if (controlPanel) {
            if (replay)
                controlPanel->showReplay();
            else
                controlPanel->hideReplay();
        }
    }
    m_layout.placeResultWord();
    if (controlPanel) {
        controlPanel->restore(false);
        controlPanel->setButtonVisible(false, "PMinalCzas");
    }
    refreshStatus();
}

void TQuimbelShowExer::enterCommitted() {
    SetState(SessionState::Committed);
    disableReplay();
    m_stateTimer = m_delays.commit;
    refreshStatus();
}

void TQuimbelShowExer::finishTask() {
    SetState(SessionState::BetweenTasks);
    m_stateTimer = m_delays.betweenTasks;
    clearScreen();
    if (controlPanel) controlPanel->showMessage(cmNone);
    if (m_opts.levelChangeInfo && m_data->PendingLevelChange() != 0) showLevelChange();
    const float needed = m_delays.betweenTasks + m_delays.taskLead + m_delays.presentationPad;
    if (needed >= task.sessionLeft) {
        // Not enough time for another task: the level closes as at the end of the training time.
        m_data->ClearInterruption();
        task.sessionLeft = 0;
        report();
        showEndScreen(true);
    }
    BReplay->SetEnabled(false);
    refreshStatus();
}

// ---------------------------------------------------------------- pause

void TQuimbelShowExer::togglePause() {
    if (m_state == SessionState::Finished || m_state == SessionState::Committed) return;
    if (m_state == SessionState::Paused) {
        infoPanel->Hide();
        LMainInfo->Hide();
        // The entry actions of the interrupted state run again; a verdict already reported is
        // not reported again (none of these reports).
        switch (m_savedState) {
        case SessionState::Instruction:
            showInstruction();
            break;
        case SessionState::TaskShown:
            m_layout.restoreTaskDisplay(task);
            beginPresentation();
            break;
        case SessionState::Presentation: // an interrupted presentation is not repeated
        case SessionState::Answer:
            m_layout.restoreTaskDisplay(task);
            beginAnswer();
            break;
        case SessionState::TimeOut:
            // The sentence stays on the time-out screen, so it comes back with it.
            m_layout.restoreTaskDisplay(task);
            showTimeOut();
            break;
        case SessionState::Wrong:
            m_layout.restoreTaskDisplay(task);
            showWrong();
            break;
        case SessionState::Solution:
            showSolution();
            break;
        case SessionState::BetweenTasks:
            finishTask();
            break;
        default:
            showEndScreen(false);
            break;
        }
        return;
    }
    m_savedState = m_state;
    clearScreen();
    LMainInfo->SetCaption("PAUZA");
    m_data->CountPause();
    centreMainInfo(ClientHeight() / 3);
    TRN_RESULTS summary;
    m_data->SessionSummary(summary);
    infoPanel->showSummary(summary, m_data->TrainingDuration());
    infoPanel->BringToFront();
    LMainInfo->Show();
    SetState(SessionState::Paused);
    refreshStatus();
    if (controlPanel) controlPanel->showMessage(cmNone);
}

// ---------------------------------------------------------------- the end

void TQuimbelShowExer::showEndScreen(bool trainingTimeOver) {
    SetState(SessionState::Finished);
    clearScreen();
    // A pause that ends the training leaves no summary over the end screen.
    infoPanel->Hide();
    LMainInfo->SetCaption(trainingTimeOver ? "MINĄŁ CZAS TRENINGU"_pl : "KONIEC TRENINGU");
    centreMainInfo(ClientHeight() / 3);
    LMainInfo->Show();
    if (controlPanel) controlPanel->showMessage(cmNone);
    m_stateTimer = 2 * m_delays.message;
    Timer->SetEnabled(true);
    refreshStatus();
}

// ---------------------------------------------------------------- the screen

void TQuimbelShowExer::hideTaskDisplay() {
    for (TLabel* word : LWord)
        word->Hide();
    for (TShape* frame : ShWrdFram)
        frame->Hide();
    for (TLabel* cell : LLett)
        cell->Hide();
    for (int i = 0; i < kLayoutGaps; ++i) {
        Image[i]->Hide();
        LDots[i]->Hide();
    }
}

void TQuimbelShowExer::clearScreen() {
    stopSound();
    if (m_state != SessionState::TimeOut) hideTaskDisplay();
    LResultWord->Hide();
    disableReplay();
    LMainInfo->Hide();
}

void TQuimbelShowExer::disableReplay() {
    BReplay->SetEnabled(false);
    if (controlPanel) controlPanel->hideReplay();
}

void TQuimbelShowExer::centreMainInfo(int top) {
    LMainInfo->SetLeft((ClientWidth() - LMainInfo->Width()) / 2);
    LMainInfo->SetTop(top);
}

void TQuimbelShowExer::refreshStatus() {
    EQTime->SetText(FormatFloat("0.0", task.reactionLeft));
    ESTime->SetText(FormatFloat("0.0", task.sessionLeft));
    EGeneralTimer->SetText(FormatFloat("0.00", m_stateTimer));
    EState->SetText(IntToStr(static_cast<int>(m_state)));
    if (m_state != SessionState::Answer || !controlPanel) return;

    controlPanel->setClock(
        task.reactionLimit != 0 ? task.reactionLeft / static_cast<float>(task.reactionLimit) : 0.0f);
    if (!m_opts.independent) {
        controlPanel->restore(false);
        controlPanel->setButtonVisible(task.reactionLeft < 0, "PMinalCzas");
    }
    // The pauses of the whole session as the window counted them, whether or not a level
    // record holds them yet; and never less than already shown.
    m_workShown = std::max(m_workShown, (Now() - m_startTime) - m_pauseTicks / 864000.0);
    const TDateTime work = m_workShown;
    const int level = m_data->CurrentLevel();
    const TrainingLevel& record = m_data->Level();
    controlPanel->setInfoText(2, TimeToStr(work));
    controlPanel->setInfoText(3, TimeToStr(m_data->TrainingDuration() - work));
    controlPanel->setInfoText(4, IntToStr(level));
    controlPanel->setInfoText(5, IntToStr(record.correct));
    controlPanel->setInfoText(6, IntToStr(record.incorrect));
    controlPanel->setInfoText(7, IntToStr(level));
}
