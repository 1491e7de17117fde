// The arithmetic of the forty operation codes as functions of the operand values, with the exact
// constants they use. The routines of the operation list (Operations.cpp) and the shared program
// (Program.h) both compute through ValueOf, so both give the same bits for the same operands.
//
// Every function gives a value for every input: the guarded cases yield fixed values, and every
// comparison is written so that a NaN operand takes the branch whose result OpCodes.h documents.
#pragma once

#include "formula/ExtendedSinCos.h"
#include "formula/OpCodes.h"
#include "formula/Random.h"

#include <cmath>
#include <cstdint>

// Exact extended values (significands as written, checked bit for bit in the tests).
constexpr long double Pi = 0xC.90FDAA22168C235p-2L;       // 0 4000 C90FDAA22168C235
constexpr long double TwoPi = 0xC.90FDAA22168C235p-1L;    // 0 4001 C90FDAA22168C235
constexpr long double HalfPi = 0xC.90FDAA22168C235p-3L;   // 0 3FFF C90FDAA22168C235
constexpr long double SmallestU1 = 0xB.CE5086492111AEBp-70L; // 0 3FBC BCE5086492111AEB, nearest to 1e-20

// cos and sin give 0 from 2^63 on, where the argument has no fractional bits left to reduce.
constexpr long double TwoToThe63 = 0x1p63L;

inline long double GuardedCos(long double a) { return std::fabs(a) >= TwoToThe63 ? 0.0L : ExtendedCos(a); }
inline long double GuardedSin(long double a) { return std::fabs(a) >= TwoToThe63 ? 0.0L : ExtendedSin(a); }

// GuardedSin and GuardedCos at once, bit for bit, reducing the argument once.
inline void GuardedSinCos(const long double& a, long double& sine, long double& cosine)
{
    if (std::fabs(a) >= TwoToThe63) {
        sine = cosine = 0.0L;
        return;
    }
    ExtendedSinCos(a, sine, cosine);
}

// a^n for a whole n >= 0: the product a * a * ... * a while there are at most 1024 multiplications,
// repeated squaring above that.
long double WholePower(long double a, std::uint64_t n);

// The power with a whole constant exponent b (opIntPower).
long double IntPowerValue(long double a, long double b);

// A whole value's low 16 bits as an unsigned number, after rounding to nearest (ties to even).
std::uint16_t LowWordOfRounded(long double v);

// The value of code `Code` for the operands a and b; b is not read by the codes of one operand (and
// by opSquare, opCube and opFourth, whose b is the exponent). rn and rm draw from the generator of
// Random.h; every other code depends on its operands alone. The leaves and opUnused give a.
template <std::uint16_t Code>
inline long double ValueOf(long double a, long double b)
{
    if constexpr (Code == opNeg)
        return -a;
    else if constexpr (Code == opAdd)
        return a + b;
    else if constexpr (Code == opSub)
        return a - b;
    else if constexpr (Code == opMul)
        return a * b;
    else if constexpr (Code == opDiv)
        return b == 0 || std::isnan(b) ? 0.0L : a / b;
    else if constexpr (Code == opIntPower)
        return IntPowerValue(a, b);
    else if constexpr (Code == opPower)
        return a <= 0 || std::isnan(a) ? 0.0L : std::exp(b * std::log(a));
    else if constexpr (Code == opCos)
        return GuardedCos(a);
    else if constexpr (Code == opSin)
        return GuardedSin(a);
    else if constexpr (Code == opExp)
        return std::exp(a);
    else if constexpr (Code == opLn)
        return a <= 0 || std::isnan(a) ? 0.0L : std::log(a);
    else if constexpr (Code == opSqrt)
        return a <= 0 || std::isnan(a) ? 0.0L : std::sqrt(a);
    else if constexpr (Code == opArctan)
        return std::atan(a);
    else if constexpr (Code == opSquare)
        return a * a;
    else if constexpr (Code == opCube)
        return (a * a) * a;
    else if constexpr (Code == opFourth)
        return ((a * a) * a) * a;
    else if constexpr (Code == opAbs)
        return std::fabs(a);
    else if constexpr (Code == opMax)
        return b >= a ? b : a;
    else if constexpr (Code == opMin)
        return a > b ? b : a;
    else if constexpr (Code == opHeav)
        return a >= 0 ? 1.0L : 0.0L;
    else if constexpr (Code == opPh) {
        // t = (a / 2) / pi; k = t rounded to the nearest integer, ties to even; (t - k) * 2 pi. From
        // 2^63 on t is whole and is its own k, giving 0; an infinite or NaN t gives NaN.
        const long double t = (a / 2.0L) / Pi;
        const long double k = std::fabs(t) < TwoToThe63 ? static_cast<long double>(std::llrint(t)) : t;
        return (t - k) * TwoPi;
    } else if constexpr (Code == opRn) {
        const std::uint16_t m = LowWordOfRounded(b);
        const std::uint16_t n = LowWordOfRounded(a);
        return RandomInteger(n) == m ? 1.0L : 0.0L;
    } else if constexpr (Code == opArg) {
        if (a > 0)
            return std::atan(b / a);
        if (a < 0)
            return b > 0 ? std::atan(b / a) + Pi : std::atan(b / a) - Pi;
        return HalfPi; // a = 0 or NaN
    } else if constexpr (Code == opSinh)
        return (std::exp(a) - std::exp(-a)) / 2.0L;
    else if constexpr (Code == opCosh)
        return (std::exp(a) + std::exp(-a)) / 2.0L;
    else if constexpr (Code == opR)
        return std::sqrt(a * a + b * b);
    else if constexpr (Code == opRm) {
        long double u1 = RandomReal();
        if (u1 < SmallestU1)
            u1 = SmallestU1;
        const long double s = std::sqrt(std::log(u1) * -2.0L);
        const long double u2 = RandomReal();
        const long double z = std::cos(u2 * TwoPi) * s;
        return a + b * z;
    } else if constexpr (Code == opFr)
        return a - std::trunc(a);
    else if constexpr (Code == opLt)
        return a < b ? 1.0L : 0.0L;
    else if constexpr (Code == opEq)
        return a == b || std::isnan(a) || std::isnan(b) ? 1.0L : 0.0L;
    else if constexpr (Code == opLe)
        return a <= b ? 1.0L : 0.0L;
    else if constexpr (Code == opNe)
        return a != b && !std::isnan(a) && !std::isnan(b) ? 1.0L : 0.0L;
    else if constexpr (Code == opTan) {
        const long double c = GuardedCos(a);
        return c == 0 || std::isnan(c) ? 0.0L : GuardedSin(a) / c;
    } else if constexpr (Code == opTanh) {
        const long double ea = std::exp(a), eNegA = std::exp(-a);
        return (ea - eNegA) / (ea + eNegA);
    } else if constexpr (Code == opArcsin) {
        // NaN falls through to the arctangent and comes out as NaN.
        if (a > 1 || a < -1)
            return 0.0L;
        if (a == 1)
            return HalfPi;
        if (a == -1)
            return -HalfPi;
        return std::atan(a / std::sqrt(1.0L - a * a));
    } else if constexpr (Code == opArccos) {
        // NaN falls through every test and gives 0.
        if (a > 1)
            return 0.0L;
        if (a > 0)
            return std::atan(std::sqrt(1.0L - a * a) / a);
        if (a == 0)
            return HalfPi;
        if (a >= -1)
            return std::atan(std::sqrt(1.0L - a * a) / a) + Pi;
        return 0.0L;
    } else {
        static_assert(Code <= opUnused, "every operation code has its value");
        return a;
    }
}

