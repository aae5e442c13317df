// Opening, indexing and lookup of the resource archive; the format is drawn in ResDatFile.h.
#include "archive/ResDatFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/MemoryStream.h"

namespace {

int32_t Get32(const uint8_t* p) {
    return int32_t(platform::ReadLe32(p));
}

// AnsiLowerCase's mapping as a table, so that a name is lower-cased in place as it is copied
// out of the directory, and a requested name on the stack, without a string per call.
const std::array<char, 256>& LowerTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = AnsiLowerChar(char(i));
        return t;
    }();
    return table;
}

// Up to 8 bytes from `from` as a big-endian number, zeros past the end. Names hold no zero
// byte, so numeric order of keys is the ordinal order of those bytes, a shorter name first.
uint64_t KeyAt(const char* name, size_t length, size_t from) {
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t at = from + i;
        key = key << 8 | (at < length ? uint64_t(static_cast<unsigned char>(name[at])) : 0);
    }
    return key;
}

// Ordinal comparison of the parts of two names from `from` on.
int CompareFrom(const char* a, size_t aLength, const char* b, size_t bLength, size_t from) {
    const std::string_view x =
        aLength > from ? std::string_view(a + from, aLength - from) : std::string_view();
    const std::string_view y =
        bLength > from ? std::string_view(b + from, bLength - from) : std::string_view();
    return x.compare(y);
}

} // namespace

uint8_t ResKindFromName(const AnsiString& lowerName) {
    // Every extension of the table is 4 or 5 bytes long, dot included.
    const size_t n = lowerName.size();
    size_t dot = AnsiString::npos;
    if (n >= 4 && lowerName[n - 4] == '.')
        dot = n - 4;
    else if (n >= 5 && lowerName[n - 5] == '.')
        dot = n - 5;
    if (dot == AnsiString::npos) return rkUnknown;
    const std::string_view ext(lowerName.data() + dot, n - dot);
    if (ext == ".txt") return rkText;
    if (ext == ".jpg" || ext == ".jpeg") return rkJpeg;
    if (ext == ".wav") return rkWave;
    if (ext == ".bmp") return rkBitmap;
    return rkUnknown;
}

FILEENTRY::FILEENTRY(const AnsiString& name, uint8_t kind, int32_t offset, int32_t size)
    : name(name), size(size), offset(offset), kind(kind == rkUnknown ? ResKindFromName(this->name) : kind) {}

FILEENTRY::FILEENTRY(AnsiString&& name, uint8_t kind, int32_t offset, int32_t size)
    : name(std::move(name)), size(size), offset(offset),
      kind(kind == rkUnknown ? ResKindFromName(this->name) : kind) {}

const char* ResRejectReasonText(TResRejectReason reason) {
    switch (reason) {
    case rrPastRead:
        return "directory record runs past the end of the file";
    case rrPastWindow:
        return "directory record runs past the 262144-byte directory window";
    case rrUnterminatedName:
        return "entry name has no terminating zero byte";
    case rrNegativeOffset:
        return "entry offset is negative";
    case rrNegativeSize:
        return "entry size is negative";
    case rrPastEnd:
        return "entry data reach past the end of the file";
    }
    return "unknown";
}

RESDATFILE* RESDATFILE::s_playing = nullptr;

RESDATFILE::RESDATFILE(const AnsiString& path) : m_path(path) {
    m_file = platform::OpenFile(path, "rb");
    if (m_file == nullptr) {
        m_error = -1;
        return;
    }
    // Entries are read whole, one seek and one read each: a stream buffer would only add a
    // copy, and could serve bytes of a file that has shrunk since.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    if (!readDirectory()) { // opened, but not readable as a file (a folder, an I/O error)
        std::fclose(m_file);
        m_file = nullptr;
        m_directory.clear();
        m_rejected.clear();
        m_declaredCount = 0;
        m_error = -1;
        return;
    }
    sortDirectory();
    m_soundBuffer = new TMemoryStream();
}

RESDATFILE::~RESDATFILE() {
    if (m_soundBuffer != nullptr) {
        stopOwnSound(); // the platform may still be reading the buffer
        delete m_soundBuffer;
    }
    if (m_file != nullptr) std::fclose(m_file);
}

