// The sentence layout at a client area of 1024 x 768: texts and letter cells, the sizes and
// places that follow from the client size, the shrinking to one line, the two-line break, the
// picture overlaps, the sentence on one line after the verdict and the restored display.
#include "tests/support/TestFolder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "SentenceLayoutFixture.h"
#include "archive/ResDatWriter.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestJpeg.h"
#include "util/Log.h"

namespace {

std::string Utf8(const AnsiString& s) {
    return platform::Cp1250ToUtf8(s);
}

std::vector<std::string> Cells(const SentenceLayoutState& s, int from, int to) {
    std::vector<std::string> cells;
    for (int c = from; c < to; ++c)
        cells.push_back(Utf8(s.cellText[size_t(c)]));
    return cells;
}

TEST_F(SentenceLayoutTest, LetterCellsHoldDigraphsWhateverTheirCase) {
    struct Case {
        const char* word;
        std::vector<std::string> cells;
        int length;
        const char* punctuation; // the caption the word label keeps after the gap
    } cases[] = {
        {"Szczupak", {"Sz", "cz", "u", "p", "a", "k"}, 8, nullptr},
        {"dzik", {"dz", "i", "k"}, 4, nullptr},
        {"Chrząszcz", {"Ch", "rz", "ą", "sz", "cz"}, 9, nullptr},
        {"drzwi", {"d", "rz", "w", "i"}, 5, nullptr},
        {"DŹWIG", {"DŹ", "W", "I", "G"}, 5, nullptr},
        {"dżem,", {"dż", "e", "m"}, 4, ","},
        {"koniec?!", {"k", "o", "n", "i", "e", "c"}, 6, "?!"},
        {"sZ", {"sZ"}, 2, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        const SngQuest task = MakeTask(std::string("To jest ") + k.word, {2});
        layout->buildTaskTexts(task, nullptr);
        const SentenceLayoutState& s = layout->state();
        EXPECT_EQ(Cells(s, 0, s.cellCount), k.cells);
        EXPECT_EQ(s.missLength[0], k.length);
        for (int c = 0; c < s.cellCount; ++c)
            EXPECT_EQ(s.cellChars[size_t(c)], int(s.cellText[size_t(c)].size()));
        EXPECT_EQ(Utf8(c.LWord[2]->Caption()), k.punctuation ? k.punctuation : k.word);
        EXPECT_EQ(c.LDots[0]->Caption(), "...");
    }
}

TEST_F(SentenceLayoutTest, TextTablesOfASentenceWithTwoGaps) {
    const SngQuest task = MakeTask("Gdzie kucharek sześć, tam nie ma co jeść.", {1, 2});
    layout->buildTaskTexts(task, nullptr);
    const SentenceLayoutState& s = layout->state();
    EXPECT_EQ(s.wordCount, 8);
    EXPECT_EQ(s.missCount, 2);
    EXPECT_EQ((std::vector<bool>(s.wordShown.begin(), s.wordShown.begin() + 8)),
              (std::vector<bool>{true, false, false, true, true, true, true, true}));
    EXPECT_EQ(Cells(s, 0, s.cellCount),
              (std::vector<std::string>{"k", "u", "ch", "a", "r", "e", "k", "sz", "e", "ś", "ć"}));
    EXPECT_EQ((std::vector<int>(s.firstCell.begin(), s.firstCell.begin() + 9)),
              (std::vector<int>{0, 0, 7, 11, 11, 11, 11, 11, 11}));
    EXPECT_EQ((std::vector<int>(s.missFirstCell.begin(), s.missFirstCell.begin() + 3)),
              (std::vector<int>{0, 7, 11}));
    EXPECT_EQ(s.missLength[0], 8);
    EXPECT_EQ(s.missLength[1], 5);
    EXPECT_EQ(s.missWord[0], 1);
    EXPECT_EQ(s.missWord[1], 2);
    EXPECT_EQ(c.LWord[1]->Caption(), "kucharek"); // no punctuation: the word itself
    EXPECT_EQ(c.LWord[2]->Caption(), ",");
}

// Material beyond the design's 12 words, 3 gaps and 30 cells is cut, never indexed past.
TEST_F(SentenceLayoutTest, MaterialBeyondTheLimitsIsCut) {
    SngQuest task =
        MakeTask("Najprawdopodobniej nieprzewidywalnie niezapomniany Konstantynopolitańczykowianeczka "
                 "i jeszcze pięć innych słów tego długiego zdania tutaj teraz",
                 {0, 1, 2, 3, 13});
    task.gaps.push_back(40); // past the sentence
    ASSERT_EQ(task.words.size(), 14u);
    layout->buildTaskTexts(task, nullptr);
    layout->layoutSentence(task);
    const SentenceLayoutState& s = layout->state();
    EXPECT_EQ(s.wordCount, 12);
    EXPECT_EQ(s.missCount, 3);
    EXPECT_TRUE(s.wordShown[3]); // the fourth gap has no gap label left: its word is shown
    EXPECT_EQ(s.cellCount, 30);
    EXPECT_EQ(s.missFirstCell[3], 30);
    EXPECT_EQ(s.firstCell[12], 30);
    EXPECT_EQ(s.missFirstCell[2], 30); // the first two words take every cell
    EXPECT_EQ(s.missLength[2], 13);    // the third is still counted whole
    EXPECT_EQ(s.lineCount, 1);
}

// Tiny or odd client areas (none at all: no column to move overlapping pictures to) and
// degenerate tasks still lay out, within the component tables.
TEST_F(SentenceLayoutTest, TinyClientsAndEmptyTasksLayOutWithoutFault) {
    const SngQuest tasks[] = {
        MakeTask("Najprawdopodobniej nieprzewidywalnie niezapomniany dzień i jeszcze coś tam było",
                 {0, 1, 2}),
        MakeTask("Co nagle, to po diable.", {1, 4}, 3),
        MakeTask("Ala", {0}, 0, 20),
        MakeTask("", {}),
    };
    for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 600}, std::pair{1, 1}, std::pair{19, 10},
                                 std::pair{100, 50}, std::pair{300, 2000}}) {
        Resize(width, height);
        for (const SngQuest& task : tasks) {
            SCOPED_TRACE(testing::Message()
                         << width << "x" << height << " " << task.words.size() << " words");
            const SentenceLayoutState& s = Lay(task, Hint::FirstSyllable);
            EXPECT_TRUE(s.lineCount == 1 || s.lineCount == 2);
            EXPECT_GE(s.baseSize, 1);
            EXPECT_LE(s.cellCount, 30);
            for (const TImage* picture : c.Image) {
                if (picture->Visible()) {
                    EXPECT_GE(picture->Width(), 1);
                }
            }
            layout->restoreTaskDisplay(task);
            layout->showSentenceOnOneLine(task);
        }
    }
}

