// The pixel memory kept between pictures (see AllocatePixels).
#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/media/RgbaImage.h"

namespace platform {
namespace {

// Each pooled block begins with its own size, so that a block handed to a smaller picture goes
// back whole; the pixels follow at the alignment operator new gives.
constexpr size_t kHeader = alignof(std::max_align_t);

// What the pool keeps: a few blocks, none larger than a picture of 2048 x 2048, and a block is
// handed on only to a picture that needs at least half of it.
constexpr size_t kKeptBlocks = 4;
constexpr size_t kLargestKept = size_t{16} * 1024 * 1024;

struct Pool {
    std::mutex lock;
    std::array<char*, kKeptBlocks> blocks{}; // null: free place
};

// Never destroyed: pictures in static objects may be freed after it would be.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

size_t& SizeOf(char* block) {
    return *reinterpret_cast<size_t*>(block);
}

} // namespace

void* AllocatePixels(size_t bytes) {
    if (bytes < kPooledPixelBytes) return ::operator new(bytes);
    if (bytes <= kLargestKept) {
        Pool& pool = ThePool();
        const std::lock_guard<std::mutex> hold(pool.lock);
        char** best = nullptr;
        for (char*& b : pool.blocks)
            if (b != nullptr && SizeOf(b) >= bytes && SizeOf(b) / 2 <= bytes &&
                (best == nullptr || SizeOf(b) < SizeOf(*best)))
                best = &b;
        if (best != nullptr) {
            char* block = *best;
            *best = nullptr;
            return block + kHeader;
        }
    }
    if (bytes > size_t(-1) - kHeader) throw std::bad_alloc();
    char* block = static_cast<char*>(::operator new(bytes + kHeader));
    SizeOf(block) = bytes;
    return block + kHeader;
}

void FreePixels(void* pixels, size_t bytes) noexcept {
    if (pixels == nullptr) return;
    if (bytes < kPooledPixelBytes) {
        ::operator delete(pixels);
        return;
    }
    char* block = static_cast<char*>(pixels) - kHeader;
    if (SizeOf(block) <= kLargestKept) {
        Pool& pool = ThePool();
        const std::lock_guard<std::mutex> hold(pool.lock);
        // A free place, or else that of the smallest block kept, which this one replaces when it
        // is larger.
        char** place = nullptr;
        for (char*& b : pool.blocks) {
            if (b == nullptr) {
                place = &b;
                break;
            }
            if (place == nullptr || SizeOf(b) < SizeOf(*place)) place = &b;
        }
        if (*place == nullptr || SizeOf(*place) < SizeOf(block)) std::swap(*place, block);
    }
    ::operator delete(block);
}

} // namespace platform
