#pragma once
// Places one task's sentence in the exercise window: the word labels, the gaps of the missing
// words with their pictures and hint labels, and the hidden letter cells that hold the letters
// of the missing words. Every size follows from the window's client size; the font shrinks
// until the sentence fits on one line. After the verdict the whole sentence is shown once more
// on one line, centred.
//
// The window creates the components and hands their pointers over once; the layout keeps the
// per-task state that the hints (which mark cells revealed and set the gap captions) and the
// answer display read and write between the calls.
#include <array>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/Classes.h"

class TControl;
class TLabel;
class TImage;
class TShape;
class RESDATFILE;
class SngQuest;

inline constexpr int kLayoutWords = 12; // word labels and word frames
inline constexpr int kLayoutGaps = 3;   // gap labels and pictures
inline constexpr int kLayoutCells = 30; // letter cells

// The window's components that the layout places. All must be set before the first call.
struct SentenceComponents {
    TControl* client = nullptr; // the window; its client size is CW x CH
    std::array<TLabel*, kLayoutWords> LWord{};
    std::array<TShape*, kLayoutWords> ShWrdFram{};
    std::array<TLabel*, kLayoutGaps> LDots{};
    std::array<TImage*, kLayoutGaps> Image{};
    std::array<TLabel*, kLayoutCells> LLett{};
    TLabel* LMainInfo = nullptr;
    TLabel* LResultWord = nullptr;
};

// The per-task layout state, rebuilt by buildTaskTexts for every task.
struct SentenceLayoutState {
    // Words of the sentence that have labels (at most 12) and missing words among them (at
    // most 3); material beyond these limits is not displayed.
    int wordCount = 0;
    int missCount = 0;
    std::array<int, kLayoutGaps> missWord{}; // word index of missing word i

    std::array<bool, kLayoutWords> wordShown{};       // word w is not missing
    std::array<int, kLayoutWords + 1> firstCell{};    // first cell of word w; [wordCount] = total
    std::array<int, kLayoutGaps + 1> missFirstCell{}; // first cell of missing word i; [missCount] = total
    std::array<int, kLayoutGaps> missLength{};        // characters of missing word i without its punctuation
    std::array<AnsiString, kLayoutCells> cellText;    // letter unit of cell c: one character or a digraph
    std::array<int, kLayoutCells> cellChars{};        // 1 or 2, the length of cellText[c]
    std::array<bool, kLayoutCells> revealed{};        // the cell's letter is given as a hint
    int cellCount = 0;                                // cells in use
    std::array<int, kLayoutGaps> gapStart{};          // x range of the gap of missing word i
    std::array<int, kLayoutGaps> gapEnd{};

    int baseSize = 0;        // base font size, the letter cells' font size
    int wordFontSize = 0;    // font size of the word and gap labels
    int pictureSize = 0;     // side of the square pictures
    int underscoreWidth = 0; // width of "_" in the cell font: the space between two words
    int letterWidth = 0;     // widest measured letter in the cell font
    int cellPitch = 0;       // pitch of one letter cell
    int maxWordHeight = 0;   // height of the tallest shown word label
    int lineCount = 0;       // 1 or 2 after the layout (10: not laid out)
    int rowWidth = 0;        // width of the whole sentence in one row
    int baseline = 0;        // y of the letter cells, the reference for the words
};

class SentenceLayout {
public:
    explicit SentenceLayout(const SentenceComponents& components);

    SentenceLayoutState& state() { return m_state; }
    const SentenceLayoutState& state() const { return m_state; }
    const SentenceComponents& components() const { return m_c; }

    // The layout's share of the window's resize: the first picture's default place, the
    // instruction line, the font sizes of the words and cells (each cell gets letterMouseDown),
    // the verdict word centred; then the task display is restored.
    void applyResize(const SngQuest& task, const TMouseEvent& letterMouseDown);

    // First step of loading a task: word captions, gap labels "...", letter cells and the
    // tables above; clears the revealed marks; loads the pictures from the archive (none when
    // it is null) at the size the layout can give them. An image whose picture is not in the
    // archive is left empty, never with the previous task's picture. A picture that cannot be
    // decoded raises EInvalidGraphic. The task's sound names are the window's to choose.
    void buildTaskTexts(const SngQuest& task, RESDATFILE* archive);

    // After the hints have set revealed and the gap captions: all positions and sizes, the
    // shrinking to one line, the picture overlaps resolved; then the frames, the labels beyond
    // the sentence, the pictures beyond the gaps and the cells beyond cellCount are hidden,
    // LMainInfo is hidden and LResultWord is put at 7/8 of the height, centred, hidden. The
    // window does the rest of its task start (diagnostics, timer, replay, panel, status).
    void layoutSentence(const SngQuest& task);

    // The last step of the correct-answer display: the shown words' labels and the gap labels
    // (captioned with the full missing words) on one line, centred, shrunk to fit 90 % of CW.
    void showSentenceOnOneLine(const SngQuest& task);

    // One step of the shrinking: sizes, the row, the pictures, then centred or broken into
    // two lines at this base size; gives the line count.
    int layoutPass(const SngQuest& task, int baseSize);

    // On resize and when a pause ends: the visibility of words, pictures and gap labels as in
    // the answer phase.
    void restoreTaskDisplay(const SngQuest& task);

    // LResultWord at font size CW / 22, centred horizontally; its top is left as it is.
    void placeResultWord();

    // The largest side the layout can give picture i of a task in a client of cw x ch (the
    // size a picture is decoded at): at the full base size CW / 22, before any shrinking.
    static int largestPictureSide(const SngQuest& task, int i, int cw, int ch);

private:
    int clientWidth() const;
    int clientHeight() const;
    void computeSizes(const SngQuest& task);
    void applyFontSizes(int cells, int words, int gaps);
    void layoutRow(const SngQuest& task, int& rowWidth);
    void placePictures(const SngQuest& task);
    void centreOrBreak(const SngQuest& task, int rowWidth);
    void breakIntoTwoLines(const SngQuest& task, int rowWidth);
    void resolvePictureOverlaps(const SngQuest& task);
    void finishLayout(const SngQuest& task);
    void moveWord(int w, int dx, int dy);
    bool pictureClearOfWords(int i, int left, int width) const;
    bool gapLabelShown(const SngQuest& task, int i) const;

    SentenceComponents m_c;
    SentenceLayoutState m_state;
};
