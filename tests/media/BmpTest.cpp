// BMP decoding: files built byte by byte here, in every layout the decoder accepts, and
// broken in every way it must refuse.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/Bmp.h"
#include "platform/rtl/SysUtils.h"

namespace {

using platform::DecodeBmp;
using platform::RgbaImage;
using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of v little-endian over bytes that already exist. Nothing checks at, so b
// must reach at + 1; the Append helpers grow the vector instead.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
// Same for four bytes, lowest first. Negative fields go through a cast: uint32_t(-2) is stored as
// FE FF FF FF.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
void Append16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A picture given as 0xRRGGBB values, top row first.
struct Picture {
    int width, height;
    // Holds width * height values; Build and ExpectPicture index it without a bounds check.
    std::vector<uint32_t> rgb;
};

// Six distinct colours, so 4-bit and 8-bit palettes can hold them. Their channels are 0 or 255,
// which survive the trip through 5-bit and 6-bit fields unchanged.
const Picture kFourColours{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF}};
// Width 11 is no multiple of 8, so at 1 bit per pixel each row ends in a partly filled byte: eight
// pixels, then three.
const Picture kTwoColours{11, 2, {0,        0xFFFFFF, 0,        0,        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0,
                                  0xFFFFFF, 0,        0,        0xFFFFFF, 0xFFFFFF, 0,        0,        0,
                                  0,        0xFFFFFF, 0xFFFFFF, 0,        0xFFFFFF, 0}};

// One file format variant. headerSize also decides the field widths, the palette entry size and
// where the masks go, so Build branches on it in several places.
struct Layout {
    const char* name;
    uint32_t headerSize;
    int bits;
    uint32_t compression; // 0 plain, 3 bit fields
    bool topDown;
    uint32_t masks[3];   // bit fields only
    // If set, it must not be below the number of distinct colours in the picture, or Build would
    // cut off palette entries that pixels still need.
    uint32_t colorsUsed; // palette depths: 0 = 2^bits
};

