#include "formula/OpCodes.h"
#include "formula/Operations.h"
#include "formula/RecognizerRules.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// Sets the recognizer's globals as a compilation does, with the default letters.
TRecognition RecognizeText(const std::string& text)
{
    FormulaText = text;
    VarLetters = "xyz";
    ParLetters = "abcdef";
    RemoveBlanks(FormulaText);
    TRecognition r;
    const bool recognised = TRecognizer::Current().Recognize(1, static_cast<int>(FormulaText.Length()), r);
    EXPECT_EQ(recognised, r.Ok);
    return r;
}

std::string RangeText(std::uint8_t start, std::uint8_t length)
{
    return std::string(FormulaText.View().substr(start - 1u, length));
}

std::string Chain(const std::string& term, const std::string& op, int terms)
{
    std::string text = term;
    for (int i = 1; i < terms; ++i)
        text += op + term;
    return text;
}

// Empty ranges, also one just past the end of the text, are nothing to every test (and are never
// looked up in a table sized for the text).
TEST(Recognize, EmptyRangesAreNeverRecognised)
{
    VarLetters = "xyz";
    ParLetters = "abcdef";
    for (const char* text : { "", "x", "max(x,1)" }) {
        SCOPED_TRACE(text);
        FormulaText = text;
        TRecognizer& recognizer = TRecognizer::Current();
        const int end = static_cast<int>(FormulaText.Length() + 1);
        TRecognition r;
        r.Ok = true;
        EXPECT_FALSE(recognizer.Recognize(end, 0, r));
        EXPECT_FALSE(r.Ok);
        r.Ok = true;
        EXPECT_FALSE(recognizer.Recognize(1, 0, r));
        EXPECT_FALSE(r.Ok);
        TSplit s;
        std::uint16_t index;
        long double value;
        EXPECT_FALSE(recognizer.IsRecognised(end, 0));
        EXPECT_FALSE(recognizer.IsParenthesised(end, 0));
        EXPECT_FALSE(recognizer.IsParenthesised(end, 0, r));
        EXPECT_FALSE(recognizer.IsConstant(end, 0));
        EXPECT_FALSE(recognizer.IsConstant(end, 0, value));
        EXPECT_FALSE(recognizer.IsVariable(end, 0, index));
        EXPECT_FALSE(recognizer.IsParameter(end, 0, index));
        EXPECT_FALSE(recognizer.IsNegation(end, 0, s));
        EXPECT_FALSE(recognizer.IsBinary(end, 0, s));
        EXPECT_FALSE(recognizer.IsOneArgCall(end, 0, s));
        EXPECT_FALSE(recognizer.IsCallArgument(end, 0, s));
        EXPECT_FALSE(recognizer.IsTwoArgCall(end, 0, s));
        EXPECT_FALSE(recognizer.SplitAtComma(end, 0, s));
    }
}

struct FormCase {
    std::string text;
    std::optional<std::uint16_t> code; // nothing: not recognised
    std::string left = "";             // operand texts, for operations
    std::string right = "";
};

