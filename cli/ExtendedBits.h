// The exact bits of the engine's numbers as text: the extended value as its sign, 15-bit biased
// exponent and 64-bit significand (explicit integer bit), a double as its 64 bits, all in hex.
#pragma once

#include <cstdint>
#include <string>

struct TExtendedBits {
    bool Negative;
    std::uint16_t Exponent;    // biased by 16383
    std::uint64_t Significand; // the integer bit is bit 63
};

TExtendedBits BitsOf(long double value);

// "S EEEE SSSSSSSSSSSSSSSS": sign 0 or 1, exponent in 4 hex digits, significand in 16 (upper case).
std::string ExtendedHex(long double value);
// The 64 bits of a double in 16 hex digits (upper case).
std::string DoubleHex(double value);
