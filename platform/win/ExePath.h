#pragma once
// The full path of the running process's executable: the host's, not the library's.
#include "platform/rtl/AnsiString.h"

namespace platform {
// Windows-1250; empty when the OS cannot tell.
AnsiString ExecutablePath();
} // namespace platform

// `module` null = the process's executable (any other module gives 0 and an empty buffer).
// Copies at most size - 1 bytes, always NUL-terminates when size > 0, and returns the
// number of bytes copied without the NUL.
unsigned GetModuleFileNameA(void* module, char* buffer, unsigned size);
