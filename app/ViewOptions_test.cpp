// The options of "Ver" on a virtual X server: the surface and the box fitted, the standard views,
// turning with z up, and the keys of the items, which no box of the form takes.
#include "app/ColoursDialog.h"
#include "app/GuiTest.h"
#include "app/MainWindow.h"
#include "app/ParamsPanel.h"
#include "render/StartupView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PanelWidth = Startup::PanelWidth, PanelHeight = Startup::PanelHeight;

bool IsWhite(QRgb p) { return (p & 0xFFFFFF) == 0xFFFFFF; }
bool IsGreen(QRgb p) { return qGreen(p) > 60 && qRed(p) < 40 && qBlue(p) < 40; }

// Where a picture is drawn on (not white): the bounding rectangle and the centre of the drawn pixels.
struct TDrawn {
    int Left = -1, Right = -1, Top = -1, Bottom = -1, Count = 0;
    double CentreX = 0, CentreY = 0;
};
TDrawn DrawnPart(const QImage& image, int top = 0, int bottom = -1)
{
    TDrawn d;
    if (bottom < 0)
        bottom = image.height();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(image.pixel(x, y))) {
                d.Left = d.Count == 0 ? x : std::min(d.Left, x);
                d.Right = std::max(d.Right, x);
                d.Top = d.Count == 0 ? y : d.Top;
                d.Bottom = y;
                d.CentreX += x;
                d.CentreY += y;
                ++d.Count;
            }
    if (d.Count > 0) {
        d.CentreX /= d.Count;
        d.CentreY /= d.Count;
    }
    return d;
}

