#pragma once
// A box with a caption beside it. Changing the state from code runs OnClick when the state
// changes, at once; a handler may set this or other boxes again and their OnClick runs inside
// it. A user click (or Space while focused) moves to the next state the same way.
#include "platform/vcl/Controls.h"
#include "platform/vcl/PressControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public platform::PressWinControl {
public:
    // 97 x 17, unchecked, grayed state not allowed, a tab stop.
    explicit TCheckBox(TComponent* owner);
    ~TCheckBox() override;

    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return m_state; }
    // The one place OnClick is fired from: after the state has changed, never for the same state.
    void SetState(TCheckBoxState state);

    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value);
    // taRightJustify (the default): caption right of the box; taLeftJustify: left of it.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    // The user's action: unchecked -> (grayed, when allowed) -> checked -> unchecked.
    void Toggle();
    // A click, by the user or from code, toggles (and so runs OnClick once).
    void Click() override;

    std::optional<bool> CheckedState() const override { return Checked(); }
    bool TakesFocusOnClick() const override { return true; }

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

private:
    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    TAlignment m_alignment = taRightJustify;
};

namespace platform {
// The 13 x 13 box (or circle, for radio buttons) and caption of a check-type control.
void PaintCheckControl(TControl& control, TCanvas& canvas, TCheckBoxState state, bool round,
                       TAlignment alignment, bool focused);
} // namespace platform
