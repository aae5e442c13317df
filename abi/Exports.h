#pragma once
// The module's exports, declared once: the module defines them (plugin/Exports.cpp), a host
// looks them up by name in the loaded library (host/ModuleLibrary, tests/plugin). The records
// they pass are in abi/HostRecords.h. The eight of the host interface, and a ninth, the task
// callback, which a host may leave alone: the module then works as with the eight.
#include <type_traits>

#include "abi/HostRecords.h"

class TApplication;
class TScreen;
class TForm;
class TPanel;

// What the module builds its exports with: C names, visible past -fvisibility=hidden.
#define QUIMBEL_EXPORT extern "C" __attribute__((visibility("default")))

// The host lends its application and screen objects; 0 when the module is ready, -1 when it
// is not (its archive is missing or broken).
QUIMBEL_EXPORT int InitializeScriptForms(TApplication* application, TScreen* screen);
// Runs one session as a modal window and returns its modal result; -1 before a successful
// initialisation, -2 when the session failed.
QUIMBEL_EXPORT int ShowExerForm(int value1, int value2);
QUIMBEL_EXPORT TForm* GetExerFormAddress();
QUIMBEL_EXPORT TForm* GetPropFormAddress();
QUIMBEL_EXPORT TPanel* GetPanelAddress(); // the settings panel, for the host to embed
QUIMBEL_EXPORT int FinalizeScriptForms();
QUIMBEL_EXPORT int GetScriptInfo(SCRIPT_INIT* record);
QUIMBEL_EXPORT int SetCallbackFunction(TResultsCallback callback);
// Registers (or with nullptr removes) the callback called with every task report; 0 stored, -1
// when there is no data module (before InitializeScriptForms, after FinalizeScriptForms).
QUIMBEL_EXPORT int SetTaskCallbackFunction(TTaskCallback callback);

namespace quimbel_abi {

// The exports as a host holds them once the library is loaded: a pointer of each one's type.
struct ModuleExports {
    decltype(&::InitializeScriptForms) InitializeScriptForms = nullptr;
    decltype(&::ShowExerForm) ShowExerForm = nullptr;
    decltype(&::GetExerFormAddress) GetExerFormAddress = nullptr;
    decltype(&::GetPropFormAddress) GetPropFormAddress = nullptr;
    decltype(&::GetPanelAddress) GetPanelAddress = nullptr;
    decltype(&::FinalizeScriptForms) FinalizeScriptForms = nullptr;
    decltype(&::GetScriptInfo) GetScriptInfo = nullptr;
    decltype(&::SetCallbackFunction) SetCallbackFunction = nullptr;
    // Optional: null when the library does not export it.
    decltype(&::SetTaskCallbackFunction) SetTaskCallbackFunction = nullptr;
};

// Fills every pointer from lookup(name) (dlsym on the loaded library, say), in the order above.
// Returns the name of the first of the eight that lookup does not find, nullptr when all eight
// are there; the optional ninth is left null when it is missing.
template <class Lookup> const char* BindExports(ModuleExports& exports, Lookup&& lookup) {
    const char* missing = nullptr;
    auto bind = [&](const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        if (!fn && !missing) missing = name;
    };
    bind("InitializeScriptForms", exports.InitializeScriptForms);
    bind("ShowExerForm", exports.ShowExerForm);
    bind("GetExerFormAddress", exports.GetExerFormAddress);
    bind("GetPropFormAddress", exports.GetPropFormAddress);
    bind("GetPanelAddress", exports.GetPanelAddress);
    bind("FinalizeScriptForms", exports.FinalizeScriptForms);
    bind("GetScriptInfo", exports.GetScriptInfo);
    bind("SetCallbackFunction", exports.SetCallbackFunction);
    exports.SetTaskCallbackFunction =
        reinterpret_cast<decltype(exports.SetTaskCallbackFunction)>(lookup("SetTaskCallbackFunction"));
    return missing;
}

} // namespace quimbel_abi
