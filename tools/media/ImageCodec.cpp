// libjpeg reports errors through a callback that must not return: ours longjmps back into the
// one function that calls setjmp, whose frame holds nothing with a destructor.
#include "tools/media/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cairo.h>
#include <jpeglib.h>

namespace toolmedia {

namespace {

// EncodeJpeg owns the one instance, so the text that ErrorExit writes into message is still there
// after the jump, when CompressInto's compressor is already destroyed and the exception has to
// quote it.
struct ErrorManager {
    jpeg_error_mgr pub; // first, so that a j_common_ptr->err can be cast back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // The text is formatted before the jump, because the landing point destroys cinfo at once.
    std::longjmp(err->jump, 1);
}

// Takes the place of libjpeg's default handler, which prints warnings to standard error.
void OutputMessage(j_common_ptr) {}

// Returns false with err.message set when libjpeg failed.
bool CompressInto(jpeg_compress_struct& cinfo, ErrorManager& err, const std::vector<uint8_t>& rgb, int width,
                  int height, int quality, const std::string& comment, unsigned char*& buffer,
                  unsigned long& size) {
    // setjmp gives 0 when first called and 1 when ErrorExit jumps back, so the branch runs after a
    // failure. It is armed before jpeg_create_compress, which can itself report an error; cinfo
    // arrives zeroed, so destroying it is harmless even then.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0 libjpeg allocates the output with malloc and replaces it by a
    // larger block as needed. Pointer and size are final once jpeg_finish_compress has run.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so the colour space has to be set above. The quality follows because
    // the defaults would reset its tables.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation values to 255, which keeps even a very low quality within
    // baseline JPEG.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // A marker may stand only between the start of compression and the first scanline. Its 16-bit
    // length counts its own two bytes, leaving 65533 for the text; a longer comment is cut at
    // 65000 bytes.
    if (!comment.empty())
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                          unsigned(std::min<size_t>(comment.size(), 65000)));
    // jpeg_write_scanlines advances next_scanline, which ends the loop. Rows lie in rgb without
    // padding: at width 100, row 2 starts at byte 600.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(cinfo.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// The shifts give little-endian order on any host, as bitmap headers need: 40 becomes 28 00 00 00
// in hexadecimal.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Read position over borrowed bytes. at never passes size, because ReadPng refuses a read before
// moving it.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    auto* src = static_cast<PngSource*>(closure);
    // Comparing with what is left avoids a sum that could wrap. With size 100 and at 96, a read of
    // 8 fails and copies nothing.
    if (length > src->size - src->at) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, src->data + src->at, length);
    src->at += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const platform::RgbaImage& image, int quality, const std::string& comment) {
    if (image.Empty()) throw EImageCodec("an empty picture cannot be encoded");
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is
    // dropped. 0xFF102030 becomes the bytes 10 20 30.
    for (uint32_t p : image.pixels) {
        rgb.push_back(uint8_t(p >> 16));
        rgb.push_back(uint8_t(p >> 8));
        rgb.push_back(uint8_t(p));
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    // jpeg_std_error fills in the whole handler table, so both replacements have to come after it.
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = CompressInto(cinfo, err, rgb, image.width, image.height, quality, comment, buffer, size);
    std::vector<uint8_t> out;
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) throw EImageCodec(std::string("JPEG encoding failed: ") + err.message);
    return out;
}

// Walks the segments behind the two start bytes. Each is FF, a marker and a big-endian length that
// counts itself but not the marker: FF FE 00 05 and three letters has length 5, its text at at +
// 4, and the next segment 7 bytes on.
std::string JpegComment(const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return "";
    size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        // A length below 2 would make length - 2 wrap in the next line, and a segment running past
        // the end would be read beyond the buffer. Either one ends the search with an empty
        // result.
        if (marker == 0xDA || length < 2 || at + 2 + length > size) break; // picture data follow
        if (marker == 0xFE) return std::string(reinterpret_cast<const char*>(data + at + 4), length - 2);
        at += 2 + length;
    }
    return "";
}

