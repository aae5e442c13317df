#pragma once
// A date-time value (days since 30 December 1899, the time of day the fraction) of a civil
// date and time, worked out without the platform's own calendar that the tests check.
#include <chrono>

namespace testsupport {

inline double DateTimeValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                        std::chrono::day{unsigned(day)}};
    const sys_days epoch{std::chrono::year{1899} / December / 30};
    return static_cast<double>((date - epoch).count()) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace testsupport
