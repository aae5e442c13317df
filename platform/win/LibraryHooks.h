#pragma once
// Library load and unload notification. A library names its entry function once:
//
//     int DllEntryPoint(HINSTANCE instance, DWORD reason, void* reserved);
//     PLATFORM_LIBRARY_ENTRY(DllEntryPoint)
//
// The function is called with DLL_PROCESS_ATTACH when the library is loaded and with
// DLL_PROCESS_DETACH when it is unloaded (dlclose) or the process exits. `instance` identifies
// the library image; `reserved` is null. Thread notifications are never sent (one UI thread).
#include "platform/win/Windows.h"

extern "C" void* __dso_handle;

#define PLATFORM_LIBRARY_ENTRY(entry)                                                                        \
    __attribute__((constructor)) static void platform_library_attach_() {                                    \
        entry(reinterpret_cast<HINSTANCE>(&__dso_handle), DLL_PROCESS_ATTACH, nullptr);                      \
    }                                                                                                        \
    __attribute__((destructor)) static void platform_library_detach_() {                                     \
        entry(reinterpret_cast<HINSTANCE>(&__dso_handle), DLL_PROCESS_DETACH, nullptr);                      \
    }
