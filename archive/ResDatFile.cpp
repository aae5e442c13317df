// Opening, indexing and lookup of the resource archive; the format is drawn in ResDatFile.h.
#include "archive/ResDatFile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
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

// The mapping as the lower-casing wants it: the table, and whether the table only
// turns A-Z into a-z among the ASCII bytes, as it is checked once that it does.
struct CaseMap {
    const char* lower;
    bool asciiPlain;
};
const CaseMap& TheCaseMap() {
    static const CaseMap map = [] {
        const std::array<char, 256>& lower = LowerTable();
        bool plain = true;
        for (int c = 0; c < 128; ++c)
            if (lower[size_t(c)] != char(c >= 'A' && c <= 'Z' ? c + 32 : c)) plain = false;
        return CaseMap{lower.data(), plain};
    }();
    return map;
}

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHigh = 0x8080808080808080u;

// The high bit of each byte of an ASCII word that is a capital A-Z: adding 0x20 to those
// lower-cases them.
uint64_t CapitalMarks(uint64_t w) {
    // A byte's high bit set in `atLeastA` when it is 'A' or more, in `pastZ` when it is beyond
    // 'Z'; bytes below 0x80 never carry into their neighbours here.
    const uint64_t atLeastA = w + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = w + (0x80 - 'Z' - 1) * kOnes;
    return (atLeastA & ~pastZ) & kHigh;
}

// Lower-cases n bytes from `from` into `to` (which may be the same place) as the table does:
// eight bytes at a time while they are ASCII, where the table only turns A-Z into a-z (it is
// checked once that it does), and the table for a group holding any other byte.
void LowerInto(char* to, const char* from, size_t n) {
    const CaseMap& map = TheCaseMap();
    const char* lower = map.lower;
    // The eight bytes at `at`, when they are ASCII; false leaves them to the table.
    auto word = [&](size_t at) {
        uint64_t w;
        std::memcpy(&w, from + at, 8);
        if ((w & kHigh) != 0) return false;
        w |= CapitalMarks(w) >> 2;
        std::memcpy(to + at, &w, 8);
        return true;
    };
    auto table = [&](size_t at, size_t end) {
        for (; at < end; ++at)
            to[at] = lower[static_cast<unsigned char>(from[at])];
    };
    if (!map.asciiPlain || n < 8) return table(0, n);
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (!word(i)) table(i, i + 8);
    // The last bytes as the last eight, again for those done already: lower-casing a lower-case
    // byte leaves it as it is.
    if (i < n && !word(n - 8)) table(i, n);
}

// Up to 8 bytes from `from` as a big-endian number, zeros past the end. Names hold no zero
// byte, so numeric order of keys is the ordinal order of those bytes, a shorter name first.
uint64_t KeyAt(const char* name, size_t length, size_t from) {
    if (length >= from + 8) {
        uint64_t raw;
        std::memcpy(&raw, name + from, 8);
        return std::endian::native == std::endian::little ? __builtin_bswap64(raw) : raw;
    }
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t at = from + i;
        key = key << 8 | (at < length ? uint64_t(static_cast<unsigned char>(name[at])) : 0);
    }
    return key;
}

// Ordinal comparison of the parts of two names from `from` on.
int CompareFrom(std::string_view a, std::string_view b, size_t from) {
    const std::string_view x = a.size() > from ? a.substr(from) : std::string_view();
    const std::string_view y = b.size() > from ? b.substr(from) : std::string_view();
    return x.compare(y);
}

