/*
 * Turns a run of single-byte text into positioned glyphs from the cached size tables, shows them
 * through cairo, then fills any underline and strike-out bands. The returned extent is summed from
 * the same advances that place the glyphs, so it is right even when no scaled font exists and no
 * glyph is shown.
 */
#include "platform/render/TextDraw.h"

#include <vector>

#include "platform/render/FontCache.h"

namespace platform {

TextSize DrawTextRun(cairo_t* cr, const FontSpec& font, int x, int top, const AnsiString& text) {
    const detail::SizedFont& sized = detail::GetSizedFont(font);
    const int baseline = top + sized.ascent;
    // Reused between calls: drawing happens on the UI thread, one text at a time.
    thread_local std::vector<cairo_glyph_t> glyphs;
    glyphs.clear();
    int pen = x;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // A byte without a glyph draws nothing, but its advance still counts below, which keeps
        // later glyphs in place.
        if (sized.glyph[b] != 0)
            glyphs.push_back(cairo_glyph_t{sized.glyph[b], double(pen), double(baseline)});
        pen += sized.advance[b];
    }
    const TextSize size{pen - x, sized.LineHeight()};
    if (cairo_scaled_font_t* scaled = detail::ScaledFont(sized); scaled && !glyphs.empty()) {
        cairo_set_scaled_font(cr, scaled);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    if ((font.underline || font.strikeOut) && size.cx > 0) {
        const cairo_antialias_t antialias = cairo_get_antialias(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        if (font.underline) cairo_rectangle(cr, x, top + sized.underlineTop, size.cx, sized.underlineHeight);
        if (font.strikeOut) cairo_rectangle(cr, x, top + sized.strikeTop, size.cx, sized.strikeHeight);
        cairo_fill(cr);
        cairo_set_antialias(cr, antialias);
    }
    return size;
}

} // namespace platform
