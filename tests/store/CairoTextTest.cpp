// Kept text layouts measure and draw exactly as a fresh layout per text does, whatever text,
// font, width and alignment came before on the same layout.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/store/CairoText.h"

namespace {

using host::store::Align;
using host::store::TextLayouts;
using host::store::TextStyle;

struct Case {
    const char* text;
    TextStyle style;
    double width;
    Align align;
};

// In this order on one set of layouts: a wrapped, centred text followed by unwrapped and
// left-aligned ones of the same font, bold and regular of one size, invalid UTF-8, nothing.
const Case kCases[] = {
    {"Darowanemu koniowi w zęby się nie zagląda, a już na pewno nie po raz drugi.",
     {9.5},
     120,
     Align::Center},
    {"Darowanemu koniowi w zęby się nie zagląda.", {9.5}, 0, Align::Left},
    {"Sesje", {9.5}, 0, Align::Left},
    {"Przekr. czasu", {8, true, 0.2, 0.2, 0.2}, 54, Align::Right},
    {"Przekr. czasu", {8, false, 0.2, 0.2, 0.2}, 54, Align::Right},
    {"wykonany", {8.5, true, 0.1, 0.5, 0.15}, 0, Align::Left},
    {"Darowanemu koniowi w zęby się nie zagląda, a już na pewno nie po raz drugi.", {9.5}, 300, Align::Left},
    {"z\xff\xfe bajtami spoza UTF-8", {9.5}, 80, Align::Right},
    {"", {12.5, true}, 0, Align::Left},
    {"Strona 1 z 7", {8, false, 0.35, 0.35, 0.35}, 300, Align::Right},
};

struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 120);
    cairo_t* cr = cairo_create(surface);
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Clear() {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::vector<unsigned char> Pixels() {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return {data,
                data + cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface)};
    }
};

TEST(StoreCairoText, KeptLayoutsMeasureAndDrawAsAFreshLayoutPerText) {
    Canvas fresh, kept;
    TextLayouts layouts(kept.cr);
    for (int pass = 0; pass < 2; ++pass) { // the second pass meets layouts already used
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.text) + " at width " + std::to_string(c.width) + ", pass " +
                         std::to_string(pass));
            double fw = 0, fh = 0, kw = 0, kh = 0;
            host::store::MeasureText(fresh.cr, c.text, c.style, c.width, fw, fh);
            layouts.Measure(c.text, c.style, c.width, kw, kh);
            EXPECT_EQ(kw, fw);
            EXPECT_EQ(kh, fh);
            EXPECT_GT(kh, 0);

            fresh.Clear();
            kept.Clear();
            const double drawnFresh =
                host::store::DrawText(fresh.cr, 4, 4, c.text, c.style, c.width, c.align);
            const double drawnKept = layouts.Draw(4, 4, c.text, c.style, c.width, c.align);
            EXPECT_EQ(drawnKept, drawnFresh);
            const std::vector<unsigned char> a = fresh.Pixels(), b = kept.Pixels();
            EXPECT_TRUE(a == b) << "the kept layout drew other pixels";
            if (c.text[0] != '\0') {
                EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](unsigned char v) { return v != 0; }))
                    << "nothing drawn";
            }
        }
    }
}

} // namespace
