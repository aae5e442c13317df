#include "util/ModuleMessageBox.h"

#include <cstdio>
#include <utility>

#include "platform/rtl/Cp1250.h"

namespace {

TModuleMessageBoxHook& Hook() {
    static TModuleMessageBoxHook hook;
    return hook;
}

} // namespace

void ModuleMessageBox(const AnsiString& text, const AnsiString& caption) {
    if (Hook()) {
        Hook()(text, caption);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", platform::Cp1250ToUtf8(caption).c_str(),
                 platform::Cp1250ToUtf8(text).c_str());
}

TModuleMessageBoxHook SetModuleMessageBoxHook(TModuleMessageBoxHook hook) {
    return std::exchange(Hook(), std::move(hook));
}
