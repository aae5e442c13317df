#pragma once
// Drawing a Windows-1250 text with the glyph positions MeasureText counts.
#include <cairo.h>

#include "platform/vcl/TextMetrics.h"

namespace platform {

// Draws `text` with its text box's top-left corner at (x, top) in the user space of `cr`, in
// the current source of `cr`; underline and strike-out bands span the measured width.
// Returns the measured extent.
TextSize DrawTextRun(cairo_t* cr, const FontSpec& font, int x, int top, const AnsiString& text);

} // namespace platform
