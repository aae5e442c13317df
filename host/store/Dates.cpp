/*
 * Writes date-time values as text, reads ISO dates back, and finds the day or week a value falls
 * in. The writers split a value only after rounding it to the second, and DayOf rounds the same
 * way, so a printed date and a computed day agree.
 */
#include "host/store/Dates.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/rtl/SysUtils.h"

namespace host::store {

namespace {

// Rounded to the second first, so 10:59:59.9996 does not print as 10:59:59 of a day that the
// next reading calls 11:00, nor falls on the day before.
platform::CivilDateTime Split(double value) {
    // There are 86400 seconds in a day: 0.99999999 is 86399.999 seconds, rounds to 86400 and
    // becomes 1.0, midnight of the next day.
    return platform::DecodeCivil(std::round(value * 86400.0) / 86400.0);
}

} // namespace

std::string IsoDate(double value) {
    const platform::CivilDateTime p = Split(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(p.year), p.month, p.day);
    return text;
}

std::string IsoDateTime(double value) {
    const platform::CivilDateTime p = Split(value);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(p.year),
                  p.month, p.day, p.hour, p.minute, p.second);
    return text;
}

std::string PolishDate(double value) {
    const platform::CivilDateTime p = Split(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04lld", p.day, p.month, static_cast<long long>(p.year));
    return text;
}

std::string PolishTime(double value) {
    const platform::CivilDateTime p = Split(value);
    char text[16];
    // Seconds are dropped, not rounded: 10:00:59 gives 10:00.
    std::snprintf(text, sizeof text, "%02u:%02u", p.hour, p.minute);
    return text;
}

std::optional<double> ParseIsoDate(const std::string& text) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    TDateTime value = 0;
    // The pattern checks only digits, so 2026-02-30 gets this far and is refused here.
    if (!TryEncodeDate(static_cast<Word>(std::stoi(m[1])), static_cast<Word>(std::stoi(m[2])),
                       static_cast<Word>(std::stoi(m[3])), value))
        return std::nullopt;
    return value;
}

double DayOf(double value) {
    return std::floor(std::round(value * 86400.0) / 86400.0);
}

double WeekStart(double value) {
    const double day = DayOf(value);
    // DayOfWeek: 1 is Sunday ... 7 Saturday; Monday starts the week here.
    const int dow = DayOfWeek(day);
    // Monday (2) gives 7 % 7 = 0, Saturday (7) gives 5 and Sunday (1) gives 6, so Sunday closes
    // the week.
    const int sinceMonday = (dow + 5) % 7;
    return day - sinceMonday;
}

} // namespace host::store
