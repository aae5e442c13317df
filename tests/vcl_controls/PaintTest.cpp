// What the controls draw, checked on pixels of a headless rendering: bevels, backgrounds,
// check marks, wide pens, stretched pictures, greyed text, a replaced Paint.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/render/Renderer.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/SpeedButton.h"

namespace {

// Turns a TColor into the renderer's pixel format. ColorToRGB first resolves system colours such
// as clBtnShadow to real ones; then red, which a TColor keeps in its low byte, moves to bits 16 to
// 23 and alpha is set to full. clRed, 0x0000FF, becomes 0xFFFF0000.
uint32_t Argb(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return 0xFF000000u | (uint32_t(GetRValue(rgb)) << 16) | (uint32_t(GetGValue(rgb)) << 8) |
           uint32_t(GetBValue(rgb));
}

// Pixels lie row by row from the top, so (3, 2) in an image 60 wide is index 2 * 60 + 3 = 123.
uint32_t At(const platform::RgbaImage& img, int x, int y) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height) << x << "," << y;
    return img.pixels[static_cast<size_t>(y) * img.width + x];
}

// Right and Bottom are exclusive, so a TRect{0, 0, w, h} covers the whole image. Only exact
// matches count: a pixel blended at the edge of a letter is not counted.
int Count(const platform::RgbaImage& img, TRect r, uint32_t argb) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += At(img, x, y) == argb;
    return n;
}

// The length of each list decides how deep the probes go. Each list ends with the face colour,
// which proves that the bevel stops there: two bevels of width 2 take depths 0 to 3, and depth 4
// is face.
struct BevelCase {
    TPanelBevel outer, inner;
    int width;
    // Colours at the top-left corner going inwards, one per pixel, and at the bottom-right
    // corner going inwards.
    std::vector<TColor> topLeft, bottomRight;
};

TEST(PanelPaint, BevelsDrawHighlightAndShadowOnTheRightSides) {
    const TColor face = clSkyBlue;
    const BevelCase cases[] = {
        {bvRaised, bvNone, 1, {clBtnHighlight, face}, {clBtnShadow, face}},
        {bvLowered, bvNone, 1, {clBtnShadow, face}, {clBtnHighlight, face}},
        {bvSpace, bvNone, 1, {clBtnHighlight, face}, {clBtnShadow, face}},
        {bvNone, bvNone, 1, {face}, {face}},
        {bvNone, bvLowered, 1, {clBtnShadow, face}, {clBtnHighlight, face}},
        {bvRaised,
         bvLowered,
         2,
         {clBtnHighlight, clBtnHighlight, clBtnShadow, clBtnShadow, face},
         {clBtnShadow, clBtnShadow, clBtnHighlight, clBtnHighlight, face}},
    };
    // A fresh panel per case keeps bevel settings from carrying over to the next one.
    for (const auto& c : cases) {
        TPanel panel(nullptr);
        panel.SetBounds(0, 0, 60, 30);
        panel.SetColor(face);
        panel.SetBevelOuter(c.outer);
        panel.SetBevelInner(c.inner);
        panel.SetBevelWidth(c.width);
        const auto img = platform::RenderControl(&panel);
        ASSERT_EQ(img.width, 60);
        for (size_t i = 0; i < c.topLeft.size(); ++i) {
            const int d = static_cast<int>(i);
            // The corner diagonal and the middles of the top and left edges share one list,
            // because at equal depth they must have the same colour. The other two corners, where
            // highlight and shadow meet, are not probed.
            EXPECT_EQ(At(img, d, d), Argb(c.topLeft[i])) << c.outer << "/" << c.inner << " at " << d;
            EXPECT_EQ(At(img, 30, d), Argb(c.topLeft[i])) << "top edge " << d;
            EXPECT_EQ(At(img, d, 15), Argb(c.topLeft[i])) << "left edge " << d;
        }
        for (size_t i = 0; i < c.bottomRight.size(); ++i) {
            const int d = static_cast<int>(i);
            // The last pixel of a 60 x 30 panel is (59, 29), so subtracting d walks inwards from
            // the bottom-right corner.
            EXPECT_EQ(At(img, 59 - d, 29 - d), Argb(c.bottomRight[i]))
                << c.outer << "/" << c.inner << " at " << d;
            EXPECT_EQ(At(img, 30, 29 - d), Argb(c.bottomRight[i])) << "bottom edge " << d;
        }
    }
}

