// The bit patterns against facts of the formats: the x87 layout of known values and the constants
// whose bits are published.
#include "cli/ExtendedBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ExtendedBits, KnownValues)
{
    struct Row {
        long double value;
        const char* hex;
    };
    const Row rows[] = {
        { 1.0L, "0 3FFF 8000000000000000" },
        { -2.0L, "1 4000 8000000000000000" },
        { 0.0L, "0 0000 0000000000000000" },
        { -0.0L, "1 0000 0000000000000000" },
        { 3.0L, "0 4000 C000000000000000" },
        // π rounded to the extended format
        { 3.14159265358979323846264338327950288L, "0 4000 C90FDAA22168C235" },
        { std::numeric_limits<long double>::infinity(), "0 7FFF 8000000000000000" },
        { -std::numeric_limits<long double>::infinity(), "1 7FFF 8000000000000000" },
        // the smallest denormal: exponent field 0, only the lowest significand bit
        { std::numeric_limits<long double>::denorm_min(), "0 0000 0000000000000001" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(ExtendedHex(row.value), row.hex);
    }
    const TExtendedBits nan = BitsOf(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_EQ(nan.Exponent, 0x7FFF);
    EXPECT_EQ(nan.Significand >> 62, 3u); // integer bit and quiet bit
}

TEST(ExtendedBits, DoubleHexIsTheDoublesSixtyFourBits)
{
    EXPECT_EQ(DoubleHex(1.0), "3FF0000000000000");
    EXPECT_EQ(DoubleHex(-2.5), "C004000000000000");
    EXPECT_EQ(DoubleHex(1e-5), "3EE4F8B588E368F1");
    EXPECT_EQ(DoubleHex(0.1), "3FB999999999999A");
    EXPECT_EQ(DoubleHex(-0.0), "8000000000000000");
}

TEST(ExtendedBits, FieldsRebuildTheValue)
{
    // value = (-1)^sign * significand * 2^(exponent - 16383 - 63), for normal numbers.
    for (long double value : { 1.5L, -1234.5678L, 1e-300L, 6.02214076e23L, 1.0L / 3 }) {
        SCOPED_TRACE(static_cast<double>(value));
        const TExtendedBits bits = BitsOf(value);
        const long double rebuilt = std::ldexp(static_cast<long double>(bits.Significand), bits.Exponent - 16383 - 63);
        EXPECT_EQ(bits.Negative ? -rebuilt : rebuilt, value);
    }
}

} // namespace
