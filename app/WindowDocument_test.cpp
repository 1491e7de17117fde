// The surface as a document in the window, on a virtual X server: what counts as an unsaved change
// and the title's mark, saving and opening back, a file that does not read, the question before
// changes are lost, the recent files, the user's examples and a dropped file. The program's settings
// and data folders are the test's own (XDG_CONFIG_HOME, XDG_DATA_HOME).
#include "app/ErrorDisplay.h"
#include "app/GuiTest.h"
#include "app/MainWindow.h"
#include "app/ParamsPanel.h"
#include "app/RecentFiles.h"
#include "app/StatusLine.h"
#include "cli/CliTesting.h"
#include "document/Gallery.h"
#include "render/StartupView.h"
#include "runtime/Convert.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class WindowDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShownErrors().clear();
        AskedToSave().clear();
        SaveAnswer() = TSaveAnswer::Discard;
        QSettings().remove(QStringLiteral("archivosRecientes"));
        QDir(UserExamples()).removeRecursively();
        window = std::make_unique<TMainWindow>();
        form = window->Form();
        params = window->Params();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The title once the events at hand are handled (it follows changes so).
    QString Title()
    {
        QCoreApplication::processEvents();
        return window->windowTitle();
    }
    static QString UserExamples()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ejemplos");
    }
    // Answers the next file dialog with `path` (none: cancels it) while `action` runs.
    void WithFileDialog(const std::optional<QString>& path, const std::function<void()>& action, QString* folder = nullptr)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The shown file dialog, found among the windows (being modal does not always make it
            // the application's active modal widget on a server without a window manager).
            QFileDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* files = qobject_cast<QFileDialog*>(widget); files != nullptr && files->isVisible())
                    dialog = files;
            if (dialog == nullptr)
                return;
            if (!seen) {
                seen = true;
                EXPECT_TRUE(dialog->nameFilters().contains(QStringLiteral("Superficies (*.superficie)")));
                if (folder != nullptr)
                    *folder = dialog->directory().absolutePath();
            }
            if (!path) {
                dialog->reject();
                return;
            }
            // Typed into the name box, as a user does: selectFile leaves the box alone once it has
            // the focus, which it gets when the dialog becomes active.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(*path);
            static_cast<QDialog*>(dialog)->accept(); // public in QDialog
        });
        poll.start();
        action();
        poll.stop();
        EXPECT_TRUE(seen) << "no file dialog";
    }
    // Runs a menu item as the program does: an error that leaves it goes to the error display, as
    // the application object's notify sends it there.
    static void Trigger(QAction* action)
    {
        try {
            action->trigger();
        } catch (const std::exception& error) {
            ShowError(error);
        }
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), form->panelPpal->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(form->panelPpal, &event);
    }
    // A surface that differs from the start-up one in every part of a document.
    void ShowLesson()
    {
        form->edFunc->setText(QStringLiteral("x^2-y^2-z"));
        form->edXmin->setText(QStringLiteral("-1,5"));
        form->edXmax->setText(QStringLiteral("1,5"));
        form->edDensidadZ->setText(QStringLiteral("30"));
        params->Set(0, 0.5, 0.25, 0.75);
        form->chCubo->setChecked(true);
        form->chLight->setChecked(false);
        form->SetView(-60, 15, 5.5, 2.5f, 40.0f);
    }

    std::unique_ptr<TMainWindow> window;
    TForm1* form = nullptr;
    TParamsPanel* params = nullptr;
    TScratchFolder folder;
};

// --- unsaved changes and the title ---

