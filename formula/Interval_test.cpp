// The bounds of the operations: for random operand intervals, every value the engine computes at
// random points inside them (the ends, zeros of either sign, points near the edges of the guards)
// must lie inside the operation's bound; and the bound of a formula must hold F at every point of
// its box.
#include "formula/Interval.h"

#include "formula/CompiledFormula.h"
#include "formula/Express.h"
#include "formula/OpCodes.h"
#include "formula/OperationValues.h"
#include "formula/Program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using L = long double;
constexpr L Inf = std::numeric_limits<L>::infinity();

// ValueOf for a code known at run time.
L Value(std::uint16_t code, L a, L b) { return ValueOfCode(code, a, b); }

std::string Text(L v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", v);
    return text;
}

std::string Text(const TInterval& i)
{
    std::string text(1, '[');
    text += Text(i.Lo);
    text += ", ";
    text += Text(i.Hi);
    text += i.NaN ? "] or NaN" : "]";
    return text;
}

// Random operand intervals about the places where operations change their ways: 0, 1, the multiples
// of pi/2, and at scales from the tiny to the huge.
class TOperands {
public:
    explicit TOperands(std::uint64_t seed) : random_(seed) {}

    TInterval Interval()
    {
        static const L centres[] = { 0, 1, -1, 0.5L, -0.5L, HalfPi, -HalfPi, Pi, 3 * HalfPi, -2 * Pi, 10, -37.5L,
            1e-300L, -1e-4000L, 3e9L, -1e12L, 1e18L, 9.3e18L, 1e300L, -1e4000L, 11356, -11357 };
        static const L widths[] = { 0, 1e-4900L, 1e-19L, 1e-9L, 1e-3L, 0.1L, 1, 3, 7, 1e6L, 1e20L };
        const L centre = centres[Pick(std::size(centres))] * (1 + Unit() * 1e-3L) + (Pick(4) == 0 ? Unit() : 0);
        const L width = widths[Pick(std::size(widths))] * Unit();
        const L lo = centre - width * Unit(), hi = centre + width * Unit();
        return { std::min(lo, hi), std::max(lo, hi), false };
    }

    // Points of the interval: its ends, zeros where it holds 0, the edges of the guards it holds,
    // and points spread over it.
    std::vector<L> Points(const TInterval& i)
    {
        std::vector<L> points = { i.Lo, i.Hi };
        for (const L special : { 0.0L, -0.0L, 1.0L, -1.0L, HalfPi, -HalfPi })
            if (i.Lo <= special && special <= i.Hi)
                points.push_back(special);
        for (int n = 0; n < 24; ++n) {
            const L t = Unit();
            points.push_back(std::min(i.Hi, std::max(i.Lo, i.Lo + (i.Hi - i.Lo) * t)));
        }
        // Neighbours of the ends, inside.
        points.push_back(std::nextafter(i.Lo, i.Hi));
        points.push_back(std::nextafter(i.Hi, i.Lo));
        return points;
    }

    L Unit() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    std::mt19937_64 random_;
};

// Every code but the random ones and the leaves, on random intervals: the value at every point is in
// the bound.
TEST(Interval, EveryOperationsValuesLieInItsBound)
{
    TOperands operands(1234);
    const L exponents[] = { 0, 1, 2, 3, 5, 6, -1, -2, -3, -4, 7, 1025, 1026, -1027, 1e9L, 0.5L, -0.5L };
    for (std::uint16_t code = opNeg; code < OpCodeCount; ++code) {
        if (code == opRn || code == opRm)
            continue;
        SCOPED_TRACE(std::string(OpNames[code]));
        int failures = 0;
        for (int trial = 0; trial < 3000 && failures < 5; ++trial) {
            const TInterval a = operands.Interval();
            TInterval b = OpArity[code] == 2 ? operands.Interval() : TInterval::Point(0);
            if (code == opIntPower)
                b = TInterval::Point(exponents[operands.Pick(std::size(exponents))]);
            const TInterval bound = BoundOf(code, a, b);
            const std::vector<L> as = operands.Points(a), bs = OpArity[code] == 2 && code != opIntPower ? operands.Points(b) : std::vector<L> { b.Lo };
            for (std::size_t n = 0; n < as.size(); ++n)
                for (std::size_t m = 0; m < bs.size(); m += (n % 3) + 1) {
                    const L v = Value(code, as[n], bs[m]);
                    if (!bound.Holds(v) && ++failures <= 5)
                        ADD_FAILURE() << "a " << Text(as[n]) << " in " << Text(a) << ", b " << Text(bs[m]) << " in " << Text(b)
                                      << ": " << Text(v) << " outside " << Text(bound);
                }
        }
    }
}

