/*
 * Pins down two text helpers on small tables: one cuts sentence marks off the end of a word, the
 * other breaks a word into letter cells, read here through a wrapper that converts UTF-8 to
 * Windows-1250 and back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Cp1250.h"
#include "util/WordText.h"

namespace {

TEST(StripTrailingMarks, RemovesOnlyTheFourMarksAtTheEnd) {
    // Stripping stops at the first other character from the end: "a.b." loses only its last dot
    // and keeps the inner one.
    const std::pair<const char*, const char*> cases[] = {
        {"kota.", "kota"}, {"co?!", "co"}, {"nagle,", "nagle"},     {"a.b.", "a.b"}, {"kot:", "kot:"},
        {"...", ""},       {"", ""},       {"\"tak\".", "\"tak\""},
    };
    for (const auto& [word, bare] : cases)
        EXPECT_EQ(StripTrailingMarks(word), bare) << word;
}

std::vector<std::string> Units(const char* utf8) {
    std::vector<std::string> out;
    for (const AnsiString& u : LetterUnits(platform::Utf8ToCp1250(utf8)))
        out.push_back(platform::Cp1250ToUtf8(u));
    return out;
}

TEST(LetterUnits, DigraphsFillOneCellInAnyCase) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Units("szczur"), (V{"sz", "cz", "u", "r"}));
    EXPECT_EQ(Units("Szafa"), (V{"Sz", "a", "f", "a"}));
    // The i after dz takes a cell of its own.
    EXPECT_EQ(Units("dzień"), (V{"dz", "i", "e", "ń"}));
    EXPECT_EQ(Units("DŹwig"), (V{"DŹ", "w", "i", "g"}));
    EXPECT_EQ(Units("dżem"), (V{"dż", "e", "m"}));
    EXPECT_EQ(Units("rzeka"), (V{"rz", "e", "k", "a"}));
    EXPECT_EQ(Units("chata"), (V{"ch", "a", "t", "a"}));
    // no look-back: "ddz" splits as d + dz
    EXPECT_EQ(Units("ddz"), (V{"d", "dz"}));
    EXPECT_EQ(Units("s"), (V{"s"}));
    EXPECT_EQ(Units(""), V{});
}

} // namespace
