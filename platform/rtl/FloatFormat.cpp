// Format settings, floating-point parsing and formatting. Never the C locale: std::to_chars
// and std::from_chars do the digit work, the separators come from TFormatSettings.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace platform {
TFormatSettings PolishFormatSettings() {
    TFormatSettings s;
    // Long dates put the month in the genitive ("31 grudnia 2026"), so the long names are.
    const char* longMonths[12] = {"stycznia"_pl, "lutego"_pl,       "marca"_pl,     "kwietnia"_pl,
                                  "maja"_pl,     "czerwca"_pl,      "lipca"_pl,     "sierpnia"_pl,
                                  "września"_pl, "października"_pl, "listopada"_pl, "grudnia"_pl};
    const char* shortMonths[12] = {"sty"_pl, "lut"_pl, "mar"_pl, "kwi"_pl, "maj"_pl, "cze"_pl,
                                   "lip"_pl, "sie"_pl, "wrz"_pl, "paź"_pl, "lis"_pl, "gru"_pl};
    // Index 0 is Sunday in both day tables.
    const char* longDays[7] = {"niedziela"_pl, "poniedziałek"_pl, "wtorek"_pl, "środa"_pl,
                               "czwartek"_pl,  "piątek"_pl,       "sobota"_pl};
    const char* shortDays[7] = {"nie"_pl, "pon"_pl, "wto"_pl, "śro"_pl, "czw"_pl, "pią"_pl, "sob"_pl};
    for (int i = 0; i < 12; ++i) {
        s.LongMonthNames[i] = longMonths[i];
        s.ShortMonthNames[i] = shortMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        s.LongDayNames[i] = longDays[i];
        s.ShortDayNames[i] = shortDays[i];
    }
    return s;
}
} // namespace platform

// Used by each overload that takes no settings, so a change here reaches all of them. It is filled
// at run time during start-up; static initialisers in other files must not count on it being
// ready.
TFormatSettings FormatSettings = platform::PolishFormatSettings();

