#pragma once
// A decoded picture as the renderer wants it: 32-bit pixels, top row first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// An allocator whose resize leaves new elements uninitialised: a decoder writes every pixel,
// so zero-filling a picture first only costs a pass over its memory.
template <class T> struct UninitAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitAllocator<U>; };
    UninitAllocator() noexcept = default;
    template <class U> UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Memory for pixels. Blocks of a picture's size (from kPooledPixelBytes up to a picture of
// 1024 x 1024) are kept when freed, a few of them, and handed to the next picture they fit: pictures loaded
// one after another (a task's pictures replacing the last task's) then reuse memory already mapped, where the
// system would otherwise unmap it on free and map and clear it again page by page.
inline constexpr size_t kPooledPixelBytes = size_t{256} * 1024;
void* AllocatePixels(size_t bytes);
void FreePixels(void* block, size_t bytes) noexcept;

template <class T> struct PixelAllocator : UninitAllocator<T> {
    template <class U> struct rebind { using other = PixelAllocator<U>; };
    PixelAllocator() noexcept = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePixels(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
};

// width * height pixels, row after row from the top, each 0xAARRGGBB.
using PixelBuffer = std::vector<uint32_t, PixelAllocator<uint32_t>>;

// Decoders refuse pictures larger than this before allocating anything: no picture of the
// module comes near, and a forged header must not make us reserve gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{64} * 1024 * 1024;

struct RgbaImage {
    int width = 0, height = 0;
    // width * height pixels, row after row from the top, each 0xAARRGGBB. Decoders give opaque
    // pixels only (alpha 255), so the values are valid cairo ARGB32 (premultiplied) as they stand.
    PixelBuffer pixels;
    bool Empty() const { return width == 0 || height == 0; }
};

inline constexpr uint32_t PackOpaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

} // namespace platform