TEST(LabelPaint, OpaqueLabelsFillTheirColourTransparentOnesShowTheParent) {
    auto* panel = new TPanel(nullptr);
    panel->SetBounds(0, 0, 100, 40);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clSkyBlue);
    auto* opaque = new TLabel(panel);
    opaque->SetParent(panel);
    opaque->SetBounds(0, 0, 40, 40);
    // Must come before the caption is set: an auto-sizing label would shrink to the "." and no
    // longer cover the probed point.
    opaque->SetAutoSize(false);
    opaque->SetColor(clLime);
    opaque->SetCaption(".");
    auto* clear = new TLabel(panel);
    clear->SetParent(panel);
    clear->SetAutoSize(false);
    clear->SetBounds(50, 0, 40, 40);
    // Both labels get the same lime, so only the Transparent setting can explain a different
    // background.
    clear->SetColor(clLime);
    clear->SetTransparent(true);
    clear->SetCaption(".");
    const auto img = platform::RenderControl(panel);
    // Both probes are at (35, 35) within their label, the second at x = 50 + 35, far from the dot
    // in the caption.
    EXPECT_EQ(At(img, 35, 35), Argb(clLime));
    EXPECT_EQ(At(img, 85, 35), Argb(clSkyBlue));
    delete panel;
}

TEST(LabelPaint, TextIsInTheFontColourAndGreyWhenDisabled) {
    TLabel label(nullptr);
    label.Font()->SetName("Arial");
    label.Font()->SetHeight(-60);
    label.Font()->SetColor(clRed);
    label.SetColor(clWhite);
    label.SetCaption("I&I"); // wide stems: some pixels are fully covered
    // Read after font and caption are set, since auto-sizing has then fixed the extent. Disabling
    // the label later keeps that size, so the rectangle serves both renderings.
    const TRect all{0, 0, label.Width(), label.Height()};
    auto img = platform::RenderControl(&label);
    // The limit of 20 only asks for clearly visible text, because the exact number of fully
    // covered pixels depends on the font. The zero checks make sure the two colours never appear
    // together.
    EXPECT_GT(Count(img, all, Argb(clRed)), 20);
    EXPECT_EQ(Count(img, all, Argb(clGrayText)), 0);
    label.SetEnabled(false);
    img = platform::RenderControl(&label);
    EXPECT_GT(Count(img, all, Argb(clGrayText)), 20);
    EXPECT_EQ(Count(img, all, Argb(clRed)), 0);
}

TEST(CheckBoxPaint, TheMarkAppearsOnlyWhenChecked) {
    TCheckBox box(nullptr);
    box.SetColor(clSkyBlue);
    // The box spans rows 2 to 14, as (17 - 13) / 2 = 2. Leaving out two pixels of frame on each
    // side gives columns 2 to 10 and rows 4 to 12, a face of 9 x 9.
    const TRect face{2, 4, 11, 13}; // inside the 13 x 13 box, centred on the 17 high control
    auto img = platform::RenderControl(&box);
    EXPECT_EQ(Count(img, face, Argb(clWindowText)), 0);
    // All 81 pixels must be window colour, so a stray mark or frame pixel of any colour fails
    // here.
    EXPECT_EQ(Count(img, face, Argb(clWindow)), face.Width() * face.Height());
    EXPECT_EQ(At(img, 50, 1), Argb(clSkyBlue)); // the caption area has the box's colour
    box.SetChecked(true);
    img = platform::RenderControl(&box);
    EXPECT_GT(Count(img, face, Argb(clWindowText)), 10);
}

TEST(ShapePaint, AWidePenStaysInsideAndTheBrushFillsTheMiddle) {
    TShape shape(nullptr);
    shape.SetBounds(0, 0, 65, 65);
    shape.Pen()->SetWidth(8);
    // Differs from the black pen and the red host, so each probe tells which of the three painted
    // it.
    shape.Brush()->SetColor(static_cast<TColor>(15268349));
    auto* host = new TPanel(nullptr);
    host->SetBevelOuter(bvNone);
    host->SetColor(clRed);
    host->SetBounds(0, 0, 65, 65);
    shape.SetParent(host);
    // Rendered through the host, so a gap between the pen and the shape's edge would show up red.
    const auto img = platform::RenderControl(host);
    // With a pen 8 wide in a 65 pixel shape, the outline takes 0 to 7 and 57 to 64. The probes at
    // 7 and 57 are its innermost pixels, those at 0 and 64 its outermost.
    for (TPoint p :
         {TPoint{0, 0}, TPoint{64, 64}, TPoint{7, 32}, TPoint{57, 32}, TPoint{32, 0}, TPoint{32, 64}})
        EXPECT_EQ(At(img, p.x, p.y), Argb(clBlack)) << p.x << "," << p.y;
    // 8 and 56 are the first and last pixels the brush fills, right next to the outline.
    for (TPoint p : {TPoint{8, 8}, TPoint{32, 32}, TPoint{56, 56}})
        EXPECT_EQ(At(img, p.x, p.y), Argb(15268349)) << p.x << "," << p.y;
    // The shape lives on the stack, so it is detached before the host is deleted and ends with its
    // own scope.
    shape.SetParent(nullptr);
    delete host;
}

