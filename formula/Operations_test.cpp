#include "formula/ExtendedTesting.h"
#include "formula/OpCodes.h"
#include "formula/Operations.h"
#include "formula/Random.h"
#include "formula/RandomTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();
// Pi typed in decimal: the compiler rounds it to the nearest extended value.
constexpr long double PiDecimal = 3.14159265358979323846264338327950288L;

// Runs one routine the way an evaluation does, on fresh cells. One-operand codes get no Arg2
// cell at all, so a routine that reads it crashes the test; opSquare, opCube and opFourth get the
// exponent's cell, holding NaN, which they must not read either.
long double Execute(std::uint16_t code, long double a, long double b = NaN)
{
    long double arg1 = a, arg2 = b, res = -123.0L;
    TFormulaOp op;
    op.Arg1 = &arg1;
    op.Arg2 = OpArity[code] == 2 || code == opSquare || code == opCube || code == opFourth ? &arg2 : nullptr;
    op.Res = &res;
    op.Code = code;
    op.Proc = RoutineOf(code);
    CurrentOp = &op;
    op.Proc();
    EXPECT_EQ(CurrentOp, &op);
    return res;
}

// Same value, NaN matching NaN and the sign of zero counted.
::testing::AssertionResult Same(long double actual, long double expected)
{
    if (std::isnan(expected) ? std::isnan(actual)
                             : actual == expected && std::signbit(actual) == std::signbit(expected))
        return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "got %.21Lg, expected %.21Lg", actual, expected);
    return ::testing::AssertionFailure() << text;
}

struct OpCase {
    std::uint16_t code;
    long double a;
    long double b;
    long double expected;
};

