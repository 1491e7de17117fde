// Simplification keeps a closed mesh closed and consistently wound, keeps an open mesh's boundary
// where it was, keeps to the largest error asked, and reports a deviation that a plain search over
// every triangle confirms.
#include "mesh/BoxCaps.h"
#include "mesh/MeshMeasures.h"
#include "mesh/MeshTesting.h"
#include "mesh/Simplify.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"
#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

class Simplify : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetFpuControlWord(ExtendedControlWord); }

    static TWeldedMesh Welded(const TSurfaceTexts& texts, bool capped)
    {
        TSurfaceModel model;
        model.BuildSurface(texts);
        if (capped)
            AppendBuildCaps(model, texts, TSolidSide::Below, model.Triangles);
        return WeldTriangles({ model.Triangles.data(), model.Triangles.size() });
    }
};

// The distance from p to segment ab.
double SegmentDistance(const TPoint3& p, const TPoint3& a, const TPoint3& b)
{
    const TPoint3 ab = Minus(b, a);
    const double length2 = Dot(ab, ab);
    const double t = length2 > 0 ? std::clamp(Dot(Minus(p, a), ab) / length2, 0.0, 1.0) : 0.0;
    return Length(Minus(p, { a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2] }));
}

// The distance from p to triangle abc: to its plane where p projects inside it, else to its edges.
double TriangleDistance(const TPoint3& p, const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    const TPoint3 n = Cross(Minus(b, a), Minus(c, a));
    const double area2 = Dot(n, n);
    if (area2 > 0) {
        const double height = Dot(Minus(p, a), n) / std::sqrt(area2);
        const TPoint3 q = Minus(p, { height * n[0] / std::sqrt(area2), height * n[1] / std::sqrt(area2), height * n[2] / std::sqrt(area2) });
        const bool inside = Dot(Cross(Minus(b, a), Minus(q, a)), n) >= 0 && Dot(Cross(Minus(c, b), Minus(q, b)), n) >= 0
            && Dot(Cross(Minus(a, c), Minus(q, c)), n) >= 0;
        if (inside)
            return std::abs(height);
    }
    return std::min({ SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a) });
}

// Each edge that only one face has, as the positions of its ends.
std::set<std::pair<TPoint3, TPoint3>> BoundaryEdges(const TWeldedMesh& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const TFace& f : mesh.Faces)
        for (int e = 0; e < 3; ++e)
            ++uses[std::minmax(f[e], f[(e + 1) % 3])];
    std::set<std::pair<TPoint3, TPoint3>> edges;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            edges.insert(std::minmax(mesh.Positions[edge.first], mesh.Positions[edge.second]));
    return edges;
}

TEST_F(Simplify, AClosedMeshStaysClosedWithItsVolume)
{
    const TSurfaceTexts texts[] = {
        Texts("x^2+y^2+z^2-0.8", 30),
        // At this density a tenth of the triangles presses sheets of the capped gyroid together.
        Texts("sin(4*x)*cos(4*y)+sin(4*y)*cos(4*z)+sin(4*z)*cos(4*x)", 80, { "-1.2", "1.2", "-1.2", "1.2", "-1.2", "1.2" }),
    };
    for (const TSurfaceTexts& text : texts) {
        SCOPED_TRACE(text.Func);
        TWeldedMesh mesh = Welded(text, true);
        const TMeshStats before = MeasureMesh(mesh);
        ASSERT_EQ(before.BoundaryEdges, 0u);
        const TSimplification result = SimplifyMesh(mesh, { 0.1, 0 });
        EXPECT_EQ(result.TrianglesBefore, before.Triangles);
        EXPECT_EQ(result.TrianglesAfter, mesh.Faces.size());
        EXPECT_LT(result.TrianglesAfter, before.Triangles / 5);
        const TMeshStats after = MeasureMesh(mesh);
        EXPECT_EQ(after.BoundaryEdges, 0u);
        EXPECT_EQ(after.ClosedParts, after.Parts);
        EXPECT_TRUE(ClosedAndConsistent(mesh.Faces));
        EXPECT_NEAR(after.Volume, before.Volume, 0.03 * before.Volume);
        EXPECT_GT(result.LargestDeviation, 0);
        EXPECT_EQ(mesh.Normals.size(), mesh.Positions.size());
    }
}

TEST_F(Simplify, AnOpenMeshKeepsItsBoundary)
{
    TWeldedMesh mesh = Welded(Texts("x^2-y^2-z", 40), false);
    const auto boundary = BoundaryEdges(mesh);
    ASSERT_GT(boundary.size(), 100u);
    const TSimplification result = SimplifyMesh(mesh, { 0.2, 0 });
    EXPECT_LT(result.TrianglesAfter, result.TrianglesBefore / 2);
    EXPECT_EQ(BoundaryEdges(mesh), boundary);
}

// The deviation reported is the largest distance from a vertex of the mesh as it was to the
// simplified mesh, found here by trying every triangle; it keeps to the largest error asked.
TEST_F(Simplify, TheDeviationIsMeasuredAndKeepsToTheErrorAsked)
{
    const TSurfaceTexts text = Texts("x^2+y^2+z^2-0.8", 16);
    for (const double error : { 0.02, 0.005 }) {
        SCOPED_TRACE(error);
        TWeldedMesh mesh = Welded(text, false);
        const TLargeVector<TPoint3> before = mesh.Positions;
        const TSimplification result = SimplifyMesh(mesh, { 0, error });
        EXPECT_LT(result.TrianglesAfter, result.TrianglesBefore);
        EXPECT_LE(result.LargestDeviation, error);
        double largest = 0;
        for (const TPoint3& p : before) {
            double nearest = INFINITY;
            for (const TFace& f : mesh.Faces)
                nearest = std::min(nearest, TriangleDistance(p, mesh.Positions[f[0]], mesh.Positions[f[1]], mesh.Positions[f[2]]));
            largest = std::max(largest, nearest);
        }
        EXPECT_NEAR(result.LargestDeviation, largest, 1e-12);
        EXPECT_GT(largest, 0);
    }
}

} // namespace
