// TSpeedButton.
#include "platform/vcl/SpeedButton.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"

// Draws a captioned button that looks sunken while the mouse holds it or while it is latched down.
// PressControl tracks the mouse and repaints on each press; the setters here repaint only on a
// real change.
TSpeedButton::TSpeedButton(TComponent* owner) : PressControl(owner, true) {
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetFlat(bool value) {
    if (value == m_flat) return;
    m_flat = value;
    Invalidate();
}

void TSpeedButton::SetDown(bool value) {
    if (value == m_down) return;
    m_down = value;
    Invalidate();
}

void TSpeedButton::Paint(TCanvas& canvas) {
    TRect rect{0, 0, Width(), Height()};
    const bool sunken = Pressed() || m_down;
    if (!m_flat || sunken) platform::DrawButtonBorder(canvas, rect, sunken);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(rect);

    // The canvas keeps its font between paints, so it is copied afresh; otherwise the grey of a
    // disabled button would remain after enabling.
    canvas.Font()->Assign(*Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    const TSize text = platform::MeasureCaption(*Font(), Caption(), true);
    // The caption moves one pixel right and down with the sunken face.
    const int shift = sunken ? 1 : 0;
    platform::DrawCaption(canvas, (Width() - text.cx) / 2 + shift, (Height() - text.cy) / 2 + shift,
                          Caption(), true);
}
