// The sheet around F = 0: its thickness measured on a plane, the same sheet whatever the scale of F,
// a wall of even thickness around a sphere, normals pointing away from the surface, and a closed
// solid where the box cuts it.
#include "mesh/Sheet.h"
#include "mesh/MeshMeasures.h"
#include "mesh/MeshTesting.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"
#include "surface/SurfaceTesting.h"

#include "formula/Express.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

class Sheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }

    static TSheet Sheet(const TSurfaceTexts& texts, double thickness)
    {
        TSurfaceModel model;
        model.BuildSurface(texts);
        const std::unique_ptr<TExpress> express = CompileAsBuilt(model, texts);
        return BuildSheet(LatticeOfBuild(model, texts), *express, thickness);
    }

    static TMeshStats Measure(const TSheet& sheet)
    {
        const TWeldedMesh mesh = WeldTriangles({ sheet.Triangles.data(), sheet.Triangles.size() });
        EXPECT_TRUE(ClosedAndConsistent(mesh.Faces));
        return MeasureMesh(mesh);
    }
};

// F = z: the sheet is the slab |z| <= T/2, cut by the box's four sides. Away from the sides every
// vertex lies on one of the slab's faces, whatever the grid's steps; the volume is the slab's.
TEST_F(Sheets, APlaneSheetHasItsFacesAtHalfTheThickness)
{
    const double thickness = 0.23; // its faces fall between the lattice's planes, 0.05 apart
    for (const char* formula : { "z", "-z", "7*z" }) {
        SCOPED_TRACE(formula);
        const TSheet sheet = Sheet(Texts(formula, 40), thickness);
        ASSERT_GT(sheet.Caps, 0u);
        std::size_t top = 0, bottom = 0, elsewhere = 0, normalsOut = 0;
        for (std::size_t t = 0; t + sheet.Caps < sheet.Triangles.size(); ++t)
            for (int v = 0; v < 3; ++v) {
                const TVec p = VertexOf(sheet.Triangles[t], v), n = NormalOf(sheet.Triangles[t], v);
                if (std::abs(p[0]) == 1 || std::abs(p[1]) == 1)
                    continue;
                top += std::abs(p[2] - thickness / 2) < 1e-12;
                bottom += std::abs(p[2] + thickness / 2) < 1e-12;
                elsewhere += std::abs(std::abs(p[2]) - thickness / 2) >= 1e-12;
                normalsOut += n[2] * p[2] > 0.999 * std::abs(p[2]);
            }
        EXPECT_GT(top, 1000u);
        EXPECT_GT(bottom, 1000u);
        EXPECT_EQ(elsewhere, 0u);
        EXPECT_EQ(normalsOut, top + bottom);
        const TMeshStats stats = Measure(sheet);
        EXPECT_EQ(stats.BoundaryEdges, 0u);
        EXPECT_EQ(stats.Parts, 1u);
        EXPECT_NEAR(stats.Volume, 2 * 2 * thickness, 1e-9);
    }
}

// Around a sphere written as x²+y²+z²-r², which is no distance (|F| grows with the radius and with a
// factor in front), the wall has nearly the thickness asked for, inside and out: the volume of a
// shell of that thickness, the same for F and 10·F.
TEST_F(Sheets, TheWallIsEvenWhateverTheScaleOfF)
{
    const double thickness = 0.1, r = std::sqrt(0.5);
    const double shell = 4 * Pi / 3 * (std::pow(r + thickness / 2, 3) - std::pow(r - thickness / 2, 3));
    double volumes[2];
    int n = 0;
    for (const char* formula : { "x^2+y^2+z^2-0.5", "10*(x^2+y^2+z^2-0.5)" }) {
        SCOPED_TRACE(formula);
        const TSheet sheet = Sheet(Texts(formula, 60), thickness);
        EXPECT_EQ(sheet.Caps, 0u);
        const TMeshStats stats = Measure(sheet);
        EXPECT_EQ(stats.Parts, 2u);
        EXPECT_EQ(stats.ClosedParts, 2u);
        EXPECT_NEAR(stats.Volume, shell, 0.02 * shell);
        volumes[n++] = stats.Volume;
        // Normals away from the surface: outward on the outer wall, inward on the inner one.
        std::size_t against = 0;
        for (const TTriangle& t : sheet.Triangles)
            for (int v = 0; v < 3; ++v) {
                const TVec p = VertexOf(t, v);
                against += Dot(NormalOf(t, v), p) * (Length(p) - r) <= 0;
            }
        EXPECT_EQ(against, 0u);
    }
    EXPECT_NEAR(volumes[0], volumes[1], 1e-3 * volumes[0]);
}

// The gyroid's sheet is cut by every face of the box: capped, it is one closed solid.
TEST_F(Sheets, AGyroidSheetIsClosedAtTheBox)
{
    const TSheet sheet = Sheet(Texts("sin(4*x)*cos(4*y)+sin(4*y)*cos(4*z)+sin(4*z)*cos(4*x)", 40,
                                   { "-1.2", "1.2", "-1.2", "1.2", "-1.2", "1.2" }),
        0.15);
    EXPECT_GT(sheet.Caps, 1000u);
    const TMeshStats stats = Measure(sheet);
    EXPECT_EQ(stats.BoundaryEdges, 0u);
    EXPECT_EQ(stats.ClosedParts, stats.Parts);
    // A sheet of thickness T around a surface of area A holds about A·T; the gyroid in this box has
    // an area near 27.
    EXPECT_NEAR(stats.Volume, 27 * 0.15, 0.1 * 27 * 0.15);
}

} // namespace
