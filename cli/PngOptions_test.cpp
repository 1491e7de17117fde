// The companion's png with the options of the window's "Ver" menu, run as a user runs it and read
// back by Qt's PNG reader: fitted, turned with z up, coloured, smoothed, cut by a sphere, and the
// frames of a sweep.
#include "cli/CliTesting.h"
#include "render/StartupView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

bool IsWhite(QRgb p) { return (p & 0xFFFFFF) == 0xFFFFFF; }

class PngOptionsTest : public ::testing::Test {
protected:
    // The picture of `options` (after png -o), or a null image when the run failed.
    QImage Picture(std::vector<std::string> options, const std::string& name = "p.png")
    {
        const std::string path = (folder / name).string();
        options.insert(options.begin(), { "png", "-o", path });
        const TRun run = RunCli(options);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }
    TScratchFolder folder;
};

// The half-width of the drawn run through row y, from the centre column.
struct TRun2 {
    int First = -1, Last = -1;
};
TRun2 DrawnRun(const QImage& image, int y)
{
    TRun2 r;
    for (int x = 0; x < image.width(); ++x)
        if (!IsWhite(image.pixel(x, y))) {
            r.First = r.First < 0 ? x : r.First;
            r.Last = x;
        }
    return r;
}

const std::vector<std::string> Sphere { "--formula", "x^2+y^2+z^2-0.64", "--density", "24", "24", "24" };

std::vector<std::string> With(std::vector<std::string> base, const std::vector<std::string>& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// Without the new options the picture is what it was; each option changes it as the window's item
// does: --antialias 1 is the plain picture, --invert-faces the picture of -F, the colours show.
TEST_F(PngOptionsTest, ColoursAndInvertedFacesAreThoseOfTheWindow)
{
    const QImage plain = Picture(Sphere);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(Picture(With(Sphere, { "--antialias", "1" })), plain);
    const QImage inverted = Picture(With(Sphere, { "--invert-faces", "--angle-x", "30" }));
    const QImage minusF = Picture({ "--formula", "-(x^2+y^2+z^2-0.64)", "--density", "24", "24", "24", "--angle-x", "30" });
    // The same pixels within a level of rounding: the triangles of -F are those of F turned over,
    // though not always bit for bit the same numbers.
    ASSERT_EQ(inverted.size(), minusF.size());
    int differ = 0;
    for (int y = 0; y < inverted.height(); ++y)
        for (int x = 0; x < inverted.width(); ++x) {
            const QRgb a = inverted.pixel(x, y), b = minusF.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_NE(inverted, Picture(With(Sphere, { "--angle-x", "30" })));
    const QRgb red = Picture(With(Sphere, { "--front-colour", "ff0000", "--back-colour", "#ffff00" }))
                         .pixel(Startup::PanelWidth / 2 + 100, Startup::PanelHeight / 2 + 60);
    EXPECT_GT(qRed(red), 60);
    EXPECT_LT(qGreen(red), 10);
    EXPECT_LT(qBlue(red), 10);
    const QImage byHeight = Picture(With(Sphere, { "--height-colours", "--angle-x", "-90" }));
    const QRgb top = byHeight.pixel(Startup::PanelWidth / 2 + 30, Startup::PanelHeight / 2 - 120);
    const QRgb bottom = byHeight.pixel(Startup::PanelWidth / 2 + 30, Startup::PanelHeight / 2 + 120);
    EXPECT_GT(qRed(top), qBlue(top) + 60);
    EXPECT_GT(qBlue(bottom), qRed(bottom) + 60);
}

// --fit shows the whole of a sphere that the start-up near plane cuts, with a margin; --antialias 4
// shades its silhouette off; --clip-sphere leaves nothing outside the sphere's outline.
TEST_F(PngOptionsTest, FitSmoothAndClipAsTheWindowDoes)
{
    const std::vector<std::string> large { "--formula", "x^2+y^2+z^2-12.25", "--x", "-4", "4", "--y", "-4", "4",
        "--z", "-4", "4", "--density", "24", "24", "24" };
    const QImage fitted = Picture(With(large, { "--fit" }));
    int top = fitted.height(), bottom = -1, left = fitted.width(), right = -1, green = 0;
    for (int y = 0; y < fitted.height(); ++y)
        for (int x = 0; x < fitted.width(); ++x) {
            const QRgb p = fitted.pixel(x, y);
            if (IsWhite(p))
                continue;
            top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
            green += qGreen(p) > 60 && qBlue(p) < 40;
        }
    EXPECT_GE(top, 4);
    EXPECT_GE(left, 4);
    EXPECT_LE(bottom, fitted.height() - 5);
    EXPECT_LE(right, fitted.width() - 5);
    EXPECT_GT(bottom - top, fitted.height() / 2);
    EXPECT_LT(green, 20);

    // Rows whose first drawn pixel is a blend of white and the blue surface.
    const auto soft = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const TRun2 r = DrawnRun(image, y);
            n += r.First >= 0 && qRed(image.pixel(r.First, y)) > 80;
        }
        return n;
    };
    EXPECT_LT(soft(Picture(Sphere)), 10);
    EXPECT_GT(soft(Picture(With(Sphere, { "--antialias", "4" }))), 100);

    // The plane z = 0.2x from above, cut by the sphere of radius 1: inside the outline of that
    // sphere seen from distance 4.
    const double disc = std::tan(std::asin(1.0 / Startup::Distance)) * Startup::ZNear / Startup::FrustumMax
        * Startup::PanelHeight / 2;
    const QImage clipped = Picture({ "--formula", "z-0.2*x", "--density", "30", "30", "30", "--clip-sphere", "0" });
    double farthest = 0;
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x)
            if (!IsWhite(clipped.pixel(x, y)))
                farthest = std::max(farthest, std::hypot(x + 0.5 - clipped.width() / 2.0, y + 0.5 - clipped.height() / 2.0));
    EXPECT_LT(farthest, disc + 1.5);
    EXPECT_GT(farthest, disc - 10);
}

