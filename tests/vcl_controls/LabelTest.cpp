// TLabel: auto-sizing to the caption's extent in the label's font, accelerators, fixed size.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

namespace {

// What a canvas with the label's font says about a text: the reference for auto-sizing.
TSize Extent(const TLabel& label, const AnsiString& text) {
    TCanvas canvas;
    // The font is read at the moment of the call, so an extent taken before a font change still
    // describes the old font; tests call this again after each change they want to compare.
    canvas.Font()->Assign(*label.Font());
    return canvas.TextExtent(text);
}

// The caption is what the label is given, measuredAs the text whose extent it must take; they
// differ where a mark is dropped or where an empty caption borrows the size of a blank.
struct MeasureCase {
    const char* caption;
    const char* measuredAs;
};

TEST(Label, AutoSizeTakesTheShownCaptionsExtentAtOnceEvenWhileHidden) {
    const MeasureCase cases[] = {
        {"w", "w"},
        {"", " "},                 // an empty caption measures as one blank
        {"&Zastosuj", "Zastosuj"}, // the accelerator mark is neither drawn nor measured
        {"a&&b", "a&b"},           // "&&" shows one '&'
        {"Ala ma kota", "Ala ma kota"},
        {"x&", "x"}, // a lone trailing mark shows nothing
    };
    for (const auto& c : cases) {
        TLabel label(nullptr);
        label.SetVisible(false);
        // A 5 x 5 start makes a label that fails to resize show up, while 12, 34 must survive
        // because auto-sizing changes only the extent.
        label.SetBounds(12, 34, 5, 5);
        label.Font()->SetName("Arial");
        label.Font()->SetSize(10);
        label.SetCaption(c.caption);
        const TSize want = Extent(label, c.measuredAs);
        EXPECT_EQ(label.Width(), want.cx) << c.caption;
        EXPECT_EQ(label.Height(), want.cy) << c.caption;
        EXPECT_EQ(label.Left(), 12) << c.caption;
        EXPECT_EQ(label.Top(), 34) << c.caption;
        // The blank row is the one case where measured and shown text differ: the size comes from
        // " " but nothing is shown. Wrapping " " in std::string makes the comparison one of
        // characters, not of pointers.
        EXPECT_EQ(label.ShownCaption(), c.measuredAs == std::string(" ") ? "" : c.measuredAs);
    }
}

// "AV" is a classic kerning pair, so its width equals the sum of the single letters only when
// plain advances are added up.
TEST(Label, WidthsAddUpWithoutKerning) {
    TLabel av(nullptr), a(nullptr), v(nullptr);
    for (TLabel* l : {&av, &a, &v}) {
        l->Font()->SetName("Arial");
        l->Font()->SetHeight(-40);
    }
    av.SetCaption("AV");
    a.SetCaption("A");
    v.SetCaption("V");
    EXPECT_EQ(av.Width(), a.Width() + v.Width());
    EXPECT_EQ(av.Height(), a.Height());
}

TEST(Label, FontChangesResizeAtOnceOwnOrInherited) {
    TPanel* panel = new TPanel(nullptr);
    auto* label = new TLabel(panel);
    label->SetParent(panel);
    label->SetCaption("Poziom");
    // The panel's font changes after the label has its caption and parent, so the label has to
    // measure again because of a change made elsewhere.
    panel->Font()->SetName("Arial");
    panel->Font()->SetSize(10);
    const TSize at10 = Extent(*label, "Poziom");
    EXPECT_EQ(label->Font()->Size(), 10); // inherited
    EXPECT_EQ(label->Width(), at10.cx);
    EXPECT_EQ(label->Height(), at10.cy);

    // From here the label's own font is changed. The extent in at10 is a stored value, so it still
    // serves as the size 10 reference.
    label->Font()->SetSize(20);
    EXPECT_GT(label->Width(), at10.cx);
    EXPECT_EQ(label->Width(), Extent(*label, "Poziom").cx);
    EXPECT_EQ(label->Height(), Extent(*label, "Poziom").cy);

    label->Font()->SetStyle({fsBold});
    EXPECT_EQ(label->Width(), Extent(*label, "Poziom").cx);
    delete panel; // destroys the label with it
}

// Both "\r\n" and "\n" count as one break, giving three lines; counting "\r" and "\n" separately
// would give four and fail the height check.
TEST(Label, MultiLineCaptionTakesTheWidestLineAndOneLineHeightPerLine) {
    TLabel label(nullptr);
    label.SetCaption("ab\r\nabcdef\nx");
    EXPECT_EQ(label.Width(), Extent(label, "abcdef").cx);
    EXPECT_EQ(label.Height(), 3 * Extent(label, "x").cy);
}

TEST(Label, FixedSizeStaysWhenAutoSizeIsOff) {
    TLabel label(nullptr);
    label.SetCaption("krótki");
    // Width set while auto-sizing, then auto-sizing off: long texts are cut at that width.
    label.SetWidth(50);
    EXPECT_EQ(label.Width(), 50);
    label.SetAutoSize(false);
    label.SetCaption("bardzo długi tekst etykiety wartości");
    label.Font()->SetSize(30);
    EXPECT_EQ(label.Width(), 50);
    // Taken after the font change to 30, so the comparison below isolates the empty caption.
    const int height = label.Height();
    label.SetCaption("");
    EXPECT_EQ(label.Height(), height);

    label.SetCaption("abc");
    label.SetAutoSize(true); // on again: sized at once
    EXPECT_EQ(label.Width(), Extent(label, "abc").cx);
}

TEST(Label, DefaultsAndColourFromTheParent) {
    TPanel* panel = new TPanel(nullptr);
    panel->SetColor(clSkyBlue);
    // The constructor argument sets only the owner. The panel's colour is expected after
    // SetParent, not before.
    auto* label = new TLabel(panel);
    EXPECT_TRUE(label->AutoSize());
    EXPECT_FALSE(label->Transparent());
    EXPECT_EQ(label->Alignment(), taLeftJustify);
    EXPECT_TRUE(label->ParentColor());
    label->SetParent(panel);
    EXPECT_EQ(label->Color(), clSkyBlue);
    // Setting a colour of its own clears ParentColor, which is why the panel's later change to
    // white does not reach the label.
    label->SetColor(clInfoBk);
    EXPECT_FALSE(label->ParentColor());
    panel->SetColor(clWhite);
    EXPECT_EQ(label->Color(), clInfoBk);
    delete panel;
}

TEST(Label, ChangesMarkTheLabelForPainting) {
    TLabel label(nullptr);
    // Clears the flag first, so the result tells about this one change. The calls share one label
    // and their order matters: the last taCenter is a no-op only because an earlier call set it.
    auto changed = [&](auto&& change) {
        label.ClearNeedsPaint();
        change();
        return label.NeedsPaint();
    };
    EXPECT_TRUE(changed([&] { label.SetCaption("a"); }));
    EXPECT_TRUE(changed([&] { label.SetTransparent(true); }));
    EXPECT_TRUE(changed([&] { label.SetAlignment(taCenter); }));
    EXPECT_TRUE(changed([&] { label.SetEnabled(false); }));
    EXPECT_FALSE(changed([&] { label.SetAlignment(taCenter); })); // unchanged
}

} // namespace
