#pragma once
// A flat-capable button without a window of its own. A press runs OnMouseDown and shows the
// face pressed; the release runs OnMouseUp, and OnClick follows only when the release is over
// the button. Paint is virtual: a subclass may replace the whole look, drawing on Canvas(),
// whose font, brush and pen persist between paints.
#include "platform/vcl/Controls.h"
#include "platform/vcl/PressControl.h"

class TSpeedButton : public platform::PressControl<TGraphicControl> {
public:
    // 23 x 22.
    explicit TSpeedButton(TComponent* owner);

    // Flat: no frame unless pressed.
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    // Drawn pressed while true (a latched button).
    bool Down() const { return m_down; }
    void SetDown(bool value);
    // Pressed(): whether the mouse holds the button down right now.

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

private:
    bool m_flat = false;
    bool m_down = false;
};