// Writes pic in the given layout, the way a bitmap writer lays a file out.
Bytes Build(const Layout& l, const Picture& pic) {
    std::vector<uint32_t> palette;
    if (l.bits <= 8) {
        // Indexes follow first appearance, so kFourColours gets red as 0 and magenta as 5.
        for (uint32_t c : pic.rgb)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
        const uint32_t entries = l.colorsUsed ? l.colorsUsed : 1u << l.bits;
        // Unused entries get a colour that neither picture contains, so a pixel decoded to a wrong
        // index in this range shows up as a mismatch.
        palette.resize(entries, 0x123456);
    }
    // The 14-byte file header. Its pixel offset at byte 10 is filled in further down, once the
    // palette has been written.
    Bytes b(14, 0);
    b[0] = 'B', b[1] = 'M';
    Append32(b, l.headerSize);
    if (l.headerSize == 12) {
        // The 12-byte header has 16-bit dimensions, and this branch ignores topDown. A layout with
        // this header must therefore keep topDown false, or its rows would come out upside down.
        Append16(b, pic.width), Append16(b, pic.height), Append16(b, 1), Append16(b, l.bits);
    } else {
        // The size field is already in b, so offsets into info are 4 less than offsets into the
        // header: width is at 0 here but at 4 in the header and at 18 in the file.
        Bytes info(l.headerSize - 4, 0);
        Put32(info, 0, uint32_t(pic.width));
        // A negative height marks rows stored from the top down.
        Put32(info, 4, uint32_t(l.topDown ? -pic.height : pic.height));
        Put16(info, 8, 1);
        Put16(info, 10, l.bits);
        Put32(info, 12, l.compression);
        Put32(info, 28, l.colorsUsed);
        // Headers longer than 40 bytes carry the masks inside, at header offset 40. With a 40-byte
        // header the three masks follow it as 12 extra bytes and push the palette and pixels back.
        // The in-header case needs a headerSize of at least 52.
        if (l.compression == 3 && l.headerSize > 40)
            for (int i = 0; i < 3; ++i)
                Put32(info, 36 + 4 * i, l.masks[i]);
        b.insert(b.end(), info.begin(), info.end());
        if (l.compression == 3 && l.headerSize == 40)
            for (uint32_t m : l.masks)
                Append32(b, m);
    }
    for (uint32_t c : palette) {
        // Entries are stored blue, green, red, plus a zero byte except after the 12-byte header,
        // whose entries are three bytes long.
        b.push_back(c & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back(c >> 16);
        if (l.headerSize != 12) b.push_back(0);
    }
    // Must run before the first row is appended, while the size of b still equals the start of the
    // pixels. For kBase8 that is 14 + 40 + 6 * 4 = 78.
    Put32(b, 10, uint32_t(b.size()));

    // Scales with rounding, then shifts into place. For 255 and mask 0x07E0, shift is 5 and max is
    // 63, giving 63 << 5 = 0x07E0. The mask bits must be contiguous, since max is taken as the
    // mask shifted down.
    auto field = [](uint32_t value8, uint32_t mask) { // 8-bit value into a mask's bits
        // Without this the search for the lowest set bit would never find one.
        if (mask == 0) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const uint32_t max = mask >> shift;
        return ((value8 * max + 127) / 255) << shift;
    };
    for (int row = 0; row < pic.height; ++row) {
        // The rows in pic run top first, so for a bottom-up file the first row written is the last
        // one of the picture.
        const int y = l.topDown ? row : pic.height - 1 - row;
        Bytes line;
        uint32_t acc = 0;
        int accBits = 0;
        for (int x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.rgb[y * pic.width + x];
            const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, bl = c & 0xFF;
            if (l.bits <= 8) {
                const uint32_t index =
                    uint32_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
                // The leftmost pixel ends up in the highest bits. The first eight pixels of
                // kTwoColours have indexes 0 1 0 0 1 1 1 0 and become 0x4E. The accumulator fills
                // to exactly 8 because 1, 4 and 8 all divide it.
                acc = (acc << l.bits) | index;
                accBits += l.bits;
                if (accBits == 8) line.push_back(uint8_t(acc)), acc = 0, accBits = 0;
            } else if (l.bits == 24) {
                line.push_back(bl), line.push_back(g), line.push_back(r);
            } else {
                const uint32_t* m = l.masks;
                // Without bit fields the channel positions are fixed: 5-5-5 at 16 bits, one byte
                // per channel at 32 bits.
                uint32_t plain[3] = {0x7C00, 0x03E0, 0x001F};
                if (l.compression == 0 && l.bits == 32)
                    plain[0] = 0xFF0000, plain[1] = 0xFF00, plain[2] = 0xFF;
                if (l.compression == 0) m = plain;
                uint32_t v = field(r, m[0]) | field(g, m[1]) | field(bl, m[2]);
                // The value is nonzero and not 0xFF, so a decoder that passed this byte on as
                // alpha would fail ExpectPicture, which wants 0xFF there.
                if (l.compression == 0 && l.bits == 32) v |= 0x5A000000; // reserved byte, not alpha
                if (l.bits == 16)
                    Append16(line, v);
                else
                    Append32(line, v);
            }
        }
        // Left-aligns the pixels of an unfinished byte. The last three in the first row of
        // kTwoColours, 1 0 0, are shifted by 5 and become 0x80.
        if (accBits) line.push_back(uint8_t(acc << (8 - accBits)));
        // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and grow
        // to 12.
        while (line.size() % 4)
            line.push_back(0);
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// Expects 0xAARRGGBB pixels, top row first, with full alpha whatever the file layout. The size is
// asserted before the loop because a failed ASSERT leaves this function, which keeps the indexing
// in range.
void ExpectPicture(const RgbaImage& img, const Picture& pic, const std::string& what) {
    ASSERT_EQ(img.width, pic.width) << what;
    ASSERT_EQ(img.height, pic.height) << what;
    ASSERT_EQ(img.pixels.size(), pic.rgb.size()) << what;
    for (size_t i = 0; i < pic.rgb.size(); ++i)
        EXPECT_EQ(img.pixels[i], 0xFF000000u | pic.rgb[i]) << what << " pixel " << i;
}

const Layout kLayouts[] = {
    {"bpp1_bottom_up", 40, 1, 0, false, {}, 0},
    {"bpp1_top_down", 40, 1, 0, true, {}, 2},
    {"bpp4_bottom_up", 40, 4, 0, false, {}, 0},
    {"bpp4_top_down_short_palette", 40, 4, 0, true, {}, 6},
    {"bpp8_bottom_up", 40, 8, 0, false, {}, 0},
    {"bpp8_top_down_short_palette", 40, 8, 0, true, {}, 6},
    {"bpp8_core_header", 12, 8, 0, false, {}, 0},
    {"bpp24_core_header", 12, 24, 0, false, {}, 0},
    {"bpp24_bottom_up", 40, 24, 0, false, {}, 0},
    {"bpp24_top_down", 40, 24, 0, true, {}, 0},
    {"bpp24_header52", 52, 24, 0, false, {}, 0},
    {"bpp24_header56", 56, 24, 0, false, {}, 0},
    {"bpp24_header108", 108, 24, 0, true, {}, 0},
    {"bpp16_plain_555", 40, 16, 0, false, {}, 0},
    {"bpp16_bitfields_565", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F}, 0},
    {"bpp16_bitfields_565_top_down", 40, 16, 3, true, {0xF800, 0x07E0, 0x001F}, 0},
    {"bpp32_plain_top_down", 40, 32, 0, true, {}, 0},
    {"bpp32_plain_bottom_up", 40, 32, 0, false, {}, 0},
    {"bpp32_bitfields_header124", 124, 32, 3, false, {0x0000FF00, 0x00FF0000, 0xFF000000}, 0},
    {"bpp32_bitfields_header56", 56, 32, 3, true, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0},
};

class BmpLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(BmpLayout, DecodesEveryPixel) {
    const Layout& l = GetParam();
    // A 1-bit palette has room for two colours, so the six-colour picture cannot be used there.
    const Picture& pic = l.bits == 1 ? kTwoColours : kFourColours;
    const Bytes file = Build(l, pic);
    ExpectPicture(DecodeBmp(file.data(), file.size()), pic, l.name);
}

TEST_P(BmpLayout, EveryTruncationThrows) {
    const Layout& l = GetParam();
    const Bytes file = Build(l, l.bits == 1 ? kTwoColours : kFourColours);
    // Runs from the empty input up to one byte short. In the 8-bit layouts the longest cut loses
    // just the padding byte of the last row, and that must be refused too.
    for (size_t len = 0; len < file.size(); ++len)
        EXPECT_THROW(DecodeBmp(file.data(), len), EInvalidGraphic) << l.name << " cut at " << len;
}

// The name field becomes part of the test name, so it must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Written out by hand, independent of Build: 2 x 2, 24 bits, bottom-up, rows padded to 8 bytes.
TEST(BmpHandWritten, TwoByTwoTrueColour) {
    const Bytes file = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,               // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, // info header
                                                                      // ...
        16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0x00, 0xFF,
        0x00, 0, 0,                               // bottom row: red, green
        0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0, // top row: blue, 0x302010
    };
    const RgbaImage img = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    // The top row comes first here although it is last in the file. The bytes 10 20 30 are blue,
    // green, red and give 0xFF302010.
    EXPECT_EQ(img.pixels, (platform::PixelBuffer{0xFF0000FF, 0xFF302010, 0xFFFF0000, 0xFF00FF00}));
}

// 1 bit per pixel, most significant bit first; the palette says which colour is which.
TEST(BmpHandWritten, MonochromeBitOrder) {
    Bytes file(14 + 40, 0);
    file[0] = 'B', file[1] = 'M';
    // Pixel offset 62 is 54 bytes of headers plus two 4-byte palette entries; the image is 10 x 1.
    // The colour count stays 0, which means two entries at this depth.
    Put32(file, 10, 62), Put32(file, 14, 40), Put32(file, 18, 10), Put32(file, 22, 1);
    Put16(file, 26, 1), Put16(file, 28, 1);
    const Bytes rest = {0xFF,       0xFF,       0xFF, 0, 0x00, 0x00, 0x80, 0, // palette: 0 white, 1 dark red
                        0b10110000, 0b01000000, 0,    0};
    file.insert(file.end(), rest.begin(), rest.end());
    const RgbaImage img = DecodeBmp(file.data(), file.size());
    const uint32_t W = 0xFFFFFFFF, R = 0xFF800000;
    // Bits 1011 0000 01 read from the top; the remaining six bits of the second byte are padding.
    // Index 0 is white, so a decoder that took 0 for black would fail.
    EXPECT_EQ(img.pixels, (platform::PixelBuffer{R, W, R, R, W, W, W, W, W, R}));
}

// RLE8: a run, an absolute run (odd, padded), a delta, end of line, end of bitmap.
// Skipped pixels keep palette colour 0.
TEST(BmpRle, Rle8AllCodes) {
    Bytes file(14 + 40, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 14, 40), Put32(file, 18, 5), Put32(file, 22, 3), Put16(file, 26, 1), Put16(file, 28, 8);
    // Compression 1 is RLE8, and the palette has four entries.
    Put32(file, 30, 1), Put32(file, 46, 4);
    // Little-endian 0x00RRGGBB yields the stored order blue, green, red, zero.
    for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu})
        Append32(file, c);
    Put32(file, 10, uint32_t(file.size()));
    const Bytes rle = {
        3, 1,             // bottom row: three of colour 1
        0, 3, 2, 3, 2, 0, // absolute: 2 3 2 (the last one past the right edge), one pad byte
        0, 0,             // end of line
        0, 2, 1, 0,       // delta: one to the right
        2, 3,             // two of colour 3
        0, 0,             // end of line -> top row
        7, 2,             // seven of colour 2 on a 5-wide row: clipped
        0, 1,             // end of bitmap
    };
    file.insert(file.end(), rle.begin(), rle.end());
    const RgbaImage img = DecodeBmp(file.data(), file.size());
    const uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    EXPECT_EQ(img.pixels, (platform::PixelBuffer{G, G, G, G, G, //
                                                 K, B, B, K, K, //
                                                 R, R, R, G, B}));
    // Cutting the last byte removes half of the end-of-bitmap code. By then every row has been
    // dealt with, yet the file must still be refused.
    for (size_t len = 0; len < file.size(); ++len)
        EXPECT_THROW(DecodeBmp(file.data(), len), EInvalidGraphic) << "cut at " << len;
}

