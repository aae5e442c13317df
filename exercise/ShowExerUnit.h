#pragma once
// The full-screen exercise window in which one training session runs, opened modally by the
// host for every session. A session is a state machine on one 100 ms timer: the instruction,
// then for every task the sentence with its gaps, an optional sound presentation, the answer
// phase, the verdict, the correct sentence and a short pause; it ends when the material or the
// training time is used up or the user breaks off, and the window closes after its end screen.
//
// The code is split by reason to change: ShowExerUnit.cpp (components, show, close, resize),
// ShowExerStates.cpp (the tick, the states, pause, the end screens, the status),
// ShowExerInput.cpp (keys, mouse, verdicts, the answer commit, skip, pace) and
// ShowExerFeedback.cpp (instruction, hints, presentations and replays, the verdict screens,
// the correct sentence, the level-change message).
#include <array>
#include <cstdint>

#include "data/DataModule.h"
#include "data/SngQuest.h"
#include "exercise/SentenceLayout.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/Timer.h"

class ControlPanel;
class InfoPanel;

enum class SessionState : uint8_t {
    NotStarted = 255,
    Instruction = 0,
    TaskShown = 1,
    Presentation = 2,
    Answer = 3,
    TimeOut = 5,
    Committed = 6,
    Wrong = 7,
    Solution = 8,
    BetweenTasks = 9,
    Paused = 10,
    Finished = 11,
};

// The delays of a session, single-precision seconds; those marked "÷ pace" follow the pace.
struct SessionDelays {
    float message = 5;         // the instruction; twice this for end screens and level messages
    float taskLead = 2;        // ÷ pace: from loading a task to its presentation
    float presentationPad = 1; // ÷ pace: added to the presentation sound's length
    float timeOut = 3;         // ÷ pace: the "MINĄŁ CZAS" screen
    float commit = 0.1f;       // ÷ pace: from a reported answer to its verdict
    float wrong = 2;           // the "ŹLE" screen
    float solution = 2;        // the "DOBRZE" screen, and the pad after the sentence sound
    float betweenTasks = 2;    // ÷ pace: the empty screen between tasks

    static SessionDelays ForPace(int pace);
};

// A timer of the window counted down by one tick: the single-precision 0.1 subtracted and the
// result stored in single precision (so 2 s last 20 ticks, 3 s 31, 5 s 51, 10 s 100).
inline float TickDown(float seconds) {
    return static_cast<float>(seconds - 0.1f);
}

class TQuimbelShowExer : public TForm {
public:
    TQuimbelShowExer(TComponent* owner, TQuimbelData* data);
    ~TQuimbelShowExer() override;