// The sizes and places that follow from 1024 x 768.
TEST_F(SentenceLayoutTest, SizesAndPlacesAt1024x768) {
    const SngQuest task = MakeTask("Biały jak śnieg.", {2});
    const SentenceLayoutState& s = Lay(task);
    EXPECT_EQ(s.baseSize, 46);
    EXPECT_EQ(s.wordFontSize, 42);
    EXPECT_EQ(s.pictureSize, 317);
    EXPECT_EQ(s.baseline, 384);
    EXPECT_EQ(s.lineCount, 1);
    EXPECT_EQ(c.LWord[0]->Font()->Size(), 42);
    EXPECT_EQ(c.LDots[0]->Font()->Size(), 42);
    EXPECT_EQ(c.LLett[0]->Font()->Size(), 46);
    EXPECT_EQ(s.cellPitch, std::max(s.letterWidth + 12, c.LLett[0]->Height() + 8));
    for (int w : {0, 1, 2})
        EXPECT_EQ(c.LWord[size_t(w)]->Top(), 173) << w;
    const TImage* picture = c.Image[0];
    EXPECT_TRUE(picture->Visible());
    EXPECT_EQ(picture->Top(), 51);
    EXPECT_EQ(picture->Width(), 317);
    EXPECT_EQ(picture->Height(), 317);
    EXPECT_FALSE(c.Image[1]->Visible());
    EXPECT_FALSE(c.Image[2]->Visible());
    // No hint: the gap label stays hidden and the picture fills the gap.
    EXPECT_FALSE(c.LDots[0]->Visible());
    EXPECT_EQ(s.gapEnd[0] - s.gapStart[0], 317);
    // Centred: the same room on both sides, to the pixel that the halving drops.
    const int left = c.LWord[0]->Left();
    const int right = Right(c.LWord[2]);
    EXPECT_LE(std::abs(left - (1024 - right)), 1);
    EXPECT_EQ(right - left, s.rowWidth);
    // "jak" and "Biały" are one "_" apart; the punctuation of the missing word stands an eighth
    // of a cell pitch after its gap.
    EXPECT_EQ(c.LWord[1]->Left() - Right(c.LWord[0]), s.underscoreWidth);
    EXPECT_TRUE(c.LWord[2]->Visible());
    EXPECT_EQ(c.LWord[2]->Caption(), ".");
    EXPECT_EQ(c.LWord[2]->Left() - Right(picture), s.cellPitch / 8);
    // The gap follows the word before it with the wider space.
    EXPECT_EQ(picture->Left() - Right(c.LWord[1]), std::max(s.underscoreWidth, s.letterWidth));
    // The letter cells of the gap share one hidden place at the baseline, captioned blank.
    for (int cell = 0; cell < s.cellCount; ++cell) {
        const TLabel* l = c.LLett[size_t(cell)];
        EXPECT_FALSE(l->Visible());
        EXPECT_EQ(l->Top(), 384);
        EXPECT_EQ(l->Caption(), s.cellChars[size_t(cell)] == 2 ? "  " : " ");
        EXPECT_EQ(l->Left(), picture->Left() + (s.cellPitch - l->Width()) / 2);
    }
    // Finishing: nothing beyond the sentence, the verdict word placed low and hidden.
    for (size_t w = 3; w < 12; ++w)
        EXPECT_FALSE(c.LWord[w]->Visible()) << w;
    for (TShape* frame : c.ShWrdFram)
        EXPECT_FALSE(frame->Visible());
    for (size_t cell = size_t(s.cellCount); cell < 30; ++cell) {
        EXPECT_FALSE(c.LLett[cell]->Visible());
        EXPECT_EQ(c.LLett[cell]->Caption(), " ");
    }
    EXPECT_EQ(c.LResultWord->Top(), 7 * 768 / 8);
    EXPECT_EQ(c.LResultWord->Font()->Size(), 1024 / 22);
    EXPECT_EQ(c.LResultWord->Left(), (1024 - c.LResultWord->Width()) / 2);
    EXPECT_FALSE(c.LResultWord->Visible());
    EXPECT_FALSE(c.LMainInfo->Visible());
}

