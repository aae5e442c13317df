#pragma once
// The module's resource archive ("kyr_Quimbel.dat") and its reader.
//
// On disk, all integers 32-bit little-endian, offsets absolute from the start of the file:
//
//   0        count                 directory records that follow (0 or less: none)
//   4        records, back to back, each 17 + n bytes:
//              +0       reserved   skipped (builders write 0)
//              +4       name       n bytes of Windows-1250, then one zero byte
//              +5+n     offset     first data byte of the entry
//              +9+n     size       data bytes
//              +13+n    kind       only the low byte counts: 1 text, 2 JPEG, 3 wave,
//                                  4 bitmap, 255 unknown (derived from the name's extension)
//   anywhere entry data, size bytes at offset
//
// The count and every record lie in the first 262,144 bytes: the reader reads the count, then
// only the directory's bytes from that window (more than one read only when its first guess
// of their length falls short), keeps them in one buffer with the names lower-cased in place,
// sorts ordinally (only when the records are not in order already) and finds names through a
// hash table of them, the binary search over the sorted names settling which of several
// entries of one name is found; the file stays open so that an entry costs one seek
// and one read.
//
// What the reader refuses, and how (every refusal is listed in rejected()):
// - a record that runs past the bytes actually read or past the window, or whose name has no
//   terminator there: the directory ends before that record; the records before it are kept;
// - an entry whose offset or size is negative, or whose data reach past the end of the file:
//   the record is left out of the directory, so its name is not found and nothing reads it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/AnsiString.h"

class TImage;
class TMemoryStream;

// The largest entry the module reads for each use; a larger one is taken as undecodable without
// being read (its record, and so a sound's length, are kept as they stand):
// - text: 64 MiB, some 67,000 material lines of the longest kind (999 characters);
// - picture: the 32-bit pixels of the largest picture the decoders accept (64 Mi pixels)
//   and 1 MiB for headers, palettes and markers;
// - sound: 60 minutes, the longest training, of the 88,200 bytes a second a length is
//   counted at, and a 44-byte header.
inline constexpr int32_t kMaxTextEntryBytes = 64 * 1024 * 1024;
inline constexpr int32_t kMaxPictureEntryBytes = 64 * 1024 * 1024 * 4 + 1024 * 1024;
inline constexpr int32_t kMaxSoundEntryBytes = 60 * 60 * 88200 + 44;

// Entry kinds: the low byte of a record's kind field.
enum : uint8_t { rkText = 1, rkJpeg = 2, rkWave = 3, rkBitmap = 4, rkUnknown = 255 };

// The kind a name's extension gives: that of the last "\"-separated component, from its
// last dot, compared case-sensitively, so lower-case the name first. rkUnknown otherwise.
uint8_t ResKindFromName(std::string_view lowerName);

// A name of the directory: a view of the bytes the reader keeps, valid as long as the reader.
// Opening thus copies no name; a caller that keeps one beyond the reader converts it to an
// AnsiString, which it does implicitly where an AnsiString is wanted.
struct ResName : std::string_view {
    using std::string_view::string_view;
    constexpr ResName(std::string_view view) noexcept : std::string_view(view) {}
    operator AnsiString() const { return AnsiString(data(), size()); }
};

struct FILEENTRY {
    ResName name; // lower-cased
    int32_t size;
    int32_t offset;
    uint8_t kind;

    // A kind of rkUnknown (255) is derived from the name's extension; any other is kept. The
    // name's bytes must outlive the entry.
    FILEENTRY(std::string_view name, uint8_t kind, int32_t offset, int32_t size);
};

// The directory, sorted ascending by name (ordinal: unsigned bytes, a prefix first).
using RESDATFILEHDR = std::vector<FILEENTRY>;

// Why a directory record was not taken.
enum TResRejectReason {
    rrPastRead,         // the record runs past the bytes the file holds
    rrPastWindow,       // the record runs past the 262,144-byte directory window
    rrUnterminatedName, // no zero byte ends the name inside the bytes read
    rrNegativeOffset,
    rrNegativeSize,
    rrPastEnd, // offset + size reach past the end of the file
};

