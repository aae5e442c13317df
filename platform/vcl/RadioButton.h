#pragma once
// A radio button. Checking it (from code, or by a user click on an unchecked one) unchecks
// every other radio button of the same parent without running their OnClick, then runs its
// own OnClick. Unchecking from code runs nothing; clicking a checked one does nothing.
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/PressControl.h"

class TRadioButton : public platform::PressWinControl {
public:
    // 113 x 17, unchecked, a tab stop.
    explicit TRadioButton(TComponent* owner);
    ~TRadioButton() override;

    bool Checked() const { return m_checked; }
    // The one place OnClick is fired from: after checking (never after unchecking).
    void SetChecked(bool checked);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    // A click, by the user or from code: checks an unchecked button; nothing on a checked one.
    void Click() override;

    std::optional<bool> CheckedState() const override { return m_checked; }
    bool TakesFocusOnClick() const override { return true; }

    // Arrow keys move to the previous or next radio button of the group and check it.
    bool WantsKey(WORD key) const override;
    void KeyDown(WORD& key, TShiftState shift) override;

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

private:
    bool m_checked = false;
    TAlignment m_alignment = taRightJustify;
};
