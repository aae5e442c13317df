// Pixel memory: freed picture blocks handed to the next picture that fits, and back whole.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/media/RgbaImage.h"

namespace {

using platform::AllocatePixels;
using platform::FreePixels;

constexpr size_t kMiB = size_t{1} << 20;

// Each case's sizes are such that no block an earlier case left in the pool fits them better.
TEST(PixelPool, AFreedBlockServesTheNextPictureThatNeedsAtLeastHalfOfIt) {
    struct Case {
        size_t kept, asked;
        bool reused;
    };
    for (const Case c :
         {Case{4 * kMiB, 4 * kMiB, true}, Case{4 * kMiB, 3 * kMiB, true}, Case{4 * kMiB, 2 * kMiB, true},
          Case{4 * kMiB, 2 * kMiB - 4096, false}, Case{300 * 1024, 304 * 1024, false}}) {
        void* kept = AllocatePixels(c.kept);
        std::memset(kept, 0x11, c.kept);
        FreePixels(kept, c.kept);
        void* next = AllocatePixels(c.asked);
        std::memset(next, 0x22, c.asked); // all of it is the caller's
        EXPECT_EQ(next == kept, c.reused) << c.kept << " kept, " << c.asked << " asked";
        FreePixels(next, c.asked);
        if (next != kept) {
            // The kept block is still there: take it back so the next case starts alike.
            void* again = AllocatePixels(c.kept);
            EXPECT_EQ(again, kept);
            FreePixels(again, c.kept);
        }
    }
}

TEST(PixelPool, ABlockLentToASmallerPictureComesBackWhole) {
    const size_t big = 4 * kMiB - 8192, smaller = 3 * kMiB - 8192;
    void* block = AllocatePixels(big);
    FreePixels(block, big);
    void* lent = AllocatePixels(smaller);
    ASSERT_EQ(lent, block);
    FreePixels(lent, smaller);
    void* whole = AllocatePixels(big);
    EXPECT_EQ(whole, block);
    std::memset(whole, 0x33, big);
    FreePixels(whole, big);
}

TEST(PixelPool, PicturesCopyAndGrowThroughIt) {
    platform::PixelBuffer a(1024 * 1024, 0xFF102030u);
    platform::PixelBuffer b = a;
    b.resize(2 * 1024 * 1024, 0xFF405060u);
    EXPECT_EQ(b[0], 0xFF102030u);
    EXPECT_EQ(b[1024 * 1024 - 1], 0xFF102030u);
    EXPECT_EQ(b.back(), 0xFF405060u);
    a = b;
    EXPECT_EQ(a, b);
}

} // namespace
