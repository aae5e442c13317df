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
    };

    // Raises EResDatWrite for an empty name, a name holding a zero byte, a name already added
    // (the reader ignores case, so neither does this), or data of 2 GiB or more.
    void Add(const AnsiString& name, uint8_t kind, std::vector<uint8_t> bytes);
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
    std::vector<Item> m_items;
    std::vector<AnsiString> m_lowerNames; // sorted, for the duplicate check
};