namespace {

AnsiString FloatError(const AnsiString& s) {
    return "'" + s + "' is not a valid floating point value";
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Checks the whole syntax itself and builds a clean copy for from_chars, so " +1,5e3 " with ',' as
// separator is read as "1.5e3", that is 1500. value is written only on success; callers can keep a
// default in it.
bool TryStrToFloat(const AnsiString& s, double& value, const TFormatSettings& settings) {
    std::size_t i = 0, end = s.size();
    while (i < end && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t'))
        --end;
    // Rebuild the number in the form from_chars reads: '.' and 'e'.
    std::string text;
    // from_chars rejects a leading '+', so only '-' is copied.
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') text += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && IsDigit(s[i]))
        text += s[i++], ++mantissaDigits;
    if (i < end && s[i] == settings.DecimalSeparator) {
        text += '.';
        ++i;
        while (i < end && IsDigit(s[i]))
            text += s[i++], ++mantissaDigits;
    }
    // One digit on either side of the separator is enough: "5," and ",5" pass, a lone "," does
    // not. Words such as "INF" also end here.
    if (mantissaDigits == 0) return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        text += 'e';
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-')) text += s[i++];
        int expDigits = 0;
        while (i < end && IsDigit(s[i]))
            text += s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    // Whatever is left over makes the text invalid, including thousand separators and inner
    // spaces: "1 000" fails.
    if (i != end) return false;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Catches values a double cannot hold, such as "1e999".
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool TryStrToFloat(const AnsiString& s, double& value) {
    return TryStrToFloat(s, value, FormatSettings);
}

double StrToFloat(const AnsiString& s, const TFormatSettings& settings) {
    double v = 0;
    if (!TryStrToFloat(s, v, settings)) throw EConvertError(FloatError(s));
    return v;
}

double StrToFloat(const AnsiString& s) {
    return StrToFloat(s, FormatSettings);
}

double StrToFloatDef(const AnsiString& s, double defaultValue) {
    double v = 0;
    return TryStrToFloat(s, v) ? v : defaultValue;
}

namespace {
AnsiString NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}
} // namespace

AnsiString FloatToStr(double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Also drops the sign of negative zero, which to_chars would print as "-0".
    if (value == 0) return "0";
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3". General form drops
    // trailing zeros and turns to an exponent from 1e15 upwards and below 1e-4.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    const std::string text(buf, r.ptr);
    AnsiString out;
    const std::size_t e = text.find('e');
    // Without an exponent e is npos, and min makes the loop cover the whole text.
    for (std::size_t k = 0; k < std::min(e, text.size()); ++k)
        out += text[k] == '.' ? settings.DecimalSeparator : text[k];
    if (e != std::string::npos) {
        // "e+20" -> "E20", "e-05" -> "E-5".
        out += 'E';
        std::size_t k = e + 1;
        if (text[k] == '-') out += '-';
        if (text[k] == '-' || text[k] == '+') ++k;
        // Stops before the last character, so at least one exponent digit remains.
        while (k + 1 < text.size() && text[k] == '0')
            ++k;
        out.append(text, k, std::string::npos);
    }
    return out;
}

AnsiString FloatToStr(double value) {
    return FloatToStr(value, FormatSettings);
}

namespace {

// One section of a number pattern, reduced to what shapes the output.
struct NumberPattern {
    // Literal text before and after the digits, with its quotes already removed.
    AnsiString prefix, suffix;
    int intMin = 0;  // '0's from the first '0' to the decimal point
    int fracMin = 0; // up to the last '0' after the point
    int fracMax = 0; // every placeholder after the point
    bool thousands = false;
    // Set by a placeholder or a decimal point; from then on literals go to the suffix.
    bool hasDigits = false;
};

// Cuts at ';' outside quotes and leaves the quotes in, because ParsePattern needs them to
// recognise literals. The result has at least one section, even for an empty format, so
// sections[0] is valid.
std::vector<AnsiString> SplitSections(const AnsiString& format) {
    std::vector<AnsiString> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Reads a section once from left to right. "#,##0.00 zł" gives thousands, intMin 1, fracMin 2,
// fracMax 2 and the suffix " zł".
NumberPattern ParsePattern(const AnsiString& section) {
    NumberPattern p;
    bool afterPoint = false, seenZero = false;
    int intZeros = 0, fracCount = 0;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                (p.hasDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '0':
        case '#':
            if (!p.hasDigits) p.hasDigits = true;
            p.suffix.clear(); // literal text between placeholders is not kept
            if (afterPoint) {
                ++fracCount;
                // The last '0' wins, counting any '#' before it: "0.0#" gives fracMin 1, "0.#0"
                // gives 2.
                if (c == '0') p.fracMin = fracCount;
            } else if (c == '0' || seenZero) {
                // After the first '0' a '#' also counts towards the minimum, so "0#" pads to two
                // digits.
                seenZero = true;
                ++intZeros;
            }
            break;
        case '.':
            // Only the first point separates the fraction; later ones are literal text.
            if (!afterPoint) {
                afterPoint = true;
                p.hasDigits = true;
                p.suffix.clear();
            } else {
                (p.hasDigits ? p.suffix : p.prefix) += c;
            }
            break;
        case ',':
            // The comma's position does not matter as long as it stands before the point.
            if (!afterPoint) p.thousands = true;
            break;
        default:
            (p.hasDigits ? p.suffix : p.prefix) += c;
        }
    }
    p.intMin = intZeros;
    p.fracMax = fracCount;
    return p;
}

// The exact decimal expansion of |value| split at the point, rounded half away from zero
// to `decimals` places.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    // The sign is dropped here; ApplyPattern puts it back from the original value.
    value = std::fabs(value);
    int exp2 = 0;
    // frexp gives value = m * 2^exp2 with m in [0.5, 1), so the lowest of the 53 bits is worth
    // 2^(exp2 - 53) and 53 - exp2 decimals are exact. For 2.5 exp2 is 2, giving 51 places. A
    // double never needs more than 1074, so the cap of 1100 loses nothing.
    std::frexp(value, &exp2);
    // Every binary place below the point needs exactly one decimal place.
    const int exact = std::clamp(53 - exp2, 0, 1100);
    // Large enough for either extreme: 309 integer digits without a fraction, or 1100 decimals
    // after a short integer part.
    std::array<char, 1500> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, exact);
    std::string text(buf.data(), r.ptr);
    const std::size_t point = text.find('.');
    intPart = text.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (frac.size() < static_cast<std::size_t>(decimals)) frac.append(decimals - frac.size(), '0');
    // The digits are exact, so the first dropped one decides alone: 0.125 to two places becomes
    // 0.13, not the 0.12 that half-to-even would give.
    const bool up = frac.size() > static_cast<std::size_t>(decimals) && frac[decimals] >= '5';
    frac.resize(decimals);
    if (up) {
        // Joined so that a carry can cross the point: 9.996 to two places turns "999" into "000",
        // gains a leading '1' and splits into "10" and "00".
        std::string all = intPart + frac;
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0 && all[k] == '9')
            all[k--] = '0';
        if (k >= 0)
            ++all[k];
        else
            all.insert(all.begin(), '1');
        intPart = all.substr(0, all.size() - decimals);
        frac = all.substr(all.size() - decimals);
    }
    fracPart = frac;
}

// An empty string counts as zero, as happens when no decimals are kept.
bool AllZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

AnsiString ApplyPattern(const NumberPattern& p, double value, bool withSign,
                        const TFormatSettings& settings) {
    std::string intPart, fracPart;
    RoundedDigits(value, p.fracMax, intPart, fracPart);
    // Judged on the rounded digits, so -0.004 with "0.00" prints no minus sign.
    const bool zero = AllZero(intPart) && AllZero(fracPart);
    // Integer digits: no leading zeros, then padded to the pattern's minimum.
    const std::size_t nz = intPart.find_first_not_of('0');
    // A zero integer part becomes empty and returns only through intMin: 0.5 shows no leading zero
    // with "#.##" but one with "0.##".
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if (intPart.size() < static_cast<std::size_t>(p.intMin))
        intPart.insert(0, p.intMin - intPart.size(), '0');
    // Optional decimals vanish when zero: 1.5 with "0.0##" keeps one decimal.
    while (fracPart.size() > static_cast<std::size_t>(p.fracMin) && fracPart.back() == '0')
        fracPart.pop_back();

    AnsiString out;
    if (withSign && value < 0 && !zero) out += '-';
    out += p.prefix;
    if (p.thousands) {
        for (std::size_t k = 0; k < intPart.size(); ++k) {
            // Groups are counted from the right, so in "1234567" separators fall before the '2'
            // and the '5'. Padding zeros are grouped too.
            if (k > 0 && (intPart.size() - k) % 3 == 0) out += settings.ThousandSeparator;
            out += intPart[k];
        }
    } else {
        out += intPart;
    }
    // With no decimals left the separator goes as well: 2 with "0.##" prints "2".
    if (!fracPart.empty()) {
        out += settings.DecimalSeparator;
        out += fracPart;
    }
    out += p.suffix;
    return out;
}

} // namespace

