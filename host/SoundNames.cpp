#include "host/SoundNames.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/rtl/SysUtils.h"
#include "platform/win/MMSystem.h"

namespace host {

namespace {
constexpr size_t kDirectoryWindow = 262144;

int32_t ReadLe32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
} // namespace

SoundNames::SoundNames(const std::string& path) : m_path(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    std::vector<uint8_t> window(std::min<uint64_t>(fileSize, kDirectoryWindow));
    in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(window.size()));
    if (static_cast<size_t>(in.gcount()) != window.size() || window.size() < 4) return;
    const int32_t count = ReadLe32(window.data());
    size_t cursor = 4;
    for (int32_t i = 0; i < count; ++i) {
        if (cursor + 5 > window.size()) break;
        const uint8_t* nameStart = window.data() + cursor + 4;
        const void* nul = std::memchr(nameStart, 0, window.size() - cursor - 4);
        if (!nul) break;
        const size_t n = static_cast<const uint8_t*>(nul) - nameStart;
        if (cursor + 4 + n + 1 + 12 > window.size()) break;
        const uint8_t* fields = nameStart + n + 1;
        const int32_t offset = ReadLe32(fields);
        const int32_t size = ReadLe32(fields + 4);
        cursor += 4 + n + 1 + 12;
        if (offset < 0 || size < 0 || uint64_t(offset) + uint64_t(size) > fileSize) continue;
        Entry e;
        e.name = AnsiLowerCase(std::string(reinterpret_cast<const char*>(nameStart), n));
        e.offset = uint32_t(offset);
        e.size = uint32_t(size);
        m_entries.push_back(std::move(e));
    }
}

std::optional<std::string> SoundNames::Find(uint64_t hash, size_t size) const {
    for (const Entry& e : m_entries) {
        if (e.size != size) continue;
        if (!e.hash) {
            std::vector<uint8_t> bytes(e.size);
            std::ifstream in(m_path, std::ios::binary);
            in.seekg(e.offset);
            in.read(reinterpret_cast<char*>(bytes.data()), e.size);
            e.hash = static_cast<uint64_t>(in.gcount()) == e.size
                         ? platform::HashBytes(bytes.data(), bytes.size())
                         : 0;
        }
        if (*e.hash == hash) return e.name;
    }
    return std::nullopt;
}

} // namespace host