// --z-up: a thin upright cylinder seen from the front stays upright whatever the turn about z,
// where the same --angle-y without it leans the picture.
TEST_F(PngOptionsTest, ZUpTurnsAboutTheVertical)
{
    const std::vector<std::string> cylinder { "--formula", "x^2+(y-0.5)^2-0.01", "--density", "30", "30", "30",
        "--angle-x", "-90", "--angle-y", "35" };
    const auto lean = [](const QImage& image) {
        const TRun2 up = DrawnRun(image, image.height() / 2 - 50), down = DrawnRun(image, image.height() / 2 + 50);
        EXPECT_GE(up.First, 0);
        EXPECT_GE(down.First, 0);
        return std::abs((up.First + up.Last) - (down.First + down.Last)) / 2.0;
    };
    EXPECT_LT(lean(Picture(With(cylinder, { "--z-up" }))), 2.0);
    EXPECT_GT(lean(Picture(cylinder)), 10.0);
}

// A sweep writes its frames under their numbers, each built with its value: the sphere's radius √a
// grows frame after frame, so the frames differ and their order is the values' order.
TEST_F(PngOptionsTest, ASweepWritesNumberedFramesInOrder)
{
    const std::string pattern = (folder / "frames-%03d.png").string();
    const TRun run = RunCli({ "png", "--formula", "x^2+y^2+z^2-a", "--density", "20", "20", "20", "--sweep",
        "a=0.1:0.8:6", "--size", "120", "100", "-o", pattern });
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> expected { "frames-000.png", "frames-001.png", "frames-002.png", "frames-003.png",
        "frames-004.png", "frames-005.png" };
    ASSERT_EQ(folder.Files(), expected);
    int previous = 0;
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const QImage frame = QImage(QString::fromStdString((folder / name).string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(frame.size(), QSize(120, 100));
        const TRun2 r = DrawnRun(frame, 50);
        const int width = r.First < 0 ? 0 : r.Last - r.First + 1;
        EXPECT_GT(width, previous + 2);
        previous = width;
    }
    // The last frame is the surface at the sweep's end, as a single picture of it draws it.
    const std::string last = (folder / "last.png").string();
    ASSERT_EQ(RunCli({ "png", "--formula", "x^2+y^2+z^2-a", "--density", "20", "20", "20", "--param", "a=0.8", "--size",
                  "120", "100", "-o", last })
                  .Status,
        0);
    EXPECT_EQ(ReadFile(last), ReadFile(folder / "frames-005.png"));
}

TEST_F(PngOptionsTest, BadOptionsAreRefusedAndWriteNothing)
{
    const std::string path = (folder / "p.png").string();
    struct Row {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    const Row rows[] = {
        { { "--sweep", "a=0:1" }, 2, "--sweep wants L=FROM:TO:N with L one of a to f and N frames, at least 1, not 'a=0:1'" },
        { { "--sweep", "g=0:1:5" }, 2, "--sweep wants L=FROM:TO:N with L one of a to f and N frames, at least 1, not 'g=0:1:5'" },
        { { "--sweep", "a=0:1:0" }, 2, "--sweep wants L=FROM:TO:N with L one of a to f and N frames, at least 1, not 'a=0:1:0'" },
        { { "--sweep", "a=0:1:3" }, 2, "with --sweep, -o wants a name with one number such as %03d in it, not '" + path + "'" },
        { { "--front-colour", "blue" }, 2, "--front-colour wants a colour as six hexadecimal digits RRGGBB, not 'blue'" },
        { { "--antialias", "0" }, 1,
            "--antialias must be 1 to 8, and the picture times it at most 16384 pixels each way" },
        { { "--antialias", "8", "--size", "4000", "10" }, 1,
            "--antialias must be 1 to 8, and the picture times it at most 16384 pixels each way" },
        { { "--clip-sphere", "-1" }, 1, "The radius of the clip sphere must be 0 or more" },
        { { "--clip-sphere", "round" }, 1, "'round' is not a valid floating point value" },
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments { "png", "-o", path, "--density", "5", "5", "5" };
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const TRun run = RunCli(arguments);
        EXPECT_EQ(run.Status, row.status);
        EXPECT_NE(run.Err.find(row.message), std::string::npos) << run.Err;
        EXPECT_TRUE(folder.Files().empty());
    }
}

} // namespace
