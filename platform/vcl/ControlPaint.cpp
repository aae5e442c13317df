// Shared drawing pieces of the standard controls.
#include "platform/vcl/ControlPaint.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/TextMetrics.h"

namespace platform {

namespace {

// Lines of a text, split at CR LF, CR or LF; always at least one.
std::vector<AnsiString> SplitLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    // Running one step past the last character pushes the final piece too. So an empty text gives
    // one empty line, and a text ending in a break gives an empty last line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty
            // line.
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

ShownCaption ResolveAccelerator(const AnsiString& caption) {
    ShownCaption shown;
    shown.text.reserve(caption.size());
    // For "A&&B&C" this gives the text "A&BC" with accelIndex 3: the index counts shown
    // characters, not those of the caption.
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown.text += caption[i];
            continue;
        }
        if (i + 1 == caption.size()) break; // a lone '&' at the end shows nothing
        if (caption[i + 1] == '&') {
            shown.text += '&';
            ++i;
            continue;
        }
        // The last marked character is the accelerator, as in the classic controls.
        shown.accelIndex = static_cast<int>(shown.text.size());
        shown.text += caption[i + 1];
        ++i;
    }
    return shown;
}

char AcceleratorKey(const AnsiString& caption) {
    const ShownCaption shown = ResolveAccelerator(caption);
    if (shown.accelIndex < 0) return 0;
    return AnsiUpperChar(shown.text[static_cast<size_t>(shown.accelIndex)]);
}

TSize MeasureCaption(const TFont& font, const AnsiString& caption, bool showAccel) {
    // Markers are removed before measuring, since they take no room when drawn.
    const AnsiString text = showAccel ? ResolveAccelerator(caption).text : caption;
    const FontSpec face = font.Face();
    TSize size;
    for (const AnsiString& line : SplitLines(text)) {
        // An empty line is as high as any other; measuring a blank gives the classic width.
        const TextSize ext = MeasureText(face, line.empty() ? AnsiString(" ") : line);
        size.cx = std::max(size.cx, ext.cx);
        size.cy += ext.cy;
    }
    return size;
}

void DrawCaption(TCanvas& canvas, int x, int y, const AnsiString& caption, bool showAccel) {
    const ShownCaption shown = showAccel ? ResolveAccelerator(caption) : ShownCaption{caption, -1};
    const TBrushStyle oldStyle = canvas.Brush()->Style();
    // A clear brush keeps TextOut from filling behind the letters; the caller's style is put back
    // at the end.
    canvas.Brush()->SetStyle(bsClear);
    int lineTop = y;
    size_t offset = 0; // index of the current line's first character in shown.text
    const int lineHeight = canvas.TextHeight(" ");
    for (const AnsiString& line : SplitLines(shown.text)) {
        canvas.TextOut(x, lineTop, line);
        // Turns the index into the whole text into one within this line. In "Ab", CR LF, "cd" with
        // the accelerator at 5, the second line starts at offset 4, so accel is 1. It is negative
        // when there is no accelerator or it sat on an earlier line.
        const int accel = shown.accelIndex - static_cast<int>(offset);
        if (accel >= 0 && accel < static_cast<int>(line.size())) {
            // The underline starts after the measured width of the characters before it and is as
            // wide as the marked character.
            const int left = x + canvas.TextWidth(line.substr(0, static_cast<size_t>(accel)));
            const int right = left + canvas.TextWidth(line.substr(static_cast<size_t>(accel), 1));
            const int baseline = lineTop + FontAscent(canvas.Font()->Face()) + 1;
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(canvas.Font()->Color());
            canvas.FillRect(TRect{left, baseline, right, baseline + 1});
            canvas.Brush()->SetStyle(bsClear);
        }
        // Skip the line and its break in the shown text (CR LF counts as two).
        offset += line.size();
        // SplitLines drops the breaks, so offset must step over them here to stay in line with
        // accelIndex.
        if (offset < shown.text.size() && shown.text[offset] == '\r') ++offset;
        if (offset < shown.text.size() && shown.text[offset] == '\n') ++offset;
        lineTop += lineHeight;
    }
    canvas.Brush()->SetStyle(oldStyle);
}

void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
    TBrush saved;
    saved.Assign(*canvas.Brush());
    canvas.Brush()->SetStyle(bsSolid);
    // Stops early once the rectangle has no area left, so a large width cannot turn it inside out.
    for (int i = 0; i < width && rect.Width() > 0 && rect.Height() > 0; ++i) {
        canvas.Brush()->SetColor(topLeft);
        canvas.FillRect(TRect{rect.Left, rect.Top, rect.Right, rect.Top + 1});   // top
        canvas.FillRect(TRect{rect.Left, rect.Top, rect.Left + 1, rect.Bottom}); // left
        canvas.Brush()->SetColor(bottomRight);
        // Bottom and right are painted last, so the top-right and bottom-left corner pixels take
        // the bottomRight colour.
        canvas.FillRect(TRect{rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}); // bottom
        canvas.FillRect(TRect{rect.Right - 1, rect.Top, rect.Right, rect.Bottom});   // right
        // Each ring moves in by one pixel: a 10 by 10 rectangle with width 2 ends as 2, 2, 8, 8.
        // Callers rely on this to nest frames.
        rect = TRect{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    canvas.Brush()->Assign(saved);
}

void DrawSunkenBorder(TCanvas& canvas, TRect& rect) {
    // The outer ring comes first, because the shrunken rect is what places the second ring inside
    // it.
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, rect, clBlack, clBtnFace, 1);
}

void DrawEditField(TCanvas& canvas, TRect& rect, bool ctl3D, TColor colour) {
    if (ctl3D)
        DrawSunkenBorder(canvas, rect);
    else
        Frame3D(canvas, rect, clBlack, clBlack, 1);
    // The border calls have already shrunk rect, so this fill leaves the border untouched.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(colour);
    canvas.FillRect(rect);
}

void DrawButtonBorder(TCanvas& canvas, TRect& rect, bool pressed) {
    // Pressed puts the dark colours at the top left, which makes the face look pushed in;
    // otherwise the light ones go there.
    if (pressed) {
        Frame3D(canvas, rect, clBlack, clBtnHighlight, 1);
        Frame3D(canvas, rect, clBtnShadow, clBtnFace, 1);
    } else {
        Frame3D(canvas, rect, clBtnHighlight, clBlack, 1);
        Frame3D(canvas, rect, clBtnFace, clBtnShadow, 1);
    }
}

void DrawArrow(TCanvas& canvas, const TRect& rect, bool up, TColor colour) {
    // Rows of a triangle, one pixel narrower on each side per row, centred in rect.
    const int half = std::max(1, std::min(rect.Width() / 2 - 1, rect.Height() / 2) / 2 + 1);
    const int cx = rect.Left + rect.Width() / 2;
    const int top = rect.Top + (rect.Height() - half) / 2;
    TBrush saved;
    saved.Assign(*canvas.Brush());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(colour);
    for (int row = 0; row < half; ++row) {
        const int w = up ? row : half - 1 - row; // half-width of this row
        // A row is 2 * w + 1 pixels wide, so it stays centred on an odd width: with 4 rows
        // pointing down, the widths are 7, 5, 3 and 1.
        canvas.FillRect(TRect{cx - w - 1, top + row, cx + w, top + row + 1});
    }
    canvas.Brush()->Assign(saved);
}

} // namespace platform
