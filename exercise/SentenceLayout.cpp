// The sentence layout of the exercise window. Integer divisions and float-to-integer
// conversions truncate toward zero, as the layout's constants assume.
#include "exercise/SentenceLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "archive/ResDatFile.h"
#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Shape.h"
#include "util/Log.h"
#include "util/WordText.h"

namespace {

// Doubles as a marker: in groups 0 to 2 a gap label that still has this caption counts as having
// nothing to show.
const AnsiString kDots = "...";

// Words a line must not end with (compared as stored, case-sensitive).
bool IsShortWord(const AnsiString& word) {
    static const char* const kShort[] = {"u", "a", "z", "za", "i", "to", "na", "od", "do", "nie", "w"};
    for (const char* s : kShort)
        if (word == s) return true;
    return false;
}

int Right(const TControl* c) {
    return c->Left() + c->Width();
}

void Shift(TControl* c, int dx, int dy) {
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
}

} // namespace

SentenceLayout::SentenceLayout(const SentenceComponents& components) : m_c(components) {}

int SentenceLayout::clientWidth() const {
    return m_c.client->ClientWidth();
}
int SentenceLayout::clientHeight() const {
    return m_c.client->ClientHeight();
}

// Sets fonts, the first picture and visibility from the client size, but does not recompute the
// sentence; words and gaps keep their places until layoutSentence runs again.
void SentenceLayout::applyResize(const SngQuest& task, const TMouseEvent& letterMouseDown) {
    const int cw = clientWidth();
    const int ch = clientHeight();
    TImage* first = m_c.Image[0];
    first->SetBounds(cw / 10 + 4, ch / 5, cw / 4 - 8, cw / 4 - 8);
    m_c.LMainInfo->SetLeft(cw / 10);
    m_c.LMainInfo->SetTop(ch / 20);
    m_c.LMainInfo->Font()->SetSize(cw / 30);
    for (TLabel* word : m_c.LWord)
        word->Font()->SetSize(cw / 30);
    for (TLabel* cell : m_c.LLett) {
        cell->Font()->SetSize(cw / 27);
        cell->OnMouseDown = letterMouseDown;
    }
    placeResultWord();
    restoreTaskDisplay(task);
}

void SentenceLayout::placeResultWord() {
    TLabel* result = m_c.LResultWord;
    // The font comes before the centring, which reads the width the label has with the new size.
    result->Font()->SetSize(clientWidth() / 22);
    result->SetLeft((clientWidth() - result->Width()) / 2);
}

// Upper bound for the side a picture is shown at, passed to the archive when it is loaded. It
// repeats the formulas of the first, largest layout pass, so a change in computeSizes or
// placePictures has to be made here too.
int SentenceLayout::largestPictureSide(const SngQuest& task, int i, int cw, int ch) {
    if (task.group == 3) {
        if (i != 0) return 0;
        // Above the sentence: as tall as the room over the baseline, or the width the
        // overlap resolution may give it.
        const int baseline = task.noPictures ? ch / 3 : static_cast<int>(ch * 3 * 0.2);
        // With a client of 800 by 600 and pictures on, the baseline is 360, so the result is the
        // largest of 1, 340 and 200, which is 340.
        return std::max({1, baseline - 20, cw / 4});
    }
    if (task.level > 14) return 1;
    // A width of 1100 gives base size 50, a = 1350 and a side of 1376 / 4 = 344. Later passes use
    // smaller base sizes, so they stay below it.
    const int a = std::max(1, cw / 22) * 27;
    return std::max(1, (a + 26) / 4);
}

