#pragma once
// The process-wide pseudo-random generator. Its own formula (s = s * 214013 + 2531011,
// result bits 16..30), so a seed gives the same sequence with every C library.
#include <cstdint>

namespace platform {

constexpr int RAND_MAX_VALUE = 32767;

void SRand(uint32_t seed);
// 0 ... RAND_MAX_VALUE.
int Rand();

} // namespace platform
