// The program on a Spanish desktop (the test runs with LANG=es_ES.UTF-8): Qt's own dialogs speak
// Spanish, and an export that a file-size limit stops is told in a Spanish error box while the
// window goes on and the old file stays.
#include "app/Application.h"
#include "app/GuiTest.h"
#include "app/MainWindow.h"
#include "cli/CliTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <sys/resource.h>

namespace {

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

TEST(SpanishDesktop, QtsOwnDialogsSpeakSpanish)
{
    QFileDialog dialog(nullptr, QStringLiteral("Exportar malla"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(Plain(buttons->button(QDialogButtonBox::Save)->text()), QStringLiteral("Guardar"));
    EXPECT_EQ(Plain(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));

    QMessageBox box;
    EXPECT_EQ(Plain(box.addButton(QMessageBox::Ok)->text()), QStringLiteral("Aceptar"));
}

TEST(SpanishDesktop, AFileSizeLimitStopsAnExportWithASpanishBoxAndKeepsTheOldFile)
{
    TScratchFolder folder;
    TMainWindow window;
    window.show();
    window.Form()->btActivaClick();
    ASSERT_GT(window.Form()->TriangleCount, 1000);
    const std::string target = (folder / "malla.stl").string();
    WriteFile(target, "old");
    ShownErrors().clear();

    // The STL file of the start-up sphere is far larger than the limit.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit limit { 4096, saved.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // As the menu's dialog ends: in an event handler, where the application shows what it raises.
    QMetaObject::invokeMethod(
        &window, [&] { window.ExportMeshTo(QString::fromStdString(target)); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(ShownErrors(), QStringList { QStringLiteral("Superficies implícitas: No se puede escribir «")
                                 + QString::fromStdString(target) + QStringLiteral("»: el archivo es demasiado grande.") });
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(folder.Files(), std::vector<std::string> { "malla.stl" });
    EXPECT_TRUE(window.isVisible());
}

} // namespace
