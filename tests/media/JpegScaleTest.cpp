// JPEG decoding reduced to the size a picture is shown at: the decoder's DCT scaling picks
// the smallest of 1/8, 1/4, 1/2 and 1 whose sides are not below the hint, and bad data still
// fail.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/Picture.h"
#include "tests/support/TestJpeg.h"

namespace {

using platform::DecodeJpeg;
using platform::RgbaImage;

// A picture in four solid quadrants (red, green, blue, white), colour or grey.
std::vector<uint8_t> Encode(int width, int height, bool grey = false) {
    static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    testsupport::JpegOptions options;
    options.quality = 90;
    options.colour = grey ? testsupport::JpegColour::Grey : testsupport::JpegColour::Rgb;
    auto pixel = [&](int x, int y, uint8_t* p) {
        const uint8_t* c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
        if (grey)
            p[0] = uint8_t((c[0] + c[1] + c[2]) / 3);
        else
            for (int k = 0; k < 3; ++k)
                p[k] = c[k];
    };
    return testsupport::EncodeJpeg(width, height, pixel, options);
}

int Channel(uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}

// Expected sides, worked out from the rule rather than by the decoder: libjpeg rounds a
// scaled side up.
int Scaled(int side, int m) {
    return (side * m + 7) / 8;
}

TEST(JpegScale, LargePictureDecodedAtTheSmallestScaleNotBelowTheHint) {
    const std::vector<uint8_t> camera = Encode(1600, 1200);
    struct Case {
        int hint;
        int m; // the scale's numerator over 8
    } cases[] = {
        {0, 8},    // no hint: full size
        {317, 4},  // 800 x 600 (1/4 would give 400 x 300, short of 317)
        {300, 2},  // exactly 300 high at 1/4
        {593, 4},  // the 1920 x 1080 picture side
        {601, 8},  // one more than half the height
        {150, 1},  // exactly 150 high at 1/8
        {1, 1},    // a one-pixel picture: the smallest scale
        {1200, 8}, // as tall as the picture
        {5000, 8}, // larger than the picture: never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(platform::JpegScaleFor(1600, 1200, c.hint), c.m);
        const RgbaImage img = DecodeJpeg(camera.data(), camera.size(), c.hint);
        EXPECT_EQ(img.width, Scaled(1600, c.m));
        EXPECT_EQ(img.height, Scaled(1200, c.m));
        ASSERT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
        // The quadrants keep their colours at every scale.
        const uint32_t topLeft =
            img.pixels[size_t(img.height / 4) * size_t(img.width) + size_t(img.width / 4)];
        const uint32_t bottomRight =
            img.pixels[size_t(img.height * 3 / 4) * size_t(img.width) + size_t(img.width * 3 / 4)];
        EXPECT_GT(Channel(topLeft, 16), 240);
        EXPECT_LT(Channel(topLeft, 8), 16);
        EXPECT_GT(Channel(bottomRight, 0), 240);
        EXPECT_GT(Channel(bottomRight, 8), 240);
    }
}

// Odd sides, portrait and landscape, grey: both sides reach the hint (or the picture's own).
TEST(JpegScale, BothSidesReachTheHint) {
    struct Case {
        int width, height, hint;
        bool grey;
    } cases[] = {{1001, 777, 300, false}, {777, 1001, 300, true}, {512, 512, 317, false},
                 {512, 512, 593, false},  {200, 50, 100, false},  {50, 200, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " hint " << c.hint);
        const std::vector<uint8_t> bytes = Encode(c.width, c.height, c.grey);
        const RgbaImage img = DecodeJpeg(bytes.data(), bytes.size(), c.hint);
        const int m = platform::JpegScaleFor(c.width, c.height, c.hint);
        EXPECT_EQ(img.width, Scaled(c.width, m));
        EXPECT_EQ(img.height, Scaled(c.height, m));
        EXPECT_GE(img.width, std::min(c.width, c.hint));
        EXPECT_GE(img.height, std::min(c.height, c.hint));
        EXPECT_TRUE(m == 1 || m == 2 || m == 4 || m == 8) << m;
        if (m > 1) {
            // The next smaller scale would have been short of the hint on some side.
            EXPECT_TRUE(Scaled(c.width, m / 2) < std::min(c.width, c.hint) ||
                        Scaled(c.height, m / 2) < std::min(c.height, c.hint));
        }
    }
}

TEST(JpegScale, BadDataStillFailWithAHint) {
    const std::vector<uint8_t> good = Encode(640, 480);
    for (size_t cut : {size_t(2), good.size() / 3, good.size() - 40}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(DecodeJpeg(good.data(), cut, 100), EInvalidGraphic);
    }
    std::vector<uint8_t> damaged = good;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = 0xFF; // markers where entropy-coded data belong
    EXPECT_THROW(DecodeJpeg(damaged.data(), damaged.size(), 100), EInvalidGraphic);
    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A};
    EXPECT_THROW(DecodeJpeg(garbage, sizeof garbage, 100), EInvalidGraphic);
}

TEST(JpegScale, JpegImageLoadsReducedFromAStream) {
    const std::vector<uint8_t> bytes = Encode(1600, 1200);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int(bytes.size()));
    stream.SetPosition(0);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(&stream, 250);
    EXPECT_EQ(jpeg.Width(), 400);
    EXPECT_EQ(jpeg.Height(), 300);
    stream.SetPosition(0);
    jpeg.LoadFromStream(&stream); // no hint: full size
    EXPECT_EQ(jpeg.Width(), 1600);

    TMemoryStream cut;
    cut.WriteBuffer(bytes.data(), int(bytes.size() / 2));
    cut.SetPosition(0);
    EXPECT_THROW(jpeg.LoadFromStream(&cut, 317), EInvalidGraphic);
    EXPECT_TRUE(jpeg.Empty());
}

} // namespace
