#pragma once
// Message dialogs and message boxes as forms of the platform, for backends with a screen: the
// caption, an icon for the dialog's type, the text (one line per "\n") and the buttons in
// display order. Enter gives the default result, Esc and the close box the cancel result;
// Tab moves between the buttons and Space presses the focused one. Headless backends answer
// at once and never build one.
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

namespace platform {

// The form of a request, hidden, centred on the screen, owned by nobody (Free() it).
TForm* CreateDialogForm(const DialogRequest& request);
// Shows the form of the request modally on top of every window and returns the result chosen.
int RunDialogForm(const DialogRequest& request);
// The caption of a dialog button for a result (mr* and ID* values coincide): "OK", "Anuluj" ...
AnsiString DialogButtonCaption(int result);

} // namespace platform
