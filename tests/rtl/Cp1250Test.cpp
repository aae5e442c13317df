#include "platform/rtl/Cp1250.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using platform::Cp1250ToUtf8;
using platform::Utf8ToCp1250;

namespace {

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = Cp1250ToUtf8(one);
        EXPECT_EQ(Utf8ToCp1250(utf8), one) << "byte " << b;
        EXPECT_EQ(utf8.size() == 1, b < 0x80) << "byte " << b;
    }
}

TEST(Cp1250, DefinedBytesMapToDistinctNonControlCodePoints) {
    const int undefined[] = {0x81, 0x83, 0x88, 0x90, 0x98};
    int defined = 0;
    for (int b = 0x80; b < 256; ++b) {
        const char32_t cp = platform::Cp1250ToCodePoint(static_cast<unsigned char>(b));
        const bool isUndefined =
            std::find(std::begin(undefined), std::end(undefined), b) != std::end(undefined);
        if (isUndefined) {
            EXPECT_EQ(cp, char32_t(b)) << "undefined bytes keep their C1 code point";
            continue;
        }
        ++defined;
        EXPECT_FALSE(cp >= 0x80 && cp <= 0x9F) << "byte " << b;
        EXPECT_EQ(platform::Cp1250FromCodePoint(cp), b);
    }
    EXPECT_EQ(defined + 128, 251);
}

struct Mapping {
    unsigned char byte;
    const char* utf8;
};

TEST(Cp1250, KnownCharacters) {
    const Mapping table[] = {
        {0x80, "€"}, {0x84, "„"}, {0x8C, "Ś"}, {0x8F, "Ź"}, {0x9C, "ś"}, {0x9F, "ź"}, {0xA0, "\u00A0"},
        {0xA3, "Ł"}, {0xA5, "Ą"}, {0xAF, "Ż"}, {0xB3, "ł"}, {0xB5, "µ"}, {0xB9, "ą"}, {0xBF, "ż"},
        {0xC6, "Ć"}, {0xCA, "Ę"}, {0xD1, "Ń"}, {0xD3, "Ó"}, {0xD7, "×"}, {0xDF, "ß"}, {0xE6, "ć"},
        {0xEA, "ę"}, {0xF1, "ń"}, {0xF3, "ó"}, {0xF7, "÷"}, {0xFF, "˙"}, {0x96, "–"}, {0x99, "™"},
    };
    for (const Mapping& m : table) {
        EXPECT_EQ(Cp1250ToUtf8(std::string(1, static_cast<char>(m.byte))), m.utf8) << int(m.byte);
        EXPECT_EQ(Utf8ToCp1250(m.utf8), std::string(1, static_cast<char>(m.byte))) << m.utf8;
    }
}

TEST(Cp1250, UnmappableAndInvalidInputBecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a☃b", "a?b"},               // outside the code page
        {"😀", "?"},                   // four-byte sequence
        {"\u0085", "?"},              // a C1 control the code page does not hold
        {"x\x80y", "x?y"},            // stray continuation byte
        {"\xC3", "?"},                // cut short at the end
        {"\xC3(", "?("},              // cut short before ASCII
        {"\xC0\xAF", "??"},           // overlong "/"
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
        {"\xFF\xFE", "??"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.expected) << c.utf8;
}

TEST(Cp1250, PolishTextBothWays) {
    const std::string utf8 = "Zażółć gęślą jaźń – ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    const std::string cp =
        "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x96 ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1";
    EXPECT_EQ(Utf8ToCp1250(utf8), cp);
    EXPECT_EQ(Cp1250ToUtf8(cp), utf8);
}

// The literal is converted by the compiler: these checks run at compile time.
static_assert(std::string_view("Właściwości: "_pl) == "W\xB3"
                                                      "a\x9C"
                                                      "ciwo\x9C"
                                                      "ci: ");
static_assert(std::string_view("Zamknięcie: "_pl) == "Zamkni\xEA"
                                                     "cie: ");
static_assert(std::string_view(""_pl).empty());

TEST(Cp1250, LiteralIsNulTerminatedAndStable) {
    const char* a = "Lista brakujących zasobów:"_pl;
    const char* b = "Lista brakujących zasobów:"_pl;
    EXPECT_EQ(a, b) << "one static array per literal";
    EXPECT_EQ(std::string(a), Utf8ToCp1250("Lista brakujących zasobów:"));
    EXPECT_EQ(std::string(a).size(), 26u);
    EXPECT_EQ(std::string("a\tb\n"_pl), "a\tb\n");
}

int CompileSnippet(const std::string& body) {
    const std::string dir = ::testing::TempDir();
    const std::string src = dir + "/pl_literal_snippet.cpp";
    {
        std::ofstream out(src);
        out << "#include \"platform/rtl/Cp1250.h\"\n" << body << "\n";
    }
    const std::string cmd = std::string(RTL_TEST_CXX) + " -std=c++20 -fsyntax-only -I" + RTL_TEST_SOURCE_DIR +
                            " " + src + " > " + dir + "/pl_literal_snippet.log 2>&1";
    return std::system(cmd.c_str());
}

TEST(Cp1250, LiteralOutsideTheCodePageDoesNotCompile) {
    ASSERT_EQ(CompileSnippet("const char* ok = \"Źdźbło €\"_pl;"), 0) << "control snippet must compile";
    EXPECT_NE(CompileSnippet("const char* bad = \"snow ☃\"_pl;"), 0);
    EXPECT_NE(CompileSnippet("const char* bad = \"\\xC3\"_pl;"), 0) << "invalid UTF-8";
}

} // namespace
