/*
 * Collects named entries and lays them out as one archive: the count, the records sorted by
 * lower-cased name, then the data in that same order. Both adders pass through Admit; later Layout
 * checks the totals and sorts, Directory computes the offsets, and Build or WriteToFile appends
 * the data. Offsets come from the declared sizes before any data is copied, so each entry must
 * supply exactly its size or all later offsets would be wrong. Entries backed by a file are opened
 * only at that last stage.
 */
#include "archive/ResDatWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Shifting makes the order little-endian on any host: 0x0001020A is stored as 0A 02 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// One read may return fewer bytes than asked, so it loops until n are in. An end of file before
// that is a failure; n of 0 succeeds without reading.
bool ReadAll(int fd, uint8_t* to, size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, to, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got, n -= size_t(got);
    }
    return true;
}

// Whether the file has no byte beyond those read.
bool AtEnd(int fd) {
    // The probe consumes a byte if there is one, so call this only after the last wanted read. A
    // read error also counts as not at the end.
    char more;
    return ::read(fd, &more, 1) == 0;
}

bool WriteAll(int fd, const uint8_t* from, size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, from, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put, n -= size_t(put);
    }
    return true;
}

// n bytes from in's position to out's, in the kernel where it can (as cp does), else through
// a buffer. False when in ends sooner or a write fails.
bool CopyAll(int in, int out, size_t n) {
    while (n > 0) {
        // Null offsets make the call advance both files' own positions, so the buffered loop below
        // can take over where this one stopped, with n already reduced.
        const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, n, 0);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) break; // not between these files: copied below
        if (moved == 0) return false;
        n -= size_t(moved);
    }
    // At most 1 MiB: 2,500,000 bytes go as two chunks of 1,048,576 and one of 402,848. When
    // nothing is left the buffer is empty and the loop does not run.
    std::vector<uint8_t> buffer(std::min<size_t>(n, size_t(1) << 20));
    while (n > 0) {
        const size_t chunk = std::min(n, buffer.size());
        if (!ReadAll(in, buffer.data(), chunk) || !WriteAll(out, buffer.data(), chunk)) return false;
        n -= chunk;
    }
    return true;
}

} // namespace

// Runs before the item is stored, so a refused entry never reaches m_items.
void CResDatWriter::Admit(const AnsiString& name, int64_t size) {
    if (name.empty()) throw EResDatWrite("archive entry with an empty name");
    // The record ends its name at the first zero byte; one inside would shift the fields that
    // follow.
    if (name.find('\0') != AnsiString::npos)
        throw EResDatWrite("archive entry name holds a zero byte: " + name);
    if (size < 0 || size > int64_t(std::numeric_limits<int32_t>::max()))
        throw EResDatWrite("archive entry too large: " + name);
    AnsiString lower = AnsiLowerCase(name);
    // One search serves both the duplicate test and the insertion point that keeps the list
    // sorted.
    const auto at = std::lower_bound(m_lowerNames.begin(), m_lowerNames.end(), lower);
    if (at != m_lowerNames.end() && *at == lower) throw EResDatWrite("archive entry added twice: " + name);
    m_lowerNames.insert(at, std::move(lower));
}

void CResDatWriter::Add(const AnsiString& name, uint8_t kind, std::vector<uint8_t> bytes) {
    // An oversized vector is passed as -1, which Admit refuses as too large.
    Admit(name, bytes.size() > size_t(std::numeric_limits<int32_t>::max()) ? -1 : int64_t(bytes.size()));
    m_items.push_back({name, kind, std::move(bytes), {}, 0});
}

// The file is not opened here: a missing file or a wrong size shows only in Build or WriteToFile.
void CResDatWriter::AddFile(const AnsiString& name, uint8_t kind, const std::string& path, int64_t size) {
    Admit(name, size);
    m_items.push_back({name, kind, {}, path, size});
}

// Names "a.txt" and "bc.jpg" give 4 + 22 + 23 = 49 bytes.
int64_t CResDatWriter::DirectorySize() const {
    int64_t size = 4;
    for (const Item& item : m_items)
        size += 17 + int64_t(item.name.size());
    return size;
}