uint64_t Load64(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The mask of a word's first k bytes in memory (k < 8).
uint64_t FirstBytes(size_t k) {
    const uint64_t low = (uint64_t{1} << (8 * k)) - 1;
    return std::endian::native == std::endian::little ? low : ~(~uint64_t{0} >> (8 * k));
}

// The word of a name at byte `at` as a big-endian number, zeros past its end, which must be
// readable up to the next multiple of eight.
uint64_t WordAt(const char* name, size_t n, size_t at) {
    uint64_t w = Load64(name + at);
    if (n - at < 8) w &= FirstBytes(n - at);
    return std::endian::native == std::endian::little ? __builtin_bswap64(w) : w;
}

// Ordinal order of two names readable as WordAt wants them, a word at a time: a < b.
bool NameBefore(const char* a, size_t na, const char* b, size_t nb) {
    const size_t n = std::max(na, nb);
    for (size_t at = 0; at < n; at += 8) {
        const uint64_t x = at < na ? WordAt(a, na, at) : 0, y = at < nb ? WordAt(b, nb, at) : 0;
        if (x != y) return x < y;
    }
    return false;
}

// The lookup table's hash of a name, a word at a time, the last one zero past the name's end.
constexpr uint64_t kHashMul = 0x9E3779B97F4A7C15u;
uint64_t HashStep(uint64_t h, uint64_t word) {
    return (h ^ word) * kHashMul;
}
uint32_t HashEnd(uint64_t h, size_t n) {
    return uint32_t((HashStep(h, n) ^ h) >> 32);
}
// The bytes up to the next multiple of eight after the name must be readable.
uint32_t NameHash(const char* name, size_t n) {
    uint64_t h = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = HashStep(h, Load64(name + i));
    if (i < n) h = HashStep(h, Load64(name + i) & FirstBytes(n - i));
    return HashEnd(h, n);
}

// Finds the zero byte that ends a name at `name`, searching no further than `end`, lower-cases
// the name's bytes in place on the way, as LowerInto does, and hashes them as NameHash does; n
// and hash are the name's when true. Bytes up to 7 past `end` must be readable; nothing from the
// zero on is changed.
[[gnu::always_inline]] inline bool LowerNameInPlace(const CaseMap& map, char* name, const char* end,
                                                    size_t& n, uint32_t& hash) {
    const size_t limit = size_t(end - name);
    uint64_t h = 0;
    for (size_t at = 0; at < limit; at += 8) {
        uint64_t w = Load64(name + at);
        // The first zero byte is the lowest one marked here (marks above it may be false).
        const uint64_t zeros = (w - kOnes) & ~w & kHigh;
        const size_t len =
            zeros == 0 ? 8
                       : size_t(std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                                           : std::countl_zero(zeros)) /
                             8;
        if (len < 8 && at + len >= limit) return false; // the zero lies past the bytes read
        const uint64_t mine = len == 8 ? ~uint64_t{0} : FirstBytes(len);
        if (map.asciiPlain && (w & mine & kHigh) == 0) [[likely]] {
            const uint64_t upper = CapitalMarks(w) & mine;
            if (upper != 0) {
                w |= upper >> 2;
                std::memcpy(name + at, &w, 8);
            }
        } else {
            for (size_t k = 0; k < len; ++k)
                name[at + k] = map.lower[static_cast<unsigned char>(name[at + k])];
            w = Load64(name + at);
        }
        if (len < 8) {
            if (len > 0) h = HashStep(h, w & mine);
            n = at + len;
            hash = HashEnd(h, n);
            return true;
        }
        h = HashStep(h, w);
    }
    return false;
}

// Bytes kept readable (and zero) after those read, so that a name's last word can be loaded
// whole.
constexpr size_t kPadding = 8;

// Lookup table slots: 0 is free; otherwise the high 16 bits are the top of the name's hash,
// the low 15 bits the entry's index + 1 (the window holds at most 15,420 records) and bit 15
// marks a name stored more than once.
constexpr uint32_t kIndexBits = 0x7FFF;
constexpr uint32_t kSeveral = 0x8000;

// A first guess at a record's length (17 bytes and the name), for the first read of the
// directory: too small costs a second read, too large reads data bytes for nothing.
constexpr size_t kGuessedRecordBytes = 48;

} // namespace