    // ---- Form events
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void TimerTimer(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormClick(TObject* Sender);
    void old_ImgCommitMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void LettAndFramMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // ---- Commands
    void BZamknijClick(TObject* Sender);
    void BReplayClick(TObject* Sender);
    void DobrzeClick(TObject* Sender);
    void ZleClick(TObject* Sender);
    void MinalCzasClick(TObject* Sender);

    // An exception ended the modal run: the window is closed past its close query, the timer
    // stopped, the control panel and any sound released; a session that reported a task hands
    // its results on (interrupted) once.
    void AbortSession();

    // ---- What tests and the host read
    SessionState State() const { return m_state; }
    const SngQuest& Task() const { return task; }
    int Pace() const { return m_pace; }
    float StateTimer() const { return m_stateTimer; }
    const SessionDelays& Delays() const { return m_delays; }
    const SentenceLayout& Layout() const { return m_layout; }
    ControlPanel* Panel() const { return controlPanel; }
    InfoPanel* Summary() const { return infoPanel; }
    // The two sound names of the current task.
    const AnsiString& PresentationSound() const { return m_presentationSound; }
    const AnsiString& SentenceSound() const { return m_sentenceSound; }

    // ---- Components
    TLabel* LMainInfo = nullptr;
    std::array<TLabel*, kLayoutWords> LWord{};
    std::array<TLabel*, kLayoutCells> LLett{};
    std::array<TShape*, kLayoutWords> ShWrdFram{};
    std::array<TLabel*, kLayoutGaps> LDots{};
    TLabel* LResultWord = nullptr;
    std::array<TImage*, kLayoutGaps> Image{};
    TImage* old_ImgCommit = nullptr;
    TPanel* Panel1 = nullptr; // diagnostic panel, never shown
    TShape* ShIndic = nullptr;
    TLabel* LQInfoString = nullptr;
    TLabel* LvHistory = nullptr;
    TButton* BZamknij = nullptr;
    TButton* BReplay = nullptr;
    TButton* BEditInfo = nullptr;
    TButton* BNextQuestion = nullptr;
    TButton* BNextError = nullptr;
    TEdit* EcCor = nullptr;
    TEdit* EcInc = nullptr;
    TEdit* EcExp = nullptr;
    TEdit* EQTime = nullptr;        // reaction time left of the task
    TEdit* ESTime = nullptr;        // session time left; carries it from one task to the next
    TEdit* EGeneralTimer = nullptr; // the state timer
    TEdit* EState = nullptr;        // the state number
    TEdit* EIQ = nullptr;
    TEdit* ELevel = nullptr;
    TEdit* ELevelFirst = nullptr;
    TEdit* ELevelNext = nullptr;
    TEdit* EScript = nullptr;
    TTimer* Timer = nullptr;

private:
    // ---- Show, close, resize (ShowExerUnit.cpp)
    void CreateComponents();
    void CreateControlPanel();
    void ReleaseSession();

    // ---- States (ShowExerStates.cpp)
    void SetState(SessionState state);
    void Tick();
    void Expire();
    void startTask();
    bool loadTask();
    void beginPresentation();
    void beginAnswer();
    void enterCommitted();
    void finishTask();
    void togglePause();
    void showEndScreen(bool trainingTimeOver);
    void clearScreen();
    void hideTaskDisplay();
    void disableReplay();
    void refreshStatus();
    void fillDiagnostics();
    void computeDelays();
    // Hands the task to the data module (every report goes through here).
    void report();
    // Whether the current task is loaded and still waits for its one answer.
    bool awaitsAnswer() const;
    void centreMainInfo(int top);

    // ---- Input (ShowExerInput.cpp)
    void commitAnswer();
    void skipTask();
    void breakOff();
    void changePace();
    // Accepts the task's answer once: marks it reported.
    bool takeVerdict();

    // ---- Feedback (ShowExerFeedback.cpp)
    void showInstruction();
    void chooseSoundNames();
    void applyHints();
    void showTimeOut();
    void showWrong();
    void showSolution();
    // The whole sentence on one line with the missing words in it (also after a resize).
    void showSolutionDisplay();
    void showLevelChange();
    // Whether the sound started (an empty or absent name plays nothing).
    bool playSound(const AnsiString& name);
    void stopSound();
    // Length of an archive sound in seconds (0 when it is absent).
    float soundLength(const AnsiString& name) const;

    TQuimbelData* m_data;
    SentenceLayout m_layout;
    ControlPanel* controlPanel = nullptr;
    InfoPanel* infoPanel = nullptr;
    SngQuest task;
    ExerciseOptions m_opts;
    SessionDelays m_delays;
    SessionState m_state = SessionState::NotStarted;
    SessionState m_savedState = SessionState::NotStarted;
    float m_stateTimer = 0;
    int m_pace = 1;
    TDateTime m_startTime = 0;
    int32_t m_pauseTicks = 0;  // ticks of pause in this session
    TDateTime m_workShown = 0; // the work time the control bar shows last
    AnsiString m_presentationSound;
    AnsiString m_sentenceSound;
    TCursor m_savedCursor = 0;
    bool m_cursorChanged = false;
    bool m_resultsDue = false;  // the session of this showing has not handed its results on yet
    bool m_reportedAny = false; // a task of this showing reached the data module
    bool m_answered = true;     // the current task's answer was reported (or there is none)
    bool m_inTick = false;      // a tick runs: one arriving from a dialog inside it is dropped
};
