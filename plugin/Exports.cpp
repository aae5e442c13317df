// The module's exports: the only way in for the host program (the eight of the host interface
// and the task callback's). The host lends its
// application and screen objects; the module creates its three objects under them and
// destroys them again when finalised. Their declaration, shared with the hosts, is abi/Exports.h.
#include <cstring>

#include "abi/Exports.h"
#include "data/DataModule.h"
#include "exercise/ShowExerUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/ExePath.h"
#include "platform/win/LibraryHooks.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"

namespace {

TQuimbelData* QuimbelData = nullptr;
TQuimbelShowExer* QuimbelShowExer = nullptr;
TQuimbelPanelForm* QuimbelPanelForm = nullptr;

// The library's own objects while the host's are lent; put back at unload.
TApplication* SavedApplication = nullptr;
TScreen* SavedScreen = nullptr;
bool Saved = false;

SCRIPT_INIT MakeScriptInit() {
    SCRIPT_INIT info;
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.category, "Ekspresja", sizeof info.category - 1);
    std::strncpy(info.title, "Ostrelka - Ekspresja", sizeof info.title - 1);
    std::strncpy(info.code, "Quimbel", sizeof info.code - 1);
    return info;
}
const SCRIPT_INIT ScriptInit = MakeScriptInit();

// The folder of the host's executable (not of this library), with its trailing separator.
AnsiString BaseFolder() {
    char path[290] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return ExtractFilePath(AnsiString(path));
}

void ShowBox(const AnsiString& text) {
    const AnsiString caption = Application ? Application->Title() : AnsiString();
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int DllEntryPoint(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_DETACH && Saved) {
        Application = SavedApplication;
        Screen = SavedScreen;
        Saved = false;
    }
    return 1;
}

} // namespace

PLATFORM_LIBRARY_ENTRY(DllEntryPoint)

QUIMBEL_EXPORT int InitializeScriptForms(TApplication* application, TScreen* screen) {
    const AnsiString base = BaseFolder();
    if (!Saved) {
        SavedApplication = Application;
        SavedScreen = Screen;
        Saved = true;
    }
    Application = application;
    Screen = screen;
    QuimbelData = nullptr;
    QuimbelShowExer = nullptr;
    QuimbelPanelForm = nullptr;
    QuimbelData = NewComponent<TQuimbelData>(application, base);
    if (!QuimbelData || QuimbelData->error != 0) return -1;
    QuimbelShowExer = NewComponent<TQuimbelShowExer>(application, QuimbelData);
    QuimbelPanelForm = NewComponent<TQuimbelPanelForm>(application);
    QuimbelData->panelForm = QuimbelPanelForm;
    return 0;
}

QUIMBEL_EXPORT int ShowExerForm(int value1, int value2) {
    if (!QuimbelData || !QuimbelShowExer || QuimbelData->error != 0) return -1;
    QuimbelData->hostArg1 = value1;
    QuimbelData->hostArg2 = value2;
    // A host that starts a session while one runs (from its results callback, say) is refused
    // below; the running session is not this call's to end.
    const bool running = QuimbelShowExer->Visible();
    try {
        return QuimbelShowExer->ShowModal();
    } catch (const Exception& e) {
        ShowBox(e.Message());
    } catch (...) {
        ShowBox(AnsiString());
    }
    if (running) return -2;
    // The window closes past its close query and hands on what the session did; whatever
    // fails in there stays inside, and no tick of the broken session follows.
    try {
        QuimbelShowExer->AbortSession();
    } catch (...) {
    }
    return -2;
}

QUIMBEL_EXPORT TForm* GetExerFormAddress() {
    return QuimbelShowExer;
}

QUIMBEL_EXPORT TForm* GetPropFormAddress() {
    return QuimbelPanelForm;
}

QUIMBEL_EXPORT TPanel* GetPanelAddress() {
    return QuimbelPanelForm ? QuimbelPanelForm->Panel_Quimbel : nullptr;
}

QUIMBEL_EXPORT int FinalizeScriptForms() {
    try {
        if (QuimbelData) {
            QuimbelData->Free();
            QuimbelData = nullptr;
        }
        if (QuimbelPanelForm) {
            QuimbelPanelForm->Free();
            QuimbelPanelForm = nullptr;
        }
        if (QuimbelShowExer) {
            QuimbelShowExer->Free();
            QuimbelShowExer = nullptr;
        }
    } catch (...) {
        ShowBox("a");
    }
    return 0;
}

QUIMBEL_EXPORT int GetScriptInfo(SCRIPT_INIT* record) {
    if (record) std::memcpy(record, &ScriptInit, sizeof ScriptInit);
    return 0;
}

QUIMBEL_EXPORT int SetCallbackFunction(TResultsCallback callback) {
    if (!QuimbelData) return -1;
    QuimbelData->callback = callback;
    return 0;
}

QUIMBEL_EXPORT int SetTaskCallbackFunction(TTaskCallback callback) {
    if (!QuimbelData) return -1;
    QuimbelData->taskCallback = callback;
    return 0;
}
