#pragma once
// A push button. A click (mouse, Space or Enter while focused, Enter for the form's Default
// button, Esc for its Cancel button, or Click() from code) first sets the parent form's
// ModalResult to the button's (0 included), then runs OnClick. The face is drawn pressed
// while the mouse or Space holds it down (Pressed()).
#include "platform/vcl/Controls.h"
#include "platform/vcl/PressControl.h"

class TButton : public platform::PressWinControl {
public:
    // 75 x 25, a tab stop, ModalResult mrNone.
    explicit TButton(TComponent* owner);
    ~TButton() override;

    // Enter in the form clicks the Default button, Esc the Cancel button. The button registers
    // with its form when set and whenever it moves to another parent.
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value);

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }

    // The caption's accelerator ("&Zastosuj" -> 'Z'), upper-cased; 0 when none.
    char Accelerator() const;

    void Click() override;

    bool TakesFocusOnClick() const override { return true; }
    bool WantsKey(WORD key) const override;
    void KeyDown(WORD& key, TShiftState shift) override;

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }
    void ParentChanged() override;

private:
    void Register();

    bool m_default = false;
    bool m_cancel = false;
    TModalResult m_modalResult = mrNone;
};

namespace platform {
// Alt+letter: clicks the first showing, input-enabled button below `root` (a form) whose
// caption marks `key` as its accelerator ('&Z' for 'Z' or 'z'). True when one was clicked.
// For the key dispatcher; the module never calls it.
bool ClickAccelerator(TWinControl* root, char key);
} // namespace platform