// ValueOf for a code known only at run time, each case inlined: an evaluator that steps through
// operations pays a jump, not a call, per operation. The leaves and opUnused give a.
[[gnu::always_inline]] inline long double ValueOfCode(std::uint16_t code, long double a, long double b)
{
    switch (code) {
    case opNeg: return ValueOf<opNeg>(a, b);
    case opAdd: return ValueOf<opAdd>(a, b);
    case opSub: return ValueOf<opSub>(a, b);
    case opMul: return ValueOf<opMul>(a, b);
    case opDiv: return ValueOf<opDiv>(a, b);
    case opIntPower: return ValueOf<opIntPower>(a, b);
    case opPower: return ValueOf<opPower>(a, b);
    case opCos: return ValueOf<opCos>(a, b);
    case opSin: return ValueOf<opSin>(a, b);
    case opExp: return ValueOf<opExp>(a, b);
    case opLn: return ValueOf<opLn>(a, b);
    case opSqrt: return ValueOf<opSqrt>(a, b);
    case opArctan: return ValueOf<opArctan>(a, b);
    case opSquare: return ValueOf<opSquare>(a, b);
    case opCube: return ValueOf<opCube>(a, b);
    case opFourth: return ValueOf<opFourth>(a, b);
    case opAbs: return ValueOf<opAbs>(a, b);
    case opMax: return ValueOf<opMax>(a, b);
    case opMin: return ValueOf<opMin>(a, b);
    case opHeav: return ValueOf<opHeav>(a, b);
    case opPh: return ValueOf<opPh>(a, b);
    case opRn: return ValueOf<opRn>(a, b);
    case opArg: return ValueOf<opArg>(a, b);
    case opSinh: return ValueOf<opSinh>(a, b);
    case opCosh: return ValueOf<opCosh>(a, b);
    case opR: return ValueOf<opR>(a, b);
    case opRm: return ValueOf<opRm>(a, b);
    case opFr: return ValueOf<opFr>(a, b);
    case opLt: return ValueOf<opLt>(a, b);
    case opEq: return ValueOf<opEq>(a, b);
    case opLe: return ValueOf<opLe>(a, b);
    case opNe: return ValueOf<opNe>(a, b);
    case opTan: return ValueOf<opTan>(a, b);
    case opTanh: return ValueOf<opTanh>(a, b);
    case opArcsin: return ValueOf<opArcsin>(a, b);
    case opArccos: return ValueOf<opArccos>(a, b);
    default: return a;
    }
}