TEST_F(SentenceLayoutTest, HintShownInTheGapBeforeThePicture) {
    const SngQuest task = MakeTask("Głodny jak wilk.", {2});
    const SentenceLayoutState& s = Lay(task, true);
    const TLabel* dots = c.LDots[0];
    EXPECT_TRUE(dots->Visible());
    EXPECT_EQ(dots->Caption(), "w...");
    EXPECT_EQ(dots->Top(), c.LWord[0]->Top());
    EXPECT_EQ(Right(dots), c.Image[0]->Left());
    EXPECT_EQ(dots->Left() - Right(c.LWord[1]), std::max(s.underscoreWidth, s.letterWidth));
    EXPECT_EQ(c.LLett[0]->Caption(), "w"); // revealed
    EXPECT_EQ(c.LLett[1]->Caption(), " ");
}

TEST_F(SentenceLayoutTest, TwoMissingWordsSideBySideAreOneWideSpaceApart) {
    const SngQuest task = MakeTask("Kto pod kim dołki kopie", {2, 3});
    const SentenceLayoutState& s = Lay(task);
    EXPECT_EQ(s.gapStart[1] - s.gapEnd[0], std::max(s.underscoreWidth, s.letterWidth));
    EXPECT_EQ(c.Image[1]->Left() - Right(c.Image[0]), std::max(s.underscoreWidth, s.letterWidth));
    EXPECT_EQ(s.pictureSize, (s.baseSize * 27 + 26) / 4); // nothing to resolve
}

TEST_F(SentenceLayoutTest, ProverbHasOnePictureAboveAndEveryGapLabel) {
    SngQuest task = MakeTask("Co nagle, to po diable.", {1, 4}, 3);
    const SentenceLayoutState& s = Lay(task);
    EXPECT_EQ(s.pictureSize, 256);
    EXPECT_EQ(s.baseline, 460);
    EXPECT_EQ(s.lineCount, 1);
    for (int w : {0, 1, 2, 3, 4})
        EXPECT_EQ(c.LWord[size_t(w)]->Top(), 463);
    const TImage* picture = c.Image[0];
    EXPECT_TRUE(picture->Visible());
    EXPECT_EQ(picture->Height(), 460 - 20);
    EXPECT_EQ(picture->Width(), 460 - 20);
    EXPECT_EQ(picture->Left(), (1024 - 440) / 2);
    EXPECT_EQ(picture->Top(), 4); // 460 - 440 - 16
    EXPECT_FALSE(c.Image[1]->Visible());
    EXPECT_FALSE(c.Image[2]->Visible());
    // Both gaps show "..." and take only its width: no picture in the line.
    for (int i : {0, 1}) {
        EXPECT_TRUE(c.LDots[size_t(i)]->Visible());
        EXPECT_EQ(c.LDots[size_t(i)]->Caption(), "...");
        EXPECT_EQ(s.gapStart[size_t(i)], s.gapEnd[size_t(i)]);
    }
    EXPECT_EQ(c.LWord[1]->Caption(), ",");
    EXPECT_EQ(c.LWord[1]->Left(), Right(c.LDots[0]) + s.cellPitch / 8);
}

