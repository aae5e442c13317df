// The press handling the button, speed button, check box and radio button share: the left
// mouse button presses, its release ends the press over the control or not and clicks only over
// it; Space presses a focused windowed control and clicks on release, unless the focus left in
// between; the faces that show the press ask for a repaint on it.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "FormFixture.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/RadioButton.h"
#include "platform/vcl/SpeedButton.h"
#include "platform/win/Windows.h"

namespace {

// Whether the face is drawn pressed, so that a press asks for a repaint.
template <class T> constexpr bool kShowsPress = false;
template <> constexpr bool kShowsPress<TButton> = true;
template <> constexpr bool kShowsPress<TSpeedButton> = true;

template <class T> class PressContract : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        control = this->template Make<T>(nullptr, 10, 10);
        control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back(std::string("down") + (control->Pressed() ? " pressed" : "") +
                             (control->NeedsPaint() ? " repaint" : ""));
        };
        control->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back(std::string("up") + (control->Pressed() ? " pressed" : ""));
        };
        control->OnClick = [&](TObject*) { events.push_back("click"); };
        this->Run();
        if constexpr (std::is_base_of_v<TWinControl, T>) control->SetFocus();
        events.clear();
    }

    // The press as the OnMouseDown handler sees it: the state is set before the event runs.
    std::string PressSeen() const { return std::string("down pressed") + (kShowsPress<T> ? " repaint" : ""); }

    T* control = nullptr;
    std::vector<std::string> events;
};

using PressKinds = ::testing::Types<TButton, TSpeedButton, TCheckBox, TRadioButton>;
TYPED_TEST_SUITE(PressContract, PressKinds);

TYPED_TEST(PressContract, TheLeftButtonPressesAndClicksOnlyWhenReleasedOverTheControl) {
    struct Case {
        TMouseButton button;
        bool releaseOver;
        bool presses, clicks;
    };
    const Case cases[] = {
        {mbLeft, true, true, true},
        {mbLeft, false, true, false},
        {mbRight, true, false, false},
    };
    for (const Case& c : cases) {
        this->events.clear();
        this->control->ClearNeedsPaint();
        this->backend->QueueMouseDownOn(this->control, c.button);
        if (c.releaseOver)
            this->backend->QueueMouseUpOn(this->control, c.button);
        else
            this->backend->QueueMouseUp(this->form, 300, 250, c.button);
        this->Run();
        std::vector<std::string> expected{c.presses ? this->PressSeen() : std::string("down"), "up"};
        if (c.clicks) expected.push_back("click");
        EXPECT_EQ(this->events, expected) << c.button << " " << c.releaseOver;
        EXPECT_FALSE(this->control->Pressed());
    }
}

template <class T> class SpaceContract : public PressContract<T> {};

using WindowedPressKinds = ::testing::Types<TButton, TCheckBox, TRadioButton>;
TYPED_TEST_SUITE(SpaceContract, WindowedPressKinds);

TYPED_TEST(SpaceContract, SpacePressesAndItsReleaseClicksOnce) {
    this->control->ClearNeedsPaint();
    this->backend->QueueKeyDown(VK_SPACE);
    this->Run();
    EXPECT_TRUE(this->control->Pressed());
    EXPECT_EQ(this->control->NeedsPaint(), kShowsPress<TypeParam>);
    EXPECT_TRUE(this->events.empty());
    this->backend->QueueKeyUp(VK_SPACE);
    this->Run();
    EXPECT_FALSE(this->control->Pressed());
    EXPECT_EQ(this->events, (std::vector<std::string>{"click"}));
}

TYPED_TEST(SpaceContract, LosingTheFocusWhileSpaceIsDownEndsThePressWithoutAClick) {
    auto* other = this->template Make<TypeParam>(nullptr, 10, 100);
    int otherClicks = 0;
    other->OnClick = [&](TObject*) { ++otherClicks; };
    this->backend->QueueKeyDown(VK_SPACE);
    this->backend->QueueFocus(other);
    this->backend->QueueKeyUp(VK_SPACE); // on the other control, which saw no key go down
    this->Run();
    EXPECT_EQ(other, this->form->ActiveControl());
    EXPECT_FALSE(this->control->Pressed());
    EXPECT_FALSE(other->Pressed());
    EXPECT_TRUE(this->events.empty());
    EXPECT_EQ(otherClicks, 0);
}

} // namespace
