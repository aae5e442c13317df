/*
 * Reads an archive's directory once and afterwards finds an entry's name from a sound's size and
 * hash. The constructor keeps only names, offsets and sizes; contents are read from the file again
 * when a lookup needs their hash. Each computed hash stays in a cache that runs parallel to the
 * entries.
 */
#include "host/ArchiveIndex.h"

#include <cstring>
#include <fstream>

namespace host {

namespace {
// Only this much of the file's start is searched for the directory; entries reaching past it are
// left out.
constexpr size_t kDirectoryWindow = 262144;

int32_t ReadLe32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
} // namespace

uint64_t Fnv1a64(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

ArchiveIndex::ArchiveIndex(const std::string& path) : m_path(path) {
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
        // An entry is 4 bytes skipped here, a zero-terminated name and 12 bytes starting with
        // offset and size. The name "a.wav" makes 4 + 5 + 1 + 12 = 22 bytes, moving the cursor
        // from 4 to 26.
        if (cursor + 4 >= window.size()) break;
        const uint8_t* nameStart = window.data() + cursor + 4;
        const void* nul = std::memchr(nameStart, 0, window.size() - cursor - 4);
        if (!nul) break;
        const size_t n = static_cast<const uint8_t*>(nul) - nameStart;
        if (cursor + 4 + n + 1 + 12 > window.size()) break;
        const uint8_t* fields = nameStart + n + 1;
        const int32_t offset = ReadLe32(fields);
        const int32_t size = ReadLe32(fields + 4);
        cursor += 4 + n + 1 + 12;
        // The cursor has already moved on, so an entry with an impossible range is dropped and the
        // next still read. The sum is 64-bit because two large 32-bit values could overflow.
        if (offset < 0 || size < 0 || uint64_t(offset) + uint64_t(size) > fileSize) continue;
        m_entries.push_back({std::string(reinterpret_cast<const char*>(nameStart), n), uint32_t(offset), uint32_t(size)});
    }
    m_hashes.resize(m_entries.size());
}

std::vector<uint8_t> ArchiveIndex::Read(const Entry& e) const {
    std::vector<uint8_t> bytes(e.size);
    std::ifstream in(m_path, std::ios::binary);
    in.seekg(e.offset);
    in.read(reinterpret_cast<char*>(bytes.data()), e.size);
    // A short read gives no bytes at all rather than a partly filled buffer.
    if (static_cast<uint64_t>(in.gcount()) != e.size) bytes.clear();
    return bytes;
}

uint64_t ArchiveIndex::HashOf(size_t index) const {
    if (!m_hashes[index]) {
        auto bytes = Read(m_entries[index]);
        m_hashes[index] = Fnv1a64(bytes.data(), bytes.size());
    }
    return *m_hashes[index];
}

std::optional<std::string> ArchiveIndex::NameOfHash(uint64_t hash, size_t size) const {
    // Sizes are compared first, so only entries of the right size are read and hashed. Of several
    // matches the first in directory order wins.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].size == size && HashOf(i) == hash) return m_entries[i].name;
    return std::nullopt;
}

std::optional<std::string> ArchiveIndex::NameOf(const uint8_t* data, size_t size) const {
    return NameOfHash(Fnv1a64(data, size), size);
}

} // namespace host