class ViewOptionsTest : public TShownWindowTest {
protected:
    QImage Grab() { return form->panelPpal->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    void Build(const char* formula, const char* min, const char* max, const char* density = "20")
    {
        form->edFunc->setText(QLatin1String(formula));
        for (QLineEdit* e : { form->edXmin, form->edYmin, form->edZmin })
            e->setText(QLatin1String(min));
        for (QLineEdit* e : { form->edXmax, form->edYmax, form->edZmax })
            e->setText(QLatin1String(max));
        for (QLineEdit* e : { form->edDensidadX, form->edDensidadY, form->edDensidadZ })
            e->setText(QLatin1String(density));
        QTest::mouseClick(form->btActiva, Qt::LeftButton);
        ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join(QStringLiteral("\n")).toStdString();
        ASSERT_GT(form->TriangleCount, 0);
    }
    void Drag(int dx, int dy, int steps)
    {
        int x = 200, y = 200;
        form->panelPpalMouseDown(TMouseButton::Left, x, y);
        for (int i = 0; i < steps; ++i)
            form->panelPpalMouseMove(x += dx, y += dy);
        form->panelPpalMouseUp(TMouseButton::Left, x, y);
    }

};

// Whole, with a margin, and large: the surface fills a good part of the panel and touches none of
// its edges.
void ExpectFittedWithMargin(const QImage& image)
{
    const TDrawn d = DrawnPart(image);
    ASSERT_GT(d.Count, 0);
    constexpr int Margin = 4;
    EXPECT_GE(d.Left, Margin);
    EXPECT_GE(d.Top, Margin);
    EXPECT_LE(d.Right, PanelWidth - 1 - Margin);
    EXPECT_LE(d.Bottom, PanelHeight - 1 - Margin);
    EXPECT_GT(std::max(d.Bottom - d.Top + 1, d.Right - d.Left + 1), PanelHeight / 2);
}

TEST_F(ViewOptionsTest, FittingTheSurfaceShowsAllOfItWithAMarginWhateverTheBox)
{
    struct Case {
        const char* what;
        const char* formula;
        const char* min;
        const char* max;
        bool afterBuild; // fitted by "Encajar tras cada construcción" rather than by the item
    };
    const Case cases[] = {
        { "a small sphere in a large box, a speck at start-up", "x^2+y^2+z^2-0.09", "-3", "3", false },
        { "a sphere that the start-up near plane cuts open", "x^2+y^2+z^2-12.25", "-4", "4", false },
        { "a long flat ellipsoid, fitted after the build", "x^2/4+y^2+4*z^2-1", "-3", "3", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->ResetView();
        window->Actions().FitAfterBuild->setChecked(c.afterBuild);
        // Turned a little, so that keeping the angles shows.
        form->AngleX = 20;
        form->AngleY = -30;
        Build(c.formula, c.min, c.max);
        if (!c.afterBuild)
            window->Actions().FitSurface->trigger();
        EXPECT_EQ(form->AngleX, 20.0);
        EXPECT_EQ(form->AngleY, -30.0);
        const QImage fitted = Grab();
        ExpectFittedWithMargin(fitted);
        // Nothing cut open by the near plane: no inside shows (a pixel or two of the back may show at
        // the silhouette of a coarse grid).
        int green = 0;
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x)
                green += IsGreen(fitted.pixel(x, y));
        EXPECT_LT(green, 20);
    }
    window->Actions().FitAfterBuild->setChecked(false);
}

TEST_F(ViewOptionsTest, FittingAfterEveryBuildIsOffAtStartAndTheBoxFitsTheBox)
{
    EXPECT_FALSE(window->Actions().FitAfterBuild->isChecked());
    EXPECT_FALSE(window->Actions().ZUp->isChecked());
    // Off: a build keeps the start-up view.
    Build("x^2+y^2+z^2-0.09", "-3", "3");
    EXPECT_EQ(form->Distance, Startup::Distance);
    EXPECT_EQ(form->ZNear, Startup::ZNear);
    // The box is larger than the sphere: fitted to the box, the sphere shows smaller than fitted
    // to itself.
    window->Actions().Fit->trigger();
    const TDrawn box = DrawnPart(Grab());
    window->Actions().FitSurface->trigger();
    const TDrawn surface = DrawnPart(Grab());
    EXPECT_GT(surface.Right - surface.Left, 3 * (box.Right - box.Left));
}

// The standard views put a small sphere on a positive axis where the view's own directions say:
// from the front x goes right and z up, from above x right and y up, from the side (+x) y right
// and z up, and from (1, 1, 1) z up, x to the lower left and y to the lower right.
TEST_F(ViewOptionsTest, StandardViewsShowTheAxesWhereTheirDirectionsSay)
{
    struct Case {
        const char* what;
        QAction* TMenuActions::*view;
        const char* formula;
        int right, up; // -1, 0 or 1: where the sphere shows from the panel's centre
    };
    const Case cases[] = {
        { "front, +x", &TMenuActions::ViewFront, "(x-0.7)^2+y^2+z^2-0.04", 1, 0 },
        { "front, +z", &TMenuActions::ViewFront, "x^2+y^2+(z-0.7)^2-0.04", 0, 1 },
        { "top, +x", &TMenuActions::ViewTop, "(x-0.7)^2+y^2+z^2-0.04", 1, 0 },
        { "top, +y", &TMenuActions::ViewTop, "x^2+(y-0.7)^2+z^2-0.04", 0, 1 },
        { "side, +y", &TMenuActions::ViewSide, "x^2+(y-0.7)^2+z^2-0.04", 1, 0 },
        { "side, +z", &TMenuActions::ViewSide, "x^2+y^2+(z-0.7)^2-0.04", 0, 1 },
        { "isometric, +z", &TMenuActions::ViewIsometric, "x^2+y^2+(z-0.7)^2-0.04", 0, 1 },
        { "isometric, +x", &TMenuActions::ViewIsometric, "(x-0.7)^2+y^2+z^2-0.04", -1, -1 },
        { "isometric, +y", &TMenuActions::ViewIsometric, "x^2+(y-0.7)^2+z^2-0.04", 1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.formula, "-1", "1");
        (window->Actions().*c.view)->trigger();
        const TDrawn d = DrawnPart(Grab());
        ASSERT_GT(d.Count, 0);
        const double right = d.CentreX - PanelWidth / 2.0, up = PanelHeight / 2.0 - d.CentreY;
        const auto side = [](double offset) { return offset > 15 ? 1 : offset < -15 ? -1 : std::abs(offset) < 4 ? 0 : 9; };
        EXPECT_EQ(side(right), c.right) << right;
        EXPECT_EQ(side(up), c.up) << up;
    }
}

// A thin upright cylinder beside the z axis, seen from the front: with z up, sideways drags spin it
// about z and it stays upright; with the form's own drag, the same drags roll the picture and the
// cylinder leans.
TEST_F(ViewOptionsTest, TurningWithZUpKeepsAVerticalLineVertical)
{
    Build("x^2+(y-0.5)^2-0.01", "-1", "1", "30");
    const auto lean = [&] {
        const QImage image = Grab();
        const TDrawn top = DrawnPart(image, PanelHeight / 2 - 60, PanelHeight / 2 - 40);
        const TDrawn bottom = DrawnPart(image, PanelHeight / 2 + 40, PanelHeight / 2 + 60);
        EXPECT_GT(top.Count, 0);
        EXPECT_GT(bottom.Count, 0);
        return std::abs(top.CentreX - bottom.CentreX);
    };
    for (const bool zUp : { true, false }) {
        SCOPED_TRACE(zUp ? "z up" : "the form's drag");
        window->Actions().ViewFront->trigger();
        window->Actions().ZUp->setChecked(zUp);
        ASSERT_LT(lean(), 2.0);
        const QImage before = Grab();
        Drag(7, 0, 10);
        EXPECT_NE(Grab(), before); // it did turn
        if (zUp)
            EXPECT_LT(lean(), 2.0);
        else
            EXPECT_GT(lean(), 10.0);
    }
    // Tilting stops where z would point down the screen, whichever way the drag goes on.
    window->Actions().ViewFront->trigger();
    window->Actions().ZUp->setChecked(true);
    for (const int dy : { 20, -20 }) {
        Drag(0, dy, 30);
        EXPECT_GE(form->AngleX, -180.0);
        EXPECT_LE(form->AngleX, 0.0);
    }
    // The wheel zooms as it does without the option: a notch forward, a third of a unit nearer.
    const double distance = form->Distance;
    form->panelPpalMouseWheel(3);
    EXPECT_NEAR(form->Distance, distance - 1, 1e-12);
    window->Actions().ZUp->setChecked(false);
}

// The faces swap their colours, the dialog's colours show and the start-up ones come back, and the
// colour by height replaces both; all of them only draw: the triangles and F stay as built, and
// switched off again, the frame is the start-up one pixel for pixel.
TEST_F(ViewOptionsTest, ColoursAreDrawingOptionsThatLeaveTheTrianglesAlone)
{
    Build("x^2+y^2+z^2-0.64", "-1", "1");
    const QImage plain = Grab();
    const TTriangle first = form->Triangles[0];
    const int triangles = form->TriangleCount;
    const QPoint probe(PanelWidth / 2 + 100, PanelHeight / 2 + 60); // aside from the highlight
    const QRgb blue = plain.pixel(probe);
    ASSERT_GT(qBlue(blue), 60);
    ASSERT_LT(qGreen(blue), 20);
    const TMenuActions& a = window->Actions();

    a.InvertFaces->setChecked(true);
    const QRgb inverted = Grab().pixel(probe);
    // The outside shows what the inside showed: green, with the blue's shading.
    EXPECT_GT(qGreen(inverted), 60);
    EXPECT_LT(qBlue(inverted), 20);
    EXPECT_NEAR(qGreen(inverted), qBlue(blue), 3);
    a.InvertFaces->setChecked(false);
    EXPECT_EQ(Grab(), plain);

    // The dialog, worked as a user works it once it shows.
    const auto inDialog = [&](const std::function<void(TColoursDialog&)>& work) {
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TColoursDialog*>(window->findChild<QDialog*>(QStringLiteral("Colores")));
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            dialog->accept();
        });
        a.Colours->trigger();
    };
    inDialog([](TColoursDialog& d) { d.SetFront({ 1, 0.5f, 0 }); });
    const QRgb orange = Grab().pixel(probe);
    EXPECT_NEAR(qGreen(orange) * 2, qRed(orange), 4);
    EXPECT_LT(qBlue(orange), 10);
    inDialog([](TColoursDialog& d) { QTest::mouseClick(d.RestoreButton(), Qt::LeftButton); });
    EXPECT_EQ(Grab(), plain);

    a.HeightColours->setChecked(true);
    const QImage byHeight = Grab();
    EXPECT_NE(byHeight, plain);
    // From above, the top of the sphere (z near 0.8) is in front: reddish-yellow, not blue.
    const QRgb middle = byHeight.pixel(PanelWidth / 2 + 60, PanelHeight / 2 + 40);
    EXPECT_GT(qRed(middle), qBlue(middle) + 60);
    a.HeightColours->setChecked(false);
    EXPECT_EQ(Grab(), plain);

    EXPECT_EQ(form->TriangleCount, triangles);
    EXPECT_EQ(std::memcmp(&form->Triangles[0], &first, sizeof first), 0);
    EXPECT_EQ(form->edFunc->text(), QStringLiteral("x^2+y^2+z^2-0.64"));
}

