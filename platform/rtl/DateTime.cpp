// TDateTime arithmetic and formatting. Day numbers go through the proleptic Gregorian
// calendar (days from civil), so no C library time function limits the range.
#include <cmath>
#include <ctime>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, as it indexes the table directly.
int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    y -= m <= 2;
    // Floor division into 400-year eras; the shift by 399 is needed because integer division
    // truncates toward zero. Year -1 gives era -1 and year 399 within it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 is 0 and May 1 is (153 * 2 + 2) / 5 = 61. Adding -3 to
    // the unsigned month wraps round and still gives the right index.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, going through the same March-based eras; the two must be changed
// together.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365. Day 1460 is a February 29 and
    // must stay in year 3: (1460 - 1) / 365 = 3, whereas 1460 / 365 would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March as 0, so 10 and 11 are January and February, which the next line moves
    // into the following civil year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// A TDateTime split into whole days and the milliseconds of its time of day, the time
// rounded to whole ms first. A negative value keeps its day in the integer part and its
// time as the absolute fraction.
struct Split {
    int64_t day; // days since 1899-12-30
    int64_t msOfDay;
};

Split SplitValue(TDateTime value) {
    // NaN, infinities and huge values become day 0 at midnight, which also keeps the integer
    // conversions below in range.
    if (!std::isfinite(value) || std::fabs(value) > 1e9) return {0, 0};
    double whole = std::trunc(value);
    // The time counts forward even for negative values: -1.25 is day -1 at 06:00, not 18:00 of the
    // day before.
    int64_t ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    int64_t day = static_cast<int64_t>(whole);
    // Rounding can fill up a whole day, as 0.9999999999 does; it then becomes midnight of the next
    // day, or for negative values of the next more negative day.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
    return {day, ms};
}

struct Parts {
    int64_t year;
    unsigned month, day;
    int hour, minute, second, msec;
    int dayOfWeek; // 1 = Sunday
};

// Every field comes from one rounded split, so date and time cannot disagree around midnight. The
// weekday formula gives day 0 as (0 + 6) % 7 + 1 = 7, Saturday, and its second modulo keeps days
// before that non-negative.
Parts Decode(TDateTime value) {
    const Split s = SplitValue(value);
    Parts p{};
    CivilFromDays(s.day - UnixDateDelta, p.year, p.month, p.day);
    p.hour = static_cast<int>(s.msOfDay / 3600000);
    p.minute = static_cast<int>(s.msOfDay / 60000 % 60);
    p.second = static_cast<int>(s.msOfDay / 1000 % 60);
    p.msec = static_cast<int>(s.msOfDay % 1000);
    // 1899-12-30 was a Saturday.
    p.dayOfWeek = static_cast<int>(((s.day + 6) % 7 + 7) % 7) + 1;
    return p;
}

} // namespace

TDateTime Now() {
    return platform::CurrentClock().Now();
}
TDateTime Date() {
    return std::floor(Now());
}
TDateTime Time() {
    const TDateTime now = Now();
    return now - std::floor(now);
}

bool IsLeapYear(Word year) {
    return IsLeap(year);
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value) {
    // DaysInMonth comes last because the earlier tests guard its table index. On failure the
    // output value is left untouched.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    value = static_cast<double>(DaysFromCivil(year, month, day) + UnixDateDelta);
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value) {
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    // The result is a fraction of a day: 18:00 gives 64800 / 86400 = 0.75.
    value = ((hour * 60.0 + min) * 60.0 + sec + msec / 1000.0) / SecsPerDay;
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime v = 0;
    if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
    return v;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime v = 0;
    if (!TryEncodeTime(hour, min, sec, msec, v)) throw EConvertError("Invalid argument to time encode");
    return v;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
    const Parts p = Decode(value);
    // Years outside the range that TryEncodeDate accepts are reported as all zeros rather than
    // squeezed into a Word.
    if (p.year < 1 || p.year > 9999) {
        year = month = day = 0;
        return;
    }
    year = static_cast<Word>(p.year);
    month = static_cast<Word>(p.month);
    day = static_cast<Word>(p.day);
}

