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

// Lower-cases n bytes from `from` into `to` (which may be the same place) as the table does:
// eight bytes at a time while they are ASCII, where the table only turns A-Z into a-z (it is
// checked once that it does), and the table for a group holding any other byte.
void LowerInto(char* to, const char* from, size_t n) {
    const std::array<char, 256>& lower = LowerTable();
    static const bool asciiPlain = [&] {
        for (int c = 0; c < 128; ++c)
            if (lower[size_t(c)] != char(c >= 'A' && c <= 'Z' ? c + 32 : c)) return false;
        return true;
    }();
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    // The eight bytes at `at`, when they are ASCII; false leaves them to the table.
    auto word = [&](size_t at) {
        uint64_t w;
        std::memcpy(&w, from + at, 8);
        if ((w & kHigh) != 0) return false;
        // A byte's high bit set in `atLeastA` when it is 'A' or more, in `pastZ` when it is
        // beyond 'Z'; bytes below 0x80 never carry into their neighbours here.
        const uint64_t atLeastA = w + (0x80 - 'A') * kOnes;
        const uint64_t pastZ = w + (0x80 - 'Z' - 1) * kOnes;
        w |= ((atLeastA & ~pastZ) & kHigh) >> 2;
        std::memcpy(to + at, &w, 8);
        return true;
    };
    auto table = [&](size_t at, size_t end) {
        for (; at < end; ++at)
            to[at] = lower[static_cast<unsigned char>(from[at])];
    };
    if (!asciiPlain || n < 8) return table(0, n);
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

// A first guess at a record's length (17 bytes and the name), for the first read of the
// directory: too small costs a second read, too large reads data bytes for nothing.
constexpr size_t kGuessedRecordBytes = 48;

} // namespace

