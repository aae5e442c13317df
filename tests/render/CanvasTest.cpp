// The canvas primitives on a surface: right and bottom edges exclusive, pens centred on the
// outline, brushes and pens in their colours, origin and clip from the paint target.
#include <gtest/gtest.h>

#include "PixelSupport.h"

namespace {

// Which pixels of an image have the given colour, as a string of rows ('#' = has it).
std::string Mask(const platform::RgbaImage& image, uint32_t rgb) {
    // Each row ends in a newline, the last one too, so a 5 x 4 image gives 4 * 6 = 24 characters;
    // the expected masks must be written the same way.
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            out += PixelAt(image, x, y) == rgb ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Compares the low 24 bits alone, so `rgb` must come without anything in its top byte, or no pixel
// would match.
int CountColour(const platform::RgbaImage& image, uint32_t rgb) {
    int n = 0;
    for (uint32_t p : image.pixels)
        n += (p & 0xFFFFFF) == rgb;
    return n;
}

} // namespace

TEST(Canvas, FillRectCoversLeftToRightExclusive) {
    struct Case {
        TRect rect;
        // Half-open like the rectangle itself: 2, 3, 7, 5 means columns 2 to 6 and rows 3 to 4,
        // ten pixels. Four zeros describe an empty area, for which no pixel counts as inside.
        int left, top, right, bottom; // expected covered area
    } cases[] = {
        {{2, 3, 7, 5}, 2, 3, 7, 5},
        {{7, 5, 2, 3}, 2, 3, 7, 5},   // reversed corners are the same rectangle
        {{4, 4, 5, 5}, 4, 4, 5, 5},   // one pixel
        {{4, 4, 4, 9}, 0, 0, 0, 0},   // no width: nothing
        {{-5, -5, 3, 2}, 0, 0, 3, 2}, // cut by the surface
        {{10, 8, 30, 30}, 10, 8, 16, 12},
    };
    for (const Case& c : cases) {
        // A new surface for each case, so that pixels of an earlier rectangle can't be taken for
        // this one's.
        CanvasOnSurface s(16, 12);
        s.canvas.Brush()->SetColor(clRed);
        s.canvas.FillRect(c.rect);
        const platform::RgbaImage image = s.Image();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // ASSERT ends the test at the first wrong pixel; EXPECT could print up to 16 * 12
                // = 192 messages for one bad rectangle.
                ASSERT_EQ(PixelAt(image, x, y), inside ? Rgb(clRed) : Rgb(clWhite))
                    << "rect " << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right << ","
                    << c.rect.Bottom << " at " << x << "," << y;
            }
    }
}

TEST(Canvas, ClearBrushFillsNothing) {
    CanvasOnSurface s(10, 10);
    s.canvas.Brush()->SetColor(clRed);
    s.canvas.Brush()->SetStyle(bsClear);
    s.canvas.FillRect(Rect(0, 0, 10, 10));
    s.canvas.FrameRect(Rect(0, 0, 10, 10));
    s.canvas.TextOut(0, 0, "ab");
    // Red is the brush's colour alone here, so the letters, drawn in the font's colour, don't
    // disturb the count.
    EXPECT_EQ(CountColour(s.Image(), Rgb(clRed)), 0);
}

TEST(Canvas, RectangleWithThinPen) {
    CanvasOnSurface s(8, 6);
    s.canvas.Brush()->SetColor(clYellow);
    s.canvas.Pen()->SetColor(clBlue);
    // The right and bottom edges are exclusive, so the outline runs through columns 1 to 6 and
    // rows 1 to 4, leaving 4 x 2 pixels for the brush.
    s.canvas.Rectangle(1, 1, 7, 5);
    EXPECT_EQ(Mask(s.Image(), Rgb(clBlue)), "........\n"
                                            ".######.\n"
                                            ".#....#.\n"
                                            ".#....#.\n"
                                            ".######.\n"
                                            "........\n");
    EXPECT_EQ(Mask(s.Image(), Rgb(clYellow)), "........\n"
                                              "........\n"
                                              "..####..\n"
                                              "..####..\n"
                                              "........\n"
                                              "........\n");
}

