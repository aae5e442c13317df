/*
 * Draws the cards, clock tiles and speaker picture into in-memory Cairo surfaces and copies the
 * pixels out as images. Each such picture gets a fresh Canvas, is painted back to front with the
 * helpers below, and leaves through Take, so nothing carries over from one call to the next. The
 * helpers share the context's state: a colour, path or transform set by one step stays in force
 * for the next until it is replaced or consumed. The contact sheet goes the other way, wrapping
 * finished images as Cairo sources and writing a PNG.
 */
#include "tools/content/Drawings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <cairo.h>
#include <pango/pangocairo.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Owns one ARGB surface and its context; hands the pixels over as an opaque picture.
class Canvas {
public:
    Canvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          m_cr(cairo_create(m_surface)) {}
    ~Canvas() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    // A copy would hold the same two raw pointers and release them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return m_cr; }

    // The part (x, y, w, h) of the picture.
    platform::RgbaImage Take(int x, int y, int w, int h) const {
        // Cairo may hold back drawing, so it must be flushed before the memory is read directly.
        cairo_surface_flush(m_surface);
        const unsigned char* base = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        platform::RgbaImage out;
        out.width = w;
        out.height = h;
        out.pixels.resize(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row) {
            // The stride counts bytes and may exceed width * 4, so the row offset is added before
            // the cast and x after it, in whole pixels. The rectangle must lie inside the surface;
            // nothing here clips it.
            const auto* src = reinterpret_cast<const uint32_t*>(base + size_t(y + row) * size_t(stride)) + x;
            // RGB24 leaves the top byte of each pixel undefined; the OR sets it to 255, opaque.
            for (int col = 0; col < w; ++col)
                out.pixels[size_t(row) * size_t(w) + size_t(col)] = src[col] | 0xFF000000u;
        }
        return out;
    }
    platform::RgbaImage Take() const {
        return Take(0, 0, cairo_image_surface_get_width(m_surface),
                    cairo_image_surface_get_height(m_surface));
    }

private:
    // Declared before m_cr because members are initialised in this order and the context is
    // created from the surface.
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Adds the outline to the path and leaves filling to the caller. Cairo joins the four corner arcs
// with straight edges, clockwise from the upper right since y grows downwards; r may be at most
// half the shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path, a line would run from any current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Splits 0xRRGGBB into fractions: 0x3B82C4 gives 59, 130 and 196, each over 255. The colour stays
// the source for later fills, strokes and text.
void Rgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// The card's frame: a coloured ground, a soft shadow and a white face.
void CardGround(cairo_t* cr, uint32_t ground) {
    Rgb(cr, ground);
    cairo_paint(cr);
    // The face is 512 - 56 = 456 pixels wide, from 28 to 484. The shadow is the same shape moved 4
    // right and 8 down, and is filled first so that the face covers all but its lower right edge.
    const double inset = 28, radius = 44, side = kCardSide - 2 * inset;
    RoundedRect(cr, inset + 4, inset + 8, side, side, radius);
    Rgb(cr, 0x000000, 0.10);
    cairo_fill(cr);
    RoundedRect(cr, inset, inset, side, side, radius);
    Rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
}

// 32-bit FNV-1a, relying on unsigned wrap-around. Unlike std::hash its result is fixed, so a seed
// keeps its card colour in every build; reading bytes as unsigned keeps non-ASCII letters from
// being sign-extended.
uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

platform::RgbaImage DrawEmojiCard(const std::string& emoji, const std::string& seed) {
    // Soft grounds that keep any emoji readable.
    static const uint32_t kGrounds[] = {0xCFE8F7, 0xD9F0D3, 0xFBE3C8, 0xF6D6E0,
                                        0xE4DDF4, 0xFFF1B8, 0xD3EEEA, 0xE9E2D6};
    Canvas canvas(kCardSide, kCardSide);
    cairo_t* cr = canvas.cr();
    CardGround(cr, kGrounds[Fnv(seed) % (sizeof kGrounds / sizeof kGrounds[0])]);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
    // An absolute size is in device units, so the result does not depend on a font resolution.
    pango_font_description_set_absolute_size(font, 300 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, emoji.c_str(), int(emoji.size()));
    // Checked before drawing, as Pango would otherwise show a placeholder box. The layout is a raw
    // reference and must be released before each throw; the canvas cleans up after itself.
    if (pango_layout_get_unknown_glyphs_count(layout) > 0) {
        g_object_unref(layout);
        throw EDrawing("the emoji font has no picture for \"" + emoji + "\"");
    }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Blank text has no ink, and its zero size would be a divisor below.
    if (ink.width <= 0 || ink.height <= 0) {
        g_object_unref(layout);
        throw EDrawing("\"" + emoji + "\" draws nothing");
    }
    // Fit the drawn part into the face, centred; bitmap emoji scale smoothly.
    const double box = 340.0;
    // The tighter side decides: ink of 700 x 300 gets min(0.486, 1.133) and becomes 340 x 146.
    const double scale = std::min(box / ink.width, box / ink.height);
    // Cairo applies the last transform first: the ink's centre moves to the origin, is scaled
    // there, then lands on the card's centre at (256, 256). Centring on the ink rather than the
    // logical box ignores the font's own spacing.
    cairo_translate(cr, kCardSide / 2.0, kCardSide / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return canvas.Take();
}

platform::RgbaImage DrawNeutralCard() {
    Canvas canvas(kCardSide, kCardSide);
    cairo_t* cr = canvas.cr();
    CardGround(cr, 0xE3E5E8);
    // Three quiet overlapping rings: clearly a card, clearly no picture of anything.
    const double cx = kCardSide / 2.0, cy = kCardSide / 2.0;
    const uint32_t colours[] = {0xB8C4D6, 0xC9D6C4, 0xD8C8B8};
    for (int i = 0; i < 3; ++i) {
        // Steps of 120 degrees starting at the top. The centres lie about 83 apart, less than two
        // radii of 86, so the translucent discs overlap and their colours mix.
        const double a = -kPi / 2 + i * 2 * kPi / 3;
        cairo_arc(cr, cx + 48 * std::cos(a), cy + 48 * std::sin(a), 86, 0, 2 * kPi);
        Rgb(cr, colours[i], 0.55);
        cairo_fill(cr);
    }
    return canvas.Take();
}

namespace {

// The clock's tile table, as fractions of the side: left, top, right, bottom.
constexpr float kTiles[8][4] = {
    {0.0f, 0.0f, 1.0f, 0.16666667f},
    {0.0f, 0.8385417f, 1.0f, 1.0f},
    {0.0f, 0.16666667f, 0.16145833f, 0.8385417f},
    {0.8385417f, 0.16666667f, 1.0f, 0.8385417f},
    {0.16145833f, 0.16666667f, 0.5f, 0.5026042f},
    {0.5f, 0.16666667f, 0.8385417f, 0.5026042f},
    {0.16145833f, 0.5026042f, 0.5f, 0.8385417f},
    {0.5f, 0.5026042f, 0.8385417f, 0.8385417f},
};

void DrawClock(cairo_t* cr, int frame) {
    const double s = kClockSide;
    // The centre is (96, 96.5), the point where the four dial tiles of the table meet, and the
    // radius comes to 130 / 2 - 3 = 62.
    const double cx = s * 0.5, cy = s * 0.5026042;
    const double radius = s * (0.8385417 - 0.16145833) / 2 - 3;
    // The case: a stopwatch body with its crown in the top band.
    Rgb(cr, 0xEEF1F4);
    cairo_paint(cr);
    RoundedRect(cr, cx - 14, 8, 28, 16, 4);
    Rgb(cr, frame >= 60 ? 0x3FA34D : 0x8A96A3); // the crown is lit while the whole time is left
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius + 2, 0, 2 * kPi);
    Rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
    // The time left: a sector from twelve o'clock clockwise back to twelve, whose start moves on
    // as the time runs out.
    const double left = frame / 60.0;
    // At zero the start and end angles coincide, and a rounding error that put the start later
    // would make cairo_arc add a full turn and fill the dial.
    if (left > 0) {
        // Frame 45 leaves 0.75, so the sector starts at three o'clock and the upper right quarter
        // is empty; frame 60 fills the circle.
        const double start = -kPi / 2 + (1 - left) * 2 * kPi;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, start, 3 * kPi / 2);
        cairo_close_path(cr);
        Rgb(cr, 0x3B82C4);
        cairo_fill(cr);
    }
    // Marks every five minutes, the rim and the hub: the same in every frame, so that tiles of
    // different frames meet without a seam.
    for (int i = 0; i < 12; ++i) {
        // Clockwise from twelve, hence sine for x and minus cosine for y: i = 3 points to three
        // o'clock. All twelve marks gather in one path and are stroked together after the loop.
        const double a = i * kPi / 6;
        const double inner = i % 3 == 0 ? radius - 12 : radius - 7;
        cairo_move_to(cr, cx + inner * std::sin(a), cy - inner * std::cos(a));
        cairo_line_to(cr, cx + radius * std::sin(a), cy - radius * std::cos(a));
    }
    Rgb(cr, 0x1F2A36);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Stroked 5 wide at radius 64, the rim covers 61.5 to 66.5 and so hides the sector's outer
    // edge at 62.
    cairo_arc(cr, cx, cy, radius + 2, 0, 2 * kPi);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 6, 0, 2 * kPi);
    cairo_fill(cr);
}

} // namespace

