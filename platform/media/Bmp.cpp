// Windows bitmap decoding.
//
// File layout (all integers little-endian):
//
//   0   2  "BM"
//   2   4  file size            (not trusted: writers get it wrong)
//   6   4  reserved
//   10  4  offset of the pixel array from the start of the file
//   14  4  info header size: 12 (core), 40 (info), 52, 56, 108 (v4), 124 (v5) ...
//   core:  width u16, height u16, planes u16, bits u16; palette entries of 3 bytes (B G R)
//   info:  width i32, height i32 (negative = top-down), planes u16, bits u16, compression u32,
//          image size, x/y resolution, colours used, colours important; palette entries of
//          4 bytes (B G R 0). Bit-field masks (R, G, B) follow a 40-byte header, or sit inside
//          a longer one at header offset 40.
//   pixel rows, each padded to a multiple of 4 bytes, bottom row first unless top-down.
//
// Every read goes through Reader, which checks it against the size given; any failure ends
// in one place with EInvalidGraphic.
#include "platform/media/Bmp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/SysUtils.h"

namespace platform {
namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

[[noreturn]] void Fail(const char* why) {
    throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + why);
}

struct Reader {
    const uint8_t* data;
    size_t size;

    bool Has(uint64_t pos, uint64_t len) const { return pos <= size && len <= size - pos; }
    uint8_t U8(uint64_t pos) const {
        if (!Has(pos, 1)) Fail("header past the end of the data");
        return data[pos];
    }
    uint16_t U16(uint64_t pos) const {
        if (!Has(pos, 2)) Fail("header past the end of the data");
        return platform::ReadLe16(data + pos);
    }
    uint32_t U32(uint64_t pos) const {
        if (!Has(pos, 4)) Fail("header past the end of the data");
        return platform::ReadLe32(data + pos);
    }
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        max = mask >> shift;
    }
    // In 64 bits: a channel of more than 24 bits would overflow 32 before the division.
    uint32_t Get(uint32_t v) const {
        return max == 0 ? 0 : uint32_t((uint64_t((v & mask) >> shift) * 255u + max / 2) / max);
    }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0; // absolute value
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kBiRgb;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint32_t> palette;
};

Header ReadHeader(const Reader& r, uint64_t& pixelOffset) {
    if (!r.Has(0, 18) || r.data[0] != 'B' || r.data[1] != 'M') Fail("no BM signature");
    pixelOffset = r.U32(10);
    const uint32_t headerSize = r.U32(14);
    Header h;
    uint64_t paletteAt = 14 + uint64_t(headerSize);
    int paletteEntrySize = 4;
    uint32_t colorsUsed = 0;

    if (headerSize == 12) {
        h.width = r.U16(18);
        h.height = r.U16(20);
        h.bits = r.U16(24);
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        if (!r.Has(14, headerSize)) Fail("info header past the end of the data");
        h.width = int32_t(r.U32(18));
        const int32_t height = int32_t(r.U32(22));
        h.topDown = height < 0;
        h.height = height < 0 ? -int64_t(height) : int64_t(height);
        h.bits = r.U16(28);
        h.compression = r.U32(30);
        colorsUsed = r.U32(46);
        if (h.compression == kBiBitfields) {
            // Right after the first 40 header bytes: inside a longer header, or after a plain
            // one (then in front of the palette).
            for (int i = 0; i < 3; ++i)
                h.masks[i] = r.U32(54 + 4 * i);
            if (headerSize == 40) paletteAt += 12;
        }
    } else {
        Fail("unknown info header size");
    }

    if (h.width <= 0) Fail("zero or negative width");
    if (h.height == 0) Fail("zero height");
    if (h.width > kMaxImageSide || h.height > kMaxImageSide || h.width * h.height > kMaxImagePixels)
        Fail("picture too large");

    switch (h.compression) {
    case kBiRgb:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
            Fail("unsupported bit depth");
        break;
    case kBiRle8:
        if (h.bits != 8 || h.topDown) Fail("bad RLE8 bitmap");
        break;
    case kBiRle4:
        if (h.bits != 4 || h.topDown) Fail("bad RLE4 bitmap");
        break;
    case kBiBitfields:
        if (h.bits != 16 && h.bits != 32) Fail("bit fields need 16 or 32 bits per pixel");
        break;
    default:
        Fail("unsupported compression");
    }

    if (h.bits <= 8) {
        const uint32_t full = 1u << h.bits;
        // 0 means "all of them"; more than the depth can address are never used.
        uint32_t count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        // Some writers store fewer entries than they declare; the pixel array tells.
        if (pixelOffset > paletteAt && (pixelOffset - paletteAt) / paletteEntrySize < count)
            count = uint32_t((pixelOffset - paletteAt) / paletteEntrySize);
        if (!r.Has(paletteAt, uint64_t(count) * paletteEntrySize)) Fail("palette past the end of the data");
        h.palette.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = r.data + paletteAt + uint64_t(i) * paletteEntrySize;
            h.palette[i] = PackOpaque(p[2], p[1], p[0]);
        }
    }
    if (pixelOffset >= r.size) Fail("pixel offset past the end of the data");
    return h;
}

