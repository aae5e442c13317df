// TPanel defaults and client area, TShape's figure inside a wide pen, TImage placement of its
// picture and repaint on picture changes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Shape.h"

namespace {

TEST(Panel, DefaultsAndAClientAreaAsLargeAsThePanel) {
    TPanel panel(nullptr);
    EXPECT_EQ(panel.Width(), 185);
    EXPECT_EQ(panel.Height(), 41);
    EXPECT_EQ(panel.Color(), clBtnFace);
    EXPECT_FALSE(panel.ParentColor());
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.BevelWidth(), 1);
    EXPECT_EQ(panel.Alignment(), taCenter);
    EXPECT_EQ(panel.ClassName(), "TPanel");
    panel.SetBevelInner(bvLowered);
    panel.SetBevelOuter(bvSpace);
    panel.SetBevelWidth(3);
    panel.SetBounds(0, 0, 1024, 96);
    EXPECT_EQ(panel.ClientWidth(), 1024); // bevels are drawn inside
    EXPECT_EQ(panel.ClientHeight(), 96);
    // A width of 0 is raised to 1; it neither sticks nor leaves the earlier 3 in place.
    panel.SetBevelWidth(0);
    EXPECT_EQ(panel.BevelWidth(), 1);
}

TEST(Panel, ParentColorTakesTheParentsColourAndFollowsIt) {
    auto* main = new TPanel(nullptr);
    main->SetColor(static_cast<TColor>(14264716));
    auto* clock = new TPanel(main);
    clock->SetParent(main);
    // Having a parent is not enough to take its colour; the panel keeps its own until ParentColor
    // is turned on. From then on a later change of the parent reaches it too.
    EXPECT_EQ(clock->Color(), clBtnFace);
    clock->SetParentColor(true);
    EXPECT_EQ(clock->Color(), 14264716);
    main->SetColor(static_cast<TColor>(13871749));
    EXPECT_EQ(clock->Color(), 13871749);
    // main owns clock, so this frees both.
    delete main;
}

struct FigureCase {
    TShapeType shape;
    int width, height, pen;
    TRect figure;
};

TEST(Shape, FigureSitsHalfAPenInsideTheControl) {
    // The figure starts at half the pen, rounded down, and its sides are the control's less the
    // pen plus 1: for 100 x 40 and pen 8 that is an offset of 4 and 93 x 33, so it ends at 97, 37.
    // Square and circle take the shorter side and centre it: 30 x 60 with pen 2 leaves 29 x 59, so
    // the circle starts at 1 + (59 - 29) / 2 = 16 from the top. A pen of 0 uses the full control.
    const FigureCase cases[] = {
        {stRectangle, 65, 65, 1, {0, 0, 65, 65}},
        {stRectangle, 200, 177, 1, {0, 0, 200, 177}},
        {stRectangle, 100, 40, 8, {4, 4, 97, 37}},
        {stRectangle, 100, 40, 0, {0, 0, 100, 40}},
        {stRectangle, 100, 40, 3, {1, 1, 99, 39}},
        {stSquare, 100, 50, 1, {25, 0, 75, 50}},
        {stCircle, 30, 60, 2, {1, 16, 30, 45}},
        {stEllipse, 30, 60, 2, {1, 1, 30, 60}},
        {stRoundSquare, 10, 10, 1, {0, 0, 10, 10}},
        {stRectangle, 4, 4, 10, {5, 5, 5, 5}}, // a pen wider than the shape: nothing inside
    };
    for (const auto& c : cases) {
        TShape shape(nullptr);
        shape.SetShape(c.shape);
        shape.SetBounds(0, 0, c.width, c.height);
        shape.Pen()->SetWidth(c.pen);
        EXPECT_EQ(shape.FigureRect(), c.figure)
            << c.shape << " " << c.width << "x" << c.height << " pen " << c.pen;
    }
}

TEST(Shape, DefaultsAndRepaintOnPenOrBrushChanges) {
    TShape shape(nullptr);
    EXPECT_EQ(shape.Shape(), stRectangle);
    EXPECT_EQ(shape.Width(), 65);
    EXPECT_EQ(shape.Pen()->Color(), clBlack);
    EXPECT_EQ(shape.Pen()->Width(), 1);
    EXPECT_EQ(shape.Brush()->Color(), clWhite);
    EXPECT_EQ(shape.Brush()->Style(), bsSolid);
    // The flag is cleared before each change, so that each check can only be met by the change
    // just made.
    shape.ClearNeedsPaint();
    shape.Brush()->SetColor(clSkyBlue);
    EXPECT_TRUE(shape.NeedsPaint());
    shape.ClearNeedsPaint();
    shape.Pen()->SetWidth(8);
    EXPECT_TRUE(shape.NeedsPaint());
}