// Has to run before layoutSentence: it resets the whole state, revealed letters included, and
// fills the index tables the layout reads. For "Ala ma kota." with gap 2, words 0 and 1 are shown
// and own no cells, while word 2 owns the cells of "kota" and its label keeps just the full stop.
void SentenceLayout::buildTaskTexts(const SngQuest& task, RESDATFILE* archive) {
    SentenceLayoutState& s = m_state;
    s = SentenceLayoutState{};
    s.lineCount = 10;
    s.wordCount = std::min<int>(static_cast<int>(task.words.size()), kLayoutWords);
    const int cw = clientWidth();
    const int ch = clientHeight();
    for (TImage* image : m_c.Image)
        image->Picture()->SetGraphic(nullptr); // a picture missing from the archive shows nothing

    size_t nextGap = 0;
    int i = 0;
    for (int w = 0; w < s.wordCount; ++w) {
        const AnsiString& word = task.words[static_cast<size_t>(w)];
        // Recorded for shown words too, which gives them an empty range, so moveWord can treat
        // both kinds of word alike.
        s.firstCell[static_cast<size_t>(w)] = s.cellCount;
        TLabel* label = m_c.LWord[static_cast<size_t>(w)];
        label->SetCaption(word);
        // Gaps are ascending; any that point before this word were out of order and are skipped.
        while (nextGap < task.gaps.size() && task.gaps[nextGap] < w)
            ++nextGap;
        // Once kLayoutGaps gaps are taken, the words of further gaps stay on display like ordinary
        // words. A repeated index matches once; its second copy is skipped at the next word.
        const bool missing = i < kLayoutGaps && nextGap < task.gaps.size() && task.gaps[nextGap] == w;
        s.wordShown[static_cast<size_t>(w)] = !missing;
        if (!missing) continue;

        // Group 3 has one picture for the whole sentence, so its later gaps load none. In the
        // other groups picture i belongs to gap i.
        if (archive != nullptr && !task.noPictures && (task.group != 3 || i == 0) &&
            static_cast<size_t>(i) < task.pictures.size()) {
            const AnsiString& picture = task.pictures[static_cast<size_t>(i)];
            TImage* image = m_c.Image[static_cast<size_t>(i)];
            // A broken picture entry would end the patient's training (and, before the first
            // answer, lose it): the gap is shown without a picture, as for a missing one.
            try {
                archive->loadPicture(picture, image, largestPictureSide(task, i, cw, ch));
            } catch (const EInvalidGraphic&) {
                image->Picture()->SetGraphic(nullptr);
                WriteLog(kLogName, "Nie można wyświetlić obrazu: "_pl + picture);
            }
        }
        s.missWord[static_cast<size_t>(i)] = w;
        s.missFirstCell[static_cast<size_t>(i)] = s.cellCount;
        const AnsiString stem = StripTrailingMarks(word);
        const size_t length = stem.size();
        // Counts characters, not cells: a two-character unit fills one cell but adds two here, and
        // letters that found no free cell are still included.
        s.missLength[static_cast<size_t>(i)] = static_cast<int>(length);
        for (const AnsiString& unit : LetterUnits(stem)) {
            // Letters past the last cell have nowhere to go; the word is still shown whole.
            if (s.cellCount >= kLayoutCells) break;
            s.cellText[static_cast<size_t>(s.cellCount)] = unit;
            // layoutRow reads this to choose how many blanks stand for a letter that is not yet
            // revealed.
            s.cellChars[static_cast<size_t>(s.cellCount)] = static_cast<int>(unit.size());
            ++s.cellCount;
        }
        m_c.LDots[static_cast<size_t>(i)]->SetCaption(kDots);
        // The label now carries just the closing marks. Without any marks it keeps the full word,
        // and layoutRow takes that equality as the sign that nothing follows the gap.
        if (length < word.size() && length > 0) label->SetCaption(word.substr(length));
        ++nextGap;
        ++i;
        // The start of the next gap is also the end of this one, so the table needs one entry more
        // than there are gaps.
        s.missFirstCell[static_cast<size_t>(i)] = s.cellCount;
    }
    s.missCount = i;
    // Closing entry, so that the range of the last word can be read as firstCell[w] to firstCell[w
    // + 1].
    s.firstCell[static_cast<size_t>(s.wordCount)] = s.cellCount;
    s.missFirstCell[static_cast<size_t>(s.missCount)] = s.cellCount;
}

// Group 3 shows the dots themselves. The other groups mark a gap by its picture and show the label
// once its caption has been changed to something else.
bool SentenceLayout::gapLabelShown(const SngQuest& task, int i) const {
    return task.group == 3 || m_c.LDots[static_cast<size_t>(i)]->Caption() != kDots;
}

