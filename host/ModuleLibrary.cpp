/*
 * Opens a shared library, looks up its exports by name during construction, and closes it on
 * Unload or destruction, whichever comes first.
 */
#include "host/ModuleLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace host {

ModuleLibrary::ModuleLibrary(const std::string& path) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        throw std::runtime_error("cannot load the module " + path + ": " + (why ? why : "unknown error"));
    }
    if (const char* missing =
            quimbel_abi::BindExports(*this, [this](const char* name) { return dlsym(m_handle, name); })) {
        // A constructor that throws gets no destructor call, so the handle has to be closed here.
        dlclose(m_handle);
        m_handle = nullptr;
        throw std::runtime_error(std::string("the module does not export ") + missing);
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
