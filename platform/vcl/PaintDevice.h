#pragma once
// Where a canvas draws while a control paints: the renderer's surface (platform/render) sets
// itself on the canvas around each Paint. Coordinates are the painted control's; rectangles
// are right/bottom exclusive; what lies outside the current clip is not drawn.
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinGeometry.h"

namespace platform {

struct RgbaImage;

class PaintDevice {
public:
    virtual ~PaintDevice() = default;

    // Text box top-left at (x, y); the brush fills the box unless it is clear.
    virtual void TextOut(const TFont& font, const TBrush& brush, int x, int y, const AnsiString& text) = 0;
    // Text clipped to `clip`, which the brush fills first unless it is clear.
    virtual void TextRect(const TFont& font, const TBrush& brush, const TRect& clip, int x, int y,
                          const AnsiString& text) = 0;
    virtual void FillRect(const TBrush& brush, const TRect& rect) = 0;
    virtual void FrameRect(const TBrush& brush, const TRect& rect) = 0; // one pixel, brush colour
    virtual void Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) = 0;
    // Every pixel from `from` up to, not including, `to`.
    virtual void Line(const TPen& pen, TPoint from, TPoint to) = 0;
    virtual void Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) = 0;
    virtual void RoundRect(const TPen& pen, const TBrush& brush, const TRect& rect, int rx, int ry) = 0;
    virtual void StretchDraw(const TRect& dest, const RgbaImage& image) = 0;
    virtual void Draw(int x, int y, const RgbaImage& image) = 0;
    // The picture scaled to width x height exactly as StretchDraw scales it, for controls that
    // keep a scaled copy between paints; empty when it cannot be made.
    virtual RgbaImage Scaled(const RgbaImage& image, int width, int height) = 0;
};

} // namespace platform
