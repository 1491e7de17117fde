// The workbench around the form, on a virtual X server: the window's frame, saved pictures against
// the panel, exported meshes against the companion and independent readers, the fitted and the
// start-up view, the parameters, keys and wheel, the status line, and a build that keeps the window
// answering and can be cancelled.
#include "app/MainWindow.h"
#include "app/GuiTest.h"
#include "app/ParamsPanel.h"
#include "app/StatusLine.h"
#include "cli/CliTesting.h"
#include "formula/FormulaHint.h"
#include "render/StartupView.h"
#include "render/TestPixels.h"
#include "runtime/Convert.h"
#include "runtime/Fpu.h"
#include "document/Gallery.h"
#include "document/WindowState.h"
#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>

namespace {

constexpr int PanelWidth = Startup::PanelWidth, PanelHeight = Startup::PanelHeight;
constexpr int Cx = PanelWidth / 2, Cy = PanelHeight / 2;
const TRgb Marker { 255, 0, 255 };

bool IsGreen(QRgb p) { return qGreen(p) > 60 && qRed(p) < 40 && qBlue(p) < 40; }
bool IsBlue(QRgb p) { return qBlue(p) > 60 && qRed(p) < qBlue(p) && qGreen(p) < qBlue(p); }

// The number after `label` on its line of a reader's report; -1 when the line is missing.
double ReportedNumber(const std::string& report, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(report, match, std::regex(label + R"(\s*:?\s*(-?[0-9.]+))")))
        return -1;
    return std::stod(match[1]);
}

double JsonNumber(const std::string& json, const std::string& key)
{
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + key + "\":(-?[0-9.eE+-]+)")))
        return std::nan("");
    return std::stod(match[1]);
}

class WorkbenchTest : public TShownWindowTest {
protected:
    void TearDown() override { form->Params = { 1, 1, 1, 1, 1, 1 }; }

    QImage Grab() { return form->panelPpal->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    TRgb Pixel(int x, int y)
    {
        const QRgb p = Grab().pixel(x, y);
        return { qRed(p), qGreen(p), qBlue(p) };
    }
    void Mark()
    {
        form->panelPpal->makeCurrent();
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bool FrameCame() { return !Near(Pixel(2, 2), Marker, 0); }
    void Activa() { QTest::mouseClick(form->btActiva, Qt::LeftButton); }
    void Densities(const char* d)
    {
        for (QLineEdit* e : { form->edDensidadX, form->edDensidadY, form->edDensidadZ })
            e->setText(QLatin1String(d));
    }
    void Bounds(const char* min, const char* max)
    {
        for (QLineEdit* e : { form->edXmin, form->edYmin, form->edZmin })
            e->setText(QLatin1String(min));
        for (QLineEdit* e : { form->edXmax, form->edYmax, form->edZmax })
            e->setText(QLatin1String(max));
    }
    // Width of the drawn (not white) run through the panel's centre row.
    int DrawnWidth(const QImage& image)
    {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, Cy) & 0xFFFFFF) != 0xFFFFFF) {
                first = first < 0 ? x : first;
                last = x;
            }
        return first < 0 ? 0 : last - first + 1;
    }
    int Count(const QImage& image, bool (*test)(QRgb))
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixel(x, y));
        return n;
    }

    TScratchFolder folder;
};

// --- the window ---

TEST_F(WorkbenchTest, TheFormKeepsItsSizeAndPlaceUnderTheMenuBarWithTheStatusLineBelow)
{
    EXPECT_EQ(window->centralWidget(), form);
    EXPECT_EQ(form->size(), QSize(734, 480));
    const int bar = window->menuBar()->height(), line = window->Status()->height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(form->pos(), QPoint(0, bar));
    EXPECT_EQ(window->Status()->geometry().top(), bar + 480);
    EXPECT_EQ(window->size(), QSize(734, 480 + bar + line));
    EXPECT_EQ(window->pos(), QPoint(277, 145));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Superficies implícitas"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(form->panelPpal->geometry(), QRect(8, 8, PanelWidth, PanelHeight));

    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus << action->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menus, QStringList({ "Archivo", "Ejemplos", "Ver", "Ayuda" }));
    ASSERT_EQ(window->Actions().Examples.size(), static_cast<qsizetype>(Gallery().size()));
    // Each example shows its entry's Spanish title, in the gallery's order (ShowExample counts on it),
    // in the submenu of its category.
    for (std::size_t i = 0; i < Gallery().size(); ++i) {
        const QAction* action = window->Actions().Examples[static_cast<qsizetype>(i)];
        EXPECT_EQ(action->text(), QString::fromStdString(Gallery()[i].Document.Title));
        const auto* submenu = qobject_cast<const QMenu*>(action->parent());
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title(), QString::fromStdString(Gallery()[i].Category));
    }
    // The checkable items start as their check boxes; the panel starts in its place.
    const TMenuActions& a = window->Actions();
    EXPECT_TRUE(a.Light->isChecked());
    EXPECT_TRUE(a.Fill->isChecked());
    EXPECT_FALSE(a.Cubo->isChecked());
    EXPECT_FALSE(a.Ejes->isChecked());
    EXPECT_FALSE(a.FullPanel->isChecked());
}

// --- Archivo ---

