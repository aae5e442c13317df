/*
 * Pins down the number generator behind platform::SRand and platform::Rand. The two share one
 * state, so each test seeds before it draws; fixed numbers guard the sequence itself, and a
 * replayed seed guards repeatability.
 */
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, KnownSequenceForSeedOne) {
    // The classic sequence of this generator.
    platform::SRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected)
        EXPECT_EQ(platform::Rand(), e);
}

TEST(Random, SameSeedSameSequenceAndRange) {
    platform::SRand(1767176400u);
    std::vector<int> a;
    for (int i = 0; i < 1000; ++i)
        a.push_back(platform::Rand());
    platform::SRand(1767176400u);
    std::vector<int> b;
    for (int i = 0; i < 1000; ++i)
        b.push_back(platform::Rand());
    EXPECT_EQ(a, b);
    platform::SRand(1767176401u);
    EXPECT_NE(platform::Rand(), a[0]);
    // The two start at opposite ends so that the draws pull them apart.
    int lo = platform::RAND_MAX_VALUE, hi = 0;
    platform::SRand(7);
    for (int i = 0; i < 100000; ++i) {
        const int r = platform::Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, platform::RAND_MAX_VALUE);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // Staying in range is not enough: 100000 draws must also come close to both ends.
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, platform::RAND_MAX_VALUE - 10);
}

} // namespace
