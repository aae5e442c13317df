#include "host/ModuleLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace host {

namespace {
template <class Fn> void Resolve(void* handle, const char* name, Fn& fn) {
    void* symbol = dlsym(handle, name);
    if (!symbol) throw std::runtime_error(std::string("the module does not export ") + name);
    fn = reinterpret_cast<Fn>(symbol);
}
} // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        throw std::runtime_error("cannot load the module " + path + ": " + (why ? why : "unknown error"));
    }
    try {
        Resolve(m_handle, "InitializeScriptForms", InitializeScriptForms);
        Resolve(m_handle, "ShowExerForm", ShowExerForm);
        Resolve(m_handle, "GetExerFormAddress", GetExerFormAddress);
        Resolve(m_handle, "GetPropFormAddress", GetPropFormAddress);
        Resolve(m_handle, "GetPanelAddress", GetPanelAddress);
        Resolve(m_handle, "FinalizeScriptForms", FinalizeScriptForms);
        Resolve(m_handle, "GetScriptInfo", GetScriptInfo);
        Resolve(m_handle, "SetCallbackFunction", SetCallbackFunction);
    } catch (...) {
        dlclose(m_handle);
        m_handle = nullptr;
        throw;
    }
}

ModuleLibrary::~ModuleLibrary() {
    Unload();
}

void ModuleLibrary::Unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace host