uint8_t ResKindFromName(std::string_view lowerName) {
    // Every extension of the table is 4 or 5 bytes long, dot included: the last four bytes as
    // one number against each.
    const size_t n = lowerName.size();
    if (n < 4) return rkUnknown;
    auto four = [](const char* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    // The same as numbers at compile time, in the order the machine loads them.
    auto constant = [](const char(&t)[5]) constexpr {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(t[i])) << (std::endian::native == std::endian::little ? 8 * i : 24 - 8 * i);
        return v;
    };
    constexpr uint32_t txt = constant(".txt"), jpg = constant(".jpg"), wav = constant(".wav"),
                       bmp = constant(".bmp"), peg = constant("jpeg");
    const uint32_t last = four(lowerName.data() + n - 4);
    if (lowerName[n - 4] == '.') {
        if (last == txt) return rkText;
        if (last == jpg) return rkJpeg;
        if (last == wav) return rkWave;
        if (last == bmp) return rkBitmap;
        return rkUnknown;
    }
    return n >= 5 && lowerName[n - 5] == '.' && last == peg ? rkJpeg : rkUnknown;
}

FILEENTRY::FILEENTRY(std::string_view name, uint8_t kind, int32_t offset, int32_t size)
    : name(name), size(size), offset(offset), kind(kind) {
    if (kind == rkUnknown) this->kind = ResKindFromName(name);
}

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
    std::vector<uint32_t> hashes;
    bool sorted = true;
    if (!readDirectory(hashes, sorted)) { // opened, but not readable as a file (a folder, an I/O error)
        std::fclose(m_file);
        m_file = nullptr;
        m_directory.clear();
        m_rejected.clear();
        m_declaredCount = 0;
        m_error = -1;
        return;
    }
    if (!sorted) sortDirectory(hashes);
    buildTable(hashes);
    m_soundBuffer = new TMemoryStream();
}

RESDATFILE::~RESDATFILE() {
    if (m_soundBuffer != nullptr) {
        stopOwnSound(); // the platform may still be reading the buffer
        delete m_soundBuffer;
    }
    if (m_file != nullptr) std::fclose(m_file);
}

