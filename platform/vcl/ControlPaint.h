#pragma once
// Drawing pieces the standard controls share: captions with '&' accelerators and 3-D frames.
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"

namespace platform {

// Selected text: the scheme's highlight and highlight-text colours.
constexpr TColor kHighlight = clSystemColor | 0x0D;
constexpr TColor kHighlightText = clSystemColor | 0x0E;

// A caption as shown: "&Zastosuj" -> "Zastosuj" with the accelerator at 0; "&&" -> "&".
// A lone '&' at the end is dropped.
struct ShownCaption {
    AnsiString text;
    int accelIndex = -1; // index into text of the underlined character, -1 when none
};
ShownCaption ResolveAccelerator(const AnsiString& caption);

// The accelerator character of a caption, upper-cased (Windows-1250), or 0 when it has none.
char AcceleratorKey(const AnsiString& caption);

// What a caption measures (and draws) as, in the given font, lines split at line breaks:
// width of the widest line, height of a line times the number of lines. An empty caption
// measures as one blank.
TSize MeasureCaption(const TFont& font, const AnsiString& caption, bool showAccel);

// Draws text with its top-left at (x, y), one line per line break, without filling behind it;
// underlines the accelerator when showAccel. Uses and leaves the canvas font as set.
void DrawCaption(TCanvas& canvas, int x, int y, const AnsiString& caption, bool showAccel);

// One frame of `width` pixels just inside rect: topLeft colour on the top and left edges,
// bottomRight on the bottom and right. rect shrinks by width on every side.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);

// A sunken two-pixel border (edits, combo boxes): shadow and dark outside, highlight inside.
void DrawSunkenBorder(TCanvas& canvas, TRect& rect);
// The field of an edit or a combo box: the sunken border (a flat black frame without Ctl3D),
// then the rest filled in colour. rect shrinks to the field inside the border.
void DrawEditField(TCanvas& canvas, TRect& rect, bool ctl3D, TColor colour);
// A raised button face border; `pressed` draws it sunken. rect shrinks to the face.
void DrawButtonBorder(TCanvas& canvas, TRect& rect, bool pressed);

// Filled triangle pointing up or down inside rect, in colour (the arrows of up-downs and
// combo boxes).
void DrawArrow(TCanvas& canvas, const TRect& rect, bool up, TColor colour);

} // namespace platform
