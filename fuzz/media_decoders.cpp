// Feeds arbitrary bytes to the JPEG, BMP and WAV decoders. Any crash, leak or stray read is a
// finding; EInvalidGraphic and "not playable" are the expected answers to garbage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/media/Wav.h"
#include "platform/rtl/SysUtils.h"

namespace {

void CheckImage(const platform::RgbaImage& img) {
    if (img.pixels.size() != size_t(img.width) * size_t(img.height) || img.Empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        CheckImage(platform::DecodeJpeg(data, size));
    } catch (const EInvalidGraphic&) {
    }
    try {
        CheckImage(platform::DecodeBmp(data, size));
    } catch (const EInvalidGraphic&) {
    }
    if (const auto wav = platform::ParseWav(data, size)) {
        if (wav->samples < data || wav->samples + wav->sampleBytes > data + size) std::abort();
    }
    return 0;
}
