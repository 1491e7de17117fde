#include "app/ErrorDisplay.h"

#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <new>

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyWhereTheMessageLacksOne)
{
    struct Case { const char* message; const char* text; };
    const Case cases[] = {
        { "Error in Expression", "Error in Expression." },
        { "wglCreateContext failed0", "wglCreateContext failed0." },
        { "Range check error", "Range check error." },
        { "Ends with a stop.", "Ends with a stop." },
        { "'1.' is not a valid integer value", "'1.' is not a valid integer value." },
        { "Form resize invalid value", "Form resize invalid value." },
        { "Question?", "Question?." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorBoxText(QString::fromLatin1(c.message)).toStdString(), c.text);
    }
}

TEST(ShowError, GivesTheDisplayTheTitleAndTheMessageWithAFullStop)
{
    QString caption, text;
    SetErrorDisplay([&](const QString& c, const QString& t) { caption = c, text = t; });
    struct Case { std::exception_ptr error; QString text; };
    const Case cases[] = {
        { std::make_exception_ptr(EConvertError("'x\xE9' is not a valid floating point value")),
            QStringLiteral("'xé' is not a valid floating point value.") },
        { std::make_exception_ptr(std::bad_alloc()), QStringLiteral("Out of memory.") },
        { std::make_exception_ptr(ERangeError()), QStringLiteral("Range check error.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            ShowError(error);
        }
        EXPECT_EQ(caption, QStringLiteral("Superficies implícitas"));
        EXPECT_EQ(text, c.text);
    }
    SetErrorDisplay(nullptr);
}

} // namespace
