/*
 * Decodes a PNG into packed RGBA bytes and answers questions about its pixels. ReadPng fills the
 * picture, Count walks a rectangle through Pixel, and Rgb brings a TColor to the channel order
 * that Pixel returns. A failed read leaves a 0 x 0 picture, on which Pixel gives black and Count
 * gives 0.
 */
#include "tests/host/Screenshot.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/host/HostHarness.h"

namespace hosttest {

uint32_t Png::Pixel(int x, int y) const {
    // Outside the picture (or no picture: a failed shot) is black, never a read past it.
    if (x < 0 || y < 0 || x >= int(width) || y >= int(height) || rgba.size() < size_t(width) * height * 4)
        return 0;
    // Rows follow each other without padding: at width 100, pixel (2, 1) starts at byte (100 + 2)
    // * 4 = 408.
    const uint8_t* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

int Png::Count(int left, int top, int w, int h, uint32_t rgb, int tolerance) const {
    int n = 0;
    // Clipped to the picture, or places outside it would count as black pixels.
    for (int y = std::max(0, top); y < std::min<int>(int(height), top + h); ++y)
        for (int x = std::max(0, left); x < std::min<int>(int(width), left + w); ++x) {
            const uint32_t p = Pixel(x, y);
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near &= std::abs(int(p >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance;
            n += near;
        }
    return n;
}

Png ReadPng(const std::filesystem::path& file) {
    Png png;
    const std::string bytes = ReadFile(file);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << file;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "not a PNG: " << file << ": " << image.message;
        return png;
    }
    image.format = PNG_FORMAT_RGBA;
    png.width = image.width;
    png.height = image.height;
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, as Pixel expects.
    if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
        png.width = png.height = 0;
    }
    return png;
}

uint32_t Rgb(int color) {
    const uint32_t c = static_cast<uint32_t>(color);
    // 0x00112233 becomes 0x332211: the outer bytes change places and green stays.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

} // namespace hosttest
