// Answer input and evaluation: the keyboard and mouse commands, the therapist's verdicts, the
// patient's commit, the reaction time-out, the skip key and the pace dialog.
#include "chrome/ControlPanel.h"
#include "chrome/InfoPanel.h"
#include "chrome/PaceDialog.h"
#include "exercise/ShowExerUnit.h"
#include "platform/win/Windows.h"

namespace {

bool OneOf(SessionState state, std::initializer_list<SessionState> states) {
    for (SessionState s : states)
        if (s == state) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- keyboard

void TQuimbelShowExer::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    switch (Key) {
    case VK_ESCAPE:
        breakOff();
        break;
    case VK_PAUSE:
        togglePause();
        break;
    case VK_ADD:
        skipTask();
        break;
    case VK_MULTIPLY:
        changePace();
        break;
    case 'T':
    case 'D':
        DobrzeClick(this);
        break;
    case 'N':
    case 'Z':
        ZleClick(this);
        break;
    case 'M':
    case 'C':
        MinalCzasClick(this);
        break;
    case VK_CONTROL:
        if (m_opts.keyboard && m_state == SessionState::Answer) commitAnswer();
        break;
    default:
        break;
    }
    if (m_opts.keyboard && m_state == SessionState::Answer) m_layout.placeResultWord();
}

void TQuimbelShowExer::FormKeyPress(TObject*, char& Key) {
    if (!m_opts.keyboard) return;
    if (Key == ' ') {
        BReplay->Click();
    } else if (Key == '\r') {
        if (m_state == SessionState::Answer)
            commitAnswer();
        else if (m_state == SessionState::Solution)
            finishTask();
        else if (m_state == SessionState::Finished)
            BZamknijClick(this);
    }
}

// ---------------------------------------------------------------- mouse

void TQuimbelShowExer::FormClick(TObject*) {
    if (m_opts.mouse && m_state == SessionState::Solution) finishTask();
}

void TQuimbelShowExer::old_ImgCommitMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (!m_opts.mouse) return;
    if (m_state == SessionState::Solution)
        finishTask();
    else if (m_state == SessionState::Answer)
        commitAnswer();
}

// ---------------------------------------------------------------- verdicts

bool TQuimbelShowExer::takeVerdict() {
    // A task is reported once: a second verdict while the first one's screen follows (the
    // panel's buttons stay visible during Committed) is ignored.
    if (!awaitsAnswer()) return false;
    m_answered = true;
    return true;
}

void TQuimbelShowExer::DobrzeClick(TObject*) {
    if (!controlPanel ||
        !(controlPanel->isButtonVisible("PDobrze") || controlPanel->isButtonVisible("PDalej")))
        return;
    if (!takeVerdict()) return;
    task.given = task.expected;
    if (task.reactionLeft <= 0) task.reactionLeft = 0.1f;
    report();
    enterCommitted();
}

void TQuimbelShowExer::ZleClick(TObject*) {
    if (!controlPanel || !controlPanel->isButtonVisible("PZle")) return;
    if (!takeVerdict()) return;
    task.given.clear();
    if (task.reactionLeft <= 0) task.reactionLeft = 0.1f;
    report();
    enterCommitted();
}

void TQuimbelShowExer::MinalCzasClick(TObject*) {
    if (!controlPanel || !controlPanel->isButtonVisible("PMinalCzas")) return;
    if (!takeVerdict()) return;
    task.given.clear();
    report();
    showTimeOut();
}

void TQuimbelShowExer::commitAnswer() {
    if (!takeVerdict()) return;
    const SentenceLayoutState& s = m_layout.state();
    AnsiString given;
    for (int c = 0; c < s.cellCount && c < kLayoutCells; ++c)
        given += LLett[c]->Caption();
    task.given = given;
    task.committed = 1;
    report();
    enterCommitted();
}

// ---------------------------------------------------------------- other commands

void TQuimbelShowExer::skipTask() {
    // Only while the task is on screen and not yet reported: in any later state the task went
    // to the data module already, and a second report would count the level twice.
    if (!OneOf(m_state, {SessionState::TaskShown, SessionState::Presentation, SessionState::Answer})) return;
    if (!takeVerdict()) return;
    task.given = task.expected;
    task.skipped = 1;
    report();
    clearScreen();
    finishTask();
}

void TQuimbelShowExer::breakOff() {
    infoPanel->Hide();
    if (m_state != SessionState::Finished) {
        task.interrupted = 1;
        report();
    }
    BZamknijClick(this);
}

void TQuimbelShowExer::BZamknijClick(TObject*) {
    if (m_state == SessionState::Finished) {
        Timer->SetEnabled(false);
        Close();
    } else {
        showEndScreen(false);
    }
}

void TQuimbelShowExer::changePace() {
    TComponent* owner = controlPanel ? static_cast<TComponent*>(controlPanel) : this;
    const int chosen = askPace(owner, m_pace);
    // Whatever the dialog gives, every delay is divided by the pace: keep it within 1 to 3.
    if (chosen < 1 || chosen > 3) return;
    m_pace = chosen;
    m_data->SetPace(chosen);
    computeDelays();
}
