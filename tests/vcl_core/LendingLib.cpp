// A library that borrows its host's Application and Screen the way the module does, and puts
// its own back when it is unloaded.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/LibraryHooks.h"

// The C linkage keeps the names unmangled and the default visibility keeps them exported, so a
// host can find each function with dlsym by its plain name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
TApplication* g_ownApplication = nullptr;
TScreen* g_ownScreen = nullptr;
void (*g_detachReport)(bool restored, TApplication* own) = nullptr;
} // namespace

EXPORT TApplication* LibApplication() {
    return Application;
}
EXPORT TScreen* LibScreen() {
    return Screen;
}

// Saves the library's own pair before overwriting it. Call it once: a second call would save the
// adopted pointers as the library's own.
EXPORT void LibAdopt(TApplication* app, TScreen* screen) {
    g_ownApplication = Application;
    g_ownScreen = Screen;
    Application = app;
    Screen = screen;
}

EXPORT TForm* LibCreateForm() {
    auto* form = NewComponent<TForm>(Application);
    form->SetName("LibForm");
    return form;
}

EXPORT void LibShowMessage(const char* text) {
    ShowMessage(text);
}
EXPORT int LibScreenWidth() {
    return Screen->Width();
}

EXPORT void LibOnDetach(void (*report)(bool restored, TApplication* own)) {
    g_detachReport = report;
}

int DllEntryPoint(HINSTANCE, DWORD reason, void*) {
    // A null saved application means LibAdopt never ran, so there is nothing to put back.
    if (reason == DLL_PROCESS_DETACH && g_ownApplication) {
        Application = g_ownApplication;
        Screen = g_ownScreen;
        // Reported after both pointers are back, so the flag describes the finished state.
        if (g_detachReport)
            g_detachReport(Application == g_ownApplication && Screen == g_ownScreen, Application);
    }
    return 1;
}

PLATFORM_LIBRARY_ENTRY(DllEntryPoint)