uint8_t ResKindFromName(std::string_view lowerName) {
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

// Makes the first `want` bytes of the file (at most `limit`) readable in m_bytes, reading only
// those not read yet; got is how many are. A short read (a file cut meanwhile) lowers limit's
// effect: got then stays below want. False on an I/O error.
bool RESDATFILE::readMore(size_t& got, size_t want, size_t limit) {
    want = std::min(want, limit);
    if (want <= got) return true;
    if (want > m_bytesRoom) {
        std::unique_ptr<char[]> larger(new char[want]);
        std::memcpy(larger.get(), m_bytes.get(), got);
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
    return true;
}

bool RESDATFILE::readDirectory() {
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
    if (declared > 0) m_directory.reserve(std::min(declared, limit / 17));

    // Why a record that does not fit the bytes read is cut: it runs past the window, or past
    // the end of the file.
    auto cut = [&] { return got == size_t(kDirectoryWindow) ? rrPastWindow : rrPastRead; };
    size_t common = 0;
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
        const char* zero = static_cast<const char*>(std::memchr(m_bytes.get() + nameAt, 0, got - nameAt));
        while (zero == nullptr && got < limit) {
            const size_t searched = got;
            if (!more(got + 1)) return false;
            if (got == searched) break;
            zero = static_cast<const char*>(std::memchr(m_bytes.get() + searched, 0, got - searched));
        }
        if (zero == nullptr) {
            m_rejected.push_back({int(i), AnsiString(), rrUnterminatedName});
            break;
        }
        char* name = m_bytes.get() + nameAt;
        const size_t n = size_t(zero - name);
        LowerInto(name, name, n);
        const size_t fieldsAt = nameAt + n + 1;
        if (got - fieldsAt < 12 && !more(fieldsAt + 12)) return false;
        if (got - fieldsAt < 12) {
            m_rejected.push_back({int(i), AnsiString(name, n), cut()});
            break;
        }
        name = m_bytes.get() + nameAt; // the buffer may have moved
        const auto* fields = reinterpret_cast<const uint8_t*>(m_bytes.get() + fieldsAt);
        const int32_t offset = Get32(fields);
        const int32_t size = Get32(fields + 4);
        const uint8_t kind = uint8_t(Get32(fields + 8) & 0xFF);
        cursor = fieldsAt + 12;

        if (offset < 0 || size < 0 || int64_t(offset) + size > m_fileSize) {
            const TResRejectReason why = offset < 0 ? rrNegativeOffset
                                         : size < 0 ? rrNegativeSize
                                                    : rrPastEnd;
            m_rejected.push_back({int(i), AnsiString(name, n), why, offset, size});
            continue;
        }
        // The bytes every name taken so far begins with, against the first one.
        if (m_directory.empty()) {
            common = n;
        } else {
            const char* first = m_directory.front().name.data();
            const size_t upTo = std::min(common, n);
            size_t k = 0;
            for (uint64_t a, b; k + 8 <= upTo; k += 8) {
                std::memcpy(&a, name + k, 8);
                std::memcpy(&b, first + k, 8);
                if (a != b) break;
            }
            while (k < upTo && name[k] == first[k])
                ++k;
            common = k;
        }
        m_directory.emplace_back(std::string_view(name, n), kind, offset, size);
    }
    m_commonLength = common;
    return true;
}

// Sorts ascending by name, ordinally; the order among equal names is left to the sort. The
// keys are computed in one pass that also tells whether the records are in order already (as
// CResDatWriter writes them); only when they are not, the entries are sorted as (key, index)
// pairs, which are cheap to move and mostly compare as integers, and put in that order once.
void RESDATFILE::sortDirectory() {
    m_keys.clear();
    if (m_directory.empty()) return;
    const size_t common = m_commonLength;
    const size_t tail = common + 8;
    m_keys.resize(m_directory.size());
    bool sorted = true;
    for (size_t i = 0; i < m_directory.size(); ++i) {
        const ResName& name = m_directory[i].name;
        m_keys[i] = KeyAt(name.data(), name.size(), common);
        if (sorted && i > 0 &&
            (m_keys[i] < m_keys[i - 1] ||
             (m_keys[i] == m_keys[i - 1] && CompareFrom(name, m_directory[i - 1].name, tail) < 0)))
            sorted = false;
    }
    if (sorted) return;

    struct Sortable {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Sortable> order(m_directory.size());
    for (size_t i = 0; i < m_directory.size(); ++i)
        order[i] = {m_keys[i], uint32_t(i)};
    std::sort(order.begin(), order.end(), [&](const Sortable& a, const Sortable& b) {
        if (a.key != b.key) return a.key < b.key;
        return CompareFrom(m_directory[a.index].name, m_directory[b.index].name, tail) < 0;
    });
    RESDATFILEHDR inOrder;
    inOrder.reserve(m_directory.size());
    for (size_t i = 0; i < order.size(); ++i) {
        inOrder.push_back(m_directory[order[i].index]);
        m_keys[i] = order[i].key;
    }
    m_directory = std::move(inOrder);
}

int RESDATFILE::findEntry(const AnsiString& name) const {
    // Stored names end at their zero byte; the keys below pad with zeros, so a requested name
    // holding one would match the name cut there.
    if (m_directory.empty() || std::memchr(name.data(), 0, name.size()) != nullptr) return -1;
    // Lower-cased like the directory's names; on the stack for any name a directory holds.
    char small[256];
    AnsiString large;
    char* key = small;
    if (name.size() > sizeof small) {
        large.resize(name.size());
        key = large.data();
    }
    const size_t length = name.size();
    LowerInto(key, name.data(), length);
    // Every stored name begins with the common prefix; a name that does not is absent.
    const size_t common = m_commonLength;
    if (length < common || std::memcmp(key, m_directory.front().name.data(), common) != 0) return -1;
    const uint64_t k = KeyAt(key, length, common);

    // The first key not below k, without branches on the comparisons, then the names of that
    // key in order.
    const uint64_t* keys = m_keys.data();
    const uint64_t* base = keys;
    size_t n = m_keys.size();
    while (n > 1) {
        const size_t half = n / 2;
        base = base[half - 1] < k ? base + half : base;
        n -= half;
    }
    size_t at = size_t(base - keys) + (*base < k ? 1 : 0);
    const std::string_view wanted(key, length);
    const size_t tail = common + 8;
    for (; at < m_keys.size() && keys[at] == k; ++at) {
        const int c = CompareFrom(m_directory[at].name, wanted, tail);
        if (c == 0) return int(at);
        if (c > 0) break;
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