// Derives every measure of one pass from baseSize. Base size 36 gives a = 972, a word font of 1001
// / 30 = 33 and, outside group 3, pictures of 998 / 4 = 249 pixels.
void SentenceLayout::computeSizes(const SngQuest& task) {
    SentenceLayoutState& s = m_state;
    const int a = s.baseSize * 27;
    s.wordFontSize = (a + 29) / 30;
    s.pictureSize = task.group == 3 ? clientWidth() / 4 : (a + 26) / 4;
    // Above level 14 the controls shrink to one pixel, while pictureSize keeps its full value,
    // which layoutRow still uses for the height of the words.
    const int side = task.level > 14 ? 1 : s.pictureSize;
    for (TImage* image : m_c.Image)
        image->SetBounds(image->Left(), image->Top(), side, side);
    // Only the labels this sentence uses are measured in every step; the others take the
    // final sizes once the loop has ended (applyFontSizes).
    applyFontSizes(std::max(1, s.cellCount), s.wordCount, s.missCount);

    // Cell 0 serves as the ruler, which is why at least one cell gets the new font even in a
    // sentence without cells. Its caption is overwritten later by layoutRow, or by finishLayout
    // when there are no cells.
    TLabel* probe = m_c.LLett[0];
    probe->SetCaption("_");
    s.underscoreWidth = probe->Width();
    probe->SetCaption("w");
    s.letterWidth = probe->Width();
    probe->SetCaption("m");
    s.letterWidth = std::max(s.letterWidth, probe->Width());
    probe->SetCaption("dzi");
    s.letterWidth = std::max(s.letterWidth, probe->Width() / 3 + 1);
    // One pitch serves both directions: a letter width of 30 and a height of 50 give max(42, 58) =
    // 58.
    s.cellPitch = std::max(s.letterWidth + 12, probe->Height() + 8);
}

void SentenceLayout::applyFontSizes(int cells, int words, int gaps) {
    const SentenceLayoutState& s = m_state;
    for (int c = 0; c < cells; ++c)
        m_c.LLett[static_cast<size_t>(c)]->Font()->SetSize(s.baseSize);
    for (int w = 0; w < words; ++w)
        m_c.LWord[static_cast<size_t>(w)]->Font()->SetSize(s.wordFontSize);
    for (int i = 0; i < gaps; ++i)
        m_c.LDots[static_cast<size_t>(i)]->Font()->SetSize(s.wordFontSize);
}

// Lays the sentence out from x = 0 as one endless row and reports its width; centring or breaking
// it is left to centreOrBreak. It also records where each gap starts and ends, which placePictures
// needs.
void SentenceLayout::layoutRow(const SngQuest& task, int& rowWidth) {
    SentenceLayoutState& s = m_state;
    const int ch = clientHeight();
    s.baseline = ch / 2;
    if (task.group == 3) s.baseline = static_cast<int>(ch * 3 * 0.2);
    // Comes last on purpose: without pictures the baseline is a third of the height in group 3 as
    // well.
    if (task.noPictures) s.baseline = ch / 3;
    s.maxWordHeight = 0;
    // Outside group 3 the words stand beside the lower part of the pictures: baseline 300 and
    // picture size 249 put them at 300 - 166 = 134, while a picture spans 35 to 284.
    const int wordTop = task.group == 3 ? s.baseline + 3 : s.baseline - (2 * s.pictureSize) / 3;
    const bool picturesInGaps = task.group != 3 && task.level <= 14;

    int x = 0;
    int i = 0;
    for (int w = 0; w < s.wordCount; ++w) {
        const size_t wi = static_cast<size_t>(w);
        TLabel* label = m_c.LWord[wi];
        if (w > 0) {
            // Two neighbouring texts get a narrow space, a gap at either side a wider one. The
            // visibility of the previous label was set one step earlier in this loop, so it tells
            // whether that gap ended in punctuation.
            const bool tight = s.wordShown[wi] && (s.wordShown[wi - 1] || m_c.LWord[wi - 1]->Visible());
            x += tight ? s.underscoreWidth : std::max(s.underscoreWidth, s.letterWidth);
        }
        label->SetBounds(x, wordTop, label->Width(), label->Height());
        TShape* frame = m_c.ShWrdFram[wi];
        frame->SetBounds(x - 6, wordTop - 13, label->Width() + 12, s.cellPitch + 12);
        if (s.wordShown[wi]) {
            label->Show();
            s.maxWordHeight = std::max(s.maxWordHeight, label->Height());
            x += label->Width();
            continue;
        }

        const size_t ii = static_cast<size_t>(i);
        // In group 3 this also turns on the pictures of later gaps; placePictures hides them
        // again.
        m_c.Image[ii]->SetVisible(!task.noPictures);
        TLabel* dots = m_c.LDots[ii];
        const bool dotsShown = gapLabelShown(task, i);
        dots->SetVisible(dotsShown);
        dots->SetBounds(x, wordTop, dots->Width(), dots->Height());
        if (dotsShown) x += dots->Width();
        // Taken after the gap label, so the picture is centred on the space behind the label and
        // not over it.
        s.gapStart[ii] = x;
        for (int c = s.missFirstCell[ii]; c < s.missFirstCell[ii + 1]; ++c) {
            const size_t ci = static_cast<size_t>(c);
            TLabel* cell = m_c.LLett[ci];
            // The caption has to be set before the bounds, because the centring below uses the
            // width it gives the cell.
            cell->SetCaption(s.revealed[ci] ? s.cellText[ci] : AnsiString(s.cellChars[ci] == 2 ? "  " : " "));
            cell->Hide(); // brought to the front once the loop has ended
            // x does not advance inside this loop: the cells of one gap share one slot, and the
            // width of the gap comes from its picture.
            cell->SetBounds(x + (s.cellPitch - cell->Width()) / 2, s.baseline, cell->Width(), cell->Height());
        }
        if (picturesInGaps) x += s.pictureSize;
        s.gapEnd[ii] = x;
        label->Hide();
        if (!AnsiSameText(label->Caption(), task.words[wi])) {
            // The missing word's punctuation, shown after its gap.
            label->Show();
            label->SetLeft(x + s.cellPitch / 8);
            x += label->Width() + s.cellPitch / 8;
        }
        ++i;
    }
    rowWidth = x;
}

