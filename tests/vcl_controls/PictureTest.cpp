// Pictures: decoding at load, what a failed load leaves behind, copy semantics of
// TPicture::SetGraphic and change notification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/Picture.h"
#include "tests/support/TestJpeg.h"

namespace {

void PutLE(std::vector<uint8_t>& v, size_t at, uint32_t x, size_t bytes) {
    ASSERT_LE(at + bytes, v.size());
    for (size_t i = 0; i < bytes; ++i)
        v.at(at + i) = static_cast<uint8_t>(x >> (8 * i));
}
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    PutLE(v, at, x, 2);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    PutLE(v, at, x, 4);
}

// A 24-bit bottom-up bitmap, w x h, pixel (x, y) = colour(x, y) as 0xRRGGBB.
std::vector<uint8_t> MakeBmp(int w, int h, uint32_t (*colour)(int, int)) {
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v(54 + static_cast<size_t>(stride) * h, 0);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<uint32_t>(v.size()));
    Put32(v, 10, 54);
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<uint32_t>(w));
    Put32(v, 22, static_cast<uint32_t>(h));
    Put16(v, 26, 1);
    Put16(v, 28, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &v[54 + static_cast<size_t>(h - 1 - y) * stride + x * 3];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    return v;
}

uint32_t Checker(int x, int y) {
    return (x + y) % 2 ? 0xFF0000 : 0x0000FF;
}

// A grey w x h baseline JPEG written by libjpeg.
std::vector<uint8_t> MakeJpeg(int w, int h) {
    testsupport::JpegOptions options;
    options.colour = testsupport::JpegColour::Grey;
    return testsupport::EncodeJpeg(
        w, h, [](int, int, uint8_t* p) { *p = 128; }, options);
}

// A stream holding bytes, positioned at 0, as the archive reader hands them over.
void Fill(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
}

TEST(Bitmap, LoadsPixelsTopRowFirst) {
    TMemoryStream s;
    Fill(s, MakeBmp(3, 2, Checker));
    TBitmap bmp;
    bmp.LoadFromStream(&s);
    ASSERT_EQ(bmp.Width(), 3);
    ASSERT_EQ(bmp.Height(), 2);
    EXPECT_FALSE(bmp.Empty());
    const auto& img = bmp.Image();
    EXPECT_EQ(img.pixels[0], 0xFF0000FFu);     // (0,0) blue
    EXPECT_EQ(img.pixels[1], 0xFFFF0000u);     // (1,0) red
    EXPECT_EQ(img.pixels[3 + 0], 0xFFFF0000u); // (0,1) red
}

TEST(Bitmap, ReadsFromTheStreamsPosition) {
    const auto bmp = MakeBmp(2, 2, Checker);
    std::vector<uint8_t> padded(5 + bmp.size(), 0xEE);
    std::copy(bmp.begin(), bmp.end(), padded.begin() + 5);
    TMemoryStream s;
    Fill(s, padded);
    s.SetPosition(5);
    TBitmap b;
    b.LoadFromStream(&s);
    EXPECT_EQ(b.Width(), 2);
}

// Every way a bitmap can be bad ends in EInvalidGraphic and an empty 0 x 0 bitmap, even
// when the bitmap held a picture before.
TEST(Bitmap, BadDataRaisesAndLeavesTheBitmapEmpty) {
    const auto good = MakeBmp(4, 4, Checker);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 60);
    std::vector<uint8_t> zeroWidth = good;
    Put32(zeroWidth, 18, 0);
    std::vector<uint8_t> badDepth = good;
    Put16(badDepth, 28, 7);
    const std::vector<std::vector<uint8_t>> cases = {{},        {'B', 'M'}, wrongMagic,    truncated,
                                                     zeroWidth, badDepth,   MakeJpeg(4, 4)};
    for (size_t i = 0; i < cases.size(); ++i) {
        TMemoryStream s;
        Fill(s, good);
        TBitmap b;
        b.LoadFromStream(&s);
        ASSERT_EQ(b.Width(), 4);
        Fill(s, cases[i]);
        EXPECT_THROW(b.LoadFromStream(&s), EInvalidGraphic) << "case " << i;
        EXPECT_TRUE(b.Empty()) << "case " << i;
        EXPECT_EQ(b.Width(), 0);
        EXPECT_EQ(b.Height(), 0);
        EXPECT_TRUE(b.Image().pixels.empty());
    }
}

