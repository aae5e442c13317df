// Real Polish sentences at the smallest and the largest common screens: hand-picked ones of 8
// to 12 words, and every item of the demo material. Each stays on one line, on screen, with no
// two labels and no picture and label overlapping, whatever hint the gaps show.
#include <fstream>
#include <sstream>

#include "SentenceLayoutFixture.h"
#include "data/MaterialLoader.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace {

// One table row for MakeTask. The gaps are 0-based positions among the words split at spaces, and
// punctuation stays on its word: in the first row, gap 3 is "złego," with its comma.
struct Sentence {
    const char* text;
    std::vector<int32_t> gaps;
    int group;
    int level;
};

// Groups 0 to 3 all occur, with one to three gaps. The group 0 row at level 15 is the only one for
// which MakeTask sets noPictures. A new row must have 8 to 12 words, or the test using the table
// stops at it.
const Sentence kSentences[] = {
    {"Nie ma tego złego, co by na dobre nie wyszło.", {3}, 2, 2},
    {"Lepszy wróbel w garści niż gołąb na dachu.", {1, 7}, 3, 4},
    {"Kto pod kim dołki kopie, ten sam w nie wpada.", {3, 4}, 3, 6},
    {"Kiedy wejdziesz między wrony, musisz krakać jak i one.", {3, 5}, 2, 7},
    {"Gdzie kucharek sześć, tam nie ma co jeść.", {1, 7}, 2, 3},
    {"Czym skorupka za młodu nasiąknie, tym na starość trąci.", {1, 4, 8}, 3, 9},
    {"Gdyby kózka nie skakała, to by nóżki nie złamała.", {1, 6}, 1, 5},
    {"Kto nie ma w głowie, ten ma w nogach.", {4, 8}, 2, 12},
    {"Kto chce psa uderzyć, ten kij zawsze znajdzie.", {2, 5}, 1, 16},
    {"Mój starszy brat pracuje jako kierowca autobusu w dużym mieście.", {2, 5, 9}, 0, 8},
    {"Babcia upiekła na urodziny wnuczki pyszny czekoladowy tort z truskawkami.", {4, 6, 9}, 0, 11},
    {"W niedzielę pojedziemy całą rodziną nad jezioro, żeby popływać łódką.", {0, 6}, 0, 15},
    {"Codziennie rano pijemy w kuchni gorącą herbatę z cytryną i miodem.", {4, 5, 6}, 0, 2},
};

// The demo material as the module loads it (empty when the file cannot be read).
const QuestSet& DemoMaterial() {
    // A function-local static, so the file is read and parsed once and every parameterised case
    // shares the result.
    static const QuestSet material = [] {
        QuestSet set;
        std::ifstream in(QUIMBEL_CONTENT_DIR "/demo/Quimbel.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // An unreadable file ends here with an empty set; the test that walks the material then
        // fails on its item count.
        if (text.str().empty()) return set;
        // While the material loads, log lines go to a local sink and message boxes to a hook that
        // does nothing, so a complaint about the material cannot stop the run to wait for a click.
        CMemoryLogSink sink;
        CLogSink* previousSink = SetLogSink(&sink);
        TModuleMessageBoxHook previousHook =
            SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) {});
        MaterialLoader loader(platform::Utf8ToCp1250(text.str()), [](const AnsiString&) { return true; });
        std::vector<AnsiString> sounds, pictures;
        loader.LoadMaterial(set, sounds, pictures);
        // Both are put back before returning. The sink is a local variable, and leaving it
        // installed would keep a pointer to a destroyed object.
        SetModuleMessageBoxHook(std::move(previousHook));
        SetLogSink(previousSink);
        return set;
    }();
    return material;
}