// Runs after layoutRow and before centreOrBreak, so outside group 3 the positions are still those
// of the uncentred row and are shifted later with the gaps.
void SentenceLayout::placePictures(const SngQuest& task) {
    const SentenceLayoutState& s = m_state;
    if (task.group == 3) {
        TImage* picture = m_c.Image[0];
        const int cellTop = s.cellCount > 0 ? m_c.LLett[0]->Top() : s.baseline;
        const int side = std::max(1, cellTop - 20);
        // The picture is centred on the client, not on a gap. With the cells at 360 the side is
        // 340 and the top 360 - 340 - 16 = 4, the smallest margin allowed.
        picture->SetBounds((clientWidth() - side) / 2, std::max(4, s.baseline - side - 16), side, side);
        m_c.Image[1]->Hide();
        m_c.Image[2]->Hide();
        return;
    }
    for (int i = 0; i < s.missCount; ++i) {
        const size_t ii = static_cast<size_t>(i);
        TImage* picture = m_c.Image[ii];
        const int width = picture->Width();
        // Centres the picture on its gap. A gap from 100 to 349 with a 249 pixel picture gives 100
        // - 0 = 100; an empty gap with a one-pixel picture also gives its start, as 1 / 2
        // truncates to 0.
        const int left = s.gapStart[ii] - (width + s.gapStart[ii] - s.gapEnd[ii]) / 2;
        picture->SetBounds(left, std::max(4, s.baseline - picture->Height() - 16), width, picture->Height());
    }
}

// Takes the frame and the letter cells along, but not the gap label or the picture, which the
// callers have to shift themselves.
void SentenceLayout::moveWord(int w, int dx, int dy) {
    const size_t wi = static_cast<size_t>(w);
    Shift(m_c.LWord[wi], dx, dy);
    Shift(m_c.ShWrdFram[wi], dx, dy);
    for (int c = m_state.firstCell[wi]; c < m_state.firstCell[wi + 1]; ++c)
        Shift(m_c.LLett[static_cast<size_t>(c)], dx, dy);
}

