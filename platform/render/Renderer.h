#pragma once
// Paints a control tree: each visible control's own Paint, then its graphic children in
// z-order, then its windowed children in z-order, each at its place and clipped to its
// rectangle and its parent's client area. Windowed controls are first filled with their Color
// (their background), graphic ones paint on their parent. A form's frame and caption bar are
// painted around its client area when it has a border.
#include <string>

#include "platform/media/RgbaImage.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/Graphics.h"

class TControl;
class TCustomForm;

namespace platform {

class PaintTarget;

// The control and everything visible below it, at its own size, top-left at (0, 0). Empty
// (0 x 0) for a null or zero-sized control; an invisible root is painted all the same.
RgbaImage RenderControl(TControl* root);
// A whole form, frame and caption bar included when it is bordered.
RgbaImage RenderForm(TCustomForm* form);

// Paints `control` (when its own Visible flag is set) with its top-left corner at `at`,
// surface coordinates, inside the target's current clip. For backends painting a screen.
void PaintControlTree(PaintTarget& target, TControl* control, TPoint at);

// The close box of a form's caption bar, form coordinates: a square at the bar's right end;
// empty when the form has no caption bar or no system menu. Painted and hit-tested alike.
TRect CloseBoxRect(const TCustomForm& form);

// A hint window: the text in the hint font on the hint colour inside a thin black frame.
// HintSize is the whole window's size for a text; PaintHint draws it at rect (surface
// coordinates).
TSize HintSize(const AnsiString& text);
void PaintHint(PaintTarget& target, const TRect& rect, const AnsiString& text);

// Writes the picture as a PNG file; false when the picture is empty or the file cannot be
// written.
bool WritePng(const RgbaImage& image, const std::string& utf8Path);

} // namespace platform
