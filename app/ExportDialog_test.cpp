// "Exportar malla" with its dialog of options, driven as a user drives it on a virtual X server: the
// file chosen, the options set, the mesh read back by admesh; an open surface for a printer warned
// about; the options remembered for the next export.
#include "app/MainWindow.h"
#include "app/GuiTest.h"
#include "app/StatusLine.h"
#include "cli/CliTesting.h"
#include "document/Gallery.h"
#include "document/WindowState.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <regex>

namespace {

class ExportDialogTest : public TShownWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The remembered options go to a folder of the tests, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("exportarMalla"));
    }

    void SetUp() override
    {
        TShownWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The gallery's gyroid at a lower density: open where the box cuts it.
        TSurfaceTexts texts = TypedTexts(FindGalleryEntry("gyroid")->Document);
        texts.DensidadX = texts.DensidadY = texts.DensidadZ = "40";
        form->SetSurfaceTexts(texts);
        QTest::mouseClick(form->btActiva, Qt::LeftButton);
        ASSERT_TRUE(ShownErrors().isEmpty());
        ASSERT_GT(form->TriangleCount, 10000);
    }

    // Runs "Exportar malla": the file dialog is given `name`, and `options` sees the options
    // dialog and closes it.
    void Export(const std::string& name, const std::function<void(TExportDialog&)>& options)
    {
        bool fileChosen = false, optionsSeen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal); files != nullptr && !fileChosen) {
                fileChosen = true;
                // The file type chosen decides the format, as a user picks it in the dialog.
                const QString pattern = QStringLiteral("*") + QString::fromStdString(name.substr(name.rfind('.')));
                for (const QString& filter : files->nameFilters())
                    if (filter.contains(pattern))
                        files->selectNameFilter(filter);
                files->selectFile(QString::fromStdString((folder / name).string()));
                static_cast<QDialog*>(files)->accept(); // public in QDialog
            } else if (auto* dialog = dynamic_cast<TExportDialog*>(modal); dialog != nullptr && !optionsSeen) {
                optionsSeen = true;
                options(*dialog);
            }
        });
        poll.start();
        window->Actions().ExportMesh->trigger();
        poll.stop();
        EXPECT_TRUE(fileChosen);
        EXPECT_TRUE(optionsSeen);
    }

    template <typename T>
    static T* Control(TExportDialog& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TScratchFolder folder;
};

TEST_F(ExportDialogTest, AnOpenSurfaceIsWarnedAboutClosedAtTheBoxAndRemembered)
{
    // For a printer: warned, and closed at the box at 60 mm.
    Export("gyroid.stl", [&](TExportDialog& dialog) {
        EXPECT_TRUE(Control<QLabel>(dialog, "lbAviso")->isVisible());
        EXPECT_NE(Control<QLabel>(dialog, "lbSuperficie")->text().indexOf(QStringLiteral("3 partes (0 cerradas)")), -1)
            << Control<QLabel>(dialog, "lbSuperficie")->text().toStdString();
        Control<QCheckBox>(dialog, "chCerrar")->setChecked(true);
        Control<QComboBox>(dialog, "cbEscala")->setCurrentIndex(2);
        Control<QLineEdit>(dialog, "edEscala")->setText(QStringLiteral("60"));
        dialog.accept();
    });
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join(QLatin1Char('\n')).toStdString();
    const TRun admesh = RunProgram("admesh", { (folder / "gyroid.stl").string() });
    ASSERT_EQ(admesh.Status, 0) << admesh.Err;
    EXPECT_EQ(ReportedNumber(admesh.Out, "Total disconnected facets"), 0) << admesh.Out;
    for (const char* repair : { "Edges fixed", "Facets added", "Facets reversed", "Backwards edges", "Normals fixed" })
        EXPECT_EQ(ReportedNumber(admesh.Out, repair), 0) << repair;
    EXPECT_NEAR(ReportedNumber(admesh.Out, "Max X"), 30, 1e-4) << admesh.Out;
    // The message says what the file holds, as the companion's summary does.
    const std::string said = window->Status()->Said().toStdString();
    EXPECT_NE(said.find("2 partes (2 cerradas), 0 aristas abiertas, volumen 108000 mm³, 60 × 60 × 60 mm"), std::string::npos)
        << said;
    // The surface drawn is still the one built, without caps.
    EXPECT_EQ(form->Triangles.size(), static_cast<std::size_t>(form->TriangleCount));

    // The options come back; as OBJ there is no printer to warn for. Cancelled, nothing is written.
    Export("gyroid.obj", [&](TExportDialog& dialog) {
        EXPECT_FALSE(Control<QLabel>(dialog, "lbAviso")->isVisible());
        EXPECT_TRUE(Control<QCheckBox>(dialog, "chCerrar")->isChecked());
        EXPECT_EQ(Control<QComboBox>(dialog, "cbEscala")->currentIndex(), 2);
        EXPECT_EQ(Control<QLineEdit>(dialog, "edEscala")->text(), QStringLiteral("60"));
        dialog.reject();
    });
    EXPECT_EQ(folder.Files(), std::vector<std::string> { "gyroid.stl" });
}

TEST_F(ExportDialogTest, AThickenedSheetAs3mfIsOneClosedObjectPerPart)
{
    Export("sheet.3mf", [&](TExportDialog& dialog) {
        EXPECT_TRUE(Control<QCheckBox>(dialog, "chPorPartes")->isVisible());
        Control<QCheckBox>(dialog, "chLamina")->setChecked(true);
        Control<QLineEdit>(dialog, "edGrosor")->setText(QStringLiteral("0") + QChar::fromLatin1(DecimalSeparator()) + QStringLiteral("15"));
        Control<QCheckBox>(dialog, "chPorPartes")->setChecked(true);
        dialog.accept();
    });
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join(QLatin1Char('\n')).toStdString();
    const std::string message = window->Status()->Said().toStdString();
    EXPECT_NE(message.find(" 0 aristas abiertas"), std::string::npos) << message;
    EXPECT_NE(message.find("volumen"), std::string::npos) << message;
    if (RunProgram("sh", { "-c", "command -v prusa-slicer" }).Status != 0)
        GTEST_SKIP() << "prusa-slicer is not installed (scripts/install-deps.sh installs it)";
    const TRun info = RunProgram("prusa-slicer", { "--info", (folder / "sheet.3mf").string() });
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("manifold = yes"), std::string::npos) << info.Out;
}

} // namespace
