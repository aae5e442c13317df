#include "platform/vcl/Graphics.h"

#include <cmath>

namespace {

// Rounds halves away from zero, as the class library's Round on these values.
int RoundHalfAway(double v) {
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The fixed scheme behind the system colours (index -> RGB).
TColor SystemColor(int index) {
    switch (index) {
    case 0x00:
        return RGB(200, 200, 200); // scroll bar
    case 0x01:
        return RGB(0, 78, 152); // background
    case 0x02:
        return RGB(153, 180, 209); // active caption
    case 0x03:
        return RGB(191, 205, 219); // inactive caption
    case 0x04:
        return RGB(240, 240, 240); // menu
    case 0x05:
        return RGB(255, 255, 255); // window
    case 0x06:
        return RGB(100, 100, 100); // window frame
    case 0x07:
        return RGB(0, 0, 0); // menu text
    case 0x08:
        return RGB(0, 0, 0); // window text
    case 0x09:
        return RGB(0, 0, 0); // caption text
    case 0x0A:
        return RGB(180, 180, 180); // active border
    case 0x0B:
        return RGB(244, 247, 252); // inactive border
    case 0x0C:
        return RGB(171, 171, 171); // app workspace
    case 0x0D:
        return RGB(0, 120, 215); // highlight
    case 0x0E:
        return RGB(255, 255, 255); // highlight text
    case 0x0F:
        return RGB(240, 240, 240); // button face
    case 0x10:
        return RGB(128, 128, 128); // button shadow
    case 0x11:
        return RGB(128, 128, 128); // grey text
    case 0x12:
        return RGB(0, 0, 0); // button text
    case 0x13:
        return RGB(0, 0, 0); // inactive caption text
    case 0x14:
        return RGB(255, 255, 255); // button highlight
    case 0x15:
        return RGB(64, 64, 64); // 3-D dark shadow
    case 0x16:
        return RGB(227, 227, 227); // 3-D light
    case 0x17:
        return RGB(0, 0, 0); // info text
    case 0x18:
        return RGB(255, 255, 225); // info background
    default:
        return RGB(0, 0, 0);
    }
}

} // namespace

TColor ColorToRGB(TColor color) {
    if ((static_cast<uint32_t>(color) & 0xFF000000u) == 0xFF000000u) return SystemColor(color & 0xFF);
    return color;
}

TFont::TFont() = default;

TFont::TFont(const TFont& other)
    : m_name(other.m_name), m_height(other.m_height), m_style(other.m_style), m_color(other.m_color) {}

TFont& TFont::operator=(const TFont& other) {
    if (this != &other) {
        m_name = other.m_name;
        m_height = other.m_height;
        m_style = other.m_style;
        m_color = other.m_color;
    }
    Changed();
    return *this;
}

void TFont::SetName(const AnsiString& name) {
    if (name.empty() || name == m_name) return;
    m_name = name;
    Changed();
}

int TFont::Size() const {
    return RoundHalfAway(-m_height * 72.0 / ScreenPixelsPerInch);
}

void TFont::SetSize(int points) {
    SetHeight(-RoundHalfAway(points * static_cast<double>(ScreenPixelsPerInch) / 72.0));
}

void TFont::SetHeight(int height) {
    if (height == m_height) return;
    m_height = height;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == m_style) return;
    m_style = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == m_color) return;
    m_color = color;
    Changed();
}

platform::FontSpec TFont::Face() const {
    platform::FontSpec face;
    face.name = m_name;
    face.height = m_height;
    face.bold = m_style.Contains(fsBold);
    face.italic = m_style.Contains(fsItalic);
    face.underline = m_style.Contains(fsUnderline);
    face.strikeOut = m_style.Contains(fsStrikeOut);
    return face;
}

void TFont::Changed() {
    if (OnChange) OnChange(nullptr);
}

void TBrush::SetColor(TColor color) {
    // Setting a colour on a clear brush makes it solid again, as the class library does.
    if (color == m_color && m_style != bsClear) return;
    m_color = color;
    if (m_style == bsClear) m_style = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == m_style) return;
    m_style = style;
    Changed();
}

void TBrush::Assign(const TBrush& other) {
    m_color = other.m_color;
    m_style = other.m_style;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == m_color) return;
    m_color = color;
    Changed();
}

void TPen::SetWidth(int width) {
    if (width < 0) width = 0;
    if (width == m_width) return;
    m_width = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == m_style) return;
    m_style = style;
    Changed();
}

void TPen::Assign(const TPen& other) {
    m_color = other.m_color;
    m_width = other.m_width;
    m_style = other.m_style;
    Changed();
}
