#pragma once
// The fonts behind MeasureText and DrawTextRun. Every face name maps to Liberation Sans (the
// style picks Regular, Bold, Italic or Bold Italic); each (style, pixel size) gets one table of
// whole-pixel advances for the 256 Windows-1250 bytes, built once from the unhinted outlines
// and kept for the life of the process. Measuring is a table sum, and drawing places glyphs
// from the same table, so a drawn text covers exactly its measured width.
#include <atomic>
#include <cstdint>

#include <cairo.h>

#include "platform/vcl/TextMetrics.h"

namespace platform::detail {

struct FaceData;

struct SizedFont {
    const FaceData* face = nullptr;
    int pixels = 0;  // em height
    int ascent = 0;  // whole pixels from the top of the text box to the baseline
    int descent = 0; // whole pixels below the baseline
    int advance[256] = {};
    uint32_t glyph[256] = {}; // glyph index per byte; 0 = nothing drawn
    // Decoration bands, as offsets from the top of the text box.
    int underlineTop = 0, underlineHeight = 1;
    int strikeTop = 0, strikeHeight = 1;
    // The cairo font for drawing, made at first draw; null when no font file could be loaded.
    mutable std::atomic<cairo_scaled_font_t*> scaled{nullptr};

    int LineHeight() const { return ascent + descent; }
};

// The table for a font; never null, lives until the process ends.
const SizedFont& GetSizedFont(const FontSpec& font);

// Pixel em height the class-library Height stands for (negative = em, positive = cell, 0 = the
// default 11 px), clamped to the sizes the cache keeps.
int EmPixels(const FontSpec& font);

// The cairo font drawing this size: no hinting, grey-scale antialiasing. Null when the font
// files are missing (text is then measured with fallback metrics and not drawn).
cairo_scaled_font_t* ScaledFont(const SizedFont& sized);

// Largest em size kept; larger requests are drawn at this size.
inline constexpr int kMaxFontPixels = 2048;

} // namespace platform::detail