TEST(Canvas, WidePenIsCentredOnTheOutline) {
    // A shape's figure: pen 8 inset by half a pen, so the outline reaches the control's edges.
    const int w = 40, h = 30;
    CanvasOnSurface s(w, h, clGreen);
    s.canvas.Brush()->SetColor(clYellow);
    s.canvas.Pen()->SetColor(clBlue);
    s.canvas.Pen()->SetWidth(8);
    // The outline's last column is one before the right edge passed in: w - 3 = 37 puts it at 36,
    // and 8 pixels centred there cover 32 to 39, the surface's last column. On the left, an
    // outline at 4 covers 0 to 7. The height works alike: 27 gives row 26 and a band from 22 to
    // 29.
    s.canvas.Rectangle(4, 4, w - 3, h - 3);
    const platform::RgbaImage image = s.Image();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bands of the four sides overlap at the corners, which must be square and fully
            // in the pen's colour.
            const bool band = x < 8 || x >= w - 8 || y < 8 || y >= h - 8;
            ASSERT_EQ(PixelAt(image, x, y), band ? Rgb(clBlue) : Rgb(clYellow)) << x << "," << y;
        }
}

TEST(Canvas, RectangleWithClearBrushOrPen) {
    CanvasOnSurface s(8, 6);
    s.canvas.Brush()->SetStyle(bsClear);
    s.canvas.Pen()->SetColor(clBlue);
    s.canvas.Rectangle(1, 1, 7, 5);
    // The outline of a 6 x 4 box: two rows of 6 and two columns of the 2 pixels left between them,
    // 12 + 4 = 16.
    EXPECT_EQ(CountColour(s.Image(), Rgb(clBlue)), 16);
    EXPECT_EQ(CountColour(s.Image(), Rgb(clWhite)), 48 - 16);

    CanvasOnSurface t(8, 6);
    t.canvas.Brush()->SetColor(clRed);
    t.canvas.Pen()->SetStyle(psClear);
    t.canvas.Rectangle(1, 1, 7, 5);
    // Without a pen the brush takes the whole 6 x 4 box; no row or column is kept back for an
    // outline.
    EXPECT_EQ(CountColour(t.Image(), Rgb(clRed)), 24);
}

TEST(Canvas, FrameRectIsOnePixelOfTheBrush) {
    CanvasOnSurface s(6, 5);
    s.canvas.Brush()->SetColor(clBtnShadow);
    s.canvas.FrameRect(Rect(1, 1, 5, 4));
    // The frame lies inside the rectangle, in columns 1 to 4 and rows 1 to 3. The gray is given as
    // a number, so this also pins down what clBtnShadow resolves to.
    EXPECT_EQ(Mask(s.Image(), 0x808080), "......\n"
                                         ".####.\n"
                                         ".#..#.\n"
                                         ".####.\n"
                                         "......\n");
}

// The end point is left out in whichever direction the line runs: from (4, 2) to (0, 2) column 0
// stays blank, and a line from a point to itself draws nothing.
TEST(Canvas, LineToStopsBeforeTheEndPoint) {
    struct Case {
        TPoint from, to;
        const char* mask;
    } cases[] = {
        {{1, 1}, {5, 1}, ".....\n.####\n.....\n.....\n"}, {{4, 2}, {0, 2}, ".....\n.....\n.####\n.....\n"},
        {{2, 0}, {2, 3}, "..#..\n..#..\n..#..\n.....\n"}, {{0, 0}, {3, 3}, "#....\n.#...\n..#..\n.....\n"},
        {{4, 0}, {1, 3}, "....#\n...#.\n..#..\n.....\n"}, {{2, 2}, {2, 2}, ".....\n.....\n.....\n.....\n"},
    };
    for (const Case& c : cases) {
        CanvasOnSurface s(5, 4);
        s.canvas.MoveTo(c.from.x, c.from.y);
        s.canvas.LineTo(c.to.x, c.to.y);
        // No pen is set up, so the mask looks for 0, the black of a new canvas's pen.
        EXPECT_EQ(Mask(s.Image(), 0), c.mask)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(Canvas, WideLineIsABandAroundThePath) {
    CanvasOnSurface s(8, 6);
    s.canvas.Pen()->SetWidth(3);
    s.canvas.MoveTo(2, 3);
    // A thin line would cover columns 2 to 5 of row 3. The pen of 3 adds one pixel on each side,
    // at the ends too, which gives columns 1 to 6 and rows 2 to 4.
    s.canvas.LineTo(6, 3);
    EXPECT_EQ(Mask(s.Image(), 0), "........\n"
                                  "........\n"
                                  ".######.\n"
                                  ".######.\n"
                                  ".######.\n"
                                  "........\n");
}

TEST(Canvas, TextOutFillsItsBoxWithTheBrush) {
    CanvasOnSurface s(160, 60);
    s.canvas.Brush()->SetColor(clLime);
    s.canvas.Font()->SetColor(clRed);
    // By the Windows convention a negative height gives the size of the characters themselves,
    // without the internal leading.
    s.canvas.Font()->SetHeight(-30);
    s.canvas.TextOut(10, 5, "Ala");
    // The box is measured with the same font rather than written as numbers, since its size
    // depends on the font in use.
    const TSize size = s.canvas.TextExtent("Ala");
    const platform::RgbaImage image = s.Image();
    // The box corners carry the brush, the pixels around it stay untouched.
    EXPECT_EQ(PixelAt(image, 10, 5), Rgb(clLime));
    // The box is half-open as well: its last pixel is at 10 + cx - 1, and the one at 10 + cx must
    // still be white.
    EXPECT_EQ(PixelAt(image, 10 + size.cx - 1, 5 + size.cy - 1), Rgb(clLime));
    EXPECT_EQ(PixelAt(image, 9, 5), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, 10 + size.cx, 5), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, 10, 5 + size.cy), Rgb(clWhite));
    // Text in the font colour: some pixels are pure red (antialiasing leaves blends at edges).
    EXPECT_GT(CountColour(image, Rgb(clRed)), 5);
}