// Every part of the document counts, and undoing a change leaves nothing unsaved.
TEST_F(WindowDocumentTest, EveryPartOfTheDocumentIsAChangeAndTheTitleMarksIt)
{
    const QPoint centre(Startup::PanelWidth / 2, Startup::PanelHeight / 2);
    struct TCase {
        const char* What;
        std::function<void()> Change, Undo;
    };
    const TCase cases[] = {
        { "the formula", [&] { form->edFunc->setText(QStringLiteral("x^2+y^2-1")); },
            [&] { form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-1")); } },
        { "a density", [&] { form->edDensidadY->setText(QStringLiteral("51")); },
            [&] { form->edDensidadY->setText(QStringLiteral("50")); } },
        { "a parameter's value", [&] { params->Value(3)->setValue(1.5); }, [&] { params->Value(3)->setValue(1); } },
        { "a slider's range", [&] { params->High(5)->setValue(3); }, [&] { params->High(5)->setValue(2); } },
        { "a check box", [&] { QTest::mouseClick(form->chEdges, Qt::LeftButton); },
            [&] { QTest::mouseClick(form->chEdges, Qt::LeftButton); } },
        { "a turn by dragging", [&] {
              Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre);
              Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre + QPoint(20, 0));
              Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre + QPoint(20, 0));
          },
            [&] { window->Actions().Reset->trigger(); } },
        { "\"Encajar la caja\"", [&] { window->Actions().Fit->trigger(); }, [&] { window->Actions().Reset->trigger(); } },
    };
    EXPECT_EQ(Title(), QStringLiteral("Superficies implícitas"));
    EXPECT_FALSE(window->Modified());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change();
        EXPECT_TRUE(window->Modified());
        EXPECT_EQ(Title(), QStringLiteral("*Superficies implícitas"));
        c.Undo();
        EXPECT_FALSE(window->Modified());
        EXPECT_EQ(Title(), QStringLiteral("Superficies implícitas"));
    }
    // A build changes nothing of the document.
    QTest::mouseClick(form->btActiva, Qt::LeftButton);
    EXPECT_FALSE(window->Modified());
}

// --- save, open ---

// Saved with either decimal separator, the file has C notation; opened after "Nuevo", the window
// shows what it showed when saved, builds it and names the file in the title.
TEST_F(WindowDocumentTest, ASavedSurfaceOpensAsItWasSavedAndIsBuilt)
{
    TDecimalSeparatorScope comma(',');
    ShowLesson();
    const std::filesystem::path file = folder / "lección.superficie";
    WithFileDialog(Q(file), [&] { window->Actions().Save->trigger(); }); // no file yet: "Guardar como"
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find(R"("x": ["-1.5", "1.5"])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("formula": "x^2-y^2-z")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("a": {"value": "0.5", "from": "0.25", "to": "0.75"})"), std::string::npos) << text;
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(Title(), QStringLiteral("lección.superficie — Superficies implícitas"));
    EXPECT_EQ(window->Document().Path(), Q(file));

    window->Actions().New->trigger();
    EXPECT_TRUE(AskedToSave().isEmpty()); // nothing unsaved
    EXPECT_EQ(form->edFunc->text(), QStringLiteral("x^2+y^2+z^2-1"));
    EXPECT_EQ(form->edXmin->text(), QStringLiteral("-1"));
    EXPECT_EQ(params->Value(0)->value(), 1.0);
    EXPECT_EQ(params->High(0)->value(), 2.0);
    EXPECT_TRUE(form->chLight->isChecked());
    EXPECT_FALSE(form->chCubo->isChecked());
    EXPECT_EQ(form->AngleX, Startup::AngleX);
    EXPECT_EQ(form->Distance, Startup::Distance);
    EXPECT_EQ(Title(), QStringLiteral("Superficies implícitas"));
    EXPECT_GT(form->TriangleCount, 1000); // the start-up sphere, built

    // A field of another program, which the window keeps and writes back.
    std::string kept = ReadAll(file);
    kept.replace(kept.find("\"version\": 1,"), 13, "\"version\": 1,\n  \"autor\": \"Ana\",");
    std::ofstream(file, std::ios::trunc) << kept;
    form->TriangleCount = 0;
    window->OpenFile(Q(file));
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_EQ(form->edFunc->text(), QStringLiteral("x^2-y^2-z"));
    EXPECT_EQ(form->edXmin->text(), QStringLiteral("-1,5"));
    EXPECT_EQ(form->edDensidadZ->text(), QStringLiteral("30"));
    EXPECT_EQ(params->Value(0)->value(), 0.5);
    EXPECT_EQ(params->Low(0)->value(), 0.25);
    EXPECT_EQ(form->Params[0], 0.5L);
    EXPECT_TRUE(form->chCubo->isChecked());
    EXPECT_FALSE(form->chLight->isChecked());
    EXPECT_EQ(form->AngleX, -60.0);
    EXPECT_EQ(form->AngleY, 15.0);
    EXPECT_EQ(form->Distance, 5.5);
    EXPECT_EQ(form->ZNear, 2.5f);
    EXPECT_EQ(form->XMin, -1.5f); // read by the build
    EXPECT_GT(form->TriangleCount, 100);
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(Title(), QStringLiteral("lección.superficie — Superficies implícitas"));

    // "Guardar" writes back to the same file, keeping what the window does not show.
    form->edFunc->setText(QStringLiteral("x^2-y^2-2*z"));
    EXPECT_EQ(Title(), QStringLiteral("*lección.superficie — Superficies implícitas"));
    window->Actions().Save->trigger();
    EXPECT_NE(ReadAll(file).find(R"("formula": "x^2-y^2-2*z")"), std::string::npos);
    EXPECT_NE(ReadAll(file).find(R"("autor": "Ana")"), std::string::npos) << ReadAll(file);
    EXPECT_EQ(Title(), QStringLiteral("lección.superficie — Superficies implícitas"));
}

