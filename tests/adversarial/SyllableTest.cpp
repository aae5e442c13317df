// The first-syllable splitter over a large list of real Polish words in every letter case and
// with the marks that close words, and spot checks of what it must find.
#include <fstream>

#include "tests/adversarial/Adversarial.h"
#include "util/Syll.h"
#include "util/WordText.h"

namespace adv {
namespace {

// Upper-case texts of the phoneme table: the longest first, so that a greedy cut of a result
// into table texts cannot get stuck on a letter that starts a digraph.
const std::vector<AnsiString>& TableTexts() {
    static const std::vector<AnsiString> texts = [] {
        std::vector<AnsiString> t;
        for (const char* s :
             {"CZ", "DZ", "DŻ", "DŹ", "CH", "SZ", "RZ", "IA", "IE", "IO", "IU", "IĄ", "IĘ", "IÓ", "AU"})
            t.push_back(A(s));
        for (char c : std::string("ABCDEFGHIJKLMNOPRSTUWYZ"))
            t.push_back(AnsiString(1, c));
        for (const char* s : {"Ą", "Ć", "Ę", "Ń", "Ś", "Ó", "Ż", "Ź", "Ł"})
            t.push_back(A(s));
        return t;
    }();
    return texts;
}

bool InTable(char c) {
    for (const AnsiString& t : TableTexts())
        if (t.size() == 1 && t[0] == AnsiUpperChar(c)) return true;
    return false;
}

bool MadeOfTableTexts(const AnsiString& s) {
    size_t pos = 0;
    while (pos < s.size()) {
        bool matched = false;
        for (const AnsiString& t : TableTexts())
            if (s.compare(pos, t.size(), t) == 0) {
                pos += t.size();
                matched = true;
                break;
            }
        if (!matched) return false;
    }
    return true;
}

std::vector<AnsiString> WordForms() {
    std::ifstream in(std::string(ADV_DATA_DIR) + "/polish_words.txt");
    EXPECT_TRUE(in.good());
    std::vector<AnsiString> forms;
    std::string w;
    while (in >> w) {
        const AnsiString word = A(w);
        AnsiString capital = word;
        capital[0] = AnsiUpperChar(capital[0]);
        for (const AnsiString& f : {word, capital, AnsiUpperCase(word)})
            for (const char* mark : {"", ".", ",", "!?", "..."})
                forms.push_back(f + mark);
    }
    return forms;
}

TEST(FirstSyllableOverRealWords, InvariantsHoldForThousandsOfForms) {
    const std::vector<AnsiString> forms = WordForms();
    ASSERT_GT(forms.size(), 10'000u);
    size_t withBox = 0;
    for (const AnsiString& form : forms) {
        Capture capture;
        const AnsiString result = FirstSyllable(form);
        const AnsiString bare = StripTrailingMarks(form);
        const std::string where = U(form) + " -> " + U(result);
        EXPECT_EQ(result, AnsiUpperCase(result)) << where;
        EXPECT_LE(result.size(), bare.size()) << where;
        EXPECT_TRUE(MadeOfTableTexts(result)) << where;

        const size_t unknown = [&] {
            for (size_t i = 0; i < bare.size(); ++i)
                if (!InTable(bare[i])) return i;
            return AnsiString::npos;
        }();
        if (unknown == AnsiString::npos) {
            // Only known letters: no message, and the syllable is where the word begins.
            EXPECT_TRUE(capture.boxes.empty()) << where;
            EXPECT_EQ(AnsiUpperCase(bare).rfind(result, 0), 0u) << where;
            EXPECT_FALSE(result.empty()) << where;
        } else {
            ++withBox;
            ASSERT_EQ(capture.boxes.size(), 1u) << where;
            EXPECT_EQ(capture.boxes[0], U(bare.substr(unknown))) << where;
            EXPECT_EQ(capture.captions[0], "nieznana głoska...");
            EXPECT_LE(result.size(), unknown) << where;
        }
    }
    EXPECT_LT(withBox, forms.size() / 100); // the list is real Polish: hardly any unknown letter
}

TEST(FirstSyllableOverRealWords, SpotChecks) {
    struct Case {
        const char* word;
        const char* syllable;
        const char* box; // nullptr: no message
    };
    const Case cases[] = {
        {"chrząszcz", "CHRZĄSZCZ", nullptr}, // one vowel: the whole word
        {"źdźbło", "ŹDŹBŁO", nullptr},
        {"wstrząs", "WSTRZĄS", nullptr},
        {"szczęście", "SZCZĘŚ", nullptr}, // Ś, C between Ę and IE: one of them joins
        {"pszczoła", "PSZCZO", nullptr},
        {"niedźwiedź", "NIEDŹ", nullptr},
        {"dżdżownica", "DŻDŻOW", nullptr},
        {"rzodkiewka", "RZOD", nullptr},
        {"bezwzględny", "BEZ", nullptr},
        {"jabłko", "JAB", nullptr},
        {"Kraków.", "KRA", nullptr},
        {"ósmy", "ÓS", nullptr},
        {"ogień", "O", nullptr}, // G alone between O and IE
        {"ucho", "U", nullptr},  // CH is one consonant
        {"ziemia", "ZIE", nullptr},
        {"miód", "MIÓD", nullptr}, // IÓ is one vowel
        {"dziś", "DZIŚ", nullptr},
        {"Europa", "E", nullptr}, // EU is no diphthong of the table
        {"autobus", "AU", nullptr},
        {"nauka", "NAU", nullptr}, // AU wherever it stands
        {"Laura", "LAU", nullptr},
        {"ZAMEK!?", "ZA", nullptr},
        {"Ąę", "Ą", nullptr},
        {"kota”", "KO", "”"}, // a closing quote is not stripped
        {"x-ray", "", "x-ray"},
        {"8:15", "", "8:15"},
        {"„Kubę”", "", "„Kubę”"},
        {"Müller", "M", "üller"},
        {"", "", nullptr},
        {"...!", "", nullptr},
    };
    for (const Case& c : cases) {
        Capture capture;
        EXPECT_EQ(U(FirstSyllable(A(c.word))), c.syllable) << c.word;
        EXPECT_EQ(capture.boxes, c.box ? Strings{c.box} : Strings{}) << c.word;
    }
}

} // namespace
} // namespace adv