// Each row is 2 * 3 = 6 bytes padded to 8, so the pixels take 16 bytes and the file 54 + 16 = 70.
// Colours are stored blue, green, red, hence 255, 0, 0 for blue.
TEST(ImagePaint, AStretchedBitmapFillsTheControl) {
    // A 2 x 2 bitmap: top row blue, red; bottom row green, white (24-bit, bottom-up).
    const uint8_t bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0,
                           0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 255, 0, 255, 255, 255, 0, 0, // bottom row: green,
                                                                 // white
                           255, 0, 0, 0, 0, 255, 0, 0};          // top row: blue, red
    TMemoryStream s;
    s.WriteBuffer(bmp, sizeof bmp);
    // Writing left the position at the end, and loading starts at the current position.
    s.SetPosition(0);
    TImage image(nullptr);
    image.SetBounds(0, 0, 100, 50);
    image.SetStretch(true);
    TBitmap b;
    // The picture keeps a copy of the graphic it is given, so the data is loaded through
    // Picture()->Graphic(); loading into b would not change the image.
    image.Picture()->SetGraphic(&b);
    image.Picture()->Graphic()->LoadFromStream(&s);
    const auto img = platform::RenderControl(&image);
    // Stretched to 100 x 50, each source pixel covers about 50 x 25. The probes stay well away
    // from the seams, where smoothing could mix colours.
    EXPECT_EQ(At(img, 10, 10), Argb(clBlue));
    EXPECT_EQ(At(img, 90, 10), Argb(clRed));
    EXPECT_EQ(At(img, 10, 40), Argb(clLime));
    EXPECT_EQ(At(img, 90, 40), Argb(clWhite));
}

TEST(EditPaint, FlatEditsHaveAOnePixelFrameAroundTheirColour) {
    TEdit edit(nullptr);
    edit.SetCtl3D(false);
    edit.SetColor(clInfoBk);
    const auto img = platform::RenderControl(&edit);
    // Opposite corners are checked at depth 0 and 1, which pins the frame to one pixel on all four
    // sides. The far corner is computed from the edit's own size, as the test sets none.
    EXPECT_EQ(At(img, 0, 0), Argb(clBlack));
    EXPECT_EQ(At(img, edit.Width() - 1, edit.Height() - 1), Argb(clBlack));
    EXPECT_EQ(At(img, 1, 1), Argb(clInfoBk));
    EXPECT_EQ(At(img, edit.Width() - 2, edit.Height() - 2), Argb(clInfoBk));
}

class FilledButton : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    void Paint(TCanvas& canvas) override {
        // Draws with its own canvas, as a button that sizes and colours the canvas font does.
        Canvas()->Brush()->SetColor(Color());
        // Leaves a 3 pixel margin unpainted on purpose; the test looks there for traces of the
        // inherited look.
        Canvas()->FillRect(TRect{3, 3, Width() - 3, Height() - 3});
        // The canvas passed in must be the control's own, or drawing through Canvas() would miss
        // the picture being rendered.
        EXPECT_EQ(&canvas, Canvas());
    }
};

TEST(SpeedButtonPaint, ASubclassReplacesTheWholeLook) {
    auto* host = new TPanel(nullptr);
    host->SetBevelOuter(bvNone);
    host->SetColor(clRed);
    host->SetBounds(0, 0, 100, 20);
    auto* button = new FilledButton(host);
    button->SetParent(host);
    button->SetBounds(0, 0, 100, 20);
    button->SetColor(clLime);
    const auto img = platform::RenderControl(host);
    // (1, 1) lies in the unpainted margin. The button covers the whole host, so red there means
    // that nothing but the override painted the button.
    EXPECT_EQ(At(img, 1, 1), Argb(clRed)); // no frame or face of the base look
    EXPECT_EQ(At(img, 50, 10), Argb(clLime));
    delete host;
}

} // namespace
