#pragma once
// The PNGs the host's `shot` writes, read back for checks by pixels and regions.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace hosttest {

struct Png {
    unsigned width = 0, height = 0; // 0 x 0 when the file could not be read
    std::vector<uint8_t> rgba;
    uint32_t Pixel(int x, int y) const; // 0xRRGGBB
    // Pixels of the rectangle within `tolerance` of the colour in every channel.
    int Count(int left, int top, int w, int h, uint32_t rgb, int tolerance = 0) const;
};

// Fails the test when the file is no PNG or does not decode.
Png ReadPng(const std::filesystem::path& file);

// A TColor (0x00BBGGRR) as 0xRRGGBB.
uint32_t Rgb(int color);

} // namespace hosttest
