// The cache file: a first line naming the format and the settings, then one line per picture,
// "SIZE MTIME_NS PATH", PATH to the end of the line.
#include "tools/pack/PackCreateCache.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Carries file stamps from one build to the next: Load fills m_known, which CheckedFit consults,
// while RememberFit collects into m_fresh, the only map Save writes. An entry not remembered again
// during this build therefore drops out of the file.
constexpr const char* kFormat = "quimbel-pack create cache 1";

// Moves `at` past the number and the one space that must follow, or leaves it alone on failure: in
// "120 55 a.jpg" two calls take it from 0 to 4, then 7.
template <class T> bool ParseNumber(const std::string& line, size_t& at, T& value) {
    const char* end = line.data() + line.size();
    const auto [next, ec] = std::from_chars(line.data() + at, end, value);
    if (ec != std::errc() || next == end || *next != ' ') return false;
    at = size_t(next - line.data()) + 1;
    return true;
}

} // namespace

fs::path CCreateCache::PathFor(const fs::path& archive) {
    fs::path p = archive;
    p += ".cache";
    return p;
}

void CCreateCache::Load(const fs::path& file, const std::string& settings) {
    m_known.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::string line;
    if (!std::getline(in, line) || line != std::string(kFormat) + " " + settings) return;
    // Filled apart from m_known, so a malformed line further down leaves the cache empty, not half
    // loaded.
    std::map<std::string, CFileStamp> known;
    while (std::getline(in, line)) {
        size_t at = 0;
        CFileStamp stamp;
        if (!ParseNumber(line, at, stamp.size) || !ParseNumber(line, at, stamp.mtimeNs) || at >= line.size())
            return;
        known[line.substr(at)] = stamp;
    }
    // getline also ends the loop on a read error, which must not pass for the end of the file.
    if (in.bad()) return;
    m_known = std::move(known);
}

bool CCreateCache::Save(const fs::path& file, const std::string& settings) const {
    fs::path part = file;
    part += ".part";
    std::error_code ec;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << kFormat << ' ' << settings << '\n';
        for (const auto& [path, stamp] : m_fresh)
            out << stamp.size << ' ' << stamp.mtimeNs << ' ' << path << '\n';
        // Buffered output may fail only here, before the rename replaces the previous cache.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

bool CCreateCache::CheckedFit(const std::string& path, const CFileStamp& stamp) const {
    const auto it = m_known.find(path);
    // Any difference counts as a change, an older modification time included.
    return it != m_known.end() && it->second == stamp;
}

void CCreateCache::RememberFit(const std::string& path, const CFileStamp& stamp) {
    // A path with a line break cannot be written as one line: it is checked every time.
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
    m_fresh[path] = stamp;
}
