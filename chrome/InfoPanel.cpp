/*
 * Builds a fixed-size panel of captions and value labels once, then refills the values on demand.
 * The constructor creates each label through AddLabel and keeps pointers to the ones whose text
 * changes, which hold a placeholder until showSummary runs. showSummary overwrites them all, so it
 * can be called again for a later summary with nothing to reset first. It also supplies the
 * non-zero divisor that Share relies on.
 */
#include "chrome/InfoPanel.h"

#include <cstdint>

#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/ImageGlobals.h"

namespace {

constexpr int kWidth = 457;
constexpr int kHeight = 230;
const char* const kValuePlaceholder = "Data";

// The share of `count` in `n` answers, in whole percent: the decimals always read zero.
AnsiString Share(int32_t count, int64_t n) {
    // Multiplying in 64 bits keeps count * 100 from overflowing. The integer division drops the
    // fraction before the conversion: 2 of 3 gives 200 / 3 = 66. Three equal shares therefore read
    // 33 each and add up to 99.
    return FormatFloat("#,##0.00", double(int64_t(count) * 100 / n));
}

} // namespace

// The panel owns the label whichever parent it is drawn in, so labels inside the group boxes are
// also freed with the panel. The position is relative to the parent.
TLabel* InfoPanel::AddLabel(TWinControl* parent, int left, int top, int width, int height,
                            const AnsiString& caption, bool bold) {
    auto* label = new TLabel(this);
    label->SetParent(parent);
    label->SetParentFont(false);
    TFont* font = label->Font();
    font->SetName("MS Sans Serif");
    font->SetHeight(-11);
    font->SetColor(clWindowText);
    if (bold) font->SetStyle(TFontStyles{fsBold});
    // Sized to its text as it is filled; the design size only places it.
    label->SetBounds(left, top, width, height);
    label->SetCaption(caption);
    return label;
}

InfoPanel::InfoPanel(TComponent* owner) : TPanel(owner) {
    const int screenWidth = Screen != nullptr ? Screen->Width() : kWidth;
    const int screenHeight = Screen != nullptr ? Screen->Height() : kHeight;
    // On a 1024 x 768 screen this gives left (1024 - 457) / 2 = 283 and top int(538 - 99.84) =
    // 438.
    SetBounds((screenWidth - kWidth) / 2, int((screenHeight - kHeight) - screenHeight * 0.13), kWidth,
              kHeight);
    // A panel draws its own caption behind its children, so it is kept empty.
    SetCaption("");

    AddLabel(this, 8, 8, 122, 13, "Trening - podsumowanie", true);
    AddLabel(this, 32, 40, 23, 13, "Data", false);
    LDate = AddLabel(this, 128, 40, 28, 13, kValuePlaceholder, true);
    AddLabel(this, 32, 64, 60, 13, "Czas trwania", false);
    LWorkTime = AddLabel(this, 128, 64, 28, 13, kValuePlaceholder, true);
    AddLabel(this, 184, 64, 60, 13, "min", false);
    AddLabel(this, 232, 64, 60, 13, "Czas do końca"_pl, false);
    LTimeLeft = AddLabel(this, 328, 64, 28, 13, kValuePlaceholder, true);
    AddLabel(this, 384, 64, 60, 13, "min", false);

    GBLevel = new TGroupBox(this);
    GBLevel->SetParent(this);
    // Labels inside count from the box's corner: 24 + 8 and 24 + 104 line up with the columns at
    // 32 and 128 outside.
    GBLevel->SetBounds(24, 88, 185, 57);
    GBLevel->SetCaption("Poziom");
    GBLevel->SetTabOrder(1);
    AddLabel(GBLevel, 8, 16, 57, 13, "początkowy"_pl, false);
    LLevelStart = AddLabel(GBLevel, 104, 16, 28, 13, kValuePlaceholder, true);
    AddLabel(GBLevel, 8, 36, 43, 13, "aktualny", false);
    LLevelStop = AddLabel(GBLevel, 104, 36, 28, 13, kValuePlaceholder, true);

    GBAnswers = new TGroupBox(this);
    GBAnswers->SetParent(this);
    GBAnswers->SetBounds(232, 88, 205, 105);
    GBAnswers->SetCaption("Odpowiedzi");
    GBAnswers->SetTabOrder(2);
    // Holds the addresses of the label members, so the loop can store each new label in its own
    // member.
    struct Row {
        const char* caption;
        int top;
        TLabel** count;
        TLabel** share;
    };
    const Row rows[] = {
        {"prawidłowe"_pl, 16, &LCorrect, &LCorrectShare},
        {"błędne"_pl, 32, &LIncorrect, &LIncorrectShare},
        {"przekr. czasu", 48, &LTimeExp, &LTimeExpShare},
    };
    // Matched to rows by index; both arrays and the loop bound must change together.
    const int captionWidths[] = {55, 34, 63};
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        AddLabel(GBAnswers, 8, row.top, captionWidths[i], 13, row.caption, false);
        *row.count = AddLabel(GBAnswers, 88, row.top, 28, 13, kValuePlaceholder, true);
        AddLabel(GBAnswers, 120, row.top, 3, 13, "(", false);
        *row.share = AddLabel(GBAnswers, 126, row.top, 28, 13, kValuePlaceholder, true);
        AddLabel(GBAnswers, 170, row.top, 11, 13, "%)", false);
    }
    AddLabel(GBAnswers, 8, 80, 81, 13, "Liczba poprawek", false);
    LCorrections = AddLabel(GBAnswers, 96, 80, 28, 13, kValuePlaceholder, true);

    AddLabel(this, 30, 208, 222, 13, "Liczba powtórzeń prezentacji dźwiękowej"_pl, false);
    LReplays = AddLabel(this, 260, 208, 28, 13, kValuePlaceholder, true);
}

InfoPanel::~InfoPanel() = default;

void InfoPanel::showSummary(const TRN_RESULTS& summary, TDateTime duration) {
    LDate->SetCaption(DateToStr(summary.endTime));
    // Not clamped: past the training duration the difference shows as any other time.
    LTimeLeft->SetCaption(TimeToStr(duration - summary.workTime));
    LWorkTime->SetCaption(TimeToStr(summary.workTime));
    LLevelStart->SetCaption(IntToStr(summary.levelStart));
    LLevelStop->SetCaption(IntToStr(summary.levelStop));
    LReplays->SetCaption(IntToStr(summary.replays));
    LCorrections->SetCaption(IntToStr(summary.corrections));
    LCorrect->SetCaption(IntToStr(summary.correct));
    LIncorrect->SetCaption(IntToStr(summary.incorrect));
    LTimeExp->SetCaption(IntToStr(summary.timeExp));

    // Widening the first operand makes the whole sum 64-bit.
    int64_t n = int64_t(summary.correct) + summary.incorrect + summary.timeExp;
    // Without answers the counts are zero, so a divisor of 1 yields shares of 0 instead of a
    // division by zero.
    if (n == 0) n = 1;
    LCorrectShare->SetCaption(Share(summary.correct, n));
    LIncorrectShare->SetCaption(Share(summary.incorrect, n));
    LTimeExpShare->SetCaption(Share(summary.timeExp, n));
    SetVisible(true);
}
