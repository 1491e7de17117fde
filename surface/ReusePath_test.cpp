// The reusing path must leave the grid and the triangle list identical, byte for byte, to the plain
// path that evaluates F eight times per cell and six times per vertex. Bounds and steps are chosen
// so that neighbouring cells sometimes compute the same corner with different last bits.
#include "surface/SurfaceTesting.h"

#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TTimeOfDay Noon() { return TTimeOfDay { 12, 0, 0, 0 }; }
TTimeOfDay Later() { return TTimeOfDay { 13, 14, 15, 16 }; }

bool SameBytes(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

// Builds the texts both ways and demands identical results; returns the plain build.
void ExpectSameBothWays(const TSurfaceTexts& texts, TSurfaceModel& plain)
{
    TSurfaceModel reusing;
    reusing.KeepGrid = plain.KeepGrid = true;
    plain.ReuseEvaluations = false;
    plain.BuildSurface(texts);
    reusing.BuildSurface(texts);

    ASSERT_EQ(reusing.TriangleCount, plain.TriangleCount);
    ASSERT_EQ(reusing.Triangles.size(), plain.Triangles.size());
    EXPECT_TRUE(SameBytes(reusing.Triangles.data(), plain.Triangles.data(), plain.Triangles.size() * sizeof(TTriangle)))
        << "triangle lists differ";
    ASSERT_EQ(reusing.Grid.SizeX(), plain.Grid.SizeX());
    ASSERT_EQ(reusing.Grid.SizeY(), plain.Grid.SizeY());
    ASSERT_EQ(reusing.Grid.SizeZ(), plain.Grid.SizeZ());
    EXPECT_TRUE(SameBytes(reusing.Grid.data(), plain.Grid.data(), plain.Grid.CellCount() * sizeof(TGridCell)))
        << "grids differ";
}

TEST(ReusePath, GridAndTrianglesAreIdenticalToThePlainPath)
{
    SetClockSource(Noon);
    struct TCase {
        const char* name;
        TSurfaceTexts texts;
    };
    const TCase cases[] = {
        { "start-up sphere, step 0.04 exact in extended", Texts("x^2+y^2+z^2-1", 14) },
        { "torus", Texts("(sqrt(x^2+y^2)-0.6)^2+z^2-0.09", 18) },
        { "step 0.1", Texts("x^2+y^2+z^2-0.49", 20) },
        { "step 1/3", Texts("x^2+y^2+z^2-0.8", 6) },
        { "odd steps and bounds", { "-0.7", "1.3", "-1.1", "0.9", "-0.95", "1.05", "7", "11", "13", "x^2+2*y^2+3*z^2-0.6+0.3*x*y" } },
        { "float bounds 0.1 to 0.9", { "0.1", "0.9", "0.1", "0.9", "0.1", "0.9", "9", "10", "11", "(x-0.5)^2+(y-0.5)^2+(z-0.5)^2-0.1" } },
        // Narrow boxes at fine densities, where a few corners shared by two cells come out of
        // their two computations with different last bits: F must be evaluated there anew.
        { "x seams with different last bits",
          { "-1.5195", "-1.3948", "-1", "1", "-1", "1", "268", "2", "2", "x+1.45+0.01*y+0.02*z" } },
        { "y seams with different last bits",
          { "-1", "1", "-1.0046", "-0.9991", "-1", "1", "2", "247", "2", "y+1.002+0.001*x+0.002*z" } },
        { "z seams with different last bits",
          { "-1", "1", "-1", "1", "-1.1071", "-1.0977", "2", "2", "243", "z+1.1+0.001*x" } },
        { "x reversed", Texts("x^2+2*y^2+3*z^2-0.7+0.2*x", 9, TBox { "1", "-1" }) },
        { "all reversed", Texts("x^2+2*y^2+3*z^2-0.7+0.2*x", 9, TBox { "1", "-1", "1", "-1", "1", "-1" }) },
        { "NaN corners (inf - inf beyond x = 0.946)", Texts("x^2+y^2+z^2-1+exp(12000*x)-exp(12000*x)", 12) },
        { "infinite corners", Texts("exp(12000*x)-1+y", 12) },
        { "values on the iso value at corners (snapped vertices)", Texts("x*y*z", 8) },
        { "zero gradient", Texts("heav(x)-0.5", 6) },
        { "a density of 0", { "-1", "1", "-1", "1", "-1", "1", "4", "0", "4", "x" } },
        // Every evaluation draws: the reusing path must not be taken.
        { "random draws (rm)", Texts("x^2+y^2+z^2-1+rm(0,0.001)", 10) },
        { "random events (rn)", Texts("x^2+y^2+z^2-1+0.001*rn(3,1)", 10) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSurfaceModel plain;
        ExpectSameBothWays(c.texts, plain);
    }
    SetClockSource(nullptr);
}

// The random cases above mean something only if the draws reach the triangles.
TEST(ReusePath, RandomDrawsReachTheTriangles)
{
    const TSurfaceTexts texts = Texts("x^2+y^2+z^2-1+rm(0,0.001)", 10);
    TSurfaceModel first, second;
    SetClockSource(Noon);
    first.BuildSurface(texts);
    SetClockSource(Later);
    second.BuildSurface(texts);
    SetClockSource(nullptr);
    ASSERT_GT(first.TriangleCount, 0);
    const bool same = first.Triangles.size() == second.Triangles.size()
        && SameBytes(first.Triangles.data(), second.Triangles.data(), first.Triangles.size() * sizeof(TTriangle));
    EXPECT_FALSE(same);
}

} // namespace