TEST(BmpRle, Rle4Nibbles) {
    Bytes file(14 + 40, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 14, 40), Put32(file, 18, 4), Put32(file, 22, 1), Put16(file, 26, 1), Put16(file, 28, 4);
    // Compression 2 is RLE4, with three palette entries.
    Put32(file, 30, 2), Put32(file, 46, 3);
    for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u})
        Append32(file, c);
    Put32(file, 10, uint32_t(file.size()));
    const Bytes rle = {3, 0x12, 0, 1}; // three pixels alternating 1 2 1, end of bitmap
    file.insert(file.end(), rle.begin(), rle.end());
    const RgbaImage img = DecodeBmp(file.data(), file.size());
    // The high nibble comes first, so 0x12 repeats as 1 2 1. The run stops one short of the width
    // of 4, and the last pixel keeps colour 0.
    EXPECT_EQ(img.pixels, (platform::PixelBuffer{0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF000000}));
}

// Each damage applied to a valid 8-bit, 3 x 2 file.
struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each edits
    // the file in place.
    void (*apply)(Bytes&);
};

// With all six palette entries in use, 6 is the first index out of range. Pixels start at byte 78
// and the file is 86 bytes long: two rows of three indexes plus one padding byte.
const Layout kBase8{"base", 40, 8, 0, false, {}, 6};