void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec) {
    const Parts p = Decode(value);
    hour = static_cast<Word>(p.hour);
    min = static_cast<Word>(p.minute);
    sec = static_cast<Word>(p.second);
    msec = static_cast<Word>(p.msec);
}

int DayOfWeek(TDateTime value) {
    return Decode(value).dayOfWeek;
}

namespace {

// The width is a minimum and does not count the sign: -5 at width 4 gives "-0005", and longer
// numbers are not cut.
void Pad(AnsiString& out, int64_t v, int width) {
    AnsiString digits = std::to_string(v < 0 ? -v : v);
    if (v < 0) out += '-';
    if (digits.size() < static_cast<std::size_t>(width)) out.append(width - digits.size(), '0');
    out += digits;
}

bool StartsWithCI(const AnsiString& s, std::size_t i, const char* word) {
    for (std::size_t k = 0; word[k]; ++k)
        if (i + k >= s.size() || AnsiUpperChar(s[i + k]) != AnsiUpperChar(word[k])) return false;
    return true;
}

// Walks the pattern one token at a time and appends to `out`. Tokens that stand for a whole format
// from the settings call it again with the same decoded parts and a greater depth.
void Format(AnsiString& out, const AnsiString& fmt, const Parts& p, const TFormatSettings& fs, int depth) {
    // 12-hour clock when the pattern asks for am/pm anywhere.
    const AnsiString lower = AnsiLowerCase(fmt);
    const bool twelve = lower.find("am/pm") != AnsiString::npos || lower.find("a/p") != AnsiString::npos;
    bool lastWasHour = false;
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        const char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        std::size_t run = 1;
        // Only ASCII letters form runs, regardless of case, so "mM" counts as two; any other
        // character is a run of one.
        while (i + run < fmt.size() && AnsiLowerChar(fmt[i + run]) == lc && lc >= 'a' && lc <= 'z')
            ++run;
        bool hourToken = false;
        switch (lc) {
        case '"':
        case '\'': {
            const std::size_t close = fmt.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            const std::size_t stop = close == AnsiString::npos ? fmt.size() : close;
            out.append(fmt, i + 1, stop - i - 1);
            i = close == AnsiString::npos ? fmt.size() : close + 1;
            continue;
        }
        case '/':
            out += fs.DateSeparator;
            break;
        case ':':
            out += fs.TimeSeparator;
            break;
        case 'y':
            if (run <= 2)
                Pad(out, p.year % 100, 2);
            else
                Pad(out, p.year, 4);
            break;
        case 'm':
            // In "hh:mm" the run after the colon is minutes. Three or more letters still name the
            // month, and a further "m" after the minutes is a month again, because the minutes
            // token clears the flag.
            if (lastWasHour && run <= 2) {
                Pad(out, p.minute, run == 2 ? 2 : 1);
            } else if (run == 1 || run == 2) {
                Pad(out, p.month, static_cast<int>(run));
            } else if (run == 3) {
                out += fs.ShortMonthNames[p.month - 1];
            } else {
                out += fs.LongMonthNames[p.month - 1];
            }
            break;
        // One or two letters give the day number, three or four its name, five the short date
        // format and six or more the long one.
        case 'd':
            if (run <= 2)
                Pad(out, p.day, static_cast<int>(run));
            else if (run == 3)
                out += fs.ShortDayNames[p.dayOfWeek - 1];
            else if (run == 4)
                out += fs.LongDayNames[p.dayOfWeek - 1];
            else if (depth < 2)
                Format(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
            break;
        case 'h': {
            int h = p.hour;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            Pad(out, h, run >= 2 ? 2 : 1);
            hourToken = true;
            break;
        }
        case 'n':
            Pad(out, p.minute, run >= 2 ? 2 : 1);
            break;
        case 's':
            Pad(out, p.second, run >= 2 ? 2 : 1);
            break;
        case 'z':
            Pad(out, p.msec, run >= 3 ? 3 : 1);
            break;
        case 't':
            // The depth limit ends the recursion when a format in the settings contains a token
            // that leads back to itself; beyond it such tokens add nothing.
            if (depth < 2) Format(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, p, fs, depth + 1);
            break;
        case 'c':
            if (depth < 2) {
                Format(out, fs.ShortDateFormat, p, fs, depth + 1);
                // At exactly midnight, after rounding to milliseconds, only the date is written.
                if (p.hour || p.minute || p.second || p.msec) {
                    out += ' ';
                    Format(out, fs.LongTimeFormat, p, fs, depth + 1);
                }
            }
            break;
        case 'a':
            if (StartsWithCI(fmt, i, "am/pm")) {
                out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 5;
                continue;
            }
            if (StartsWithCI(fmt, i, "a/p")) {
                const bool upper = fmt[i] == 'A';
                const char ch = p.hour < 12 ? 'a' : 'p';
                // The case follows the pattern's first letter: "A/P" at 9:00 gives "A", "a/p"
                // gives "a".
                out += upper ? static_cast<char>(ch - 32) : ch;
                i += 3;
                continue;
            }
            out.append(fmt, i, run);
            break;
        default:
            out.append(fmt, i, run);
        }
        // "m" right after an hour means minutes; anything but blanks and separators in
        // between ends that.
        if (hourToken)
            lastWasHour = true;
        else if (lc != ':' && lc != ' ')
            lastWasHour = false;
        i += run;
    }
}

} // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime value, const TFormatSettings& settings) {
    AnsiString out;
    // The value is decoded once here, so nested formats show the same instant. An empty pattern
    // means date and time.
    Format(out, format.empty() ? AnsiString("c") : format, Decode(value), settings, 0);
    return out;
}

