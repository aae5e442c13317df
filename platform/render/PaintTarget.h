#pragma once
// The surface painting goes to: a cairo image surface and context, with the origin and clip
// of the control being painted. The renderer pushes a control's origin and clip before its
// Paint and pops them after; TCanvas draws in the pushed coordinates. Shapes are drawn without
// antialiasing, so every rectangle and line lands on whole pixels.
#include <vector>

#include <cairo.h>

#include "platform/media/RgbaImage.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PaintDevice.h"

namespace platform {

class PaintTarget final : public PaintDevice {
public:
    // A new surface of width x height pixels (clamped to the picture limits), transparent black.
    PaintTarget(int width, int height);
    // Paints onto an existing image surface (a window's back buffer), which it references.
    explicit PaintTarget(cairo_surface_t* surface);
    ~PaintTarget();
    PaintTarget(const PaintTarget&) = delete;
    PaintTarget& operator=(const PaintTarget&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The context with the pushed origin and clip applied.
    cairo_t* Context() const { return Synced(); }
    cairo_surface_t* Surface() const { return m_surface; }

    // Surface coordinates of the point drawing calls (0, 0), and the clip in surface
    // coordinates. Push narrows the clip (it never widens it); Pop restores the previous state.
    void Push(TPoint origin, const TRect& clip);
    void Pop();
    TPoint Origin() const { return m_states.back().origin; }
    const TRect& Clip() const { return m_states.back().clip; }
    bool ClipEmpty() const {
        const TRect& c = Clip();
        return c.Right <= c.Left || c.Bottom <= c.Top;
    }
    int Depth() const { return static_cast<int>(m_states.size()) - 1; }

    // The surface's pixels, 0xAARRGGBB, top row first.
    RgbaImage ToImage() const;

    // Canvas drawing in the pushed coordinates (PaintCanvas.cpp): shapes pixel-exact, text
    // with grey-scale antialiasing at the measured glyph positions.
    void TextOut(const TFont& font, const TBrush& brush, int x, int y, const AnsiString& text) override;
    void TextRect(const TFont& font, const TBrush& brush, const TRect& clip, int x, int y,
                  const AnsiString& text) override;
    void FillRect(const TBrush& brush, const TRect& rect) override;
    void FrameRect(const TBrush& brush, const TRect& rect) override;
    void Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) override;
    void Line(const TPen& pen, TPoint from, TPoint to) override;
    void Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) override;
    void RoundRect(const TPen& pen, const TBrush& brush, const TRect& rect, int rx, int ry) override;
    void StretchDraw(const TRect& dest, const RgbaImage& image) override;
    void Draw(int x, int y, const RgbaImage& image) override;
    RgbaImage Scaled(const RgbaImage& image, int width, int height) override;

private:
    struct State {
        TPoint origin;
        TRect clip;
    };
    void Init();
    // Applies the pushed states cairo has not seen yet; the context.
    cairo_t* Synced() const;
    // Draw's copy of opaque pixels straight into the surface; false (nothing drawn) where
    // that would not give cairo's pixels.
    bool CopyOpaque(int x, int y, const RgbaImage& image);

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0, m_height = 0;
    std::vector<State> m_states;
    mutable size_t m_applied = 1; // the states applied to m_cr: the first ones, the surface's own always
};

// Intersection of two rectangles (empty ones keep Right <= Left or Bottom <= Top).
TRect IntersectRect(const TRect& a, const TRect& b);

} // namespace platform
