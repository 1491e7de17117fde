// The window under input meant to break it: texts the code page cannot hold, a formula longer than
// the engine reads, grids of gigabytes and lists too large to draw.
#include "app/Form1.h"
#include "app/GuiTest.h"
#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShownErrors().clear();
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { SetAvailableMemoryForTesting(std::nullopt); }

    void Activa() { QTest::mouseClick(form->btActiva, Qt::LeftButton); }
    void Densities(const QString& d)
    {
        for (QLineEdit* e : { form->edDensidadX, form->edDensidadY, form->edDensidadZ })
            e->setText(d);
    }

    std::unique_ptr<TForm1> form;
};

// Resident memory of the process, in bytes.
std::uint64_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(HostileInputTest, ATextThatIsNoNumberIsQuotedAsTyped)
{
    struct Case { QLineEdit* TForm1::*edit; QString text; QString message; };
    const Case cases[] = {
        { &TForm1::edXmin, QStringLiteral("\u22121"), QStringLiteral("'\u22121' is not a valid floating point value.") },
        { &TForm1::edYmax, QStringLiteral("1\u00A0"), QStringLiteral("'1\u00A0' is not a valid floating point value.") },
        { &TForm1::edZmin, QStringLiteral("\u00E91"), QStringLiteral("'\u00E91' is not a valid floating point value.") },
        { &TForm1::edDensidadY, QStringLiteral("\uFF15\uFF10"), QStringLiteral("'\uFF15\uFF10' is not a valid integer value.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (QLineEdit* e : { form->edXmin, form->edYmin, form->edZmin })
            e->setText(QStringLiteral("-1"));
        for (QLineEdit* e : { form->edXmax, form->edYmax, form->edZmax })
            e->setText(QStringLiteral("1"));
        Densities(QStringLiteral("20"));
        (form.get()->*c.edit)->setText(c.text);
        ShownErrors().clear();
        Activa();
        ASSERT_EQ(ShownErrors().size(), 1);
        EXPECT_EQ(ShownErrors()[0], QStringLiteral("Superficies implícitas: ") + c.message);
    }
}

TEST_F(HostileInputTest, TheFormulaEditHoldsWhatTheEngineReads)
{
    // The first 255 characters are a sphere; what follows would make it no formula at all.
    const QString sphere = QStringLiteral("x^2+y^2+z^2-1").leftJustified(255, QLatin1Char(' '));
    form->edFunc->setText(sphere + QStringLiteral("+)"));
    EXPECT_EQ(form->edFunc->text(), sphere);
    form->edFunc->setText(QStringLiteral("x^2+y^2+z^2-1").leftJustified(254, QLatin1Char(' ')));
    form->edFunc->end(false);
    QTest::keyClicks(form->edFunc, QStringLiteral("+2"));
    EXPECT_EQ(form->edFunc->text().size(), 255);
    EXPECT_TRUE(form->edFunc->text().endsWith(QStringLiteral(" +")));
    form->edFunc->setText(sphere + QStringLiteral("+)"));
    Activa();
    EXPECT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_GT(form->TriangleCount, 1000);
}

TEST_F(HostileInputTest, NothingOfABuildStaysHeldThatIsNotDrawn)
{
    Activa();
    const std::uint64_t baseline = Resident();
    constexpr std::uint64_t MiB = 1 << 20;

    // A grid of a gigabyte goes back once the triangles exist.
    Densities(QStringLiteral("160"));
    Activa();
    ASSERT_TRUE(ShownErrors().isEmpty()) << ShownErrors().join('\n').toStdString();
    EXPECT_TRUE(form->Grid.empty());
    const std::uint64_t drawn = form->Triangles.size() * sizeof(TTriangle) + form->SceneMesh().Vertices.size() * 8
        + form->SceneMesh().Indices.size() * 4;
    EXPECT_LT(Resident(), baseline + drawn + 128 * MiB) << "of a grid of " << (160ull * 160 * 160 * 256) / MiB << " MiB";

    struct Case { const char* what; const char* formula; const char* density; std::optional<std::uint64_t> available; };
    const Case cases[] = {
        { "a grid beyond memory", "x^2+y^2+z^2-1", "2000000000", std::nullopt },
        // The list is built, but the memory to draw it is refused.
        { "a list too large to draw", "sin(30*x)*sin(30*y)*sin(30*z)", "60", 80 * MiB },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->edFunc->setText(QLatin1String(c.formula));
        Densities(QLatin1String(c.density));
        SetAvailableMemoryForTesting(c.available);
        ShownErrors().clear();
        Activa();
        SetAvailableMemoryForTesting(std::nullopt);
        ASSERT_EQ(ShownErrors().size(), 1);
        EXPECT_EQ(ShownErrors()[0], QStringLiteral("Superficies implícitas: Out of memory."));
        EXPECT_TRUE(form->Grid.empty());
        EXPECT_EQ(form->SceneMesh().TriangleCount(), 0u) << "nothing is drawn";
        EXPECT_EQ(form->TriangleCount, 0) << "so nothing is kept to draw";
        EXPECT_TRUE(form->Triangles.empty());
        // Whatever the path of the build, the process holds 27 or 63 MiB more here than at the
        // baseline, as the window's own events fell during the build of 160 (measured, by
        // turns); a grid or a list left behind would add 100 MiB or more.
        EXPECT_LT(Resident(), baseline + 96 * MiB);
    }
}

} // namespace
