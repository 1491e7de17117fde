// The sines and cosines computed here (ExtendedSinCos.h), and GuardedSinCos, against the C library's
// sinl and cosl, bit for bit, over arguments of every exponent, arguments near multiples of pi/2
// (where the reduction cancels the most bits), the ends of the kernels' table intervals, and the
// special values. Every sine and cosine of the engine stands on this.
//
// SINCOS_TEST_ARGUMENTS sets how many random arguments are compared (default 4 million); a run of
// several hundred million is the thorough one.
#include "formula/CompiledFormula.h"
#include "formula/ExtendedSinCos.h"
#include "formula/ExtendedTesting.h"
#include "formula/OperationValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The library's, with the engine's guard, through pointers the compiler cannot see through: side by
// side, a sine and a cosine of one argument would be made into one sincosl call.
long double LibrarySin(long double a) { return std::fabs(a) >= TwoToThe63 ? 0.0L : ::sinl(a); }
long double LibraryCos(long double a) { return std::fabs(a) >= TwoToThe63 ? 0.0L : ::cosl(a); }
long double (*volatile SineAlone)(long double) = LibrarySin;
long double (*volatile CosineAlone)(long double) = LibraryCos;

long double FromBits(std::uint16_t signAndExponent, std::uint64_t significand)
{
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, ExtendedBytes) == 0; }

// Empty when the pair and each alone give the library's bits, else what differs.
std::string Compare(long double a)
{
    long double sine = 0, cosine = 0;
    GuardedSinCos(a, sine, cosine);
    const long double sineHere = GuardedSin(a), cosineHere = GuardedCos(a);
    const long double sineAlone = SineAlone(a), cosineAlone = CosineAlone(a);
    if (SameBits(sine, sineAlone) && SameBits(cosine, cosineAlone) && SameBits(sineHere, sineAlone)
        && SameBits(cosineHere, cosineAlone))
        return {};
    return "argument " + ExtendedBits(a) + ": sin " + ExtendedBits(sine) + " alone " + ExtendedBits(sineHere)
        + " library " + ExtendedBits(sineAlone) + ", cos " + ExtendedBits(cosine) + " alone "
        + ExtendedBits(cosineHere) + " library " + ExtendedBits(cosineAlone);
}

// A random argument: one in eight of any bits at all (the guard's side of 2^63, infinities and
// NaNs among them); one in eight below 16, as most arguments of a surface are; the rest between
// pi/4 and 2^63, where the library reduces, more than half of those a few steps from a multiple of
// pi/2.
long double RandomArgument(std::mt19937_64& random)
{
    const std::uint64_t draw = random();
    const std::uint16_t sign = (draw & 1) != 0 ? 0x8000 : 0;
    std::uint64_t significand = random();
    switch ((draw >> 1) & 7) {
    case 0: {
        const auto exponent = static_cast<std::uint16_t>((draw >> 4) & 0x7FFF);
        // Normal numbers carry the explicit integer bit, denormals and zero do not.
        significand = exponent == 0 ? significand >> 1 : significand | (std::uint64_t { 1 } << 63);
        return FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
    }
    case 1: {
        // 0x3FF0 is [2^-15, 2^-14), 0x4002 is [8, 16).
        const auto exponent = static_cast<std::uint16_t>(0x3FF0 + (draw >> 4) % (0x4002 - 0x3FF0 + 1));
        return FromBits(static_cast<std::uint16_t>(sign | exponent), significand | (std::uint64_t { 1 } << 63));
    }
    case 2:
    case 3: {
        // 0x3FFE is [0.5, 1), 0x403D is [2^62, 2^63).
        const auto exponent = static_cast<std::uint16_t>(0x3FFE + (draw >> 4) % (0x403D - 0x3FFE + 1));
        return FromBits(static_cast<std::uint16_t>(sign | exponent), significand | (std::uint64_t { 1 } << 63));
    }
    default: {
        // k pi/2 for k of up to 62 bits, moved by up to 64 steps of the last bit either way.
        const int kBits = 1 + static_cast<int>((draw >> 4) % 62);
        const long double k = static_cast<long double>(significand >> (64 - kBits));
        long double a = k * HalfPi;
        const int steps = static_cast<int>((draw >> 16) % 129) - 64;
        for (int i = 0; i < std::abs(steps); ++i)
            a = std::nextafter(a, steps < 0 ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity());
        return sign != 0 ? -a : a;
    }
    }
}

TEST(ExtendedSinCos, ComputesHereWithThisLibrary)
{
    // Otherwise the comparisons below compare the library with itself.
    EXPECT_TRUE(ExtendedSinCosComputesHere())
        << "this C library's sines and cosines differ from those computed here, which leave them to it";
}

TEST(ExtendedSinCos, GivesTheLibrarysBitsAtTheEndsOfTheTableIntervals)
{
    // The kernels take table point k = floor(128 (|x| - 0.14453125)): at every |x| where k steps up,
    // one step of the last bit either side, and at the table points themselves, and the same a
    // quarter turn on and negated.
    for (int k = 1; k <= 82; ++k) {
        const long double end = 0.14453125L + k / 128.0L, point = end - 1.0L / 256.0L;
        for (const long double a : { end, std::nextafter(end, 0.0L), std::nextafter(end, 1.0L), point })
            for (const long double turned : { a, -a, a + HalfPi, -(a + 3 * HalfPi) })
                EXPECT_EQ(Compare(turned), "");
    }
}

TEST(ExtendedSinCos, GivesTheBitsOfTheLibrary)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double specials[] = { 0.0L, -0.0L, std::numeric_limits<long double>::denorm_min(),
        std::numeric_limits<long double>::min(), HalfPi / 2, std::nextafter(HalfPi / 2, inf),
        std::nextafter(HalfPi / 2, 0.0L), HalfPi, Pi, TwoPi, std::nextafter(TwoToThe63, 0.0L), TwoToThe63,
        -TwoToThe63, std::numeric_limits<long double>::max(), inf, -inf,
        std::numeric_limits<long double>::quiet_NaN(), -std::numeric_limits<long double>::quiet_NaN(),
        FromBits(0x7FFF, 0xC000000000012345u), FromBits(0xFFFF, 0xC0000000DEADBEEFu) };
    for (const long double a : specials)
        EXPECT_EQ(Compare(a), "");

    std::uint64_t arguments = 4'000'000;
    if (const char* text = std::getenv("SINCOS_TEST_ARGUMENTS"))
        arguments = std::strtoull(text, nullptr, 10);
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::atomic<std::uint64_t> differing { 0 };
    std::vector<std::string> firstDifferences(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::mt19937_64 random(0x5EED0000u + t);
            for (std::uint64_t i = t; i < arguments; i += threads) {
                std::string difference = Compare(RandomArgument(random));
                if (!difference.empty() && differing.fetch_add(1) == 0)
                    firstDifferences[t] = std::move(difference);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    std::string first;
    for (const std::string& difference : firstDifferences)
        first += difference;
    EXPECT_EQ(differing.load(), 0u) << "of " << arguments << " arguments; the first: " << first;
    RecordProperty("arguments", std::to_string(arguments));
}

} // namespace
