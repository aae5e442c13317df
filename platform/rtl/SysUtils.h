#pragma once
// The run-time library routines the module uses: exceptions, Windows-1250 strings and case,
// number conversion and formatting, date-time values and their formatting, files and folders.
//
// Every path argument is Windows-1250 with "\" or "/" separators; it is mapped to the OS
// (separators to "/", text to UTF-8) at the call, by platform::ToOsPath.
// Formatting and parsing read the global FormatSettings (Polish defaults), never the C locale.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/rtl/AnsiString.h"

// ---- Exceptions ---------------------------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message = AnsiString());
    // Windows-1250, as raised.
    AnsiString Message() const { return m_message; }
    void SetMessage(const AnsiString& message);
    // The message in UTF-8, for terminals and logs of the host.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    AnsiString m_message;
    std::string m_what;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};
class EComponentError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// ---- Strings and case ---------------------------------------------------------------------

// Windows-1250 table: ASCII letters and the 40 accented pairs; every other byte unchanged.
// Independent of the process locale.
AnsiString AnsiUpperCase(const AnsiString& s);
AnsiString AnsiLowerCase(const AnsiString& s);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
// ASCII letters only.
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
// Ordinal comparison after AnsiUpperCase: < 0, 0, > 0.
int AnsiCompareText(const AnsiString& a, const AnsiString& b);
bool AnsiSameText(const AnsiString& a, const AnsiString& b);

// Remove bytes <= 0x20 (blanks and control characters).
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };

// A small set of TReplaceFlag: TReplaceFlags() << rfReplaceAll, or rfReplaceAll | rfIgnoreCase.
class TReplaceFlags {
public:
    constexpr TReplaceFlags() = default;
    constexpr TReplaceFlags(TReplaceFlag flag) : m_bits(flag) {}
    constexpr TReplaceFlags operator<<(TReplaceFlag flag) const { return FromBits(m_bits | flag); }
    constexpr TReplaceFlags operator|(TReplaceFlags other) const { return FromBits(m_bits | other.m_bits); }
    constexpr bool Contains(TReplaceFlag flag) const { return (m_bits & flag) != 0; }
    constexpr bool operator==(const TReplaceFlags&) const = default;

private:
    static constexpr TReplaceFlags FromBits(unsigned bits) {
        TReplaceFlags f;
        f.m_bits = bits;
        return f;
    }
    unsigned m_bits = 0;
};
constexpr TReplaceFlags operator|(TReplaceFlag a, TReplaceFlag b) {
    return TReplaceFlags(a) | b;
}

// Left to right, non-overlapping; rfIgnoreCase compares through AnsiUpperCase. An empty
// `oldPattern` leaves the text as it is.
AnsiString StringReplace(const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern,
                         TReplaceFlags flags);

// ---- Integers -----------------------------------------------------------------------------

AnsiString IntToStr(int value);
AnsiString IntToStr(unsigned value);
AnsiString IntToStr(long value);
AnsiString IntToStr(unsigned long value);
AnsiString IntToStr(long long value);
AnsiString IntToStr(unsigned long long value);
// Upper-case hex digits, zero-padded to `digits`; negatives as their 32 (or 64) bit pattern.
AnsiString IntToHex(int value, int digits);
AnsiString IntToHex(long long value, int digits);

// Leading blanks (space, tab) are skipped; an optional sign; decimal digits or "$1A" / "0x1A"
// hex (hex up to 8 digits, read as a 32-bit pattern: "$FFFFFFFF" is -1). Anything else,
// an empty text, trailing blanks or a decimal value beyond 32 bits raises EConvertError
// "'<s>' is not a valid integer value".
int StrToInt(const AnsiString& s);
int StrToIntDef(const AnsiString& s, int defaultValue);
bool TryStrToInt(const AnsiString& s, int& value);

// ---- Format settings ----------------------------------------------------------------------

struct TFormatSettings {
    char DecimalSeparator = ',';
    // The Polish locale separates thousands with a no-break space: 0xA0 in Windows-1250.
    char ThousandSeparator = '\xA0';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    // "dd.mm.yyyy" gives 31.12.2026, which is also valid in a file name.
    AnsiString ShortDateFormat = "dd.mm.yyyy";
    AnsiString LongDateFormat = "d mmmm yyyy";
    AnsiString ShortTimeFormat = "hh:nn";
    AnsiString LongTimeFormat = "hh:nn:ss";
    AnsiString TimeAMString = "AM";
    AnsiString TimePMString = "PM";
    AnsiString ShortMonthNames[12];
    AnsiString LongMonthNames[12];
    AnsiString ShortDayNames[7]; // Sunday first
    AnsiString LongDayNames[7];
};

namespace platform {
// The Polish defaults, month and day names included (Windows-1250).
TFormatSettings PolishFormatSettings();
} // namespace platform

extern TFormatSettings FormatSettings;

// ---- Floating point -----------------------------------------------------------------------

