// Caps close a surface that the box cuts: after welding no edge is left open, the mesh is wound
// consistently, the caps lie flat on the box's faces, their area and the enclosed volume are those
// of the exact solid, and where a cap meets the surface it uses the surface's vertices bit for bit.
#include "mesh/BoxCaps.h"
#include "mesh/MeshMeasures.h"
#include "mesh/MeshOrientation.h"
#include "mesh/MeshTesting.h"
#include "runtime/Errors.h"
#include "runtime/Fpu.h"
#include "surface/CornerCoordinates.h"
#include "surface/SurfaceModel.h"
#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// The bits of a point, to tell points apart exactly.
std::array<std::uint64_t, 3> Bits(const double (&p)[3])
{
    return { std::bit_cast<std::uint64_t>(p[0]), std::bit_cast<std::uint64_t>(p[1]), std::bit_cast<std::uint64_t>(p[2]) };
}

struct TCapped {
    TTriangles Triangles; // the build's, then the caps
    std::size_t Built = 0, Caps = 0;
    TBuildLattice Lattice;
};

TCapped BuildAndCap(const TSurfaceTexts& texts, TSolidSide solid, std::optional<TSurfaceModel::TLayerRange> layers = {})
{
    TSurfaceModel model;
    model.Layers = layers;
    model.BuildSurface(texts);
    TCapped capped;
    capped.Built = model.Triangles.size();
    capped.Caps = AppendBuildCaps(model, texts, solid, model.Triangles);
    capped.Lattice = LatticeOfBuild(model, texts);
    capped.Triangles = std::move(model.Triangles);
    return capped;
}

class BoxCaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }
};

// The volume of the ball of radius r, less the caps that the planes at distance d from its centre
// cut off (one per plane; they do not overlap when 2d² ≥ r²).
double BallInCube(double r, double d, int planes)
{
    const double h = r - d;
    return 4 * Pi * r * r * r / 3 - planes * Pi * h * h * (3 * r - h) / 3;
}

