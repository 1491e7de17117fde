// The main of the window's tests: the process is prepared as the program prepares it, and errors
// that leave a handler, and the questions about unsaved changes, are recorded instead of shown in a
// modal box.
#include "app/Application.h"
#include "app/ErrorDisplay.h"
#include "app/GuiTest.h"

#include <gtest/gtest.h>

#include <QTest>

QStringList& ShownErrors()
{
    static QStringList errors;
    return errors;
}

QStringList& AskedToSave()
{
    static QStringList names;
    return names;
}

TSaveAnswer& SaveAnswer()
{
    static TSaveAnswer answer = TSaveAnswer::Discard;
    return answer;
}

void TShownWindowTest::SetUp()
{
    ShownErrors().clear();
    window = std::make_unique<TMainWindow>();
    form = window->Form();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrepareProcess();
    TApplication application(argc, argv);
    SetErrorDisplay([](const QString& caption, const QString& text) {
        ShownErrors().append(caption + QStringLiteral(": ") + text);
    });
    SetSavePrompt([](const QString& name) {
        AskedToSave().append(name);
        return SaveAnswer();
    });
    return RUN_ALL_TESTS();
}
