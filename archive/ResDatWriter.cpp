#include "archive/ResDatWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

void CResDatWriter::Add(const AnsiString& name, uint8_t kind, std::vector<uint8_t> bytes) {
    if (name.empty()) throw EResDatWrite("archive entry with an empty name");
    if (name.find('\0') != AnsiString::npos)
        throw EResDatWrite("archive entry name holds a zero byte: " + name);
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw EResDatWrite("archive entry too large: " + name);
    AnsiString lower = AnsiLowerCase(name);
    const auto at = std::lower_bound(m_lowerNames.begin(), m_lowerNames.end(), lower);
    if (at != m_lowerNames.end() && *at == lower) throw EResDatWrite("archive entry added twice: " + name);
    m_lowerNames.insert(at, std::move(lower));
    m_items.push_back({name, kind, std::move(bytes)});
}

int64_t CResDatWriter::DirectorySize() const {
    int64_t size = 4;
    for (const Item& item : m_items)
        size += 17 + int64_t(item.name.size());
    return size;
}

std::vector<uint8_t> CResDatWriter::Build() const {
    const int64_t directory = DirectorySize();
    if (directory > RESDATFILE::kDirectoryWindow)
        throw EResDatWrite("archive directory of " + std::to_string(directory) + " bytes (" +
                           std::to_string(m_items.size()) + " entries) does not fit the " +
                           std::to_string(RESDATFILE::kDirectoryWindow) + "-byte directory window");
    int64_t total = directory;
    for (const Item& item : m_items)
        total += int64_t(item.bytes.size());
    if (total > std::numeric_limits<int32_t>::max())
        throw EResDatWrite("archive of " + std::to_string(total) +
                           " bytes is beyond the 2 GiB the format addresses");

    std::vector<std::pair<AnsiString, const Item*>> byName;
    for (const Item& item : m_items)
        byName.emplace_back(AnsiLowerCase(item.name), &item);
    std::sort(byName.begin(), byName.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; }); // names are unique
    std::vector<const Item*> sorted;
    for (const auto& entry : byName)
        sorted.push_back(entry.second);

    std::vector<uint8_t> out;
    out.reserve(size_t(total));
    Put32(out, uint32_t(m_items.size()));
    int64_t offset = directory;
    for (const Item* p : sorted) {
        const Item& item = *p;
        Put32(out, 0); // reserved
        out.insert(out.end(), item.name.begin(), item.name.end());
        out.push_back(0);
        Put32(out, uint32_t(offset));
        Put32(out, uint32_t(item.bytes.size()));
        Put32(out, item.kind);
        offset += int64_t(item.bytes.size());
    }
    for (const Item* item : sorted)
        out.insert(out.end(), item->bytes.begin(), item->bytes.end());
    return out;
}

void CResDatWriter::WriteToFile(const AnsiString& path) const {
    const std::vector<uint8_t> image = Build();
    std::FILE* f = platform::OpenFile(path, "wb");
    if (f == nullptr) throw EResDatWrite("cannot create archive " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    const int err = errno;
    if (std::fclose(f) != 0 || !written) {
        DeleteFile(path);
        throw EResDatWrite("cannot write archive " + path + ": " + std::strerror(written ? errno : err));
    }
}
