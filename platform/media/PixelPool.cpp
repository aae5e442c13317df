// The pixel memory kept between pictures (see AllocatePixels).
#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/media/RgbaImage.h"

namespace platform {
namespace {

// What the pool keeps: a few blocks, none larger than a picture of 1024 x 1024 (the module's
// pictures as a task shows them); a block is handed on only to a picture that needs at least
// half of it.
constexpr size_t kKeptBlocks = 4;
constexpr size_t kLargestKept = size_t{4} * 1024 * 1024;
// Blocks handed to a smaller picture than their own size, so that they go back whole; when
// this many are out, only a block of the very size asked is handed on.
constexpr size_t kLentBlocks = 8;

struct Block {
    void* at = nullptr;
    size_t size = 0;
};

struct Pool {
    std::mutex lock;
    std::array<Block, kKeptBlocks> kept{}; // at null: free place
    std::array<Block, kLentBlocks> lent{};
};

// Never destroyed: pictures in static objects may be freed after it would be.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

void* AllocatePixels(size_t bytes) {
    if (bytes >= kPooledPixelBytes && bytes <= kLargestKept) {
        Pool& pool = ThePool();
        const std::lock_guard<std::mutex> hold(pool.lock);
        Block* lentPlace = nullptr;
        for (Block& l : pool.lent)
            if (l.at == nullptr) lentPlace = &l;
        Block* best = nullptr;
        for (Block& b : pool.kept)
            if (b.at != nullptr && b.size >= bytes && b.size / 2 <= bytes &&
                (b.size == bytes || lentPlace != nullptr) && (best == nullptr || b.size < best->size))
                best = &b;
        if (best != nullptr) {
            const Block block = *best;
            *best = Block{};
            if (block.size != bytes) *lentPlace = block;
            return block.at;
        }
    }
    return ::operator new(bytes);
}

void FreePixels(void* pixels, size_t bytes) noexcept {
    if (pixels == nullptr) return;
    if (bytes >= kPooledPixelBytes && bytes <= kLargestKept) {
        Pool& pool = ThePool();
        const std::lock_guard<std::mutex> hold(pool.lock);
        Block block{pixels, bytes};
        for (Block& l : pool.lent)
            if (l.at == pixels) {
                block = l;
                l = Block{};
            }
        // A free place, or else that of the smallest block kept, which this one replaces when it
        // is larger.
        Block* place = nullptr;
        for (Block& b : pool.kept) {
            if (b.at == nullptr) {
                place = &b;
                break;
            }
            if (place == nullptr || b.size < place->size) place = &b;
        }
        if (place->at == nullptr || place->size < block.size) std::swap(*place, block);
        pixels = block.at;
    }
    ::operator delete(pixels);
}

} // namespace platform