class SentenceOnScreenTest : public SentenceLayoutTest,
                             public ::testing::WithParamInterface<std::tuple<int, int, Hint>> {
protected:
    void SetUp() override {
        // The base must run first: it creates the form and gives it 1024 x 768, which the next
        // line replaces with the size under test.
        SentenceLayoutTest::SetUp();
        Resize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }

    // Lays out one task and checks the result. An ASSERT that fails here leaves only this
    // function, so the caller's loop still goes on to the next sentence.
    void ExpectOneLineOnScreen(const SngQuest& task) {
        const int width = std::get<0>(GetParam()), height = std::get<1>(GetParam());
        const SentenceLayoutState& s = Lay(task, std::get<2>(GetParam()));
        EXPECT_EQ(s.lineCount, 1);

        const std::vector<TLabel*> labels = ShownLabels();
        std::vector<TControl*> pictures;
        for (TImage* p : c.Image)
            if (p->Visible()) pictures.push_back(p);
        // Guards the call to front() below, which needs at least one label.
        ASSERT_FALSE(labels.empty());
        const int top = labels.front()->Top();
        // Each pair of labels is compared from both sides, so a collision is reported under the
        // trace of either label.
        for (TLabel* l : labels) {
            SCOPED_TRACE(platform::Cp1250ToUtf8(l->Caption()));
            EXPECT_GE(l->Left(), 0);
            EXPECT_LE(Right(l), width);
            EXPECT_GE(l->Top(), 0);
            EXPECT_LE(Bottom(l), height);
            EXPECT_EQ(l->Top(), top); // one line
            for (TLabel* other : labels) {
                if (other != l) {
                    EXPECT_FALSE(Overlap(l, other)) << platform::Cp1250ToUtf8(other->Caption());
                }
            }
            for (TControl* p : pictures)
                EXPECT_FALSE(Overlap(l, p));
        }
        for (TControl* p : pictures) {
            EXPECT_GE(p->Left(), 0);
            EXPECT_LE(Right(p), width);
            EXPECT_GE(p->Top(), 0);
            for (TControl* other : pictures) {
                if (other != p) {
                    EXPECT_FALSE(Overlap(p, other));
                }
            }
        }
        // Every shown word of the sentence is there, in order from left to right.
        int x = -1;
        // Words not shown are skipped, and x keeps the left edge of the last shown one. Starting
        // from -1 lets the first word stand at 0; after that each must start strictly further
        // right.
        for (int w = 0; w < s.wordCount; ++w) {
            if (!s.wordShown[size_t(w)]) continue;
            EXPECT_TRUE(c.LWord[size_t(w)]->Visible()) << w;
            EXPECT_GT(c.LWord[size_t(w)]->Left(), x) << w;
            x = c.LWord[size_t(w)]->Left();
        }
    }
};

TEST_P(SentenceOnScreenTest, HandPickedSentences) {
    for (const Sentence& sentence : kSentences) {
        SCOPED_TRACE(sentence.text);
        const SngQuest task = MakeTask(sentence.text, sentence.gaps, sentence.group, sentence.level);
        // These check the table, not the layout: a row of the wrong length ends the whole test.
        ASSERT_GE(task.words.size(), 8u);
        ASSERT_LE(task.words.size(), 12u);
        ExpectOneLineOnScreen(task);
    }
}

TEST_P(SentenceOnScreenTest, EveryItemOfTheDemoMaterial) {
    const QuestSet& material = DemoMaterial();
    size_t items = 0;
    for (const QuestTopic& topic : material) {
        for (const SngQuest& item : topic) {
            SCOPED_TRACE(platform::Cp1250ToUtf8(item.TextForm()));
            ExpectOneLineOnScreen(item);
            ++items;
        }
    }
    // Without this check an empty material would pass, as the loops above would have nothing to
    // test.
    EXPECT_GT(items, 100u) << "the demo material did not load";
}

// Builds the readable suffix of a test, such as "800x600NoHint". Google Test wants these unique
// and made of letters, digits and underscores. The hints array is indexed by the enum's value, so
// it must follow the order of Hint.
std::string Name(const ::testing::TestParamInfo<std::tuple<int, int, Hint>>& info) {
    static const char* const hints[] = {"NoHint", "FirstLetter", "FirstSyllable"};
    return std::to_string(std::get<0>(info.param)) + "x" + std::to_string(std::get<1>(info.param)) +
           hints[int(std::get<2>(info.param))];
}

// Two sizes times three hints make six parameter sets, and each TEST_P above runs once for each.
std::vector<std::tuple<int, int, Hint>> Screens() {
    std::vector<std::tuple<int, int, Hint>> params;
    for (auto [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}})
        for (Hint hint : {Hint::None, Hint::FirstLetter, Hint::FirstSyllable})
            params.emplace_back(w, h, hint);
    return params;
}

// A full name reads Screens/SentenceOnScreenTest.HandPickedSentences/800x600NoHint, which can be
// used as a filter to run a single case.
INSTANTIATE_TEST_SUITE_P(Screens, SentenceOnScreenTest, ::testing::ValuesIn(Screens()), Name);

} // namespace
