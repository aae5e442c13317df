#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Lower -> upper, written out from the code page chart.
std::map<int, int> ExpectedPairs() {
    std::map<int, int> pairs;
    for (int c = 'a'; c <= 'z'; ++c)
        pairs[c] = c - 32;
    const int accented[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
                               {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF}};
    for (const auto& p : accented)
        pairs[p[0]] = p[1];
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) pairs[c] = c - 0x20;
    return pairs;
}

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

void CheckTable() {
    const std::map<int, int> pairs = ExpectedPairs();
    ASSERT_EQ(pairs.size(), 26u + 40u);
    std::map<int, int> reverse;
    for (auto [lo, up] : pairs)
        reverse[up] = lo;
    const std::string upper = AnsiUpperCase(AllBytes());
    const std::string lower = AnsiLowerCase(AllBytes());
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int up = static_cast<unsigned char>(upper[b]);
        const int lo = static_cast<unsigned char>(lower[b]);
        EXPECT_EQ(up, pairs.count(b) ? pairs.at(b) : b) << "upper of " << b;
        EXPECT_EQ(lo, reverse.count(b) ? reverse.at(b) : b) << "lower of " << b;
        // Round trip of every letter.
        if (pairs.count(b)) {
            EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(up))), b);
        }
    }
    for (int b : {0xDF, 0xB5, 0xFF, 0xD7, 0xF7, 0xA0}) {
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(b))), b);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(b))), b);
    }
    EXPECT_EQ(AnsiUpperCase("źdźbło"_pl), std::string("ŹDŹBŁO"_pl));
    EXPECT_EQ(AnsiLowerCase("ŹDŹBŁO"_pl), std::string("źdźbło"_pl));
    EXPECT_EQ(AnsiUpperCase("zażółć gęślą jaźń"_pl), std::string("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_pl));
}

TEST(AnsiCase, TableOverAllBytes) {
    CheckTable();
}

TEST(AnsiCase, IndependentOfTheProcessLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string restore = saved ? saved : "C";
    for (const char* lang : {"tr_TR.UTF-8", "C.UTF-8", "de_DE.ISO-8859-1", "POSIX"}) {
        setenv("LANG", lang, 1);
        setenv("LC_ALL", lang, 1);
        std::setlocale(LC_ALL, ""); // may fail for a locale that is not installed: then "C" stays
        SCOPED_TRACE(lang);
        CheckTable();
    }
    unsetenv("LC_ALL");
    std::setlocale(LC_ALL, restore.c_str());
}

TEST(AsciiCase, LeavesAccentedLettersAlone) {
    EXPECT_EQ(UpperCase("abc źdźbło xyz"_pl), std::string("ABC \x9F"
                                                          "D\x9F"
                                                          "B\xB3O XYZ"));
    EXPECT_EQ(LowerCase("ABC ŹDŹBŁO XYZ"_pl), std::string("abc \x8F"
                                                          "d\x8F"
                                                          "b\xA3o xyz"));
}

TEST(AnsiCase, CompareAndSameText) {
    EXPECT_TRUE(AnsiSameText("Łódź"_pl, "ŁÓDŹ"_pl));
    EXPECT_FALSE(AnsiSameText("Łódź"_pl, "Lodz"));
    EXPECT_FALSE(AnsiSameText("ab", "abc"));
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_LT(AnsiCompareText("abc", "abd"), 0);
    EXPECT_GT(AnsiCompareText("ą"_pl, "Z"), 0);
}

} // namespace