// Every code on ordinary values, on its guards and on NaN; expected values are typed here as
// plain long double expressions or are fixed by the guards.
TEST(Operations, ComputeTheirValuesWithTheirGuards)
{
    const long double big = 0x1p63L, belowBig = 0x1.fffffffffffffffep62L;
    const OpCase cases[] = {
        { opNeg, 2, 0, -2.0L },
        { opNeg, 0, 0, -0.0L },
        { opNeg, NaN, 0, NaN },
        { opAdd, 0.1L, 0.2L, 0.1L + 0.2L },
        { opAdd, Inf, -Inf, NaN },
        { opSub, 0.3L, 0.1L, 0.3L - 0.1L },
        { opMul, 0.1L, 3, 0.1L * 3 },
        { opDiv, 1, 3, 1.0L / 3.0L },
        { opDiv, 1, 0, 0 },
        { opDiv, 0, 0, 0 },
        { opDiv, -5, -0.0L, 0 },
        { opDiv, 1, NaN, 0 },
        { opDiv, NaN, 2, NaN },
        { opPower, 2, 0.5L, std::exp(0.5L * std::log(2.0L)) },
        { opPower, 0, 0.5L, 0 },
        { opPower, -1, 0.5L, 0 },
        { opPower, -8, 2, 0 },
        { opPower, NaN, 1, 0 },
        { opPower, 2, NaN, NaN },
        { opCos, 1, 0, std::cos(1.0L) },
        { opCos, belowBig, 0, std::cos(belowBig) },
        { opCos, big, 0, 0 },
        { opCos, -big, 0, 0 },
        { opCos, Inf, 0, 0 },
        { opCos, NaN, 0, NaN },
        { opSin, 1, 0, std::sin(1.0L) },
        { opSin, -big, 0, 0 },
        { opSin, NaN, 0, NaN },
        { opExp, 1, 0, std::exp(1.0L) },
        { opExp, 20000, 0, Inf },
        { opLn, 10, 0, std::log(10.0L) },
        { opLn, 0, 0, 0 },
        { opLn, -1, 0, 0 },
        { opLn, NaN, 0, 0 },
        { opSqrt, 2, 0, std::sqrt(2.0L) },
        { opSqrt, -4, 0, 0 },
        { opSqrt, NaN, 0, 0 },
        { opArctan, 1, 0, std::atan(1.0L) },
        { opArctan, NaN, 0, NaN },
        { opSquare, 1.1L, NaN, 1.1L * 1.1L },
        { opCube, 1.1L, NaN, (1.1L * 1.1L) * 1.1L },
        { opFourth, 1.1L, NaN, ((1.1L * 1.1L) * 1.1L) * 1.1L },
        { opAbs, -2, 0, 2 },
        { opAbs, -0.0L, 0, 0 },
        { opAbs, NaN, 0, NaN },
        { opMax, 1, 2, 2 },
        { opMax, 2, 1, 2 },
        { opMax, NaN, 1, NaN },
        { opMax, 1, NaN, 1 },
        { opMin, 1, 2, 1 },
        { opMin, 2, 1, 1 },
        { opMin, NaN, 1, NaN },
        { opMin, 1, NaN, 1 },
        { opHeav, 0, 0, 1 },
        { opHeav, -0.0L, 0, 1 },
        { opHeav, 0x1p-16000L, 0, 1 },
        { opHeav, -0x1p-16000L, 0, 0 },
        { opHeav, NaN, 0, 0 },
        { opArg, 0, -1, Pi / 2 },
        { opArg, 0, 0, Pi / 2 },
        { opArg, NaN, 1, Pi / 2 },
        { opArg, -1, 0, -Pi },
        { opArg, 1, 1, std::atan(1.0L) },
        { opArg, -1, 1, std::atan(-1.0L) + Pi },
        { opArg, -1, -1, std::atan(1.0L) - Pi },
        { opArg, -1, NaN, NaN },
        { opSinh, 1.5L, 0, (std::exp(1.5L) - std::exp(-1.5L)) / 2 },
        { opSinh, 20000, 0, Inf },
        { opCosh, 1.5L, 0, (std::exp(1.5L) + std::exp(-1.5L)) / 2 },
        { opCosh, -20000, 0, Inf },
        { opTanh, 0.5L, 0, (std::exp(0.5L) - std::exp(-0.5L)) / (std::exp(0.5L) + std::exp(-0.5L)) },
        { opTanh, 20000, 0, NaN }, // infinity over infinity
        { opR, 3, 4, 5 },
        { opR, NaN, 4, NaN },
        { opFr, 2.75L, 0, 0.75L },
        { opFr, -2.75L, 0, -0.75L },
        { opFr, -1.25L, 0, -0.25L },
        { opFr, Inf, 0, NaN },
        { opLt, 1, 2, 1 },
        { opLt, 2, 2, 0 },
        { opLt, NaN, 2, 0 },
        { opLe, 2, 2, 1 },
        { opLe, 3, 2, 0 },
        { opLe, 2, NaN, 0 },
        { opEq, 2, 2, 1 },
        { opEq, 2, 3, 0 },
        { opEq, 2, NaN, 1 },
        { opEq, NaN, 2, 1 },
        { opNe, 2, 3, 1 },
        { opNe, 2, 2, 0 },
        { opNe, 2, NaN, 0 },
        { opNe, NaN, NaN, 0 },
        { opTan, 1, 0, std::sin(1.0L) / std::cos(1.0L) },
        { opTan, big, 0, 0 },
        { opTan, NaN, 0, 0 },
        { opArcsin, 1, 0, Pi / 2 },
        { opArcsin, -1, 0, -Pi / 2 },
        { opArcsin, 0.5L, 0, std::atan(0.5L / std::sqrt(1 - 0.5L * 0.5L)) },
        { opArcsin, 1.5L, 0, 0 },
        { opArcsin, -1.5L, 0, 0 },
        { opArcsin, NaN, 0, NaN },
        { opArccos, -1, 0, Pi },
        { opArccos, 0, 0, Pi / 2 },
        { opArccos, 1, 0, 0 },
        { opArccos, 0.5L, 0, std::atan(std::sqrt(1 - 0.5L * 0.5L) / 0.5L) },
        { opArccos, -0.5L, 0, std::atan(std::sqrt(1 - 0.5L * 0.5L) / -0.5L) + Pi },
        { opArccos, 2, 0, 0 },
        { opArccos, -2, 0, 0 },
        { opArccos, NaN, 0, 0 },
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::string(OpNames[c.code]) + "(" + std::to_string(static_cast<double>(c.a)) + ", "
            + std::to_string(static_cast<double>(c.b)) + ")");
        EXPECT_TRUE(Same(Execute(c.code, c.a, c.b), c.expected));
    }
}

