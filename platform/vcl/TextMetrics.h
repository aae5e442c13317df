#pragma once
// Text metrics shared by label auto-sizing, Canvas.TextExtent and drawing, so that what is
// measured is exactly what is drawn: Liberation Sans for "Arial" and "MS Sans Serif",
// 96 DPI, hinting off, no kerning (advances are summed glyph by glyph).
//
// The controls only ask; the fonts themselves live with the renderer (platform/render),
// which installs its engine when the platform library loads.
#include <cstdint>
#include <string>

#include "platform/rtl/AnsiString.h"

namespace platform {

struct FontSpec {
    AnsiString name = "MS Sans Serif"; // face as the module names it; mapped to an installed face
    int height = -11;                  // class-library Height: negative = em height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct TextSize {
    int cx = 0; // sum of glyph advances, whole pixels
    int cy = 0; // line height (ascent + descent), whatever the text
    bool operator==(const TextSize&) const = default;
};

// Extent of a Windows-1250 text in the given font. '&' accelerators are NOT handled here.
// Each byte has a whole-pixel advance (the unhinted design advance rounded, raised where the
// glyph's ink would spill more than a quarter pixel past it; control codes 0), so widths add
// up: cx("AV") = cx("A") + cx("V"). Height: negative = em pixels, positive = cell height (the
// largest em whose line fits), 0 = 11 px; ems are clamped to 1 ... 2048 px. A table lookup
// per byte after the first use of a (style, size): cheap enough for layout loops.
TextSize MeasureText(const FontSpec& font, const AnsiString& text);

// Ascent in whole pixels: where the baseline sits below the top of the text box.
int FontAscent(const FontSpec& font);

// What measures: one engine for the process, installed by the renderer.
class TextMetricsEngine {
public:
    virtual ~TextMetricsEngine() = default;
    virtual TextSize Measure(const FontSpec& font, const AnsiString& text) const = 0;
    virtual int Ascent(const FontSpec& font) const = 0;
};

// Installs the engine (it must outlive every measurement); returns the previous one.
const TextMetricsEngine* InstallTextMetrics(const TextMetricsEngine* engine);

} // namespace platform