// Chooses one of up to three sections, for positive, negative and zero values, and lets
// ApplyPattern print it. An empty format falls back to FloatToStr.
AnsiString FormatFloat(const AnsiString& format, double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return NonFinite(value);
    const std::vector<AnsiString> sections = SplitSections(format);
    const NumberPattern first = ParsePattern(sections[0]);
    if (!first.hasDigits && sections.size() == 1 && first.prefix.empty()) return FloatToStr(value, settings);
    // A zero section applies to values that show as zero in the first one.
    if (sections.size() >= 3) {
        // Rounds as the first section would, so 0.001 with "0.00;-0.00;zero" prints "zero".
        // Passing 0.0 on keeps the tiny remainder out of the third section.
        std::string i, f;
        RoundedDigits(value, first.fracMax, i, f);
        if (AllZero(i) && AllZero(f)) return ApplyPattern(ParsePattern(sections[2]), 0.0, false, settings);
    }
    // The negative section must supply its own sign: -1.5 with "0.00;(0.00)" shows in brackets
    // without a minus. An empty one falls back to the first section with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return ApplyPattern(ParsePattern(sections[1]), value, false, settings);
    return ApplyPattern(first, value, true, settings);
}

AnsiString FormatFloat(const AnsiString& format, double value) {
    return FormatFloat(format, value, FormatSettings);
}