// Rows whose first drawn pixel is a blend of the background and the (blue, dark-red) surface.
int SoftEdges(const QImage& image)
{
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (IsWhite(p))
                continue;
            soft += qRed(p) > 80;
            break;
        }
    return soft;
}

// Smoothing in the panel and in saved pictures: the silhouette of a sphere shades off instead of
// stepping; off again, the panel draws its frame pixel for pixel, and a picture saved without
// smoothing is the panel's frame.
TEST_F(ViewOptionsTest, SmoothingShadesTheSilhouetteOffAndUnsmoothedPicturesStayThePanels)
{
    Build("x^2+y^2+z^2-0.64", "-1", "1");
    const QImage plain = Grab();
    ASSERT_LT(SoftEdges(plain), 10);
    const TMenuActions& a = window->Actions();
    EXPECT_FALSE(a.Smooth->isChecked());
    a.Smooth->setChecked(true);
    EXPECT_GT(SoftEdges(Grab()), 100);
    a.Smooth->setChecked(false);
    EXPECT_EQ(Grab(), plain);

    const QString folder = QDir::tempPath() + QStringLiteral("/view-options-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    window->SavePictureTo(folder + QStringLiteral("/plain.png"), 1, 1);
    window->SavePictureTo(folder + QStringLiteral("/smooth.png"), 1, 4);
    const QImage savedPlain = QImage(folder + QStringLiteral("/plain.png")).convertToFormat(QImage::Format_RGB32);
    const QImage savedSmooth = QImage(folder + QStringLiteral("/smooth.png")).convertToFormat(QImage::Format_RGB32);
    QDir(folder).removeRecursively();
    EXPECT_EQ(savedPlain, plain);
    ASSERT_EQ(savedSmooth.size(), plain.size());
    EXPECT_GT(SoftEdges(savedSmooth), 100);
}

// A plane through the box, from above: cut by the sphere of radius 1 around the box's centre, it
// shows as the sphere's outline seen from the eye, a disc of radius tan(asin(R / D)) / tan(fov/2)
// half-heights; uncut, as the box's square, whose corners reach beyond that disc. The triangles of
// the build stay as built, and an export asked to cut writes no corner outside the sphere.
TEST_F(ViewOptionsTest, ClippingWithASphereDrawsAndExportsNothingOutsideIt)
{
    Build("z-0.2*x", "-1", "1", "30");
    const int triangles = form->TriangleCount;
    const double disc = std::tan(std::asin(1.0 / Startup::Distance)) * Startup::ZNear / Startup::FrustumMax * PanelHeight / 2;
    const auto farthest = [&] {
        const QImage image = Grab();
        double most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!IsWhite(image.pixel(x, y)))
                    most = std::max(most, std::hypot(x + 0.5 - PanelWidth / 2.0, y + 0.5 - PanelHeight / 2.0));
        return most;
    };
    EXPECT_GT(farthest(), disc + 30);
    const TMenuActions& a = window->Actions();
    EXPECT_FALSE(a.ClipSphere->isChecked());
    a.ClipSphere->setChecked(true);
    EXPECT_LT(farthest(), disc + 1.5);
    EXPECT_GT(farthest(), disc - 10); // it is the sphere's cut, not a smaller one
    EXPECT_EQ(form->TriangleCount, triangles);
    EXPECT_EQ(static_cast<int>(form->Triangles.size()), triangles);
    // A smaller sphere, then the next build is cut by it too.
    form->SetClipRadius(0.5);
    const double half = std::tan(std::asin(0.5 / Startup::Distance)) * Startup::ZNear / Startup::FrustumMax * PanelHeight / 2;
    EXPECT_LT(farthest(), half + 1.5);
    Build("z+0.2*y", "-1", "1", "30");
    EXPECT_LT(farthest(), half + 1.5);
    EXPECT_GT(farthest(), half - 10);

    const QString path = QDir::tempPath() + QStringLiteral("/view-options-clip-%1.obj").arg(QCoreApplication::applicationPid());
    window->ExportMeshTo(path, {}, true);
    QFile obj(path);
    ASSERT_TRUE(obj.open(QIODevice::ReadOnly));
    int corners = 0;
    while (!obj.atEnd()) {
        const QList<QByteArray> words = obj.readLine().simplified().split(' ');
        if (words.size() == 4 && words[0] == "v") {
            ++corners;
            EXPECT_LE(std::hypot(words[1].toDouble(), words[2].toDouble(), words[3].toDouble()), 0.5 + 1e-6);
        }
    }
    obj.close();
    QFile::remove(path);
    EXPECT_GT(corners, 50);
    form->SetClipRadius(std::nullopt);
    a.ClipSphere->setChecked(false);
}