// Operands that may be infinite or NaN: the comparisons and heav still bound their 0 or 1, every
// other bound holds everything.
TEST(Interval, InfiniteOrNaNOperandsAreBoundedByWhatTheyMayGive)
{
    const L nan = std::numeric_limits<L>::quiet_NaN();
    const TInterval wide[] = { TInterval::Unknown(), { 1, Inf, false }, { -Inf, -1, false }, { 2, 3, true } };
    const L points[][4] = { { -Inf, nan, 0, Inf }, { 1, 1e4000L, Inf, 2 }, { -Inf, -1, -5, -1e300L }, { 2, 3, nan, 2.5L } };
    for (std::uint16_t code = opNeg; code < OpCodeCount; ++code) {
        SCOPED_TRACE(std::string(OpNames[code]));
        for (std::size_t i = 0; i < std::size(wide); ++i)
            for (std::size_t j = 0; j < std::size(wide); ++j) {
                const TInterval bound = BoundOf(code, wide[i], wide[j]);
                if (code == opRn || code == opRm)
                    continue;
                for (const L a : points[i])
                    for (const L b : points[j])
                        EXPECT_TRUE(bound.Holds(Value(code, a, b)))
                            << Text(a) << ", " << Text(b) << " gives " << Text(Value(code, a, b)) << " outside " << Text(bound);
            }
    }
    // What heav and the comparisons prove about ranges that hold no NaN.
    EXPECT_EQ(BoundOf(opHeav, { 0, 5, false }, {}).Lo, 1);
    EXPECT_EQ(BoundOf(opHeav, { -5, -1, true }, {}).Hi, 0);
    EXPECT_EQ(BoundOf(opLt, { 0, 1, false }, { 2, 3, false }).Lo, 1);
    EXPECT_EQ(BoundOf(opLt, { 0, 1, true }, { 2, 3, false }).Lo, 0);
    EXPECT_EQ(BoundOf(opEq, { 0, 1, false }, { 2, 3, false }).Hi, 0);
    EXPECT_EQ(BoundOf(opEq, { 0, 1, false }, { 2, 3, true }).Hi, 1);
}

// The sine and the cosine bounded at once are the bounds of each by itself, bit for bit, on random
// intervals, whole turns and more, and operands that may be infinite or NaN.
TEST(Interval, SineAndCosineBoundedAtOnceAreTheBoundsOfEach)
{
    TOperands operands(99);
    std::vector<TInterval> intervals = { TInterval::Unknown(), { 1, Inf, false }, { 2, 3, true }, { 0, 7, false },
        { 0x1p62L, 0x1p62L, false }, { -0x1p63L, -1, false } };
    for (int n = 0; n < 20000; ++n)
        intervals.push_back(operands.Interval());
    const auto bits = [](const TInterval& i) {
        char text[80];
        std::snprintf(text, sizeof text, "%La %La %d", i.Lo, i.Hi, static_cast<int>(i.NaN));
        return std::string(text);
    };
    for (const TInterval& a : intervals) {
        TInterval sine, cosine;
        SinAndCosBounds(a, sine, cosine);
        ASSERT_EQ(bits(sine), bits(BoundOf(opSin, a, {}))) << Text(a);
        ASSERT_EQ(bits(cosine), bits(BoundOf(opCos, a, {}))) << Text(a);
    }
}

