#include "app/ErrorDisplay.h"

#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
        // The system's errors, raised in English below the window, in the window's Spanish.
        { std::make_exception_ptr(ESystemError(ESystemError::WriteFile, "/tmp/malla \xC3\xB1.stl", EFBIG)),
            QStringLiteral("No se puede escribir «/tmp/malla ñ.stl»: el archivo es demasiado grande.") },
        { std::make_exception_ptr(ESystemError(ESystemError::WriteFile, "/lleno/a.png", ENOSPC)),
            QStringLiteral("No se puede escribir «/lleno/a.png»: no queda espacio en el dispositivo.") },
        { std::make_exception_ptr(ESystemError(ESystemError::ReadFile, "/no/hay.json", ENOENT)),
            QStringLiteral("No se puede leer «/no/hay.json»: no existe el archivo o la carpeta.") },
        { std::make_exception_ptr(ESystemError(ESystemError::StartThread, "", EAGAIN)),
            QStringLiteral("No se puede iniciar un hilo de la construcción: el sistema no tiene recursos para ello ahora.") },
        { std::make_exception_ptr(ESystemError(ESystemError::WriteFile, "x.stl", EXDEV)),
            QStringLiteral("No se puede escribir «x.stl»: error %1 del sistema (%2).").arg(EXDEV).arg(QString::fromLocal8Bit(std::strerror(EXDEV))) },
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
