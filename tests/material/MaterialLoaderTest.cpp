/*
 * Checks how material text becomes quest items, media names, log lines and message boxes, without
 * an archive. Load converts UTF-8 to Windows-1250 and hands it to LoadRaw, which runs the loader
 * with a made-up set of existing files, then the resource check, and returns what both produced as
 * one Loaded. The log sink and the message box hook are global, so LoadRaw swaps them in and puts
 * the old ones back before it returns. Two parameterized suites hold the tables of sound names and
 * malformed lines; the other tests compare single loads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace {

using Strings = std::vector<std::string>;

// Results go back to UTF-8 before they are compared, so that expected values can be written as
// plain literals in this UTF-8 source and failures print readably.
std::string U(const AnsiString& s) {
    return platform::Cp1250ToUtf8(s);
}
AnsiString A(const std::string& utf8) {
    return platform::Utf8ToCp1250(utf8);
}
Strings U(const std::vector<AnsiString>& list) {
    Strings out;
    for (const AnsiString& s : list)
        out.push_back(U(s));
    return out;
}

// A message box the loader asked for, both strings already in UTF-8.
struct Box {
    std::string text, caption;
};

// One load of a material text (UTF-8, converted to Windows-1250) with the log in memory and
// the message boxes collected.
struct Loaded {
    // Neither 0 (loaded) nor 1 (failed), so a result that was never set matches no expectation.
    int result = -1;
    // Indexed by group number: 0 PDST, 1 DPOR, 2 DPOW, 3 DPRZ.
    QuestSet material;
    std::vector<AnsiString> sounds, pictures;
    // A rejected line gives no item; a line with a warning is kept in an altered form, for example
    // with a token cut or its gaps reordered.
    std::vector<MaterialNote> rejected, warnings;
    std::vector<Box> boxes;
    Strings log;
    // What the resource check logged, apart from the loading's lines in `log`.
    Strings checkLog;

    // at() throws for an item that did not load, which fails the test instead of reading past the
    // end.
    const SngQuest& Item(int group, size_t index = 0) const { return material.at(group).at(index); }
    size_t ItemCount() const {
        size_t n = 0;
        for (const QuestTopic& t : material)
            n += t.size();
        return n;
    }
};

// raw: already Windows-1250 bytes (for zero bytes and the like).
Loaded LoadRaw(std::optional<AnsiString> text, const std::set<std::string>& presentUtf8 = {}) {
    // Names are lower-cased here and again at lookup, so case does not matter. This happens after
    // the conversion to Windows-1250, because AnsiLowerCase works on that code page's Polish
    // letters, not on UTF-8 bytes.
    std::set<AnsiString> present;
    for (const std::string& p : presentUtf8)
        present.insert(AnsiLowerCase(A(p)));
    Loaded out;
    CMemoryLogSink sink;
    CLogSink* previousSink = SetLogSink(&sink);
    // The hook writes into the local `out`, so it must be replaced again before this function
    // returns.
    TModuleMessageBoxHook previousHook =
        SetModuleMessageBoxHook([&out](const AnsiString& t, const AnsiString& c) {
            out.boxes.push_back({U(t), U(c)});
        });

    // An absent text stands for an archive without the material entry, which differs from an empty
    // text. The lookup refers to the local `present`, which outlives the loader because it was
    // declared first.
    MaterialLoader loader(std::move(text), [&present](const AnsiString& name) {
        return present.count(AnsiLowerCase(name)) > 0;
    });
    out.result = loader.LoadMaterial(out.material, out.sounds, out.pictures);
    out.rejected = loader.Rejected();
    out.warnings = loader.Warnings();
    out.log = U(sink.lines);
    // Emptied between the two steps so that checkLog holds the resource check's lines alone.
    sink.lines.clear();
    // Runs after a failed load too; the lists are then whatever the load left in them.
    loader.CheckResources(out.sounds, out.pictures);
    out.checkLog = U(sink.lines);

    // Both globals are restored while `sink` still exists; a later log call through a left-over
    // pointer would write to a dead object.
    SetModuleMessageBoxHook(std::move(previousHook));
    SetLogSink(previousSink);
    return out;
}

// Takes the length from the array, so zero bytes inside the literal survive, and N - 1 drops just
// the closing one. "a\0b" has N = 4 and gives three bytes.
template <size_t N> AnsiString Bytes(const char (&s)[N]) {
    return AnsiString(s, N - 1);
}

Loaded Load(const std::string& utf8, const std::set<std::string>& present = {}) {
    return LoadRaw(A(utf8), present);
}

// ---- the model ---------------------------------------------------------------------------

TEST(SngQuest, TextFormListsWordsAndGapAnswers) {
    // A material line holds the group code, the level, the number of gaps, the gap positions
    // counted from 1, and then the words. Here that is level 3 with one gap, at word 3.
    const Loaded l = Load("DPOR 3 1 3 Biały jak śnieg.\n");
    ASSERT_EQ(l.material[1].size(), 1u);
    // The form joins code and level, then the sentence, then each gap's position with its answer.
    // The answer has lost the full stop that the word keeps.
    EXPECT_EQ(U(l.Item(1).TextForm()), "DPOR3 Biały jak śnieg. 3{śnieg}");
}

TEST(SngQuest, ProverbTextFormShowsTheSentenceAnswerThenTheWordsOfFurtherGaps) {
    // Level 2 with two gaps, at words 1 and 3. The first gap shows the answer for the whole
    // sentence, and the second, having no answer of its own, shows its word.
    const Loaded l = Load("DPRZ 2 2 1 3 Gdzie kucharek sześć, tam nie ma co jeść.\n");
    ASSERT_EQ(l.material[3].size(), 1u);
    EXPECT_EQ(U(l.Item(3).TextForm()), "DPRZ2 Gdzie kucharek sześć, tam nie ma co jeść. "
                                       "1{gdzie_kucharek_sześć,_tam_nie_ma_co_jeść} 3{sześć}");
    // One answer and one picture for the whole proverb, however many gaps it has.
    EXPECT_EQ(l.Item(3).gaps, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(l.Item(3).answers.size(), 1u);
    EXPECT_EQ(U(l.pictures), (Strings{"pic\\gdzie_kucharek_sześć,_tam_nie_ma_co_jeść.jpg"}));
    // The typed answer is still made of the gap words, \"Gdzie\" and \"sześć\", with the comma
    // gone and no space between them.
    EXPECT_EQ(U(ExpectedAnswer(l.Item(3))), "Gdziesześć");
}

// Case is ignored, but nothing else is: a missing Polish accent, a trailing space or a full stop
// makes the answer wrong. Closing marks therefore have to be gone from the expected answer before
// the comparison. Two empty strings are equal and so count as correct.
TEST(SngQuest, IsCorrectComparesAfterWindows1250UpperCasing) {
    const struct {
        const char* given;
        const char* expected;
        bool correct;
    } cases[] = {
        {"ściany", "ściany", true},  {"ŚCIANY", "ściany", true},   {"Źdźbło", "źDŹBŁO", true},
        {"sciany", "ściany", false}, {"ściany ", "ściany", false}, {"", "", true},
        {"kota", "kota.", false},
    };
    for (const auto& c : cases) {
        SngQuest q;
        q.given = A(c.given);
        q.expected = A(c.expected);
        EXPECT_EQ(q.IsCorrect(), c.correct) << c.given << " / " << c.expected;
    }
}

TEST(SngQuest, ExpectedAnswerJoinsTheGapWordsWithoutClosingMarks) {
    // The first line has gaps at words 1 and 3, the second has one at word 3 with an alternative
    // after the sentence.
    const Loaded l = Load("DPOR 1 2 1 3 Głodny, jak wilk?!\n"
                          "DPOW 1 1 3 Mówić do ściany. $ściana\n");
    // Both marks of \"wilk?!\" are dropped here, whereas a sound name loses just one per word.
    EXPECT_EQ(U(ExpectedAnswer(l.Item(1))), "Głodnywilk");
    // The expected answer is the word of the sentence, not the alternative.
    EXPECT_EQ(U(ExpectedAnswer(l.Item(2))), "ściany");
    EXPECT_EQ(U(l.Item(2).answers), (Strings{"ściana"}));
    EXPECT_EQ(U(l.Item(2).pictures), (Strings{"pic\\ściana.jpg"}));
}

TEST(QuestGroups, CodesAndNumbers) {
    // Codes match in upper case alone, and an unknown one gives -1. The reverse lookup gives an
    // empty string outside 0 to 3, so -1 can be passed on to it without harm.
    EXPECT_EQ(QuestGroupOfCode("PDST"), 0);
    EXPECT_EQ(QuestGroupOfCode("DPRZ"), 3);
    EXPECT_EQ(QuestGroupOfCode("dpor"), -1);
    EXPECT_EQ(QuestGroupOfCode(""), -1);
    EXPECT_EQ(QuestGroupCode(2), "DPOW");
    EXPECT_EQ(QuestGroupCode(4), "");
    EXPECT_EQ(QuestGroupCode(-1), "");
}

// ---- loading -------------------------------------------------------------------------------

TEST(LoadMaterial, GeneralSetGetsSentenceCaseOtherGroupsDoNot) {
    // The same sentence in two groups, so that the group is the one difference between the
    // results.
    const Loaded l = Load("PDST 1 1 2 ala ma kota\n"
                          "DPOR 1 1 2 ala ma kota\n");
    ASSERT_EQ(l.material.size(), 4u);
    EXPECT_EQ(U(l.Item(0).words), (Strings{"Ala", "ma", "kota."}));
    EXPECT_EQ(U(l.Item(0).answers), (Strings{"ma"}));
    EXPECT_EQ(U(l.Item(0).pictures), (Strings{"pic\\ma.jpg"}));
    // Position 2 in the line is stored as index 1.
    EXPECT_EQ(l.Item(0).gaps, (std::vector<int32_t>{1}));
    EXPECT_EQ(U(l.Item(1).words), (Strings{"ala", "ma", "kota"}));
    EXPECT_EQ(l.Item(1).group, 1);
    EXPECT_EQ(l.Item(1).soundsLooked, 1);
}

TEST(LoadMaterial, SentenceCaseTable) {
    // The capital and the full stop go together: when the first character is not a lower-case
    // letter the loader knows, as with \"Ala\", \"šum\" and \"1ala\", no stop is added either.
    // When it is, the stop is added unless the last word holds a full stop, question mark or
    // exclamation mark.
    const struct {
        const char* line;
        Strings words;
    } cases[] = {
        {"PDST 1 1 2 Ala ma kota", {"Ala", "ma", "kota"}},  // already upper case: no stop
        {"PDST 1 1 2 żaba i staw", {"Żaba", "i", "staw."}}, // Polish letter
        {"PDST 1 1 2 ćma lata nocą", {"Ćma", "lata", "nocą."}},
        {"PDST 1 1 2 ala ma kota?", {"Ala", "ma", "kota?"}}, // a mark anywhere in the last word
        {"PDST 1 1 2 ala ma ko!ta", {"Ala", "ma", "ko!ta"}},
        {"PDST 1 1 2 ala ma kota,", {"Ala", "ma", "kota,."}}, // a comma is no sentence end
        {"PDST 1 1 2 šum ma kota", {"šum", "ma", "kota"}},    // š is not one of the nine
        {"PDST 1 1 2 1ala ma kota", {"1ala", "ma", "kota"}},
    };
    for (const auto& c : cases) {
        const Loaded l = Load(std::string(c.line) + "\n");
        ASSERT_EQ(l.material[0].size(), 1u) << c.line;
        EXPECT_EQ(U(l.Item(0).words), c.words) << c.line;
    }
}

TEST(LoadMaterial, AlternativesAreTheLastTokensWhenTheLastBeginsWithDollar) {
    // Outside the proverbs as many tokens are taken as there are gaps. With two gaps, \"xkolor\"
    // and \"$smola\" both leave the sentence although one of them has a dollar.
    const Loaded l = Load("DPOR 1 2 1 3 Czarny jak smoła xkolor $smola\n");
    ASSERT_EQ(l.material[1].size(), 1u);
    const SngQuest& q = l.Item(1);
    EXPECT_EQ(U(q.words), (Strings{"Czarny", "jak", "smoła"}));
    // both last tokens are alternatives, the first character of each dropped
    EXPECT_EQ(U(q.answers), (Strings{"kolor", "smola"}));
    EXPECT_EQ(U(q.pictures), (Strings{"pic\\kolor.jpg", "pic\\smola.jpg"}));
    // Judging uses the sentence's words, so the alternatives change the shown answer and the
    // picture but not what has to be typed.
    EXPECT_EQ(U(ExpectedAnswer(q)), "Czarnysmoła");
}

TEST(LoadMaterial, ADollarThatIsNotLastIsAWord) {
    // The dollar is looked for on the last token, here \"kota\". The first word therefore keeps
    // its dollar, in the answer as well.
    const Loaded l = Load("DPOR 1 1 1 $ala ma kota\n");
    ASSERT_EQ(l.material[1].size(), 1u);
    EXPECT_EQ(U(l.Item(1).words), (Strings{"$ala", "ma", "kota"}));
    EXPECT_EQ(U(l.Item(1).answers), (Strings{"$ala"}));
}

TEST(LoadMaterial, ProverbPictureIsTheWholeSentence) {
    // The name is the sentence in lower case, joined by underscores, without the final stop. The
    // comma inside stays, so the picture's file name must contain it too.
    const Loaded l = Load("DPRZ 1 1 5 Co nagle, to po diable.\n");
    ASSERT_EQ(l.material[3].size(), 1u);
    const SngQuest& q = l.Item(3);
    EXPECT_EQ(U(q.answers), (Strings{"co_nagle,_to_po_diable"}));
    EXPECT_EQ(U(q.pictures), (Strings{"pic\\co_nagle,_to_po_diable.jpg"}));
    EXPECT_EQ(U(l.pictures), (Strings{"pic\\co_nagle,_to_po_diable.jpg"}));
}

TEST(LoadMaterial, ProverbWithAlternativeTakesItAsTheSentenceAnswer) {
    // A proverb has one answer for the whole sentence, so one token is taken as the alternative
    // even with two gaps. Taking two would have cost the sentence the word \"koniowi\". The
    // alternative is lower-cased.
    const Loaded l = Load("DPRZ 1 2 1 2 Darowanemu koniowi $Koń\n");
    ASSERT_EQ(l.material[3].size(), 1u);
    EXPECT_EQ(U(l.Item(3).words), (Strings{"Darowanemu", "koniowi"}));
    EXPECT_EQ(U(l.Item(3).answers), (Strings{"koń"}));
    EXPECT_EQ(U(l.Item(3).pictures), (Strings{"pic\\koń.jpg"}));
}

TEST(LoadMaterial, GeneralSetAboveLevel14HasNoPicturesToLoad) {
    // 14 is the last level of PDST whose pictures are loaded, so the two lines lie on either side
    // of the limit.
    const Loaded l = Load("PDST 15 1 2 Ala ma kota\nPDST 14 1 2 Ala ma psa\n");
    ASSERT_EQ(l.material[0].size(), 2u);
    EXPECT_EQ(l.Item(0, 0).noPictures, 1);
    EXPECT_EQ(l.Item(0, 1).noPictures, 0);
    // The item still carries the picture's name; it is the list of pictures to load that leaves it
    // out.
    EXPECT_EQ(U(l.Item(0, 0).pictures), (Strings{"pic\\ma.jpg"}));
    EXPECT_EQ(U(l.pictures), (Strings{"pic\\ma.jpg"})); // only the level-14 item's
}

// One DPOR or DPOW line, the files that exist, and the names expected from them. soundNames is the
// list of files to load, which is filled even when the item itself gets no sounds.
struct SoundCase {
    const char* line;
    std::set<std::string> present;
    const char* promptText;
    const char* promptSound;
    const char* sentenceText;
    const char* sentenceSound;
    Strings soundNames;
};

class SoundNamesTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundNamesTest, PromptAndSentenceSounds) {
    const SoundCase& c = GetParam();
    const Loaded l = Load(std::string(c.line) + "\n", c.present);
    // The next line picks whichever of the two groups is filled, which needs exactly one item to
    // be there.
    ASSERT_EQ(l.ItemCount(), 1u);
    const SngQuest& q = l.material[1].empty() ? l.Item(2) : l.Item(1);
    EXPECT_EQ(U(q.promptText), c.promptText);
    EXPECT_EQ(U(q.promptSound), c.promptSound);
    // The sentence's sound depends on the prompt having been found, not on its own file. With the
    // shorter prompt it is set although its file is not among those present; with no prompt it
    // stays empty although its file is.
    EXPECT_EQ(U(q.sentenceText), c.sentenceText);
    EXPECT_EQ(U(q.sentenceSound), c.sentenceSound);
    // Two names per item, prompt first and sentence second, even when both are the same. A prompt
    // found in its shorter form is listed under that shorter name.
    EXPECT_EQ(U(l.sounds), c.soundNames);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SoundNamesTest,
    ::testing::Values(
        // a single gap at the last word: the prompt comes from wav\quimn\ .
        SoundCase{"DPOR 1 1 3 Biały jak śnieg.",
                  {"wav\\quimn\\Biały_jak_śnieg.wav"},
                  "Biały_jak_śnieg",
                  "wav\\quimn\\Biały_jak_śnieg.wav",
                  "Biały_jak_śnieg",
                  "wav\\quimp\\Biały_jak_śnieg.wav",
                  {"wav\\quimn\\Biały_jak_śnieg.wav", "wav\\quimp\\Biały_jak_śnieg.wav"}},
        // the shorter prompt, without the last word
        SoundCase{"DPOR 1 1 3 Biały jak śnieg.",
                  {"WAV\\QUIMN\\BIAŁY_JAK.WAV"},
                  "Biały_jak",
                  "wav\\quimn\\Biały_jak.wav",
                  "Biały_jak_śnieg",
                  "wav\\quimp\\Biały_jak_śnieg.wav",
                  {"wav\\quimn\\Biały_jak.wav", "wav\\quimp\\Biały_jak_śnieg.wav"}},
        // a gap elsewhere: wav\quimp\ ; one closing mark per word goes
        SoundCase{"DPOW 1 1 1 Głodny, jak wilk?!",
                  {"wav\\quimp\\Głodny_jak_wilk?.wav"},
                  "Głodny_jak_wilk?",
                  "wav\\quimp\\Głodny_jak_wilk?.wav",
                  "Głodny_jak_wilk?",
                  "wav\\quimp\\Głodny_jak_wilk?.wav",
                  {"wav\\quimp\\Głodny_jak_wilk?.wav", "wav\\quimp\\Głodny_jak_wilk?.wav"}},
        // two gaps, the last among them: still wav\quimp\ .
        SoundCase{"DPOR 1 2 1 3 Biały jak śnieg.",
                  {"wav\\quimp\\Biały_jak_śnieg.wav"},
                  "Biały_jak_śnieg",
                  "wav\\quimp\\Biały_jak_śnieg.wav",
                  "Biały_jak_śnieg",
                  "wav\\quimp\\Biały_jak_śnieg.wav",
                  {"wav\\quimp\\Biały_jak_śnieg.wav", "wav\\quimp\\Biały_jak_śnieg.wav"}},
        // neither prompt present: no sounds, both names listed
        SoundCase{"DPOR 1 1 3 Biały jak śnieg.",
                  {"wav\\quimp\\Biały_jak_śnieg.wav"},
                  "",
                  "",
                  "",
                  "",
                  {"wav\\quimn\\Biały_jak_śnieg.wav", "wav\\quimp\\Biały_jak_śnieg.wav"}}));

// A missing entry gives the error line without the line that announces loading. The four groups
// still exist, empty.
TEST(LoadMaterial, MissingMaterialEntryFailsWithTheLogLine) {
    const Loaded l = LoadRaw(std::nullopt);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.log, (Strings{"Wystąpił błąd przy ładowaniu zasobów."}));
    ASSERT_EQ(l.material.size(), 4u);
    EXPECT_EQ(l.ItemCount(), 0u);
}

TEST(LoadMaterial, LogsStartAndEndAndKeepsFileOrderWithinGroups) {
    // The levels of the DPOR lines run 2, 1, 2, so sorting by level would show up as a changed
    // order below.
    const Loaded l = Load("DPOR 2 1 1 a b c\n"
                          "PDST 1 1 1 Dom stoi tu.\n"
                          "DPOR 1 1 1 d e f\n"
                          "DPOR 2 1 1 g h i"); // the last line needs no line feed
    EXPECT_EQ(l.result, 0);
    // A load without rejected lines or warnings logs exactly these two; other tests count further
    // lines from there.
    EXPECT_EQ(l.log, (Strings{"Rozpoczęcie ładowania zasobów.", "Ładowanie zasobów zakończone pomyślnie."}));
    ASSERT_EQ(l.material[1].size(), 3u);
    EXPECT_EQ(U(l.Item(1, 0).words[0]), "a");
    EXPECT_EQ(U(l.Item(1, 1).words[0]), "d");
    EXPECT_EQ(U(l.Item(1, 2).words[0]), "g");
    EXPECT_EQ(l.Item(1, 1).level, 1);
    EXPECT_EQ(l.material[0].size(), 1u);
    EXPECT_TRUE(l.rejected.empty());
}

TEST(CheckResources, ListsMissingNamesNumberedPerList) {
    const Loaded l = Load("DPOR 1 1 3 Biały jak śnieg.\nDPOW 1 2 1 2 Ala ma kota\n",
                          {"wav\\quimn\\Biały_jak_śnieg.wav", "pic\\ala.jpg"});
    EXPECT_EQ(U(l.sounds), (Strings{"wav\\quimn\\Biały_jak_śnieg.wav", "wav\\quimp\\Biały_jak_śnieg.wav",
                                    "wav\\quimp\\Ala_ma_kota.wav", "wav\\quimp\\Ala_ma_kota.wav"}));
    EXPECT_EQ(U(l.pictures), (Strings{"pic\\śnieg.jpg", "pic\\ala.jpg", "pic\\ma.jpg"}));
    // Numbers are places in the full lists, not a count of what is missing, and start again at 1
    // for pictures. A name listed twice is reported twice, as 3 and 4 here.
    EXPECT_EQ(l.checkLog, (Strings{"Lista brakujących zasobów:"
                                   "\nNr: 2:\twav\\quimp\\Biały_jak_śnieg.wav"
                                   "\nNr: 3:\twav\\quimp\\Ala_ma_kota.wav"
                                   "\nNr: 4:\twav\\quimp\\Ala_ma_kota.wav"
                                   "\nNr: 1:\tpic\\śnieg.jpg"
                                   "\nNr: 3:\tpic\\ma.jpg"}));
}

// The heading is logged even with nothing under it, so an empty list shows that the check has run.
TEST(CheckResources, NothingMissingLogsTheHeadingAlone) {
    const Loaded l =
        Load("DPOR 1 1 3 Biały jak śnieg.\n",
             {"wav\\quimn\\Biały_jak_śnieg.wav", "wav\\quimp\\Biały_jak_śnieg.wav", "pic\\śnieg.jpg"});
    EXPECT_EQ(l.checkLog, (Strings{"Lista brakujących zasobów:"}));
}

// ---- malformed material ------------------------------------------------------------------

struct BadLineCase {
    std::string line; // UTF-8, without its line feed
    // No value for a line that loads as an item and for a blank one, which is passed over without
    // a report.
    std::optional<MaterialProblem> rejected;
    bool box; // the "!" message box with the line
    // Whether the log names the line. A line with too few fields or an unreadable level or gap
    // count is recorded as rejected but not logged.
    bool logged;
};

// The rows stand in pairs around the limits. 12 words load and 13 do not; 3 gaps load and 4 do
// not. Gap words may fill 30 letter cells together, so 15 + 16 = 31 is refused, while thirty times
// \"sz\" passes because the pair takes one cell. The plain sentence has 22 characters, so 977
// spaces make 999, which loads, and 978 make 1000, which does not.
class MalformedLineTest : public ::testing::TestWithParam<BadLineCase> {};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_P(MalformedLineTest, IsSkippedReportedAndNeverBreaksTheNextLine) {
    const BadLineCase& c = GetParam();
    // The good line follows the tested one, so a bad line that swallowed its line feed or left
    // parser state behind would damage it.
    const Loaded l = Load(c.line + "\nDPOR 1 1 1 dobra linia\n");
    EXPECT_EQ(l.result, 0);
    // the good line after it always loads
    ASSERT_FALSE(l.material[1].empty());
    // Taken from the back, because a tested line that is fine after all may have put its own DPOR
    // item in front.
    EXPECT_EQ(U(l.material[1].back().words), (Strings{"dobra", "linia"}));

    if (c.rejected) {
        ASSERT_EQ(l.rejected.size(), 1u);
        EXPECT_EQ(l.rejected[0].problem, *c.rejected) << MaterialProblemText(l.rejected[0].problem);
        // Lines are counted from 1.
        EXPECT_EQ(l.rejected[0].line, 1);
        // An overlong line is reported cut to the limit. The rejected rows are plain ASCII, so
        // cutting the UTF-8 text by bytes gives the same characters.
        EXPECT_EQ(U(l.rejected[0].text), c.line.substr(0, kMaterialMaxLineLength));
        EXPECT_EQ(l.ItemCount(), 1u);
        // Exactly the good line's prompt and sentence names: the rejected line has left nothing in
        // the list.
        EXPECT_TRUE(l.sounds.size() == 2 && U(l.sounds[1]) == "wav\\quimp\\dobra_linia.wav");
    } else {
        EXPECT_TRUE(l.rejected.empty());
    }
    if (c.box) {
        ASSERT_EQ(l.boxes.size(), 1u);
        EXPECT_EQ(l.boxes[0].caption, "!");
        // The box shows the line as it was written, not the reason for its refusal.
        EXPECT_EQ(l.boxes[0].text, c.line);
    } else {
        EXPECT_TRUE(l.boxes.empty());
    }
    // The start and end lines, with the report of the skipped line between them when there is one.
    EXPECT_EQ(l.log.size(), c.logged ? 3u : 2u);
    if (c.logged) {
        ASSERT_EQ(l.log.size(), 3u);
        // rfind with position 0 tests for a prefix. The text after the bracket is left open, so
        // the wording of a reason can change without breaking this.
        EXPECT_EQ(l.log[1].rfind("Pominięty wiersz materiału nr 1 (", 0), 0u) << l.log[1];
    }
}

// The defaults fit most refusals: a log line and no box. Rows for gaps outside the sentence turn
// the box on, and rows for unreadable fields turn the log off.
BadLineCase Bad(std::string line, MaterialProblem p, bool box = false, bool logged = true) {
    return {std::move(line), p, box, logged};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLineTest,
    ::testing::Values(
        BadLineCase{"", std::nullopt, false, false}, BadLineCase{" \t\v\f\r ", std::nullopt, false, false},
        Bad("PDST 1", MaterialProblem::TooFewFields, false, false),
        Bad("PDST 1 1 1 ala", MaterialProblem::TooFewFields, false, false),
        Bad("komentarz", MaterialProblem::TooFewFields, false, false),
        Bad("PDST x 1 1 a b c", MaterialProblem::LevelNotNumber, false, false),
        Bad("PDST 1 y 1 a b c", MaterialProblem::GapCountNotNumber, false, false),
        // the level's digits end at the x, which the gap count then fails on
        Bad("DPOR 3x 1 2 ala ma kota", MaterialProblem::GapCountNotNumber, false, false),
        Bad("PDST - 1 1 a b c", MaterialProblem::LevelNotNumber, false, false),
        Bad("PDST 99999999999 1 1 a b c", MaterialProblem::NumberOutOfRange),
        Bad("PDST 1 4294967297 1 a b c", MaterialProblem::NumberOutOfRange),
        Bad("XXXX 1 1 1 a b c", MaterialProblem::UnknownGroup),
        Bad("pdst 1 1 1 a b c", MaterialProblem::UnknownGroup),
        Bad("PDST 1 -1 1 a b c", MaterialProblem::NegativeGapCount),
        Bad("PDST 1 5 1 2 3", MaterialProblem::GapCountBeyondTokens),
        Bad("DPOW 1 2 1 2 $a $b", MaterialProblem::NoWords), Bad("DPRZ 1 2 1 2 $a", MaterialProblem::NoWords),
        Bad("DPOR 1 3 1 2 3", MaterialProblem::NoWords),
        Bad("PDST 1 1 4 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        Bad("PDST 1 1 0 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        Bad("PDST 1 1 x ala ma kota", MaterialProblem::GapOutsideSentence, true),
        Bad("PDST 1 1 -2 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        Bad("PDST 1 1 99999999999999 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        // the gap count's digits end at "abc", which becomes the first gap position
        Bad("DPOR 1 1abc ma kota", MaterialProblem::GapOutsideSentence, true),
        // the box appears once, whatever number of gaps is wrong
        Bad("DPOR 1 2 7 8 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        // alternatives are not words: a gap on one is outside the sentence
        Bad("DPOW 1 1 4 ala ma kota $kot", MaterialProblem::GapOutsideSentence, true),
        // every gap is checked before the order is: an outside gap after a lower one still shows the box
        Bad("DPOR 1 3 3 1 9 ala ma kota", MaterialProblem::GapOutsideSentence, true),
        // one word cannot be two gaps, side by side in the line or not
        Bad("PDST 1 2 2 2 ala ma kota", MaterialProblem::GapRepeated),
        Bad("DPOR 1 3 3 1 3 ala ma kota", MaterialProblem::GapRepeated),
        Bad("DPOR 1 1 2 ala ... kota", MaterialProblem::EmptyMissingWord),
        Bad("DPOR 1 1 13 a b c d e f g h i j k l m", MaterialProblem::TooManyWords),
        Bad("DPOR 1 4 1 2 3 4 a b c d e", MaterialProblem::TooManyGaps),
        Bad("DPOR 1 1 1 " + Repeat("a", 31) + " b c", MaterialProblem::TooManyLetterCells),
        Bad("DPOR 1 2 1 2 " + Repeat("a", 15) + " " + Repeat("b", 16) + " c",
            MaterialProblem::TooManyLetterCells),
        Bad("DPOR 1 1 1 ala ma kota" + Repeat(" ", 978), MaterialProblem::LineTooLong),
        Bad(Repeat(" ", 2000) + "x", MaterialProblem::LineTooLong),
        // lines that are fine after all
        BadLineCase{"DPOR 1 1 1 " + Repeat("a", 30) + " b c", std::nullopt, false, false},
        BadLineCase{"DPOR 1 1 1 " + Repeat("sz", 30) + " b c", std::nullopt, false, false},
        BadLineCase{"DPOR 1 1 1 ala ma kota" + Repeat(" ", 977), std::nullopt, false, false},
        BadLineCase{"DPOR 1 1 12 a b c d e f g h i j k l", std::nullopt, false, false},
        BadLineCase{"DPOR 1 3 1 2 3 a b c", std::nullopt, false, false},
        BadLineCase{"DPOR +2 1 1 a b c", std::nullopt, false, false},
        BadLineCase{"DPOR 1 1 2x a b c", std::nullopt, false, false}));

// With Windows line ends the carriage return is still in front of the line feed. It must reach
// neither the box nor the last word, where it would become part of an answer and a file name.
TEST(MalformedMaterial, GapBoxShowsTheLineWithoutItsCarriageReturn) {
    const Loaded l = Load("PDST 1 1 9 ala ma kota\r\nDPOR 1 1 1 a b c\r\n");
    ASSERT_EQ(l.boxes.size(), 1u);
    EXPECT_EQ(l.boxes[0].text, "PDST 1 1 9 ala ma kota");
    ASSERT_EQ(l.material[1].size(), 1u);
    EXPECT_EQ(U(l.Item(1).words), (Strings{"a", "b", "c"})); // no carriage return in a word
}

TEST(MalformedMaterial, OnlyCLocaleWhiteSpaceSeparates) {
    // 0xA0 (no-break space in Windows-1250) is part of a word; \v and \f separate
    const Loaded l = LoadRaw(AnsiString("DPOR 1 1 1 ala\xA0ma\vkot\fpies\n"));
    ASSERT_EQ(l.material[1].size(), 1u);
    // Three words: the no-break space stays inside the first. A separator test that follows the
    // system's locale could split it and move every later gap position.
    EXPECT_EQ(l.Item(1).words, (std::vector<AnsiString>{"ala\xA0ma", "kot", "pies"}));
}

TEST(MalformedMaterial, LongTokenIsCutTo99WithAWarning) {
    // 102 characters: the first 99 are kept and the last three are skipped up to the next space.
    // Were they read as a token of their own, \"kota\" would become word 4.
    const std::string word = Repeat("x", 100) + "yz";
    const Loaded l = Load("DPOR 1 1 1 ala " + word + " kota\n");
    ASSERT_EQ(l.material[1].size(), 1u);
    EXPECT_EQ(U(l.Item(1).words[1]), Repeat("x", 99));
    EXPECT_EQ(U(l.Item(1).words[2]), "kota"); // the rest of the long token is not a new word
    ASSERT_EQ(l.warnings.size(), 1u);
    EXPECT_EQ(l.warnings[0].problem, MaterialProblem::TokenCut);
    EXPECT_EQ(l.warnings[0].line, 1);
    EXPECT_TRUE(l.rejected.empty());
    // The warning stands between the start and end lines. Its opening word differs from that of a
    // skipped line, because the item is kept.
    ASSERT_EQ(l.log.size(), 3u);
    EXPECT_EQ(l.log[1].rfind("Uwaga do wiersza materiału nr 1 (", 0), 0u);
}

TEST(MalformedMaterial, TokensBeyondSixteenAreIgnoredWithAWarning) {
    // 3 gap positions, 10 words, 3 alternatives: 16 tokens; the 17th goes unread
    const Loaded l = Load("DPOR 1 3 1 2 3 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 $a $b $c $d\n"
                          // here the alternative is the 17th token, so the line has none
                          "DPOR 1 1 1 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 x y z $alt\n");
    ASSERT_EQ(l.warnings.size(), 1u);
    EXPECT_EQ(l.warnings[0].problem, MaterialProblem::ExtraTokens);
    ASSERT_EQ(l.material[1].size(), 1u);
    EXPECT_EQ(l.Item(1).words.size(), 10u);
    // The sixteenth token, \"$c\", counts as the last, so its dollar still marks three
    // alternatives although \"$d\" follows it in the line.
    EXPECT_EQ(U(l.Item(1).answers), (Strings{"a", "b", "c"}));
    // the second line keeps 15 words and is too long for the window
    ASSERT_EQ(l.rejected.size(), 1u);
    EXPECT_EQ(l.rejected[0].line, 2);
    EXPECT_EQ(l.rejected[0].problem, MaterialProblem::TooManyWords);
}

TEST(MalformedMaterial, ZeroByteEndsTheLine) {
    // The text after the zero byte is dropped up to the line feed, and the next line loads as
    // usual. The item is kept with a warning, since its words were complete before the zero.
    const Loaded l = LoadRaw(Bytes("DPOR 1 1 1 ala ma kota\0 xyz abc\nDPOR 1 1 1 a b c\n"));
    ASSERT_EQ(l.material[1].size(), 2u);
    EXPECT_EQ(l.Item(1).words, (std::vector<AnsiString>{"ala", "ma", "kota"}));
    ASSERT_EQ(l.warnings.size(), 1u);
    EXPECT_EQ(l.warnings[0].problem, MaterialProblem::ZeroByte);

    // only a zero byte and text after it: something is there, but no item
    const Loaded z = LoadRaw(Bytes("\0DPOR 1 1 1 a b c\n"));
    EXPECT_EQ(z.ItemCount(), 0u);
    // A blank line would be passed over in silence; this one is reported, so the lost text does
    // not go unnoticed.
    ASSERT_EQ(z.rejected.size(), 1u);
    EXPECT_EQ(z.rejected[0].problem, MaterialProblem::TooFewFields);
}

// The mark's three bytes stick to the first code, which then matches no group, and just that line
// is lost. The literal is split after \\xBF because the D of DPOR is a hexadecimal digit and would
// be read as part of the escape.
TEST(MalformedMaterial, ByteOrderMarkSpoilsTheFirstGroupCode) {
    // The archive tool drops a UTF-8 byte order mark; a material stored raw keeps it.
    const Loaded l = LoadRaw(Bytes("\xEF\xBB\xBF"
                                   "DPOR 1 1 1 a b c\nDPOR 1 1 1 d e f\n"));
    ASSERT_EQ(l.rejected.size(), 1u);
    EXPECT_EQ(l.rejected[0].problem, MaterialProblem::UnknownGroup);
    EXPECT_EQ(l.material[1].size(), 1u);
}

// Gaps are filled in by their order in the sentence, so positions given as 3, 1 are stored as 1,
// 3. On the first line \"smola\" belongs to gap 3 and \"kolor\" to gap 1; sorting the positions
// without the answers would swap the two.
TEST(MalformedMaterial, GapsOutOfSentenceOrderAreStoredInOrderWithTheirOwnAnswers) {
    const Loaded l = Load("DPOR 1 2 3 1 Czarny jak smoła $smola $kolor\n"
                          "PDST 1 3 3 1 2 ala ma kota\n"
                          "DPRZ 1 2 3 1 Co nagle, to po diable.\n"
                          "DPOW 1 2 1 3 Mówić do ściany.\n");
    EXPECT_TRUE(l.rejected.empty());
    ASSERT_EQ(l.ItemCount(), 4u);

    // Alternative k belongs to gap k of the line and moves with it.
    const SngQuest& simile = l.Item(1);
    // Positions 3 and 1 of the line, sorted and counted from 0.
    EXPECT_EQ(simile.gaps, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(U(simile.answers), (Strings{"kolor", "smola"}));
    EXPECT_EQ(U(simile.pictures), (Strings{"pic\\kolor.jpg", "pic\\smola.jpg"}));
    EXPECT_EQ(U(ExpectedAnswer(simile)), "Czarnysmoła");
    EXPECT_EQ(U(simile.TextForm()), "DPOR1 Czarny jak smoła 1{kolor} 3{smola}");

    const SngQuest& general = l.Item(0);
    EXPECT_EQ(general.gaps, (std::vector<int32_t>{0, 1, 2}));
    // With no alternatives the answers come from the words themselves, in lower case even though
    // the first word is shown with a capital.
    EXPECT_EQ(U(general.answers), (Strings{"ala", "ma", "kota"}));
    EXPECT_EQ(U(ExpectedAnswer(general)), "Alamakota");

    const SngQuest& proverb = l.Item(3);
    EXPECT_EQ(proverb.gaps, (std::vector<int32_t>{0, 2}));
    // The single answer covers the sentence, so reordering moves the gaps and leaves it alone.
    EXPECT_EQ(U(proverb.answers), (Strings{"co_nagle,_to_po_diable"}));
    EXPECT_EQ(U(ExpectedAnswer(proverb)), "Coto");

    // The media lists follow the stored order too.
    EXPECT_EQ(U(l.pictures),
              (Strings{"pic\\kolor.jpg", "pic\\smola.jpg", "pic\\ala.jpg", "pic\\ma.jpg", "pic\\kota.jpg",
                       "pic\\co_nagle,_to_po_diable.jpg", "pic\\mówić.jpg", "pic\\ściany.jpg"}));

    // Reordered lines are reported; a line already in order is not.
    ASSERT_EQ(l.warnings.size(), 3u);
    // The fourth line gives its gaps as 1, 3 and must not appear here.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.warnings[i].problem, MaterialProblem::GapsReordered);
        EXPECT_EQ(l.warnings[i].line, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(l.log[1].rfind("Uwaga do wiersza materiału nr 1 (", 0), 0u) << l.log[1];
}

// Nothing to complete, and the empty expected answer would count "ŹLE" and "MINĄŁ CZAS" as
// correct: a line without a gap is refused in every group.
TEST(MalformedMaterial, ALineWithoutGapsIsRejected) {
    // With a gap count of 0 the words begin right after it, so these lines are readable and are
    // refused for the missing gap alone. The last line shows that loading goes on after them.
    const Loaded l = Load("DPOR 1 0 ala ma kota\n"
                          "DPOW 2 0 Mówić do ściany. $ściana\n"
                          "DPRZ 1 0 Co nagle, to po diable.\n"
                          "DPOR 1 1 3 Biały jak śnieg.\n");
    ASSERT_EQ(l.ItemCount(), 1u);
    EXPECT_EQ(U(ExpectedAnswer(l.Item(1))), "śnieg");
    ASSERT_EQ(l.rejected.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.rejected[i].problem, MaterialProblem::NoGaps);
        EXPECT_EQ(l.rejected[i].line, static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(l.warnings.empty());
    // None of them names a medium to look for.
    EXPECT_EQ(U(l.pictures), (Strings{"pic\\śnieg.jpg"}));
    // The prompt and sentence names of the one accepted line.
    EXPECT_EQ(l.sounds.size(), 2u);
}

TEST(MalformedMaterial, RejectedItemsAddNoMediaNames) {
    // Two different refusals: a gap at word 9 of a three-word sentence, and five gaps where three
    // are the most allowed. Names collected before such a check fails would send the resource
    // check after files that no item uses.
    const Loaded l = Load("PDST 1 1 9 ala ma kota\nDPOR 1 5 1 2 3 4 5 a b c d e\n");
    EXPECT_EQ(l.ItemCount(), 0u);
    EXPECT_TRUE(l.sounds.empty());
    EXPECT_TRUE(l.pictures.empty());
    EXPECT_EQ(l.rejected.size(), 2u);
    EXPECT_EQ(l.rejected[1].line, 2);
}

TEST(MalformedMaterial, ReasonsHaveTextsInBothLanguages) {
    // Walks the reasons by number from 0, so they must stay consecutive and kLastMaterialProblem
    // must name the highest. A reason added beyond it would not be tested here.
    for (int p = 0; p <= static_cast<int>(kLastMaterialProblem); ++p) {
        EXPECT_STRNE(MaterialProblemText(static_cast<MaterialProblem>(p)), "") << p;
        EXPECT_STRNE(MaterialProblemLogText(static_cast<MaterialProblem>(p)), "") << p;
    }
}

TEST(MediaNames, PictureAndSoundNames) {
    EXPECT_EQ(U(PictureName(A("ściana"))), "pic\\ściana.jpg");
    EXPECT_EQ(SoundName(kSentenceSoundFolder, "Ala_ma_kota"), "wav\\quimp\\Ala_ma_kota.wav");
    // An empty name is not treated specially: folder and extension are joined around it, giving a
    // path that looks valid. Callers have to decide for themselves whether there is a name.
    EXPECT_EQ(SoundName(kFinalWordSoundFolder, ""), "wav\\quimn\\.wav");
}

} // namespace
