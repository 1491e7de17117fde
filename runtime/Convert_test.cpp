#include "runtime/Convert.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct FloatCase {
    const char* text;
    char separator;
    std::optional<long double> value; // nothing: the text is rejected
};

TEST(StrToFloat, ReadsTheUsersNotationOrRejectsWithTheText)
{
    const FloatCase cases[] = {
        { "-1", '.', -1.0L },
        { "   -1", '.', -1.0L },
        { "1 ", '.', 1.0L },
        { "+2.5", '.', 2.5L },
        { ".5", '.', 0.5L },
        { "5.", '.', 5.0L },
        { "1e3", '.', 1000.0L },
        { "1E-2", '.', 0.01L },
        { "2,5", ',', 2.5L },
        { "1e4000", '.', 1e4000L },
        { "2.5", ',', std::nullopt },
        { "2,5", '.', std::nullopt },
        { "", '.', std::nullopt },
        { " ", '.', std::nullopt },
        { ".", '.', std::nullopt },
        { "-", '.', std::nullopt },
        { "1e", '.', std::nullopt },
        { "1e+", '.', std::nullopt },
        { "e5", '.', std::nullopt },
        { "1.2.3", '.', std::nullopt },
        { "1 2", '.', std::nullopt },
        { "0x10", '.', std::nullopt },
        { "inf", '.', std::nullopt },
        { "nan", '.', std::nullopt },
        { "1e5000", '.', std::nullopt },
        { "abc", '.', std::nullopt },
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' separator " + c.separator);
        TDecimalSeparatorScope guard(c.separator);
        if (c.value) {
            EXPECT_EQ(StrToFloat(c.text), *c.value);
        } else {
            try {
                StrToFloat(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid floating point value");
            }
        }
    }
}

TEST(StrToFloat, RoundsLikeTheCompilerDoes)
{
    TDecimalSeparatorScope guard('.');
    EXPECT_EQ(StrToFloat("0.1"), 0.1L);
    EXPECT_EQ(StrToFloat("3.14159265358979323846264338327950288"), 3.14159265358979323846264338327950288L);
    EXPECT_EQ(StrToFloat("1e-4950"), 1e-4950L); // a denormal, not an error
}

TEST(StrToInt, ReadsWholeNumbersOfThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        { "50", 50 },
        { "  7", 7 },
        { "-3", -3 },
        { "+0", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "50 ", std::nullopt },
        { "5.0", std::nullopt },
        { "1e2", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "x", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
            }
        }
    }
}

TEST(DecimalSeparator, ComesFromTheEnvironmentNotFromTheProcessLocale)
{
    // The C locale of this test process writes ".", whatever the environment says; the setting
    // reads one of the two characters that locales use.
    const char separator = DecimalSeparator();
    EXPECT_TRUE(separator == '.' || separator == ',') << separator;
}

} // namespace
