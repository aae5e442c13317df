#pragma once
// A container with bevels and a centred caption. Its client area is its whole rectangle: the
// bevels are drawn inside it (ClientWidth = Width).
#include "platform/vcl/Controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = int;

class TPanel : public TCustomControl {
public:
    // 185 x 41, clBtnFace, outer bevel raised, no inner bevel, bevel width 1.
    explicit TPanel(TComponent* owner);
    ~TPanel() override;

    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TBevelWidth BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(TBevelWidth width); // at least 1

    // Horizontal placement of the caption; vertically it is always centred.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    void Paint(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void FontChanged() override { Invalidate(); }
    void ColorChanged() override { Invalidate(); }
    void EnabledChanged() override { Invalidate(); }

private:
    TPanelBevel m_bevelOuter = bvRaised;
    TPanelBevel m_bevelInner = bvNone;
    TBevelWidth m_bevelWidth = 1;
    TAlignment m_alignment = taCenter;
};

namespace platform {
// A panel bevel just inside rect (which shrinks by width): raised and space draw highlight
// top-left and shadow bottom-right, lowered the reverse, none draws nothing.
void DrawPanelBevel(TCanvas& canvas, TRect& rect, TPanelBevel bevel, int width);
} // namespace platform
