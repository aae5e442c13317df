// The press handling of the buttons and boxes.
#include "platform/vcl/PressControl.h"

#include "platform/win/Windows.h"

namespace platform {

// Keeps a control's pressed flag in step with the mouse and, on windowed controls, with Space. The
// handlers all go through SetPressed, which repaints only where the face shows the press.
// PressWinControl also remembers that Space went down here, so a release that began elsewhere does
// not click.
template <class Base> void PressControl<Base>::SetPressed(bool pressed) {
    m_pressed = pressed;
    if (m_showsPress) this->Invalidate();
}

template <class Base>
void PressControl<Base>::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Set before the base call, so whatever that runs already sees Pressed() as true.
    if (button == mbLeft) SetPressed(true);
    Base::MouseDown(button, shift, x, y);
}

template <class Base> void PressControl<Base>::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && m_pressed) SetPressed(false);
    Base::MouseUp(button, shift, x, y);
}

template class PressControl<TWinControl>;
template class PressControl<TGraphicControl>;

void PressWinControl::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == VK_SPACE) {
        m_spaceDown = true;
        SetPressed(true);
    }
}

void PressWinControl::KeyUp(WORD& key, TShiftState shift) {
    TWinControl::KeyUp(key, shift);
    // Space clicks on release, and only when it was pressed here.
    if (key == VK_SPACE && m_spaceDown) {
        // Both states are cleared before Click, so a handler that moves the focus leaves DoExit
        // nothing to undo.
        m_spaceDown = false;
        SetPressed(false);
        if (InputEnabled()) Click();
    }
}

void PressWinControl::DoExit() {
    if (m_spaceDown || Pressed()) {
        m_spaceDown = false;
        SetPressed(false);
    }
    TWinControl::DoExit();
}

} // namespace platform
