#pragma once
// The press handling the buttons, the speed button, the check box and the radio button share.
// The left mouse button presses the control and its release ends the press, over the control
// or not: the dispatcher captures the mouse on the press and clicks only when the release is
// over the control. On a windowed control Space presses it too, and its release clicks when the
// key went down here; losing the focus ends both presses without a click. A control whose face
// shows the press repaints on every press and release.
#include "platform/vcl/Controls.h"

namespace platform {

template <class Base> class PressControl : public Base {
public:
    // Whether the left mouse button (or Space, on a windowed control) holds the control down.
    bool Pressed() const { return m_pressed; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    // `showsPress`: the face is drawn pressed while Pressed().
    PressControl(TComponent* owner, bool showsPress) : Base(owner), m_showsPress(showsPress) {}

    // Stores the state and repaints where the face shows it (also when it did not change).
    void SetPressed(bool pressed);

private:
    bool m_showsPress;
    bool m_pressed = false;
};

// The windowed controls add Space: down presses, up releases and clicks.
class PressWinControl : public PressControl<TWinControl> {
public:
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;

protected:
    using PressControl<TWinControl>::PressControl;
    void DoExit() override;

private:
    bool m_spaceDown = false;
};

// One copy of each, in the platform library.
extern template class PressControl<TWinControl>;
extern template class PressControl<TGraphicControl>;

} // namespace platform