TEST(Operations, AgreeWithTheMathematics)
{
    EXPECT_NEAR(static_cast<double>(Execute(opArcsin, 0.5L)), PiDecimal / 6, 1e-15);
    EXPECT_NEAR(static_cast<double>(Execute(opArccos, 0.5L)), PiDecimal / 3, 1e-15);
    EXPECT_NEAR(static_cast<double>(Execute(opArg, -1, 1)), 3 * PiDecimal / 4, 1e-15);
    EXPECT_NEAR(static_cast<double>(Execute(opSinh, 1.5L)), std::sinh(1.5), 1e-15);
    EXPECT_NEAR(static_cast<double>(Execute(opTanh, -0.5L)), std::tanh(-0.5), 1e-15);
}

TEST(Operations, LeavesAndOpUnusedDoNothing)
{
    for (std::uint16_t code : { opVariable, opConstant, opParameter, opUnused }) {
        SCOPED_TRACE(OpNames[code]);
        EXPECT_EQ(Execute(code, 5, 6), -123.0L);
    }
}

TEST(Operations, ConstantsHaveTheirExactBits)
{
    struct Bits {
        long double value;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    };
    const Bits cases[] = {
        { Pi, 0x4000, 0xC90FDAA22168C235 },
        { TwoPi, 0x4001, 0xC90FDAA22168C235 },
        { HalfPi, 0x3FFF, 0xC90FDAA22168C235 },
        { -HalfPi, 0xBFFF, 0xC90FDAA22168C235 },
        { SmallestU1, 0x3FBC, 0xBCE5086492111AEB },
    };
    for (const Bits& c : cases) {
        std::uint64_t significand;
        std::uint16_t exponent;
        std::memcpy(&significand, &c.value, 8);
        std::memcpy(&exponent, reinterpret_cast<const char*>(&c.value) + 8, 2);
        EXPECT_EQ(exponent, c.signAndExponent);
        EXPECT_EQ(significand, c.significand);
    }
    // The decimal values round to the same extended numbers.
    EXPECT_EQ(Pi, PiDecimal);
    EXPECT_EQ(SmallestU1, 1e-20L);
}

// A product of the factors one after another up to 1025 factors; repeated squaring above. The
// sign rule and the reciprocal step are the same on both sides of the boundary.
TEST(IntPower, MultipliesInOrderAndSquaresForHugeExponents)
{
    auto product = [](long double a, int n) {
        long double r = a;
        for (int i = 1; i < n; ++i)
            r = r * a;
        return r;
    };
    const OpCase cases[] = {
        { opIntPower, 2, -2, 0.25L },
        { opIntPower, 0, 0, 1 },
        { opIntPower, NaN, 0, 1 },
        { opIntPower, 0, -2, 0 },
        { opIntPower, 0, -3, 0 },
        { opIntPower, 7, 1, 7 },
        { opIntPower, 3, -3, 1 / ((3.0L * 3.0L) * 3.0L) },
        { opIntPower, -0.0L, 0, 1 },
        { opIntPower, -0.0L, -1, -0.0L }, // 0 stays 0, sign and all
        { opIntPower, 1.1L, 1025, product(1.1L, 1025) },
        { opIntPower, 1.1L, -1025, 1 / product(1.1L, 1025) },
        { opIntPower, 1.0001L, 1025, product(1.0001L, 1025) },
        { opIntPower, 2, 1026, 0x1p1026L },
        { opIntPower, -2, 1027, -0x1p1027L },
        { opIntPower, 0.5L, 3000, 0x1p-3000L },
        { opIntPower, 2, -3000, 0x1p-3000L },
        { opIntPower, 2, 1e9L, Inf },
        { opIntPower, 2, -1e9L, 0 },
        { opIntPower, 0.5L, 1e9L, 0 },
        { opIntPower, -1, 1e9L, 1 },
        { opIntPower, -1, 1e9L + 1, -1 },
        { opIntPower, 1, 0x1p31L, 1 },
        { opIntPower, -1, 0x1p31L + 1, -1 },
        { opIntPower, -1, 9223372036854775807.0L, -1 },
        { opIntPower, -1, -0x1p63L, 1 },
        { opIntPower, 2, -0x1p63L, 0 },
        { opIntPower, 1.5L, 0x1p62L, Inf },
        { opIntPower, 2, NaN, NaN },
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.a)) + "^" + std::to_string(static_cast<double>(c.b)));
        EXPECT_TRUE(Same(Execute(c.code, c.a, c.b), c.expected));
    }
    // Repeated squaring stays close to the true power: the relative error grows like n * 2^-64.
    for (long double n : { 1026.0L, 5000.0L, 1e6L, 1e12L }) {
        SCOPED_TRACE(static_cast<double>(n));
        const long double a = 1.0L - 1e-12L;
        const long double truePower = std::pow(a, n);
        EXPECT_NEAR(static_cast<double>(Execute(opIntPower, a, n) / truePower), 1.0, 1e-6);
    }
}

