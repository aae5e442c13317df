/*
 * Paints a speed button by hand in three layers, face, caption and frame, and asks for a repaint
 * when a frame setting really changes.
 */
#include "chrome/ControlButton.h"

#include "platform/vcl/Canvas.h"

ControlButton::ControlButton(TComponent* owner) : TSpeedButton(owner) {
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 100, 20);
}

ControlButton::~ControlButton() = default;

void ControlButton::SetFrameWidth(int width) {
    if (width == m_frameWidth) return;
    m_frameWidth = width;
    Invalidate();
}

void ControlButton::SetFrameColor(TColor color) {
    if (color == m_frameColor) return;
    m_frameColor = color;
    Invalidate();
}

void ControlButton::Paint(TCanvas& canvas) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(TRect{3, 3, Width() - 3, Height() - 3});

    // The canvas font, not Font: the control panel fits and colours it.
    const AnsiString caption = Caption();
    const TSize text = canvas.TextExtent(caption);
    // The clear brush also serves the Rectangle below, which would otherwise fill over the face
    // and the caption.
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut((Width() - text.cx) / 2, (Height() - text.cy) / 2, caption);

    // Half the pen width inwards keeps the stroke inside the button: width 4 gives f = 2.
    const int f = m_frameWidth / 2;
    canvas.Pen()->SetColor(m_frameColor);
    canvas.Pen()->SetWidth(m_frameWidth);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Rectangle(f, f, Width() - f, Height() - f);
}