// Offsets count from the start of the file: 10 pixel offset, 14 header size, 18 width, 22 height,
// 28 bits, 30 compression, 46 colours used. b.size() - 8 is the first pixel of the first stored
// row. They hold for the layout of kBase8 and must change with it.
const Damage kDamages[] = {
    {"signature", [](Bytes& b) { b[1] = 'N'; }},
    {"header_size_20", [](Bytes& b) { Put32(b, 14, 20); }},
    {"header_size_huge", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0); }},
    {"zero_width", [](Bytes& b) { Put32(b, 18, 0); }},
    {"negative_width", [](Bytes& b) { Put32(b, 18, uint32_t(-3)); }},
    {"zero_height", [](Bytes& b) { Put32(b, 22, 0); }},
    {"height_int_min", [](Bytes& b) { Put32(b, 22, 0x80000000); }},
    {"width_too_large", [](Bytes& b) { Put32(b, 18, 16385); }},
    {"overflowing_size", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF), Put32(b, 22, 0x7FFFFFFF); }},
    {"area_too_large", [](Bytes& b) { Put32(b, 18, 16384), Put32(b, 22, 16384); }},
    {"wide_row_past_end", [](Bytes& b) { Put32(b, 18, 4000); }},
    {"bits_2", [](Bytes& b) { Put16(b, 28, 2); }},
    {"bits_0", [](Bytes& b) { Put16(b, 28, 0); }},
    {"compression_jpeg", [](Bytes& b) { Put32(b, 30, 4); }},
    {"bitfields_on_8_bits", [](Bytes& b) { Put32(b, 30, 3); }},
    {"rle4_on_8_bits", [](Bytes& b) { Put32(b, 30, 2); }},
    {"rle8_top_down", [](Bytes& b) { Put32(b, 30, 1), Put32(b, 22, uint32_t(-2)); }},
    {"offset_past_end", [](Bytes& b) { Put32(b, 10, uint32_t(b.size() + 10)); }},
    {"offset_huge", [](Bytes& b) { Put32(b, 10, 0xFFFFFFFF); }},
    {"offset_leaves_too_few_rows", [](Bytes& b) { Put32(b, 10, uint32_t(b.size() - 4)); }},
    {"index_past_palette", [](Bytes& b) { b[b.size() - 8] = 6; }},
    {"index_255_palette_2", [](Bytes& b) { Put32(b, 46, 2), b[b.size() - 8] = 255; }},
};

class BmpDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(BmpDamage, Throws) {
    Bytes file = Build(kBase8, kFourColours);
    // Shows that the file decodes before the damage, so the throw below is due to the edit.
    ASSERT_NO_THROW(DecodeBmp(file.data(), file.size()));
    GetParam().apply(file);
    EXPECT_THROW(DecodeBmp(file.data(), file.size()), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(Damages, BmpDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpGarbage, RandomBytesThrowOrDecodeConsistently) {
    // A fixed seed gives the same 2000 inputs on each run, so a failure can be reproduced.
    std::mt19937 rng(99);
    const Bytes good = Build(kBase8, kFourColours);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes = good;
        if (round % 2) {
            bytes.resize(rng() % 200);
            for (auto& b : bytes)
                b = uint8_t(rng());
            // Odd rounds are pure noise of 0 to 199 bytes; the signature is restored so that they
            // get beyond that check.
            if (bytes.size() >= 2) bytes[0] = 'B', bytes[1] = 'M';
        } else {
            // Even rounds overwrite up to three bytes of a good file, since the same position may
            // be drawn twice. Some of these files still decode.
            for (int k = 0; k < 3; ++k)
                bytes[rng() % bytes.size()] = uint8_t(rng());
        }
        // Both outcomes are accepted, but an image must be non-empty and match its own dimensions.
        // An exception of another type is not caught here and fails the test.
        try {
            const RgbaImage img = DecodeBmp(bytes.data(), bytes.size());
            ASSERT_EQ(img.pixels.size(), size_t(img.width) * img.height);
            ASSERT_FALSE(img.Empty());
        } catch (const EInvalidGraphic&) {
        }
    }
}

} // namespace