// ph(a) is a reduced to [-pi, pi] through t = (a / 2) / pi rounded to the nearest integer, ties to
// the even one.
TEST(Ph, ReducesToPlusMinusPi)
{
    EXPECT_TRUE(Same(Execute(opPh, Pi), Pi));
    EXPECT_TRUE(Same(Execute(opPh, -Pi), -Pi));
    EXPECT_TRUE(Same(Execute(opPh, 0), 0));
    EXPECT_TRUE(Same(Execute(opPh, 2 * Pi), 0));
    EXPECT_NEAR(static_cast<double>(Execute(opPh, 3 * TwoPi)), 0.0, 1e-17);
    // t = 1.5 exactly rounds to 2: the result is -pi.
    const long double threeHalvesTurn = 1.5L * TwoPi;
    ASSERT_EQ((threeHalvesTurn / 2) / Pi, 1.5L);
    EXPECT_TRUE(Same(Execute(opPh, threeHalvesTurn), -Pi));
    EXPECT_NEAR(static_cast<double>(Execute(opPh, 7)), 7 - 2 * PiDecimal, 1e-15);
    EXPECT_NEAR(static_cast<double>(Execute(opPh, -7)), -7 + 2 * PiDecimal, 1e-15);
    // From |t| = 2^63 on, t is whole and the result 0; infinities and NaN give NaN.
    EXPECT_TRUE(Same(Execute(opPh, 0x1p64L * Pi), 0));
    EXPECT_TRUE(Same(Execute(opPh, -0x1p70L), 0));
    EXPECT_TRUE(Same(Execute(opPh, 0x1p16000L), 0));
    EXPECT_TRUE(Same(Execute(opPh, Inf), NaN));
    EXPECT_TRUE(Same(Execute(opPh, NaN), NaN));
}

TEST(Rn, DrawsOnceAndComparesWithTheRoundedLowWords)
{
    struct RnCase {
        long double a, b;
        std::uint32_t n, m; // low 16 bits of a and b rounded, ties to even
    };
    const RnCase cases[] = {
        { 6, 1, 6, 1 },
        { 1, 0, 1, 0 },
        { 0, 0, 0, 0 },
        { 2, 5, 2, 5 },
        { 2.5L, 0.5L, 2, 0 },
        { 3.5L, 1.5L, 4, 2 },
        { 65536 + 7, -1, 7, 65535 },
        { -1, 3, 65535, 3 },
        { 0x1p70L + 0, 0, 0, 0 },
        { NaN, 0, 0, 0 },
        { 10, Inf, 10, 0 },
    };
    for (std::uint32_t seed : { 0u, 1u, 12345678u, 0xFFFFFFFFu }) {
        for (const RnCase& c : cases) {
            SCOPED_TRACE(std::to_string(seed) + ": rn(" + std::to_string(static_cast<double>(c.a)) + ", "
                + std::to_string(static_cast<double>(c.b)) + ")");
            TReferenceGenerator g { seed };
            RandomState = seed;
            const long double expected = g.Integer(c.n) == c.m ? 1.0L : 0.0L;
            EXPECT_TRUE(Same(Execute(opRn, c.a, c.b), expected));
            EXPECT_EQ(RandomState, g.state);
        }
    }
    // rn(1, 0) and rn(0, 0) always give 1, rn(2, 5) always 0.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Execute(opRn, 1, 0), 1.0L);
        EXPECT_EQ(Execute(opRn, 0, 0), 1.0L);
        EXPECT_EQ(Execute(opRn, 2, 5), 0.0L);
    }
}