void SentenceLayout::centreOrBreak(const SngQuest& task, int rowWidth) {
    SentenceLayoutState& s = m_state;
    const int cw = clientWidth();
    // At a width of 800 a row of 780 still counts as fitting and moves by 10; a row of 781 is
    // broken.
    if (cw - rowWidth >= 20) {
        const int dx = (cw - rowWidth) / 2;
        for (int w = 0; w < s.wordCount; ++w)
            moveWord(w, dx, 0);
        for (int i = 0; i < s.missCount; ++i) {
            Shift(m_c.LDots[static_cast<size_t>(i)], dx, 0);
            // The picture of group 3 is already centred on the client and would be pushed off by
            // this shift.
            if (task.group != 3) Shift(m_c.Image[static_cast<size_t>(i)], dx, 0);
        }
        // The value 1 ends the search for a size in layoutSentence; a broken row leaves 2 and
        // leads to a smaller attempt while one remains.
        s.lineCount = 1;
        return;
    }
    breakIntoTwoLines(task, rowWidth);
}

void SentenceLayout::breakIntoTwoLines(const SngQuest& task, int rowWidth) {
    SentenceLayoutState& s = m_state;
    s.lineCount = 2;
    const int cw = clientWidth();
    const int n = s.wordCount;
    auto word = [&](int w) -> const AnsiString& { return task.words[static_cast<size_t>(w)]; };
    // Right edge of the last cell before word b. It needs firstCell[b] above 0, which both callers
    // test first.
    auto cellRight = [&](int b) {
        return Right(m_c.LLett[static_cast<size_t>(s.firstCell[static_cast<size_t>(b)] - 1)]);
    };

    // Takes the first break that follows a comma or comes before a word reaching past the right
    // margin, whichever is met first.
    int b = -1;
    for (int k = 1; k < n && b < 0; ++k) {
        const AnsiString& before = word(k - 1);
        if ((!before.empty() && before.back() == ',') || Right(m_c.LWord[static_cast<size_t>(k)]) > cw - 20)
            b = k;
    }
    // Keeps two words on each line where possible. With five words and a comma after the first, b
    // = 1 is raised to 2; with no candidate b becomes 3. Three words give 2, which leaves one word
    // below.
    if (b < 0 || b > n - 2) b = n - 2;
    b = std::max(b, 2);
    // A sentence of one or two words still has a first line; the second may then be empty.
    b = std::clamp(b, 1, std::max(1, n));
    while (b > 1 && s.firstCell[static_cast<size_t>(b)] > 0 && cellRight(b) > cw - 20)
        --b;

    // A line must not end with a short word: move it to the next line, or pull the break
    // forward at the start of the sentence.
    auto isShort = [&](int w) { return w >= 0 && w < n && IsShortWord(word(w)); };
    // With b = 4 and word 3 short, the break moves to 3. If word 2 is short as well it stays,
    // since going back would leave another short word at the end. Below 3 it moves forward
    // instead, as far as the end of the sentence.
    for (int guard = 0; guard < 2 * kLayoutWords && isShort(b - 1); ++guard) {
        if (b < 3) {
            if (b >= n) break;
            ++b;
        } else if (isShort(b - 2)) {
            break;
        } else {
            --b;
        }
    }

    // Line 1: words 0 to b - 1, centred on its right edge.
    int r = Right(m_c.LWord[static_cast<size_t>(b - 1)]);
    // The last word of the line may be a gap whose cells end further right than its label.
    if (s.firstCell[static_cast<size_t>(b)] > 0) r = std::max(r, cellRight(b));
    const int dx1 = (cw - r) / 2;
    // Line 2 moves down under line 1 and is centred on its own width.
    const int lineTwoLeft = b < n ? m_c.LWord[static_cast<size_t>(b)]->Left() : rowWidth;
    const int dx2 = (cw - rowWidth - lineTwoLeft) / 2;
    const int dy2 = s.maxWordHeight * 3 / 2;
    for (int w = 0; w < n; ++w)
        moveWord(w, w < b ? dx1 : dx2, w < b ? 0 : dy2);
    // The gap labels go with their line; the pictures follow their gaps sideways only, as
    // they stand above the first line.
    for (int i = 0; i < s.missCount; ++i) {
        const bool first = s.missWord[static_cast<size_t>(i)] < b;
        Shift(m_c.LDots[static_cast<size_t>(i)], first ? dx1 : dx2, first ? 0 : dy2);
        if (task.group != 3) Shift(m_c.Image[static_cast<size_t>(i)], first ? dx1 : dx2, 0);
    }
}