TEST_F(WorkbenchTest, SavedPictureAtThePanelsSizeIsThePanelsFramePixelForPixel)
{
    struct Case { const char* what; std::function<void()> set; };
    const Case cases[] = {
        { "the lit sphere after Activa", [&] { Activa(); } },
        { "unlit with the box and axes, turned and zoomed", [&] {
             form->chCubo->setChecked(true);
             form->chEdges->setChecked(true);
             form->chLight->setChecked(false);
             Activa();
             form->AngleX = 25;
             form->AngleY = -40;
             form->Distance = 6;
             form->DrawScene();
         } },
        { "outlines, fitted", [&] {
             form->chPolygonMode->setChecked(false);
             form->chLight->setChecked(true);
             Activa();
             window->Actions().Fit->trigger();
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
        const QString path = QString::fromStdString((folder / "frame.png").string());
        window->SavePictureTo(path, 1);
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QImage panel = Grab();
        ASSERT_EQ(saved.size(), panel.size());
        int different = 0;
        for (int y = 0; y < panel.height(); ++y)
            for (int x = 0; x < panel.width(); ++x)
                different += saved.pixel(x, y) != panel.pixel(x, y);
        EXPECT_EQ(different, 0);
        EXPECT_TRUE(window->Status()->Said().contains(QStringLiteral("Imagen guardada")));
    }
    // Saving neither draws on the panel nor disturbs the next frame.
    const QImage before = Grab();
    form->DrawScene();
    EXPECT_EQ(Grab(), before);
    EXPECT_EQ(FpuControlWord() & 0x1F3F, ExtendedControlWord & 0x1F3F);
}

TEST_F(WorkbenchTest, SavedPictureTwiceTheSizeShowsTheSameSceneLarger)
{
    Activa();
    const QString path = QString::fromStdString((folder / "large.png").string());
    window->SavePictureTo(path, 2);
    const QImage large = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(large.size(), QSize(2 * PanelWidth, 2 * PanelHeight));
    // The sphere's lit disc spans twice as many pixels, within the rounding of its rim.
    const int small = DrawnWidth(Grab());
    int first = -1, last = -1;
    for (int x = 0; x < large.width(); ++x)
        if ((large.pixel(x, 2 * Cy + 1) & 0xFFFFFF) != 0xFFFFFF) {
            first = first < 0 ? x : first;
            last = x;
        }
    EXPECT_NEAR(last - first + 1, 2 * small, 4);
    EXPECT_TRUE(IsBlue(large.pixel(2 * Cx + 160, 2 * Cy)));
}

// The picture is drawn and written off the window's thread, as a build runs: the event loop goes on
// meanwhile (a timer of no interval fires), the status line tells what runs, the menu items that read
// the surface wait, and "Cancelar" (here at the first tile drawn) leaves no file.
TEST_F(WorkbenchTest, SavingAPictureKeepsTheWindowAnsweringAndCanBeCancelled)
{
    Densities("120");
    Activa();
    ASSERT_GT(form->TriangleCount, 100000);
    int ticks = 0;
    bool toldAndWaiting = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        toldAndWaiting |= form->Building() && window->Status()->Said() == QStringLiteral("Guardando la imagen…")
            && !window->Actions().SaveImage->isEnabled() && !window->Actions().ExportMesh->isEnabled();
    });
    ticker.start(0);
    const QString saved = QString::fromStdString((folder / "four.png").string());
    window->SavePictureTo(saved, 4);
    ticker.stop();
    EXPECT_GT(ticks, 0) << "the event loop ran while the picture was drawn and written";
    EXPECT_TRUE(toldAndWaiting);
    EXPECT_EQ(QImage(saved).size(), QSize(4 * PanelWidth, 4 * PanelHeight));
    EXPECT_TRUE(window->Status()->Said().startsWith(QStringLiteral("Imagen guardada")));
    EXPECT_TRUE(window->Actions().SaveImage->isEnabled());

    // Twenty times the panel is drawn in many tiles; "Cancelar" stops it at the next one.
    const auto told = form->Runner.OnProgress;
    form->Runner.OnProgress = [&](double fraction) {
        told(fraction);
        form->Runner.Cancel();
    };
    window->SavePictureTo(QString::fromStdString((folder / "twenty.png").string()), 20);
    form->Runner.OnProgress = told;
    EXPECT_EQ(window->Status()->Said(), QStringLiteral("Imagen cancelada: no se ha escrito ningún archivo."));
    EXPECT_EQ(folder.Files(), std::vector<std::string> { "four.png" }) << "nor a temporary one left";
    EXPECT_FALSE(form->Building());
    EXPECT_TRUE(ShownErrors().isEmpty());
}

