// The main of the window's tests: the process is prepared as the program prepares it, and errors
// that leave a handler are recorded instead of shown in a modal box.
#include "app/Application.h"
#include "app/ErrorDisplay.h"
#include "app/GuiTest.h"

#include <gtest/gtest.h>

QStringList& ShownErrors()
{
    static QStringList errors;
    return errors;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrepareProcess();
    TApplication application(argc, argv);
    SetErrorDisplay([](const QString& caption, const QString& text) {
        ShownErrors().append(caption + QStringLiteral(": ") + text);
    });
    return RUN_ALL_TESTS();
}
