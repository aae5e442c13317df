#pragma once
// The flat, framed button of the control bar: a filled face inset by 3 pixels, the caption
// centred in the canvas font (which the control panel sizes and colours, not Font), and a
// frame of FrameWidth in FrameColor. None of the speed button's own look is drawn.
#include "platform/vcl/SpeedButton.h"

class ControlButton : public TSpeedButton {
public:
    // clBtnFace, 100 x 20, frame 1 pixel black.
    explicit ControlButton(TComponent* owner);
    ~ControlButton() override;

    int FrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(int width);
    TColor FrameColor() const { return m_frameColor; }
    void SetFrameColor(TColor color);

protected:
    void Paint(TCanvas& canvas) override;

private:
    int m_frameWidth = 1;
    TColor m_frameColor = clBlack;
};