struct RESDATREJECT {
    int record;      // position among the stored records, from 0
    AnsiString name; // lower-cased; empty when the name itself could not be read
    TResRejectReason reason;
    int32_t offset = 0; // for the entry refusals
    int32_t size = 0;
};

// English wording of a reason, for tools and logs.
const char* ResRejectReasonText(TResRejectReason reason);

class RESDATFILE {
public:
    static constexpr int32_t kDirectoryWindow = 0x40000; // 262,144 bytes

    // Opens and indexes the archive. Never raises for a file that cannot be opened or read:
    // error() is -1 then and the directory is empty.
    explicit RESDATFILE(const AnsiString& path);
    ~RESDATFILE();
    RESDATFILE(const RESDATFILE&) = delete;
    RESDATFILE& operator=(const RESDATFILE&) = delete;

    // 0 when the archive was opened, -1 when it could not be.
    int32_t error() const { return m_error; }
    const AnsiString& path() const { return m_path; }

    // Case-insensitive (Windows-1250) lookup: the entry's index, or -1 when absent.
    int findEntry(const AnsiString& name) const;

    int count() const { return int(m_directory.size()); }
    // The entry at an index that findEntry gave; raises std::out_of_range for any other.
    const FILEENTRY& entry(int index) const { return m_directory.at(size_t(index)); }
    const RESDATFILEHDR& directory() const { return m_directory; }

    // The count field as stored (0 when unreadable), and the records that were refused.
    int32_t declaredCount() const { return m_declaredCount; }
    const std::vector<RESDATREJECT>& rejected() const { return m_rejected; }

    // Reads the entry's size bytes into dest with one seek and one read. False for an index
    // out of range or a short read (a file cut after it was opened): dest is then not to be
    // used.
    bool readEntry(int index, void* dest);

    // Media access. A name is looked up with findEntry; an index must come from findEntry
    // (one out of range gives the "not found" result).
    // 1 loaded; -1 name not in the archive. Undecodable data raise EInvalidGraphic from
    // here (the image then holds an empty JPEG picture). sizeHint > 0, the largest side the
    // picture will be shown at, decodes it reduced to no less than that (TJPEGImage).
    int loadPicture(const AnsiString& name, TImage* image, int sizeHint = 0);
    int loadPictureEntry(int index, TImage* image, int sizeHint = 0);
    // 1 loaded; 0 not a bitmap (the image then holds an empty bitmap); -1 name not found.
    int loadBitmap(const AnsiString& name, TImage* image);
    int loadBitmapEntry(int index, TImage* image);
    // Stops the sound that plays, reads the entry into the sound buffer and plays it from
    // there with flags | SND_MEMORY. PlaySound's result; -1 name not found (nothing stopped).
    int playSound(const AnsiString& name, uint32_t flags);
    int playEntry(int index, uint32_t flags);
    // Length of 16-bit mono PCM at 44,100 Hz in the entry's whole size, header included.
    long double soundDuration(const AnsiString& name) const;
    long double entryDuration(int index) const;

private:
    bool readDirectory(std::vector<uint32_t>& hashes, bool& sorted);
    bool readMore(size_t& got, size_t want, size_t limit);
    void sortDirectory(std::vector<uint32_t>& hashes);
    void buildTable(const std::vector<uint32_t>& hashes);
    int firstNamed(std::string_view lowerName) const;
    void stopOwnSound();

    // The reader whose sound buffer the sound that plays came from, if any.
    static RESDATFILE* s_playing;

    AnsiString m_path;
    RESDATFILEHDR m_directory;
    std::FILE* m_file = nullptr;
    int32_t m_error = 0;
    TMemoryStream* m_soundBuffer = nullptr;

    // The directory's bytes from the start of the file, names lower-cased in place: every
    // entry's name points here.
    std::unique_ptr<char[]> m_bytes;
    size_t m_bytesRoom = 0;

    // The lookup's table: a hash of each lower-cased name to its entry, open addressing,
    // built once the directory is sorted.
    std::vector<uint32_t> m_slots;

    int64_t m_fileSize = 0;
    int32_t m_declaredCount = 0;
    std::vector<RESDATREJECT> m_rejected;
};
