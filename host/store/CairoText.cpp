#include "host/store/CairoText.h"

#include <pango/pangocairo.h>

namespace host::store {

namespace {

PangoLayout* Layout(cairo_t* cr, const std::string& text, const TextStyle& style, double width, Align align) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Liberation Sans");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (style.oneLine) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_alignment(layout, align == Align::Center  ? PANGO_ALIGN_CENTER
                                           : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT);
    }
    // Outside text may not be valid UTF-8; Pango would refuse it whole.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    return layout;
}

} // namespace

void MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style, double width, double& outW,
                 double& outH) {
    PangoLayout* layout = Layout(cr, text, style, width, Align::Left);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    outW = static_cast<double>(w) / PANGO_SCALE;
    outH = static_cast<double>(h) / PANGO_SCALE;
    g_object_unref(layout);
}

double DrawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style,
                double width, Align align) {
    PangoLayout* layout = Layout(cr, text, style, width, align);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    cairo_save(cr);
    cairo_set_source_rgb(cr, style.r, style.g, style.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return static_cast<double>(h) / PANGO_SCALE;
}

} // namespace host::store
