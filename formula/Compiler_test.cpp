#include "formula/CompiledFormula.h"
#include "formula/Listing.h"
#include "formula/Random.h"
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

struct Compiled {
    std::unique_ptr<TCompiledFormula> formula;
    bool error = false;
};

Compiled Compile(const std::string& text, const TVarString& vars = "xyz", const TParString& pars = "abcdef")
{
    Compiled c;
    c.formula = std::make_unique<TCompiledFormula>(text, vars, pars, c.error);
    return c;
}

struct ListingCase {
    std::string text;
    int opCount;
    std::string listing;
};

// The operation list as the compiler's walk must produce it: deepest level first, slots of a level
// in the order the walk reached them, a fresh cell for every constant and result.
TEST(CompileFormula, ListsOperationsDeepestLevelFirst)
{
    const ListingCase cases[] = {
        { "x^2+y^2+z^2-1", 6,
            "1 opSquare var1 const(2) -> res1\n"
            "2 opSquare var2 const(2) -> res2\n"
            "3 opAdd res1 res2 -> res3\n"
            "4 opSquare var3 const(2) -> res4\n"
            "5 opAdd res3 res4 -> res5\n"
            "6 opSub res5 const(1) -> res6\n" },
        { "x", 0, "1 opVariable var1 - -> var1\n" },
        { "(((x)))", 0, "1 opVariable var1 - -> var1\n" },
        { "7", 0, "1 opVariable const(7) - -> const(7)\n" },
        { "c", 0, "1 opVariable par3 - -> par3\n" },
        { "x+1", 1, "1 opAdd var1 const(1) -> res1\n" },
        { "sin(x)", 1, "1 opSin var1 - -> res1\n" },
        { "x^2", 1, "1 opSquare var1 const(2) -> res1\n" },
        { "x*x", 1, "1 opMul var1 var1 -> res1\n" },
        { "2*x+2", 2, "1 opMul const(2) var1 -> res1\n2 opAdd res1 const(2) -> res2\n" },
        { "x+y*z", 2, "1 opMul var2 var3 -> res1\n2 opAdd var1 res1 -> res2\n" },
        { "sin(x)+sin(x)", 3, "1 opSin var1 - -> res1\n2 opSin var1 - -> res2\n3 opAdd res1 res2 -> res3\n" },
        { "max(min(a,b),c)", 2, "1 opMin par1 par2 -> res1\n2 opMax res1 par3 -> res2\n" },
        { "-(x+y)", 2, "1 opAdd var1 var2 -> res1\n2 opNeg res1 - -> res2\n" },
        { "x*(y+z*(a-b))", 4,
            "1 opSub par1 par2 -> res1\n"
            "2 opMul var3 res1 -> res2\n"
            "3 opAdd var2 res2 -> res3\n"
            "4 opMul var1 res3 -> res4\n" },
        { "sin(x)*cos(y)-exp(z)", 5,
            "1 opSin var1 - -> res1\n"
            "2 opCos var2 - -> res2\n"
            "3 opMul res1 res2 -> res3\n"
            "4 opExp var3 - -> res4\n"
            "5 opSub res3 res4 -> res5\n" },
        { "rm(0,1)", 1, "1 opRm const(0) const(1) -> res1\n" },
        { "2^-3", 1, "1 opIntPower const(2) const(-3) -> res1\n" },
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const Compiled compiled = Compile(c.text);
        ASSERT_FALSE(compiled.error);
        EXPECT_EQ(ListOperations(*compiled.formula), c.listing);
        EXPECT_EQ(compiled.formula->OpCount, c.opCount);
    }
}

