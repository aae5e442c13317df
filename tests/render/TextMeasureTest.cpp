// Text metrics: widths are sums of whole-pixel advances of Liberation Sans (Arial's advances),
// heights the line height whatever the text, and drawing covers exactly what is measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelSupport.h"
#include "platform/render/FontCache.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/TextMetrics.h"

using platform::FontSpec;
using platform::MeasureText;

namespace {

FontSpec Font(int height, bool bold = false, bool italic = false, const char* name = "MS Sans Serif") {
    FontSpec f;
    f.name = name;
    f.height = height;
    f.bold = bold;
    f.italic = italic;
    return f;
}

int Width(const FontSpec& f, const AnsiString& s) {
    return MeasureText(f, s).cx;
}

} // namespace

// The advances of the metric-compatible face, in 1/2048 em, show at a 2048 px em; at small
// sizes each advance is rounded to whole pixels before summing, and raised where the glyph's
// ink would spill more than a quarter pixel past it. No hinting plays a part, so these values
// are the same on every machine with the font package.
TEST(TextMeasure, AdvancesAreTheFontsDesignWidthsRoundedPerGlyph) {
    struct Case {
        const char* text;
        int height;
        bool bold;
        int width;
    } cases[] = {
        {"A", -2048, false, 1366},
        {"V", -2048, false, 1366},
        {"a", -2048, false, 1139},
        {"m", -2048, false, 1706},
        {" ", -2048, false, 569},
        {"i", -2048, false, 455},
        {"A", -2048, true, 1479},
        // 'w' overhangs its 1479 design advance by 5 units: the ink decides.
        {"w", -2048, false, 1484},
        // 13 px: a 7.23 -> 7, m 10.83 -> 11, space 3.61 -> 4; w 9.39 would be 9, but its ink
        // reaches 9.42 px, so it takes 10.
        {"a", -13, false, 7},
        {"m", -13, false, 11},
        {" ", -13, false, 4},
        {"mama", -13, false, 36},
        {"w", -13, false, 10},
        {"w w", -13, false, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Width(Font(c.height, c.bold), c.text), c.width)
            << c.text << " at " << c.height << (c.bold ? " bold" : "");
}

TEST(TextMeasure, WidthsAddUpWithoutKerning) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"A", "V"}, {"T", "o"}, {"L", "T"}, {"W", "a"}, {"Wo", "lno"}, {"Ż", "ółw"}, {"Pr", "zysłowia"}};
    for (int height : {-11, -13, -17, -29, -46, -60, 15}) {
        const FontSpec f = Font(height);
        for (const auto& [a, b] : pairs) {
            const AnsiString left = platform::Utf8ToCp1250(a), right = platform::Utf8ToCp1250(b);
            EXPECT_EQ(Width(f, left + right), Width(f, left) + Width(f, right)) << a << b << " at " << height;
        }
    }
}

TEST(TextMeasure, LineHeightDoesNotDependOnTheText) {
    const std::vector<AnsiString> texts = {"", " ", "a", "g", "Ę", "ÓŁ", "___", "Ąj|", "mmmmmmmmmmmmmmm"};
    for (int height : {-8, -11, -13, -20, -42, 15}) {
        const int cy = MeasureText(Font(height), "x").cy;
        EXPECT_GT(cy, 0);
        for (const AnsiString& t : texts)
            EXPECT_EQ(MeasureText(Font(height), platform::Utf8ToCp1250(t)).cy, cy) << t << " at " << height;
    }
}

TEST(TextMeasure, EmptyTextHasNoWidthAndABlankHasOne) {
    for (int height : {-11, -13, -40}) {
        EXPECT_EQ(Width(Font(height), ""), 0);
        EXPECT_GT(Width(Font(height), " "), 0);
        EXPECT_EQ(Width(Font(height), "   "), 3 * Width(Font(height), " "));
        // Control characters take no room.
        EXPECT_EQ(Width(Font(height), "a\tb\r\n"), Width(Font(height), "ab"));
    }
}

TEST(TextMeasure, EveryWindows1250CharacterHasAGlyph) {
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            const platform::detail::SizedFont& sized =
                platform::detail::GetSizedFont(Font(-13, bold, italic));
            for (int b = 0x20; b < 0x100; ++b) {
                const char32_t cp = platform::Cp1250ToCodePoint(static_cast<unsigned char>(b));
                if (b == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue; // control codes
                EXPECT_NE(sized.glyph[b], 0u)
                    << std::hex << b << (bold ? " bold" : "") << (italic ? " italic" : "");
                EXPECT_GT(sized.advance[b], 0) << std::hex << b;
            }
        }
}

TEST(TextMeasure, PolishLettersAreDrawnWithTheirMarks) {
    // Each accented letter is its base letter plus a mark: as wide (give or take the mark's
    // overhang) and with more ink, above or below.
    const std::vector<std::pair<const char*, const char*>> letters = {
        {"ą", "a"}, {"ę", "e"}, {"ś", "s"}, {"ć", "c"}, {"ń", "n"}, {"ó", "o"}, {"ż", "z"}, {"ź", "z"},
        {"Ą", "A"}, {"Ę", "E"}, {"Ś", "S"}, {"Ć", "C"}, {"Ń", "N"}, {"Ó", "O"}, {"Ż", "Z"}, {"Ź", "Z"}};
    const auto inkOf = [](const AnsiString& text) {
        CanvasOnSurface s(60, 60);
        s.canvas.Font()->SetHeight(-40);
        s.canvas.Brush()->SetStyle(bsClear);
        s.canvas.TextOut(10, 5, text);
        return InkBox(s.Image(), Rgb(clWhite));
    };
    for (const auto& [accented, base] : letters) {
        const AnsiString a = platform::Utf8ToCp1250(accented);
        EXPECT_LE(std::abs(Width(Font(-40), a) - Width(Font(-40), base)), 1) << accented;
        const TRect withMark = inkOf(a), plain = inkOf(base);
        EXPECT_GT(withMark.Height(), plain.Height()) << accented;
        EXPECT_TRUE(withMark.Top < plain.Top || withMark.Bottom > plain.Bottom) << accented;
    }
}