TEST_F(SentenceLayoutTest, WithoutPicturesTheBaselineRises) {
    const SngQuest task = MakeTask("Ala ma kota.", {1}, 0, 14);
    SngQuest noPictures = task;
    noPictures.noPictures = 1;
    const SentenceLayoutState& s = Lay(noPictures);
    EXPECT_EQ(s.baseline, 256);
    EXPECT_FALSE(c.Image[0]->Visible());
    EXPECT_EQ(c.LWord[0]->Top(), 256 - 2 * 317 / 3);
}

// From level 15 no picture takes room, and the words stand in the middle of the height.
TEST_F(SentenceLayoutTest, Level15TaskHasNoRoomForPicturesAndIsCentredVertically) {
    for (bool hint : {false, true}) {
        SCOPED_TRACE(hint ? "hint" : "no hint");
        const SngQuest task = MakeTask("Gdyby kózka nie skakała, to by nóżki nie złamała.", {3}, 1, 15);
        const SentenceLayoutState& s = Lay(task, hint);
        EXPECT_EQ(c.Image[0]->Width(), 1);
        EXPECT_EQ(c.Image[0]->Height(), 1);
        EXPECT_EQ(s.gapEnd[0], s.gapStart[0]);
        EXPECT_EQ(c.LDots[0]->Visible(), hint);
        // The gap is as wide as its label: the comma follows the label (or the word before).
        const int gapLeft =
            hint ? Right(c.LDots[0]) : Right(c.LWord[2]) + std::max(s.underscoreWidth, s.letterWidth);
        EXPECT_EQ(c.LWord[3]->Left(), gapLeft + s.cellPitch / 8);
        for (int w = 0; w < s.wordCount; ++w) {
            const TLabel* l = c.LWord[size_t(w)];
            EXPECT_EQ(l->Top(), (768 - l->Height()) / 2) << w;
        }
        EXPECT_EQ(c.LDots[0]->Top(), (768 - c.LDots[0]->Height()) / 2);
    }
}

// A sentence too long for the full base size is laid out again, one point smaller each time,
// until it fits with at least 20 pixels to spare.
TEST_F(SentenceLayoutTest, LongSentenceShrinksUntilItFitsOnOneLine) {
    const SngQuest task =
        MakeTask("Codziennie rano pijemy w kuchni gorącą herbatę z cytryną i miodem.", {2, 6}, 0, 3);
    const SentenceLayoutState& s = Lay(task);
    const int base = s.baseSize;
    EXPECT_LT(base, 46);
    EXPECT_EQ(s.lineCount, 1);
    EXPECT_GE(1024 - s.rowWidth, 20);
    EXPECT_EQ(s.wordFontSize, (base * 27 + 29) / 30);
    EXPECT_EQ(s.pictureSize, (base * 27 + 26) / 4);
    EXPECT_GE(c.LWord[0]->Left(), 10);
    EXPECT_LE(Right(c.LWord[10]), 1014);
    // One point larger does not fit.
    EXPECT_EQ(layout->layoutPass(task, base + 1), 2);
    EXPECT_LT(1024 - s.rowWidth, 20);

    // A sentence that fits at the full size keeps it.
    Lay(MakeTask("Lepiej późno niż wcale.", {3}));
    EXPECT_EQ(s.baseSize, 46);
}