// The play button of a: a sweeps its range from end to end and back, each end reached exactly and
// turned at, never beyond; the surface follows (the frames differ), the last value gets its build,
// and the pause holds the value.
TEST_F(ViewOptionsTest, APlayButtonSweepsAParameterBackAndForthAndPauses)
{
    Build("x^2+y^2+z^2-a", "-1", "1");
    TParamsPanel* panel = window->Params();
    panel->Set(0, 0.25, 0.25, 1.0);
    window->Actions().Params->trigger();
    std::vector<double> seen;
    const auto told = panel->OnChanged;
    panel->OnChanged = [&] {
        seen.push_back(panel->Values()[0]);
        told();
    };
    const QImage first = Grab();
    QTest::mouseClick(panel->Play(0), Qt::LeftButton);
    EXPECT_TRUE(panel->Playing(0));
    // Up to 1 and back below 0.5: about 150 steps of 40 ms.
    const auto backDown = [&] {
        const auto top = std::find(seen.begin(), seen.end(), 1.0);
        return top != seen.end() && seen.back() < 0.5;
    };
    QTRY_VERIFY_WITH_TIMEOUT(backDown(), 30000);
    EXPECT_NE(Grab(), first);
    QTest::mouseClick(panel->Play(0), Qt::LeftButton);
    EXPECT_FALSE(panel->Playing(0));
    const double paused = panel->Values()[0];
    QTest::qWait(5 * TParamsPanel::StepMilliseconds);
    EXPECT_EQ(panel->Values()[0], paused);
    // The last value is the one built, once the build in flight (if any) is over.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<double>(form->Params[0]), paused, 10000);

    ASSERT_GT(seen.size(), 100u);
    // The first step up from the low end, and never below it.
    EXPECT_NEAR(*std::min_element(seen.begin(), seen.end()), 0.25 + 0.75 / TParamsPanel::SweepSteps, 1e-9);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 1.0);
    // Up, then down: the direction turns once, at the top.
    const auto top = std::find(seen.begin(), seen.end(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), top + 1));
    EXPECT_TRUE(std::is_sorted(top, seen.end(), std::greater<double>()));
    panel->OnChanged = told;
    form->Params = { 1, 1, 1, 1, 1, 1 };
}

