// What the window says to the patient besides the sentence: the instruction, the sound
// presentation and its replays, the hints in the gaps, the verdict screens and sounds, the
// correct sentence with its recording and the level-change message.
#include <algorithm>
#include <cmath>

#include "archive/FixedNames.h"
#include "chrome/ControlPanel.h"
#include "exercise/ShowExerUnit.h"
#include "platform/rtl/Cp1250.h"
#include "platform/win/MMSystem.h"
#include "util/Syll.h"

namespace {

// A TColor holds its bytes as blue, green, red from the high end: 24612 is 0x006024, so red 0x24 =
// 36, green 0x60 = 96, blue 0.
constexpr TColor kVerdictGreen = 24612; // RGB 36, 96, 0
constexpr TColor kVerdictRed = 8416;    // RGB 224, 32, 0

// Whole seconds of a length, never below 0.
float WholeSeconds(float seconds) {
    // Cuts the fraction instead of rounding: 2.7 gives 2, 0.9 gives 0.
    return seconds > 0 ? std::trunc(seconds) : 0.0f;
}

} // namespace

// True only if the archive reports a positive result; beginPresentation relies on this to record
// that the presentation was played. SND_ASYNC returns at once, so callers time the sound through
// soundLength and m_stateTimer.
bool TQuimbelShowExer::playSound(const AnsiString& name) {
    if (name.empty()) return false;
    return m_data->Archive().playSound(name, SND_ASYNC) > 0;
}

void TQuimbelShowExer::stopSound() {
    // A null sound name makes PlaySound stop the sound in progress. clearScreen calls this, so a
    // screen that clears must do so before it starts its own sound.
    PlaySound(nullptr, nullptr, SND_SYNC);
}

float TQuimbelShowExer::soundLength(const AnsiString& name) const {
    if (name.empty()) return 0;
    return static_cast<float>(m_data->Archive().soundDuration(name));
}

// ---------------------------------------------------------------- the instruction

void TQuimbelShowExer::showInstruction() {
    // The state goes first because clearScreen reads it: in any state but TimeOut the task display
    // is hidden too.
    SetState(SessionState::Instruction);
    clearScreen();
    LMainInfo->SetCaption(m_opts.repeating ? "Proszę powtórzyć."_pl : "Proszę uzupełnić zdanie."_pl);
    if (m_opts.auditoryFeedback)
        playSound(m_opts.repeating ? kRepeatingInstructionSound : kNamingInstructionSound);
    // Centring reads the label's current width, so it comes after the caption is set.
    centreMainInfo(ClientHeight() / 3);
    LMainInfo->Show();
    m_stateTimer = m_delays.message;
    disableReplay();
    Timer->SetEnabled(true);
    refreshStatus();
}

// ---------------------------------------------------------------- the task's sounds and hints

void TQuimbelShowExer::chooseSoundNames() {
    // True when the only gap is the last word: with 5 words, gaps holds just index 4.
    const bool singleFinal = task.gaps.size() == 1 && !task.words.empty() &&
                             task.gaps[0] == static_cast<int32_t>(task.words.size()) - 1;
    // When naming with the gap elsewhere, the name stays empty: nothing is played, and
    // beginPresentation waits its pad plus one second.
    if (m_opts.repeating)
        m_presentationSound = task.sentenceSound;
    else
        m_presentationSound = singleFinal ? task.promptSound : AnsiString();
    m_sentenceSound = task.sentenceSound;
}