// Draws the whole clock and cuts one tile from it. `tile` indexes the table unchecked, so it must
// be 0 to 7.
platform::RgbaImage DrawClockTile(int tile, int frame) {
    Canvas canvas(kClockSide, kClockSide);
    DrawClock(canvas.cr(), frame);
    const float* t = kTiles[tile];
    // Neighbouring tiles share the same fractions and so truncate to the same pixel, without gap
    // or overlap: 0.5026042 * 192 = 96.5 becomes 96 both as the bottom of tile 5 and as the top of
    // tile 7.
    const int x0 = int(kClockSide * t[0]), y0 = int(kClockSide * t[1]);
    const int x1 = int(kClockSide * t[2]), y1 = int(kClockSide * t[3]);
    return canvas.Take(x0, y0, x1 - x0, y1 - y0);
}

platform::RgbaImage DrawSpeaker(int side) {
    Canvas canvas(side, side);
    cairo_t* cr = canvas.cr();
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    // From here on coordinates and line widths are in a 128-unit square, whatever the side.
    cairo_scale(cr, side / 128.0, side / 128.0);
    // The loudspeaker: a box and its cone.
    cairo_move_to(cr, 14, 48);
    cairo_line_to(cr, 34, 48);
    cairo_line_to(cr, 60, 24);
    cairo_line_to(cr, 60, 104);
    cairo_line_to(cr, 34, 80);
    cairo_line_to(cr, 14, 80);
    cairo_close_path(cr);
    Rgb(cr, 0x2B4C7E);
    cairo_fill(cr);
    // Three waves.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    for (int i = 0; i < 3; ++i) {
        // Radii 16, 31 and 46 around the cone's mouth. Stroking inside the loop clears the path,
        // so no line joins one wave to the next.
        cairo_arc(cr, 60, 64, 16 + i * 15, -kPi / 4, kPi / 4);
        cairo_stroke(cr);
    }
    return canvas.Take();
}