// Where the line breaks when even the smallest size does not fit (one pass at a given size).
TEST_F(SentenceLayoutTest, TwoLinesBreakAtACommaOrTheEdgeButNotAfterAShortWord) {
    struct Case {
        const char* sentence;
        int firstOfLineTwo;
    } cases[] = {
        {"Kto pod kim dołki kopie, ten sam w nie wpada.", 5},     // after the comma
        {"Lepszy wróbel w garści niż gołąb na dachu.", 6},        // at the edge
        {"Lepszy wróbel w garści niż a na dachu.", 5},            // "a" would end line 1
        {"Lepszy wróbel w garści niż z a na dachu.", 7},          // two short words stay
        {"Najprawdopodobniej i nieprzewidywalnie przyszedł.", 3}, // near the start: one on
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sentence);
        const SngQuest task = MakeTask(k.sentence, {});
        layout->buildTaskTexts(task, nullptr);
        ASSERT_EQ(layout->layoutPass(task, 46), 2);
        const SentenceLayoutState& s = layout->state();
        const int top1 = c.LWord[0]->Top();
        for (int w = 0; w < s.wordCount; ++w)
            EXPECT_EQ(c.LWord[size_t(w)]->Top(), w < k.firstOfLineTwo ? top1 : top1 + s.maxWordHeight * 3 / 2)
                << w;
        // Each line centred on its own width.
        const int r1 = Right(c.LWord[size_t(k.firstOfLineTwo - 1)]);
        EXPECT_LE(std::abs(c.LWord[0]->Left() - (1024 - r1)), 1);
        EXPECT_LE(std::abs(c.LWord[size_t(k.firstOfLineTwo)]->Left() -
                           (1024 - Right(c.LWord[size_t(s.wordCount - 1)]))),
                  1);
    }
}

// Total displacement of the pictures from the places the row gave them, and the cheapest
// placement at size d found by trying every pair of columns.
double CheapestPair(int cw, int d, double t0, double t1, int label0Right, int label1Left, int label2Left) {
    double best = std::numeric_limits<double>::max();
    for (int g0 = 4; g0 <= cw - d - 4; ++g0) {
        if (label1Left < g0 + d) continue;
        for (int g1 = g0 + d + 5; g1 <= cw - d - 4; ++g1) {
            if (g1 < label0Right || label2Left < g1 + d) continue;
            best = std::min(best, std::abs(g0 - t0) + std::abs(g1 - t1));
        }
    }
    return best;
}

// Two neighbouring missing words, the first so long that its label (hidden, at the gap) runs
// into the second picture: both pictures take the same smaller size and move as little as
// possible in total, clear of each other and of the words around them.
TEST_F(SentenceLayoutTest, NeighbouringPicturesAreResolved) {
    const SngQuest task = MakeTask("Najprawdopodobniej przyjdzie jutro.", {0, 1});
    layout->buildTaskTexts(task, nullptr);
    const SentenceLayoutState& s = layout->state();
    ASSERT_EQ(layout->layoutPass(task, 46), 1);
    const int size = s.pictureSize;
    const TImage* p0 = c.Image[0];
    const TImage* p1 = c.Image[1];
    // Before: the second picture starts inside the first word's extent.
    ASSERT_LT(p1->Left(), Right(c.LWord[0]));
    const double t0 = p0->Left(), t1 = p1->Left();
    const int bottom = Bottom(p0);

    layout->buildTaskTexts(task, nullptr);
    layout->layoutSentence(task);
    ASSERT_EQ(s.baseSize, 46);
    const int d = s.pictureSize;
    EXPECT_LT(d, size);
    EXPECT_EQ(d, c.LWord[2]->Left() - Right(c.LWord[0])); // the narrowest free range
    for (const TImage* p : {p0, p1}) {
        EXPECT_EQ(p->Width(), d);
        EXPECT_EQ(p->Height(), d);
        EXPECT_EQ(Bottom(p), bottom);
    }
    EXPECT_GE(p0->Left(), 4);
    EXPECT_GE(p1->Left(), Right(p0) + 4);
    EXPECT_GE(p1->Left(), Right(c.LWord[0]));
    EXPECT_LE(Right(p1), c.LWord[2]->Left());
    EXPECT_LE(Right(p0), c.LWord[1]->Left());
    const double shift = (t0 + (size - d) * 0.5), shift1 = (t1 + (size - d) * 0.5);
    const double moved = std::abs(p0->Left() - shift) + std::abs(p1->Left() - shift1);
    EXPECT_DOUBLE_EQ(moved, CheapestPair(1024, d, shift, shift1, Right(c.LWord[0]), c.LWord[1]->Left(),
                                         c.LWord[2]->Left()));
}

// Width of a caption in a label's font.
int WidthOf(const TLabel* l, const AnsiString& caption, int size) {
    TLabel probe(nullptr);
    probe.Font()->Assign(*l->Font());
    probe.Font()->SetSize(size);
    probe.SetCaption(caption);
    return probe.Width();
}