// A 24-bit bitmap w x h, every pixel grey.
std::vector<uint8_t> GreyBmp(int w, int h) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 7 needs 21 bytes and takes 24.
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v(54 + static_cast<size_t>(stride) * h, 0x80);
    // Writes the four bytes lowest first, as the format requires: 300 becomes 2C 01 00 00.
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = (x >> (8 * i)) & 0xFF;
    };
    // The first 54 bytes are the 14-byte file header and the 40-byte info header. They are zeroed
    // so that the fields not set below, such as compression, read as 0, which means plain pixels.
    std::fill(v.begin(), v.begin() + 54, 0);
    v[0] = 'B';
    v[1] = 'M';
    // Offset 10 holds where the pixels start, 14 the size of the info header, 18 and 22 the width
    // and height, 26 the number of planes and 28 the bits per pixel.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    v[26] = 1;
    v[28] = 24;
    return v;
}

void LoadBitmap(TImage& image, int w, int h) {
    // Gives the picture a bitmap to load into, since a new image has none. The picture keeps a
    // copy, so this local object may go out of scope.
    TBitmap empty;
    image.Picture()->SetGraphic(&empty);
    TMemoryStream s;
    const auto bytes = GreyBmp(w, h);
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end; without the rewind the load would find no data.
    s.SetPosition(0);
    image.Picture()->Graphic()->LoadFromStream(&s);
}

struct PlacementCase {
    bool stretch, center, proportional;
    int pictureW, pictureH;
    TRect dest;
};

TEST(Image, PictureIsPlacedAtItsSizeCentredOrStretched) {
    // The control is 100 x 50. Centring halves the space left over: 20 x 10 starts at 40, 20, and
    // a picture larger than the control gets a negative start, -100, -25 for 300 x 100.
    // Proportional scales 200 x 50 by one half to 100 x 25, and centring then puts it at 12, half
    // of 25 rounded down.
    const PlacementCase cases[] = {
        {false, false, false, 20, 10, {0, 0, 20, 10}},
        {false, true, false, 20, 10, {40, 20, 60, 30}},
        {true, false, false, 20, 10, {0, 0, 100, 50}},
        {true, true, false, 20, 10, {0, 0, 100, 50}},      // stretch wins over centre
        {false, false, false, 300, 100, {0, 0, 300, 100}}, // larger: drawn clipped
        {false, true, false, 300, 100, {-100, -25, 200, 75}},
        {false, false, true, 200, 50, {0, 0, 100, 25}}, // scaled down, aspect kept
        {false, true, true, 200, 50, {0, 12, 100, 37}},
        {false, false, true, 20, 10, {0, 0, 20, 10}}, // never scaled up
    };
    for (const auto& c : cases) {
        TImage image(nullptr);
        image.SetBounds(0, 0, 100, 50);
        image.SetStretch(c.stretch);
        image.SetCenter(c.center);
        image.SetProportional(c.proportional);
        LoadBitmap(image, c.pictureW, c.pictureH);
        EXPECT_EQ(image.DestRect(), c.dest) << c.stretch << c.center << c.proportional << " " << c.pictureW;
    }
}

TEST(Image, LoadingIntoThePictureRepaintsAndAutoSizes) {
    TImage image(nullptr);
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_FALSE(image.AutoSize());
    EXPECT_FALSE(image.Stretch());
    EXPECT_TRUE(image.Picture()->Empty());
    EXPECT_EQ(image.DestRect(), TRect{});

    image.ClearNeedsPaint();
    LoadBitmap(image, 7, 5);
    EXPECT_TRUE(image.NeedsPaint());
    EXPECT_EQ(image.Width(), 105); // not auto-sized

    // Turning AutoSize on takes the size of the picture already loaded, at once; the next load
    // then resizes the control again.
    image.SetAutoSize(true);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 5);
    LoadBitmap(image, 9, 4);
    EXPECT_EQ(image.Width(), 9);

    // A failed load empties the picture and repaints: nothing is drawn.
    image.ClearNeedsPaint();
    TMemoryStream bad;
    // The signature is right but the stream ends long before a full header, so the load has to
    // throw.
    bad.WriteBuffer("BMxx", 4);
    bad.SetPosition(0);
    EXPECT_THROW(image.Picture()->Graphic()->LoadFromStream(&bad), EInvalidGraphic);
    EXPECT_TRUE(image.NeedsPaint());
    EXPECT_EQ(image.DestRect(), TRect{});
}

TEST(Image, SetGraphicCopiesSoTheCallerFreesItsOwn) {
    auto image = std::make_unique<TImage>(nullptr);
    auto jpeg = std::make_unique<TJPEGImage>();
    image->Picture()->SetGraphic(jpeg.get());
    // Had the picture kept the pointer, the ClassName call below would read a freed object.
    jpeg.reset(); // the caller frees its own object
    EXPECT_EQ(image->Picture()->Graphic()->ClassName(), "TJPEGImage");
    image.reset();
}

} // namespace
