// Texts in C notation rewritten for the separator in force and back: what the rewrites give, and
// that a rewritten formula compiles to the very operation list of the original, each read with its
// own separator, for hand-picked formulas and for thousands of random ones.
#include "formula/Notation.h"

#include "formula/CompiledFormula.h"
#include "formula/Listing.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

TEST(Notation, RewritesDecimalPointsAndKeepsCallArgumentsApart)
{
    const struct {
        const char* text;
        char separator;
        const char* expected;
    } cases[] = {
        { "x^2+y^2+z^2-1", ',', "x^2+y^2+z^2-1" },
        { "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)", ',', "(x^2+y^2+z^2+0,48)^2-2,56*(x^2+y^2)" },
        { "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)", '.', "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)" },
        { "1.5e-3*x+.5-2.", ',', "1,5e-3*x+,5-2," },
        { "3e2*x-1E+2", ',', "3e2*x-1E+2" },
        // Inside a call of two arguments a decimal comma would read as a separator.
        { "max(1,2.5)-x", ',', "max(1,(2,5))-x" },
        { "max(1,2.5)-x", '.', "max(1,2.5)-x" },
        { "r(x-0.5,y)-min(sin(0.25*z),0.75)", ',', "r(x-(0,5),y)-min(sin((0,25)*z),(0,75))" },
        { "sin(0.5*x)+max(x,y)-0.1", ',', "sin(0,5*x)+max(x,y)-0,1" },
        { "rn(2,1)*0.5", ',', "rn(2,1)*0,5" },
        // A sign that the engine reads as the number's own goes inside with it; one between two
        // operands stays outside.
        { "max(-1.5,x)", ',', "max((-1,5),x)" },
        { "max(x,2*- 1.5)-min(x-1.5,--0.5)", ',', "max(x,2*(- 1,5))-min(x-(1,5),-(-0,5))" },
        // A number in parentheses of its own needs no more: a power of "((2,0))" would be no square.
        { "max(x^(2.0),( 0.5 ))", ',', "max(x^(2,0),( 0,5 ))" },
        // The engine reads "1.5e" as 1.5 and the rest as "- 3*x".
        { "max(1.5e-3*x,y)", ',', "max((1,5e)-3*x,y)" },
        { "max(1.5e-3,y)", ',', "max((1,5e-3),y)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormulaInNotation(c.text, c.separator), c.expected);
    }
    EXPECT_EQ(NumberInNotation("-1.2", ','), "-1,2");
    EXPECT_EQ(NumberInNotation("40", ','), "40");
}

std::string Listing(const std::string& text, char separator)
{
    TDecimalSeparatorScope scope(separator);
    bool error = false;
    TCompiledFormula formula(text, "xyz", "abcdef", error);
    return error ? "error" : ListOperations(formula);
}

TEST(Notation, RewrittenFormulasCompileToTheSameList)
{
    const char* const formulas[] = {
        "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)",
        "max(1.5,x)-min(y,0.25)+r(0.5,z)*arg(x,0.75)",
        "max(0.5,0.5)+lt(1,2.5)-le(1.25,2)",
        "max(sin(0.5),1)-x",
        "max(x,2*-1.5)-min(x-1.5,--0.5)+r(-.5^2,y)",
        "max(x^(2.0),y^(3.))-min(x^( 4.0 ),1)",
        "1.5e-3*x+.5-2.",
    };
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        const std::string point = Listing(formula, '.');
        ASSERT_NE(point, "error");
        EXPECT_EQ(Listing(FormulaInNotation(formula, ','), ','), point);
        // Read with "," as it stands, a decimal point is no number at all.
        EXPECT_EQ(Listing(formula, ','), "error");
    }
}