// Any size is made by tiles: four times a panel over a window 4200 pixels wide is 16800 pixels wide,
// beyond the 16384 of the largest framebuffer the software rasteriser makes, and is drawn as three
// columns of two strips. The sphere comes out whole, round and centred across the seam of the
// strips, and the x axis runs on unbroken across the seam of the columns. A size that needs more
// memory than the machine has now is refused with the reason, in the dialog and when saved.
TEST_F(WorkbenchTest, AnySizeIsMadeByTilesAndASizeBeyondTheMemoryIsRefusedPlainly)
{
    window->Actions().FullPanel->trigger();
    window->resize(4200, 320);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->panelPpal->width() == 4200; }, 3000));
    form->chEdges->setChecked(true);
    Activa();
    const QString path = QString::fromStdString((folder / "wide.png").string());
    window->SavePictureTo(path, 4);
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    const QImage wide = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QSize size = 4 * form->panelPpal->size();
    ASSERT_EQ(wide.size(), size);
    // The projection keeps the panel's proportions: the unit sphere at distance 4 spans 3/sqrt(15) of
    // the height, either way, and every pixel between its rims is drawn. Measured 20 pixels off the
    // centre, clear of the axes and the highlight.
    const double diameter = 3 / std::sqrt(15.0) * size.height();
    const int cy = size.height() / 2, cx = size.width() / 2;
    const auto drawn = [&](int x, int y) { return (wide.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; };
    int first = -1, last = -1, top = -1, bottom = -1, drawnAcross = 0, drawnDown = 0;
    for (int x = 0; x < size.width(); ++x)
        if (drawn(x, cy + 20)) {
            first = first < 0 ? x : first;
            last = x;
            ++drawnAcross;
        }
    for (int y = 0; y < size.height(); ++y)
        if (drawn(cx + 20, y)) {
            top = top < 0 ? y : top;
            bottom = y;
            ++drawnDown;
        }
    EXPECT_NEAR(last - first + 1, diameter, 4);
    EXPECT_NEAR(bottom - top + 1, diameter, 4);
    EXPECT_NEAR((first + last) / 2.0, cx, 2);
    EXPECT_NEAR((top + bottom) / 2.0, cy, 2);
    EXPECT_EQ(drawnAcross, last - first + 1);
    EXPECT_EQ(drawnDown, bottom - top + 1);
    EXPECT_TRUE(IsBlue(wide.pixel(first + 40, cy + 20)));
    int brokenAxis = 0;
    for (int x = last + 10; x < size.width(); ++x) {
        bool red = false;
        for (int y = cy - 1; y <= cy + 1; ++y)
            red |= (wide.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        brokenAxis += !red;
    }
    EXPECT_EQ(brokenAxis, 0);
    window->Actions().FullPanel->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->panelPpal->width() == PanelWidth; }, 3000));

    // 20 MB: the panel and twice it can be made, three and four times it cannot (a picture takes up
    // to about 15 bytes a pixel as a PNG).
    SetAvailableMemoryForTesting(20 << 20);
    QStringList offered;
    std::vector<bool> enabled;
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QComboBox* sizes = dialog != nullptr ? dialog->findChild<QComboBox*>(QStringLiteral("cbTamano")) : nullptr;
        if (sizes != nullptr) {
            auto* items = qobject_cast<QStandardItemModel*>(sizes->model());
            for (int i = 0; i < sizes->count(); ++i) {
                offered << sizes->itemText(i);
                enabled.push_back(items->item(i)->isEnabled());
            }
        }
        if (dialog != nullptr)
            qobject_cast<QDialog*>(dialog)->reject();
    });
    window->Actions().SaveImage->trigger();
    EXPECT_EQ(offered, QStringList({ "489 × 409 (el panel)", "978 × 818", "1467 × 1227 — no cabe en la memoria",
        "1956 × 1636 — no cabe en la memoria" }));
    EXPECT_EQ(enabled, (std::vector<bool> { true, true, false, false }));
    try {
        window->SavePictureTo(QString::fromStdString((folder / "large.png").string()), 4);
        ADD_FAILURE() << "saved";
    } catch (const Exception& error) {
        EXPECT_TRUE(std::regex_match(error.Message(),
            std::regex("La imagen de 1956 × 1636 píxeles necesita [0-9]+ MB de memoria y ahora solo hay 20 MB libres")))
            << error.Message();
    }
    SetAvailableMemoryForTesting(std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder / "large.png"));
}

