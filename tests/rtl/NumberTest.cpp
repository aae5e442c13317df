/*
 * Checks how doubles become text and come back: FormatFloat with a picture format, FloatToStr
 * without one, and StrToFloat for reading. The larger tests are tables of inputs and expected
 * results walked by a loop that streams the failing input. The expected texts use a comma for
 * decimals and byte A0 between thousands, so they rest on the global FormatSettings holding those
 * separators. The test that needs other separators changes a copy and passes it along, and the
 * last test joins both directions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(FormatFloat, RoundsHalfAwayFromZeroOnTheExactValue) {
    // Rows after the rounding ones cover the picture syntax. A "#" drops a zero digit where "0"
    // keeps it, so 0.5 under "#.##" gives ",5". The section after a semicolon serves negatives and
    // brings its own sign; the third one is chosen on the rounded value, which is why 0.01 under
    // one decimal gives "zero". Literals are split after \xA0 because the escape would otherwise
    // swallow the digits that follow.
    const FormatCase cases[] = {
        {"0.0", 0.25, "0,3"}, // exact half: away from zero (printf would give 0,2)
        {"0.0", -0.25, "-0,3"},
        {"0.0", 0.35, "0,3"},   // 0.35 is 0.34999... in binary
        {"0.0", 0.45, "0,5"},   // 0.45 is 0.450000000000000011...
        {"0.0", -0.05, "-0,1"}, // -0.05000000000000000277...
        {"0.0", -0.04, "0,0"},  // rounds to zero: no sign
        {"0.0", -0.0, "0,0"},
        {"0.0", 2.5, "2,5"},
        {"0.0", 9.96, "10,0"},
        {"0.0", 0.95, "0,9"},    // 0.9499999...
        {"0.00", 1.005, "1,00"}, // 1.00499999...
        {"0.00", 1.125, "1,13"}, // exact
        {"0.00", 66, "66,00"},
        {"0.00", -3.14159, "-3,14"},
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"},
        {"0", 123456789.0, "123456789"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 100, "100,00"},
        {"#,##0.00", 66.666666, "66,67"},
        {"#,##0.00", 999.995,
         "1\xA0"
         "000,00"}, // 999.995000000000004547...
        {"#,##0.00", 1234567.891,
         "1\xA0"
         "234\xA0"
         "567,89"},
        {"#,##0.00", -1234.5,
         "-1\xA0"
         "234,50"},
        {"#,##0", 1000,
         "1\xA0"
         "000"},
        {"#,##0", 999, "999"},
        {"#,##0", 0.4, "0"},
        {"00", 7, "07"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ",5"},
        {"0.0 s", 1.25, "1,3 s"},
        {"'x='0.0", 1, "x=1,0"},
        {"0.0;(0.0)", -1.25, "(1,3)"},
        {"0.0;(0.0);zero", 0.01, "zero"},
        {"0.000", 1e-300, "0,000"},
        {"0", 1e20, "100000000000000000000"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
}

// NaN and infinities ignore the picture altogether, and an empty format falls back to plain number
// text.
TEST(FormatFloat, NonFiniteAndEmptyFormat) {
    EXPECT_EQ(FormatFloat("0.0", NAN), "NAN");
    EXPECT_EQ(FormatFloat("0.0", INFINITY), "INF");
    EXPECT_EQ(FormatFloat("0.0", -INFINITY), "-INF");
    EXPECT_EQ(FormatFloat("", 1.5), "1,5");
}

TEST(FormatFloat, UsesTheSettingsGiven) {
    // A copy, since changing the global would alter the separators for every later test in the
    // process.
    TFormatSettings s = FormatSettings;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, s), "1,234.50");
    EXPECT_EQ(FloatToStr(0.5, s), "0.5");
    // Exact comparison is fine here because 0.5 has an exact binary form.
    EXPECT_EQ(StrToFloat("0.5", s), 0.5);
}

// Fifteen significant digits decide the notation: 123456789012345 just fits and is written out,
// while 1e15 would need sixteen and turns to "1E15". On the small side 0.0001 stays plain and
// 1.5e-7 takes an exponent.
TEST(FloatToStr, ShortestWithFifteenDigits) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0,1"},
        {1.5, "1,5"},
        {-2.25, "-2,25"},
        {100, "100"},
        {1e20, "1E20"},
        {1.5e-7, "1,5E-7"},
        {0.0001, "0,0001"},
        {1.0 / 3, "0,333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(StrToFloat, ReadsTheDecimalSeparator) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,5", 1.5}, {"-1,5", -1.5}, {"+2", 2},         {" 3,25 ", 3.25}, {",5", 0.5},
        {"5,", 5},    {"1E3", 1000},  {"1,5e-2", 0.015}, {"0", 0},         {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
}

// "1.5" is junk here because the separator is a comma, and "1e999" must raise instead of becoming
// infinity.
TEST(StrToFloat, JunkRaisesWithTheText) {
    for (const char* text :
         {"", " ", "1.5", "abc", "1,5x", "1,,5", "--1", ",", "1E", "1E+", "1 5", "1e999"}) {
        try {
            StrToFloat(text);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // texts run.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + AnsiString(text) + "' is not a valid floating point value");
        }
        EXPECT_EQ(StrToFloatDef(text, -1.0), -1.0);
    }
}

TEST(StrToFloat, ReadsBackWhatFormatFloatWrote) {
    for (double v : {0.0, 0.1, 1.5, -3.7, 12.25, 99.9, 1234.5}) {
        const AnsiString text = FormatFloat("0.0", v);
        // One decimal moves a value by at most 0.05. 12.25 is written as "12,3", the full 0.05
        // away, so the extra 1e-12 absorbs the binary error of 12.3.
        EXPECT_NEAR(StrToFloat(text), v, 0.05 + 1e-12) << text;
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v);
    }
}

} // namespace
