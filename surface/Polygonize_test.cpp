// The pieces of the extraction on hand-made inputs: interpolation along an edge, normalisation,
// the row lengths of the triangle table, and whole cells whose values are set by hand, on the plain
// path and on the reusing one.
#include "surface/SurfaceModel.h"

#include "formula/Express.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

bool Same(const TPoint3& a, const TPoint3& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(TPoint3)) == 0;
}

TEST(InterpolateVertex, EndsNearTheIsoValueAreTakenAsTheyAre)
{
    const TPoint3 p1 { 1, 2, 3 }, p2 { 5, -6, 11 };
    struct TCase {
        const char* name;
        double iso, v1, v2;
        TPoint3 expected;
    };
    const TCase cases[] = {
        { "first end within 1e-5 above", 0, 5e-6, 1, p1 },
        { "first end within 1e-5 below", 0, -9.99e-6, 1, p1 },
        { "second end within 1e-5", 0, -1, 9e-6, p2 },
        { "both ends within: the first", 0, 3e-6, -3e-6, p1 },
        { "values within 1e-5 of each other, far from the iso value", 0, 2, 2 + 5e-6, p1 },
        { "a quarter of the way", 0, -1, 3, { 2, 0, 5 } },
        { "half way to an iso value of 0.5", 0.5, 0, 1, { 3, -2, 7 } },
        { "not a number at the second end, first end on the iso value", 0, 0, NaN, p1 },
        { "not a number at the first end, second end on the iso value", 0, NaN, 5e-6, p2 },
        { "an infinite end: the point stays at the other", 0, -1, Inf, p1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TPoint3 p = TSurfaceModel::InterpolateVertex(p1, p2, c.iso, c.v1, c.v2);
        EXPECT_EQ(p, c.expected);
    }
    // The comparisons are strict: the double nearest to 1e-5 lies above 1/100000 and is not within.
    const TPoint3 p = TSurfaceModel::InterpolateVertex(p1, p2, 0, -1e-5, 1);
    EXPECT_FALSE(Same(p, p1));
    EXPECT_NEAR(p[0], 1 + 4 * 1e-5 / (1 + 1e-5), 1e-15);
    // The threshold is 1/100000 in extended precision, not the double nearest to it: a difference
    // of two doubles that lies between the two is not within.
    const double tenMicro = 1e-5;
    const double iso = tenMicro + 3e-6;
    const double v1 = iso - tenMicro + 0x1p-71;
    ASSERT_EQ(static_cast<long double>(iso) - v1, static_cast<long double>(tenMicro) - 0x1p-71L);
    ASSERT_LT(static_cast<long double>(iso) - v1, static_cast<long double>(tenMicro));
    ASSERT_GT(static_cast<long double>(iso) - v1, 0.00001L);
    EXPECT_FALSE(Same(TSurfaceModel::InterpolateVertex(p1, p2, iso, v1, -1), p1));
    // A value that is not a number at an end, with the other end away from the iso value.
    for (const double coordinate : TSurfaceModel::InterpolateVertex(p1, p2, 0, NaN, 1))
        EXPECT_TRUE(std::isnan(coordinate));
}

// t is rounded to double once, then each coordinate is formed in extended precision: both roundings
// show in the last bit of this case.
TEST(InterpolateVertex, RoundsTheParameterOnceToDouble)
{
    const double p1 = 7.9, p2 = -9.6, v1 = -8.9, v2 = 4.4;
    const long double t = (0 - static_cast<long double>(v1)) / (static_cast<long double>(v2) - v1);
    const double expected = static_cast<double>((static_cast<long double>(p2) - p1) * static_cast<double>(t) + p1);
    const double unroundedT = static_cast<double>((static_cast<long double>(p2) - p1) * t + p1);
    const double inDouble = (p2 - p1) * ((0 - v1) / (v2 - v1)) + p1;
    ASSERT_NE(expected, unroundedT);
    ASSERT_NE(expected, inDouble);
    const TPoint3 p = TSurfaceModel::InterpolateVertex({ p1, 0, 0 }, { p2, 0, 0 }, 0, v1, v2);
    EXPECT_EQ(p[0], expected);
}

TEST(NormalizeVector, ScalesToUnitLengthInExtendedPrecision)
{
    const double half = std::sqrt(0.5);
    struct TCase {
        const char* name;
        double in[3];
        double out[3];
    };
    const TCase cases[] = {
        { "3-4-5", { 3, 4, 0 }, { 0.6, 0.8, 0 } },
        { "negative axis", { -2, 0, 0 }, { -1, 0, 0 } },
        { "squares beyond the double range", { 1e200, 1e200, 0 }, { half, half, 0 } },
        { "squares below the double range", { 0, 1e-200, 0 }, { 0, 1, 0 } },
        { "zero length stays", { 0, 0, 0 }, { 0, 0, 0 } },
        { "negative zeros stay", { -0.0, 0, -0.0 }, { -0.0, 0, -0.0 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.in[0], y = c.in[1], z = c.in[2];
        NormalizeVector(x, y, z);
        EXPECT_DOUBLE_EQ(x, c.out[0]);
        EXPECT_DOUBLE_EQ(y, c.out[1]);
        EXPECT_DOUBLE_EQ(z, c.out[2]);
        EXPECT_EQ(std::signbit(x), std::signbit(c.out[0]));
        EXPECT_EQ(std::signbit(z), std::signbit(c.out[2]));
    }
    // A length that is not a number leaves the vector as it was.
    double x = NaN, y = 1, z = 2;
    NormalizeVector(x, y, z);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 2);
}

TEST(CountToTerminator, RowsHoldThreeEntriesPerTriangle)
{
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const int below = std::popcount(static_cast<unsigned>(c));
        const int triangles = below == 0 || below == 4 ? 0 : below == 2 ? 2 : 1;
        EXPECT_EQ(CountToTerminator(TetraTriangles[c]), 3 * triangles);
    }
    const std::int32_t unterminated[3] = { 4, 5, 6 };
    EXPECT_EQ(CountToTerminator(unterminated), 3);
    const std::int32_t early[4] = { 7, -1, 8, -1 };
    EXPECT_EQ(CountToTerminator(early), 1);
}

// A cell whose corners are the unit cube's, offset by `shift`, with the given values.
TGridCell UnitCell(const double (&values)[8], const TPoint3& shift = { 0, 0, 0 })
{
    TGridCell cell;
    for (int c = 0; c < 8; ++c) {
        for (int d = 0; d < 3; ++d)
            cell.Corner[c][d] = CubeCorners[c][d] + shift[d];
        cell.Value[c] = values[c];
    }
    return cell;
}

// The triangles of one cell, through PolygonizeCell and through a one-cell grid on the reusing path;
// both must agree byte for byte.
std::vector<TTriangle> Polygonize(const TGridCell& cell, const char* formula)
{
    TExpress express;
    express.SetExpression(formula);
    TSurfaceModel plain;
    plain.PolygonizeCell(cell, express, 0.0);
    TSurfaceModel reusing;
    reusing.Grid.SetLength(1, 1, 1);
    reusing.Grid(0, 0, 0) = cell;
    reusing.PolygonizeGrid(express, 0.0);
    EXPECT_EQ(plain.TriangleCount, static_cast<std::int32_t>(plain.Triangles.size()));
    EXPECT_EQ(reusing.TriangleCount, plain.TriangleCount);
    if (reusing.TriangleCount == plain.TriangleCount && plain.TriangleCount > 0) {
        EXPECT_EQ(std::memcmp(reusing.Triangles.data(), plain.Triangles.data(), plain.Triangles.size() * sizeof(TTriangle)), 0);
    }
    return std::vector<TTriangle>(plain.Triangles.begin(), plain.Triangles.end());
}

TEST(PolygonizeCell, CornerValuesDecideTheTriangles)
{
    struct TCase {
        const char* name;
        double values[8];
        int triangles;
    };
    const TCase cases[] = {
        { "all below", { -1, -1, -1, -1, -1, -1, -1, -1 }, 0 },
        { "all above", { 1, 1, 1, 1, 1, 1, 1, 1 }, 0 },
        { "a value equal to the iso value is not below", { 0, 1, 1, 1, 1, 1, 1, 1 }, 0 },
        { "negative zero is not below", { -0.0, 1, 1, 1, 1, 1, 1, 1 }, 0 },
        { "one corner below: one triangle per tetrahedron", { -1, 1, 1, 1, 1, 1, 1, 1 }, 6 },
        { "corner 6 alone below", { 1, 1, 1, 1, 1, 1, -1, 1 }, 6 },
        { "corner 1 alone below: only the two tetrahedra that hold it", { 1, -1, 1, 1, 1, 1, 1, 1 }, 2 },
        { "face cy = 0 below", { -1, -1, -1, -1, 1, 1, 1, 1 }, 8 },
        { "not a number counts as below", { NaN, 1, 1, 1, 1, 1, 1, 1 }, 6 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Polygonize(UnitCell(c.values), "x+y+z").size(), static_cast<std::size_t>(c.triangles));
    }
}

// Corner 0 alone below with every crossing at the middle of its edge: tetrahedron t = (0, r, s, 6)
// gives the triangle on its edges 0, 3, 2: the middles of 0-r, 0-6 and 0-s, in this order, facing
// away from corner 0.
TEST(PolygonizeCell, TrianglesComeInTetrahedronOrderFromTheTable)
{
    const std::vector<TTriangle> triangles = Polygonize(UnitCell({ -1, 1, 1, 1, 1, 1, 1, 1 }), "x+y+z");
    ASSERT_EQ(triangles.size(), 6u);
    const double third = 1 / std::sqrt(3.0);
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        const int ends[3] = { CubeTetrahedra[t][1], 6, CubeTetrahedra[t][2] };
        for (int v = 0; v < 3; ++v)
            for (int d = 0; d < 3; ++d) {
                EXPECT_EQ(triangles[t].Vertex[v][d], CubeCorners[ends[v]][d] / 2);
                EXPECT_NEAR(triangles[t].Normal[v][d], third, 1e-9);
            }
    }
    // Tetrahedron 1 (corners 0, 1, 2, 6): (0.5, 0, 0), (0.5, 0.5, 0.5), (0.5, 0, 0.5).
    const double expected[3][3] = { { 0.5, 0, 0 }, { 0.5, 0.5, 0.5 }, { 0.5, 0, 0.5 } };
    for (int v = 0; v < 3; ++v)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(triangles[1].Vertex[v][d], expected[v][d]);
}

