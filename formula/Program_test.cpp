// The shared program against the operation list it is made from: every evaluation, whichever
// operations it skips or takes from a table, must give the bits that TCompiledFormula::Evaluate and
// TExpress give at the same point.
#include "formula/Program.h"

#include "formula/CompiledFormula.h"
#include "formula/Express.h"
#include "formula/ExtendedTesting.h"
#include "formula/OpCodes.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Formulas over every code but rn and rm, with the guarded cases in reach of the points below.
const char* const Formulas[] = {
    "x^2+y^2+z^2-1",
    "sin(3.1416*x)*cos(3.1416*y)+sin(3.1416*y)*cos(3.1416*z)+sin(3.1416*z)*cos(3.1416*x)",
    "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09",
    "x/y+y/z-z/x",
    "x^y+ln(z)-exp(x)+y^0.5",
    "x^3+y^4-z^5+x^-2+(y*z)^7",
    "arctan(x)+abs(y)-max(x,z)+min(y,z)",
    "heav(x)+ph(7*y)+arg(x,z)+r(y,z)",
    "sinh(x)-cosh(y)+tanh(z)+tan(x*y)",
    "arcsin(x)+arccos(y)+fr(3*z)",
    "lt(x,y)+eq(y,z)+le(z,x)+ne(x,y)",
    "2*a-b+x-x",
    "3",
    "x",
    "z",
    "2*y",
    "-(x*y)+sqrt(z)-exp(12000*x)+exp(12000*x)",
    "sin(x)+cos(y)*sin(z)*cos(x*z)-ln(y*y+z)",
    "x^1500-max(sin(z),cos(y))",
    // Repeated operations and constants, and sines paired with cosines: of one coordinate, of a
    // constant, of what depends on z in the rows, cosine first, beside tan, and past the guard's 2^63.
    "sin(2*x)+cos(2*x)*sin(2*x)+(x+x)/(x+x)-cos(y)",
    "cos(x*z)-sin(x*z)+tan(x*z)+sin(0.5)*cos(0.5)",
    "sin(1e19*y)+cos(1e19*y)+sin(1e18*z)*cos(1e18*z)",
    "sin(a*x)+cos(b*x)+sin(x)+cos(x)",
};

const double Specials[] = { 0.0, -0.0, 1.0, -1.0, 0.5, -2.0, 1.5707963267948966, 1e300, -1e-300, 9.3e18, Inf, -Inf, NaN };

std::string Bits(long double value) { return ExtendedBits(value); }

std::string Bits(double value) { return Bits(static_cast<long double>(value)) + (std::signbit(value) ? "-" : "+"); }

