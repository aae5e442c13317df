// Real Polish sentences of 8 to 12 words, at the smallest and the largest common screens:
// each stays on one line, on screen, with no two labels and no picture and label overlapping.
#include "SentenceLayoutFixture.h"

namespace {

struct Sentence {
    const char* text;
    std::vector<int32_t> gaps;
    int group;
    int level;
};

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

class SentenceOnScreenTest : public SentenceLayoutTest,
                             public ::testing::WithParamInterface<std::tuple<int, int, bool>> {};

TEST_P(SentenceOnScreenTest, OneLineOnScreenWithoutOverlaps) {
    const auto [width, height, hint] = GetParam();
    Resize(width, height);
    for (const Sentence& sentence : kSentences) {
        SCOPED_TRACE(sentence.text);
        SngQuest task = MakeTask(sentence.text, sentence.gaps, sentence.group, sentence.level);
        ASSERT_GE(task.words.size(), 8u);
        ASSERT_LE(task.words.size(), 12u);
        const SentenceLayoutState& s = Lay(task, hint);
        EXPECT_EQ(s.lineCount, 1);

        const std::vector<TLabel*> labels = ShownLabels();
        std::vector<TControl*> pictures;
        for (TImage* p : c.Image)
            if (p->Visible()) pictures.push_back(p);
        const int top = labels.front()->Top();
        for (TLabel* l : labels) {
            SCOPED_TRACE(platform::Cp1250ToUtf8(l->Caption()));
            EXPECT_GE(l->Left(), 0);
            EXPECT_LE(Right(l), width);
            EXPECT_GE(l->Top(), 0);
            EXPECT_LE(Bottom(l), height);
            EXPECT_EQ(l->Top(), top); // one line
            for (TLabel* other : labels)
                if (other != l) {
                    EXPECT_FALSE(Overlap(l, other)) << platform::Cp1250ToUtf8(other->Caption());
                }
            for (TControl* p : pictures)
                EXPECT_FALSE(Overlap(l, p));
        }
        for (TControl* p : pictures) {
            EXPECT_GE(p->Left(), 0);
            EXPECT_LE(Right(p), width);
            EXPECT_GE(p->Top(), 0);
            for (TControl* other : pictures)
                if (other != p) {
                    EXPECT_FALSE(Overlap(p, other));
                }
        }
        // Every shown word of the sentence is there, in order from left to right.
        int x = -1;
        for (int w = 0; w < s.wordCount; ++w) {
            if (!s.wordShown[size_t(w)]) continue;
            EXPECT_TRUE(c.LWord[size_t(w)]->Visible()) << w;
            EXPECT_GT(c.LWord[size_t(w)]->Left(), x) << w;
            x = c.LWord[size_t(w)]->Left();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SentenceOnScreenTest,
                         ::testing::Combine(::testing::Values(800), ::testing::Values(600),
                                            ::testing::Bool()));
INSTANTIATE_TEST_SUITE_P(LargeScreens, SentenceOnScreenTest,
                         ::testing::Combine(::testing::Values(1920), ::testing::Values(1080),
                                            ::testing::Bool()));

} // namespace
