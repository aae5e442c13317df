#pragma once
// The exercise module as the host sees it: a shared library with eight C exports, loaded with
// dlopen, nothing else shared but the records and the objects the exports hand back.
#include <string>

class TApplication;
class TScreen;
class TForm;
class TPanel;
struct SCRIPT_INIT;
struct TRN_RESULTS;

namespace host {

using ResultsCallback = void (*)(TRN_RESULTS&);

class ModuleLibrary {
public:
    // Loads the library and resolves every export; throws std::runtime_error naming what failed.
    explicit ModuleLibrary(const std::string& path);
    ~ModuleLibrary(); // unloads (the module's own application and screen objects come back)
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    int (*InitializeScriptForms)(TApplication*, TScreen*) = nullptr;
    int (*ShowExerForm)(int, int) = nullptr;
    TForm* (*GetExerFormAddress)() = nullptr;
    TForm* (*GetPropFormAddress)() = nullptr;
    TPanel* (*GetPanelAddress)() = nullptr;
    int (*FinalizeScriptForms)() = nullptr;
    int (*GetScriptInfo)(SCRIPT_INIT*) = nullptr;
    int (*SetCallbackFunction)(ResultsCallback) = nullptr;

    void Unload();

private:
    void* m_handle = nullptr;
};

} // namespace host