uint32_t PaletteColor(const Header& h, uint32_t index) {
    if (index >= h.palette.size()) Fail("palette index past the palette");
    return h.palette[index];
}

uint64_t Stride(const Header& h) {
    return ((uint64_t(h.width) * h.bits + 31) / 32) * 4;
}

void DecodeUncompressed(const Reader& r, uint64_t offset, const Header& h, RgbaImage& out) {
    const uint64_t stride = Stride(h);

    Channel red, green, blue;
    if (h.compression == kBiBitfields) {
        red = Channel(h.masks[0]), green = Channel(h.masks[1]), blue = Channel(h.masks[2]);
    } else if (h.bits == 16) {
        red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else if (h.bits == 32) {
        red = Channel(0x00FF0000), green = Channel(0x0000FF00), blue = Channel(0x000000FF);
    }

    for (int64_t row = 0; row < h.height; ++row) {
        const uint8_t* src = r.data + offset + uint64_t(row) * stride;
        const int64_t y = h.topDown ? row : h.height - 1 - row;
        uint32_t* dst = out.pixels.data() + y * h.width;
        for (int64_t x = 0; x < h.width; ++x) {
            switch (h.bits) {
            case 1:
                dst[x] = PaletteColor(h, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                dst[x] = PaletteColor(h, (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
                break;
            case 8:
                dst[x] = PaletteColor(h, src[x]);
                break;
            case 16: {
                const uint32_t v = platform::ReadLe16(src + 2 * x);
                dst[x] = PackOpaque(red.Get(v), green.Get(v), blue.Get(v));
                break;
            }
            case 24:
                dst[x] = PackOpaque(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            case 32: {
                const uint32_t v = platform::ReadLe32(src + 4 * x);
                dst[x] = PackOpaque(red.Get(v), green.Get(v), blue.Get(v));
                break;
            }
            }
        }
    }
}

// Run-length encoded 8- or 4-bit rows, bottom-up. Pixels the stream skips keep palette colour
// 0; runs past the right edge are clipped. The stream must end with its end-of-bitmap code,
// so a cut file is noticed.
void DecodeRle(const Reader& r, uint64_t pos, const Header& h, RgbaImage& out) {
    const bool four = h.compression == kBiRle4;
    const uint32_t background = PaletteColor(h, 0);
    std::fill(out.pixels.begin(), out.pixels.end(), background);
    int64_t x = 0, line = 0; // line counts from the bottom
    auto put = [&](uint32_t index) {
        const uint32_t c = PaletteColor(h, index);
        if (x < h.width && line < h.height) out.pixels[(h.height - 1 - line) * h.width + x] = c;
        ++x;
    };
    for (;;) {
        if (!r.Has(pos, 2)) Fail("RLE data ends without end-of-bitmap");
        const uint8_t count = r.data[pos], value = r.data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0:
            x = 0, ++line;
            break; // end of line
        case 1:
            return; // end of bitmap
        case 2: {   // delta
            if (!r.Has(pos, 2)) Fail("RLE data ends without end-of-bitmap");
            x += r.data[pos], line += r.data[pos + 1];
            pos += 2;
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const uint64_t bytes = four ? (value + 1) / 2 : value;
            if (!r.Has(pos, bytes)) Fail("RLE data ends without end-of-bitmap");
            for (int i = 0; i < value; ++i) {
                const uint8_t b = r.data[pos + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            pos += bytes + (bytes & 1);
            break;
        }
        }
        if (line > h.height) Fail("RLE data past the last row");
    }
}

} // namespace

RgbaImage DecodeBmp(const uint8_t* data, size_t size) {
    if (data == nullptr) Fail("no data");
    const Reader r{data, size};
    uint64_t offset = 0;
    const Header h = ReadHeader(r, offset);
    // Before the picture is allocated: a header of a few bytes may claim 64 million pixels.
    if (h.compression != kBiRle8 && h.compression != kBiRle4 &&
        !r.Has(offset, Stride(h) * uint64_t(h.height)))
        Fail("pixel array past the end of the data");
    RgbaImage out;
    out.width = int(h.width);
    out.height = int(h.height);
    out.pixels.assign(size_t(h.width * h.height), 0xFF000000u);
    if (h.compression == kBiRle8 || h.compression == kBiRle4)
        DecodeRle(r, offset, h, out);
    else
        DecodeUncompressed(r, offset, h, out);
    return out;
}

} // namespace platform
