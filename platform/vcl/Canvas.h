#pragma once
// A drawing surface with a persistent font, brush and pen. Outside painting it has no
// target and can still measure text (controls measure captions before they are shown).
#include "platform/vcl/Graphics.h"

namespace platform {
class PaintDevice; // the surface painting goes to (platform/vcl/PaintDevice.h); null outside painting
struct RgbaImage;
} // namespace platform

class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* Font() { return &m_font; }
    TBrush* Brush() { return &m_brush; }
    TPen* Pen() { return &m_pen; }

    // Measurement: the same metrics as label auto-sizing (no kerning).
    TSize TextExtent(const AnsiString& text) const;
    int TextWidth(const AnsiString& text) const { return TextExtent(text).cx; }
    int TextHeight(const AnsiString& text) const { return TextExtent(text).cy; }

    // Drawing, in the coordinates of the control being painted. Without a target: no-ops.
    void TextOut(int x, int y, const AnsiString& text); // box top-left at (x, y)
    void TextRect(const TRect& clip, int x, int y, const AnsiString& text);
    void FillRect(const TRect& rect);               // brush; right/bottom exclusive
    void Rectangle(int x1, int y1, int x2, int y2); // pen outline, brush inside
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FrameRect(const TRect& rect); // one-pixel frame in the brush colour
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Ellipse(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry);
    void StretchDraw(const TRect& dest, const platform::RgbaImage& image);
    void Draw(int x, int y, const platform::RgbaImage& image);

    // Set by the renderer around a control's Paint: the surface and the control's origin on it.
    void SetTarget(platform::PaintDevice* target) { m_target = target; }
    platform::PaintDevice* Target() const { return m_target; }

private:
    TFont m_font;
    TBrush m_brush;
    TPen m_pen;
    TPoint m_penPos;
    platform::PaintDevice* m_target = nullptr;
};
