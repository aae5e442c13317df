/*
 * Pins what ParlistToString does to its two arguments: it sorts the list in place by key and
 * replaces the text with the pairs, each written as key=value followed by a semicolon and a space.
 * The parameterised cases take single rules; the two tests after them take bytes above ASCII and
 * equal keys. Both results are checked, the list by way of Keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Cp1250.h"
#include "util/Parlist.h"

namespace {

std::vector<AnsiString> Keys(const LPAR& list) {
    std::vector<AnsiString> keys;
    for (const PARAM& p : list)
        keys.push_back(p.first);
    return keys;
}

struct ParlistCase {
    LPAR input;
    AnsiString text;
    std::vector<AnsiString> keysAfter;
};

class ParlistToStringTest : public ::testing::TestWithParam<ParlistCase> {};

TEST_P(ParlistToStringTest, SortsByKeyAndJoins) {
    // GetParam gives a const case and ParlistToString reorders its argument, so the test works on
    // a copy.
    LPAR list = GetParam().input;
    // Old contents show that the text is replaced, not appended to.
    AnsiString text = "previous contents";
    ParlistToString(list, text);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(Keys(list), GetParam().keysAfter);
}

// Values are not escaped: "x=1; y" under key b yields "b=x=1; y; ", so the text cannot be split
// back into pairs reliably.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParlistToStringTest,
    ::testing::Values(ParlistCase{{{"EPoziom", "3"}, {"CkPierwszaSylaba", "0"}},
                                  "CkPierwszaSylaba=0; EPoziom=3; ",
                                  {"CkPierwszaSylaba", "EPoziom"}},
                      // upper-case ASCII before lower-case, whatever follows
                      ParlistCase{{{"aPoziom", "1"}, {"EPoziom", "2"}, {"Zeta", "3"}},
                                  "EPoziom=2; Zeta=3; aPoziom=1; ",
                                  {"EPoziom", "Zeta", "aPoziom"}},
                      // a prefix sorts first
                      ParlistCase{{{"EPoziomWyzszy", "9"}, {"EPoziom", "1"}},
                                  "EPoziom=1; EPoziomWyzszy=9; ",
                                  {"EPoziom", "EPoziomWyzszy"}},
                      ParlistCase{{}, "", {}}, ParlistCase{{{"EPusty", ""}}, "EPusty=; ", {"EPusty"}},
                      // values are copied unchanged and take no part in the order
                      ParlistCase{{{"b", "x=1; y"}, {"a", "zz"}}, "a=zz; b=x=1; y; ", {"a", "b"}}));

// Keys have to compare as unsigned bytes: z is 0x7A, ~ is 0x7E, then 0x9F and 0xA3. As signed
// chars the last two would be -97 and -93, ahead of all ASCII. The literals are split because a
// hex escape also swallows following hex digits such as a or d.
TEST(ParlistToString, PolishLettersSortAfterAllAscii) {
    // In Windows-1250 "Ł" is 0xA3 and "ź" 0x9F: both above every ASCII byte.
    LPAR list = {{"\xA3"
                  "aka",
                  "1"},
                 {"zebra", "2"},
                 {"\x9F"
                  "dzblo",
                  "3"},
                 {"~", "4"}};
    AnsiString text;
    ParlistToString(list, text);
    EXPECT_EQ(Keys(list), (std::vector<AnsiString>{"zebra", "~",
                                                   "\x9F"
                                                   "dzblo",
                                                   "\xA3"
                                                   "aka"}));
    EXPECT_EQ(text, "zebra=2; ~=4; \x9F"
                    "dzblo=3; \xA3"
                    "aka=1; ");
}

TEST(ParlistToString, KeepsDuplicateKeys) {
    LPAR list = {{"k", "1"}, {"a", "0"}, {"k", "2"}};
    AnsiString text;
    ParlistToString(list, text);
    ASSERT_EQ(list.size(), 3u);
    // The keys alone read the same for either order of the two k entries, so this check can be
    // exact.
    EXPECT_EQ(Keys(list), (std::vector<AnsiString>{"a", "k", "k"}));
    // Equal keys have no defined order between them.
    EXPECT_TRUE(text == "a=0; k=1; k=2; " || text == "a=0; k=2; k=1; ") << text;
}

} // namespace