// The name's extension decides the format: PNG or JPEG, in any case; any other is refused with the
// formats the window writes, and nothing is written.
TEST_F(WorkbenchTest, APictureIsWrittenInTheFormatItsNameAsksFor)
{
    Activa();
    const QImage panel = Grab();
    struct Case { const char* name; const char* signature; };
    const Case cases[] = {
        { "frame.png", "\x89PNG" }, { "frame.PNG", "\x89PNG" }, { "frame.jpg", "\xFF\xD8\xFF" }, { "frame.JPEG", "\xFF\xD8\xFF" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / c.name;
        window->SavePictureTo(QString::fromStdString(path.string()), 1);
        EXPECT_EQ(ReadFile(path).substr(0, std::strlen(c.signature)), c.signature);
        const QImage saved = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), panel.size());
        // JPEG loses a little: on average a step or two a channel, never a whole colour away.
        long long difference = 0;
        int far = 0;
        for (int y = 0; y < panel.height(); ++y)
            for (int x = 0; x < panel.width(); ++x) {
                const QRgb p = panel.pixel(x, y), q = saved.pixel(x, y);
                const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
                difference += d;
                far += d > 96;
            }
        const bool png = c.signature[0] == '\x89';
        EXPECT_EQ(difference == 0, png);
        EXPECT_LT(static_cast<double>(difference) / (panel.width() * panel.height() * 3), 2.0);
        EXPECT_LT(far, panel.width() * panel.height() / 1000);
    }
    for (const char* name : { "frame.bmp", "frame", "frame.png.txt" }) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        try {
            window->SavePictureTo(QString::fromStdString(path), 1);
            ADD_FAILURE() << "saved";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "«" + path + "» no acaba en .png, .jpg ni .jpeg; los formatos de imagen que se "
                "guardan son PNG (.png) y JPEG (.jpg, .jpeg)");
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(WorkbenchTest, ExportedMeshHasTheCompanionsCountsForAssimpAndAdmesh)
{
    form->edFunc->setText(QStringLiteral("(sqrt(x^2+y^2)-0.6)^2+z^2-0.1"));
    Densities("40");
    Activa();
    ASSERT_TRUE(ShownErrors().isEmpty());
    const TRun companion = RunCli({ "mesh", "--formula", "(sqrt(x^2+y^2)-0.6)^2+z^2-0.1", "--density", "40", "40",
        "40", "--json" });
    ASSERT_EQ(companion.Status, 0) << companion.Err;
    const double faces = JsonNumber(companion.Out, "meshTriangles");
    ASSERT_GT(faces, 1000);
    EXPECT_EQ(JsonNumber(companion.Out, "triangles"), form->TriangleCount);

    for (const char* name : { "torus.stl", "torus.obj", "torus.ply" }) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        window->ExportMeshTo(QString::fromStdString(path));
        const TRun assimp = RunProgram("assimp", { "info", path });
        ASSERT_EQ(assimp.Status, 0) << assimp.Err;
        EXPECT_EQ(ReportedNumber(assimp.Out, "Faces"), faces) << assimp.Out;
    }
    const TRun admesh = RunProgram("admesh", { (folder / "torus.stl").string() });
    ASSERT_EQ(admesh.Status, 0) << admesh.Err;
    EXPECT_EQ(ReportedNumber(admesh.Out, "Number of facets"), faces) << admesh.Out;
    EXPECT_EQ(ReportedNumber(admesh.Out, "Backwards edges"), 0) << admesh.Out;
    EXPECT_EQ(ReportedNumber(admesh.Out, "Number of parts"), 1) << admesh.Out;
    const double volume = JsonNumber(companion.Out, "volume");
    EXPECT_NEAR(ReportedNumber(admesh.Out, "Volume"), volume, 1e-4 * volume);
}

// --- Ejemplos ---

TEST_F(WorkbenchTest, AnExampleFillsTheFormWithTheDesktopsSeparatorAndBuildsIt)
{
    for (char separator : { '.', ',' }) {
        SCOPED_TRACE(separator);
        TDecimalSeparatorScope scope(separator);
        ShownErrors().clear();
        int index = 0;
        while (Gallery()[index].Name != "torus")
            ++index;
        window->Actions().Examples[index]->trigger();
        const TSurfaceTexts texts = TypedTexts(Gallery()[index].Document);
        EXPECT_EQ(form->edFunc->text().toStdString(), texts.Func);
        EXPECT_EQ(form->edXmin->text().toStdString(), texts.XMin);
        EXPECT_EQ(form->edZmax->text().toStdString(), texts.ZMax);
        EXPECT_EQ(form->edDensidadZ->text().toStdString(), texts.DensidadZ);
        EXPECT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
        EXPECT_EQ(form->ZMax, 0.5f);
        EXPECT_GT(form->TriangleCount, 1000);
    }
}

