/*
 * Checks AnsiString ordering and the SysUtils helpers for trimming, replacing, integer conversion
 * and exceptions. Strings hold Windows-1250 bytes: "_pl" literals are converted from the UTF-8
 * source, while "\x" escapes spell single bytes out. Conversions are run as tables, and rejected
 * texts go through both the raising function and its Def variant so that the two agree on what is
 * valid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Bytes must compare as unsigned. With a signed char, B9 would be negative and sort before "z".
TEST(AnsiStringOrder, OrdinalUnsignedBytesAndPrefixFirst) {
    EXPECT_LT(AnsiString("z"), AnsiString("\xB9")); // ą after z
    EXPECT_LT(AnsiString("\x7F"), AnsiString("\x80"));
    EXPECT_LT(AnsiString("ab"), AnsiString("abc"));
    EXPECT_LT(AnsiString(""), AnsiString("\x01"));
    EXPECT_GT(AnsiString("\xFF").compare("a"), 0);
    // "\xB9" and "a" are one element; written together, the escape would take the "a" as another
    // hex digit.
    std::vector<AnsiString> words = {"\xB9"
                                     "a",
                                     "zebra",
                                     "abc",
                                     "ab",
                                     "Zebra",
                                     "\xA5"};
    std::sort(words.begin(), words.end());
    const std::vector<AnsiString> expected = {"Zebra",
                                              "ab",
                                              "abc",
                                              "zebra",
                                              "\xA5",
                                              "\xB9"
                                              "a"};
    EXPECT_EQ(words, expected);
}

// Bytes 00 to 20 are cut, so "!" (21) is the first one that stays. The A0 row also needs an
// unsigned comparison: as a signed char it would be negative and be trimmed.
TEST(Trim, RemovesBytesUpToBlank) {
    struct Case {
        AnsiString in, both, left, right;
    } cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {" a b ", "a b", "a b ", " a b"},
        {"\t\r\n x \x01\x1F", "x", "x \x01\x1F", "\t\r\n x"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"}, // no-break space is kept
        {"\x21!", "\x21!", "!!", "!!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both) << c.in;
        EXPECT_EQ(TrimLeft(c.in), c.left) << c.in;
        EXPECT_EQ(TrimRight(c.in), c.right) << c.in;
    }
}

// Without rfReplaceAll only the first match changes. The scan goes on behind the inserted text, so
// replacing "aa" by "aaa" in "aaa" gives "aaa" plus the leftover "a" and cannot loop for ever. An
// empty search text returns the input as it is, and ignoring case also folds Polish letters.
TEST(StringReplace, FlagsAndEdges) {
    struct Case {
        AnsiString s, from, to;
        TReplaceFlags flags;
        AnsiString expected;
    } cases[] = {
        {"a=1; b=2; c=3; ", "; ", ";", rfReplaceAll, "a=1;b=2;c=3;"},
        {"a=1; b=2; ", "; ", ";", TReplaceFlags(), "a=1;b=2; "},
        {"Script=QUIMBEL.txt quimbel", "Quimbel", "", rfReplaceAll | rfIgnoreCase, "Script=.txt "},
        {"Script=QUIMBEL.txt", "Quimbel", "", TReplaceFlags() << rfReplaceAll, "Script=QUIMBEL.txt"},
        {"aaaa", "aa", "b", rfReplaceAll, "bb"}, // non-overlapping, left to right
        {"aaa", "aa", "aaa", rfReplaceAll, "aaaa"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"", "a", "x", rfReplaceAll, ""},
        {"ŁÓDŹ łódź"_pl, "łódź"_pl, "X", rfReplaceAll | rfIgnoreCase, "X X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
    EXPECT_TRUE((TReplaceFlags() << rfIgnoreCase).Contains(rfIgnoreCase));
    EXPECT_FALSE((TReplaceFlags() << rfIgnoreCase).Contains(rfReplaceAll));
}

TEST(IntToStr, DecimalAndHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-17), "-17");
    // INT_MIN has no positive counterpart in an int, so simply negating it before printing would
    // overflow.
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(int64_t{-9000000000}), "-9000000000");
    // Above INT_MAX, so it has to be handled as unsigned; squeezed into an int it would print
    // -294967296.
    EXPECT_EQ(IntToStr(4000000000u), "4000000000");
    // digits is a minimum width: 10 at width 2 is padded to "0A", but 256 is not cut and gives
    // "100". Negative values show their two's complement pattern, eight digits for an int and
    // sixteen for a long long.
    struct Case {
        int value, digits;
        const char* expected;
    } hex[] = {{10, 2, "0A"},  {60, 2, "3C"},       {255, 2, "FF"},         {256, 2, "100"},
               {0, 4, "0000"}, {-1, 2, "FFFFFFFF"}, {0xABCDEF, 0, "ABCDEF"}};
    for (const Case& c : hex)
        EXPECT_EQ(IntToHex(c.value, c.digits), c.expected) << c.value;
    EXPECT_EQ(IntToHex(-1LL, 2), "FFFFFFFFFFFFFFFF");
}

// Leading blanks are skipped, and the sign stands before the hex prefix, so "-$10" is -16. Hex may
// use all 32 bits, hence "$FFFFFFFF" wraps to -1, whereas decimal text must fit the signed range.
TEST(StrToInt, AcceptedForms) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {" 12", 12},
        {"\t 7", 7},
        {"-5", -5},
        {"+5", 5},
        {"007", 7},
        {"$1A", 26},
        {"0x1A", 26},
        {"0X1a", 26},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
        {"$FFFFFFFF", -1},
        {"0", 0},
        {"-0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        // 99 is the value of no row, so a parse that fell back to the default would show.
        EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << c.text;
    }
}

// Trailing blanks and line feeds are refused although leading blanks pass. The range rows sit just
// outside the limits: 2147483648 is INT_MAX plus one, and "$100000000" needs a 33rd bit.
TEST(StrToInt, RejectedFormsRaiseWithTheText) {
    const char* bad[] = {"",     "12 ",        " ",           "abc",         "1a",         "-",
                         "+",    "$",          "0x",          "1.5",         "1,5",        "--1",
                         "1 2",  "2147483648", "-2147483649", "99999999999", "$100000000", "0x1G",
                         "\xB9", "12\n"};
    for (const char* text : bad) {
        // A plain try block, because the message is compared as well as the type.
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + AnsiString(text) + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(text, -77), -77) << text;
    }
}

TEST(Exception, MessageAndWhat) {
    const EConvertError e("Błąd"_pl);
    // Read through both base classes, since handlers catch by either one and must get the same
    // text.
    const Exception& base = e;
    EXPECT_EQ(base.Message(), "B\xB3\xB9"
                              "d");
    EXPECT_STREQ(base.what(), "Błąd"); // UTF-8 for terminals
    const std::exception& std = e;
    EXPECT_STREQ(std.what(), "Błąd");
    Exception other;
    EXPECT_EQ(other.Message(), "");
    // Changing the message later has to change what() too, so a text prepared at construction must
    // not linger.
    other.SetMessage("x");
    EXPECT_STREQ(other.what(), "x");
    // EXPECT_THROW also accepts derived types, so these lines prove that a handler for Exception
    // catches them all.
    EXPECT_THROW(throw EInvalidOperation("op"), Exception);
    EXPECT_THROW(throw EComponentError("c"), Exception);
    EXPECT_THROW(throw EInvalidGraphic("g"), Exception);
    EXPECT_THROW(throw EOutOfResources("r"), Exception);
}

} // namespace
