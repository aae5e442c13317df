/*
 * Lays out text with Pango and paints it on a Cairo context, by two routes that share the same
 * helpers. The free functions build a layout, use it and release it within one call, while
 * TextLayouts keeps layouts between calls and refills them. On both routes the font is set first,
 * then the width and text, and only then is the layout measured or shown. A kept layout holds one
 * text at a time: the next call with the same size and weight overwrites it.
 */
#include "host/store/CairoText.h"

#include <pango/pangocairo.h>

namespace host::store {

namespace {

void SetFont(PangoLayout* layout, const TextStyle& style) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Liberation Sans");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango counts in units of 1/PANGO_SCALE, so a size of 10 is passed as 10240. An absolute size
    // is not scaled by the font resolution, which keeps text in the context's own units.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout holds its own copy of the description.
    pango_font_description_free(font);
}

// Width, alignment and text of a layout whose font is set; a kept layout gets every one of
// them again, so nothing of its last text stays.
void SetText(PangoLayout* layout, const std::string& text, const TextStyle& style, double width,
             Align align) {
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(layout, style.oneLine ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        pango_layout_set_alignment(layout, align == Align::Center  ? PANGO_ALIGN_CENTER
                                           : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT);
    } else {
        // A width of -1 turns wrapping off, which a reused layout may still have on from its last
        // text.
        pango_layout_set_width(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    }
    // Outside text may not be valid UTF-8; Pango would refuse it whole.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        // The repaired copy has its own length, so -1 lets Pango read up to the terminating zero
        // instead of using text.size().
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
}

void Size(PangoLayout* layout, double& outW, double& outH) {
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    outW = static_cast<double>(w) / PANGO_SCALE;
    outH = static_cast<double>(h) / PANGO_SCALE;
}

double Show(cairo_t* cr, PangoLayout* layout, double x, double y, const TextStyle& style) {
    double w = 0, h = 0;
    Size(layout, w, h);
    // The save and restore give the caller back its own source colour.
    cairo_save(cr);
    cairo_set_source_rgb(cr, style.r, style.g, style.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    return h;
}

PangoLayout* NewLayout(cairo_t* cr, const std::string& text, const TextStyle& style, double width,
                       Align align) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    SetFont(layout, style);
    SetText(layout, text, style, width, align);
    return layout;
}

} // namespace

void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double width, double& outW,
                 double& outH) {
    // Alignment moves lines within the width but does not change the size, so Left serves for
    // every measurement.
    PangoLayout* layout = NewLayout(cr, text, style, width, Align::Left);
    Size(layout, outW, outH);
    g_object_unref(layout);
}

double DrawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style,
                double width, Align align) {
    PangoLayout* layout = NewLayout(cr, text, style, width, align);
    const double h = Show(cr, layout, x, y, style);
    g_object_unref(layout);
    return h;
}

TextLayouts::TextLayouts(cairo_t* cr) : m_cr(cr), m_context(pango_cairo_create_context(cr)) {}

TextLayouts::~TextLayouts() {
    // The set owns one reference to each layout and one to the Pango context. It takes none on the
    // Cairo context, which must outlive it.
    for (const Font& font : m_fonts)
        g_object_unref(font.layout);
    g_object_unref(m_context);
}

// The returned layout stays owned by the set, so callers must not unref it. Colour is not part of
// the match, because Show applies it when drawing: red and black text of one size and weight share
// a layout.
PangoLayout* TextLayouts::Layout(const std::string& text, const TextStyle& style, double width, Align align) {
    PangoLayout* layout = nullptr;
    // A document has a handful of fonts: a short list beats a map.
    for (const Font& font : m_fonts)
        if (font.size == style.size && font.bold == style.bold) layout = font.layout;
    if (layout == nullptr) {
        layout = pango_layout_new(m_context);
        SetFont(layout, style);
        m_fonts.push_back({style.size, style.bold, layout});
    }
    SetText(layout, text, style, width, align);
    return layout;
}

void TextLayouts::Measure(const std::string& text, const TextStyle& style, double width, double& outW,
                          double& outH) {
    Size(Layout(text, style, width, Align::Left), outW, outH);
}

double TextLayouts::Draw(double x, double y, const std::string& text, const TextStyle& style, double width,
                         Align align) {
    return Show(m_cr, Layout(text, style, width, align), x, y, style);
}

} // namespace host::store
