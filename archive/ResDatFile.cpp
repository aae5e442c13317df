// Opening, indexing and lookup of the resource archive; the format is drawn in ResDatFile.h.
#include "archive/ResDatFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/MemoryStream.h"

namespace {

int32_t Get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool NameLess(const FILEENTRY& a, const FILEENTRY& b) { return a.name.compare(b.name) < 0; }

} // namespace

uint8_t ResKindFromName(const AnsiString& lowerName) {
    const size_t component = lowerName.find_last_of('\\');
    const size_t start = component == AnsiString::npos ? 0 : component + 1;
    const size_t dot = lowerName.find_last_of('.');
    if (dot == AnsiString::npos || dot < start) return rkUnknown;
    const std::string_view ext(lowerName.data() + dot, lowerName.size() - dot);
    if (ext == ".txt") return rkText;
    if (ext == ".jpg" || ext == ".jpeg") return rkJpeg;
    if (ext == ".wav") return rkWave;
    if (ext == ".bmp") return rkBitmap;
    return rkUnknown;
}

FILEENTRY::FILEENTRY(const AnsiString& name, uint8_t kind, int32_t offset, int32_t size)
    : name(name), size(size), offset(offset), kind(kind == rkUnknown ? ResKindFromName(name) : kind) {}

const char* ResRejectReasonText(TResRejectReason reason) {
    switch (reason) {
    case rrPastRead: return "directory record runs past the end of the file";
    case rrPastWindow: return "directory record runs past the 262144-byte directory window";
    case rrUnterminatedName: return "entry name has no terminating zero byte";
    case rrNegativeOffset: return "entry offset is negative";
    case rrNegativeSize: return "entry size is negative";
    case rrPastEnd: return "entry data reach past the end of the file";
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
    if (!readDirectory()) { // opened, but not readable as a file (a folder, an I/O error)
        std::fclose(m_file);
        m_file = nullptr;
        m_directory.clear();
        m_rejected.clear();
        m_declaredCount = 0;
        m_error = -1;
        return;
    }
    std::sort(m_directory.begin(), m_directory.end(), NameLess);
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

    const std::unique_ptr<uint8_t[]> window(new uint8_t[kDirectoryWindow]);
    const size_t got = std::fread(window.get(), 1, kDirectoryWindow, m_file);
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
        AnsiString name = AnsiLowerCase(AnsiString(reinterpret_cast<const char*>(buf + nameAt), n));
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
            const TResRejectReason why = offset < 0 ? rrNegativeOffset : size < 0 ? rrNegativeSize : rrPastEnd;
            m_rejected.push_back({i, std::move(name), why, offset, size});
            continue;
        }
        m_directory.emplace_back(name, kind, offset, size);
    }
    return true;
}

int RESDATFILE::findEntry(const AnsiString& name) const {
    const AnsiString key = AnsiLowerCase(name);
    size_t lo = 0, hi = m_directory.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = m_directory[mid].name.compare(key);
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