// Operations and leaves as the language defines them; the operand texts are what the compiler will
// descend into.
TEST(Recognize, FindsTheTopLevelFormAndItsOperands)
{
    const FormCase cases[] = {
        { "x^2+y^2+z^2-1", opSub, "x^2+y^2+z^2", "1" },
        { "(x)", opVariable },
        { "((x))", opVariable },
        { "", std::nullopt },
        { "2x", std::nullopt },
        { "sin x", std::nullopt },
        { "Sin(x)", std::nullopt },
        { "PI", std::nullopt },
        { "X", std::nullopt },
        { "w", std::nullopt },
        { "(x", std::nullopt },
        { "x)", std::nullopt },
        { ")x(", std::nullopt },
        { "-5", opConstant },
        { "--5", opNeg, "-5" },
        { "--x", std::nullopt },
        { "-x^2", opNeg, "x^2" },
        { "-2^2", opSquare, "-2", "2" },
        { "-x*y", opMul, "-x", "y" },
        { "x*-1", opMul, "x", "-1" },
        { "x*-y", std::nullopt },
        { "x+-y", std::nullopt },
        { "x+-y*z", opAdd, "x", "-y*z" },
        { "x*(-y)", opMul, "x", "(-y)" },
        { "2^-3", opIntPower, "2", "-3" },
        { "2^-x", std::nullopt },
        { "x^2.5", opPower, "x", "2.5" },
        { "x^(1/2)", opPower, "x", "(1/2)" },
        { "x^(2)", opSquare, "x", "(2)" },
        { "x^2.0", opSquare, "x", "2.0" },
        { "x^3", opCube, "x", "3" },
        { "x^4", opFourth, "x", "4" },
        { "x^(-3)", opIntPower, "x", "(-3)" },
        { "x^(2.5)", opPower },
        { "x^((2))", opPower },
        { "x^0", opIntPower },
        { "x^1", opIntPower },
        { "x^5", opIntPower },
        { "x^-1", opIntPower },
        { "x^Pi", opPower },
        { "x^y", opPower },
        { "x^9223372036854775807", opIntPower },
        { "x^-9223372036854775808", opIntPower },
        { "x^9223372036854775808", opPower },
        { "a^b^c", opPower, "a^b", "c" },
        { "a-b-c", opSub, "a-b", "c" },
        { "a/b/c", opDiv, "a/b", "c" },
        { "a+b*c", opAdd, "a", "b*c" },
        { "a*b+c", opAdd, "a*b", "c" },
        { "a*b^c", opMul, "a", "b^c" },
        { "a-b*c-d", opSub, "a-b*c", "d" },
        { "(x)+(y)", opAdd, "(x)", "(y)" },
        { "-(x+y)", opNeg, "x+y" },
        { "-x+y", opAdd, "-x", "y" },
        { "1e-3*x", opSub, "1e", "3*x" },
        { "1e-3^2", opSub, "1e", "3^2" },
        { "x*1e-3", opMul, "x", "1e-3" },
        { ".", opConstant },
        { "e", opParameter },
        { "f", opParameter },
        { "x y", std::nullopt }, // blanks go first: "xy" has no implied product
        { Chain("x", "+", 31), opAdd, Chain("x", "+", 30), "x" },
        // Function calls.
        { "sin(x)", opSin, "x" },
        { "sinh(x)", opSinh, "x" },
        { "tanh(x)", opTanh, "x" },
        { "arctan(x)", opArctan, "x" },
        { "arccos(x)", opArccos, "x" },
        { "cos(x)", opCos, "x" },
        { "exp(-x^2)", opExp, "-x^2" },
        { "ln(x)", opLn, "x" },
        { "sqrt(x)", opSqrt, "x" },
        { "abs(x)", opAbs, "x" },
        { "heav(x)", opHeav, "x" },
        { "ph(x)", opPh, "x" },
        { "cosh(x)", opCosh, "x" },
        { "fr(x)", opFr, "x" },
        { "tan(x)", opTan, "x" },
        { "arcsin(x)", opArcsin, "x" },
        { "SIN(x)", std::nullopt },
        { "sin()", std::nullopt },
        { "sin(x)(y)", std::nullopt },
        { "sin((x))", opSin, "(x)" },
        { "sin(x)^2", opSquare, "sin(x)", "2" },
        { "-sin(x)", opNeg, "sin(x)" },
        { "sin(x+y)", opSin, "x+y" },
        { "max(x,y)", opMax, "x", "y" },
        { "max(min(a,b),c)", opMax, "min(a,b)", "c" },
        { "min(a,max(b,c))", opMin, "a", "max(b,c)" },
        { "r(x,y)", opR, "x", "y" },
        { "rm(x,y)", opRm, "x", "y" },
        { "rn(6,1)", opRn, "6", "1" },
        { "arg(x,y)", opArg, "x", "y" },
        { "lt(x,1)", opLt, "x", "1" },
        { "le(x,1)", opLe, "x", "1" },
        { "eq(x,1)", opEq, "x", "1" },
        { "ne(x,1)", opNe, "x", "1" },
        { "min(a,b,c)", std::nullopt },
        { "min(,x)", std::nullopt },
        { "min(x,)", std::nullopt },
        { "min()", std::nullopt },
        { "max (x, y)", opMax, "x", "y" },
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const TRecognition r = RecognizeText(c.text);
        ASSERT_EQ(r.Ok, c.code.has_value());
        if (!r.Ok)
            continue;
        EXPECT_EQ(r.Code, *c.code) << OpNames[r.Code];
        if (*c.code <= opParameter) {
            EXPECT_EQ(r.Arity, 0);
        }
        if (!c.left.empty()) {
            EXPECT_EQ(r.Arity, c.right.empty() ? 1 : 2);
            EXPECT_EQ(RangeText(r.LeftStart, r.LeftLen), c.left);
        }
        if (!c.right.empty()) {
            EXPECT_EQ(RangeText(r.RightStart, r.RightLen), c.right);
        }
    }
}

