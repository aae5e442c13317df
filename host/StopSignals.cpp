/*
 * Passes SIGTERM and SIGINT to the application's loop through one flag, which a timer polls every
 * 100 ms.
 */
#include "host/StopSignals.h"

#include <csignal>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

namespace host {

namespace {

// The standard lets a signal handler write this type; ending the application from the handler
// itself would not be async-signal-safe.
volatile std::sig_atomic_t g_signalled = 0;

extern "C" void NoteStopSignal(int) {
    g_signalled = 1;
}

} // namespace

bool StopSignalled() {
    return g_signalled != 0;
}

void EndOnStopSignals(TComponent* owner) {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    auto* timer = new TTimer(owner);
    timer->SetInterval(100);
    timer->OnTimer = [](TObject*) {
        if (StopSignalled()) Application->Terminate();
    };
    timer->SetEnabled(true);
}

} // namespace host