// Compares horizontal positions with the two neighbouring words only; touching edges are accepted,
// and the line a neighbour stands on plays no part.
bool SentenceLayout::pictureClearOfWords(int i, int left, int width) const {
    const SentenceLayoutState& s = m_state;
    const int m = s.missWord[static_cast<size_t>(i)];
    if (m > 0 && left < Right(m_c.LWord[static_cast<size_t>(m - 1)])) return false;
    if (m + 1 < s.wordCount && m_c.LWord[static_cast<size_t>(m + 1)]->Left() < left + width) return false;
    return true;
}

// Leaves the pictures alone if they keep their margins and clear the neighbouring words. Otherwise
// they all get one common size, and the positions with the least total movement are searched for.
void SentenceLayout::resolvePictureOverlaps(const SngQuest& task) {
    SentenceLayoutState& s = m_state;
    const int cw = clientWidth();
    const int n = task.group == 3 ? std::min(1, s.missCount) : s.missCount;
    // A client without a single column has no place to move the pictures to.
    if (n == 0 || task.noPictures || cw <= 0) return;
    const bool checkWords = task.group != 3;

    bool acceptable = true;
    for (int q = 0; q < n && acceptable; ++q) {
        const TImage* p = m_c.Image[static_cast<size_t>(q)];
        if (!p->Visible()) continue;
        if (q == 0 && p->Left() < 4) acceptable = false;
        if (q > 0 && p->Left() < Right(m_c.Image[static_cast<size_t>(q - 1)]) + 4) acceptable = false;
        if (q == n - 1 && Right(p) >= cw - 4) acceptable = false;
        if (checkWords && !pictureClearOfWords(q, p->Left(), p->Width())) acceptable = false;
    }
    if (acceptable) return;

    // One common size, no larger than the narrowest free range between a gap's neighbours,
    // nor than the pictures are now (at the high levels they are one pixel).
    int d = std::min(s.pictureSize, m_c.Image[0]->Width());
    for (int q = 0; q < n; ++q) {
        int from = 4;
        int to = cw - 4;
        if (checkWords) {
            const int m = s.missWord[static_cast<size_t>(q)];
            if (m > 0) from = std::max(from, Right(m_c.LWord[static_cast<size_t>(m - 1)]));
            if (m + 1 < s.wordCount) to = std::min(to, m_c.LWord[static_cast<size_t>(m + 1)]->Left());
        }
        // A gap between a word ending at 200 and one starting at 300 limits the size to 100.
        // Neighbours that overlap give a negative range, which the lower limit of 1 below catches.
        d = std::min(d, to - from);
    }
    d = std::max(d, 1);

    // Cheapest total displacement by dynamic programming over the columns: cost[q][g] is the
    // cost of picture q at column g with every picture before it placed to its left.
    const float inf = static_cast<float>(cw);
    // The client width stands for an impossible cost. The read-back accepts costs strictly below
    // it, so columns that were skipped, or that build on an impossible predecessor, are not
    // chosen.
    std::vector<std::vector<float>> cost(static_cast<size_t>(n),
                                         std::vector<float>(static_cast<size_t>(cw), inf));
    // best[g] is the lowest cost of the previous picture over the columns left of g. Before the
    // first picture there is nothing to pay, hence the zeros.
    std::vector<float> best(static_cast<size_t>(cw), 0.0f);
    std::vector<float> target(static_cast<size_t>(n));
    for (int q = 0; q < n; ++q) {
        const TImage* p = m_c.Image[static_cast<size_t>(q)];
        // The left edge that keeps the centre after shrinking: a picture at 100, 249 wide, reduced
        // to 101 wants to stand at 174.
        target[static_cast<size_t>(q)] = static_cast<float>(p->Left() + (p->Width() - d) * 0.5);
        std::vector<float>& row = cost[static_cast<size_t>(q)];
        // Leaves room for the margin and the earlier pictures: with d = 100, picture 1 starts no
        // earlier than column 108.
        const int firstColumn = 4 + q * (d + 4);
        for (int g = firstColumn; g <= cw - d - 4; ++g) {
            if (checkWords && !pictureClearOfWords(q, g, d)) continue;
            // With d = 100 and g = 250 this reads best[146], which covers columns up to 145; a
            // picture there ends at 245 and leaves five pixels free.
            const float before = g < d + 4 ? best[0] : best[static_cast<size_t>(g - d - 4)];
            row[static_cast<size_t>(g)] =
                std::fabs(static_cast<float>(g) - target[static_cast<size_t>(q)]) + before;
        }
        // No column lies left of column 0, so from the second picture on this entry must not look
        // like a free start.
        best[0] = inf;
        for (int l = 1; l < cw; ++l)
            best[static_cast<size_t>(l)] =
                std::min(best[static_cast<size_t>(l - 1)], row[static_cast<size_t>(l - 1)]);
    }

    // Reads the result from the last picture back. e is the exclusive limit for the next one and
    // matches the forward step: a picture at 250 with d = 100 sets it to 146.
    int e = cw;
    for (int q = n - 1; q >= 0; --q) {
        const std::vector<float>& row = cost[static_cast<size_t>(q)];
        int p = -1;
        float cheapest = inf;
        for (int g = 0; g < e; ++g) {
            if (row[static_cast<size_t>(g)] < cheapest) {
                cheapest = row[static_cast<size_t>(g)];
                p = g;
            }
        }
        if (p < 0) {
            // No column leaves it clear: keep it where it wanted to be, on screen.
            p = std::clamp(static_cast<int>(target[static_cast<size_t>(q)]), 0, std::max(0, cw - d));
        } else {
            // The middle of a run of equally cheap columns.
            for (int look = p + 1; look < e && row[static_cast<size_t>(look)] == cheapest; look += 2)
                ++p;
        }
        TImage* picture = m_c.Image[static_cast<size_t>(q)];
        // The bottom edge is kept, so shrunken pictures stay at the same distance above the letter
        // cells.
        const int bottom = picture->Top() + picture->Height();
        picture->SetBounds(p, bottom - d, d, d);
        e = p - d - 4;
    }
    s.pictureSize = d;
}

