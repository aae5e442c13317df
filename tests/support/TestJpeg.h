#pragma once
// JPEG files written with libjpeg for the tests and benchmarks that decode pictures: any size,
// any content, in the colour layouts real files come in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

enum class JpegColour {
    Rgb,  // 3 components in, YCbCr in the file
    Grey, // 1 component
    Cmyk, // 4 components stored as they are given
    Ycck, // 4 components given as CMYK, stored as YCCK
};

struct JpegOptions {
    int quality = 75; // libjpeg's own default
    JpegColour colour = JpegColour::Rgb;
    bool progressive = false;
    // libjpeg writes an Adobe marker into every four-channel file; false leaves it out.
    bool adobeMarker = true;
};

// Writes one pixel's components (1, 3 or 4, as the colour layout takes them) at `out`. Called
// once per pixel, row by row from the top, left to right, so that a pixel function may draw
// from a random generator and still give the same file every time.
using JpegPixel = std::function<void(int x, int y, uint8_t* out)>;

std::vector<uint8_t> EncodeJpeg(int width, int height, const JpegPixel& pixel,
                                const JpegOptions& options = {});

// An RGB picture whose pixel function gives 0xRRGGBB.
std::vector<uint8_t> EncodeRgbJpeg(int width, int height, const std::function<uint32_t(int x, int y)>& rgb,
                                   int quality = 75);

// A picture of one colour.
std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb, int quality = 75);

} // namespace testsupport
