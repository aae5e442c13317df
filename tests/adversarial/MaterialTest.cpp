// The material loader against what content authors really write: a few hundred real Polish
// sayings, similes and proverbs, every kind of line end, and the slips that a text editor or a
// hurried author makes.
#include <fstream>
#include <sstream>

#include "tests/adversarial/Adversarial.h"
#include "util/Syll.h"
#include "util/WordText.h"

namespace adv {
namespace {

std::string ReadDataFile(const std::string& name) {
    std::ifstream in(std::string(ADV_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- line ends -------------------------------------------------------------------------------

struct LineEndCase {
    const char* name;
    std::string brk; // the line break used throughout
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, EveryBreakGivesTheSameItemsAndLineNumbers) {
    const std::string& b = GetParam().brk;
    const Loaded l = LoadUtf8("DPOR 1 1 3 Biały jak śnieg." + b + "DPOW 1 1 3 Mówić do ściany." + b + b +
                              "XXXX 1 1 1 a b c" + b + "DPRZ 1 1 5 Co nagle, to po diable.");
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.Items().size(), 3u);
    EXPECT_EQ(U(l.material[1][0].words), (Strings{"Biały", "jak", "śnieg."}));
    EXPECT_EQ(U(l.material[2][0].words), (Strings{"Mówić", "do", "ściany."}));
    EXPECT_EQ(U(l.material[3][0].answers), (Strings{"co_nagle,_to_po_diable"}));
    ASSERT_EQ(l.rejected.size(), 1u);
    EXPECT_EQ(l.rejected[0].line, 4); // the blank third line counts
    EXPECT_EQ(U(l.rejected[0].text), "XXXX 1 1 1 a b c");
    EXPECT_TRUE(l.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Material, LineEnds,
                         ::testing::Values(LineEndCase{"LF", "\n"}, LineEndCase{"CRLF", "\r\n"},
                                           // old editors: every item would run into one line
                                           LineEndCase{"CR", "\r"},
                                           // CR LF written once more in text mode
                                           LineEndCase{"CRCRLF", "\r\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stray carriage return inside a line (an editor's slip, or text pasted from elsewhere) is
// white space where the lines end with line feeds: the whole line is one item, not a short
// wrong item and a rejected tail. Only a file with no line feed at all ends lines at them.
TEST(MaterialLineEnds, AStrayCarriageReturnInsideALineIsWhiteSpace) {
    for (const std::string& brk : {std::string("\n"), std::string("\r\n")}) {
        const Loaded l =
            LoadUtf8("DPOR 1 1 3 Biały jak\rśnieg." + brk + "DPOW 1 1 4 Mieć muchy w\r\rnosie. $nos" + brk +
                     "DPRZ 1 1 5 Co nagle,\r to po diable.");
        ASSERT_EQ(l.result, 0);
        ASSERT_EQ(l.Items().size(), 3u);
        EXPECT_EQ(U(l.material[1][0].words), (Strings{"Biały", "jak", "śnieg."}));
        EXPECT_EQ(U(l.material[1][0].answers), (Strings{"śnieg"}));
        EXPECT_EQ(U(l.material[2][0].words), (Strings{"Mieć", "muchy", "w", "nosie."}));
        EXPECT_EQ(U(l.material[3][0].answers), (Strings{"co_nagle,_to_po_diable"}));
        EXPECT_EQ(l.material[3][0].words.size(), 5u);
        EXPECT_TRUE(l.rejected.empty());
        EXPECT_TRUE(l.warnings.empty());
    }
    // Without a single line feed every carriage return ends a line, a doubled one leaving a
    // blank line between.
    const Loaded cr =
        LoadUtf8("DPOR 1 1 3 Biały jak śnieg.\r\rDPOR 1 1 3 Czarny jak węgiel.\rXXXX 1 1 1 a b c");
    ASSERT_EQ(cr.Items().size(), 2u);
    EXPECT_EQ(U(cr.material[1][1].words), (Strings{"Czarny", "jak", "węgiel."}));
    ASSERT_EQ(cr.rejected.size(), 1u);
    EXPECT_EQ(cr.rejected[0].line, 4);
}

// ---- slips of authors and editors --------------------------------------------------------

struct SlipCase {
    const char* name;
    std::string line; // UTF-8
    std::optional<MaterialProblem> rejected;
    std::vector<MaterialProblem> warnings;
    Strings answers; // of the item, when kept
};

class Slips : public ::testing::TestWithParam<SlipCase> {};

TEST_P(Slips, AreRejectedOrKeptWithTheRightNote) {
    const SlipCase& c = GetParam();
    const Loaded l = LoadUtf8(c.line + "\nDPOR 1 1 3 Czarny jak węgiel.\n");
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.Problems(l.warnings), c.warnings);
    if (c.rejected) {
        ASSERT_EQ(l.rejected.size(), 1u);
        EXPECT_EQ(l.rejected[0].problem, *c.rejected) << MaterialProblemText(l.rejected[0].problem);
        EXPECT_EQ(l.Items().size(), 1u); // the next line loads all the same
    } else {
        EXPECT_TRUE(l.rejected.empty()) << MaterialProblemText(l.rejected[0].problem);
        ASSERT_EQ(l.Items().size(), 2u);
        const SngQuest& item = *l.Items()[l.Items()[0]->words.back() == A("węgiel.") ? 1 : 0];
        EXPECT_EQ(U(item.answers), c.answers);
        ASSERT_EQ(item.pictures.size(), item.answers.size());
        for (size_t i = 0; i < item.answers.size(); ++i)
            EXPECT_EQ(item.pictures[i], PictureName(item.answers[i]));
    }
}

using P = MaterialProblem;
INSTANTIATE_TEST_SUITE_P(
    Material, Slips,
    ::testing::Values(
        // a gap needs something to say: dashes, ellipses and quotes are not words
        SlipCase{"GapOnDash", "DPRZ 2 1 3 Co kraj – to obyczaj.", P::EmptyMissingWord, {}, {}},
        SlipCase{"GapOnEllipsis", "PDST 1 1 2 ala … kota", P::EmptyMissingWord, {}, {}},
        SlipCase{"GapOnQuotes", "PDST 1 1 2 ala „” kota", P::EmptyMissingWord, {}, {}},
        // a word processor joins "w" and "nie" with a no-break space: one word, gap 10 is outside
        SlipCase{"NoBreakSpace",
                 "DPRZ 1 1 10 Kto pod kim dołki kopie, ten sam w\u00A0nie wpada.",
                 P::GapOutsideSentence,
                 {P::NoBreakSpace},
                 {}},
        // 17 tokens: what is read as the three alternatives holds a word
        SlipCase{"AlternativesBeyondSixteen",
                 "DPOR 1 3 1 5 11 a b c d e f g h i j k $x $y $z",
                 P::AlternativesCut,
                 {},
                 {}},
        // kept, but the author should hear that the patient must type the quote and the mark
        SlipCase{"GapWithQuote",
                 "DPRZ 1 1 4 Złodziej krzyczy: „Łapać złodzieja!”",
                 std::nullopt,
                 {P::GapNotLettersOnly},
                 {"złodziej_krzyczy:_„łapać_złodzieja!”"}},
        SlipCase{"GapWithHyphen",
                 "PDST 1 1 1 Biało-czerwona flaga.",
                 std::nullopt,
                 {P::GapNotLettersOnly},
                 {"biało-czerwona"}},
        SlipCase{"GapOnNumber", "PDST 1 1 3 Ola ma 5 lat.", std::nullopt, {}, {"5"}},
        // "$" alone: the picture is named after the word, not "pic\.jpg"
        SlipCase{"EmptyAlternative",
                 "DPOW 1 1 3 Mówić do ściany. $",
                 std::nullopt,
                 {P::EmptyAlternative},
                 {"ściany"}},
        SlipCase{"EmptyProverbAlternative",
                 "DPRZ 1 1 5 Co nagle, to po diable. $",
                 std::nullopt,
                 {P::EmptyAlternative},
                 {"co_nagle,_to_po_diable"}},
        // two alternatives for one gap: the first becomes a word the patient would see
        SlipCase{"AlternativeTooMany",
                 "DPOW 1 1 3 Mówić do ściany. $ściana $mur",
                 std::nullopt,
                 {P::DollarWord},
                 {"mur"}},
        // the second last token is taken as an alternative without its "$": "kolor" loses its k
        SlipCase{"AlternativeWithoutDollar",
                 "DPOR 1 2 1 3 Czarny jak smoła kolor $smoła",
                 std::nullopt,
                 {P::AlternativeWithoutDollar},
                 {"olor", "smoła"}},
        // levels the settings panel cannot choose: the item is never handed out
        SlipCase{"LevelAboveThePanel",
                 "DPOR 7 1 3 Biały jak śnieg.",
                 std::nullopt,
                 {P::LevelNeverChosen},
                 {"śnieg"}},
        SlipCase{"LevelZero",
                 "DPRZ 0 1 5 Co nagle, to po diable.",
                 std::nullopt,
                 {P::LevelNeverChosen},
                 {"co_nagle,_to_po_diable"}},
        // a clean line has nothing to say
        SlipCase{"Clean", "PDST 1 1 3 ala ma kota", std::nullopt, {}, {"kota"}},
        SlipCase{
            "CleanWithTabs", "DPOW\t1\t1\t3\tMówić\tdo\tściany.\t$ściana\t", std::nullopt, {}, {"ściana"}},
        SlipCase{"CleanWithAlternatives",
                 "DPOR 2 2 1 3 Czarny jak smoła $czerń $smoła",
                 std::nullopt,
                 {},
                 {"czerń", "smoła"}}),
    [](const auto& info) { return std::string(info.param.name); });

// UTF-8 stored unconverted shows every Polish letter wrong: one warning, at the first such line.
TEST(MaterialEncoding, UnconvertedUtf8IsReportedOnce) {
    struct Case {
        AnsiString text;
        int warnedLine; // 0: none
    };
    const Case cases[] = {
        {"DPOR 1 1 3 Bia\xC5\x82y jak \xC5\x9Bnieg.\nDPOR 1 1 3 Zdrowy jak ryba.\nDPOW 1 1 1 "
         "M\xC3\xB3wi\xC4\x87 x y\n",
         1},
        {"DPOR 1 1 3 Zdrowy jak ryba.\nDPOW 1 1 3 Rzuca\xC4\x87 grochem o\n", 2},
        {"\xEF\xBB\xBF"
         "DPOR 1 1 3 Zdrowy jak ryba.\n",
         1},
        // Windows-1250 Polish, capitals and all, is no UTF-8
        {A("DPOR 1 1 3 ZAŻÓŁĆ GĘŚLĄ JAŹŃ\nDPOR 1 1 3 zażółć gęślą jaźń\nPDST 1 1 1 Ąą Ćć Ęę Łł Ńń Óó Śś Źź "
           "Żż\n"),
         0},
    };
    for (const Case& c : cases) {
        const Loaded l = LoadMaterialText(c.text);
        std::vector<int> lines;
        for (const MaterialNote& n : l.warnings)
            if (n.problem == P::Utf8Text) lines.push_back(n.line);
        EXPECT_EQ(lines, c.warnedLine ? std::vector<int>{c.warnedLine} : std::vector<int>{}) << U(c.text);
    }
}

// A line of megabytes without a break is refused by its first 999 characters, and the next
// line still loads.
TEST(MaterialSize, HugeLineIsRefusedByItsHead) {
    AnsiString text = "DPOR 1 1 1 " + AnsiString(5'000'000, 'x') + "\nDPOR 1 1 3 Zdrowy jak ryba.\n";
    const Loaded l = LoadMaterialText(text);
    ASSERT_EQ(l.rejected.size(), 1u);
    EXPECT_EQ(l.rejected[0].problem, P::LineTooLong);
    EXPECT_EQ(l.rejected[0].text.size(), size_t(kMaterialMaxLineLength));
    EXPECT_EQ(l.Items().size(), 1u);
}

// ---- real material -------------------------------------------------------------------------

bool OnlyTableLetters(const AnsiString& upperWord) {
    static const AnsiString kTable = A("ABCDEFGHIJKLMNOPRSTUWYZĄĆĘŁŃÓŚŹŻ");
    return upperWord.find_first_not_of(kTable) == AnsiString::npos;
}

TEST(RealMaterial, HundredsOfPolishLinesLoadCleanAndMakeSense) {
    const Loaded l = LoadUtf8(ReadDataFile("polish_material.txt"));
    ASSERT_EQ(l.result, 0);
    for (const MaterialNote& n : l.rejected)
        ADD_FAILURE() << "rejected line " << n.line << ": " << U(n.text);
    for (const MaterialNote& n : l.warnings)
        ADD_FAILURE() << "warning on line " << n.line << ": " << U(n.text);
    ASSERT_GT(l.Items().size(), 300u);
    EXPECT_TRUE(l.boxes.empty());

    Capture syllableBoxes;
    for (const SngQuest* q : l.Items()) {
        const std::string where = U(q->TextForm());
        ASSERT_FALSE(q->gaps.empty()) << where;
        ASSERT_EQ(q->answers.size(), q->group == 3 ? 1u : q->gaps.size()) << where;
        ASSERT_EQ(q->pictures.size(), q->answers.size()) << where;
        for (size_t i = 0; i < q->answers.size(); ++i) {
            EXPECT_FALSE(q->answers[i].empty()) << where;
            EXPECT_EQ(q->answers[i], AnsiLowerCase(q->answers[i])) << where;
            EXPECT_EQ(q->pictures[i], PictureName(q->answers[i])) << where;
        }
        for (const AnsiString& w : q->words)
            EXPECT_NE(w[0], '$') << where;
        // No sound is in the archive: every sound field stays empty.
        EXPECT_TRUE(q->promptSound.empty() && q->sentenceSound.empty()) << where;
        // The first syllable of a missing word made of table letters is a prefix of the word.
        for (int32_t g : q->gaps) {
            const AnsiString upper = AnsiUpperCase(StripTrailingMarks(q->words[size_t(g)]));
            ASSERT_TRUE(OnlyTableLetters(upper)) << where;
            const AnsiString syllable = FirstSyllable(q->words[size_t(g)]);
            EXPECT_FALSE(syllable.empty()) << where;
            EXPECT_EQ(upper.rfind(syllable, 0), 0u) << where << " " << U(syllable);
        }
        if (q->group == 0) { // sentence case
            EXPECT_EQ(q->words[0][0], AnsiUpperChar(q->words[0][0])) << where;
        }
    }
    EXPECT_TRUE(syllableBoxes.boxes.empty());
}

TEST(RealMaterial, SpotChecksOfWhatTheCheckShowsAnAuthor) {
    struct Spot {
        std::string line, text, expected;
        Strings pictures, syllables;
    };
    const Spot spots[] = {
        {"DPRZ 3 2 1 6 Gość w dom, Bóg w dom.",
         "DPRZ3 Gość w dom, Bóg w dom. 1{gość_w_dom,_bóg_w_dom} 6{dom}",
         "Gośćdom",
         {"pic\\gość_w_dom,_bóg_w_dom.jpg"},
         {"GOŚĆ", "DOM"}},
        {"DPOR 6 1 3 Pracowity jak pszczoła.",
         "DPOR6 Pracowity jak pszczoła. 3{pszczoła}",
         "pszczoła",
         {"pic\\pszczoła.jpg"},
         {"PSZCZO"}},
        {"DPOW 5 1 3 Spaść z deszczu pod rynnę. $deszcz",
         "DPOW5 Spaść z deszczu pod rynnę. 3{deszcz}",
         "deszczu",
         {"pic\\deszcz.jpg"},
         {"DESZ"}},
        // above level 14 the general set shows no pictures, but the item still names them
        {"PDST 16 1 1 źrebię biega po łące",
         "PDST16 Źrebię biega po łące. 1{źrebię}",
         "Źrebię",
         {"pic\\źrebię.jpg"},
         {"ŹRE"}},
        {"DPRZ 2 1 5 Nie dziel skóry na niedźwiedziu.",
         "DPRZ2 Nie dziel skóry na niedźwiedziu. 5{nie_dziel_skóry_na_niedźwiedziu}",
         "niedźwiedziu",
         {"pic\\nie_dziel_skóry_na_niedźwiedziu.jpg"},
         {"NIEDŹ"}},
        {"DPRZ 3 1 5 Umiesz liczyć? Licz na siebie!",
         "DPRZ3 Umiesz liczyć? Licz na siebie! 5{umiesz_liczyć?_licz_na_siebie}",
         "siebie",
         {"pic\\umiesz_liczyć?_licz_na_siebie.jpg"},
         {"SIE"}},
    };
    for (const Spot& s : spots) {
        const Loaded l = LoadUtf8(s.line + "\r\n");
        ASSERT_EQ(l.Items().size(), 1u) << s.line;
        const SngQuest& q = *l.Items()[0];
        EXPECT_EQ(U(q.TextForm()), s.text);
        EXPECT_EQ(U(ExpectedAnswer(q)), s.expected);
        EXPECT_EQ(U(q.pictures), s.pictures);
        Strings syllables;
        for (int32_t g : q.gaps)
            syllables.push_back(U(FirstSyllable(q.words[size_t(g)])));
        EXPECT_EQ(syllables, s.syllables) << s.line;
    }
}

} // namespace
} // namespace adv