// Coordinates: the specials, then values spread over [-3, 3].
std::vector<double> Coordinates(std::mt19937_64& random, std::size_t count)
{
    std::vector<double> values(std::begin(Specials), std::end(Specials));
    std::uniform_real_distribution<double> spread(-3.0, 3.0);
    while (values.size() < count)
        values.push_back(spread(random));
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

// A formula compiled for TExpress, its program and one state of it, and F from a fresh operation
// list at any point.
struct TCompiled {
    explicit TCompiled(const char* text) : express(Compile(text)), program(*express->Compiled()), state(program) {}

    static std::unique_ptr<TExpress> Compile(const char* text)
    {
        auto compiled = std::make_unique<TExpress>();
        compiled->SetExpression(text);
        return compiled;
    }

    long double Plain(long double x, long double y, long double z) const
    {
        bool error = false;
        TCompiledFormula fresh(express->Expression(), "xyz", "abcdef", error);
        return fresh.Evaluate(x, y, z);
    }

    std::unique_ptr<TExpress> express;
    TFormulaProgram program;
    TProgramState state;
};

TEST(FormulaProgram, EveryEvaluationGivesTheBitsOfTheOperationList)
{
    std::mt19937_64 random(17);
    for (const char* text : Formulas) {
        SCOPED_TRACE(text);
        TCompiled formula(text);
        TProgramState& state = formula.state;
        const std::vector<double> xs = Coordinates(random, 20), ys = Coordinates(random, 20), zs = Coordinates(random, 20);
        for (std::size_t n = 0; n < xs.size(); ++n) {
            // Each point changes one, two or three coordinates of the one before.
            const double x = xs[n], y = ys[n / 2], z = zs[n / 3];
            SCOPED_TRACE(Bits(x) + " " + Bits(y) + " " + Bits(z));
            const TCoordinate point[3] = { { x, -1 }, { y, -1 }, { z, -1 } };
            const std::string expected = Bits(formula.Plain(x, y, z));
            EXPECT_EQ(Bits(state.EvaluateAt(point)), expected);
            EXPECT_EQ(Bits(state.Evaluate(x, y, z)), expected);
        }
    }
}

// Points that differ from the one before only in the sign of a zero or in a NaN's payload are new
// points: what was computed for the one before must not stand in for them.
TEST(FormulaProgram, ZerosOfEitherSignAndNaNsOfEveryPayloadAreTheirOwnPoints)
{
    double otherNaN = NaN;
    reinterpret_cast<unsigned char*>(&otherNaN)[0] ^= 1;
    const double points[][3] = { { 0.0, 0.0, 0.0 }, { -0.0, 0.0, 0.0 }, { -0.0, -0.0, 0.0 }, { -0.0, -0.0, -0.0 },
        { 0.0, -0.0, -0.0 }, { NaN, 1, 2 }, { otherNaN, 1, 2 }, { -NaN, 1, 2 }, { 1, NaN, otherNaN }, { 1, otherNaN, NaN } };
    for (const char* text : { "x", "z", "arctan(x)+arctan(y)*arctan(z)", "x+y+z", "x/y+1/z", "(x+y)*(y+z)*(z+x)" }) {
        SCOPED_TRACE(text);
        TCompiled formula(text);
        TProgramState& state = formula.state;
        for (const auto& p : points) {
            SCOPED_TRACE(Bits(p[0]) + " " + Bits(p[1]) + " " + Bits(p[2]));
            const TCoordinate point[3] = { { p[0], -1 }, { p[1], -1 }, { p[2], -1 } };
            EXPECT_EQ(Bits(state.EvaluateAt(point)), Bits(formula.Plain(p[0], p[1], p[2])));
        }
    }
}

// Rows along z from tables on all three axes, with rows longer than a chunk of the row loops and
// ranges that start and end anywhere, between points evaluated on their own.
TEST(FormulaProgram, RowsGiveTheBitsOfEachPoint)
{
    std::mt19937_64 random(23);
    for (const char* text : Formulas) {
        SCOPED_TRACE(text);
        TCompiled formula(text);
        TProgramState& state = formula.state;
        const std::vector<double> xs = Coordinates(random, 2), ys = Coordinates(random, 15), zs = Coordinates(random, 600);
        state.Tabulate(0, xs);
        state.Tabulate(1, ys);
        state.Tabulate(2, zs);
        const std::int32_t ranges[][2] = { { 0, 600 }, { 255, 513 }, { 7, 8 }, { 599, 600 } };
        for (std::size_t row = 0; row < 2 * ys.size(); ++row) {
            const std::int32_t xPoint = static_cast<std::int32_t>(row % 2), yPoint = static_cast<std::int32_t>(row / 2);
            const auto& range = ranges[row % 4];
            std::vector<double> out(static_cast<std::size_t>(range[1] - range[0]));
            state.EvaluateRow(xPoint, yPoint, range[0], range[1], out.data());
            for (std::int32_t q = range[0]; q < range[1]; ++q) {
                const double expected = static_cast<double>(formula.Plain(xs[static_cast<std::size_t>(xPoint)], ys[static_cast<std::size_t>(yPoint)], zs[static_cast<std::size_t>(q)]));
                ASSERT_EQ(Bits(out[static_cast<std::size_t>(q - range[0])]), Bits(expected))
                    << "x " << xs[static_cast<std::size_t>(xPoint)] << " y " << ys[static_cast<std::size_t>(yPoint)] << " z " << zs[static_cast<std::size_t>(q)];
            }
            // A point evaluated between rows, off the tables, and one on them.
            const double z = zs[row % zs.size()];
            const TCoordinate off[3] = { { ys[row % ys.size()], -1 }, { z, -1 }, { xs[0], -1 } };
            EXPECT_EQ(Bits(state.EvaluateAt(off)), Bits(formula.Plain(off[0].Value, off[1].Value, off[2].Value)));
            const TCoordinate on[3] = { { xs[1], 1 }, { ys[yPoint], yPoint }, { z, static_cast<std::int32_t>(row % zs.size()) } };
            EXPECT_EQ(Bits(state.EvaluateAt(on)), Bits(formula.Plain(on[0].Value, on[1].Value, on[2].Value)));
        }
    }
}

// The gradient against TExpress::Gradient, at points whose coordinates are table points or not, in
// every combination, one after another so that each changes some coordinates of the one before.
TEST(FormulaProgram, GradientsGiveTheBitsOfTExpress)
{
    std::mt19937_64 random(29);
    for (const char* text : Formulas) {
        SCOPED_TRACE(text);
        TCompiled formula(text);
        TProgramState& state = formula.state;
        const std::vector<double> table[3] = { Coordinates(random, 16), Coordinates(random, 16), Coordinates(random, 16) };
        for (int c = 0; c < 3; ++c)
            state.Tabulate(c, table[c]);
        const std::vector<double> loose = Coordinates(random, 16);
        for (std::size_t n = 0; n < 64; ++n) {
            TCoordinate point[3];
            double p[3];
            for (int c = 0; c < 3; ++c) {
                const std::size_t q = (n + 5 * static_cast<std::size_t>(c)) / (c + 1) % 16;
                const bool onTable = (n >> c & 1) != 0;
                p[c] = onTable ? table[c][q] : loose[q];
                point[c] = { p[c], onTable ? static_cast<std::int32_t>(q) : -1 };
            }
            SCOPED_TRACE(Bits(p[0]) + " " + Bits(p[1]) + " " + Bits(p[2]));
            double g[3], expected[3];
            state.Gradient(point, g);
            formula.express->Gradient(p[0], p[1], p[2], expected);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Bits(g[c]), Bits(expected[c])) << "derivative " << c;
        }
    }
}

