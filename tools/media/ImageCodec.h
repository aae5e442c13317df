#pragma once
// Pictures as the content tools write them: JPEG (libjpeg-turbo) for the task pictures, 24-bit
// bitmaps for the clock tiles and the speaker, PNG read through Cairo for authors' own files.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/RgbaImage.h"

namespace toolmedia {

class EImageCodec : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Baseline JPEG, 4:2:0, of an opaque picture; quality 1 to 100. A comment goes into a COM
// segment (the content tools keep there what a picture was made from).
std::vector<uint8_t> EncodeJpeg(const platform::RgbaImage& image, int quality,
                                const std::string& comment = {});

// The text of the first COM segment before the picture data; empty when there is none.
std::string JpegComment(const uint8_t* data, size_t size);

// Uncompressed 24-bit BITMAPINFOHEADER bitmap, rows bottom up as bitmaps store them.
std::vector<uint8_t> EncodeBmp(const platform::RgbaImage& image);

// Area-average scaling (every source pixel counts), for shrinking photos without aliasing.
platform::RgbaImage Scale(const platform::RgbaImage& image, int width, int height);

// Width and height for a long side of at most maxSide, the aspect kept; the image's own size
// when it is small enough.
void FitInside(int width, int height, int maxSide, int& outWidth, int& outHeight);

// A PNG file decoded and laid onto white where it is transparent; nullopt when the bytes are
// no PNG Cairo can read.
std::optional<platform::RgbaImage> DecodePng(const uint8_t* data, size_t size);

bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeJpeg(const uint8_t* data, size_t size);

} // namespace toolmedia
