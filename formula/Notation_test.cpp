// Texts in C notation rewritten for the separator in force: what the rewrite gives, and that the
// rewritten formula compiles to the very operation list of the original read with ".".
#include "formula/Notation.h"

#include "formula/CompiledFormula.h"
#include "formula/Listing.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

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

} // namespace