TEST(FormulaProgram, IsMadeOnlyOfFormulasWithoutRandomDraws)
{
    for (const char* text : { "rn(2,1)+x", "x+rm(0,1)" }) {
        SCOPED_TRACE(text);
        TExpress express;
        express.SetExpression(text);
        EXPECT_THROW(TFormulaProgram program(*express.Compiled()), Exception);
    }
}

// The parameters' values at the time the program is made are the ones it keeps.
TEST(FormulaProgram, KeepsTheParametersOfItsFormula)
{
    TExpress express;
    express.Params[0] = 2.5L;
    express.Params[2] = -4;
    express.SetExpression("a*x+c");
    const TFormulaProgram program(*express.Compiled());
    TProgramState state(program);
    EXPECT_EQ(state.Evaluate(2, 0, 0), 2.5L * 2 - 4);
}

// The copies of an operation are made once, and a sine and a cosine of one operand by one call.
TEST(FormulaProgram, MakesRepeatedOperationsOnceAndPairsASineWithItsCosine)
{
    TCompiled formula("sin(3*x)+cos(3*x)+sin(3*x)");
    const std::span<const TProgramOp> ops = formula.program.Ops();
    // 3*x, its sine and its cosine, and the two sums.
    ASSERT_EQ(ops.size(), 5u);
    const auto count = [&](auto take) { return std::count_if(ops.begin(), ops.end(), take); };
    EXPECT_EQ(count([](const TProgramOp& op) { return op.Code == opMul; }), 1);
    const auto sine = std::find_if(ops.begin(), ops.end(), [](const TProgramOp& op) { return op.Code == opSin; });
    const auto cosine = std::find_if(ops.begin(), ops.end(), [](const TProgramOp& op) { return op.Code == opCos; });
    ASSERT_TRUE(sine != ops.end() && cosine != ops.end());
    EXPECT_EQ(sine->Also, cosine->Res);
    EXPECT_TRUE(cosine->ByPartner);
    EXPECT_EQ(count([](const TProgramOp& op) { return op.Also >= 0 || op.ByPartner; }), 2);
    for (const double x : { 0.3, 2.0, -7.5, 1e19 })
        EXPECT_EQ(Bits(formula.state.Evaluate(x, 0, 0)), Bits(formula.Plain(x, 0, 0))) << x;
}

} // namespace
