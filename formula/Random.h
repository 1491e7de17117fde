// The process-wide pseudo-random generator on which rn and rm draw: a 32-bit linear congruential
// generator whose state tests may set directly, and which the compiler seeds from the time of day
// once for every rn and rm it meets.
#pragma once

#include <cstdint>

// 0 at program start.
extern std::uint32_t RandomState;

// RandomState := RandomState * 134775813 + 1, modulo 2^32.
inline void RandomStep() { RandomState = RandomState * 134775813u + 1u; }

// One step, then the high 32 bits of n * RandomState: an integer in [0, n), 0 when n = 0.
inline std::uint32_t RandomInteger(std::uint16_t n)
{
    RandomStep();
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * RandomState) >> 32);
}

// One step, then RandomState * 2^-32: a value in [0, 1), exact in extended precision.
inline long double RandomReal()
{
    RandomStep();
    return static_cast<long double>(RandomState) * 0x1p-32L;
}

// RandomState := the milliseconds since midnight UTC (through UtcTimeOfDay, which tests can fix).
void SeedRandomFromClock();
