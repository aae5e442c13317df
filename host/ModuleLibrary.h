#pragma once
// The exercise module as the host sees it: a shared library with eight C exports, loaded with
// dlopen, nothing else shared but the records and the objects the exports hand back. The
// exports' types and names are abi/Exports.h.
#include <string>

#include "abi/Exports.h"

namespace host {

class ModuleLibrary : public quimbel_abi::ModuleExports {
public:
    // Loads the library and resolves every export; throws std::runtime_error naming what failed.
    explicit ModuleLibrary(const std::string& path);
    ~ModuleLibrary(); // unloads (the module's own application and screen objects come back)
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    void Unload();

private:
    void* m_handle = nullptr;
};

} // namespace host