TEST(TextMeasure, BoldIsWiderThanRegular) {
    for (const char* text : {"Powiedzenia", "Porównania", "Przysłowia", "Gęślą jaźń"}) {
        const AnsiString t = platform::Utf8ToCp1250(text);
        for (int height : {-11, -16, -40})
            EXPECT_GT(Width(Font(height, true), t), Width(Font(height), t)) << text << " at " << height;
    }
}

TEST(TextMeasure, EveryFaceNameUsesTheSameFace) {
    for (const char* name : {"Arial", "MS Sans Serif", "Times New Roman", ""})
        EXPECT_EQ(MeasureText(Font(-13, false, false, name), "Przysłowia"_pl),
                  MeasureText(Font(-13), "Przysłowia"_pl))
            << name;
}

TEST(TextMeasure, HeightSigns) {
    // Zero is the default 8 point font (11 px em).
    EXPECT_EQ(MeasureText(Font(0), "Ala"), MeasureText(Font(-11), "Ala"));
    // A positive height is the whole cell: the largest em whose line height fits it.
    for (int cell : {10, 13, 15, 16, 20, 33, 64}) {
        int em = 200;
        while (em > 1 && MeasureText(Font(-em), "").cy > cell)
            --em;
        EXPECT_EQ(MeasureText(Font(cell), "Ala"), MeasureText(Font(-em), "Ala")) << cell;
        EXPECT_LE(MeasureText(Font(cell), "Ala").cy, cell) << cell;
    }
    // Absurd sizes are clamped rather than refused.
    EXPECT_EQ(MeasureText(Font(-100000), "a"), MeasureText(Font(-2048), "a"));
    EXPECT_GT(MeasureText(Font(100000), "a").cx, 0);
}

TEST(TextMeasure, AscentLiesInsideTheLine) {
    for (int height : {-11, -13, -42}) {
        const int ascent = platform::FontAscent(Font(height));
        EXPECT_GT(ascent, MeasureText(Font(height), "").cy / 2);
        EXPECT_LT(ascent, MeasureText(Font(height), "").cy);
    }
}

TEST(TextMeasure, DrawnInkStaysInsideTheMeasuredBox) {
    // Underscores and a leading 'j' overhang their advance by design; they are left out.
    const std::vector<const char*> texts = {"Ala ma kota", "Źdźbło", "Gęślą jaźń", "MWQ",
                                            "Pójdź",       "AV",     "ta",         "fff"};
    for (int height : {-11, -13, -24, -42}) {
        for (bool bold : {false, true}) {
            for (const char* utf8 : texts) {
                const AnsiString text = platform::Utf8ToCp1250(utf8);
                CanvasOnSurface s(400, 80);
                s.canvas.Font()->SetHeight(height);
                s.canvas.Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
                s.canvas.Brush()->SetStyle(bsClear);
                const int x = 20, y = 10;
                s.canvas.TextOut(x, y, text);
                const TSize size = s.canvas.TextExtent(text);
                // Ink: a quarter pixel or more of coverage (the most a glyph may spill).
                const TRect ink = InkBox(s.Image(), Rgb(clWhite), 64);
                SCOPED_TRACE(std::string(utf8) + " at " + std::to_string(height) + (bold ? " bold" : ""));
                ASSERT_GT(ink.Width(), 0);
                EXPECT_GE(ink.Left, x);
                EXPECT_LE(ink.Right, x + size.cx);
                EXPECT_GE(ink.Top, y);
                EXPECT_LE(ink.Bottom, y + size.cy);
                // The text fills most of its box: glyphs are not drawn at some other scale.
                EXPECT_GE(ink.Width(), size.cx * 3 / 4);
            }
        }
    }
}

TEST(TextMeasure, SecondGlyphIsDrawnExactlyAtTheFirstOnesWidth) {
    for (int height : {-11, -13, -17, -42}) {
        CanvasOnSurface both(200, 60), alone(200, 60), shifted(200, 60);
        for (CanvasOnSurface* s : {&both, &alone, &shifted}) {
            s->canvas.Font()->SetHeight(height);
            s->canvas.Brush()->SetStyle(bsClear);
        }
        const int wa = both.canvas.TextWidth("A");
        both.canvas.TextOut(0, 0, "AV");
        alone.canvas.TextOut(wa, 0, "V");
        shifted.canvas.TextOut(wa + 1, 0, "V");
        const platform::RgbaImage a = both.Image(), b = alone.Image(), c = shifted.Image();
        // Right of A's ink the two pictures are the same pixel for pixel; one pixel off is not.
        int same = 0, differs = 0;
        const int from = wa + 1;
        for (int y = 0; y < 60; ++y)
            for (int x = from; x < 200; ++x) {
                same += PixelAt(a, x, y) == PixelAt(b, x, y);
                differs += PixelAt(a, x, y) != PixelAt(c, x, y);
            }
        EXPECT_EQ(same, (200 - from) * 60) << height;
        EXPECT_GT(differs, 0) << height;
    }
}