// After the verdict the sentence stands on one line with the full missing words, in the
// largest font (at most the layout's) with which it takes less than 90 % of the width.
TEST_F(SentenceLayoutTest, SentenceOnOneLineAfterTheVerdict) {
    for (int width : {1024, 800, 640}) {
        SCOPED_TRACE(width);
        Resize(width, 768);
        // At level 15 the gaps take no room, so the full words make the line longer.
        const SngQuest task =
            MakeTask("Czym skorupka za młodu nasiąknie, tym na starość trąci.", {0, 4}, 1, 15);
        Lay(task);
        const SentenceLayoutState& s = layout->state();
        // What the correct-answer display prepares.
        for (int w = 0; w < s.wordCount; ++w)
            c.LWord[size_t(w)]->SetVisible(s.wordShown[size_t(w)]);
        for (int i = 0; i < s.missCount; ++i) {
            c.Image[size_t(i)]->Hide();
            c.LDots[size_t(i)]->SetCaption(task.words[size_t(s.missWord[size_t(i)])]);
            c.LDots[size_t(i)]->Show();
        }
        layout->showSentenceOnOneLine(task);

        const std::vector<TLabel*> line = {c.LDots[0], c.LWord[1], c.LWord[2], c.LWord[3], c.LDots[1],
                                           c.LWord[5], c.LWord[6], c.LWord[7], c.LWord[8]};
        const int size = line[0]->Font()->Size();
        EXPECT_LE(size, s.wordFontSize);
        int sum = 0, larger = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            TLabel* l = line[k];
            EXPECT_EQ(l->Font()->Size(), size);
            EXPECT_EQ(l->Caption(), task.words[k]);
            EXPECT_EQ(l->Top(), 768 / 2 - l->Height() / 2);
            // Each label was measured with a "_" after it: that is the space to the next.
            const int spaced = WidthOf(l, l->Caption() + "_", size);
            if (k + 1 < line.size()) {
                EXPECT_EQ(line[k + 1]->Left() - l->Left(), spaced) << k;
            }
            sum += spaced;
            larger += WidthOf(l, l->Caption() + "_", size + 1);
        }
        EXPECT_EQ(line[0]->Left(), (width - sum) / 2);
        EXPECT_LT(sum, 0.9 * width);
        if (size < s.wordFontSize) {
            EXPECT_GE(larger, 0.9 * width);
        }
        if (width == 640) {
            EXPECT_LT(size, s.wordFontSize); // this one had to shrink
        }
    }
}

// The first word missing and a sentence that must shrink: the loop still ends.
TEST_F(SentenceLayoutTest, SentenceOnOneLineShrinksWithTheFirstWordMissing) {
    Resize(300, 400);
    const SngQuest task = MakeTask("Najprawdopodobniej przyjdzie jutro z samego rana.", {0});
    Lay(task);
    c.LWord[0]->Hide();
    c.LDots[0]->SetCaption(task.words[0]);
    c.LDots[0]->Show();
    layout->showSentenceOnOneLine(task);
    EXPECT_LT(c.LDots[0]->Font()->Size(), c.LWord[0]->Font()->Size());
    EXPECT_EQ(c.LDots[0]->Font()->Size(), c.LWord[1]->Font()->Size());
    EXPECT_GE(c.LDots[0]->Left(), 0);
    EXPECT_LE(Right(c.LWord[5]), 300);
}

TEST_F(SentenceLayoutTest, ResizeSetsTheFontsAndPlacesAndRestoresTheDisplay) {
    const SngQuest task = MakeTask("Głodny jak wilk, zły jak osa.", {2});
    Lay(task);
    // The screen is cleared (a pause), then the window is resized.
    for (TControl* x : ShownLabels())
        x->Hide();
    c.Image[0]->Hide();
    Resize(1920, 1080);
    int clicks = 0;
    layout->applyResize(task, [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; });
    EXPECT_EQ(c.Image[0]->Width(), 1920 / 4 - 8);
    EXPECT_EQ(c.Image[0]->Height(), 1920 / 4 - 8);
    EXPECT_EQ(c.Image[0]->Top(), 1080 / 5);
    EXPECT_EQ(c.Image[0]->Left(), 1920 / 10 + 4);
    EXPECT_EQ(c.LMainInfo->Left(), 192);
    EXPECT_EQ(c.LMainInfo->Top(), 54);
    EXPECT_EQ(c.LMainInfo->Font()->Size(), 64);
    EXPECT_EQ(c.LWord[11]->Font()->Size(), 64);
    EXPECT_EQ(c.LLett[29]->Font()->Size(), 1920 / 27);
    EXPECT_EQ(c.LResultWord->Left(), (1920 - c.LResultWord->Width()) / 2);
    ASSERT_TRUE(c.LLett[7]->OnMouseDown);
    c.LLett[7]->OnMouseDown(c.LLett[7], mbLeft, TShiftState(), 0, 0);
    EXPECT_EQ(clicks, 1);
    // Restored: the words and the comma after the gap, the picture; no hint, no gap label.
    for (int w = 0; w < 6; ++w)
        EXPECT_TRUE(c.LWord[size_t(w)]->Visible()) << w;
    EXPECT_EQ(c.LWord[2]->Caption(), ",");
    EXPECT_TRUE(c.Image[0]->Visible());
    EXPECT_FALSE(c.Image[1]->Visible());
    EXPECT_FALSE(c.LDots[0]->Visible());
}

