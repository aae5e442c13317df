/*
 * Hands a message to the installed hook or, without one, to MessageBoxA; both public functions
 * work on one stored hook.
 */
#include "util/ModuleMessageBox.h"

#include <utility>

#include "platform/win/Windows.h"

namespace {

TModuleMessageBoxHook& Hook() {
    // Built on first use, so it exists even for callers running during static initialisation.
    static TModuleMessageBoxHook hook;
    return hook;
}

} // namespace

void ModuleMessageBox(const AnsiString& text, const AnsiString& caption) {
    if (Hook()) {
        Hook()(text, caption);
        return;
    }
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

TModuleMessageBoxHook SetModuleMessageBoxHook(TModuleMessageBoxHook hook) {
    return std::exchange(Hook(), std::move(hook));
}
