#include "formula/Express.h"
#include "formula/Random.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr double H = 1e-5;

TEST(TExpress, StartsUncompiledWithFEqualToOne)
{
    TExpress e;
    EXPECT_EQ(e.Expression(), "x");
    EXPECT_EQ(e.VariableList(), "xyz");
    EXPECT_EQ(e.ParameterList(), "abcdef");
    for (long double p : e.Params)
        EXPECT_EQ(p, 1.0L);
    EXPECT_EQ(e.Eval(2, 3, 4), 1.0L);
    EXPECT_EQ(e.DerivX(2, 3, 4), 0.0);
    EXPECT_EQ(e.DerivY(2, 3, 4), 0.0);
    EXPECT_EQ(e.DerivZ(2, 3, 4), 0.0);
    EXPECT_FALSE(e.DrawsRandomNumbers());

    e.SetExpression("x");
    EXPECT_EQ(e.Eval(2, 3, 4), 2.0L);
}

TEST(TExpress, ForwardDifferencesEvaluateThePerturbedPointFirst)
{
    std::uint64_t bits;
    std::memcpy(&bits, &H, sizeof bits);
    EXPECT_EQ(bits, 0x3EE4F8B588E368F1u);

    TExpress e;
    e.SetExpression("x^2+y^2+z^2-1");
    EXPECT_EQ(e.Eval(1, 0, 0), 0.0L);
    // ((x*x + y*y) + z*z) - 1 with x + h formed in extended precision.
    const long double x1 = 1.0L + H;
    const long double f1 = ((x1 * x1 + 0.0L) + 0.0L) - 1.0L;
    EXPECT_EQ(e.DerivX(1, 0, 0), static_cast<double>(f1 / H));
    EXPECT_NEAR(e.DerivX(1, 0, 0), 2.00001, 1e-9);
    EXPECT_NEAR(e.DerivY(1, 0, 0), 0.00001, 1e-12);
    EXPECT_NEAR(e.DerivZ(0.5, -2, 3), 6.00001, 1e-9);
}

TEST(TExpress, AFailedAssignmentLeavesItUncompiledWithTheEarlierText)
{
    TExpress e;
    e.SetExpression("x*y");
    EXPECT_EQ(e.Eval(2, 3, 4), 6.0L);
    try {
        e.SetExpression("x*");
        ADD_FAILURE() << "accepted";
    } catch (const EExpressError& error) {
        EXPECT_EQ(error.Message(), "Error in Expression");
    }
    EXPECT_EQ(e.Expression(), "x*y");
    EXPECT_EQ(e.Eval(2, 3, 4), 1.0L);
    EXPECT_EQ(e.DerivX(2, 3, 4), 0.0);
    EXPECT_THROW(e.SetExpression(""), EExpressError);
    std::string tooDeep = "x"; // 32 terms: recognised, but 31 levels of additions
    for (int i = 1; i < 32; ++i)
        tooDeep += "+x";
    EXPECT_THROW(e.SetExpression(tooDeep), EExpressError);
    EXPECT_EQ(e.Expression(), "x*y");
    e.SetExpression(" x * y ");
    EXPECT_EQ(e.Expression(), " x * y ");
    EXPECT_EQ(e.Eval(2, 3, 4), 6.0L);
}

TEST(TExpress, TextsAreCutTo255Bytes)
{
    // "x", blanks up to 255 bytes, then a tail that would not compile.
    const std::string text = "x" + std::string(254, ' ') + "+*";
    TExpress e;
    e.SetExpression(text);
    EXPECT_EQ(e.Expression(), text.substr(0, 255));
    EXPECT_EQ(e.Eval(5, 0, 0), 5.0L);
    // Bytes above 127 are ordinary characters that no rule accepts.
    EXPECT_THROW(e.SetExpression("x\xB2"), EExpressError);
}

TEST(TExpress, LettersAndParametersTakeEffectAtTheNextAssignment)
{
    TExpress e;
    e.SetExpression("a*x");
    EXPECT_EQ(e.Eval(3, 0, 0), 3.0L);
    e.Params[0] = 2.5L;
    EXPECT_EQ(e.Eval(3, 0, 0), 3.0L);
    e.SetExpression("a*x");
    EXPECT_EQ(e.Eval(3, 0, 0), 7.5L);

    e.SetVariableList("uvw");
    EXPECT_EQ(e.VariableList(), "uvw");
    EXPECT_EQ(e.Eval(3, 0, 0), 7.5L); // the compiled formula keeps its letters
    e.SetExpression("u-v*w");
    EXPECT_EQ(e.Eval(10, 2, 3), 4.0L);
    EXPECT_THROW(e.SetExpression("x"), EExpressError);

    e.SetParameterList("k");
    e.SetExpression("k*u");
    EXPECT_EQ(e.Eval(2, 0, 0), 5.0L); // k is parameter 1, whose value is 2.5
    EXPECT_THROW(e.SetExpression("a*u"), EExpressError);

    e.SetVariableList("abcd");
    EXPECT_EQ(e.VariableList(), "abc");
}

TTimeOfDay Noon() { return TTimeOfDay { 12, 0, 0, 0 }; }

// Every assignment compiles anew and so reseeds; derivatives draw for the perturbed point first.
TEST(TExpress, RandomFormulasReseedAtEveryAssignment)
{
    SetClockSource(Noon);
    const std::uint32_t seed = 12u * 3600u * 1000u;
    auto draw = [](std::uint32_t& state) { // rn(1000, 0): a draw in [0, 1000) compared with 0
        state = state * 134775813u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t { 1000 } * state) >> 32) == 0 ? 1.0L : 0.0L;
    };
    TExpress e;
    e.SetExpression("x+rn(1000,0)");
    EXPECT_TRUE(e.DrawsRandomNumbers());
    std::uint32_t state = seed;
    const long double first = 5 + draw(state);
    EXPECT_EQ(e.Eval(5, 0, 0), first);
    e.SetExpression("x+rn(1000,0)");
    EXPECT_EQ(RandomState, seed);
    EXPECT_EQ(e.Eval(5, 0, 0), first);

    state = RandomState;
    const long double f1 = (5.0L + H) + draw(state);
    const long double f0 = 5.0L + draw(state);
    EXPECT_EQ(e.DerivX(5, 0, 0), static_cast<double>((f1 - f0) / H));

    e.SetExpression("x");
    EXPECT_FALSE(e.DrawsRandomNumbers());
    SetClockSource(nullptr);
}

} // namespace