// A bound of a sine or a cosine reaches 1 or -1 only where a peak lies between the ends; elsewhere it
// stays within a little of the values at the ends.
TEST(Interval, SineAndCosineReachTheirPeaksOnlyWhereTheyLie)
{
    struct TRow {
        std::uint16_t code;
        L lo, hi;
        bool top, bottom; // whether 1 and -1 lie between the ends
    };
    const TRow rows[] = {
        { opSin, 1.0L, 1.2L, false, false }, { opSin, 1.5L, 1.6L, true, false }, { opSin, 2.0L, 2.5L, false, false },
        { opSin, -2.0L, -1.2L, false, true }, { opSin, 1.0L, 4.8L, true, true }, { opSin, 7.7L, 7.9L, true, false },
        { opCos, 0.2L, 0.3L, false, false }, { opCos, 3.0L, 3.2L, false, true }, { opCos, -0.1L, 0.1L, true, false },
        { opCos, 6.0L, 6.5L, true, false }, { opCos, -4.0L, -3.5L, false, false }, { opCos, 1e6L, 1e6L + 0.5L, true, false },
        { opCos, 1e6L + 0.5L, 1e6L + 1, false, false },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(OpNames[row.code]) + " over " + Text(TInterval { row.lo, row.hi, false }));
        const TInterval bound = BoundOf(row.code, { row.lo, row.hi, false }, {});
        const L ends[2] = { Value(row.code, row.lo, 0), Value(row.code, row.hi, 0) };
        EXPECT_EQ(bound.Hi >= 1, row.top) << Text(bound);
        EXPECT_EQ(bound.Lo <= -1, row.bottom) << Text(bound);
        if (!row.top) {
            EXPECT_LT(bound.Hi, std::max(ends[0], ends[1]) + 1e-12L) << Text(bound);
        }
        if (!row.bottom) {
            EXPECT_GT(bound.Lo, std::min(ends[0], ends[1]) - 1e-12L) << Text(bound);
        }
    }
}

// The bound of a formula over a box holds F at every point of the box, and is narrow enough to tell
// the sign of F on boxes away from the surface.
TEST(Interval, AFormulasBoundHoldsItsValuesOverTheBox)
{
    struct TRow {
        const char* formula;
        TInterval box[3];
        int sign; // 1: the bound proves F >= 0, -1: F < 0, 0: nothing asked
    };
    const TRow rows[] = {
        { "x^2+y^2+z^2-1", { { 1.1L, 1.2L }, { 0, 0.1L }, { -0.1L, 0 } }, 1 },
        { "x^2+y^2+z^2-1", { { -0.2L, 0.1L }, { 0, 0.1L }, { -0.1L, 0.3L } }, -1 },
        { "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09", { { 0.55L, 0.6L }, { 0, 0.05L }, { -0.05L, 0 } }, -1 },
        { "sin(3.1416*x)*cos(3.1416*y)+sin(3.1416*y)*cos(3.1416*z)+sin(3.1416*z)*cos(3.1416*x)",
          { { 0.45L, 0.46L }, { 0.02L, 0.06L }, { 0.45L, 0.5L } }, 1 },
        { "x/y+ln(z)-sqrt(x)", { { -1, 1 }, { -1, 1 }, { -1, 2 } }, 0 },
        { "x^y+exp(z)-arctan(x*y)", { { 0.1L, 3 }, { -2, 2 }, { -5, 5 } }, 0 },
        { "arcsin(x)+arccos(y)+tan(z)+tanh(x*y)", { { -1.5L, 1.5L }, { -1, 0.5L }, { -1, 1 } }, 0 },
        { "ph(7*x)+arg(y,z)+r(x,y)+fr(3*z)+sinh(y)-cosh(z)", { { -2, 2 }, { -3, 3 }, { 0.5L, 1 } }, 0 },
        { "heav(x)+lt(y,z)+min(x,y)-max(y,z)+abs(z)+x^-3", { { 0.1L, 2 }, { -2, 2 }, { -1, 1 } }, 0 },
    };
    std::mt19937_64 random(5);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.formula);
        TExpress express;
        express.SetExpression(row.formula);
        const TFormulaProgram program(*express.Compiled());
        TProgramState state(program);
        const TInterval bound = state.Bound(row.box);
        if (row.sign > 0) {
            EXPECT_GE(bound.Lo, 0) << Text(bound);
        }
        if (row.sign < 0) {
            EXPECT_LT(static_cast<double>(bound.Hi), 0) << Text(bound);
        }
        for (int n = 0; n < 2000; ++n) {
            L p[3];
            for (int c = 0; c < 3; ++c) {
                const L t = n < 8 ? (n >> c & 1) : std::uniform_real_distribution<double>(0, 1)(random);
                p[c] = row.box[c].Lo + (row.box[c].Hi - row.box[c].Lo) * t;
            }
            const L v = express.Eval(p[0], p[1], p[2]);
            EXPECT_TRUE(bound.Holds(v)) << Text(p[0]) << " " << Text(p[1]) << " " << Text(p[2]) << ": " << Text(v) << " outside " << Text(bound);
        }
    }
}

} // namespace
