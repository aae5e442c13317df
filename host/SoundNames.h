#pragma once
// Names the sounds the platform recorded: it knows a sound by its bytes (size and hash), the
// archive beside the host tells which entry held them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class SoundNames {
public:
    // Reads the directory of the archive at `path` with every bound checked; a missing or
    // malformed archive gives no names (the host still runs).
    explicit SoundNames(const std::string& path);

    // The archive entry (Windows-1250, lower-cased as the module's reader holds it) whose
    // bytes have this size and hash.
    std::optional<std::string> Find(uint64_t hash, size_t size) const;

private:
    struct Entry {
        std::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        mutable std::optional<uint64_t> hash;
    };
    std::string m_path;
    std::vector<Entry> m_entries;
};

} // namespace host