TEST(Canvas, TextRectClipsTextAndBackground) {
    // A solid brush fills exactly the clip rectangle, whatever the text's own extent.
    CanvasOnSurface s(120, 40);
    s.canvas.Brush()->SetColor(clLime);
    // The text is far wider than the 10 pixels of the rectangle, so a missing clip would show on
    // the right.
    s.canvas.TextRect(Rect(10, 5, 20, 15), 10, 5, "Wwwwwwwwww");
    EXPECT_EQ(InkBox(s.Image(), Rgb(clWhite), 1), Rect(10, 5, 20, 15));
    // A clear brush leaves the background; the text is cut at the rectangle.
    CanvasOnSurface t(120, 40);
    t.canvas.Brush()->SetStyle(bsClear);
    t.canvas.TextRect(Rect(10, 0, 20, 40), 10, 5, "Wwwwwwwwww");
    // Without a background the ink is the glyphs alone. Its left side is just bounded, since a
    // letter may start a little after the text position, while the right side must be exactly 20
    // because the text runs on past the cut. The height check makes sure that something was drawn
    // at all.
    const TRect ink = InkBox(t.Image(), Rgb(clWhite), 1);
    EXPECT_GE(ink.Left, 10);
    EXPECT_EQ(ink.Right, 20);
    EXPECT_GT(ink.Height(), 4);
}

// A plain TColor keeps red in its lowest byte, the reverse of the expected values: 10801789 is
// 0xA4D27D and must come out as 0x7DD2A4. The named system colours have to resolve to fixed
// values, whatever scheme the machine uses.
TEST(Canvas, SystemColoursResolveToTheFixedScheme) {
    struct Case {
        TColor color;
        uint32_t rgb;
    } cases[] = {
        {clBtnFace, 0xF0F0F0}, {clBtnShadow, 0x808080},  {clGrayText, 0x808080}, {clBtnHighlight, 0xFFFFFF},
        {clWindow, 0xFFFFFF},  {clWindowText, 0x000000}, {clBtnText, 0x000000},  {clInfoBk, 0xFFFFE1},
        {10801789, 0x7DD2A4},  {14264716, 0x8CA9D9},
    };
    for (const Case& c : cases) {
        CanvasOnSurface s(2, 2);
        s.canvas.Brush()->SetColor(c.color);
        s.canvas.FillRect(Rect(0, 0, 2, 2));
        EXPECT_EQ(PixelAt(s.Image(), 1, 1), c.rgb) << std::hex << c.color;
    }
}

