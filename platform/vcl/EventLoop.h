#pragma once
// The step every event loop runs (the application's and each modal one), in this order:
//   1. deliver one queued input event;
//   2. else fire the earliest timer that is due by the clock;
//   3. else let the backend wait (headless: move virtual time toward a requested advance,
//      stopping at the next timer, or run the host's idle hook).
// State (forms, focus, the modal stack, timers) is the process's, inside the platform library.
#include "platform/rtl/SysUtils.h"
#include "platform/win/Backend.h"

namespace platform {

// A loop waited for input that can never come (a headless script ended while a form was
// waiting for the user).
class ELoopStarved : public Exception {
public:
    using Exception::Exception;
};

enum class StepResult { Input, Timer, Waited, Starved };

// One step as above.
StepResult LoopStep();
// Steps 1 and 2 until neither has work; never waits.
void ProcessPending();
// For real-time backends: how long Wait may block for input before the next timer tick is
// due, in ms (0 when one is due already); absent when no timer runs (block until input).
std::optional<int64_t> WaitBudgetMs(std::optional<int64_t> nextTimerDueMs);
// Delivers one input event to the forms and controls (the dispatcher).
void DispatchInput(const InputEvent& event);
// Nesting depth of running loops (Run, ShowModal ...), 0 outside any.
int LoopDepth();

// The process's one terminate flag (TApplication::Terminate): ends Run and every modal loop.
bool TerminateRequested();
void RequestTerminate();
void ClearTerminate();

// RAII marker of a running loop, for LoopDepth.
class LoopScope {
public:
    LoopScope();
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};

} // namespace platform
