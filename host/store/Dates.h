#pragma once
// Date-time values (days since 30 December 1899, the fraction the time of day) as the store,
// the reports and the command line write them.
#include <optional>
#include <string>

namespace host::store {

// "2026-12-31"
std::string IsoDate(double value);
// "2026-12-31 10:00:00"
std::string IsoDateTime(double value);
// "31.12.2026" and "10:00", as a Polish reader expects them.
std::string PolishDate(double value);
std::string PolishTime(double value);
// "YYYY-MM-DD" of a real calendar day -> its midnight; nullopt otherwise.
std::optional<double> ParseIsoDate(const std::string& text);
// Midnight of the value's day.
double DayOf(double value);
// Midnight of the Monday of the value's week (weeks run Monday to Sunday).
double WeekStart(double value);

} // namespace host::store