TEST_F(BoxCaps, CappedSurfacesAreClosedConsistentAndEncloseTheExactSolid)
{
    const TBox unit;
    const TBox reversedX { "1", "-1" };
    const TBox reversedXZ { "1", "-1", "-1", "1", "1", "-1" };
    const TBox offCentre { "-0.7", "1", "-1", "0.9", "-1", "1" };
    struct Row {
        const char* name;
        std::string formula;
        TBox box;
        TSolidSide solid;
        double volume;   // of the solid inside the box
        double capArea;  // of the part of the box's faces on the solid's side
        bool builtFacesOut; // the build's winding already faces away from the solid
    };
    const double disk = Pi * (1.44 - 1); // a face of the box cuts the ball of radius 1.2 in this disk
    const Row rows[] = {
        { "every face of the box cut", "x^2+y^2+z^2-1.44", unit, TSolidSide::Below, BallInCube(1.2, 1, 6), 6 * disk, true },
        { "the same solid written the other way round", "1.44-x^2-y^2-z^2", unit, TSolidSide::Above,
            BallInCube(1.2, 1, 6), 6 * disk, false },
        { "x bounds reversed", "x^2+y^2+z^2-1.44", reversedX, TSolidSide::Below, BallInCube(1.2, 1, 6), 6 * disk, false },
        { "x and z bounds reversed", "x^2+y^2+z^2-1.44", reversedXZ, TSolidSide::Below, BallInCube(1.2, 1, 6), 6 * disk,
            true },
        // A plane touching the box at its corner (1, 1, 1), where F is exactly 0: all of the box is
        // solid, and the corner is where the surface's triangles collapse.
        { "a surface touching a face's corner", "x+y+z-3", unit, TSolidSide::Below, 8, 24, true },
        // A ball about a corner of the box: three faces cut in quarter disks, three untouched.
        { "a ball about the box's corner", "(x-1)^2+(y-1)^2+(z-1)^2-1", unit, TSolidSide::Below, Pi / 6, 3 * Pi / 4, true },
        // The face x = -1 lies entirely in the solid, x = 1 is untouched, the other four are cut.
        { "a face entirely inside, one untouched", "x-0.5", offCentre, TSolidSide::Below, 1.2 * 1.9 * 2,
            1.9 * 2 + 2 * (1.2 * 1.9 + 1.2 * 2), true },
        // Every face untouched: a closed surface needs no cap.
        { "no face touched", "x^2+y^2+z^2-0.64", unit, TSolidSide::Below, 4 * Pi * 0.512 / 3, 0, true },
        // No surface at all: the caps alone make the box.
        { "the whole box solid", "z-2", unit, TSolidSide::Below, 8, 24, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TCapped capped = BuildAndCap(Texts(row.formula, 40, row.box), row.solid);
        EXPECT_EQ(capped.Caps, capped.Triangles.size() - capped.Built);
        EXPECT_EQ(capped.Caps == 0, row.capArea == 0);

        TWeldedMesh mesh = WeldTriangles({ capped.Triangles.data(), capped.Triangles.size() });
        EXPECT_TRUE(ClosedAndConsistent(mesh.Faces));
        TMeshParts parts = FindParts(mesh);
        const TMeshStats stats = MeasureMesh(mesh, parts);
        EXPECT_EQ(stats.BoundaryEdges, 0u);
        EXPECT_EQ(stats.ClosedParts, stats.Parts);
        EXPECT_EQ(stats.Parts, 1u);
        EXPECT_NEAR(std::abs(stats.Volume), row.volume, 0.01 * row.volume);
        EXPECT_EQ(stats.Volume > 0, row.builtFacesOut);
        // Faces and normals agree: only the winding of a part built inside out is turned.
        EXPECT_EQ(OrientClosedPartsOutward(mesh, parts), row.builtFacesOut ? 0u : 1u);

        double capArea = 0;
        for (std::size_t t = capped.Built; t < capped.Triangles.size(); ++t)
            capArea += Length(WindingNormal(capped.Triangles[t])) / 2;
        EXPECT_NEAR(capArea, row.capArea, 0.01 * row.capArea + 1e-12);
    }
}

// Each cap lies exactly in a plane of the box, with the box's own coordinate, and every vertex it
// has that is no corner of the lattice is a vertex of the surface, bit for bit.
TEST_F(BoxCaps, CapsAreFlatOnTheBoxAndMeetTheSurfaceAtItsOwnVertices)
{
    for (const char* formula : { "sin(4*x)*cos(4*y)+sin(4*y)*cos(4*z)+sin(4*z)*cos(4*x)", "cos(4*x)+cos(4*y)+cos(4*z)" }) {
        SCOPED_TRACE(formula);
        const TCapped capped = BuildAndCap(Texts(formula, 37, { "-1.2", "1.2", "-1.1", "1.3", "-1.2", "1.25" }), TSolidSide::Below);
        ASSERT_GT(capped.Caps, 1000u);
        const TBuildLattice& l = capped.Lattice;
        const TAxis axes[3] = { MakeAxis(l.OriginX, l.Cells.X, l.StepX), MakeAxis(l.OriginY, l.Cells.Y, l.StepY),
            MakeHeightAxis(l.OriginZ, l.Cells.Z, l.StepZ) };
        // The planes of the box: the first cell's low side and the last cell's high side, except
        // along z, where cells count down from the top.
        const double planes[3][2] = { { axes[0].Low.front(), axes[0].High.back() },
            { axes[1].Low.front(), axes[1].High.back() }, { axes[2].Low.back(), axes[2].High.front() } };
        std::set<double> lattice[3];
        for (int d = 0; d < 3; ++d) {
            lattice[d].insert(axes[d].Low.begin(), axes[d].Low.end());
            lattice[d].insert(axes[d].High.begin(), axes[d].High.end());
        }
        std::set<std::array<std::uint64_t, 3>> surface;
        for (std::size_t t = 0; t < capped.Built; ++t)
            for (const auto& v : capped.Triangles[t].Vertex)
                surface.insert(Bits(v));

        std::size_t offPlane = 0, strangers = 0, meeting = 0;
        for (std::size_t t = capped.Built; t < capped.Triangles.size(); ++t) {
            const TTriangle& cap = capped.Triangles[t];
            bool flat = false;
            for (int d = 0; d < 3; ++d)
                for (double plane : planes[d])
                    flat = flat
                        || (std::bit_cast<std::uint64_t>(cap.Vertex[0][d]) == std::bit_cast<std::uint64_t>(plane)
                            && std::bit_cast<std::uint64_t>(cap.Vertex[1][d]) == std::bit_cast<std::uint64_t>(plane)
                            && std::bit_cast<std::uint64_t>(cap.Vertex[2][d]) == std::bit_cast<std::uint64_t>(plane));
            offPlane += !flat;
            for (const auto& v : cap.Vertex) {
                const bool corner = lattice[0].count(v[0]) && lattice[1].count(v[1]) && lattice[2].count(v[2]);
                const bool onSurface = surface.count(Bits(v)) > 0;
                meeting += onSurface && !corner;
                strangers += !corner && !onSurface;
            }
        }
        EXPECT_EQ(offPlane, 0u);
        EXPECT_EQ(strangers, 0u);
        EXPECT_GT(meeting, 100u);
    }
}

// A build by ranges of layers, each range capped where it reaches the box: the ranges joined are
// closed, as the whole build capped is.
TEST_F(BoxCaps, RangesOfLayersCappedJoinIntoAClosedSolid)
{
    const TSurfaceTexts texts = Texts("x^2+y^2+z^2-1.44", 30);
    TTriangles joined;
    for (const TSurfaceModel::TLayerRange range : { TSurfaceModel::TLayerRange { 0, 9 }, { 10, 21 }, { 22, 40 } }) {
        const TCapped part = BuildAndCap(texts, TSolidSide::Below, range);
        std::copy(part.Triangles.begin(), part.Triangles.end(), joined.Append(part.Triangles.size()));
    }
    const TCapped whole = BuildAndCap(texts, TSolidSide::Below);
    EXPECT_EQ(joined.size(), whole.Triangles.size());
    const TWeldedMesh mesh = WeldTriangles({ joined.data(), joined.size() });
    EXPECT_TRUE(ClosedAndConsistent(mesh.Faces));
    EXPECT_NEAR(MeasureMesh(mesh).Volume, BallInCube(1.2, 1, 6), 0.01 * BallInCube(1.2, 1, 6));
}

TEST_F(BoxCaps, AFormulaThatDrawsRandomNumbersIsRefused)
{
    TSurfaceModel model;
    const TSurfaceTexts texts = Texts("x^2+y^2+z^2-1.44+rm(0,0.001)", 10);
    model.BuildSurface(texts);
    TTriangles list;
    try {
        AppendBuildCaps(model, texts, TSolidSide::Below, list);
        ADD_FAILURE() << "capped";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find("rn or rm cannot be closed at the box"), std::string::npos) << error.Message();
    }
    EXPECT_TRUE(list.empty());
}

} // namespace