TEST(JPEGImage, DecodesAtLoadAndReportsBadDataFromTheLoad) {
    const auto good = MakeJpeg(9, 5);
    TMemoryStream s;
    Fill(s, good);
    TJPEGImage jpg;
    jpg.LoadFromStream(&s);
    EXPECT_EQ(jpg.Width(), 9);
    EXPECT_EQ(jpg.Height(), 5);
    ASSERT_EQ(jpg.Image().pixels.size(), 45u);

    std::vector<uint8_t> truncated = good;
    truncated.resize(truncated.size() / 2); // the scan ends half way
    std::vector<uint8_t> noEnd = good;
    noEnd.resize(noEnd.size() - 2); // end-of-image marker missing
    const std::vector<std::vector<uint8_t>> cases = {
        {}, truncated, noEnd, std::vector<uint8_t>(200, 0x41), MakeBmp(2, 2, Checker)};
    for (size_t i = 0; i < cases.size(); ++i) {
        Fill(s, good);
        jpg.LoadFromStream(&s);
        Fill(s, cases[i]);
        EXPECT_THROW(jpg.LoadFromStream(&s), EInvalidGraphic) << "case " << i;
        EXPECT_TRUE(jpg.Empty()) << "case " << i;
    }
}

TEST(Picture, SetGraphicCopiesIntoANewObjectOfTheArgumentsClass) {
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_TRUE(picture.Empty());

    auto* jpg = new TJPEGImage;
    picture.SetGraphic(jpg);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_NE(picture.Graphic(), jpg);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TJPEGImage");
    delete jpg; // the caller's object is the caller's: the picture must not use it afterwards

    TMemoryStream s;
    Fill(s, MakeJpeg(6, 3));
    picture.Graphic()->LoadFromStream(&s);
    EXPECT_EQ(picture.Width(), 6);

    // Copying a loaded bitmap copies its pixels; later changes to the original stay there.
    TBitmap bmp;
    Fill(s, MakeBmp(2, 3, Checker));
    bmp.LoadFromStream(&s);
    picture.SetGraphic(&bmp);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Graphic()->Image().pixels, bmp.Image().pixels);
    bmp.SetSize(7, 7);
    EXPECT_EQ(picture.Width(), 2);

    picture.SetGraphic(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Picture, ChangesOfTheHeldGraphicAreAnnounced) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    };
    TBitmap empty;
    picture.SetGraphic(&empty);
    EXPECT_EQ(changes, 1);
    TMemoryStream s;
    Fill(s, MakeBmp(2, 2, Checker));
    picture.Graphic()->LoadFromStream(&s);
    EXPECT_EQ(changes, 2);
    Fill(s, {1, 2, 3});
    EXPECT_THROW(picture.Graphic()->LoadFromStream(&s), EInvalidGraphic);
    EXPECT_EQ(changes, 3); // emptied: the image must repaint
    EXPECT_TRUE(picture.Empty());

    // Bitmap() keeps a bitmap, replaces anything else.
    TBitmap* b = picture.Bitmap();
    EXPECT_EQ(b, picture.Graphic());
    EXPECT_EQ(changes, 3);
    TJPEGImage jpg;
    picture.SetGraphic(&jpg);
    EXPECT_EQ(picture.Bitmap()->ClassName(), "TBitmap");
    EXPECT_EQ(changes, 5);
}

TEST(Picture, AssignTakesPicturesAndGraphicsAndRefusesOtherObjects) {
    TPicture a, b;
    TMemoryStream s;
    Fill(s, MakeBmp(3, 1, Checker));
    a.Bitmap()->LoadFromStream(&s);
    b.Assign(a);
    EXPECT_NE(b.Graphic(), a.Graphic());
    EXPECT_EQ(b.Width(), 3);
    TJPEGImage jpg;
    b.Assign(jpg);
    EXPECT_EQ(b.Graphic()->ClassName(), "TJPEGImage");
    TBitmap bmp;
    EXPECT_ANY_THROW(bmp.Assign(a)); // a picture is not a graphic
}

} // namespace
