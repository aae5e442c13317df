#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/rtl/Cp1250.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"

namespace {

struct Box {
    AnsiString text, caption;
};

// Collects the message boxes shown while it lives.
class BoxCollector {
public:
    BoxCollector() {
        m_previous = SetModuleMessageBoxHook([this](const AnsiString& text, const AnsiString& caption) {
            boxes.push_back({text, caption});
        });
    }
    ~BoxCollector() { SetModuleMessageBoxHook(std::move(m_previous)); }
    std::vector<Box> boxes;

private:
    TModuleMessageBoxHook m_previous;
};

struct SyllCase {
    const char* word; // UTF-8
    const char* syllable;
};

class FirstSyllableTest : public ::testing::TestWithParam<SyllCase> {};

TEST_P(FirstSyllableTest, SplitsAtTheFirstSyllableBoundary) {
    BoxCollector boxes;
    const SyllCase& c = GetParam();
    EXPECT_EQ(platform::Cp1250ToUtf8(FirstSyllable(platform::Utf8ToCp1250(c.word))), c.syllable) << c.word;
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Words, FirstSyllableTest,
    ::testing::Values(SyllCase{"mama", "MA"}, SyllCase{"matka", "MAT"}, SyllCase{"kot", "KOT"},
                      SyllCase{"wszystko", "WSZYS"}, SyllCase{"kwiatek", "KWIA"}, SyllCase{"pióro", "PIÓ"},
                      SyllCase{"pies.", "PIES"}, SyllCase{"auto", "AU"}, SyllCase{"dżem", "DŻEM"},
                      SyllCase{"rzeka!?", "RZE"}, SyllCase{"zamek,", "ZA"}, SyllCase{"Ćma", "ĆMA"},
                      SyllCase{"dziecko", "DZIEC"}, SyllCase{"prst", "PRST"},
                      // case does not matter, the result is written with the table's texts
                      SyllCase{"ŹdŹbŁo", "ŹDŹBŁO"}, SyllCase{"CHata", "CHA"},
                      // a leading vowel with one consonant after it is a syllable alone
                      SyllCase{"a", "A"}, SyllCase{"ósemka", "Ó"}, SyllCase{"ostry", "OS"},
                      // I before a vowel makes no syllable of its own
                      SyllCase{"niebo", "NIE"}, SyllCase{"ciąża", "CIĄ"}));

TEST(FirstSyllable, EmptyOrOnlyMarksGivesEmptyAndNoBox) {
    BoxCollector boxes;
    for (const char* word : {"", ".", "?!,.", "!!!"})
        EXPECT_EQ(FirstSyllable(word), "") << word;
    EXPECT_TRUE(boxes.boxes.empty());
}

struct UnknownCase {
    const char* word;
    const char* syllable; // of the phonemes before the unknown character
    const char* rest;     // the box text: the word from the unknown character on
};

class UnknownCharacterTest : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownCharacterTest, ReportsOnceAndEndsTheSplit) {
    BoxCollector boxes;
    const UnknownCase& c = GetParam();
    EXPECT_EQ(platform::Cp1250ToUtf8(FirstSyllable(platform::Utf8ToCp1250(c.word))), c.syllable);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(platform::Cp1250ToUtf8(boxes.boxes[0].caption), "nieznana głoska...");
    EXPECT_EQ(platform::Cp1250ToUtf8(boxes.boxes[0].text), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Words, UnknownCharacterTest,
    ::testing::Values(UnknownCase{"kot:", "KOT", ":"},   // only four marks are stripped
                      UnknownCase{"mama\"", "MA", "\""}, // closing quote
                      UnknownCase{"xenon", "", "xenon"}, // X is not in the table
                      UnknownCase{"biało-czerwony", "BIA", "-czerwony"}, UnknownCase{"ma3ka", "MA", "3ka"},
                      // marks are stripped only at the very end, so these reach the table
                      UnknownCase{"kawa.!x", "KA", ".!x"}, UnknownCase{"wieś.)", "WIEŚ", ".)"}));

} // namespace
