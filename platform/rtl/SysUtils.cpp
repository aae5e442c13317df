// Exceptions, case mapping, trimming, replacing and integer conversion.
#include "platform/rtl/SysUtils.h"

#include <array>
#include <charconv>
#include <cstring>

#include "platform/rtl/Cp1250.h"

// Keeps exception text in Windows-1250 with a UTF-8 copy for what(), and supplies
// locale-independent case mapping, trimming, replacing and integer conversion. The case tables are
// built at compile time, and the Ansi* routines go through them, so mapping, comparison and
// case-blind replacing agree on which letters are equal. Integers are written by two helpers, one
// decimal and one hex. Reading rests on TryStrToInt: StrToInt turns its failure into an exception,
// StrToIntDef into the default.
Exception::Exception(const AnsiString& message)
    : m_message(message), m_what(platform::Cp1250ToUtf8(message)) {}

// Both copies change together, or Message() and what() would disagree. A pointer taken from what()
// earlier must not be used after this call.
void Exception::SetMessage(const AnsiString& message) {
    m_message = message;
    m_what = platform::Cp1250ToUtf8(message);
}

namespace {

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    constexpr CaseTables() {
        // Identity comes first, so a byte that gets no pair below maps to itself in both tables.
        for (int i = 0; i < 256; ++i)
            upper[i] = lower[i] = static_cast<unsigned char>(i);
        // Fills both directions at once, which keeps the tables inverse for paired letters:
        // pair(0x61, 0x41) makes upper[0x61] 0x41 and lower[0x41] 0x61.
        auto pair = [this](int lo, int up) {
            upper[lo] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(lo);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c, c - 32);
        // š ś ť ž ź
        for (int c : {0x9A, 0x9C, 0x9D, 0x9E, 0x9F})
            pair(c, c - 0x10);
        pair(0xB3, 0xA3); // ł
        pair(0xB9, 0xA5); // ą
        pair(0xBA, 0xAA); // ş
        pair(0xBE, 0xBC); // ľ
        pair(0xBF, 0xAF); // ż
        // Runs from 0xE0 -> 0xC0 to 0xFE -> 0xDE. It stops before 0xFF because 0xDF (ß) and 0xFF
        // are not a case pair.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) pair(c, c - 0x20); // ÷ and × are not letters
    }
};

constexpr CaseTables kCase;

AnsiString MapBytes(const AnsiString& s, const std::array<unsigned char, 256>& table) {
    AnsiString out(s);
    // The inner cast matters where char is signed: 0xB3 would otherwise index the table at -77.
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

bool IsTrimmed(char c) {
    // Compared as unsigned, since bytes from 0x80 up would be negative as signed char and accented
    // letters would be cut off as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

char AnsiUpperChar(char c) {
    return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]);
}
char AnsiLowerChar(char c) {
    return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]);
}
AnsiString AnsiUpperCase(const AnsiString& s) {
    return MapBytes(s, kCase.upper);
}
AnsiString AnsiLowerCase(const AnsiString& s) {
    return MapBytes(s, kCase.lower);
}

