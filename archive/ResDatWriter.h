#pragma once
// Builds resource archives in the format ResDatFile.h draws: for the archive tool and tests.
#include <cstdint>
#include <vector>

#include "archive/ResDatFile.h"
#include "platform/rtl/SysUtils.h"

// Raised for an archive that cannot be built or written, with the reason in its message.
class EResDatWrite : public Exception {
public:
    using Exception::Exception;
};

class CResDatWriter {
public:
    struct Item {
        AnsiString name; // as given (Windows-1250)
        uint8_t kind;    // as stored; rkUnknown lets the reader derive it
        std::vector<uint8_t> bytes;
        // An entry whose bytes are a file's, copied from it when the archive is written:
        // sourcePath non-empty, and the file must then hold exactly sourceSize bytes.
        std::string sourcePath;
        int64_t sourceSize = 0;
        int64_t Size() const { return sourcePath.empty() ? int64_t(bytes.size()) : sourceSize; }
    };

    // Raises EResDatWrite for an empty name, a name holding a zero byte, a name already added
    // (the reader ignores case, so neither does this), or data of 2 GiB or more.
    void Add(const AnsiString& name, uint8_t kind, std::vector<uint8_t> bytes);
    // The same for an entry of the file at path (a path of this system) as it is, size bytes:
    // its bytes go from the file to the archive's without being held here. Writing the archive
    // raises EResDatWrite when the file then holds other than size bytes.
    void AddFile(const AnsiString& name, uint8_t kind, const std::string& path, int64_t size);
    const std::vector<Item>& Items() const { return m_items; }

    // Bytes the count and the records take: must not exceed RESDATFILE::kDirectoryWindow.
    int64_t DirectorySize() const;

    // The whole archive: count, the records sorted as the reader sorts them (ordinally by
    // lower-cased name, so that opening needs no sort), then the data in the same order.
    // Reserved fields are 0. Raises EResDatWrite when the directory does not fit the
    // reader's window or an offset would not fit 31 bits.
    std::vector<uint8_t> Build() const;
    // Build() written to path (a Windows-1250 path, as the reader takes it); raises
    // EResDatWrite when the file cannot be written, and then leaves no partial file.
    void WriteToFile(const AnsiString& path) const;

private:
    void Admit(const AnsiString& name, int64_t size);
    // The items in the order Build() stores them, after the checks it names.
    std::vector<const Item*> Layout() const;
    // The count and the records for items in that order.
    std::vector<uint8_t> Directory(const std::vector<const Item*>& sorted) const;

    std::vector<Item> m_items;
    std::vector<AnsiString> m_lowerNames; // sorted, for the duplicate check
};