// A family comes with its parameters and their sliders, and every entry with its view and switches;
// the status line tells what it shows.
TEST_F(WorkbenchTest, AnExampleSetsItsParametersViewAndSwitchesAndSaysWhatItShows)
{
    TParamsPanel* params = window->Params();
    form->chCubo->setChecked(true);
    params->Set(2, 1.5, 0, 2);
    const QSize size = window->size();
    int index = 0;
    while (Gallery()[index].Name != "superellipsoid")
        ++index;
    const TSurfaceDocument& document = Gallery()[index].Document;
    window->Actions().Examples[index]->trigger();
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_EQ(params->Value(0)->value(), 4.0);
    EXPECT_EQ(params->Low(0)->value(), 0.6);
    EXPECT_EQ(params->High(0)->value(), 10.0);
    EXPECT_EQ(form->Params[0], 4.0L);
    // Parameters the entry does not name go back to their start.
    EXPECT_EQ(params->Value(2)->value(), 1.0);
    EXPECT_FALSE(form->chCubo->isChecked());
    EXPECT_EQ(form->AngleX, document.View.AngleX);
    EXPECT_EQ(form->AngleY, document.View.AngleY);
    EXPECT_EQ(form->Distance, document.View.Distance);
    EXPECT_EQ(form->ZNear, 3.0f);
    EXPECT_GT(form->TriangleCount, 1000);
    const QString said = window->Status()->Said();
    EXPECT_TRUE(said.contains(QStringLiteral(" — Superelipsoide: |x|^a"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("triángulos"))) << said.toStdString();
    EXPECT_TRUE(window->Status()->toolTip().contains(QStringLiteral("Piet Hein")));
    // However long the description, the window keeps its size.
    EXPECT_EQ(window->size(), size);
}

// --- Ver ---

TEST_F(WorkbenchTest, FittingTheViewShowsTheWholeSphereOfRadius2Point5InTheBox3)
{
    form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-6.25"));
    Bounds("-3", "3");
    Activa();
    ASSERT_TRUE(ShownErrors().isEmpty());
    // From the start-up distance the near plane cuts the sphere open: its inside shows green.
    EXPECT_GT(Count(Grab(), IsGreen), 1000);

    window->Actions().Fit->trigger();
    const QImage fitted = Grab();
    EXPECT_EQ(Count(fitted, IsGreen), 0);
    EXPECT_GT(Count(fitted, IsBlue), 20000);
    // Whole: nothing drawn on the panel's edges.
    for (int x = 0; x < PanelWidth; ++x) {
        EXPECT_EQ(fitted.pixel(x, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(fitted.pixel(x, PanelHeight - 1) & 0xFFFFFF, 0xFFFFFFu);
    }
    for (int y = 0; y < PanelHeight; ++y) {
        EXPECT_EQ(fitted.pixel(0, y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(fitted.pixel(PanelWidth - 1, y) & 0xFFFFFF, 0xFFFFFFu);
    }
    EXPECT_EQ(form->AngleX, 0.0);
    EXPECT_GT(form->ZNear, 3.0f);
}

TEST_F(WorkbenchTest, EscapeBringsBackTheStartUpViewAfterZoomingTurningAndFitting)
{
    Activa();
    const QImage startUp = Grab();
    form->panelPpalMouseDown(TMouseButton::Left, 100, 100);
    form->panelPpalMouseMove(130, 90);
    form->panelPpalMouseUp(TMouseButton::Left, 130, 90);
    window->Actions().Fit->trigger();
    ASSERT_NE(form->ZNear, 3.0f);
    Mark();
    QTest::keyClick(form->edFunc, Qt::Key_Escape);
    EXPECT_EQ(form->AngleX, 0.0);
    EXPECT_EQ(form->AngleY, 0.0);
    EXPECT_EQ(form->Distance, 4.0);
    EXPECT_EQ(form->ZNear, 3.0f);
    EXPECT_EQ(form->ZFar, 50.0f);
    EXPECT_EQ(Grab(), startUp);
}

TEST_F(WorkbenchTest, ViewItemsFollowTheirCheckBoxesAndDrawAtOnceWithoutABuild)
{
    Activa();
    const int triangles = form->TriangleCount;
    const TMenuActions& a = window->Actions();
    // A check box moves its item's mark and, like the form's check boxes, draws nothing.
    Mark();
    form->chCubo->setChecked(true);
    EXPECT_TRUE(a.Cubo->isChecked());
    EXPECT_FALSE(FrameCame());
    form->chCubo->setChecked(false);

    struct Case { const char* what; QAction* action; QCheckBox* box; std::function<bool()> seen; };
    const Case cases[] = {
        { "Cubo draws the box", a.Cubo, form->chCubo, [&] { return Count(Grab(), [](QRgb p) { return (p & 0xFFFFFF) == 0; }) > 100; } },
        { "Ejes draws the axes", a.Ejes, form->chEdges, [&] { return Near(Pixel(Cx + 200, Cy), { 255, 0, 0 }, 8); } },
        { "Con luz off draws the surface unlit, in the axes' blue", a.Light, form->chLight,
            [&] { return !form->LightOn && Near(Pixel(Cx + 60, Cy - 50), { 0, 0, 255 }, 0); } },
        { "Sin entramado off draws outlines, white between them", a.Fill, form->chPolygonMode, [&] {
             const QImage centre = Grab().copy(Cx - 30, Cy - 30, 60, 60);
             const int white = Count(centre, [](QRgb p) { return (p & 0xFFFFFF) == 0xFFFFFF; });
             // Filled, the square is all surface and axes: no white at all.
             return form->PolygonMode == GL_LINE && white > 200;
         } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool was = c.box->isChecked();
        Mark();
        c.action->trigger();
        EXPECT_EQ(c.box->isChecked(), !was);
        EXPECT_TRUE(FrameCame());
        EXPECT_TRUE(c.seen());
        EXPECT_EQ(form->TriangleCount, triangles);
    }
}

TEST_F(WorkbenchTest, PanelFillsTheWindowWhenAskedAndFollowsItsSize)
{
    form->chEdges->setChecked(true);
    Activa();
    window->Actions().FullPanel->trigger();
    EXPECT_EQ(form->panelPpal->geometry(), form->rect());
    EXPECT_FALSE(form->btActiva->isVisible());
    window->resize(1000, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->panelPpal->width() > 900; }, 2000));
    EXPECT_EQ(form->panelPpal->geometry(), form->rect());
    // Drawn at the new size, the sphere still round and in the middle.
    const QImage image = Grab();
    const int cx = image.width() / 2, cy = image.height() / 2;
    EXPECT_TRUE(Near(Pixel(cx, cy), { 255, 255, 255 }, 4));
    int right = 0, down = 0;
    while (cx + right < image.width() && (image.pixel(cx + right, cy - 3) & 0xFFFFFF) != 0xFFFFFF)
        ++right;
    while (cy + down < image.height() && (image.pixel(cx - 3, cy + down) & 0xFFFFFF) != 0xFFFFFF)
        ++down;
    EXPECT_NEAR(right, down, 3);

    window->Actions().FullPanel->trigger();
    EXPECT_EQ(form->panelPpal->geometry(), QRect(8, 8, PanelWidth, PanelHeight));
    EXPECT_TRUE(form->btActiva->isVisible());
    // Off, resizing moves and sizes nothing.
    window->resize(900, 700);
    QTest::qWait(100);
    EXPECT_EQ(form->panelPpal->geometry(), QRect(8, 8, PanelWidth, PanelHeight));
    EXPECT_EQ(form->btActiva->geometry(), QRect(512, 384, 75, 25));
    EXPECT_TRUE(ShownErrors().isEmpty());
}

// --- parameters ---

TEST_F(WorkbenchTest, MovingTheSliderOfAChangesTheDrawnRadius)
{
    form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-a"));
    Activa();
    window->Actions().Params->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Params()));
    // The radius r of the drawn sphere spans 3r/sqrt(16 - r²) of the panel's height at distance 4.
    const auto diameter = [](double a) { return 3 * std::sqrt(a) / std::sqrt(16 - a) * PanelHeight; };
    EXPECT_NEAR(DrawnWidth(Grab()), diameter(1), 3);
    QSlider* slider = window->Params()->Slider(0);
    // Radii within the box ±1, which cuts a larger sphere.
    for (int step : { 250, 450, 100 }) {
        SCOPED_TRACE(step);
        slider->setValue(step); // as a drag or a key moves it
        const double a = 2.0 * step / TParamsPanel::SliderSteps;
        EXPECT_EQ(form->Params[0], static_cast<long double>(a));
        EXPECT_NEAR(DrawnWidth(Grab()), diameter(a), 3);
    }
    EXPECT_TRUE(ShownErrors().isEmpty());
}

TEST_F(WorkbenchTest, ParameterChangesDuringABuildAreDroppedButTheLastGetsItsBuild)
{
    form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-a"));
    Densities("200");
    int builds = 0;
    const auto told = form->OnBuildEnded;
    form->OnBuildEnded = [&](const TForm1::TBuildReport& report) {
        ++builds;
        told(report);
    };
    QSlider* slider = window->Params()->Slider(0);
    // While the first build runs, the slider passes through many values.
    QTimer::singleShot(300, [&] {
        for (int step = 100; step <= 400; step += 20)
            slider->setValue(step);
    });
    Activa();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return builds == 2 && !form->Building(); }, 30000));
    QTest::qWait(200);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(form->Params[0], static_cast<long double>(2.0 * 400 / TParamsPanel::SliderSteps));
    EXPECT_TRUE(ShownErrors().isEmpty());
}

