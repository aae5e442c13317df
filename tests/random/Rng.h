#pragma once
// A small seeded generator (SplitMix64) whose sequence is the same with every compiler and
// standard library, unlike the standard distributions, so that a failing seed replays exactly.
#include <cstdint>
#include <string>
#include <vector>

namespace randomtest {

class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}

    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
    int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<size_t>(hi - lo + 1))); }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    template <class T> const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

private:
    uint64_t m_state;
};

} // namespace randomtest
