#pragma once
// SIGTERM and SIGINT end the on-screen host as its close box does: the handler only notes the
// signal, and a timer in the host's loop asks the application to end, so every modal loop
// closes, the patient's settings are saved and the store is closed on the usual way out.
class TComponent;

namespace host {

// Installs the handlers and a timer (owned by `owner`) that checks for a signal ten times a
// second.
void EndOnStopSignals(TComponent* owner);
// A stop signal has come.
bool StopSignalled();

} // namespace host