TEST(Rm, DrawsTwiceInTheBoxMullerForm)
{
    auto expected = [](TReferenceGenerator& g, long double a, long double b) {
        long double u1 = g.Real();
        if (u1 < 1e-20L)
            u1 = 1e-20L;
        const long double s = std::sqrt(std::log(u1) * -2.0L);
        const long double u2 = g.Real();
        return a + b * (std::cos(u2 * 2 * PiDecimal) * s);
    };
    // The state before a step that lands on 0, so that the first draw is 0 and is raised to 1e-20.
    const std::uint32_t beforeZero = TReferenceGenerator::StateBefore(0);
    for (std::uint32_t seed : { 0u, 7u, 86399999u, beforeZero }) {
        SCOPED_TRACE(seed);
        TReferenceGenerator g { seed };
        RandomState = seed;
        const long double value = expected(g, 3, 2);
        EXPECT_TRUE(Same(Execute(opRm, 3, 2), value));
        EXPECT_EQ(RandomState, g.state);
        if (seed == beforeZero) {
            EXPECT_NEAR(static_cast<double>(value), 3 + 2 * std::sqrt(-2 * std::log(1e-20)), 1e-9);
        }
    }
}

} // namespace

namespace {

// A costly routine is skipped when its operands repeat bit for bit; the values must stay those of a
// formula that runs every routine, on operands that repeat, change, come back, differ only in the
// sign of zero or in a NaN's payload.
TEST(Operations, CostlyRoutinesSkippedOnRepeatedOperandsGiveWhatTheyWouldCompute)
{
    const char* const formulas[] = {
        "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)",
        "x^y+exp(z)-ln(y)+sqrt(x)",
        "sqrt(x^2+y^2)-arctan(z)",
        "ph(9*x)+arg(x,y)+r(y,z)",
        "sinh(x)+cosh(y)+tan(z)-tanh(x)",
        "arcsin(x/4)+arccos(y/4)",
        "x^1500+y^-1100+z^3",
    };
    long double negativeNaN = -NaN, otherNaN;
    std::memcpy(&otherNaN, &NaN, sizeof otherNaN);
    reinterpret_cast<unsigned char*>(&otherNaN)[0] ^= 1; // another payload
    const long double points[][3] = {
        { 0.5L, 1.25L, -2 }, { 0.5L, 1.25L, -1.75L }, { 0.5L, 1.25L, -1.75L }, { 0.5L, 1.5L, -1.75L },
        { 0.75L, 1.5L, -1.75L }, { 0.5L, 1.25L, -2 }, { 0.0L, 0.0L, 0.0L }, { -0.0L, 0.0L, -0.0L },
        { -0.0L, -0.0L, -0.0L }, { NaN, 1, 2 }, { otherNaN, 1, 2 }, { negativeNaN, 1, 2 }, { 1, Inf, -Inf },
        { 1, Inf, -Inf }, { 1.0000000001L, 1, 1 },
    };
    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        bool error = false;
        TCompiledFormula remembering(text, "xyz", "abcdef", error);
        ASSERT_FALSE(error);
        for (const auto& p : points) {
            SCOPED_TRACE(ExtendedBits(p[0]) + " " + ExtendedBits(p[1]) + " " + ExtendedBits(p[2]));
            TCompiledFormula fresh(text, "xyz", "abcdef", error);
            EXPECT_EQ(ExtendedBits(remembering.Evaluate(p[0], p[1], p[2])), ExtendedBits(fresh.Evaluate(p[0], p[1], p[2])));
        }
    }
}

// The random routines draw at every run, however their operands repeat.
TEST(Operations, RandomRoutinesRunEveryTime)
{
    bool error = false;
    TCompiledFormula formula("rn(2,0)+rm(0,1)", "xyz", "abcdef", error);
    ASSERT_FALSE(error);
    RandomState = 12345;
    TReferenceGenerator reference { 12345 };
    for (int run = 0; run < 3; ++run) {
        formula.Evaluate(1, 2, 3);
        for (int draw = 0; draw < 3; ++draw) // rn once, rm twice
            reference.Step();
    }
    EXPECT_EQ(RandomState, reference.state);
}

} // namespace
