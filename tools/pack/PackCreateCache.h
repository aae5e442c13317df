#pragma once
// What `create` remembers of its last build of an archive, in a small file beside it
// (OUT.dat.cache): the pictures it found fit to store as they are, each with the size and
// modification time its file had then. A later build reads such a picture's bytes as always,
// but decodes it again only when that file's size or time changed. The bytes themselves are
// never taken from the cache, so a damaged or stale cache file can cost time, never a wrong
// archive: one that cannot be parsed whole is ignored.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

struct CFileStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const CFileStamp&) const = default;
};

class CCreateCache {
public:
    // The cache file of an archive written to `archive`.
    static std::filesystem::path PathFor(const std::filesystem::path& archive);

    // Reads the cache written for the same settings (`settings` names them: what else decides
    // whether a picture is stored as it is); empty when there is none, it is of other settings
    // or any line is malformed.
    void Load(const std::filesystem::path& file, const std::string& settings);
    // Written beside the archive through a temporary file and a rename; a cache that cannot be
    // written is only a slower next build, so that is not an error (false).
    bool Save(const std::filesystem::path& file, const std::string& settings) const;

    // Whether the file at `path` (as the build names it) was checked fit at exactly this stamp.
    bool CheckedFit(const std::string& path, const CFileStamp& stamp) const;
    void RememberFit(const std::string& path, const CFileStamp& stamp);

private:
    std::map<std::string, CFileStamp> m_known, m_fresh;
};
