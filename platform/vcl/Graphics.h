#pragma once
// Colours, fonts, brushes and pens as the class library models them. TColor is 0x00BBGGRR;
// system colours are 0xFF000000 + index and are resolved by ColorToRGB.
#include <cstdint>
#include <functional>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/win/WinGeometry.h"

class TObject;

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 0x05;
constexpr TColor clWindowText = clSystemColor | 0x08;
constexpr TColor clBtnFace = clSystemColor | 0x0F;
constexpr TColor clBtnShadow = clSystemColor | 0x10;
constexpr TColor clGrayText = clSystemColor | 0x11;
constexpr TColor clBtnText = clSystemColor | 0x12;
constexpr TColor clBtnHighlight = clSystemColor | 0x14;
constexpr TColor clInfoText = clSystemColor | 0x17;
constexpr TColor clInfoBk = clSystemColor | 0x18;

// Resolves system colours to the fixed scheme of this platform; plain colours pass unchanged.
TColor ColorToRGB(TColor color);
inline int GetRValue(TColor c) {
    return c & 0xFF;
}
inline int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
inline int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}
inline TColor RGB(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A small set of TFontStyle, as the class library's set type.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (auto s : styles)
            m_bits |= 1u << s;
    }
    bool Contains(TFontStyle s) const { return m_bits & (1u << s); }
    TFontStyles& operator<<(TFontStyle s) {
        m_bits |= 1u << s;
        return *this;
    }
    TFontStyles& operator>>(TFontStyle s) {
        m_bits &= ~(1u << s);
        return *this;
    }
    bool operator==(const TFontStyles&) const = default;
    unsigned Bits() const { return m_bits; }

private:
    unsigned m_bits = 0;
};

constexpr int ScreenPixelsPerInch = 96;

// Font of a control or canvas. Size and Height are two views of one value at 96 DPI:
// Height = -round(Size * 96 / 72), Size = round(-Height * 72 / 96), halves away from zero.
class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other); // copies the values (never OnChange), fires OnChange once

    void Assign(const TFont& other) { *this = other; }

    const AnsiString& Name() const { return m_name; }
    void SetName(const AnsiString& name);
    int Size() const;
    void SetSize(int points);
    int Height() const { return m_height; }
    void SetHeight(int height);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // What the text engine needs to measure and draw this font.
    platform::FontSpec Face() const;

    // Fired after every change; the owning control re-measures and repaints in it.
    std::function<void(TObject* Sender)> OnChange;

private:
    void Changed();

    AnsiString m_name = "MS Sans Serif";
    int m_height = -11;
    TFontStyles m_style;
    TColor m_color = clWindowText;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& other);

    std::function<void(TObject* Sender)> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange(nullptr);
    }
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen {
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    int Width() const { return m_width; }
    void SetWidth(int width);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle style);
    void Assign(const TPen& other);

    std::function<void(TObject* Sender)> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange(nullptr);
    }
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
};