TEST(Canvas, OriginAndClipOfTheTarget) {
    CanvasOnSurface s(20, 20);
    // The origin moves what the canvas draws, while the clip is given in surface coordinates:
    // columns 5 to 9 and rows 6 to 9.
    s.target.Push(TPoint{5, 6}, Rect(5, 6, 10, 10));
    s.canvas.Brush()->SetColor(clRed);
    s.canvas.FillRect(Rect(0, 0, 100, 100)); // clipped to the control's 5 x 4 pixels
    s.canvas.Brush()->SetColor(clBlue);
    s.canvas.FillRect(Rect(1, 1, 2, 2)); // control (1, 1) = surface (6, 7)
    s.target.Pop();
    // The earlier state was popped first, so this clip is cut against the full surface and not
    // against the control's.
    s.target.Push(TPoint{0, 0}, Rect(0, 0, 2, 2));
    s.target.Push(TPoint{0, 0}, Rect(0, 0, 100, 100)); // a push never widens the clip
    s.canvas.Brush()->SetColor(clLime);
    s.canvas.FillRect(Rect(0, 0, 20, 20));
    s.target.Pop();
    s.target.Pop();
    const platform::RgbaImage image = s.Image();
    // The 5 x 4 clip let 20 red pixels through, and the blue one then covered one of them.
    EXPECT_EQ(CountColour(image, Rgb(clRed)), 19);
    EXPECT_EQ(PixelAt(image, 6, 7), Rgb(clBlue));
    EXPECT_EQ(CountColour(image, Rgb(clLime)), 4);
    // The lime square at the surface's corner doesn't touch the control's area, so the 20 and the
    // 4 can be subtracted separately.
    EXPECT_EQ(CountColour(image, Rgb(clWhite)), 400 - 20 - 4);
    // Three pushes and three pops so far, which leaves just the surface's own state.
    EXPECT_EQ(s.target.Depth(), 0);
    s.target.Pop(); // popping the surface's own state does nothing
    EXPECT_EQ(s.target.Clip(), Rect(0, 0, 20, 20));
}

TEST(Canvas, EllipseFillsInsideItsBox) {
    CanvasOnSurface s(20, 20);
    s.canvas.Brush()->SetColor(clRed);
    s.canvas.Pen()->SetColor(clBlue);
    s.canvas.Ellipse(2, 4, 18, 16);
    const platform::RgbaImage image = s.Image();
    EXPECT_EQ(PixelAt(image, 10, 10), Rgb(clRed));
    EXPECT_EQ(PixelAt(image, 2, 4), Rgb(clWhite)); // box corners stay outside
    EXPECT_EQ(PixelAt(image, 17, 15), Rgb(clWhite));
    // The outline reaches all four sides of the box, so the ink's bounds equal the box although
    // its corners stay white.
    EXPECT_EQ(InkBox(image, Rgb(clWhite), 1), Rect(2, 4, 18, 16));
    EXPECT_EQ(PixelAt(image, 2, 10), Rgb(clBlue)); // outline on the box's edges
    // Row 15 is the last one inside, since the bottom edge of 16 is exclusive.
    EXPECT_EQ(PixelAt(image, 10, 15), Rgb(clBlue));
}

TEST(Canvas, RoundRectKeepsCornersOut) {
    CanvasOnSurface s(20, 20);
    s.canvas.Brush()->SetColor(clRed);
    s.canvas.Pen()->SetColor(clBlue);
    // The last two arguments are the full width and height of the corner ellipse, so each corner
    // is rounded over 5 pixels and (10, 0) lies on the straight part of the top edge.
    s.canvas.RoundRect(0, 0, 20, 20, 10, 10);
    const platform::RgbaImage image = s.Image();
    EXPECT_EQ(PixelAt(image, 0, 0), Rgb(clWhite));
    EXPECT_EQ(PixelAt(image, 10, 0), Rgb(clBlue));
    EXPECT_EQ(PixelAt(image, 10, 10), Rgb(clRed));
    EXPECT_EQ(InkBox(image, Rgb(clWhite), 1), Rect(0, 0, 20, 20));
}

TEST(Canvas, DrawAndStretchDrawPictures) {
    platform::RgbaImage picture;
    picture.width = 2;
    picture.height = 2;
    // Pixels are stored row by row from the top: red and green above, blue and black below. Four
    // different colours make a swapped or mirrored axis show up.
    picture.pixels = {platform::PackOpaque(255, 0, 0), platform::PackOpaque(0, 255, 0),
                      platform::PackOpaque(0, 0, 255), platform::PackOpaque(0, 0, 0)};
    CanvasOnSurface s(30, 30);
    s.canvas.Draw(3, 4, picture);
    s.canvas.StretchDraw(Rect(10, 10, 30, 30), picture);
    const platform::RgbaImage image = s.Image();
    EXPECT_EQ(PixelAt(image, 3, 4), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 4, 4), 0x00FF00u);
    EXPECT_EQ(PixelAt(image, 3, 5), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 4, 5), 0x000000u);
    EXPECT_EQ(PixelAt(image, 5, 4), 0xFFFFFFu);
    // Each source pixel becomes a 10 x 10 quarter; their middles keep the colour.
    EXPECT_EQ(PixelAt(image, 13, 13), 0xFF0000u);
    // The colours meet at column and row 20, so 26 is well away from any blending there.
    EXPECT_EQ(PixelAt(image, 26, 13), 0x00FF00u);
    EXPECT_EQ(PixelAt(image, 13, 26), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 26, 26), 0x000000u);
    EXPECT_EQ(PixelAt(image, 9, 9), 0xFFFFFFu);
    // The bounds of both pictures together: the small one sets the left and top, the stretched one
    // the right and bottom.
    EXPECT_EQ(InkBox(image, 0xFFFFFF, 1), Rect(3, 4, 30, 30));
}

