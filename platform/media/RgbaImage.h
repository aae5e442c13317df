#pragma once
// A decoded picture as the renderer wants it: 32-bit pixels, top row first.
#include <cstdint>
#include <vector>

namespace platform {

// Decoders refuse pictures larger than this before allocating anything: no picture of the
// module comes near, and a forged header must not make us reserve gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{64} * 1024 * 1024;

struct RgbaImage {
    int width = 0, height = 0;
    // width * height pixels, row after row from the top, each 0xAARRGGBB. Decoders give opaque
    // pixels only (alpha 255), so the values are valid cairo ARGB32 (premultiplied) as they stand.
    std::vector<uint32_t> pixels;
    bool Empty() const { return width == 0 || height == 0; }
};

inline constexpr uint32_t PackOpaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

} // namespace platform
