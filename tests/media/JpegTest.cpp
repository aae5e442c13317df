// JPEG decoding: pictures written here with libjpeg's own compressor, then decoded back.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestJpeg.h"

namespace {

using platform::DecodeJpeg;
using platform::RgbaImage;

// Encodes small four-quadrant pictures in memory and checks what DecodeJpeg makes of them. A
// Layout chooses in Encode both the compressor's colour space and the bytes written for each
// pixel; Quadrant ties a position to its entry in the colour tables, from which the expected
// values come too. The parameterised test compares one point per quadrant. The error tests cut,
// patch or overwrite such files and expect EInvalidGraphic or, for random damage, at least a
// consistent picture.
enum class Layout { Rgb, Grey, CmykAdobe, CmykPlain, Ycck };

// 16 x 16 in four solid 8 x 8 quadrants, so that the lossy coding leaves the centres exact
// to within a few levels.
constexpr int kSide = 16;
constexpr uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}; // TL TR BL BR
constexpr uint8_t kGreys[4] = {0, 85, 170, 255};

// Bit 0 means the right half and bit 1 the bottom half: (12, 3) gives 0 * 2 + 1 = 1, the top
// right. DecodesQuadrantColours takes q apart by the same bits.
int Quadrant(int x, int y) {
    return (y >= kSide / 2) * 2 + (x >= kSide / 2);
}

std::vector<uint8_t> Encode(Layout layout, bool progressive, int quality = 95) {
    testsupport::JpegOptions options;
    options.quality = quality;
    options.progressive = progressive;
    options.colour = layout == Layout::Grey   ? testsupport::JpegColour::Grey
                     : layout == Layout::Ycck ? testsupport::JpegColour::Ycck
                     : layout == Layout::Rgb  ? testsupport::JpegColour::Rgb
                                              : testsupport::JpegColour::Cmyk;
    // The compressor adds an Adobe marker to every four-channel file; a plain one has none.
    options.adobeMarker = layout != Layout::CmykPlain;
    // Must fill as many bytes as the chosen colour space has components: three for Rgb, one for
    // Grey, four for the others.
    auto pixel = [layout](int x, int y, uint8_t* p) {
        const uint32_t rgb = kQuadrants[Quadrant(x, y)];
        const uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        switch (layout) {
        case Layout::Rgb:
            p[0] = r, p[1] = g, p[2] = b;
            break;
        case Layout::Grey:
            p[0] = kGreys[Quadrant(x, y)];
            break;
        // Primary colours need no black ink: C = 255 - R and so on, K = 0.
        case Layout::CmykPlain:
            // Red, 0xFF0000, becomes C 0, M 255, Y 255, K 0.
            p[0] = 255 - r, p[1] = 255 - g, p[2] = 255 - b, p[3] = 0;
            break;
        case Layout::CmykAdobe:
        case Layout::Ycck:
            // Each byte is 255 minus the ink, so the two subtractions cancel and R, G and B go in
            // unchanged; no black ink becomes 255.
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            break; // stored inverted
        }
    };
    return testsupport::EncodeJpeg(kSide, kSide, pixel, options);
}

void ExpectNear(uint32_t actual, uint32_t expectedRgb, int tolerance, const std::string& where) {
    EXPECT_EQ(actual >> 24, 0xFFu) << where;
    for (int shift : {16, 8, 0}) {
        const int a = (actual >> shift) & 0xFF, e = (expectedRgb >> shift) & 0xFF;
        EXPECT_NEAR(a, e, tolerance) << where << " channel shift " << shift << " got " << std::hex << actual;
    }
}

struct JpegCase {
    const char* name;
    Layout layout;
    bool progressive;
};