// Runs between buildTaskTexts, which resets the captions to "..." and clears the revealed marks,
// and layoutSentence, which places the labels with the captions set here.
void TQuimbelShowExer::applyHints() {
    SentenceLayoutState& s = m_layout.state();
    for (int i = 0; i < s.missCount && i < kLayoutGaps; ++i) {
        const int first = s.missFirstCell[i];
        const int end = std::min(s.missFirstCell[i + 1], kLayoutCells);
        if (first >= end) continue; // a missing word without letter cells has nothing to hint
        TLabel* dots = LDots[i];
        if (m_opts.firstLetter) {
            s.revealed[first] = true;
            // The letter unit is put before the dots already there: "k" gives "k...", and a
            // digraph appears whole.
            dots->SetCaption(s.cellText[first] + dots->Caption());
            task.firstLetterShown = 1;
        }
        if (!m_opts.firstSyllable) continue;
        const AnsiString word = task.words[static_cast<size_t>(s.missWord[i])];
        const AnsiString syllable = FirstSyllable(word);
        AnsiString caption;
        // The syllable is counted in characters but revealed in cells, so a digraph cell counts 2:
        // a syllable of 3 characters may take two cells. A digraph that straddles the syllable's
        // end is revealed whole.
        if (static_cast<int>(syllable.size()) < s.missLength[i]) {
            int chars = 0;
            for (int c = first; c < end && chars < static_cast<int>(syllable.size()); ++c) {
                s.revealed[c] = true;
                caption += s.cellText[c];
                chars += s.cellChars[c];
            }
        } else {
            // The syllable is the whole word or longer, and showing it would give the answer away,
            // so only the first cell is revealed.
            s.revealed[first] = true;
            caption = s.cellText[first];
        }
        // Replaces the caption rather than extending it, so with both hints on the first letter
        // does not appear twice.
        dots->SetCaption(caption + "...");
        if (!caption.empty()) task.firstSyllableShown = 1;
    }
}

// ---------------------------------------------------------------- replay

void TQuimbelShowExer::BReplayClick(TObject*) {
    // The space key also arrives here through BReplay->Click, so the state and the remaining count
    // are checked here as well.
    if (!task.presentation || m_state != SessionState::Answer || task.replaysLeft <= 0) return;
    task.replaysLeft -= 1;
    task.replaysUsed += 1;
    task.reactionLeft = static_cast<float>(task.reactionLimit);
    // Must precede beginPresentation: refreshStatus updates the panel's clock only in the Answer
    // state, and the refilled reaction time has to reach it.
    refreshStatus();
    // beginAnswer leaves the button alone when no replays are left, so it stays disabled after
    // this last one.
    if (task.replaysLeft == 0) disableReplay();
    beginPresentation();
}

// ---------------------------------------------------------------- verdict screens

void TQuimbelShowExer::showTimeOut() {
    SetState(SessionState::TimeOut);
    clearScreen(); // the sentence stays: the state is TimeOut already
    disableReplay();
    m_stateTimer = m_delays.timeOut;
    LMainInfo->SetCaption("MINĄŁ CZAS"_pl);
    centreMainInfo(LResultWord->Top());
    LMainInfo->Show();
    refreshStatus();
    if (m_opts.auditoryFeedback) {
        playSound(kTimeOutSound);
        // The longer of the two waits counts: a delay of 3 s and a sound of 4.6 s give 4 s. Expire
        // then goes on to showSolution.
        m_stateTimer = std::max(m_stateTimer, WholeSeconds(soundLength(kTimeOutSound)));
    }
    if (controlPanel) controlPanel->showMessage(cmMinalCzas);
}

void TQuimbelShowExer::showWrong() {
    if (m_opts.visualFeedback) {
        LResultWord->SetCaption("ŹLE"_pl);
        LResultWord->Font()->SetColor(kVerdictRed);
        m_layout.placeResultWord();
        LResultWord->Show();
        if (controlPanel) controlPanel->showMessage(cmZle);
    } else {
        LResultWord->Hide();
        if (controlPanel) controlPanel->showMessage(cmNone);
    }
    if (m_opts.auditoryFeedback) playSound(kWrongSignalSound);
    SetState(SessionState::Wrong);
    // As long as its sound would last, also when it is not played.
    m_stateTimer = std::max(m_delays.wrong, WholeSeconds(soundLength(kWrongSignalSound)));
    refreshStatus();
    Repaint();
}

