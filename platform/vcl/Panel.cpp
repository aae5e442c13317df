// TPanel.
#include "platform/vcl/Panel.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"

namespace platform {

// rect is changed in place, so the next frame drawn with it lies directly inside this one.
void DrawPanelBevel(TCanvas& canvas, TRect& rect, TPanelBevel bevel, int width) {
    if (bevel == bvNone) return;
    const bool lowered = bevel == bvLowered;
    Frame3D(canvas, rect, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow,
            width);
}

} // namespace platform

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

TPanel::~TPanel() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    if (bevel == m_bevelOuter) return;
    m_bevelOuter = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    if (bevel == m_bevelInner) return;
    m_bevelInner = bevel;
    Invalidate();
}

void TPanel::SetBevelWidth(TBevelWidth width) {
    // Clamped before the comparison, so setting 0 on a panel of width 1 changes nothing and causes
    // no repaint.
    width = std::max(width, 1);
    if (width == m_bevelWidth) return;
    m_bevelWidth = width;
    Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    Invalidate();
}

void TPanel::Paint(TCanvas& canvas) {
    // Each frame narrows rect for the next. At 185 x 41 with a raised outer bevel of 1,
    // BorderWidth 2 and no inner bevel, it goes from (1, 1, 184, 40) to (3, 3, 182, 38), and that
    // remainder is filled.
    TRect rect = TRect{0, 0, Width(), Height()};
    platform::DrawPanelBevel(canvas, rect, m_bevelOuter, m_bevelWidth);
    platform::Frame3D(canvas, rect, Color(), Color(), BorderWidth());
    platform::DrawPanelBevel(canvas, rect, m_bevelInner, m_bevelWidth);

    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(rect);

    if (Caption().empty()) return;
    canvas.Font()->Assign(*Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    // The accelerator flag is always true here, unlike in TLabel, and must match the one given to
    // DrawCaption or the text would be misplaced.
    const TSize text = platform::MeasureCaption(*Font(), Caption(), true);
    // Offsets count from inside the bevels. With rect from 3 to 182 and a text 59 wide, centred
    // gives 3 + 120 / 2 = 63 and right-justified 182 - 59 = 123.
    int x = rect.Left;
    if (m_alignment == taCenter)
        x = rect.Left + (rect.Width() - text.cx) / 2;
    else if (m_alignment == taRightJustify)
        x = rect.Right - text.cx;
    const int y = rect.Top + (rect.Height() - text.cy) / 2;
    platform::DrawCaption(canvas, x, y, Caption(), true);
}