std::vector<uint8_t> EncodeBmp(const platform::RgbaImage& image) {
    // Bitmap rows are padded to a multiple of four bytes. Width 5 needs 15 bytes; 15 + 3 = 18, and
    // clearing the low two bits gives 16.
    const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + dataBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, so it is also the offset of the
    // pixels written below.
    Put32(out, 54 + dataBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(image.width));
    Put32(out, uint32_t(image.height)); // positive: bottom row first
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // BI_RGB
    Put32(out, dataBytes);
    Put32(out, 3780); // 96 DPI
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    // Going from the last row to the first matches the positive height in the header. Within a
    // pixel the order is blue, green, red.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint32_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
        for (int x = 0; x < image.width; ++x) {
            out.push_back(uint8_t(row[x]));
            out.push_back(uint8_t(row[x] >> 8));
            out.push_back(uint8_t(row[x] >> 16));
        }
        for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

platform::RgbaImage Scale(const platform::RgbaImage& image, int width, int height) {
    platform::RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    // Each output pixel averages the source rectangle it covers, with fractional edge weights.
    const double sx = double(image.width) / width, sy = double(image.height) / height;
    for (int oy = 0; oy < height; ++oy) {
        const double y0 = oy * sy, y1 = (oy + 1) * sy;
        for (int ox = 0; ox < width; ++ox) {
            const double x0 = ox * sx, x1 = (ox + 1) * sx;
            double r = 0, g = 0, b = 0, total = 0;
            // Rounding can push y1 slightly above the image height, and ceil would then name a row
            // that does not exist; the min stops at the last one.
            for (int y = int(y0); y < std::min(image.height, int(std::ceil(y1))); ++y) {
                const double wy = std::min(y1, double(y + 1)) - std::max(y0, double(y));
                const uint32_t* row = image.pixels.data() + size_t(y) * size_t(image.width);
                for (int x = int(x0); x < std::min(image.width, int(std::ceil(x1))); ++x) {
                    // The weight is the area of the source pixel inside the rectangle. From width
                    // 5 to 2, sx is 2.5: output 0 takes pixels 0, 1 and 2 with 1, 1 and 0.5,
                    // output 1 takes pixels 2, 3 and 4 with 0.5, 1 and 1.
                    const double w = wy * (std::min(x1, double(x + 1)) - std::max(x0, double(x)));
                    r += w * double((row[x] >> 16) & 0xFF);
                    g += w * double((row[x] >> 8) & 0xFF);
                    b += w * double(row[x] & 0xFF);
                    total += w;
                }
            }
            // Dividing by the summed weight makes the result an average, and the added 0.5 rounds
            // it: 127.5 becomes 128.
            auto channel = [total](double v) { return uint32_t(std::clamp(v / total + 0.5, 0.0, 255.0)); };
            // A source without pixels leaves total at 0 and gives opaque black instead of a
            // division by zero.
            out.pixels[size_t(oy) * size_t(width) + size_t(ox)] =
                total > 0 ? platform::PackOpaque(channel(r), channel(g), channel(b)) : 0xFF000000u;
        }
    }
    return out;
}

void FitInside(int width, int height, int maxSide, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    const int longSide = std::max(width, height);
    if (longSide <= maxSide) return;
    // Half the divisor is added to round to nearest, in 64 bits so that the product cannot
    // overflow. 4000 x 3000 with maxSide 1024 becomes 1024 x 768; 5000 x 1 with maxSide 1000 would
    // round to height 0 and is raised to 1.
    outWidth = std::max(1, int((int64_t(width) * maxSide + longSide / 2) / longSide));
    outHeight = std::max(1, int((int64_t(height) * maxSide + longSide / 2) / longSide));
}

std::optional<platform::RgbaImage> DecodePng(const uint8_t* data, size_t size) {
    if (!LooksLikePng(data, size)) return std::nullopt;
    PngSource src{data, size};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(ReadPng, &src);
    // Cairo returns a surface in an error state rather than null, and that one is released like
    // any other.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return std::nullopt;
    }
    const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
    // The product is taken in 64 bits, and the limit is tested before the second surface and the
    // pixel vector are allocated.
    if (width <= 0 || height <= 0 || int64_t(width) * height > platform::kMaxImagePixels) {
        cairo_surface_destroy(png);
        return std::nullopt;
    }
    // Transparent parts onto white, as a picture on the module's white task screen looks.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing has to reach the surface's memory before the pixels are read directly.
    cairo_surface_flush(flat);
    platform::RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    const unsigned char* base = cairo_image_surface_get_data(flat);
    // Rows may be longer than width * 4 bytes, so each row start is computed from the stride.
    const int stride = cairo_image_surface_get_stride(flat);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(stride));
        // Cairo leaves the top byte of an RGB24 pixel undefined; setting it to FF makes the pixel
        // opaque.
        for (int x = 0; x < width; ++x)
            out.pixels[size_t(y) * size_t(width) + size_t(x)] = row[x] | 0xFF000000u;
    }
    cairo_surface_destroy(flat);
    cairo_surface_destroy(png);
    return out;
}

bool LooksLikePng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so fewer than eight bytes are never compared.
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

} // namespace toolmedia