TEST_F(WorkbenchTest, TheRangeOfASliderIsTheUsersAndHoldsTheValue)
{
    TParamsPanel* panel = window->Params();
    EXPECT_EQ(panel->Values()[2], 1.0L);
    panel->High(2)->setValue(10);
    panel->Low(2)->setValue(4); // the value 1 is outside: it moves to the nearer end
    EXPECT_EQ(panel->Value(2)->value(), 4.0);
    EXPECT_EQ(panel->Slider(2)->value(), 0);
    panel->Slider(2)->setValue(TParamsPanel::SliderSteps);
    EXPECT_EQ(panel->Value(2)->value(), 10.0);
    panel->Value(2)->setValue(7);
    EXPECT_EQ(panel->Slider(2)->value(), 500);
    EXPECT_EQ(form->Params[2], 7.0L);
}

// --- keys and wheel ---

TEST_F(WorkbenchTest, EnterInAnyEditRunsActiva)
{
    for (QLineEdit* edit : { form->edFunc, form->edDensidadY, form->edZmax }) {
        SCOPED_TRACE(edit->objectName().toStdString());
        form->edFunc->setText(edit == form->edZmax ? QStringLiteral("x^2+y^2+z^2-0.5") : QStringLiteral("x^2+y^2+z^2-1"));
        Mark();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(FrameCame());
        EXPECT_TRUE(form->LightOn);
        EXPECT_GT(form->TriangleCount, 1000);
    }
    EXPECT_NEAR(DrawnWidth(Grab()), 3 * std::sqrt(0.5) / std::sqrt(15.5) * PanelHeight, 3);
}

TEST_F(WorkbenchTest, TheWheelZoomsAsARightDragDoesOneFrameANotch)
{
    Activa();
    const auto wheel = [&](int delta) {
        const QPointF at(Cx, Cy);
        QWheelEvent event(at, form->panelPpal->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->panelPpal, &event);
    };
    struct Step { int delta; double distance; bool frame; };
    const Step steps[] = {
        { 120, 4 - 1.0 / 3, true },   // a notch forward: nearer, as a drag one pixel down
        { -240, 4 + 1.0 / 3, true },  // two back
        { 60, 4 + 1.0 / 3, false },   // half a notch: nothing yet
        { 60, 4, true },              // the other half
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        Mark();
        wheel(s.delta);
        EXPECT_NEAR(form->Distance, s.distance, 1e-12);
        EXPECT_EQ(FrameCame(), s.frame);
    }
}