bool RESDATFILE::readDirectory() {
    if (std::fseek(m_file, 0, SEEK_END) != 0) return false;
    m_fileSize = std::ftell(m_file);
    if (m_fileSize < 0 || std::fseek(m_file, 0, SEEK_SET) != 0) return false;

    // One read of the window, or of the whole file when it is smaller.
    const size_t want = size_t(std::min<int64_t>(m_fileSize, kDirectoryWindow));
    const std::unique_ptr<uint8_t[]> window(new uint8_t[std::max<size_t>(want, 1)]);
    const size_t got = std::fread(window.get(), 1, want, m_file);
    if (std::ferror(m_file)) return false;
    const uint8_t* buf = window.get();
    // Where a record that does not fit ends: at the end of the file, or of the window.
    const TResRejectReason cut = got == size_t(kDirectoryWindow) ? rrPastWindow : rrPastRead;

    if (got < 4) {
        m_rejected.push_back({0, AnsiString(), cut});
        return true;
    }
    m_declaredCount = Get32(buf);
    if (m_declaredCount > 0) m_directory.reserve(std::min<size_t>(size_t(m_declaredCount), got / 17));

    const std::array<char, 256>& lower = LowerTable();
    size_t cursor = 4;
    for (int32_t i = 0; i < m_declaredCount; ++i) {
        const size_t nameAt = cursor + 4;
        if (nameAt >= got) {
            m_rejected.push_back({i, AnsiString(), cut});
            break;
        }
        const void* zero = std::memchr(buf + nameAt, 0, got - nameAt);
        if (zero == nullptr) {
            m_rejected.push_back({i, AnsiString(), rrUnterminatedName});
            break;
        }
        const size_t n = size_t(static_cast<const uint8_t*>(zero) - (buf + nameAt));
        AnsiString name(reinterpret_cast<const char*>(buf + nameAt), n);
        for (char& c : name)
            c = lower[static_cast<unsigned char>(c)];
        const size_t fieldsAt = nameAt + n + 1;
        if (got - fieldsAt < 12) {
            m_rejected.push_back({i, std::move(name), cut});
            break;
        }
        const int32_t offset = Get32(buf + fieldsAt);
        const int32_t size = Get32(buf + fieldsAt + 4);
        const uint8_t kind = uint8_t(Get32(buf + fieldsAt + 8) & 0xFF);
        cursor = fieldsAt + 12;

        if (offset < 0 || size < 0 || int64_t(offset) + size > m_fileSize) {
            const TResRejectReason why = offset < 0 ? rrNegativeOffset
                                         : size < 0 ? rrNegativeSize
                                                    : rrPastEnd;
            m_rejected.push_back({i, std::move(name), why, offset, size});
            continue;
        }
        m_directory.emplace_back(std::move(name), kind, offset, size);
    }
    return true;
}

// Sorts ascending by name, ordinally; the order among equal names is left to the sort.
// Entries are sorted as (key, index) pairs, which are cheap to move and mostly compare as
// integers, and then put in that order once.
void RESDATFILE::sortDirectory() {
    m_commonPrefix.clear();
    m_keys.clear();
    if (m_directory.empty()) return;
    size_t common = m_directory[0].name.size();
    for (const FILEENTRY& e : m_directory) {
        const size_t n = std::min(common, e.name.size());
        size_t i = 0;
        while (i < n && e.name[i] == m_directory[0].name[i])
            ++i;
        common = i;
    }
    m_commonPrefix = m_directory[0].name.substr(0, common);

    struct Sortable {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Sortable> order(m_directory.size());
    for (size_t i = 0; i < m_directory.size(); ++i) {
        const AnsiString& name = m_directory[i].name;
        order[i] = {KeyAt(name.data(), name.size(), common), uint32_t(i)};
    }
    m_keys.reserve(m_directory.size());
    const size_t tail = common + 8;
    auto less = [&](const Sortable& a, const Sortable& b) {
        if (a.key != b.key) return a.key < b.key;
        const AnsiString& x = m_directory[a.index].name;
        const AnsiString& y = m_directory[b.index].name;
        return CompareFrom(x.data(), x.size(), y.data(), y.size(), tail) < 0;
    };
    // Archives written in name order (as CResDatWriter writes them) need no sorting.
    if (std::is_sorted(order.begin(), order.end(), less)) {
        for (const Sortable& s : order)
            m_keys.push_back(s.key);
        return;
    }
    std::sort(order.begin(), order.end(), less);
    RESDATFILEHDR sorted;
    sorted.reserve(m_directory.size());
    for (const Sortable& s : order) {
        sorted.push_back(std::move(m_directory[s.index]));
        m_keys.push_back(s.key);
    }
    m_directory = std::move(sorted);
}

// <0, 0, >0 as the entry at index sorts before, equal to or after the requested name, whose
// common prefix has been checked and whose key is given.
int RESDATFILE::compareAt(size_t index, uint64_t key, const char* name, size_t length) const {
    if (m_keys[index] != key) return m_keys[index] < key ? -1 : 1;
    const AnsiString& e = m_directory[index].name;
    return CompareFrom(e.data(), e.size(), name, length, m_commonPrefix.size() + 8);
}

int RESDATFILE::findEntry(const AnsiString& name) const {
    // Stored names end at their zero byte; the keys below pad with zeros, so a requested name
    // holding one would match the name cut there.
    if (m_directory.empty() || std::memchr(name.data(), 0, name.size()) != nullptr) return -1;
    // Lower-cased like the directory's names; on the stack for any name a directory holds.
    char small[256];
    AnsiString large;
    const char* key = small;
    const std::array<char, 256>& lower = LowerTable();
    if (name.size() <= sizeof small) {
        for (size_t i = 0; i < name.size(); ++i)
            small[i] = lower[static_cast<unsigned char>(name[i])];
    } else {
        large = name;
        for (char& c : large)
            c = lower[static_cast<unsigned char>(c)];
        key = large.data();
    }
    const size_t length = name.size();
    // Every stored name begins with the common prefix; a name that does not is absent.
    const size_t common = m_commonPrefix.size();
    if (length < common || std::memcmp(key, m_commonPrefix.data(), common) != 0) return -1;
    const uint64_t k = KeyAt(key, length, common);

    size_t lo = 0, hi = m_directory.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = compareAt(mid, k, key, length);
        if (c == 0) return int(mid);
        if (c > 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

bool RESDATFILE::readEntry(int index, void* dest) {
    if (m_file == nullptr || index < 0 || size_t(index) >= m_directory.size()) return false;
    const FILEENTRY& e = m_directory[size_t(index)];
    if (e.size == 0) return true;
    if (dest == nullptr || std::fseek(m_file, e.offset, SEEK_SET) != 0) return false;
    return std::fread(dest, 1, size_t(e.size), m_file) == size_t(e.size);
}
