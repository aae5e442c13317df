// Text metrics from Liberation Sans, found through fontconfig and read with FreeType.
//
// Rounding: each glyph's unhinted advance is rounded to whole pixels (halves up) once, in its
// size table, and raised where the glyph's ink would otherwise reach more than 1/4 pixel past
// it, so the box of a label never cuts more than a faint sliver off its last letter.
// A text's width is the sum of those whole advances and drawing puts each glyph at the running
// sum. Widths are therefore additive (width("AV") = width("A") + width("V")) and what is
// measured is what is drawn. Ascent and descent are the font's Windows ascent and
// descent rounded up, so every glyph's ink fits the line height.
#include "platform/render/FontCache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <mutex>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/rtl/Cp1250.h"

namespace platform::detail {

struct FaceData {
    FT_Face face = nullptr; // null: fallback metrics, nothing drawn
    cairo_font_face_t* cairoFace = nullptr;
    int unitsPerEm = 2048;
    int ascender = 1854;          // font units above the baseline
    int descender = 434;          // font units below it (positive)
    int underlinePosition = -217; // centre of the underline, below the baseline when negative
    int underlineThickness = 150;
    int strikePosition = 530; // top of the strike-out band above the baseline
    int strikeSize = 102;
    uint32_t glyph[256] = {};
    int32_t advanceUnits[256] = {};
    int32_t inkRightUnits[256] = {}; // right edge of the glyph's outline
};

namespace {

constexpr int kStyles = 4; // bit 0 bold, bit 1 italic
constexpr int kDefaultEmPixels = 11;

struct Cache {
    std::mutex mutex;
    FT_Library library = nullptr;
    bool libraryTried = false;
    std::array<std::atomic<FaceData*>, kStyles> faces{};
    std::array<std::array<std::atomic<SizedFont*>, kMaxFontPixels + 1>, kStyles> sizes{};
};

// Never destroyed: cairo fonts handed out may be used by static objects until exit.
Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

int StyleIndex(const FontSpec& font) {
    return (font.bold ? 1 : 0) | (font.italic ? 2 : 0);
}

// Bytes that are control codes in Windows-1250 take no room and draw nothing.
bool IsControlByte(unsigned b) {
    if (b < 0x20 || b == 0x7F) return true;
    const char32_t cp = Cp1250ToCodePoint(static_cast<unsigned char>(b));
    return cp >= 0x80 && cp < 0xA0;
}

void FillFallback(FaceData& data) {
    for (unsigned b = 0; b < 256; ++b)
        data.advanceUnits[b] = IsControlByte(b) ? 0 : data.unitsPerEm / 2;
}

// Path of the Liberation Sans file for a style, through fontconfig; empty when not installed.
std::string FindFontFile(int style, int& index) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & 1) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & 2) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == "Liberation Sans") {
            path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

void ReadFace(Cache& cache, FaceData& data, int style) {
    if (!cache.libraryTried) {
        cache.libraryTried = true;
        if (FT_Init_FreeType(&cache.library) != 0) cache.library = nullptr;
    }
    int index = 0;
    const std::string path = cache.library ? FindFontFile(style, index) : std::string();
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(cache.library, path.c_str(), index, &face) != 0 || !face->units_per_EM) {
        if (face) FT_Done_Face(face);
        std::fprintf(
            stderr,
            "platform: Liberation Sans (style %d) not found; text is measured roughly and not drawn\n",
            style);
        FillFallback(data);
        return;
    }
    data.face = face;
    data.unitsPerEm = face->units_per_EM;
    // The Windows ascent and descent decide the line height, as the class library's metrics do.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent > 0) {
        data.ascender = os2->usWinAscent;
        data.descender = os2->usWinDescent;
        if (os2->yStrikeoutSize > 0) {
            data.strikePosition = os2->yStrikeoutPosition;
            data.strikeSize = os2->yStrikeoutSize;
        }
    } else {
        data.ascender = face->ascender;
        data.descender = -face->descender;
    }
    if (face->underline_thickness > 0) {
        data.underlinePosition = face->underline_position;
        data.underlineThickness = face->underline_thickness;
    }
    for (unsigned b = 0; b < 256; ++b) {
        if (IsControlByte(b)) continue;
        const FT_UInt glyph = FT_Get_Char_Index(face, Cp1250ToCodePoint(static_cast<unsigned char>(b)));
        FT_Fixed advance = 0;
        // Unscaled and unhinted: the same design advance at every size.
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) advance = 0;
        data.glyph[b] = glyph;
        data.advanceUnits[b] = static_cast<int32_t>(advance);
        if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
            face->glyph->metrics.width > 0)
            data.inkRightUnits[b] =
                static_cast<int32_t>(face->glyph->metrics.horiBearingX + face->glyph->metrics.width);
    }
    data.cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
}

const FaceData& GetFace(int style) {
    Cache& cache = TheCache();
    if (FaceData* face = cache.faces[style].load(std::memory_order_acquire)) return *face;
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (FaceData* face = cache.faces[style].load(std::memory_order_relaxed)) return *face;
    auto* data = new FaceData;
    ReadFace(cache, *data, style);
    cache.faces[style].store(data, std::memory_order_release);
    return *data;
}