std::vector<const CResDatWriter::Item*> CResDatWriter::Layout() const {
    const int64_t directory = DirectorySize();
    if (directory > RESDATFILE::kDirectoryWindow)
        throw EResDatWrite("archive directory of " + std::to_string(directory) + " bytes (" +
                           std::to_string(m_items.size()) + " entries) does not fit the " +
                           std::to_string(RESDATFILE::kDirectoryWindow) + "-byte directory window");
    int64_t total = directory;
    for (const Item& item : m_items)
        total += item.Size();
    // This bound lets Directory narrow every offset and size to 32 bits without turning negative
    // for the reader.
    if (total > std::numeric_limits<int32_t>::max())
        throw EResDatWrite("archive of " + std::to_string(total) +
                           " bytes is beyond the 2 GiB the format addresses");

    // The pointers refer into m_items, so the result holds only until the next entry is added.
    std::vector<std::pair<AnsiString, const Item*>> byName;
    for (const Item& item : m_items)
        byName.emplace_back(AnsiLowerCase(item.name), &item);
    std::sort(byName.begin(), byName.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; }); // names are unique
    std::vector<const Item*> sorted;
    for (const auto& entry : byName)
        sorted.push_back(entry.second);
    return sorted;
}

std::vector<uint8_t> CResDatWriter::Directory(const std::vector<const Item*>& sorted) const {
    std::vector<uint8_t> out;
    out.reserve(size_t(DirectorySize()));
    Put32(out, uint32_t(m_items.size()));
    // Data start right after the directory: with 49 directory bytes and a first entry of 10, the
    // offsets are 49 and 59.
    int64_t offset = DirectorySize();
    for (const Item* p : sorted) {
        const Item& item = *p;
        Put32(out, 0); // reserved
        out.insert(out.end(), item.name.begin(), item.name.end());
        out.push_back(0);
        Put32(out, uint32_t(offset));
        Put32(out, uint32_t(item.Size()));
        Put32(out, item.kind);
        offset += item.Size();
    }
    return out;
}

std::vector<uint8_t> CResDatWriter::Build() const {
    const std::vector<const Item*> sorted = Layout();
    std::vector<uint8_t> out = Directory(sorted);
    for (const Item* item : sorted) {
        if (item->sourcePath.empty()) {
            out.insert(out.end(), item->bytes.begin(), item->bytes.end());
            continue;
        }
        // Equals the offset Directory recorded for this item, since both walk the same sorted
        // list.
        const size_t at = out.size();
        out.resize(at + size_t(item->sourceSize));
        const int fd = ::open(item->sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw EResDatWrite("cannot read " + item->sourcePath + ": " + std::strerror(errno));
        // The two tests together demand exactly sourceSize bytes: a shorter file fails the first,
        // a longer one the second.
        const bool whole = ReadAll(fd, out.data() + at, size_t(item->sourceSize)) && AtEnd(fd);
        ::close(fd);
        if (!whole) throw EResDatWrite(item->sourcePath + " changed while the archive was built");
    }
    return out;
}

void CResDatWriter::WriteToFile(const AnsiString& path) const {
    // The directory, then each entry's bytes from where they are: no copy of the whole archive
    // in memory, and a file's bytes copied by the kernel.
    const std::vector<const Item*> sorted = Layout();
    const std::vector<uint8_t> directory = Directory(sorted);
    // Opened only after Layout and Directory have succeeded, so a refused archive leaves a file
    // already at path untouched.
    std::FILE* f = platform::OpenFile(path, "wb");
    if (f == nullptr) throw EResDatWrite("cannot create archive " + path + ": " + std::strerror(errno));
    // All data go through the descriptor and none through f's buffer; f serves only to open and
    // close.
    const int out = ::fileno(f);
    // Errors are collected here instead of thrown at once, so that the file is closed and deleted
    // first. The first one ends the loop through its condition.
    std::string failure;
    if (!WriteAll(out, directory.data(), directory.size())) failure = std::strerror(errno);
    for (size_t i = 0; failure.empty() && i < sorted.size(); ++i) {
        const Item& item = *sorted[i];
        if (item.sourcePath.empty()) {
            if (!WriteAll(out, item.bytes.data(), item.bytes.size())) failure = std::strerror(errno);
            continue;
        }
        const int in = ::open(item.sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            failure = item.sourcePath + ": " + std::strerror(errno);
            continue;
        }
        if (!CopyAll(in, out, size_t(item.sourceSize)) || !AtEnd(in))
            failure = item.sourcePath + " changed while the archive was built";
        ::close(in);
    }
    // Closing can itself report a failed write, but an earlier reason is kept.
    if (std::fclose(f) != 0 && failure.empty()) failure = std::strerror(errno);
    if (!failure.empty()) {
        DeleteFile(path);
        throw EResDatWrite("cannot write archive " + path + ": " + failure);
    }
}