// Cleans up behind the size loop, which touched just the controls this sentence uses; the rest may
// still show the previous task.
void SentenceLayout::finishLayout(const SngQuest& task) {
    const SentenceLayoutState& s = m_state;
    const int ch = clientHeight();
    for (TShape* frame : m_c.ShWrdFram)
        frame->Hide();
    for (int w = s.wordCount; w < kLayoutWords; ++w)
        m_c.LWord[static_cast<size_t>(w)]->Hide();
    const int pictures = task.group == 3 ? std::min(1, s.missCount) : s.missCount;
    for (int i = pictures; i < kLayoutGaps; ++i)
        m_c.Image[static_cast<size_t>(i)]->Hide();
    for (int i = s.missCount; i < kLayoutGaps; ++i)
        m_c.LDots[static_cast<size_t>(i)]->Hide();
    for (int c = s.cellCount; c < kLayoutCells; ++c) {
        m_c.LLett[static_cast<size_t>(c)]->Hide();
        m_c.LLett[static_cast<size_t>(c)]->SetCaption(" ");
    }
    m_c.LMainInfo->Hide();
    TLabel* result = m_c.LResultWord;
    result->SetTop(7 * ch / 8);
    placeResultWord();
    result->Hide();
}

// The order is fixed: the row needs the measures, the pictures need the gap edges of the row, and
// centring shifts what the two have placed.
int SentenceLayout::layoutPass(const SngQuest& task, int baseSize) {
    SentenceLayoutState& s = m_state;
    s.baseSize = baseSize;
    computeSizes(task);
    layoutRow(task, s.rowWidth);
    placePictures(task);
    centreOrBreak(task, s.rowWidth);
    return s.lineCount;
}