// Scales font units to pixels, rounding halves up (all values here are small and positive
// or symmetric, so integer arithmetic is exact).
int ScaleRound(int64_t units, int pixels, int unitsPerEm) {
    const int64_t num = units * pixels * 2;
    const int64_t den = int64_t{unitsPerEm} * 2;
    return static_cast<int>(num >= 0 ? (num + unitsPerEm) / den : -((-num + unitsPerEm) / den));
}

int ScaleCeil(int64_t units, int pixels, int unitsPerEm) {
    return static_cast<int>((units * pixels + unitsPerEm - 1) / unitsPerEm);
}

int LineHeightAt(const FaceData& face, int pixels) {
    return ScaleCeil(face.ascender, pixels, face.unitsPerEm) +
           ScaleCeil(face.descender, pixels, face.unitsPerEm);
}

SizedFont* BuildSized(const FaceData& face, int pixels) {
    auto* sized = new SizedFont;
    sized->face = &face;
    sized->pixels = pixels;
    const int upem = face.unitsPerEm;
    sized->ascent = ScaleCeil(face.ascender, pixels, upem);
    sized->descent = ScaleCeil(face.descender, pixels, upem);
    for (int b = 0; b < 256; ++b) {
        int advance = ScaleRound(face.advanceUnits[b], pixels, upem);
        if (face.inkRightUnits[b] > 0) {
            // Whole pixels needed so that at most 1/4 pixel of ink lies beyond the advance.
            const int64_t quarters = int64_t{face.inkRightUnits[b]} * pixels * 4 - upem;
            const int inkPixels = static_cast<int>((quarters + int64_t{upem} * 4 - 1) / (int64_t{upem} * 4));
            advance = std::max(advance, inkPixels);
        }
        sized->advance[b] = advance;
        sized->glyph[b] = face.glyph[b];
    }
    const int lineWidth = std::max(1, ScaleRound(face.underlineThickness, pixels, upem));
    sized->underlineHeight = lineWidth;
    sized->underlineTop = sized->ascent - ScaleRound(face.underlinePosition, pixels, upem) - lineWidth / 2;
    sized->underlineTop = std::min(sized->underlineTop, sized->LineHeight() - lineWidth);
    const int strikeWidth = std::max(1, ScaleRound(face.strikeSize, pixels, upem));
    sized->strikeHeight = strikeWidth;
    sized->strikeTop = sized->ascent - ScaleRound(face.strikePosition, pixels, upem);
    return sized;
}

} // namespace

int EmPixels(const FontSpec& font) {
    int pixels = kDefaultEmPixels;
    if (font.height < 0) {
        pixels = font.height < -kMaxFontPixels ? kMaxFontPixels : -font.height;
    } else if (font.height > 0) {
        // A cell height: the largest em whose line height does not exceed it (at least 1).
        const FaceData& face = GetFace(StyleIndex(font));
        const int cell = std::min(font.height, kMaxFontPixels * 2);
        pixels = ScaleRound(cell, face.unitsPerEm, face.ascender + face.descender);
        pixels = std::clamp(pixels, 1, kMaxFontPixels);
        while (pixels > 1 && LineHeightAt(face, pixels) > cell)
            --pixels;
        while (pixels < kMaxFontPixels && LineHeightAt(face, pixels + 1) <= cell)
            ++pixels;
    }
    return pixels;
}

const SizedFont& GetSizedFont(const FontSpec& font) {
    const int style = StyleIndex(font);
    const int pixels = EmPixels(font);
    Cache& cache = TheCache();
    std::atomic<SizedFont*>& slot = cache.sizes[style][pixels];
    if (SizedFont* sized = slot.load(std::memory_order_acquire)) return *sized;
    const FaceData& face = GetFace(style);
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (SizedFont* sized = slot.load(std::memory_order_relaxed)) return *sized;
    SizedFont* sized = BuildSized(face, pixels);
    slot.store(sized, std::memory_order_release);
    return *sized;
}

cairo_scaled_font_t* ScaledFont(const SizedFont& sized) {
    if (cairo_scaled_font_t* scaled = sized.scaled.load(std::memory_order_acquire)) return scaled;
    if (!sized.face->cairoFace) return nullptr;
    std::lock_guard<std::mutex> lock(TheCache().mutex);
    if (cairo_scaled_font_t* scaled = sized.scaled.load(std::memory_order_relaxed)) return scaled;
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, sized.pixels, sized.pixels);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(sized.face->cairoFace, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        return nullptr;
    }
    sized.scaled.store(scaled, std::memory_order_release);
    return scaled;
}

} // namespace platform::detail

namespace platform {

namespace {

class FreeTypeMetrics final : public TextMetricsEngine {
public:
    TextSize Measure(const FontSpec& font, const AnsiString& text) const override {
        const detail::SizedFont& sized = detail::GetSizedFont(font);
        int width = 0;
        for (const char c : text)
            width += sized.advance[static_cast<unsigned char>(c)];
        return TextSize{width, sized.LineHeight()};
    }
    int Ascent(const FontSpec& font) const override { return detail::GetSizedFont(font).ascent; }
};

// Installed when the platform library loads, before any control can measure.
const bool kInstalled = [] {
    static const FreeTypeMetrics engine;
    InstallTextMetrics(&engine);
    return true;
}();

} // namespace

} // namespace platform
