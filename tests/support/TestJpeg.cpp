/*
 * Builds JPEG files in memory through libjpeg's compressor, one row at a time. SolidJpeg wraps
 * EncodeRgbJpeg, which unpacks 0xRRGGBB colours for EncodeJpeg, where the encoding happens. The
 * libjpeg calls there depend on their order: input layout, defaults, overrides, start, rows,
 * finish.
 */
#include "tests/support/TestJpeg.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testsupport {

std::vector<uint8_t> EncodeJpeg(int width, int height, const JpegPixel& pixel, const JpegOptions& options) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handler prints a message and exits the process on a fatal libjpeg error, so no
    // result is checked below.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer libjpeg allocates the output with malloc and enlarges it as needed; the
    // caller has to free it.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    switch (options.colour) {
    case JpegColour::Rgb:
        cinfo.input_components = 3, cinfo.in_color_space = JCS_RGB;
        break;
    case JpegColour::Grey:
        cinfo.input_components = 1, cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegColour::Cmyk:
    case JpegColour::Ycck:
        cinfo.input_components = 4, cinfo.in_color_space = JCS_CMYK;
        break;
    }
    // The defaults depend on in_color_space and would undo the overrides below. The marker flag
    // comes after jpeg_set_colorspace, which sets it again.
    jpeg_set_defaults(&cinfo);
    if (options.colour == JpegColour::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    if (!options.adobeMarker) cinfo.write_Adobe_marker = FALSE;
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t components = size_t(cinfo.input_components);
    std::vector<uint8_t> row(size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x)
            pixel(x, y, row.data() + size_t(x) * components);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // out and outSize are final once jpeg_finish_compress has run, not before.
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> EncodeRgbJpeg(int width, int height, const std::function<uint32_t(int x, int y)>& rgb,
                                   int quality) {
    JpegOptions options;
    options.quality = quality;
    return EncodeJpeg(
        width, height,
        [&](int x, int y, uint8_t* p) {
            const uint32_t c = rgb(x, y);
            // 0x112233 becomes the bytes 0x11, 0x22, 0x33.
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        },
        options);
}

std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb, int quality) {
    return EncodeRgbJpeg(
        width, height, [rgb](int, int) { return rgb; }, quality);
}

} // namespace testsupport
