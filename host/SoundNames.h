#pragma once
// Names the sounds the platform recorded: it knows a sound by its bytes (size and hash), the
// archive beside the host tells which entry held them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RESDATFILE;

namespace host {

class SoundNames {
public:
    // Opens the archive at `path` with the module's own reader (every bound checked there); a
    // missing or malformed archive gives no names (the host still runs).
    explicit SoundNames(const std::string& path);
    ~SoundNames();

    // The archive entry (Windows-1250, lower-cased as the module's reader holds it) whose
    // bytes have this size and hash.
    std::optional<std::string> Find(uint64_t hash, size_t size) const;

private:
    std::unique_ptr<RESDATFILE> m_archive;
    mutable std::vector<std::optional<uint64_t>> m_hashes; // per entry, once read
};

} // namespace host
