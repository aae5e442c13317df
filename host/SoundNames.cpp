/*
 * Looks a sound up by size and hash among the archive's entries, hashing an entry only when a
 * lookup first needs it and keeping the result for later lookups.
 */
#include "host/SoundNames.h"

#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MMSystem.h"

namespace host {

SoundNames::SoundNames(const std::string& path)
    : m_archive(std::make_unique<RESDATFILE>(platform::FromOsPath(path))),
      m_hashes(size_t(m_archive->count())) {}

SoundNames::~SoundNames() = default;

std::optional<std::string> SoundNames::Find(uint64_t hash, size_t size) const {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < m_archive->count(); ++i) {
        const FILEENTRY& e = m_archive->entry(i);
        // The size is compared first, so entries of another length are never read or hashed.
        if (e.size < 0 || size_t(e.size) != size) continue;
        std::optional<uint64_t>& known = m_hashes[size_t(i)];
        if (!known) {
            bytes.resize(size);
            known =
                m_archive->readEntry(i, bytes.data()) ? platform::HashBytes(bytes.data(), bytes.size()) : 0;
        }
        if (*known == hash) return e.name;
    }
    return std::nullopt;
}

} // namespace host