// A file without a view of its own shows its surface fitted, whatever the view before; that view is
// the document's, not a change. A view turned about z opens turned and is saved turned.
TEST_F(WindowDocumentTest, AFileWithoutAViewIsShownFittedAndATurnAboutZIsKept)
{
    const std::filesystem::path file = folder / "grande.superficie";
    std::ofstream(file) << R"({"format": "superficies", "version": 1, "formula": "x^2+y^2+z^2-9",
        "bounds": {"x": ["-4", "4"], "y": ["-4", "4"], "z": ["-4", "4"]}, "densities": ["30", "30", "30"]})";
    window->OpenFile(Q(file));
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    ASSERT_GT(form->TriangleCount, 1000);
    // At the start-up view the sphere of radius 3 would reach through the near plane at 4 - 3.
    EXPECT_GE(form->Distance - form->ZNear, 3.0) << form->Distance << " " << form->ZNear;
    EXPECT_EQ(form->AngleX, Startup::AngleX);
    EXPECT_EQ(form->AngleY, Startup::AngleY);
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(Title(), QStringLiteral("grande.superficie — Superficies implícitas"));

    const std::filesystem::path turned = folder / "girada.superficie";
    std::ofstream(turned) << R"({"format": "superficies", "version": 1, "formula": "x^2+y^2-z^2-0.25",
        "view": {"angleX": -70, "angleY": 0, "distance": 5, "near": 3, "far": 50, "angleZ": 30}})";
    window->OpenFile(Q(turned));
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_EQ(form->AngleZ, 30.0);
    EXPECT_EQ(form->AngleX, -70.0);
    EXPECT_EQ(form->Distance, 5.0);
    EXPECT_FALSE(window->Modified());
    const std::filesystem::path copy = folder / "copia.superficie";
    window->SaveTo(Q(copy));
    EXPECT_NE(ReadAll(copy).find(R"("far": 50, "angleZ": 30})"), std::string::npos) << ReadAll(copy);
}

TEST_F(WindowDocumentTest, AFileThatDoesNotReadNamesFileLineAndWhatWasExpectedAndChangesNothing)
{
    struct TCase {
        const char* Name;
        const char* Content;
        const char* Said; // what the message says after the file's name
    };
    const TCase cases[] = {
        { "rota.superficie", "{\n  \"format\": \"superficies\",\n  \"version\": 1,\n  \"formula\": \"x\"\n  \"bounds\": {}\n}\n",
            "', línea 5" },
        { "ajeno.superficie", "{\n  \"name\": \"otro programa\"\n}\n", "no es un archivo de superficie" },
        { "sin-formula.superficie", "{\n  \"format\": \"superficies\",\n  \"version\": 1\n}\n", "\"formula\"" },
        { "limite.superficie",
            "{\n  \"format\": \"superficies\",\n  \"version\": 1,\n  \"formula\": \"x\",\n  \"bounds\": {\"x\": [\"-1\", 2]}\n}\n",
            "', línea 5: se esperaba un texto en \"bounds.x[1]\"" },
    };
    form->edFunc->setText(QStringLiteral("x^2+y^2-z^2"));
    QTest::mouseClick(form->btActiva, Qt::LeftButton);
    const TWindowState before = GatherWindowState(*form, *params);
    const int triangles = form->TriangleCount;
    const QString title = Title();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(folder / c.Name) << c.Content;
        ShownErrors().clear();
        // Through "Abrir…", as a user opens it: the error box says why.
        WithFileDialog(Q(folder / c.Name), [&] { Trigger(window->Actions().Open); });
        ASSERT_EQ(ShownErrors().size(), 1);
        const QString shown = ShownErrors().constFirst();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.Name))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.Said))) << shown.toStdString();
        EXPECT_TRUE(SameWindowState(GatherWindowState(*form, *params), before));
        EXPECT_EQ(form->TriangleCount, triangles);
        EXPECT_EQ(Title(), title);
        EXPECT_TRUE(window->Document().Path().isEmpty());
        EXPECT_TRUE(RecentFiles().isEmpty());
    }
}

