#pragma once
// Windows bitmap file images ("BM"): core (12-byte) and info (40-byte and longer) headers;
// 1, 4 and 8 bits per pixel with a palette, 16, 24 and 32 bits direct; uncompressed,
// bit fields, RLE8 and RLE4; bottom-up and top-down rows.
#include <cstddef>
#include <cstdint>

#include "platform/media/RgbaImage.h"

namespace platform {

// Every read is checked against size. Throws EInvalidGraphic for anything that is not a
// complete, consistent bitmap: bad signature or header, unsupported depth or compression,
// a palette index past the palette, pixels past the end of the data, zero or negative
// width, zero height, or a picture beyond kMaxImageSide / kMaxImagePixels.
// The result is always opaque: the fourth byte of 32-bit pixels is not alpha here.
RgbaImage DecodeBmp(const uint8_t* data, size_t size);

} // namespace platform