// Every failure leaves an object that can be destroyed; under the sanitizers a leak or a double
// free of the cells and records made before the failure fails this test.
TEST(CompileFormula, FailsOnTheLimitsAndReleasesWhatItMade)
{
    auto sum = [](int terms) {
        std::string text = "x";
        for (int i = 1; i < terms; ++i)
            text += "+x";
        return text;
    };
    auto nested = [](int calls) {
        std::string text = "x";
        for (int i = 0; i < calls; ++i)
            text = "sin(" + text + ")";
        return text;
    };
    // Terms -x*x^x summed in pairs, the pairs in pairs..., a right operand that is a sum in
    // parentheses: every term puts its negation and its power on the deepest level.
    std::function<std::string(int)> balanced = [&](int terms) -> std::string {
        if (terms == 1)
            return "-x*x^x";
        const int left = (terms + 1) / 2;
        const std::string right = balanced(terms - left);
        return balanced(left) + "+" + (terms - left > 1 ? "(" + right + ")" : right);
    };
    EXPECT_EQ(balanced(32).size(), 253u);

    struct LimitCase {
        std::string name;
        std::string text;
        bool compiles;
    };
    const LimitCase cases[] = {
        { "31 terms, 30 nested additions", sum(31), true },
        { "32 terms", sum(32), false },
        { "30 nested calls", nested(30), true },
        { "31 nested calls", nested(31), false },
        { "26 balanced terms, 40 operations on the deepest level", balanced(26), true },
        { "32 balanced terms, 64 operations on the deepest level", balanced(32), false },
        { "empty", "", false },
        { "blanks only", "    ", false },
        { "not a formula", "x+", false },
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled compiled = Compile(c.text);
        EXPECT_EQ(compiled.error, !c.compiles);
        EXPECT_EQ(compiled.formula->FirstOp == nullptr, !c.compiles);
        if (c.compiles) {
            EXPECT_EQ(compiled.formula->Evaluate(2, 0, 0), compiled.formula->Evaluate(2, 5, 7));
        }
    }
    EXPECT_EQ(Compile(sum(31)).formula->Evaluate(2, 0, 0), 62.0L);
    EXPECT_EQ(Compile(nested(30)).formula->Evaluate(0, 0, 0), 0.0L);
}

TEST(CompileFormula, TextsThatAreNotRecognisedMakeNoCells)
{
    for (const char* text : { "", "   ", "2x", "x)(" }) {
        SCOPED_TRACE(text);
        const Compiled compiled = Compile(text);
        EXPECT_TRUE(compiled.error);
        for (const long double* cell : compiled.formula->VarCells)
            EXPECT_EQ(cell, nullptr);
        for (const long double* cell : compiled.formula->ParCells)
            EXPECT_EQ(cell, nullptr);
    }
    // Past recognition, the letters' cells exist even when a limit fails the compile; they are
    // freed with the object.
    std::string deep = "x";
    for (int i = 0; i < 31; ++i)
        deep = "sin(" + deep + ")";
    const Compiled compiled = Compile(deep);
    EXPECT_TRUE(compiled.error);
    EXPECT_NE(compiled.formula->VarCells[0], nullptr);
    EXPECT_NE(compiled.formula->ParCells[5], nullptr);
}

TEST(CompiledFormula, EvaluatesWithTheLettersAndParametersGiven)
{
    Compiled c = Compile(" x - 2 * y + z / a ");
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.formula->Source, " x - 2 * y + z / a ");
    EXPECT_EQ(c.formula->Evaluate(10, 3, 4), 10.0L - 2.0L * 3.0L + 4.0L / 1.0L);
    // Nothing of one evaluation reaches the next except parameters and constants.
    EXPECT_EQ(c.formula->Evaluate(1, 1, 1), 1.0L - 2.0L + 1.0L);
    c.formula->SetParams({ 8, 1, 1, 1, 1, 1 });
    EXPECT_EQ(c.formula->Evaluate(1, 1, 1), 1.0L - 2.0L + 1.0L / 8.0L);
    EXPECT_EQ(*c.formula->ParCells[0], 8.0L);

    Compiled uvw = Compile("u*100+v*10+w", "uvwxyz", "pqrstuvw");
    ASSERT_FALSE(uvw.error);
    EXPECT_EQ(uvw.formula->Evaluate(1, 2, 3), 123.0L);
    EXPECT_TRUE(Compile("x", "uvw").error);
    Compiled q = Compile("q", "uvw", "pqrstuvw");
    ASSERT_FALSE(q.error);
    EXPECT_EQ(q.formula->Evaluate(0, 0, 0), 1.0L); // parameter 2, 1.0 by default
    EXPECT_FALSE(Compile("v", "uvw", "pqrstuvw").error);
    EXPECT_TRUE(Compile("w", "xyz", "pqrstuvw").error); // the 7th and 8th letters are cut off
}

