#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(EncodeDate, DaysSince30December1899) {
    const struct {
        Word y, m, d;
        double days;
        int dayOfWeek; // 1 = Sunday
    } cases[] = {
        {1899, 12, 30, 0, 7},    {1899, 12, 29, -1, 6},    {1900, 1, 1, 2, 2},    {1970, 1, 1, 25569, 5},
        {2000, 2, 29, 36585, 3}, {2026, 12, 31, 46387, 5}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        Word y, m, d;
        DecodeDate(c.days, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        // A negative value keeps its day in the integer part: -1.5 is the 29th at noon.
        EXPECT_EQ(DayOfWeek(c.days < 0 ? c.days - 0.5 : c.days + 0.5), c.dayOfWeek) << c.days;
    }
}

TEST(EncodeDate, RoundTripOverEveryDayOfSomeCenturies) {
    Word y, m, d;
    for (int day = -10000; day < 80000; ++day) {
        DecodeDate(day, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), day);
    }
}

TEST(DecodeCivil, YearsPast9999AndDaysBefore1899KeepTheirDateAndTime) {
    const struct {
        double value;
        int64_t year;
        unsigned month, day, hour, minute;
    } cases[] = {
        {2958465.5, 9999, 12, 31, 12, 0}, // the last day DecodeDate gives
        {2958466.25, 10000, 1, 1, 6, 0},  // DecodeDate: 0
        {2958466 + 366 + 365 * 2 + 0.75, 10003, 1, 1, 18, 0},
        {-1.25, 1899, 12, 29, 6, 0}, // a negative day keeps its time as |fraction|
        {2 + 1.0 / 1440, 1900, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const platform::CivilDateTime p = platform::DecodeCivil(c.value);
        EXPECT_EQ(p.year, c.year) << c.value;
        EXPECT_EQ(p.month, c.month) << c.value;
        EXPECT_EQ(p.day, c.day) << c.value;
        EXPECT_EQ(p.hour, c.hour) << c.value;
        EXPECT_EQ(p.minute, c.minute) << c.value;
    }
    Word y, m, d;
    DecodeDate(2958466.25, y, m, d);
    EXPECT_EQ(y + m + d, 0) << "DecodeDate stays within 1..9999";
}

TEST(EncodeDate, InvalidArgumentsRaise) {
    const Word bad[][3] = {{0, 1, 1},     {10000, 1, 1}, {2026, 0, 1},  {2026, 13, 1}, {2026, 1, 0},
                           {2026, 1, 32}, {2026, 2, 29}, {1900, 2, 29}, {2026, 4, 31}};
    for (const auto& b : bad)
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
}

TEST(EncodeTime, RangesAndValues) {
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(0, 6, 30, 0), 390.0 / 86400);
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), (86400000.0 - 1) / 86400000.0);
    const Word bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {1, 60, 0, 0}};
    for (const auto& b : bad) {
        try {
            EncodeTime(b[0], b[1], b[2], b[3]);
            ADD_FAILURE() << "accepted " << b[0] << ":" << b[1] << ":" << b[2] << "." << b[3];
        } catch (const EConvertError& e) {
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

TEST(DecodeTime, RoundsToWholeMilliseconds) {
    Word h, n, s, ms;
    DecodeTime(EncodeTime(10, 5, 7, 250) + 1e-10, h, n, s, ms);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(ms, 250);
    DecodeTime(45000 + (86400000.0 - 0.4) / 86400000.0, h, n, s, ms); // rounds up into the next day
    EXPECT_EQ(h + n + s + ms, 0);
}

TEST(TimeToStr, SpansAndTimesOfDay) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},
        {390.0 / 86400, "00:06:30"},
        {-1.0 / 1440, "00:01:00"}, // negative span: absolute value, no sign
        {-390.0 / 86400, "00:06:30"},
        {-1.25, "06:00:00"},
        {1.25, "06:00:00"}, // a day or more wraps
        {3 + 1.0 / 24, "01:00:00"},
        {EncodeTime(10, 5, 7, 0), "10:05:07"},
        {EncodeTime(10, 5, 7, 999), "10:05:07"}, // seconds truncated
        {(59999.6) / 86400000.0, "00:01:00"},    // rounded to whole ms first
        {(59999.4) / 86400000.0, "00:00:59"},
        {4501 * 0.1 / 86400, "00:07:30"}, // ticks of 100 ms
        {(86400000.0 - 0.2) / 86400000.0, "00:00:00"},
        {EncodeTime(23, 59, 59, 0), "23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeToStr(c.value), c.expected) << c.value;
}

TEST(DateToStr, PolishShortDateValidInAFileName) {
    EXPECT_EQ(DateToStr(EncodeDate(2026, 12, 31)), "31.12.2026");
    EXPECT_EQ(DateToStr(EncodeDate(2027, 1, 2) + 0.75), "02.01.2027");
    for (int day = 46000; day < 46400; day += 7) {
        const AnsiString text = DateToStr(day);
        EXPECT_EQ(text.size(), 10u);
        EXPECT_EQ(text.find_first_of("\\/:*?\"<>|"), AnsiString::npos) << text;
    }
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 31)), "31.12.2026");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 31) + EncodeTime(10, 5, 7, 0)), "31.12.2026 10:05:07");
}

