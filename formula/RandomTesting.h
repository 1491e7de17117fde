// For tests: the generator that rn and rm draw on, written again from its definition so that the
// tests predict every draw from a source of their own. It must not include Random.h or share any
// code with it: an expected value taken from the engine's generator could not disagree with it.
#pragma once

#include <cmath>
#include <cstdint>

// A 32-bit linear congruential generator: state := state * 134775813 + 1, modulo 2^32. An integer
// draw is the high half of n * state, a real draw state * 2^-32.
struct TReferenceGenerator {
    static constexpr std::uint32_t Multiplier = 134775813u;

    std::uint32_t state;

    std::uint32_t Step() { return state = state * Multiplier + 1u; }
    std::uint32_t Integer(std::uint32_t n) { return static_cast<std::uint32_t>((std::uint64_t { n } * Step()) >> 32); }
    long double Real() { return std::ldexp(static_cast<long double>(Step()), -32); }

    // The state whose step gives `after`: the step undone with the multiplier's inverse modulo 2^32.
    static std::uint32_t StateBefore(std::uint32_t after)
    {
        std::uint32_t inverse = 1;
        for (int i = 0; i < 5; ++i)
            inverse *= 2u - Multiplier * inverse; // Newton's iteration doubles the correct low bits
        return (after - 1u) * inverse;
    }
};