TEST(PolygonizeCell, CornersWithinTheThresholdPullTheVertices)
{
    // Corner 0 just below the iso value: every vertex falls on it, and the degenerate triangles stay.
    std::vector<TTriangle> triangles = Polygonize(UnitCell({ -5e-6, 1, 1, 1, 1, 1, 1, 1 }), "x+y+z");
    ASSERT_EQ(triangles.size(), 6u);
    for (const TTriangle& triangle : triangles)
        for (const auto& vertex : triangle.Vertex)
            EXPECT_EQ((TPoint3 { vertex[0], vertex[1], vertex[2] }), (TPoint3 { 0, 0, 0 }));

    // Corner 6 within the threshold above: the vertices on the main diagonal fall on corner 6.
    triangles = Polygonize(UnitCell({ -1, 1, 1, 1, 1, 1, 5e-6, 1 }), "x+y+z");
    ASSERT_EQ(triangles.size(), 6u);
    for (const TTriangle& triangle : triangles)
        EXPECT_EQ((TPoint3 { triangle.Vertex[1][0], triangle.Vertex[1][1], triangle.Vertex[1][2] }), (TPoint3 { 1, 1, 1 }));

    // Not a number at corner 0: its vertices are not numbers, and neither are their normals; unless
    // the other end of the edge lies on the iso value.
    triangles = Polygonize(UnitCell({ NaN, 1, 1, 1, 1, 1, 1, 1 }), "x+y+z");
    ASSERT_EQ(triangles.size(), 6u);
    for (const TTriangle& triangle : triangles)
        for (int v = 0; v < 3; ++v)
            for (int d = 0; d < 3; ++d) {
                EXPECT_TRUE(std::isnan(triangle.Vertex[v][d]));
                EXPECT_TRUE(std::isnan(triangle.Normal[v][d]));
            }
    triangles = Polygonize(UnitCell({ NaN, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6 }), "x+y+z");
    ASSERT_EQ(triangles.size(), 6u);
    for (int t = 0; t < 6; ++t)
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(triangles[t].Vertex[1][d], 1.0) << "on corner 6";
}