// --- the question before changes are lost ---

TEST_F(WindowDocumentTest, ClosingWithUnsavedChangesAsksAndDoesWhatTheAnswerSays)
{
    form->edFunc->setText(QStringLiteral("x^2+y^2-1"));

    SaveAnswer() = TSaveAnswer::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(AskedToSave(), QStringList { QStringLiteral("Sin título") });
    EXPECT_TRUE(window->isVisible());

    // "Guardar" without a file asks where; a dialog cancelled keeps the window and the changes.
    SaveAnswer() = TSaveAnswer::Save;
    WithFileDialog(std::nullopt, [&] { EXPECT_FALSE(window->close()); });
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Modified());

    const std::filesystem::path file = folder / "cilindro.superficie";
    WithFileDialog(Q(file), [&] { EXPECT_TRUE(window->close()); });
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(ReadAll(file).find(R"("formula": "x^2+y^2-1")"), std::string::npos);

    // Saved, the window closes without a question; changed again, "No guardar" closes it as it is.
    window->show();
    AskedToSave().clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(AskedToSave().isEmpty());
    window->show();
    form->chCubo->setChecked(true);
    SaveAnswer() = TSaveAnswer::Discard;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(AskedToSave(), QStringList { QStringLiteral("cilindro.superficie") });
    EXPECT_EQ(ReadAll(file).find(R"("box": true)"), std::string::npos);
}

// Whatever replaces the document asks first; "Cancelar" leaves everything as it is.
TEST_F(WindowDocumentTest, NewOpenAndTheExamplesAskBeforeReplacingUnsavedChanges)
{
    const std::filesystem::path file = folder / "otra.superficie";
    std::ofstream(file) << R"({"format": "superficies", "version": 1, "formula": "x+y+z"})";
    int torus = 0;
    while (Gallery()[static_cast<std::size_t>(torus)].Name != "torus")
        ++torus;
    const struct {
        const char* What;
        std::function<void()> Replace;
        QString Formula; // after the answer "No guardar"
    } cases[] = {
        { "Nuevo", [&] { window->Actions().New->trigger(); }, QStringLiteral("x^2+y^2+z^2-1") },
        { "a dropped file", [&] {
              QMimeData data;
              data.setUrls({ QUrl::fromLocalFile(Q(file)) });
              QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
              QApplication::sendEvent(window.get(), &enter);
              QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
              QApplication::sendEvent(window.get(), &drop);
              QCoreApplication::processEvents();
          },
            QStringLiteral("x+y+z") },
        { "a gallery example", [&] { window->Actions().Examples[torus]->trigger(); },
            QString::fromStdString(TypedTexts(Gallery()[static_cast<std::size_t>(torus)].Document).Func) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        form->edFunc->setText(QStringLiteral("sin(x)-z"));
        AskedToSave().clear();
        SaveAnswer() = TSaveAnswer::Cancel;
        c.Replace();
        EXPECT_EQ(AskedToSave().size(), 1);
        EXPECT_EQ(form->edFunc->text(), QStringLiteral("sin(x)-z"));
        SaveAnswer() = TSaveAnswer::Discard;
        c.Replace();
        EXPECT_EQ(form->edFunc->text(), c.Formula);
        EXPECT_FALSE(window->Modified());
        EXPECT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    }
}

// --- recent files ---

TEST_F(WindowDocumentTest, TheTenLastFilesAreRememberedNewestFirstAndOpenFromTheMenu)
{
    std::vector<QString> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(QStringLiteral("%1/s%2.superficie").arg(Q(folder.Path())).arg(i));
        form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-0.%1").arg(i + 1));
        window->SaveTo(files.back());
    }
    window->OpenFile(files[4]); // again: to the front, once
    const QStringList expected { files[4], files[11], files[10], files[9], files[8], files[7], files[6], files[5],
        files[3], files[2] };
    EXPECT_EQ(RecentFiles(), expected);

    // Another window (the program started again) lists them in its menu.
    TMainWindow second;
    QMenu* menu = second.Actions().Recent;
    emit menu->aboutToShow();
    QStringList shown;
    for (QAction* action : menu->actions())
        shown << action->text();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0], QStringLiteral("&1 s4.superficie"));
    EXPECT_EQ(shown[9], QStringLiteral("&0 s2.superficie"));
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    menu->actions()[1]->trigger();
    EXPECT_EQ(second.Form()->edFunc->text(), QStringLiteral("x^2+y^2+z^2-0.12"));
    EXPECT_EQ(second.Document().Path(), files[11]);

    // A file that has gone says so and leaves the list.
    QFile::remove(files[9]);
    emit menu->aboutToShow();
    Trigger(menu->actions()[3]);
    ASSERT_EQ(ShownErrors().size(), 1);
    EXPECT_TRUE(ShownErrors().constFirst().contains(QStringLiteral("s9.superficie"))) << ShownErrors().constFirst().toStdString();
    EXPECT_FALSE(RecentFiles().contains(files[9]));
    EXPECT_EQ(RecentFiles().size(), 9);
}

