// The floating-point unit's control word. The program runs with every floating-point exception
// masked, so overflow, division by zero and invalid operations give infinities and NaN, never a trap.
#pragma once

#include <cstdint>

// All six exceptions masked, 64-bit significand (extended) precision, rounding to nearest.
constexpr std::uint16_t ExtendedControlWord = 0x133F;

// Loads the x87 control word. The SSE unit, which does the double arithmetic on x86-64, gets its
// exceptions masked as well, so both units behave alike.
void SetFpuControlWord(std::uint16_t word);
std::uint16_t FpuControlWord();