TEST(PolygonizeCell, ZeroGradientGivesZeroNormal)
{
    const std::vector<TTriangle> triangles = Polygonize(UnitCell({ -1, 1, 1, 1, 1, 1, 1, 1 }), "1");
    ASSERT_EQ(triangles.size(), 6u);
    for (const TTriangle& triangle : triangles)
        for (const auto& normal : triangle.Normal)
            EXPECT_EQ((TPoint3 { normal[0], normal[1], normal[2] }), (TPoint3 { 0, 0, 0 }));
}

// Cells in the order i, j, k with k fastest, then tetrahedra 0 to 5.
TEST(PolygonizeGrid, WalksTheCellsWithKFastest)
{
    for (const bool reuse : { false, true }) {
        SCOPED_TRACE(reuse ? "reusing" : "plain");
        TSurfaceModel model;
        model.ReuseEvaluations = reuse;
        model.Grid.SetLength(2, 2, 2);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    model.Grid(i, j, k) = UnitCell({ -1, 1, 1, 1, 1, 1, 1, 1 }, { 10.0 * i, 10.0 * j, 10.0 * k });
        TExpress express;
        express.SetExpression("x+y+z");
        model.PolygonizeGrid(express, 0.0);
        ASSERT_EQ(model.TriangleCount, 48);
        for (int n = 0; n < 48; ++n) {
            const int cell = n / 6, t = n % 6;
            const double shift[3] = { 10.0 * (cell >> 2), 10.0 * (cell >> 1 & 1), 10.0 * (cell & 1) };
            for (int d = 0; d < 3; ++d)
                EXPECT_EQ(model.Triangles[n].Vertex[0][d], shift[d] + CubeCorners[CubeTetrahedra[t][1]][d] / 2) << n;
        }
    }
}

} // namespace
