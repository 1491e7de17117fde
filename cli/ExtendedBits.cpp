#include "cli/ExtendedBits.h"

#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "long double must be the x87 extended format");

TExtendedBits BitsOf(long double value)
{
    // The ten bytes of the x87 format, little-endian: the significand, then sign and exponent.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand;
    std::memcpy(&significand, bytes, 8);
    const std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    return { (top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7FFF), significand };
}

std::string ExtendedHex(long double value)
{
    const TExtendedBits bits = BitsOf(value);
    char text[32];
    std::snprintf(text, sizeof text, "%d %04X %016llX", bits.Negative ? 1 : 0, bits.Exponent,
        static_cast<unsigned long long>(bits.Significand));
    return text;
}

std::string DoubleHex(double value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}
