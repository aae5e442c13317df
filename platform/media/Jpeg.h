#pragma once
// JPEG file images (baseline and progressive; grey, YCbCr, CMYK and YCCK) decoded to RGB.
#include <cstddef>
#include <cstdint>

#include "platform/media/RgbaImage.h"

namespace platform {

// Decodes the whole picture at once, so that broken data is reported here and never later
// while painting. Throws EInvalidGraphic on any error, truncation and corrupt-data warnings
// included, and for pictures beyond kMaxImageSide / kMaxImagePixels (of the file's own size).
//
// sizeHint > 0 is the largest side at which the picture will be shown: it is then decoded
// with the decoder's DCT scaling at the smallest of the scales 1/8, 1/4, 1/2 and 1 whose width
// and height are both at least the hint (or the picture's own, when smaller), so that it is
// never shown enlarged from a reduced copy. 0 decodes at full size.
RgbaImage DecodeJpeg(const uint8_t* data, size_t size, int sizeHint = 0);

// The scale numerator M (1, 2, 4 or 8, over 8) that DecodeJpeg picks for a picture of
// width x height.
int JpegScaleFor(int width, int height, int sizeHint);

} // namespace platform
