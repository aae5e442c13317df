// TSpeedButton: press, release and click order; a subclass that paints itself with the
// button's own canvas, whose font persists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormFixture.h"
#include "platform/render/Renderer.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/SpeedButton.h"

namespace {

// Stands for a button that replaces the whole look.
class FramedButton : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    int paints = 0;

protected:
    // Draws on the canvas it is given and does not call the base Paint, so the fill is the whole
    // look. The 3-pixel inset turns the default 23x22 size into the rectangle 3,3 to 20,19.
    void Paint(TCanvas& canvas) override {
        ++paints;
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(TRect{3, 3, Width() - 3, Height() - 3});
    }
};

// Logs the mouse events of one button as text, together with the pressed state that each handler
// sees, so a single vector comparison covers order, coordinates and state.
class SpeedButtonInput : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        button = Make<FramedButton>(nullptr, 50, 50);
        button->SetBounds(50, 50, 100, 20);
        // Pressed is read inside the handler, so the entry tells whether the button was already
        // down when the event arrived.
        button->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
            events.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                             (button->Pressed() ? " pressed" : ""));
        };
        button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back(std::string("up") + (button->Pressed() ? " pressed" : ""));
        };
        button->OnClick = [&](TObject*) { events.push_back("click"); };
    }
    FramedButton* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(SpeedButtonInput, ReleaseOverTheButtonClicksAfterMouseUp) {
    backend->QueueClickOn(button);
    Run();
    // The point 50,10 is the middle of the 100x20 button in its own coordinates, not the form's.
    // The plain "up" shows that the pressed state ends before OnMouseUp runs.
    EXPECT_EQ(events, (std::vector<std::string>{"down 50,10 pressed", "up", "click"}));
}

TEST_F(SpeedButtonInput, ReleaseElsewhereDoesNotClick) {
    backend->QueueMouseDownOn(button);
    // The point 5,5 is outside the button, which begins at 50,50. The button that took the press
    // still receives the release, but no click follows.
    backend->QueueMouseUp(form, 5, 5);
    Run();
    EXPECT_EQ(events, (std::vector<std::string>{"down 50,10 pressed", "up"}));
    EXPECT_FALSE(button->Pressed());
}

TEST_F(SpeedButtonInput, RightButtonPressesButDoesNotClick) {
    backend->QueueClickOn(button, mbRight);
    Run();
    // Without " pressed" in the first entry: the right button raises both mouse events and leaves
    // the pressed look alone.
    EXPECT_EQ(events, (std::vector<std::string>{"down 50,10", "up"}));
}

TEST(SpeedButton, DefaultsAndAPersistentCanvasFont) {
    FramedButton b(nullptr);
    EXPECT_EQ(b.Width(), 23);
    EXPECT_EQ(b.Height(), 22);
    TCanvas* canvas = b.Canvas();
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetSize(14);
    b.Font()->SetSize(30); // the control's font is another font
    // Asking again returns the same canvas object, which is what lets the font set above persist.
    EXPECT_EQ(b.Canvas(), canvas);
    EXPECT_EQ(canvas->Font()->Size(), 14);
    const int width = canvas->TextWidth("DALEJ.");
    EXPECT_GT(width, 0); // measures outside painting
    // The comparison allows equal widths, since one size step need not widen the text.
    canvas->Font()->SetSize(15);
    EXPECT_GE(canvas->TextWidth("DALEJ."), width);

    platform::RenderControl(&b); // the subclass's Paint is the one called
    // The second rendering goes through a base reference. A count of 2 means that both routes
    // reached the override.
    TSpeedButton& base = b;
    platform::RenderControl(&base);
    EXPECT_EQ(b.paints, 2);
}

} // namespace