AnsiString FormatDateTime(const AnsiString& format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings);
}

AnsiString DateToStr(TDateTime value) {
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}
AnsiString TimeToStr(TDateTime value) {
    return FormatDateTime(FormatSettings.LongTimeFormat, value);
}
AnsiString DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

namespace platform {

// Unlike DecodeDate, this passes the year through without a range check.
CivilDateTime DecodeCivil(TDateTime value) {
    const Parts p = Decode(value);
    return {p.year,
            p.month,
            p.day,
            static_cast<unsigned>(p.hour),
            static_cast<unsigned>(p.minute),
            static_cast<unsigned>(p.second),
            static_cast<unsigned>(p.msec)};
}

TDateTime UnixToLocalDateTime(int64_t unixSeconds, int milliseconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm {};
    // localtime_r applies the process's time zone and returns null when the year does not fit its
    // int field; the result is then day 0.
    if (!localtime_r(&t, &tm)) return 0;
    const int64_t day = DaysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) + UnixDateDelta;
    return static_cast<double>(day) +
           ((tm.tm_hour * 60.0 + tm.tm_min) * 60.0 + tm.tm_sec + milliseconds / 1000.0) / SecsPerDay;
}

// Milliseconds are dropped, so a trip through UnixToLocalDateTime and back keeps whole seconds
// only.
int64_t LocalDateTimeToUnix(TDateTime value) {
    const Parts p = Decode(value);
    struct tm tm {};
    tm.tm_year = static_cast<int>(p.year - 1900);
    tm.tm_mon = static_cast<int>(p.month) - 1;
    tm.tm_mday = static_cast<int>(p.day);
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    // A negative value makes mktime work out itself whether daylight saving time applies on that
    // date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

} // namespace platform

TDateTime FileDateToDateTime(TFileDate fileDate) {
    return platform::UnixToLocalDateTime(fileDate);
}