// Needs the state from buildTaskTexts. Starting at a twenty-second of the width, it lowers the
// base size until the sentence fits on one line: a width of 1100 tries 50, 49 and so on.
void SentenceLayout::layoutSentence(const SngQuest& task) {
    SentenceLayoutState& s = m_state;
    const int ch = clientHeight();
    s.lineCount = 10;
    // Base size 2 is the last one tried; two lines stay only when even it does not fit.
    for (int base = std::max(1, clientWidth() / 22);; --base)
        if (layoutPass(task, base) == 1 || base - 1 <= 1) break;
    applyFontSizes(kLayoutCells, kLayoutWords, kLayoutGaps);
    for (int c = 0; c < s.cellCount; ++c)
        m_c.LLett[static_cast<size_t>(c)]->BringToFront();
    // Waits until the size loop has ended, because it needs the final word positions and changes
    // the picture size.
    resolvePictureOverlaps(task);
    finishLayout(task);
    // Same limit as the level > 14 tests above. Words and gap labels move to half the height; the
    // letter cells keep their place.
    if (task.level >= 15) {
        for (int w = 0; w < s.wordCount; ++w) {
            TLabel* label = m_c.LWord[static_cast<size_t>(w)];
            label->SetTop((ch - label->Height()) / 2);
        }
        for (int i = 0; i < s.missCount; ++i) {
            TLabel* dots = m_c.LDots[static_cast<size_t>(i)];
            dots->SetTop((ch - dots->Height()) / 2);
        }
    }
}

// Rearranges the finished layout without touching the state: shown words and gap labels get one
// common font and stand in a single centred row. Punctuation behind a gap is not part of it.
void SentenceLayout::showSentenceOnOneLine(const SngQuest& task) {
    const SentenceLayoutState& s = m_state;
    const int cw = clientWidth();
    const int ch = clientHeight();

    // The labels of the sentence in order, each with its caption as it is to stay.
    std::vector<TLabel*> labels;
    std::vector<AnsiString> captions;
    int i = 0;
    for (int w = 0; w < s.wordCount; ++w) {
        if (!s.wordShown[static_cast<size_t>(w)]) {
            if (i < s.missCount) {
                labels.push_back(m_c.LDots[static_cast<size_t>(i)]);
                captions.push_back(m_c.LDots[static_cast<size_t>(i)]->Caption());
            }
            ++i;
            continue;
        }
        TLabel* label = m_c.LWord[static_cast<size_t>(w)];
        if (!label->Visible()) continue;
        labels.push_back(label);
        captions.push_back(task.words[static_cast<size_t>(w)]);
    }
    // The loop below takes its starting size from the first label, so there has to be one.
    if (labels.empty()) return;

    int sum = 0;
    // Shrinks until the row takes less than nine tenths of the width: at 1000 pixels a sum of 899
    // is accepted and 900 is not.
    for (int size = labels.front()->Font()->Size();; --size) {
        sum = 0;
        for (size_t k = 0; k < labels.size(); ++k) {
            TLabel* label = labels[k];
            label->Font()->SetSize(size);
            // The underscore is a temporary spacer that makes the measured width include the gap
            // to the next label.
            label->SetCaption(captions[k] + "_");
            label->SetTop(ch / 2 - label->Height() / 2);
            sum += label->Width();
        }
        // Every label shrinks together, so the loop ends at the smallest font at the latest.
        if (static_cast<int>(0.9 * cw - sum) > 0 || size <= 1) break;
    }

    int x = (cw - sum) / 2;
    for (size_t k = 0; k < labels.size(); ++k) {
        TLabel* label = labels[k];
        // Has to be read before the caption is restored, which removes the spacer and narrows the
        // label.
        const int spaced = label->Width();
        label->SetLeft(x);
        label->SetCaption(captions[k]);
        x += spaced;
    }
}

// Sets visibility alone, by the same rules as layoutRow, and leaves positions, captions and letter
// cells as they are.
void SentenceLayout::restoreTaskDisplay(const SngQuest& task) {
    const SentenceLayoutState& s = m_state;
    // The state may describe a longer sentence than the task passed in; the smaller count keeps
    // the index inside task.words.
    const int words = std::min<int>(s.wordCount, static_cast<int>(task.words.size()));
    for (int w = 0; w < words; ++w) {
        TLabel* label = m_c.LWord[static_cast<size_t>(w)];
        label->SetVisible(s.wordShown[static_cast<size_t>(w)] ||
                          !AnsiSameText(label->Caption(), task.words[static_cast<size_t>(w)]));
    }
    for (int i = 0; i < kLayoutGaps; ++i) {
        const bool picture = i < s.missCount && !task.noPictures && (task.group != 3 || i == 0);
        m_c.Image[static_cast<size_t>(i)]->SetVisible(picture);
        m_c.LDots[static_cast<size_t>(i)]->SetVisible(i < s.missCount && gapLabelShown(task, i));
    }
}
