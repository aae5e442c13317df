#pragma once
// A frame with a caption at its top left. Children are placed relative to its top-left corner;
// it is the group of the radio buttons inside it.
#include "platform/vcl/Controls.h"

class TGroupBox : public TCustomControl {
public:
    // 185 x 105.
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

    // The etched frame and caption, shared with TRadioGroup. Returns the caption's height.
    int PaintFrame(TCanvas& canvas);
};