// --- the user's examples ---

TEST_F(WindowDocumentTest, ASurfaceSavedInMyExamplesIsListedAfterTheGalleryAndOpens)
{
    int index = 0;
    while (Gallery()[static_cast<std::size_t>(index)].Name != "torus")
        ++index;
    window->Actions().Examples[index]->trigger();
    params->Set(1, 0.7, 0, 2);
    QString offered;
    const QString path = UserExamples() + QStringLiteral("/Mi toro.superficie");
    WithFileDialog(path, [&] { window->Actions().SaveToExamples->trigger(); }, &offered);
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_EQ(offered, QDir(UserExamples()).absolutePath());
    EXPECT_TRUE(QFile::exists(path));
    // A copy: the window's document stays what it was, changes and all.
    EXPECT_TRUE(window->Document().Path().isEmpty());
    EXPECT_TRUE(window->Modified());

    // After the gallery's submenus: a separator, then the entry, by the title the file keeps.
    QMenu* menu = window->Actions().ExamplesMenu;
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    QAction* mine = items.back();
    EXPECT_EQ(mine->text(), QString::fromStdString(Gallery()[static_cast<std::size_t>(index)].Document.Title));
    EXPECT_TRUE(items[0]->menu() != nullptr); // the gallery first

    window->Actions().New->trigger();
    mine->trigger();
    EXPECT_EQ(params->Value(1)->value(), 0.7);
    EXPECT_EQ(window->Document().Path(), path);
    EXPECT_EQ(Title(), QStringLiteral("Mi toro.superficie — Superficies implícitas"));
}

// --- drop ---

// Dropped on the window or on a box of the form, a file opens; the box does not take its address.
TEST_F(WindowDocumentTest, ADroppedFileOpensWhereverItFalls)
{
    const std::filesystem::path file = folder / "caida.superficie";
    std::ofstream(file) << R"({"format": "superficies", "version": 1, "formula": "x^2+y^2-z^2-0.2"})";
    for (QWidget* target : { static_cast<QWidget*>(window.get()), static_cast<QWidget*>(form->edXmin),
             static_cast<QWidget*>(form->panelPpal) }) {
        SCOPED_TRACE(target->objectName().toStdString());
        window->NewDocument();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(Q(file)) });
        data.setText(QUrl::fromLocalFile(Q(file)).toString());
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // What falls on the panel goes to the window, as the panel takes no drops.
        QWidget* receiver = target->acceptDrops() ? target : window.get();
        QApplication::sendEvent(receiver, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->edFunc->text(), QStringLiteral("x^2+y^2-z^2-0.2"));
        EXPECT_EQ(form->edXmin->text(), QStringLiteral("-1"));
        EXPECT_EQ(window->Document().Path(), Q(file));
    }
    // Two files, or something that is not a file, are not taken.
    QMimeData two;
    two.setUrls({ QUrl::fromLocalFile(Q(file)), QUrl::fromLocalFile(Q(file)) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
