/*
 * Asks Linux for the running executable's path and offers it as a Windows-style call on a caller's
 * buffer.
 */
#include "platform/win/ExePath.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/Cp1250.h"

namespace platform {

AnsiString ExecutablePath() {
    std::vector<char> buf(512);
    while (true) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return AnsiString();
        // readlink cuts a long path silently, so a completely filled buffer counts as cut and is
        // retried at double size, up to 65536 bytes.
        if (static_cast<std::size_t>(n) < buf.size()) return Utf8ToCp1250(std::string_view(buf.data(), n));
        if (buf.size() >= (1u << 16)) return AnsiString();
        buf.resize(buf.size() * 2);
    }
}

} // namespace platform

unsigned GetModuleFileNameA(void* module, char* buffer, unsigned size) {
    if (!buffer || size == 0) return 0;
    const AnsiString path = module ? AnsiString() : platform::ExecutablePath();
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<unsigned>(n);
}