TEST_F(SentenceLayoutTest, RestoredDisplayFollowsTheGroupAndTheHints) {
    struct Case {
        int group, level;
        bool hint;
        bool pictures[3];
        bool dots[3];
    } cases[] = {
        {1, 3, false, {true, true, false}, {false, false, false}},
        {2, 3, true, {true, true, false}, {true, true, false}},
        {3, 3, false, {true, false, false}, {true, true, false}}, // a proverb keeps its "..."
        {0, 15, true, {false, false, false}, {true, true, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.group);
        const SngQuest task = MakeTask("Nosił wilk razy kilka, ponieśli i wilka.", {1, 6}, k.group, k.level);
        Lay(task, k.hint);
        for (TControl* x : ShownLabels())
            x->Hide();
        for (TImage* im : c.Image)
            im->Hide();
        layout->restoreTaskDisplay(task);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.Image[size_t(i)]->Visible(), k.pictures[i]) << i;
            EXPECT_EQ(c.LDots[size_t(i)]->Visible(), k.dots[i]) << i;
        }
        for (int w = 0; w < 7; ++w)
            EXPECT_EQ(c.LWord[size_t(w)]->Visible(), w != 1) << w; // "wilka." keeps its "."
    }
}

class SentencePicturesTest : public SentenceLayoutTest {
protected:
    void SetUp() override {
        SentenceLayoutTest::SetUp();
        std::string pattern = testsupport::TestTempDir() + "quimbel-layout-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        CResDatWriter writer;
        for (const char* name : {"pic\\picture0.jpg", "pic\\picture1.jpg", "pic\\picture2.jpg"})
            writer.Add(name, 0, testsupport::SolidJpeg(64, 48, 0x808080));
        writer.Add("pic\\broken.jpg", 0, {0xFF, 0xD8, 0xFF, 0x00});
        writer.Add("pic\\empty.jpg", 0, {});
        writer.Add("pic\\garbage.jpg", 0, {0x0D, 0x58, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46});
        std::vector<uint8_t> cut = testsupport::SolidJpeg(64, 48, 0x808080);
        cut.resize(cut.size() / 3);
        writer.Add("pic\\cut.jpg", 0, cut);
        writer.Add("pic\\camera.jpg", 0, testsupport::SolidJpeg(1600, 1200, 0x808080));
        writer.WriteToFile(dir + "/kyr_Quimbel.dat");
        archive = std::make_unique<RESDATFILE>(dir + "/kyr_Quimbel.dat");
        ASSERT_EQ(archive->error(), 0);
    }
    void TearDown() override {
        archive.reset();
        std::filesystem::remove_all(dir);
        SentenceLayoutTest::TearDown();
    }
    bool Loaded(int i) const {
        const TGraphic* g = c.Image[size_t(i)]->Picture()->Graphic();
        return g != nullptr && !g->Empty();
    }

    std::string dir;
    std::unique_ptr<RESDATFILE> archive;
};

TEST_F(SentencePicturesTest, PicturesLoadedForTheGapsOfTheGroup) {
    struct Case {
        int group, level;
        bool loaded[3];
    } cases[] = {
        {1, 3, {true, true, true}},
        {3, 3, {true, false, false}}, // the proverb's one picture
        {0, 15, {false, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.group);
        SngQuest task =
            MakeTask("Nie ma tego złego, co by na dobre nie wyszło.", {1, 3, 9}, k.group, k.level);
        layout->buildTaskTexts(task, archive.get());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Loaded(i), k.loaded[i]) << i;
    }
}

