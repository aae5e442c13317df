// Canvas drawing on a cairo image surface. Shapes are pixel-exact (no antialiasing): a rectangle
// covers left <= x < right, top <= y < bottom; a pen of width w is a band of w pixels centred
// on the outline's pixel row or column (w / 2 outside it). Text uses grey-scale antialiasing,
// with the glyph positions that measurement counts.
#include "platform/render/PaintTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "platform/media/RgbaImage.h"
#include "platform/render/TextDraw.h"

namespace {

constexpr double kPi = std::numbers::pi;

void SetColor(cairo_t* cr, TColor color) {
    const TColor rgb = ColorToRGB(color);
    cairo_set_source_rgb(cr, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

TRect Normalized(int x1, int y1, int x2, int y2) {
    return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void AddRect(cairo_t* cr, int left, int top, int right, int bottom) {
    if (right > left && bottom > top) cairo_rectangle(cr, left, top, right - left, bottom - top);
}

// A pen of width 0 still draws one pixel, as the class library does.
int PenPixels(const TPen& pen) {
    return std::max(pen.Width(), 1);
}

bool PenDraws(const TPen& pen) {
    return pen.Style() != psClear;
}

bool BrushFills(const TBrush& brush) {
    return brush.Style() != bsClear;
}

// Fills the shape in the brush, then strokes its outline in the pen; path(inset) lays out the
// shape shrunk by inset, so that the stroke's outer edge stays on the shape's own.
template <class Path>
void FillAndStroke(cairo_t* cr, const TPen& pen, const TBrush& brush, const Path& path) {
    if (BrushFills(brush)) {
        SetColor(cr, brush.Color());
        path(0);
        cairo_fill(cr);
    }
    if (PenDraws(pen)) {
        const int w = PenPixels(pen);
        SetColor(cr, pen.Color());
        path(w / 2.0);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

// A cairo surface reading the picture's pixels in place; null when the picture is empty or
// its pixel vector does not hold width x height values.
cairo_surface_t* ImageSurface(const platform::RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > platform::kMaxImageSide ||
        image.height > platform::kMaxImageSide ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
    if (stride != image.width * 4) return nullptr;
    // cairo only reads a source surface, so the const_cast never leads to a write.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data()));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

namespace platform {

void PaintTarget::TextOut(const TFont& font, const TBrush& brush, int x, int y, const AnsiString& text) {
    if (ClipEmpty()) return;
    const FontSpec face = font.Face();
    cairo_t* cr = Synced();
    if (BrushFills(brush)) {
        const TextSize size = MeasureText(face, text);
        SetColor(cr, brush.Color());
        AddRect(cr, x, y, x + size.cx, y + size.cy);
        cairo_fill(cr);
    }
    SetColor(cr, font.Color());
    DrawTextRun(cr, face, x, y, text);
}

void PaintTarget::TextRect(const TFont& font, const TBrush& brush, const TRect& clip, int x, int y,
                           const AnsiString& text) {
    if (ClipEmpty()) return;
    cairo_t* cr = Synced();
    const TRect r = Normalized(clip.Left, clip.Top, clip.Right, clip.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(cr);
    if (BrushFills(brush)) {
        SetColor(cr, brush.Color());
        cairo_paint(cr);
    }
    SetColor(cr, font.Color());
    DrawTextRun(cr, font.Face(), x, y, text);
    cairo_restore(cr);
}

void PaintTarget::FillRect(const TBrush& brush, const TRect& rect) {
    if (ClipEmpty() || !BrushFills(brush)) return;
    cairo_t* cr = Synced();
    const TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
    SetColor(cr, brush.Color());
    AddRect(cr, r.Left, r.Top, r.Right, r.Bottom);
    cairo_fill(cr);
}

void PaintTarget::FrameRect(const TBrush& brush, const TRect& rect) {
    if (ClipEmpty() || !BrushFills(brush)) return;
    const TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_t* cr = Synced();
    SetColor(cr, brush.Color());
    AddRect(cr, r.Left, r.Top, r.Right, r.Top + 1);
    AddRect(cr, r.Left, r.Bottom - 1, r.Right, r.Bottom);
    AddRect(cr, r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1);
    AddRect(cr, r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1);
    cairo_fill(cr);
}

void PaintTarget::Rectangle(const TPen& pen, const TBrush& brush, const TRect& rect) {
    if (ClipEmpty()) return;
    const TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_t* cr = Synced();
    if (BrushFills(brush)) {
        SetColor(cr, brush.Color());
        AddRect(cr, r.Left, r.Top, r.Right, r.Bottom);
        cairo_fill(cr);
    }
    if (!PenDraws(pen)) return;
    // The outline runs through the first and last pixel column and row; a wide pen is centred on it.
    const int w = PenPixels(pen);
    const int half = w / 2;
    const int left = r.Left - half, top = r.Top - half;
    const int right = r.Right - 1 - half + w, bottom = r.Bottom - 1 - half + w;
    SetColor(cr, pen.Color());
    AddRect(cr, left, top, right, top + w);             // top
    AddRect(cr, left, bottom - w, right, bottom);       // bottom
    AddRect(cr, left, top + w, left + w, bottom - w);   // left
    AddRect(cr, right - w, top + w, right, bottom - w); // right
    cairo_fill(cr);
}

void PaintTarget::Line(const TPen& pen, TPoint from, TPoint to) {
    if (ClipEmpty() || !PenDraws(pen)) return;
    const int x = to.x, y = to.y;
    cairo_t* cr = Synced();
    const int w = PenPixels(pen);
    const int half = w / 2;
    SetColor(cr, pen.Color());
    // Every pixel from the start up to, not including, the end point (Bresenham), each as a
    // w x w square centred on it.
    int x0 = from.x, y0 = from.y;
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // Straight lines as one band: pixels first .. last inclusive.
    if (dy == 0 && dx > 0) {
        const int first = std::min(x0, x - sx), last = std::max(x0, x - sx);
        AddRect(cr, first - half, y0 - half, last - half + w, y0 - half + w);
        cairo_fill(cr);
        return;
    }
    if (dx == 0 && dy < 0) {
        const int first = std::min(y0, y - sy), last = std::max(y0, y - sy);
        AddRect(cr, x0 - half, first - half, x0 - half + w, last - half + w);
        cairo_fill(cr);
        return;
    }
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        AddRect(cr, x0 - half, y0 - half, x0 - half + w, y0 - half + w);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    cairo_fill(cr);
}

void PaintTarget::Ellipse(const TPen& pen, const TBrush& brush, const TRect& rect) {
    if (ClipEmpty()) return;
    const TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_t* cr = Synced();
    const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
    const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
    const auto path = [&](double inset) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(rx - inset, 0.01), std::max(ry - inset, 0.01));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
    };
    FillAndStroke(cr, pen, brush, path);
}

void PaintTarget::RoundRect(const TPen& pen, const TBrush& brush, const TRect& rect, int rx, int ry) {
    if (ClipEmpty()) return;
    const TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_t* cr = Synced();
    // rx and ry are the width and height of the corner ellipses.
    const auto path = [&](double inset) {
        const double left = r.Left + inset, top = r.Top + inset;
        const double right = r.Right - inset, bottom = r.Bottom - inset;
        const double ex = std::clamp(std::abs(rx) / 2.0 - inset, 0.0, (right - left) / 2.0);
        const double ey = std::clamp(std::abs(ry) / 2.0 - inset, 0.0, (bottom - top) / 2.0);
        cairo_new_path(cr);
        if (ex <= 0 || ey <= 0) {
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            return;
        }
        const auto corner = [&](double x, double y, double from) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, ex, ey);
            cairo_arc(cr, 0, 0, 1, from, from + kPi / 2);
            cairo_restore(cr);
        };
        corner(right - ex, top + ey, -kPi / 2);
        corner(right - ex, bottom - ey, 0);
        corner(left + ex, bottom - ey, kPi / 2);
        corner(left + ex, top + ey, kPi);
        cairo_close_path(cr);
    };
    FillAndStroke(cr, pen, brush, path);
}

void PaintTarget::StretchDraw(const TRect& dest, const RgbaImage& image) {
    if (ClipEmpty()) return;
    const TRect r = Normalized(dest.Left, dest.Top, dest.Right, dest.Bottom);
    if (r.Width() == 0 || r.Height() == 0) return;
    cairo_surface_t* source = ImageSurface(image);
    if (!source) return;
    cairo_t* cr = Synced();
    cairo_save(cr);
    cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(cr);
    cairo_translate(cr, r.Left, r.Top);
    cairo_scale(cr, double(r.Width()) / image.width, double(r.Height()) / image.height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Edge pixels are repeated outwards, so scaling never blends the picture with transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

RgbaImage PaintTarget::Scaled(const RgbaImage& image, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        int64_t{width} * height > kMaxImagePixels)
        return RgbaImage{};
    cairo_surface_t* source = ImageSurface(image);
    if (!source) return RgbaImage{};
    PaintTarget out(width, height);
    cairo_t* cr = out.Context();
    cairo_scale(cr, double(width) / image.width, double(height) / image.height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_surface_destroy(source);
    return out.ToImage();
}

bool PaintTarget::CopyOpaque(int x, int y, const RgbaImage& image) {
    if (cairo_surface_get_type(m_surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(m_surface) != CAIRO_FORMAT_ARGB32 ||
        cairo_get_operator(m_cr) != CAIRO_OPERATOR_OVER || image.width <= 0 || image.height <= 0 ||
        image.width > kMaxImageSide || image.height > kMaxImageSide ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    // Only where the context holds what was pushed alone: a plain whole-pixel translation.
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    const TPoint applied = m_states[m_applied - 1].origin;
    if (m.xx != 1.0 || m.yy != 1.0 || m.xy != 0.0 || m.yx != 0.0 || m.x0 != applied.x || m.y0 != applied.y)
        return false;
    const TPoint origin = Origin();
    const TRect place{origin.x + x, origin.y + y, origin.x + x + image.width, origin.y + y + image.height};
    const TRect r = IntersectRect(IntersectRect(place, Clip()), TRect{0, 0, m_width, m_height});
    if (r.Right <= r.Left || r.Bottom <= r.Top) return true;
    const int sx = r.Left - place.Left, sy = r.Top - place.Top, w = r.Width();
    // Over a pixel of alpha 255 cairo's OVER is a copy; anything else goes the cairo way.
    uint32_t all = 0xFFFFFFFFu; // every row whole, without a branch per pixel
    for (int row = 0; row < r.Height(); ++row) {
        const uint32_t* from = image.pixels.data() + static_cast<size_t>(sy + row) * image.width + sx;
        for (int i = 0; i < w; ++i)
            all &= from[i];
    }
    if ((all >> 24) != 0xFF) return false;
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    if (!data) return false;
    for (int row = 0; row < r.Height(); ++row)
        std::memcpy(data + static_cast<size_t>(r.Top + row) * stride + static_cast<size_t>(r.Left) * 4,
                    image.pixels.data() + static_cast<size_t>(sy + row) * image.width + sx,
                    static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty_rectangle(m_surface, r.Left, r.Top, w, r.Height());
    return true;
}

void PaintTarget::Draw(int x, int y, const RgbaImage& image) {
    if (ClipEmpty()) return;
    // An opaque picture at whole pixels is copied: the same pixels, without a cairo pass.
    if (CopyOpaque(x, y, image)) return;
    cairo_surface_t* source = ImageSurface(image);
    if (!source) return;
    cairo_t* cr = Synced();
    cairo_save(cr);
    cairo_set_source_surface(cr, source, x, y);
    cairo_rectangle(cr, x, y, image.width, image.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

} // namespace platform
