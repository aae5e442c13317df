// PlaySound over the backend: the bytes are checked and copied here, so the caller may rewrite
// its buffer as soon as the call returns.
#include <cstring>
#include <unordered_map>

#include "platform/media/Wav.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/win/Backend.h"
#include "platform/win/MMSystem.h"

namespace {

std::unordered_map<const void*, size_t>& Blocks() {
    static auto* blocks = new std::unordered_map<const void*, size_t>;
    return *blocks;
}

// Length of the wave image at `p`: 8 + the RIFF size, within a registered block's bounds.
// 0 when the bytes do not begin a RIFF WAVE image.
size_t WaveImageLength(const uint8_t* p) {
    auto it = Blocks().find(p);
    size_t limit = it != Blocks().end() ? it->second : SIZE_MAX;
    if (limit < 12) return 0;
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return 0;
    size_t declared = size_t(platform::ReadLe32(p + 4)) + 8;
    return declared < limit ? declared : limit;
}

} // namespace

namespace platform {

void RegisterMemoryBlock(const void* start, size_t size) {
    if (start) Blocks()[start] = size;
}

void UnregisterMemoryBlock(const void* start) {
    Blocks().erase(start);
}

bool IsPlayableWave(const void* data, size_t size) {
    return data && ParseWav(static_cast<const uint8_t*>(data), size).has_value();
}

uint64_t HashBytes(const void* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace platform

BOOL PlaySound(const void* sound, HMODULE module, DWORD flags) {
    platform::Backend& backend = platform::CurrentBackend();
    // One sound at a time: every call first ends the one playing.
    if (!sound) {
        backend.StopSound();
        return TRUE;
    }
    if (!(flags & SND_MEMORY)) {
        // Only wave images in memory are supported: a name cannot be played.
        if (flags & SND_NODEFAULT)
            backend.StopSound();
        else
            backend.DefaultSound(0, 0);
        return FALSE;
    }
    auto* bytes = static_cast<const uint8_t*>(sound);
    size_t length = WaveImageLength(bytes);
    std::vector<uint8_t> image(bytes, bytes + length);
    if (length == 0 || !platform::IsPlayableWave(image.data(), image.size())) {
        if (flags & SND_NODEFAULT)
            backend.StopSound();
        else
            backend.DefaultSound(image.size(), platform::HashBytes(image.data(), image.size()));
        return FALSE;
    }
    backend.StartSound(std::move(image));
    return TRUE;
}
