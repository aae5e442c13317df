/*
 * Pumps input and timers for the application's loop and the modal loops nested in it. All of them
 * share one depth counter, which LoopScope raises and lowers, and one terminate flag, which stays
 * set until ClearTerminate.
 */
#include "platform/vcl/EventLoop.h"

#include "platform/rtl/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

namespace platform {

namespace {
int g_depth = 0;
bool g_terminate = false;
} // namespace

StepResult LoopStep() {
    detail::ProcessReleases();
    Backend& backend = CurrentBackend();
    InputEvent event;
    if (backend.PollInput(event)) {
        DispatchInput(event);
        return StepResult::Input;
    }
    if (FireDueTimer()) return StepResult::Timer;
    if (backend.Wait(NextTimerDue()) == WaitOutcome::Starved) return StepResult::Starved;
    return StepResult::Waited;
}

void ProcessPending() {
    // Done once per call: a form released by a handler below waits for the next call or step.
    detail::ProcessReleases();
    for (;;) {
        Backend& backend = CurrentBackend();
        InputEvent event;
        if (backend.PollInput(event)) {
            DispatchInput(event);
            continue;
        }
        if (FireDueTimer()) continue;
        break;
    }
}

std::optional<int64_t> WaitBudgetMs(std::optional<int64_t> nextTimerDueMs) {
    if (!nextTimerDueMs) return std::nullopt;
    // A timer due at 1500 gives 20 at time 1480, and 0 rather than -10 at 1510.
    int64_t left = *nextTimerDueMs - CurrentClock().ElapsedMs();
    return left > 0 ? left : 0;
}

int LoopDepth() {
    return g_depth;
}

bool TerminateRequested() {
    return g_terminate;
}
void RequestTerminate() {
    g_terminate = true;
}
void ClearTerminate() {
    g_terminate = false;
}

LoopScope::LoopScope() {
    ++g_depth;
}
LoopScope::~LoopScope() {
    --g_depth;
}

} // namespace platform