class JpegDecode : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecode, DecodesQuadrantColours) {
    const JpegCase& c = GetParam();
    const std::vector<uint8_t> file = Encode(c.layout, c.progressive);
    const RgbaImage img = DecodeJpeg(file.data(), file.size());
    ASSERT_EQ(img.width, kSide);
    ASSERT_EQ(img.height, kSide);
    ASSERT_EQ(img.pixels.size(), size_t(kSide * kSide));
    for (uint32_t px : img.pixels)
        ASSERT_EQ(px >> 24, 0xFFu);
    for (int q = 0; q < 4; ++q) {
        // Points 3 and 12 lie near the middle of 0..7 and 8..15, away from the edges between
        // colours. For q = 2 this is (3, 12), index 12 * 16 + 3 = 195.
        const int x = (q & 1) ? 12 : 3, y = (q & 2) ? 12 : 3;
        uint32_t expected = kQuadrants[q];
        // Repeats the level in all three channels: 85 gives 0x555555.
        if (c.layout == Layout::Grey) expected = kGreys[q] * 0x010101u;
        ExpectNear(img.pixels[y * kSide + x], expected, 16,
                   std::string(c.name) + " quadrant " + std::to_string(q));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegDecode,
                         ::testing::Values(JpegCase{"baseline_rgb", Layout::Rgb, false},
                                           JpegCase{"progressive_rgb", Layout::Rgb, true},
                                           JpegCase{"baseline_grey", Layout::Grey, false},
                                           JpegCase{"progressive_grey", Layout::Grey, true},
                                           JpegCase{"cmyk_adobe_inverted", Layout::CmykAdobe, false},
                                           JpegCase{"cmyk_plain", Layout::CmykPlain, false},
                                           JpegCase{"ycck", Layout::Ycck, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecodeErrors, EveryTruncationThrows) {
    for (bool progressive : {false, true}) {
        const std::vector<uint8_t> file = Encode(Layout::Rgb, progressive);
        // Lengths run from 0 to one byte short of the file, so losing just the last byte has to
        // throw too.
        for (size_t len = 0; len < file.size(); ++len) {
            EXPECT_THROW(DecodeJpeg(file.data(), len), EInvalidGraphic)
                << "progressive " << progressive << " cut at " << len << " of " << file.size();
        }
    }
}

TEST(JpegDecodeErrors, NullDataThrows) {
    EXPECT_THROW(DecodeJpeg(nullptr, 0), EInvalidGraphic);
}

// Writes width and height into the frame header, as a forged file would.
std::vector<uint8_t> WithDimensions(std::vector<uint8_t> file, int width, int height) {
    // Starts after the two-byte start marker and looks for a baseline (0xC0) or progressive (0xC2)
    // frame header. Length and precision take three bytes, then come height and width, high byte
    // first: 16385 is stored as 0x40, 0x01. The bound keeps i + 8 inside the file.
    for (size_t i = 2; i + 9 < file.size(); ++i) {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            file[i + 5] = uint8_t(height >> 8), file[i + 6] = uint8_t(height);
            file[i + 7] = uint8_t(width >> 8), file[i + 8] = uint8_t(width);
            return file;
        }
    }
    ADD_FAILURE() << "no frame header";
    return file;
}

TEST(JpegDecodeErrors, AbsurdDimensionsAreRefusedBeforeDecoding) {
    // 16385 x 16 holds only 262160 pixels, so it is the side that must be refused; 9000 x 9000 has
    // shorter sides and must be refused for its area.
    struct Case {
        int width, height;
    } cases[] = {{16385, 16}, {16, 16385}, {20000, 20000}, {9000, 9000} /* 81 Mpixel */};
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = WithDimensions(Encode(Layout::Rgb, false), c.width, c.height);
        try {
            DecodeJpeg(file.data(), file.size());
            ADD_FAILURE() << c.width << "x" << c.height << " decoded";
        } catch (const EInvalidGraphic& e) {
            // The scan data still belong to a 16 x 16 picture, so decoding them could fail for
            // another reason; the text shows that the size was what counted.
            EXPECT_NE(std::string(e.Message()).find("too large"), std::string::npos) << e.Message();
        }
    }
}

// Garbage and damaged files: an EInvalidGraphic or a consistent picture, never anything else
// (the sanitizer build turns any stray read into a failure here).
TEST(JpegDecodeErrors, DamagedBytesThrowOrDecodeConsistently) {
    std::mt19937 rng(1234);
    const std::vector<uint8_t> good = Encode(Layout::Rgb, true, 80);
    int thrown = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes;
        if (round < 100) {
            bytes.resize(rng() % 600);
            for (auto& b : bytes)
                b = uint8_t(rng());
            // The length may be 0 or 1, too short for the two signature bytes.
            if (bytes.size() >= 2) bytes[0] = 0xFF, bytes[1] = 0xD8; // get past the signature
        } else {
            bytes = good;
            // Positions may coincide and a new byte may equal the old one, so a round can leave
            // the picture decodable.
            for (int k = 0; k < 4; ++k)
                bytes[rng() % bytes.size()] = uint8_t(rng());
        }
        try {
            const RgbaImage img = DecodeJpeg(bytes.data(), bytes.size());
            EXPECT_EQ(img.pixels.size(), size_t(img.width) * img.height);
            EXPECT_FALSE(img.Empty());
        } catch (const EInvalidGraphic&) {
            ++thrown;
        }
    }
    EXPECT_GE(thrown, 100); // at least every pure-garbage buffer
}

} // namespace
