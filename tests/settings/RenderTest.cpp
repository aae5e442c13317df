// The panel as drawn: group colours, frames, and row labels painted above the group strips.
#include "SettingsFixture.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestFolder.h"

namespace {

uint32_t Opaque(TColor c) {
    return platform::PackOpaque(GetRValue(c), GetGValue(c), GetBValue(c));
}

uint32_t At(const platform::RgbaImage& img, int x, int y) {
    return img.pixels[size_t(y) * img.width + x];
}

// Pixels inside a rectangle of the picture that differ from `background`.
int Differing(const platform::RgbaImage& img, TRect r, uint32_t background) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += At(img, x, y) != background;
    return n;
}

// A control's rectangle in the coordinates of the main panel.
TRect OnPanel(TControl* c, TPanel* panel) {
    TRect r = c->BoundsRect();
    for (TWinControl* p = c->Parent(); p && p != panel; p = p->Parent()) {
        r.Left += p->Left();
        r.Right += p->Left();
        r.Top += p->Top();
        r.Bottom += p->Top();
    }
    return r;
}

} // namespace

TEST_F(SettingsFormTest, PanelIsDrawnAsDesigned) {
    form->Show();
    const platform::RgbaImage img = platform::RenderControl(form->Panel_Quimbel);
    ASSERT_EQ(img.width, 608);
    ASSERT_EQ(img.height, 335);
    platform::WritePng(img, testsupport::TestTempDir() + "settings_panel.png");

    const uint32_t panel = Opaque(clQuimbelPanel), group = Opaque(clSkyBlue), black = Opaque(clBlack);
    EXPECT_EQ(At(img, 220, 100), panel);            // between the basic group and the expression group
    EXPECT_EQ(At(img, 15 + 8, 15 + 60), group);     // left of the row captions
    EXPECT_EQ(At(img, 15, 15 + 100), black);        // the basic group's frame, left edge
    EXPECT_EQ(At(img, 225 + 184, 117 + 30), black); // the hints group's frame, right edge
    EXPECT_EQ(At(img, 420 + 90, 117 + 70), black);  // the work mode group's frame, bottom

    // Labels on the basic group's strips still show their text.
    for (TControl* label :
         {static_cast<TControl*>(form->LTitleBasicGroup), static_cast<TControl*>(form->LCzasTreningu),
          static_cast<TControl*>(form->LSzybkosc)}) {
        SCOPED_TRACE(label->Name());
        EXPECT_GT(Differing(img, OnPanel(label, form->Panel_Quimbel), group), 10);
    }
}