// Events that pile up in the window system's queue, as they do when a frame takes longer to draw
// than the wheel takes to turn a notch, draw one frame between them, of the view the last one
// leaves; one at a time, each draws its own. xdotool hands the X server real notches and drags while
// this thread is busy, so that they wait in the queue together; the resizes are a train of them
// made by code while the panel covers the window.
TEST_F(WorkbenchTest, EventsThatPileUpDrawOneFrameOfTheLastView)
{
    Activa();
    const QPoint at = form->panelPpal->mapToGlobal(QPoint(Cx, Cy));
    const std::string x = std::to_string(at.x()), y = std::to_string(at.y());
    const auto xdotool = [](const std::vector<std::string>& arguments) {
        const TRun run = RunProgram("xdotool", arguments);
        ASSERT_EQ(run.Status, 0) << run.Err;
    };
    xdotool({ "mousemove", x, y });
    QTest::qWait(100);

    // One notch at a time: a frame each, as the handler draws it.
    for (int notch = 1; notch <= 3; ++notch) {
        SCOPED_TRACE(notch);
        const std::uint64_t frames = form->FramesDrawn();
        xdotool({ "click", "4" });
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->FramesDrawn() > frames; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(form->FramesDrawn(), frames + 1);
        EXPECT_NEAR(form->Distance, 4 - notch / 3.0, 1e-12) << "as a right drag, a pixel each";
    }

    struct Case {
        const char* what;
        std::function<void()> prepare, pileUp;
        std::function<bool()> lastView;
    };
    const double distance = form->Distance;
    const Case cases[] = {
        { "twelve notches of the wheel", [] {}, [&] { xdotool({ "click", "--repeat", "12", "--delay", "1", "4" }); },
            [&] { return std::abs(form->Distance - (distance - 4)) < 1e-12; } },
        { "a left drag of twelve moves, 3 pixels each", [] {}, [&] {
             std::vector<std::string> drag { "mousedown", "1" };
             for (int step = 1; step <= 12; ++step)
                 drag.insert(drag.end(), { "mousemove", std::to_string(at.x() + 3 * step), y });
             drag.insert(drag.end(), { "mouseup", "1" });
             xdotool(drag);
         },
            [&] { return form->AngleY == 18 && form->AngleX == 0; } },
        { "eight resizes of the window with the panel over it", [&] { window->Actions().FullPanel->trigger(); }, [&] {
             const std::string id = std::to_string(window->winId());
             std::vector<std::string> resizes;
             for (int step = 1; step <= 8; ++step)
                 resizes.insert(resizes.end(), { "windowsize", id, std::to_string(800 + 10 * step), std::to_string(600 + 5 * step) });
             xdotool(resizes);
         },
            [&] { return form->panelPpal->size() == form->size() && form->size().width() == 880; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        QTest::qWait(100);
        const std::uint64_t frames = form->FramesDrawn();
        c.pileUp();
        ASSERT_TRUE(QTest::qWaitFor(c.lastView, 5000));
        QTest::qWait(200);
        EXPECT_EQ(form->FramesDrawn(), frames + 1);
    }
    // The last frame shows the last view: the one a frame drawn now shows.
    const QImage merged = Grab();
    form->DrawScene();
    EXPECT_EQ(Grab(), merged);
    EXPECT_TRUE(ShownErrors().isEmpty());
}

// --- the status line ---

TEST_F(WorkbenchTest, StatusLineTellsTrianglesAndTimeOrTheLikelyCause)
{
    Activa();
    const QString built = window->Status()->Said();
    EXPECT_TRUE(QString(built).remove(QChar(0x2009)).startsWith(QString::number(form->TriangleCount) + QStringLiteral(" triángulos en 0.")))
        << built.toStdString();
    EXPECT_TRUE(built.endsWith(QStringLiteral(" s"))) << built.toStdString();

    struct Case { const char* what; QLineEdit* TForm1::*edit; QString text; QString box; QString status; };
    const Case cases[] = {
        { "an unknown word", &TForm1::edFunc, QStringLiteral("x^2+y^2+z^2-radio"), QStringLiteral("Error in Expression."),
            QStringLiteral("Fórmula no válida: La palabra «radio» (posición 13) no es una función, variable ni parámetro.") },
        { "a formula of 255 characters that is cut", &TForm1::edFunc, QStringLiteral("(x") + QStringLiteral("+x").repeated(126) + QStringLiteral("+"),
            QStringLiteral("Error in Expression."), QStringLiteral("Fórmula no válida: La fórmula llega a 255 caracteres, el máximo: puede haber quedado cortada.") },
        { "a bound that is no number", &TForm1::edYmax, QStringLiteral("uno"), QStringLiteral("'uno' is not a valid floating point value."),
            QStringLiteral("'uno' is not a valid floating point value") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-1"));
        form->edYmax->setText(QStringLiteral("1"));
        (form->*c.edit)->setText(c.text);
        ShownErrors().clear();
        Activa();
        ASSERT_EQ(ShownErrors().size(), 1);
        EXPECT_EQ(ShownErrors()[0], QStringLiteral("Superficies implícitas: ") + c.box);
        EXPECT_EQ(window->Status()->Said(), c.status);
    }
    form->edYmax->setText(QStringLiteral("1"));
    form->edXmin->setText(QStringLiteral("1"));
    ShownErrors().clear();
    Activa();
    EXPECT_TRUE(ShownErrors().isEmpty());
    EXPECT_EQ(form->TriangleCount, 0);
    EXPECT_TRUE(window->Status()->Said().endsWith(QStringLiteral("Aviso: la caja está vacía, los límites de x son iguales.")))
        << window->Status()->Said().toStdString();

    // A formula that builds but probably means the exponential where it raises the parameter e.
    form->edXmin->setText(QStringLiteral("-1"));
    form->edFunc->setText(QStringLiteral("e^x-2*y"));
    Activa();
    EXPECT_TRUE(ShownErrors().isEmpty());
    EXPECT_GT(form->TriangleCount, 0);
    EXPECT_TRUE(window->Status()->Said().endsWith(QStringLiteral(" — ") + QString::fromStdString(FormulaNote("e^x-2*y"))))
        << window->Status()->Said().toStdString();
    EXPECT_FALSE(FormulaNote("e^x-2*y").empty());
}

// --- a long build ---

TEST_F(WorkbenchTest, ALongBuildShowsProgressKeepsTheWindowAnsweringAndCancelLeavesThePicture)
{
    Activa();
    const QImage before = Grab();
    // Long enough on any machine to be cancelled at 0.9 s: a billion cells, built by layers.
    Densities("1000");
    int ticks = 0;
    bool progressShown = false, activaRefused = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTimer::singleShot(900, [&] {
        progressShown = window->Status()->Progress()->isVisible() && window->Status()->CancelButton()->isVisible()
            && window->Status()->Progress()->value() > 0;
        // Neither "Activa" nor the view may touch the surface meanwhile.
        const double distance = form->Distance;
        QTest::mouseClick(form->btActiva, Qt::LeftButton);
        form->panelPpal->OnWheel(3);
        activaRefused = form->Distance == distance && !window->Actions().Fit->isEnabled();
        QTest::mouseClick(window->Status()->CancelButton(), Qt::LeftButton);
    });
    Activa();
    ticker.stop();
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(activaRefused);
    EXPECT_GT(ticks, 20) << "the event loop ran during the build";
    EXPECT_TRUE(ShownErrors().isEmpty()) << "a cancelled build shows no box";
    EXPECT_TRUE(window->Status()->Said().startsWith(QStringLiteral("Construcción cancelada")));
    EXPECT_FALSE(window->Status()->Progress()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // As after a failed build: no frame, the previous picture stays, and no grid is held. The part
    // of the surface made before the cancel is not kept (see the next test).
    EXPECT_EQ(Grab(), before);
    EXPECT_EQ(form->Triangles.size(), static_cast<std::size_t>(form->TriangleCount));
    EXPECT_TRUE(form->Grid.empty());
    // And the window builds again.
    Densities("50");
    Activa();
    EXPECT_TRUE(ShownErrors().isEmpty());
    EXPECT_GT(form->TriangleCount, 1000);
    EXPECT_TRUE(Near(Pixel(Cx, Cy), { 255, 255, 255 }, 4));
}

// A build that does not end leaves an incomplete surface: cancelled, none of its part is kept or
// drawn (narrowing the part for drawing could take seconds after the cancel); failed part way (here
// out of memory), it keeps the triangles made, as a failed build does, and they are drawn. Either
// way the status line says so, and "Exportar malla" and "Guardar imagen" refuse with the reason,
// writing nothing, until a build completes.
TEST_F(WorkbenchTest, ABuildThatDoesNotEndLeavesAnIncompleteSurfaceThatIsNeitherExportedNorSaved)
{
    struct Case {
        const char* what;
        std::function<void()> endPartWay;
        QString status;
        bool kept;
    };
    const auto told = form->Runner.OnProgress;
    const Case cases[] = {
        { "cancelled", [&] {
             // Once a fifth of the build is done, when thousands of triangles exist.
             form->Runner.OnProgress = [&](double fraction) {
                 told(fraction);
                 if (fraction > 0.2)
                     form->Runner.Cancel();
             };
         },
            QStringLiteral("Construcción cancelada. La superficie queda incompleta: no se exporta ni se guarda como imagen."),
            false },
        { "out of memory half way", [&] {
             form->Progress = [](double fraction) {
                 if (fraction > 0.5)
                     throw EOutOfMemory();
             };
         },
            QStringLiteral("Out of memory — La superficie queda incompleta: no se exporta ni se guarda como imagen."),
            true },
    };
    const std::string refusal = "La superficie está incompleta: la última construcción no terminó. Pulsa «Activa» "
                                "para construirla entera";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Densities("50");
        Activa();
        ASSERT_GT(form->TriangleCount, 1000);
        Densities("300");
        c.endPartWay();
        ShownErrors().clear();
        Activa();
        form->Runner.OnProgress = told;
        form->Progress = nullptr;
        EXPECT_EQ(ShownErrors().size(), c.kept ? 1 : 0);
        EXPECT_EQ(window->Status()->Said(), c.status);
        EXPECT_EQ(form->TriangleCount > 0, c.kept);
        EXPECT_EQ(form->SceneMesh().TriangleCount(), static_cast<std::size_t>(form->TriangleCount));
        form->panelPpalMouseDown(TMouseButton::Left, 100, 100);
        form->panelPpalMouseMove(101, 100);
        form->panelPpalMouseUp(TMouseButton::Left, 101, 100);
        EXPECT_EQ(Count(Grab(), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }) > 0, c.kept);

        struct Writer { const char* name; std::function<void(const QString&)> write; };
        const Writer writers[] = {
            { "part.stl", [&](const QString& path) { window->ExportMeshTo(path); } },
            { "part.png", [&](const QString& path) { window->SavePictureTo(path, 1); } },
        };
        for (const Writer& w : writers) {
            SCOPED_TRACE(w.name);
            try {
                w.write(QString::fromStdString((folder / w.name).string()));
                ADD_FAILURE() << "written";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), refusal);
            }
            EXPECT_FALSE(std::filesystem::exists(folder / w.name));
        }
    }

    // A build that completes makes a whole surface again.
    Densities("50");
    Activa();
    EXPECT_FALSE(window->Status()->Said().contains(QStringLiteral("incompleta")));
    window->ExportMeshTo(QString::fromStdString((folder / "whole.stl").string()));
    EXPECT_TRUE(std::filesystem::exists(folder / "whole.stl"));
}

} // namespace
