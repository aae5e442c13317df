#pragma once
// JPEG file images (baseline and progressive; grey, YCbCr, CMYK and YCCK) decoded to RGB.
#include <cstddef>
#include <cstdint>

#include "platform/media/RgbaImage.h"

namespace platform {

// Decodes the whole picture at once, so that broken data is reported here and never later
// while painting. Throws EInvalidGraphic on any error, truncation and corrupt-data warnings
// included, and for pictures beyond kMaxImageSide / kMaxImagePixels.
RgbaImage DecodeJpeg(const uint8_t* data, size_t size);

} // namespace platform
