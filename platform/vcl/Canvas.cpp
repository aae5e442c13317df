// The canvas keeps the font, brush, pen and pen position; the drawing itself is the paint
// device's, which the renderer sets around each Paint.
#include "platform/vcl/Canvas.h"

#include "platform/vcl/PaintDevice.h"

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

TSize TCanvas::TextExtent(const AnsiString& text) const {
    const platform::TextSize size = platform::MeasureText(m_font.Face(), text);
    return TSize{size.cx, size.cy};
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (m_target) m_target->TextOut(m_font, m_brush, x, y, text);
    // The current position moves to the end of the text, as the class library does.
    m_penPos = TPoint{x + TextExtent(text).cx, y};
}

void TCanvas::TextRect(const TRect& clip, int x, int y, const AnsiString& text) {
    if (m_target) m_target->TextRect(m_font, m_brush, clip, x, y, text);
}

void TCanvas::FillRect(const TRect& rect) {
    if (m_target) m_target->FillRect(m_brush, rect);
}

void TCanvas::FrameRect(const TRect& rect) {
    if (m_target) m_target->FrameRect(m_brush, rect);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (m_target) m_target->Rectangle(m_pen, m_brush, TRect{x1, y1, x2, y2});
}

void TCanvas::MoveTo(int x, int y) {
    m_penPos = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = m_penPos;
    m_penPos = TPoint{x, y};
    if (m_target) m_target->Line(m_pen, from, m_penPos);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (m_target) m_target->Ellipse(m_pen, m_brush, TRect{x1, y1, x2, y2});
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
    if (m_target) m_target->RoundRect(m_pen, m_brush, TRect{x1, y1, x2, y2}, rx, ry);
}

void TCanvas::StretchDraw(const TRect& dest, const platform::RgbaImage& image) {
    if (m_target) m_target->StretchDraw(dest, image);
}

void TCanvas::Draw(int x, int y, const platform::RgbaImage& image) {
    if (m_target) m_target->Draw(x, y, image);
}