TEST(FormatDateTime, Specifiers) {
    const TDateTime t = EncodeDate(2026, 3, 5) + EncodeTime(9, 4, 3, 7); // a Thursday
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd", "2026-03-05"},
        {"yy m d", "26 3 5"},
        {"dd/mm/yyyy", "05.03.2026"}, // "/" is the date separator
        {"hh:nn:ss", "09:04:03"},
        {"h:n:s", "9:4:3"},
        {"hh:mm", "09:04"}, // mm after hh is minutes
        {"h 'h' mm", "9 h 04"},
        {"mm", "03"},
        {"zzz z", "007 7"},
        {"\"dd\" 'mm' dd", "dd mm 05"},
        {"ddddd", "05.03.2026"},
        {"tt", "09:04:03"},
        {"t", "09:04"},
        {"c", "05.03.2026 09:04:03"},
        {"hh:nn am/pm", "09:04 AM"},
        {"YYYY-MM-DD", "2026-03-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, t), c.expected) << c.format;
    EXPECT_EQ(FormatDateTime("h:nn a/p", EncodeTime(15, 30, 0, 0)), "3:30 p");
    EXPECT_EQ(FormatDateTime("dddd, d mmmm yyyy", t), std::string("czwartek, 5 marca 2026"_pl));
    EXPECT_EQ(FormatDateTime("ddd mmm", t), std::string("czw mar"));
    EXPECT_EQ(FormatDateTime("dddddd", t), std::string("5 marca 2026"));
    EXPECT_EQ(FormatDateTime("hh:nn:ss", -1.0 / 1440), "00:01:00");
}

TEST(FormatDateTime, CustomSeparators) {
    TFormatSettings s = FormatSettings;
    s.DateSeparator = '-';
    s.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", EncodeDate(2026, 1, 2) + 0.5, s), "02-01-2026 12.00");
}

TEST(FileDate, LocalDateTimeOfUnixSeconds) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1); // Polish rules, no tz database needed
    tzset();
    // 2026-07-01 10:00:00 UTC is 12:00 in Warsaw (summer time); 2026-01-15 10:00 UTC is 11:00.
    EXPECT_DOUBLE_EQ(FileDateToDateTime(1782900000), EncodeDate(2026, 7, 1) + EncodeTime(12, 0, 0, 0));
    EXPECT_DOUBLE_EQ(FileDateToDateTime(1768471200), EncodeDate(2026, 1, 15) + EncodeTime(11, 0, 0, 0));
    EXPECT_EQ(platform::LocalDateTimeToUnix(EncodeDate(2026, 7, 1) + 0.5), 1782900000);
    unsetenv("TZ");
    tzset();
}

} // namespace
