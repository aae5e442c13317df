#pragma once
// The one way the module's utilities and the material loader put up a message box: a box
// with no owner window, one OK button and no icon. A hook lets the archive tool collect the
// boxes instead of showing them, so that a check never waits for a click.
#include <functional>

#include "platform/rtl/AnsiString.h"

using TModuleMessageBoxHook = std::function<void(const AnsiString& text, const AnsiString& caption)>;

// Shows the box (or hands it to the hook) and returns when it has been answered.
void ModuleMessageBox(const AnsiString& text, const AnsiString& caption);

// An empty hook puts the platform's message box back. Returns the hook it replaces.
TModuleMessageBoxHook SetModuleMessageBoxHook(TModuleMessageBoxHook hook);