TEST(Canvas, MalformedOrEmptyPicturesDrawNothing) {
    platform::RgbaImage shortOfPixels;
    shortOfPixels.width = 100;
    shortOfPixels.height = 100;
    // The size claims 100 * 100 = 10000 pixels but 10 are there, so drawing by the size alone
    // would read past the end of the vector.
    shortOfPixels.pixels.assign(10, platform::PackOpaque(255, 0, 0));
    platform::RgbaImage huge;
    // Over a million pixels wide, with no pixel data at all.
    huge.width = 1 << 20;
    huge.height = 1;
    const platform::RgbaImage empty;
    using Picture = const platform::RgbaImage*;
    // Pointers to const let the constant and the changeable pictures share one list without
    // copying them.
    for (Picture picture : std::initializer_list<Picture>{&shortOfPixels, &huge, &empty}) {
        CanvasOnSurface s(10, 10);
        s.canvas.Draw(0, 0, *picture);
        s.canvas.StretchDraw(Rect(0, 0, 10, 10), *picture);
        EXPECT_EQ(CountColour(s.Image(), Rgb(clWhite)), 100);
    }
}

TEST(Canvas, WithoutATargetItOnlyMeasures) {
    TCanvas canvas;
    EXPECT_EQ(canvas.Target(), nullptr);
    canvas.Brush()->SetColor(clRed);
    // With no target the drawing calls must simply return; there is no surface whose pixels could
    // be checked afterwards.
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.Rectangle(0, 0, 10, 10);
    canvas.TextOut(0, 0, "Ala");
    canvas.LineTo(5, 5);
    const platform::TextSize measured = platform::MeasureText(canvas.Font()->Face(), "Ala");
    EXPECT_EQ(canvas.TextExtent("Ala"), (TSize{measured.cx, measured.cy}));
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    // Bold text must come out wider than with the default font, which shows that a style set later
    // reaches the measuring.
    EXPECT_GT(canvas.TextWidth("Ala"), platform::MeasureText(platform::FontSpec{}, "Ala").cx);
}

TEST(Canvas, UnderlineAndStrikeOutSpanTheMeasuredWidth) {
    struct Case {
        TFontStyle style;
        bool belowBaseline;
    } cases[] = {{fsUnderline, true}, {fsStrikeOut, false}};
    for (const Case& c : cases) {
        CanvasOnSurface s(200, 60);
        s.canvas.Font()->SetHeight(-30);
        s.canvas.Font()->SetStyle(TFontStyles{c.style});
        // With a clear brush the background stays white, so a fully black row can come from the
        // line alone: the letters "ooo" leave gaps in each row.
        s.canvas.Brush()->SetStyle(bsClear);
        s.canvas.TextOut(10, 5, "ooo");
        const TSize size = s.canvas.TextExtent("ooo");
        // Text is placed by its top edge, so the baseline lies the font's ascent below y = 5.
        const int baseline = 5 + platform::FontAscent(s.canvas.Font()->Face());
        const platform::RgbaImage image = s.Image();
        // Rows that are black across the whole measured width and nowhere outside it.
        int rows = 0;
        for (int y = 0; y < 60; ++y) {
            bool full = true;
            for (int x = 10; x < 10 + size.cx && full; ++x)
                full = PixelAt(image, x, y) == 0;
            if (!full) continue;
            ++rows;
            EXPECT_EQ(PixelAt(image, 9, y), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(image, 10 + size.cx, y), 0xFFFFFFu);
            // The line must stay within the measured height, or it would fall outside the box that
            // callers reserve for the text.
            EXPECT_LT(y, 5 + size.cy);
            if (c.belowBaseline)
                EXPECT_GE(y, baseline);
            else
                EXPECT_LT(y, baseline);
        }
        // Without this, a canvas that drew no line would pass, as the checks in the loop run for
        // full rows only.
        EXPECT_GE(rows, 1) << c.style;
    }
}