// Optional blanks around, optional sign, digits with FormatSettings.DecimalSeparator,
// optional exponent (E or e). Junk raises EConvertError "'<s>' is not a valid floating point value".
double StrToFloat(const AnsiString& s);
double StrToFloat(const AnsiString& s, const TFormatSettings& settings);
double StrToFloatDef(const AnsiString& s, double defaultValue);
bool TryStrToFloat(const AnsiString& s, double& value);
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& settings);
// Shortest form with up to 15 significant digits: 0.1 -> "0,1", 1e20 -> "1E20".
AnsiString FloatToStr(double value);
AnsiString FloatToStr(double value, const TFormatSettings& settings);
// Patterns of '0' (digit), '#' (optional digit), '.' (decimal separator), ',' (thousands),
// quoted or plain literal text, and up to three sections "positive;negative;zero".
// Rounds the exact decimal value of the double half away from zero (0.25 in "0.0" -> "0,3");
// a result that rounds to zero has no "-".
AnsiString FormatFloat(const AnsiString& format, double value);
AnsiString FormatFloat(const AnsiString& format, double value, const TFormatSettings& settings);

// ---- Date and time ------------------------------------------------------------------------

// Days since 1899-12-30 00:00; the fraction is the time of day. Spans use the same unit.
// A negative value keeps its day count in the integer part and its time of day, as a
// positive fraction, in the absolute value of the fraction.
using TDateTime = double;
using Word = unsigned short;

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;
constexpr int UnixDateDelta = 25569; // 1970-01-01

// From the one clock service (platform/rtl/Clock.h).
TDateTime Now();
TDateTime Date(); // today at midnight
TDateTime Time(); // the time of day only

// EConvertError outside 1..9999 / 1..12 / the month's days, and 0..23 / 0..59 / 0..59 / 0..999.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value);
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(Word year);

// ShortDateFormat of the date part.
AnsiString DateToStr(TDateTime value);
// LongTimeFormat of the time part: rounded to whole ms, then h:m:s with the seconds
// truncated; one day or more wraps; a negative span shows its absolute time, no sign
// (-1/1440 -> "00:01:00").
AnsiString TimeToStr(TDateTime value);
// ShortDateFormat, then LongTimeFormat when the time is not midnight.
AnsiString DateTimeToStr(TDateTime value);
// Specifiers: c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after h or hh),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p, "/" and ":" for the separators,
// '...' and "..." for literal text.
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);
AnsiString FormatDateTime(const AnsiString& format, TDateTime value, const TFormatSettings& settings);

// A file's date as stored in TSearchRec::Time: seconds since the Unix epoch (UTC).
using TFileDate = int64_t;
// To local date-time.
TDateTime FileDateToDateTime(TFileDate fileDate);

namespace platform {
// Every part of a value, also of years past 9999 that DecodeDate reports as 0 (a virtual clock
// may run there); the time rounded to whole ms as DecodeTime does.
struct CivilDateTime {
    int64_t year;
    unsigned month, day, hour, minute, second, msec;
};
CivilDateTime DecodeCivil(TDateTime value);
// Local date-time <-> seconds since the Unix epoch, by the process's time zone.
TDateTime UnixToLocalDateTime(int64_t unixSeconds, int milliseconds = 0);
int64_t LocalDateTimeToUnix(TDateTime value);
} // namespace platform

// ---- Files and folders --------------------------------------------------------------------

namespace platform {
// "\" -> "/", Windows-1250 -> UTF-8.
std::string ToOsPath(const AnsiString& path);
// UTF-8 -> Windows-1250 (a name from the OS).
AnsiString FromOsPath(const std::string& osPath);

// fopen with the path mapped. A 't' in the mode opens a text stream: every "\n" written
// becomes "\r\n" (also those inside one fprintf), and "\r\n" reads back as "\n".
// Without 't' the stream is binary, as "rb" / "wb" / "ab".
FILE* OpenFile(const AnsiString& path, const char* mode);
} // namespace platform

bool FileExists(const AnsiString& fileName); // a file, not a folder
bool DirectoryExists(const AnsiString& directory);
bool CreateDir(const AnsiString& directory);        // one level; false on failure, no exception
bool ForceDirectories(const AnsiString& directory); // every missing level; false on failure
bool DeleteFile(const AnsiString& fileName);        // false on failure, no exception
bool RemoveDir(const AnsiString& directory);        // an empty folder
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);
AnsiString GetCurrentDir();

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

namespace platform::detail {
struct FindState;
}

struct TSearchRec {
    TFileDate Time = 0; // last write, for FileDateToDateTime
    int64_t Size = 0;
    int Attr = 0;
    AnsiString Name; // name only, Windows-1250
    std::shared_ptr<platform::detail::FindState> FindHandle;
};

// `mask` is a folder plus a name pattern with '*' and '?', matched case-insensitively
// (Windows-1250 table) on the name only. Normal and read-only files are always found;
// hidden entries (name starting with '.'), and folders, only when `attr` asks for them;
// "." and ".." never; there are no system files. Names that cannot be written in
// Windows-1250 are skipped. Returns 0 when a match was found, otherwise an error code.
int FindFirst(const AnsiString& mask, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// Path pieces; both "\" and "/" separate.
constexpr char PathDelim = '\\';
AnsiString ExtractFilePath(const AnsiString& fileName);  // with the trailing separator
AnsiString ExtractFileDir(const AnsiString& fileName);   // without it (a root keeps it)
AnsiString ExtractFileDrive(const AnsiString& fileName); // always empty: Linux paths have no drive
AnsiString ExtractFileName(const AnsiString& fileName);
AnsiString ExtractFileExt(const AnsiString& fileName); // with the dot, or empty
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path);
bool IsPathDelimiter(const AnsiString& s, int index); // 0-based index
