#pragma once
// Small helpers of the render tests: a canvas painting onto a fresh surface, pixel reads.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/media/RgbaImage.h"
#include "platform/render/PaintTarget.h"
#include "platform/vcl/Canvas.h"

// 0xRRGGBB of a TColor, as the surface stores it (alpha dropped).
inline uint32_t Rgb(TColor color) {
    const TColor c = ColorToRGB(color);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
}

inline uint32_t PixelAt(const platform::RgbaImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFFu;
}

// A surface filled with one colour and a canvas aimed at it.
struct CanvasOnSurface {
    CanvasOnSurface(int width, int height, TColor background = clWhite) : target(width, height) {
        const TColor c = ColorToRGB(background);
        cairo_set_source_rgb(target.Context(), GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                             GetBValue(c) / 255.0);
        cairo_paint(target.Context());
        canvas.SetTarget(&target);
    }
    ~CanvasOnSurface() { canvas.SetTarget(nullptr); }
    platform::RgbaImage Image() const { return target.ToImage(); }

    platform::PaintTarget target;
    TCanvas canvas;
};

// Bounding box of the pixels differing from `background`; Right/Bottom exclusive, empty when none.
inline TRect InkBox(const platform::RgbaImage& image, uint32_t background, int threshold = 40) {
    TRect box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = PixelAt(image, x, y);
            int diff = 0;
            for (int shift = 0; shift < 24; shift += 8)
                diff = std::max(diff, std::abs(int((p >> shift) & 0xFF) - int((background >> shift) & 0xFF)));
            if (diff < threshold) continue;
            box.Left = std::min(box.Left, x);
            box.Top = std::min(box.Top, y);
            box.Right = std::max(box.Right, x + 1);
            box.Bottom = std::max(box.Bottom, y + 1);
        }
    if (box.Right <= box.Left) box = TRect{};
    return box;
}
