#pragma once
// RIFF WAVE file images: finds the PCM format and the sample bytes without copying them.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

struct WavInfo {
    int channels = 0;                 // 1 or 2
    int sampleRate = 0;               // frames per second, > 0
    int bitsPerSample = 0;            // 8 (unsigned) or 16 (signed little-endian)
    const uint8_t* samples = nullptr; // points into the parsed bytes
    size_t sampleBytes = 0;           // whole frames only
};

// nullopt when the bytes are not a playable RIFF WAVE of PCM (format tag 1, or the extensible
// format with the PCM sub-format), mono or stereo, 8 or 16 bits. Unknown chunks are skipped,
// odd chunk sizes are padded, and a "data" chunk shorter than declared gives the whole frames
// that exist.
std::optional<WavInfo> ParseWav(const uint8_t* data, size_t size);

} // namespace platform
