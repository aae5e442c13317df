// RIFF WAVE parsing.
//
//   0   4  "RIFF"
//   4   4  size of what follows (not trusted: the chunks are walked within the given bytes)
//   8   4  "WAVE"
//   12     chunks: id (4), size (4), size bytes, one pad byte when size is odd
//
// "fmt ": format tag u16, channels u16, rate u32, bytes per second u32, block align u16,
// bits u16; the extensible tag 0xFFFE adds cbSize u16, valid bits u16, channel mask u32 and a
// 16-byte sub-format GUID whose first two bytes carry the real tag.
#include "platform/media/Wav.h"

#include <cstring>

#include "platform/rtl/LittleEndian.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID after its first two bytes, the same for every tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

} // namespace

std::optional<WavInfo> ParseWav(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    const uint8_t* fmt = nullptr;
    size_t fmtSize = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;

    size_t pos = 12;
    while (size - pos >= 8 && (fmt == nullptr || samples == nullptr)) {
        const uint8_t* chunk = data + pos;
        const uint64_t declared = ReadLe32(chunk + 4);
        const size_t available = size - pos - 8;
        const size_t body = declared < available ? size_t(declared) : available;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && fmt == nullptr) {
            fmt = chunk + 8;
            fmtSize = body;
        } else if (std::memcmp(chunk, "data", 4) == 0 && samples == nullptr) {
            samples = chunk + 8;
            sampleBytes = body;
        }
        if (declared >= available) break; // the rest of the bytes belong to this chunk
        pos += 8 + body + (declared & 1);
        if (pos > size) break;
    }
    if (fmt == nullptr || samples == nullptr || fmtSize < 16) return std::nullopt;

    uint16_t tag = ReadLe16(fmt);
    if (tag == kFormatExtensible) {
        if (fmtSize < 40 || ReadLe16(fmt + 16) < 22 ||
            std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) != 0)
            return std::nullopt;
        tag = ReadLe16(fmt + 24);
    }
    WavInfo info;
    info.channels = ReadLe16(fmt + 2);
    const uint32_t rate = ReadLe32(fmt + 4);
    info.bitsPerSample = ReadLe16(fmt + 14);
    if (tag != kFormatPcm || (info.channels != 1 && info.channels != 2) ||
        (info.bitsPerSample != 8 && info.bitsPerSample != 16) || rate == 0 || rate > 0x7FFFFFFF)
        return std::nullopt;
    info.sampleRate = int(rate);
    const size_t frame = size_t(info.channels) * (info.bitsPerSample / 8);
    info.samples = samples;
    info.sampleBytes = sampleBytes - sampleBytes % frame;
    return info;
}

} // namespace platform