// Every item the view options add has a key, shown in the menu, that works while the formula box
// has the focus and types nothing into it: the box itself does not want it (Qt asks a focused line
// edit first, with a shortcut-override event, and the edit accepts the keys it uses).
TEST_F(ViewOptionsTest, EveryViewItemHasAKeyThatNoBoxOfTheFormTakes)
{
    QLineEdit probe;
    QList<QKeySequence> seen;
    for (QAction* action : ViewOptionActions(window->Actions())) {
        SCOPED_TRACE(action->objectName().toStdString());
        const QKeySequence key = action->shortcut();
        ASSERT_EQ(key.count(), 1);
        EXPECT_FALSE(seen.contains(key));
        seen.append(key);
        const QKeyCombination combination = key[0];
        QKeyEvent override(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
        override.ignore();
        QApplication::sendEvent(&probe, &override);
        EXPECT_FALSE(override.isAccepted());
        EXPECT_TRUE(override.text().isEmpty());
    }
    // Pressed in the formula box, the key does what its item does, and the box's text stays.
    Build("x^2+y^2+z^2-0.09", "-3", "3");
    form->edFunc->setFocus();
    const QString text = form->edFunc->text();
    int fitted = 0;
    QObject::connect(window->Actions().FitSurface, &QAction::triggered, [&] { ++fitted; });
    QTest::keyClick(form->edFunc, Qt::Key_F5);
    EXPECT_EQ(fitted, 1);
    EXPECT_GT(form->ZNear, 0.0f);
    EXPECT_LT(form->Distance, Startup::Distance);
    QTest::keyClick(form->edFunc, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->Actions().ZUp->isChecked());
    // An item of a submenu too.
    QTest::keyClick(form->edFunc, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->Actions().InvertFaces->isChecked());
    EXPECT_EQ(form->edFunc->text(), text);
}

} // namespace
