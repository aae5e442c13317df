// A small tree of the real controls painted as a screenshot: a panel holding a label and an
// edit, with a label created after the edit overlapping it (the edit stays on top).
#include "tests/support/TestFolder.h"
#include <gtest/gtest.h>

#include <cairo.h>

#include "PixelSupport.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

namespace {

class ControlTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseHeadlessBackend();
        form = NewComponent<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(10801789);
    }
    void TearDown() override {
        form->Free();
        platform::SetBackend(nullptr);
    }
    template <class T> T* Place(TWinControl* parent, int left, int top) {
        auto* c = new T(form);
        c->SetParent(parent);
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }
    TForm* form = nullptr;
};

// True when some pixel of the box is closer to `rgb` than to anything else expected there.
bool HasPixelNear(const platform::RgbaImage& image, const TRect& box, uint32_t rgb, int tolerance) {
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const uint32_t p = PixelAt(image, x, y);
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= tolerance;
            if (near) return true;
        }
    return false;
}

} // namespace

TEST_F(ControlTreeTest, PanelWithLabelAndEdit) {
    TPanel* panel = Place<TPanel>(form, 10, 10);
    panel->SetBounds(10, 10, 260, 120);
    panel->SetColor(14264716);
    TLabel* label = Place<TLabel>(panel, 8, 6);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-24);
    label->Font()->SetColor(clRed);
    label->SetColor(15268349);
    label->SetCaption("Przysłowia"_pl);
    TEdit* edit = Place<TEdit>(panel, 50, 50);
    edit->SetBounds(50, 50, 120, 24);
    edit->SetText("ala");
    TLabel* later = Place<TLabel>(panel, 60, 55); // a graphic sibling created after the edit
    later->SetColor(clYellow);
    later->SetCaption("XXXXXXXXXXXXXXXXXXXXXXXX");
    TLabel* hidden = Place<TLabel>(panel, 0, 100);
    hidden->SetColor(clBlue);
    hidden->SetCaption("ukryty");
    hidden->Hide();

    const platform::RgbaImage image = platform::RenderForm(form);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    EXPECT_TRUE(platform::WritePng(image, testsupport::TestTempDir() + "panel_label_edit.png"));

    // Form background, panel bevel (raised: light top-left, shadow bottom-right), panel face.
    EXPECT_EQ(PixelAt(image, 5, 5), Rgb(10801789));
    EXPECT_EQ(PixelAt(image, 10, 10), Rgb(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 269, 129), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(image, 200, 110), Rgb(14264716));
    EXPECT_EQ(PixelAt(image, 270, 130), Rgb(10801789));

    // The label fills exactly its auto-sized box and draws its caption in red inside it.
    const TRect labelBox{18, 16, 18 + label->Width(), 16 + label->Height()};
    EXPECT_EQ(label->Width(), platform::MeasureText(label->Font()->Face(), label->Caption()).cx);
    EXPECT_EQ(PixelAt(image, labelBox.Left, labelBox.Top), Rgb(15268349));
    EXPECT_EQ(PixelAt(image, labelBox.Right - 1, labelBox.Top), Rgb(15268349));
    EXPECT_EQ(PixelAt(image, labelBox.Right, labelBox.Top + 5), Rgb(14264716));
    EXPECT_TRUE(HasPixelNear(image, labelBox, Rgb(clRed), 40));

    // The edit (panel 50,50 = form 60,60) lies above the later label wherever they overlap.
    const int laterRight = 10 + 60 + later->Width();
    ASSERT_GT(laterRight, 60 + 120 + 10); // the label reaches past the edit's right edge
    // Top row of the later label (form y 65), where its letters leave the background.
    EXPECT_EQ(PixelAt(image, 60 + 110, 65), Rgb(clWindow));
    EXPECT_EQ(PixelAt(image, 60 + 125, 65), Rgb(clYellow));
    // The edit's text is drawn in its font colour.
    EXPECT_TRUE(HasPixelNear(image, TRect{63, 62, 90, 72}, Rgb(clWindowText), 60));

    // Nothing of the hidden label.
    EXPECT_FALSE(HasPixelNear(image, TRect{10, 110, 100, 130}, Rgb(clBlue), 0));
}