// Two routes to the same value: the compiled list, and the formula typed here as C++ in the order
// in which the language groups it. Equal to the last bit, since both round the same operations.
TEST(CompiledFormula, AgreesWithTheFormulaTypedInCpp)
{
    using L = long double;
    struct TwoRoutes {
        const char* text;
        L (*direct)(L x, L y, L z);
    };
    const TwoRoutes cases[] = {
        { "x^2+y^2+z^2-1", [](L x, L y, L z) { return ((x * x + y * y) + z * z) - 1; } },
        { "x-y-z", [](L x, L y, L z) { return (x - y) - z; } },
        { "x/y/z", [](L x, L y, L z) { return (x / y) / z; } },
        { "x-y*z+x/y", [](L x, L y, L z) { return (x - y * z) + x / y; } },
        { "-x^2+y", [](L x, L y, L) { return -(x * x) + y; } },
        { "-2^2+x", [](L x, L, L) { return (-2.0L * -2.0L) + x; } },
        { "x*-1", [](L x, L, L) { return x * -1; } },
        { "2^-3*x", [](L x, L, L) { return (1 / ((2.0L * 2.0L) * 2.0L)) * x; } },
        { "x^3-x*y^4", [](L x, L y, L) { return (x * x) * x - x * (((y * y) * y) * y); } },
        { "x^5", [](L x, L, L) { return (((x * x) * x) * x) * x; } },
        { "sin(x)*cos(y)-z", [](L x, L y, L z) { return std::sin(x) * std::cos(y) - z; } },
        { "exp(-x^2)", [](L x, L, L) { return std::exp(-(x * x)); } },
        { "max(x,y)-min(y,z)", [](L x, L y, L z) { return (y >= x ? y : x) - (y > z ? z : y); } },
        { "1e-3*x", [](L x, L, L) { return 1 - 3 * x; } },
        { "z^0.5", [](L, L, L z) { return z > 0 ? std::exp(0.5L * std::log(z)) : 0; } },
        { "a*x+b-c/d", [](L x, L, L) { return (1 * x + 1) - 1.0L / 1; } },
        { "(x+y)*(x-y)", [](L x, L y, L) { return (x + y) * (x - y); } },
    };
    const L points[][3] = { { 0.3L, -1.7L, 2.5L }, { -2, 0.5L, 4 }, { 1.25L, 3, -0.75L } };
    for (const TwoRoutes& c : cases) {
        SCOPED_TRACE(c.text);
        Compiled compiled = Compile(c.text);
        ASSERT_FALSE(compiled.error);
        for (const auto& p : points)
            EXPECT_EQ(compiled.formula->Evaluate(p[0], p[1], p[2]), c.direct(p[0], p[1], p[2]));
    }
}

int clockReadings = 0;
TTimeOfDay CountingClock() { return TTimeOfDay { 0, 0, 0, ++clockReadings }; }

TEST(CompileFormula, SeedsTheGeneratorOnceForEveryRandomCall)
{
    SetClockSource(CountingClock);
    clockReadings = 0;
    RandomState = 99;
    Compiled plain = Compile("x+1");
    EXPECT_EQ(clockReadings, 0);
    EXPECT_EQ(RandomState, 99u);
    EXPECT_FALSE(plain.formula->DrawsRandomNumbers());

    Compiled random = Compile("rn(2,1)+rm(0,rn(3,1))");
    EXPECT_EQ(clockReadings, 3);
    EXPECT_EQ(RandomState, 3u); // the last reading: 3 milliseconds after midnight
    EXPECT_TRUE(random.formula->DrawsRandomNumbers());
    SetClockSource(nullptr);
}

} // namespace
