/*
 * Draws a speech bubble holding a sentence with a gap, using cairo, and returns it as pixels. All
 * shapes are laid out on a 64 x 64 grid that one scale call fits to the requested side, so sizes
 * differ only in scale. The finished surface is then copied row by row into an image that owns its
 * pixels, and the alpha is converted on the way.
 */
#include "host/AppIcon.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The four arcs run clockwise from the top right corner, and cairo joins them with the straight
// edges. The new sub-path keeps a line from the previous point out of the shape.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace

platform::RgbaImage AppIcon(int side) {
    // The result may differ from the request: 500 gives a 256 pixel icon.
    side = std::clamp(side, 16, 256);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    // The picture's own units are 64 x 64.
    cairo_scale(cr, side / 64.0, side / 64.0);
    cairo_set_source_rgb(cr, 0x2f / 255.0, 0x5f / 255.0, 0xa8 / 255.0);
    RoundedRect(cr, 4, 6, 56, 40, 10);
    cairo_fill(cr);
    // The tail starts at y 44 and 45, above the bubble's lower edge at 46, so the two fills
    // overlap without a seam.
    cairo_move_to(cr, 16, 44);
    cairo_line_to(cr, 14, 58);
    cairo_line_to(cr, 30, 45);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The sentence's words.
    constexpr double kWords[][4] = {{12, 16, 14, 6}, {29, 16, 10, 6}, {42, 16, 10, 6}, {12, 29, 18, 6}};
    for (const auto& r : kWords) {
        RoundedRect(cr, r[0], r[1], r[2], r[3], 3);
        cairo_fill(cr);
    }
    // The missing word: a dashed yellow box.
    const double dashes[] = {3, 2};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 2.2);
    cairo_set_source_rgb(cr, 1, 0xd2 / 255.0, 0x3f / 255.0);
    RoundedRect(cr, 33, 28, 19, 8, 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    platform::RgbaImage icon;
    icon.width = icon.height = side;
    icon.pixels.resize(static_cast<size_t>(side) * side);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Cairo's pixels are premultiplied; a window icon's are not.
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            const uint32_t a = p >> 24;
            // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (64 * 255 +
            // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
            auto straight = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            icon.pixels[static_cast<size_t>(y) * side + x] = (a << 24) | (straight((p >> 16) & 255) << 16) |
                                                             (straight((p >> 8) & 255) << 8) |
                                                             straight(p & 255);
        }
    cairo_surface_destroy(surface);
    return icon;
}

} // namespace host