TEST(Recognize, LettersFollowTheListsAndVariablesComeFirst)
{
    TRecognition r = RecognizeText("z");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Code, opVariable);
    EXPECT_EQ(r.VarIndex, 3);
    r = RecognizeText("e");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Code, opParameter);
    EXPECT_EQ(r.ParIndex, 5);

    // A letter in both lists is a variable; another list makes x an unknown letter.
    FormulaText = "a";
    VarLetters = "uva";
    ParLetters = "abcdef";
    TRecognizer::Current().Recognize(1, 1, r);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Code, opVariable);
    EXPECT_EQ(r.VarIndex, 3);
    FormulaText = "x";
    TRecognizer::Current().Recognize(1, 1, r);
    EXPECT_FALSE(r.Ok);
}

struct NumberCase {
    std::string text;
    char separator;
    std::optional<long double> value; // nothing: not a constant
};

// The number syntax of formulas, which is not the syntax of the edit boxes: a bare exponent letter
// is allowed, the exponent digits stop at 500, and "." alone is zero.
TEST(IsConstant, ReadsTheFormulaNumberSyntax)
{
    const NumberCase cases[] = {
        { "-5", '.', -5.0L },
        { "+7", '.', 7.0L },
        { ".", '.', 0.0L },
        { "+.5", '.', 0.5L },
        { "5.", '.', 5.0L },
        { "2e", '.', 2.0L },
        { "2e+", '.', 2.0L },
        { "2E-", '.', 2.0L },
        { "2E3", '.', 2000.0L },
        { "1e-3", '.', 0.001L },
        { "0.1", '.', 0.1L },
        { "3.14159265358979323846264338327950288", '.', 3.14159265358979323846264338327950288L },
        { "1e500", '.', 1e500L },
        { "1e0000000000000003", '.', 1000.0L },
        { "1e4932", '.', 1e4932L },
        { "1e4933", '.', std::nullopt }, // beyond the extended range (about 1.19e4932)
        { "1e4999", '.', std::nullopt }, // read whole (499 < 500), then too large
        { "0e4999", '.', 0.0L },
        { "1e-4999", '.', 0.0L },
        { "1e5000", '.', std::nullopt }, // the last digit is left over
        { "1e-5000", '.', std::nullopt },
        { "Pi", '.', Pi },
        { "pi", '.', Pi },
        { "PI", '.', std::nullopt },
        { "+", '.', std::nullopt },
        { "-", '.', std::nullopt },
        { "e5", '.', std::nullopt },
        { "1.2.3", '.', std::nullopt },
        { "0x10", '.', std::nullopt },
        { "1,5", '.', std::nullopt },
        { "2,5", ',', 2.5L },
        { ",", ',', 0.0L },
        { "2.5", ',', std::nullopt },
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "' separator " + c.separator);
        TDecimalSeparatorScope guard(c.separator);
        const TRecognition r = RecognizeText(c.text);
        if (!c.value) {
            EXPECT_FALSE(r.Ok && r.Code == opConstant);
            continue;
        }
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Code, opConstant);
        EXPECT_EQ(r.Value, *c.value);
        EXPECT_EQ(std::signbit(r.Value), std::signbit(*c.value));
    }
}

TEST(IsConstant, ADecimalCommaMakesTheFirstWorkingCommaTheSplit)
{
    TDecimalSeparatorScope guard(',');
    const TRecognition r = RecognizeText("max(1,5,2)");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Code, opMax);
    EXPECT_EQ(RangeText(r.LeftStart, r.LeftLen), "1");
    EXPECT_EQ(RangeText(r.RightStart, r.RightLen), "5,2");
    EXPECT_FALSE(RecognizeText("x+2.5").Ok);
    // The setting is part of what answers depend on: the same text reads again under ".".
    SetDecimalSeparator('.');
    EXPECT_TRUE(RecognizeText("x+2.5").Ok);
}

TEST(RemoveBlanks, DeletesBlanksOnly)
{
    TFormulaString text = " x ^ 2\t+ 1 ";
    RemoveBlanks(text);
    EXPECT_EQ(text, "x^2\t+1");
}

TEST(IsBalanced, CountsParenthesesFromTheLeft)
{
    FormulaText = "x)((x)";
    VarLetters = "xyz";
    ParLetters = "abcdef";
    const TRecognizer& recognizer = TRecognizer::Current();
    EXPECT_FALSE(recognizer.IsBalanced(1, 6)); // ")" before its "("
    EXPECT_FALSE(recognizer.IsBalanced(3, 4)); // "((x)" ends open
    EXPECT_TRUE(recognizer.IsBalanced(4, 3));  // "(x)"
    EXPECT_TRUE(recognizer.IsBalanced(1, 1));  // "x"
}

} // namespace