AnsiString UpperCase(const AnsiString& s) {
    AnsiString out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

AnsiString LowerCase(const AnsiString& s) {
    AnsiString out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

int AnsiCompareText(const AnsiString& a, const AnsiString& b) {
    const int r = AnsiUpperCase(a).compare(AnsiUpperCase(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool AnsiSameText(const AnsiString& a, const AnsiString& b) {
    // Mapping is byte for byte, so texts of different length cannot match; the test also keeps
    // b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
    return true;
}

AnsiString Trim(const AnsiString& s) {
    return TrimLeft(TrimRight(s));
}

AnsiString TrimLeft(const AnsiString& s) {
    std::size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i]))
        ++i;
    return s.substr(i);
}

AnsiString TrimRight(const AnsiString& s) {
    std::size_t n = s.size();
    // n > 0 is tested first: for an all-blank text n reaches 0, and n - 1 would wrap around.
    while (n > 0 && IsTrimmed(s[n - 1]))
        --n;
    return s.substr(0, n);
}

AnsiString StringReplace(const AnsiString& s, const AnsiString& oldPattern, const AnsiString& newPattern,
                         TReplaceFlags flags) {
    if (oldPattern.empty()) return s;
    // Case mapping keeps lengths, so positions in the upper-cased copy are positions in s.
    const bool ignoreCase = flags.Contains(rfIgnoreCase);
    const AnsiString hay = ignoreCase ? AnsiUpperCase(s) : AnsiString();
    const AnsiString needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    // Only the search uses the upper-cased copy. The output is taken from s, so text outside the
    // matches keeps its case.
    const AnsiString& where = ignoreCase ? hay : s;
    AnsiString out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = where.find(needle, from);
        if (at == AnsiString::npos) break;
        out.append(s, from, at - from);
        out += newPattern;
        // Resumes behind the match in the source, so inserted text is not searched again and
        // replacing "a" with "aa" ends. With both flags, "aXbx" and "x" -> "-" match at 1 and 3
        // and give "a-b-".
        from = at + oldPattern.size();
        if (!flags.Contains(rfReplaceAll)) break;
    }
    // Copies the rest after the last match, or the whole text when nothing matched.
    out.append(s, from, AnsiString::npos);
    return out;
}

// ---- Integers -----------------------------------------------------------------------------

namespace {
template <typename T> AnsiString Decimal(T value) {
    char buf[32];
    // A 64-bit value needs at most 20 characters, sign included, so the buffer cannot run out.
    // to_chars writes no terminator; r.ptr marks the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return AnsiString(buf, r.ptr);
}

AnsiString Hex(unsigned long long value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    AnsiString out;
    // The body runs before the test, so 0 gives "0" and not an empty text. Digits come out lowest
    // first and are put in front: 0x1A gives "A", then "1A", and digits = 4 pads it to "001A".
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // `digits` is a minimum, so longer results are not cut. Its sign is checked before the cast,
    // which would turn a negative count into a huge one.
    if (digits > 0 && out.size() < static_cast<std::size_t>(digits)) out.insert(0, digits - out.size(), '0');
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

AnsiString IntToStr(int value) {
    return Decimal(value);
}
AnsiString IntToStr(unsigned value) {
    return Decimal(value);
}
AnsiString IntToStr(long value) {
    return Decimal(value);
}
AnsiString IntToStr(unsigned long value) {
    return Decimal(value);
}
AnsiString IntToStr(long long value) {
    return Decimal(value);
}
AnsiString IntToStr(unsigned long long value) {
    return Decimal(value);
}

AnsiString IntToHex(int value, int digits) {
    // Going through 32 bits stops sign extension: -1 gives FFFFFFFF, not sixteen F's.
    return Hex(static_cast<uint32_t>(value), digits);
}
AnsiString IntToHex(long long value, int digits) {
    return Hex(static_cast<unsigned long long>(value), digits);
}

// `value` is written only on success; on false the caller's variable is untouched.
bool TryStrToInt(const AnsiString& s, int& value) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" is -16.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i < s.size() && s[i] == '$') {
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
    } else {
        // Decimal.
        if (i == s.size()) return false;
        int64_t v = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
            // Checked after each digit, so v cannot overflow 64 bits. 2147483648 itself must pass
            // here because "-2147483648" is valid; without the minus it is rejected below.
            if (v > 2147483648LL) return false;
        }
        if (negative) v = -v;
        if (v > 2147483647LL) return false;
        value = static_cast<int>(v);
        return true;
    }
    // Hex: at most 32 bits, read as a bit pattern.
    if (i == s.size()) return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const int d = HexValue(s[i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFULL) return false;
    }
    uint32_t bits = static_cast<uint32_t>(v);
    // Unsigned negation wraps by definition: "-$1" becomes 0xFFFFFFFF, which reads as -1.
    if (negative) bits = 0u - bits;
    value = static_cast<int>(bits);
    return true;
}

int StrToInt(const AnsiString& s) {
    int value = 0;
    if (!TryStrToInt(s, value)) throw EConvertError("'" + s + "' is not a valid integer value");
    return value;
}

int StrToIntDef(const AnsiString& s, int defaultValue) {
    int value = 0;
    return TryStrToInt(s, value) ? value : defaultValue;
}