TEST(Notation, FormulasTypedWithACommaAreWrittenWithAPointWhereTheEngineReadsANumber)
{
    const struct {
        const char* typed;
        std::optional<std::string> expected;
    } cases[] = {
        { "(x^2+y^2+z^2+0,48)^2-2,56*(x^2+y^2)", "(x^2+y^2+z^2+0.48)^2-2.56*(x^2+y^2)" },
        { "max(x,(0,5))", "max(x,(0.5))" },
        // Inside a call the first comma with an argument on both sides separates them: max(1, 5.2).
        { "max(1,5,2)", "max(1,5.2)" },
        { "max(5,,5)", "max(5,.5)" },
        { "r(1,5)", "r(1,5)" },
        { "fr(1,5)", "fr(1.5)" },
        { "1,5e-3*x+,5-2,", "1.5e-3*x+.5-2." },
        // Blanks stay where they were typed.
        { " x ^ 2 + 0 ,5 *y", " x ^ 2 + 0 .5 *y" },
        { "x^2", "x^2" },
        // What does not compile has no C notation: a decimal point on a comma desktop is no number.
        { "x^", std::nullopt },
        { "max(1.5,x)", std::nullopt },
        { "", std::nullopt },
    };
    TDecimalSeparatorScope scope(',');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FormulaFromNotation(c.typed), c.expected);
    }
    // Past the 255 characters that the engine reads, nothing is a number.
    const std::string longest = "x+" + std::string(249, ' ') + "0,25" + "+1,5";
    ASSERT_EQ(longest.size(), 259u);
    EXPECT_EQ(FormulaFromNotation(longest), "x+" + std::string(249, ' ') + "0.25+1,5");
    // With a decimal point in force the text is already in C notation.
    TDecimalSeparatorScope point('.');
    EXPECT_EQ(FormulaFromNotation("max(1,2.5)"), "max(1,2.5)");
    EXPECT_EQ(FormulaFromNotation("max(1,2,5)"), std::nullopt);
}

// Random formulas of the whole language, with numbers of every shape, calls nested in calls, and
// blanks anywhere, written with `separator` as the decimal separator and nothing more: with a comma
// they are as ambiguous as a user may type them ("max(1,5,2)").
class TRandomFormula {
public:
    TRandomFormula(unsigned seed, char separator) : rng_(seed), separator_(separator) {}

    std::string Next() { return Expression(4); }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Blank() { return Pick(8) == 0 ? " " : ""; }

    std::string Number()
    {
        const std::string s(1, separator_);
        const std::string shapes[] = { "7", "0" + s + "5", s + "25", "3" + s, "1" + s + "5e-3", "2E+1", "12" + s + "75",
            "0" + s + "1", "4e2", "1" + s + "41421356" };
        return shapes[Pick(static_cast<int>(std::size(shapes)))];
    }

    std::string Expression(int depth)
    {
        static const char* const oneArgument[] = { "sin", "cos", "sqrt", "abs", "fr", "exp", "ln", "heav" };
        static const char* const twoArguments[] = { "max", "min", "r", "arg", "lt", "le", "eq", "ne" };
        static const char* const operators[] = { "+", "-", "*", "/", "^" };
        const int kind = depth == 0 ? Pick(3) : Pick(9);
        switch (kind) {
        case 0: return Number();
        case 1: return std::string(1, "xyzabcdef"[Pick(9)]);
        case 2: return Pick(4) == 0 ? "pi" : Number();
        case 3: return "-" + Blank() + Expression(depth - 1);
        case 4: return "(" + Expression(depth - 1) + ")";
        case 5: return oneArgument[Pick(8)] + std::string("(") + Expression(depth - 1) + ")";
        case 6:
            return twoArguments[Pick(8)] + std::string("(") + Expression(depth - 1) + Blank() + "," + Blank()
                + Expression(depth - 1) + ")";
        default:
            return Expression(depth - 1) + Blank() + operators[Pick(5)] + Blank() + Expression(depth - 1);
        }
    }

    std::mt19937 rng_;
    char separator_;
};

TEST(Notation, RandomFormulasTypedWithACommaCompileToTheSameListInCNotation)
{
    TRandomFormula formulas(20240611, ',');
    int compiled = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string typed = formulas.Next();
        const std::string comma = Listing(typed, ',');
        if (comma == "error")
            continue;
        ++compiled;
        SCOPED_TRACE(typed);
        std::optional<std::string> c;
        {
            TDecimalSeparatorScope scope(',');
            c = FormulaFromNotation(typed);
        }
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(Listing(*c, '.'), comma) << *c;
    }
    // Enough of them compile for the comparison to mean something.
    EXPECT_GT(compiled, 1000);
}

TEST(Notation, RandomFormulasInCNotationCompileToTheSameListWithACommaAndBack)
{
    TRandomFormula formulas(7, '.');
    int compiled = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string c = formulas.Next();
        const std::string point = Listing(c, '.');
        if (point == "error")
            continue;
        ++compiled;
        SCOPED_TRACE(c);
        const std::string comma = FormulaInNotation(c, ',');
        EXPECT_EQ(Listing(comma, ','), point) << comma;
        std::optional<std::string> back;
        {
            TDecimalSeparatorScope scope(',');
            back = FormulaFromNotation(comma);
        }
        ASSERT_TRUE(back.has_value()) << comma;
        EXPECT_EQ(Listing(*back, '.'), point) << *back;
    }
    EXPECT_GT(compiled, 1000);
}

} // namespace