// Pictures are decoded no larger than needed for the largest side the layout can give them
// at this client size (the smallest scale of 1/8, 1/4, 1/2 and 1 whose sides reach it).
TEST_F(SentencePicturesTest, PicturesDecodedAtTheSizeTheyAreShown) {
    struct Case {
        int width, height, group, level;
        int side;         // the largest side at this size
        int decodedWidth; // of the 1600 x 1200 picture
    } cases[] = {
        {800, 600, 1, 3, 249, 400},   // 1/4: 300 high
        {1024, 768, 1, 3, 317, 800},  // 1/2: 600 high
        {1920, 1080, 2, 3, 593, 800}, // 1/2
        {1024, 768, 3, 3, 440, 800},  // the proverb's picture above the line
        {1024, 768, 1, 15, 1, 200},   // one pixel: the smallest scale
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " group " << k.group << " level " << k.level);
        Resize(k.width, k.height);
        SngQuest task = MakeTask("Biały jak śnieg.", {2}, k.group, k.level);
        task.pictures = {"pic\\camera.jpg"};
        EXPECT_EQ(SentenceLayout::largestPictureSide(task, 0, k.width, k.height), k.side);
        layout->buildTaskTexts(task, archive.get());
        EXPECT_EQ(c.Image[0]->Picture()->Width(), k.decodedWidth);
        // The layout never makes the picture larger than that side.
        layout->layoutSentence(task);
        EXPECT_LE(c.Image[0]->Width(), k.side);
        EXPECT_LE(c.Image[0]->Height(), k.side);
    }
}

// A task whose picture is not in the archive shows none, not the previous task's.
TEST_F(SentencePicturesTest, MissingPictureLeavesTheImageEmpty) {
    const SngQuest first = MakeTask("Biały jak śnieg.", {2});
    layout->buildTaskTexts(first, archive.get());
    ASSERT_TRUE(Loaded(0));
    SngQuest second = MakeTask("Czarny jak węgiel.", {2});
    second.pictures = {"pic\\węgiel.jpg"_pl};
    layout->buildTaskTexts(second, archive.get());
    EXPECT_FALSE(Loaded(0));
}

// A picture entry that cannot be decoded is shown as a missing one: the gap keeps no picture
// (not the previous task's), the other gaps keep theirs, and the log names the entry. It used to
// throw out of the layout, which ended the patient's training.
TEST_F(SentencePicturesTest, UndecodablePictureIsShownAsMissing) {
    CMemoryLogSink sink;
    CLogSink* const previous = SetLogSink(&sink);
    for (const char* broken : {"pic\\broken.jpg", "pic\\empty.jpg", "pic\\garbage.jpg", "pic\\cut.jpg"}) {
        layout->buildTaskTexts(MakeTask("Biały jak śnieg.", {2}), archive.get());
        ASSERT_TRUE(Loaded(0));
        sink.lines.clear();
        SngQuest task = MakeTask("Biały jak śnieg.", {0, 2});
        task.pictures = {broken, "pic\\picture1.jpg"};
        EXPECT_NO_THROW(layout->buildTaskTexts(task, archive.get())) << broken;
        EXPECT_FALSE(Loaded(0)) << broken;
        EXPECT_TRUE(Loaded(1)) << broken;
        ASSERT_EQ(sink.lines.size(), 1u) << broken;
        EXPECT_NE(sink.lines[0].find(broken), std::string::npos) << sink.lines[0];
        layout->layoutSentence(task);
    }
    SetLogSink(previous);
}

// As drawn: the picture in its gap, the words beside it, the background elsewhere.
TEST_F(SentencePicturesTest, PictureDrawnInItsGap) {
    form->SetColor(TColor(10801789));
    form->Show();
    const SngQuest task = MakeTask("Biały jak śnieg.", {2});
    layout->buildTaskTexts(task, archive.get());
    layout->layoutSentence(task);
    const platform::RgbaImage img = platform::RenderControl(form);
    platform::WritePng(img, testsupport::TestTempDir() + "sentence_layout.png");
    ASSERT_EQ(img.width, 1024);
    auto at = [&](int x, int y) { return img.pixels[size_t(y) * size_t(img.width) + size_t(x)]; };
    auto grey = [](uint32_t p) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xFF) - 0x80) > 4) return false;
        return true;
    };
    const TImage* picture = c.Image[0];
    EXPECT_TRUE(grey(at(picture->Left() + 2, picture->Top() + 2)));
    EXPECT_TRUE(grey(at(Right(picture) - 3, Bottom(picture) - 3)));
    EXPECT_FALSE(grey(at(picture->Left() - 3, picture->Top() + 2)));
    EXPECT_EQ(at(5, 5), at(1019, 763)); // background
    int ink = 0;
    for (int x = c.LWord[0]->Left(); x < Right(c.LWord[0]); ++x)
        ink += at(x, c.LWord[0]->Top() + c.LWord[0]->Height() / 2) != at(5, 5);
    EXPECT_GT(ink, 5);
}

} // namespace