void WriteSheet(const std::vector<CSheetPicture>& pictures, int columns, int cell,
                const std::string& pngPath) {
    const int labelHeight = 18, gap = 8;
    // Rounds up: 7 pictures in 6 columns give (7 + 5) / 6 = 2 rows. `columns` must be at least 1.
    const int rows = int((pictures.size() + size_t(columns) - 1) / size_t(columns));
    const int width = columns * (cell + gap) + gap,
              height = std::max(1, rows) * (cell + labelHeight + gap) + gap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    Rgb(cr, 0x808890);
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const platform::RgbaImage& image = pictures[i].image;
        const int x = gap + int(i % size_t(columns)) * (cell + gap);
        const int y = gap + int(i / size_t(columns)) * (cell + labelHeight + gap);
        // An empty image keeps its cell and label, so the others stay in place.
        if (!image.Empty()) {
            // Wraps the pixels without copying, so the image must outlive `picture`. Cairo just
            // reads a source, which is why the const_cast does no harm.
            cairo_surface_t* picture = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data())),
                CAIRO_FORMAT_RGB24, image.width, image.height, image.width * 4);
            const double scale = std::min(double(cell) / image.width, double(cell) / image.height);
            // Saved and restored so that the shift and scale do not reach the label or the next
            // picture.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture, 0, 0);
            // The filter belongs to the current source pattern, so it is set after the source.
            // Enlarged pictures keep hard pixel edges.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(picture);
        }
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 9");
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout, cell * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_text(layout, pictures[i].label.c_str(), -1);
        Rgb(cr, 0xFFFFFF);
        cairo_move_to(cr, x, y + cell + 2);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    cairo_destroy(cr);
    // The status is kept so that the sheet can be released before the throw. A sheet that could
    // not be created is reported here too, as Cairo surfaces carry their error along.
    const cairo_status_t status = cairo_surface_write_to_png(sheet, pngPath.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) throw EDrawing("cannot write " + pngPath);
}