// Makes the first `want` bytes of the file (at most `limit`) readable in m_bytes, reading only
// those not read yet; got is how many are, and kPadding zero bytes follow them. A short read (a
// file cut meanwhile) lowers limit's effect: got then stays below want. False on an I/O error.
bool RESDATFILE::readMore(size_t& got, size_t want, size_t limit) {
    want = std::min(want, limit);
    if (want <= got) return true;
    if (want > m_bytesRoom) {
        std::unique_ptr<char[]> larger(new char[want + kPadding]);
        if (got > 0) std::memcpy(larger.get(), m_bytes.get(), got);
        // The entries taken so far point into the old buffer: the same places in the new one.
        for (FILEENTRY& e : m_directory)
            e.name = ResName(larger.get() + (e.name.data() - m_bytes.get()), e.name.size());
        m_bytes = std::move(larger);
        m_bytesRoom = want;
    }
    const int fd = ::fileno(m_file);
    while (got < want) {
        const ssize_t n = ::pread(fd, m_bytes.get() + got, want - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break; // the file ends sooner than it did
        got += size_t(n);
    }
    std::memset(m_bytes.get() + got, 0, kPadding);
    return true;
}

// One pass over the records: each name is found, lower-cased and hashed, its fields checked,
// and its order against the previous one noted; hashes[i] is the hash of entry i.
bool RESDATFILE::readDirectory(std::vector<uint32_t>& hashes, bool& sorted) {
    sorted = true;
    const int fd = ::fileno(m_file);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return false;
    m_fileSize = int64_t(end);

    // The count, then the records as far as the window or the file goes, whichever is nearer.
    size_t limit = size_t(std::min<int64_t>(m_fileSize, kDirectoryWindow));
    size_t got = 0;
    if (!readMore(got, 4, limit)) return false;
    if (got < 4) {
        m_rejected.push_back({0, AnsiString(), rrPastRead});
        return true;
    }
    m_declaredCount = Get32(reinterpret_cast<const uint8_t*>(m_bytes.get()));
    const size_t declared = m_declaredCount > 0 ? size_t(m_declaredCount) : 0;
    if (!readMore(got, 4 + declared * kGuessedRecordBytes, limit)) return false;
    if (declared > 0) {
        m_directory.reserve(std::min(declared, limit / 17));
        hashes.reserve(m_directory.capacity());
    }

    // Why a record that does not fit the bytes read is cut: it runs past the window, or past
    // the end of the file.
    auto cut = [&] { return got == size_t(kDirectoryWindow) ? rrPastWindow : rrPastRead; };
    const CaseMap& map = TheCaseMap();
    size_t cursor = 4;
    for (size_t i = 0; i < declared; ++i) {
        // More is read when the guess fell short: as much again as the records so far took
        // on average for each of those still to come.
        auto more = [&](size_t need) {
            const size_t perRecord = i > 0 ? (cursor - 4) / i + 1 : kGuessedRecordBytes;
            return readMore(got, std::max(need, cursor + (declared - i) * perRecord), limit);
        };
        const size_t nameAt = cursor + 4;
        if (nameAt >= got && !more(nameAt + 1)) return false;
        if (nameAt >= got) {
            m_rejected.push_back({int(i), AnsiString(), cut()});
            break;
        }
        size_t n = 0;
        uint32_t hash = 0;
        bool terminated = LowerNameInPlace(map, m_bytes.get() + nameAt, m_bytes.get() + got, n, hash);
        while (!terminated && got < limit) {
            const size_t searched = got;
            if (!more(got + 1)) return false;
            if (got == searched) break;
            // Lower-casing the bytes done already again leaves them as they are.
            terminated = LowerNameInPlace(map, m_bytes.get() + nameAt, m_bytes.get() + got, n, hash);
        }
        if (!terminated) {
            m_rejected.push_back({int(i), AnsiString(), rrUnterminatedName});
            break;
        }
        const size_t fieldsAt = nameAt + n + 1;
        if (got - fieldsAt < 12 && !more(fieldsAt + 12)) return false;
        const char* name = m_bytes.get() + nameAt; // the buffer may have moved
        if (got - fieldsAt < 12) {
            m_rejected.push_back({int(i), AnsiString(name, n), cut()});
            break;
        }
        const auto* fields = reinterpret_cast<const uint8_t*>(m_bytes.get() + fieldsAt);
        const int32_t offset = Get32(fields);
        const int32_t size = Get32(fields + 4);
        const uint8_t kind = uint8_t(Get32(fields + 8) & 0xFF);
        cursor = fieldsAt + 12;

        if (offset < 0 || size < 0 || int64_t(offset) + size > m_fileSize) [[unlikely]] {
            const TResRejectReason why = offset < 0 ? rrNegativeOffset
                                         : size < 0 ? rrNegativeSize
                                                    : rrPastEnd;
            m_rejected.push_back({int(i), AnsiString(name, n), why, offset, size});
            continue;
        }
        if (sorted && !m_directory.empty()) {
            const ResName& last = m_directory.back().name;
            sorted = !NameBefore(name, n, last.data(), last.size());
        }
        m_directory.emplace_back(std::string_view(name, n), kind, offset, size);
        hashes.push_back(hash);
    }
    return true;
}

// Sorts ascending by name, ordinally; the order among equal names is left to the sort. The
// entries are sorted as (key, index) pairs, which are cheap to move and mostly compare as
// integers, the key being the 8 bytes after those every name begins with, and put in that order
// once.
void RESDATFILE::sortDirectory(std::vector<uint32_t>& hashes) {
    if (m_directory.empty()) return;
    const std::string_view first = m_directory.front().name;
    size_t common = first.size();
    for (const FILEENTRY& e : m_directory) {
        const size_t upTo = std::min(common, e.name.size());
        size_t k = 0;
        while (k + 8 <= upTo && Load64(e.name.data() + k) == Load64(first.data() + k))
            k += 8;
        while (k < upTo && e.name[k] == first[k])
            ++k;
        common = k;
    }
    const size_t tail = common + 8;
    struct Sortable {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Sortable> order(m_directory.size());
    for (size_t i = 0; i < m_directory.size(); ++i)
        order[i] = {KeyAt(m_directory[i].name.data(), m_directory[i].name.size(), common), uint32_t(i)};
    std::sort(order.begin(), order.end(), [&](const Sortable& a, const Sortable& b) {
        if (a.key != b.key) return a.key < b.key;
        return CompareFrom(m_directory[a.index].name, m_directory[b.index].name, tail) < 0;
    });
    RESDATFILEHDR inOrder;
    inOrder.reserve(m_directory.size());
    std::vector<uint32_t> hashesInOrder(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        inOrder.push_back(m_directory[order[i].index]);
        hashesInOrder[i] = hashes[order[i].index];
    }
    m_directory = std::move(inOrder);
    hashes = std::move(hashesInOrder);
}

// The table of the sorted entries' names: open addressing, probed linearly, at most two thirds
// full. A name stored more than once is marked at its first entry.
void RESDATFILE::buildTable(const std::vector<uint32_t>& hashes) {
    size_t slots = 16;
    while (slots < m_directory.size() + m_directory.size() / 2)
        slots *= 2;
    m_slots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_directory.size(); ++i) {
        const uint32_t tag = hashes[i] & 0xFFFF0000u;
        for (size_t at = hashes[i] & mask;; at = (at + 1) & mask) {
            uint32_t& slot = m_slots[at];
            if (slot == 0) {
                slot = tag | uint32_t(i + 1);
                break;
            }
            if ((slot & 0xFFFF0000u) == tag &&
                m_directory[(slot & kIndexBits) - 1].name == m_directory[i].name) {
                slot |= kSeveral;
                break;
            }
        }
    }
}

// The first of the sorted entries named `lowerName`, by binary search; -1 when none is.
int RESDATFILE::firstNamed(std::string_view lowerName) const {
    const auto it = std::lower_bound(m_directory.begin(), m_directory.end(), lowerName,
                                     [](const FILEENTRY& e, std::string_view name) { return e.name < name; });
    return it != m_directory.end() && it->name == lowerName ? int(it - m_directory.begin()) : -1;
}

int RESDATFILE::findEntry(const AnsiString& name) const {
    // Stored names end at their zero byte, so a requested name holding one is none of them.
    if (m_directory.empty() || std::memchr(name.data(), 0, name.size()) != nullptr) return -1;
    // Lower-cased like the directory's names; on the stack for any name a directory holds,
    // with room for the hash's last word.
    const size_t length = name.size();
    char small[256 + kPadding];
    std::unique_ptr<char[]> large;
    char* key = small;
    if (length > 256) {
        large.reset(new char[length + kPadding]);
        key = large.get();
    }
    LowerInto(key, name.data(), length);
    std::memset(key + length, 0, kPadding);
    const std::string_view wanted(key, length);
    const uint32_t hash = NameHash(key, length);
    const uint32_t tag = hash & 0xFFFF0000u;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint32_t slot = m_slots[at];
        if (slot == 0) return -1;
        if ((slot & 0xFFFF0000u) != tag) continue;
        const int index = int(slot & kIndexBits) - 1;
        if (m_directory[size_t(index)].name != wanted) continue;
        // Which of the entries of one name is found is the binary search's answer: the first.
        return (slot & kSeveral) != 0 ? firstNamed(wanted) : index;
    }
}

bool RESDATFILE::readEntry(int index, void* dest) {
    if (m_file == nullptr || index < 0 || size_t(index) >= m_directory.size()) return false;
    const FILEENTRY& e = m_directory[size_t(index)];
    if (e.size == 0) return true;
    if (dest == nullptr || std::fseek(m_file, e.offset, SEEK_SET) != 0) return false;
    return std::fread(dest, 1, size_t(e.size), m_file) == size_t(e.size);
}