void TQuimbelShowExer::showSolution() {
    LResultWord->Hide();
    if (controlPanel) controlPanel->showMessage(cmNone);
    LMainInfo->Hide();
    // In independent mode even a correct answer gets the full solution with its recording, since
    // no verdict is shown there.
    if (task.IsCorrect() && !m_opts.independent) {
        if (m_opts.visualFeedback) {
            LResultWord->SetCaption("DOBRZE");
            LResultWord->Font()->SetColor(kVerdictGreen);
            LResultWord->Show();
            if (controlPanel) controlPanel->showMessage(cmDobrze);
        }
        if (m_opts.auditoryFeedback) playSound(kGoodSignalSound);
        m_stateTimer = std::max(m_delays.solution, WholeSeconds(soundLength(kGoodSignalSound)));
    } else {
        LMainInfo->SetCaption("PRAWIDŁOWE WYKONANIE"_pl);
        centreMainInfo(LResultWord->Top());
        LMainInfo->Show();
        if (controlPanel) controlPanel->showMessage(cmPrawidlowe);
        playSound(m_sentenceSound); // whatever the feedback settings
        // Here the times add up, so the sentence stays for the whole solution delay after the
        // recording's whole seconds.
        m_stateTimer = WholeSeconds(soundLength(m_sentenceSound)) + m_delays.solution;
    }
    SetState(SessionState::Solution);

    showSolutionDisplay();
}

void TQuimbelShowExer::showSolutionDisplay() {
    // The letters of the expected answer go into the cells, cut by their units.
    const SentenceLayoutState& s = m_layout.state();
    // Position in the expected letters, advanced by each cell's length: for "szal" with cells of
    // 2, 1 and 1 characters the cuts are "sz", "a", "l". Cells past the end of the text get an
    // empty caption.
    size_t at = 0;
    for (int c = 0; c < s.cellCount && c < kLayoutCells; ++c) {
        LLett[c]->Hide();
        const size_t n = static_cast<size_t>(s.cellChars[c]);
        LLett[c]->SetCaption(at < task.expected.size() ? task.expected.substr(at, n) : AnsiString());
        at += n;
    }
    for (int w = 0; w < s.wordCount && w < kLayoutWords; ++w)
        LWord[w]->SetVisible(s.wordShown[w]);
    for (TImage* image : Image)
        image->Hide();
    // The gap labels now carry the full words in place of the dots. This has to happen before
    // showSentenceOnOneLine, which fits the row to these captions.
    for (int i = 0; i < s.missCount && i < kLayoutGaps; ++i) {
        LDots[i]->SetCaption(task.words[static_cast<size_t>(s.missWord[i])]);
        LDots[i]->Show();
    }
    m_layout.placeResultWord();
    m_layout.showSentenceOnOneLine(task);
    refreshStatus();
}

// ---------------------------------------------------------------- level change

void TQuimbelShowExer::showLevelChange() {
    const char code = m_data->PendingLevelChange();
    const char* text = nullptr;
    switch (code) {
    case 'C':
        text = "Proszę poćwiczyć podobne zadania."_pl;
        break;
    case 'N':
        // Past the group's highest level the session ends: no harder tasks follow.
        text = m_data->PastTopLevel() ? "Najwyższy poziom trudności został ukończony."_pl
                                      : "Następne zadania będą trudniejsze."_pl;
        break;
    case 'P':
        text = "Następne zadania będą łatwiejsze."_pl;
        break;
    default:
        break;
    }
    // Cleared even for an unknown code, so finishTask, which runs again after a pause, does not
    // announce the same change twice.
    m_data->ClearLevelChange();
    if (!text) return;
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // The tighter dimension decides: 1920 x 1080 gives min(45, 60) = 45.
    LMainInfo->Font()->SetSize(ch / 24 < cw / 32 ? ch / 24 : cw / 32);
    LMainInfo->SetCaption(text);
    centreMainInfo(ch / 3);
    LMainInfo->Show();
    // Replaces the shorter wait finishTask has just set; if too little session time is left,
    // finishTask still moves on to the end screen.
    m_stateTimer = 2 * m_delays.message;
    Timer->SetEnabled(true);
    refreshStatus();
}
