#pragma once
// The full-screen exercise window in which one training session runs, opened modally by the
// host for every session. This stage carries the window's lifecycle (show, the 100 ms timer,
// close only in the finished state, results on close); the task screens come later, so a
// session ends at the first tick.
#include <cstdint>

#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Timer.h"

class TQuimbelData;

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

class TQuimbelShowExer : public TForm {
public:
    TQuimbelShowExer(TComponent* owner, TQuimbelData* data);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void TimerTimer(TObject* Sender);
    // An exception ended the modal run: nothing of the session may run on, not even a tick
    // of a window that refused to close.
    void AbortSession();

    SessionState State() const { return m_state; }

    TPanel* Panel1 = nullptr; // diagnostic panel, never shown
    TEdit* EState = nullptr;  // the state number
    TTimer* Timer = nullptr;

private:
    void SetState(SessionState state);

    TQuimbelData* m_data;
    SessionState m_state = SessionState::NotStarted;
    bool m_resultsDue = false; // the session of this showing has not handed its results on yet
};
