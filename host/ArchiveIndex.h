#pragma once
// A read-only look at the module's archive, so the host can name the sounds it heard:
// the platform records a sound by its bytes, the archive tells which entry held them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class ArchiveIndex {
public:
    struct Entry {
        std::string name; // Windows-1250, as stored
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    // Reads the directory of the archive at `path`; a missing or malformed archive gives an
    // empty index (the host still runs; sounds then have no names).
    explicit ArchiveIndex(const std::string& path);

    // The entry whose bytes are exactly `data`, if any.
    std::optional<std::string> NameOf(const uint8_t* data, size_t size) const;
    std::optional<std::string> NameOfHash(uint64_t hash, size_t size) const;

    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::string m_path;
    std::vector<Entry> m_entries;
    mutable std::vector<std::optional<uint64_t>> m_hashes;
    uint64_t HashOf(size_t index) const;
    std::vector<uint8_t> Read(const Entry& e) const;
};

uint64_t Fnv1a64(const uint8_t* data, size_t size);

} // namespace host
