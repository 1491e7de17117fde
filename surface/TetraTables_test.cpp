// The tetrahedral tables are typed by hand; these tests check the rules that tie them together
// instead of their entries: the tetrahedra tile the cell with one orientation, neighbouring cells
// split their common faces alike, and every case of every tetrahedron yields triangles on the
// crossed edges whose winding agrees with the gradient.
#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {

double Det(const TVec& a, const TVec& b, const TVec& c) { return Dot(a, Cross(b, c)); }

TVec Offset(int corner) { return { CubeCorners[corner][0], CubeCorners[corner][1], CubeCorners[corner][2] }; }

TVec Position(int tetrahedron, int position) { return Offset(CubeTetrahedra[tetrahedron][position]); }

std::vector<int> Row(int caseIndex)
{
    std::vector<int> row;
    for (const int entry : TetraTriangles[caseIndex]) {
        if (entry == -1)
            break;
        row.push_back(entry);
    }
    return row;
}

bool Below(int caseIndex, int position) { return (caseIndex >> position & 1) != 0; }

TEST(TetraTables, CornersAreTheUnitCubeWithTheTwoFacesOfYInTheSameOrder)
{
    std::set<TVec> seen;
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const TVec p = Offset(c);
        for (const double coordinate : p)
            EXPECT_TRUE(coordinate == 0.0 || coordinate == 1.0);
        seen.insert(p);
        EXPECT_EQ(p[1], c < 4 ? 0.0 : 1.0);
        if (c >= 4) {
            EXPECT_EQ(Minus(p, Offset(c - 4)), (TVec { 0, 1, 0 }));
        }
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(Offset(6), (TVec { 1, 1, 1 }));
}

TEST(TetraTables, TetrahedraAreTheMainDiagonalAndTwoNeighboursOfTheRing)
{
    const int ring[7] = { 5, 1, 2, 3, 7, 4, 5 };
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(CubeTetrahedra[t][0], 0);
        EXPECT_EQ(CubeTetrahedra[t][1], ring[t]);
        EXPECT_EQ(CubeTetrahedra[t][2], ring[t + 1]);
        EXPECT_EQ(CubeTetrahedra[t][3], 6);
        const TVec step = Minus(Offset(ring[t + 1]), Offset(ring[t]));
        EXPECT_EQ(std::abs(step[0]) + std::abs(step[1]) + std::abs(step[2]), 1.0) << "one coordinate changes";
    }
}

TEST(TetraTables, TetrahedraHaveOneOrientationAndTileTheCell)
{
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        const TVec p0 = Position(t, 0);
        EXPECT_EQ(Det(Minus(Position(t, 1), p0), Minus(Position(t, 2), p0), Minus(Position(t, 3), p0)), -1.0);
    }
    // Six volumes of 1/6 fill the unit cell; no overlap: every point strictly inside the cell (off
    // the tetrahedra's faces) lies in exactly one of them.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int sample = 0; sample < 2000; ++sample) {
        const TVec q { unit(random), unit(random), unit(random) };
        int containing = 0;
        for (int t = 0; t < 6; ++t) {
            // Barycentric coordinates from the ratios of signed volumes.
            const TVec p[4] = { Position(t, 0), Position(t, 1), Position(t, 2), Position(t, 3) };
            const double whole = Det(Minus(p[1], p[0]), Minus(p[2], p[0]), Minus(p[3], p[0]));
            bool inside = true;
            for (int m = 0; m < 4; ++m) {
                TVec r[4] = { p[0], p[1], p[2], p[3] };
                r[m] = q;
                inside = inside && Det(Minus(r[1], r[0]), Minus(r[2], r[0]), Minus(r[3], r[0])) / whole > 0;
            }
            containing += inside;
        }
        EXPECT_EQ(containing, 1) << q[0] << " " << q[1] << " " << q[2];
    }
}

TEST(TetraTables, OppositeFacesAreSplitAlongParallelDiagonals)
{
    // For each face of the cell, the edges of the tetrahedra lying in it that cross the face.
    struct TFace {
        int axis;
        double at;
        TVec diagonal;
    };
    const TFace faces[6] = {
        { 0, 0, { 0, 1, 1 } }, { 0, 1, { 0, 1, 1 } }, { 1, 0, { 1, 0, 1 } },
        { 1, 1, { 1, 0, 1 } }, { 2, 0, { 1, 1, 0 } }, { 2, 1, { 1, 1, 0 } },
    };
    for (const TFace& face : faces) {
        SCOPED_TRACE(testing::Message() << "axis " << face.axis << " at " << face.at);
        std::set<std::pair<int, int>> diagonals;
        for (int t = 0; t < 6; ++t)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b) {
                    const int ca = CubeTetrahedra[t][a], cb = CubeTetrahedra[t][b];
                    const TVec pa = Offset(ca), pb = Offset(cb);
                    if (pa[face.axis] != face.at || pb[face.axis] != face.at)
                        continue;
                    const TVec d = Minus(pb, pa);
                    if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) == 2)
                        diagonals.insert({ std::min(ca, cb), std::max(ca, cb) });
                }
        ASSERT_EQ(diagonals.size(), 1u) << "one diagonal splits the face";
        const TVec d = Minus(Offset(diagonals.begin()->second), Offset(diagonals.begin()->first));
        const TVec crossed = Cross(d, face.diagonal);
        EXPECT_EQ(crossed, (TVec { 0, 0, 0 })) << "diagonal along the face's direction";
    }
}

TEST(TetraTables, EdgesAreTheSixPairsOfPositions)
{
    std::set<std::pair<int, int>> pairs;
    for (const auto& edge : TetraEdges) {
        EXPECT_LT(edge[0], edge[1]);
        pairs.insert({ edge[0], edge[1] });
    }
    EXPECT_EQ(pairs.size(), 6u);
}

TEST(TetraTables, MasksAndRowsFollowTheSignPatterns)
{
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(testing::Message() << "case " << c);
        int expectedMask = 0;
        for (int e = 0; e < 6; ++e)
            if (Below(c, TetraEdges[e][0]) != Below(c, TetraEdges[e][1]))
                expectedMask |= 1 << e;
        EXPECT_EQ(TetraEdgeMasks[c], expectedMask);
        EXPECT_EQ(TetraEdgeMasks[15 - c], TetraEdgeMasks[c]);

        // Every row is ended by -1 and only -1 follows it.
        const std::vector<int> row = Row(c);
        ASSERT_LT(row.size(), 7u);
        for (std::size_t n = row.size(); n < 7; ++n)
            EXPECT_EQ(TetraTriangles[c][n], -1);

        std::set<int> used(row.begin(), row.end());
        std::set<int> crossed;
        for (int e = 0; e < 6; ++e)
            if (expectedMask >> e & 1)
                crossed.insert(e);
        EXPECT_EQ(used, crossed) << "the triples use exactly the crossed edges";

        const int belowCount = Below(c, 0) + Below(c, 1) + Below(c, 2) + Below(c, 3);
        if (belowCount == 0 || belowCount == 4) {
            EXPECT_TRUE(row.empty());
        } else if (belowCount == 2) {
            ASSERT_EQ(row.size(), 6u);
            const std::set<int> first(row.begin(), row.begin() + 3), second(row.begin() + 3, row.end());
            std::vector<int> shared;
            std::set_intersection(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(shared));
            EXPECT_EQ(shared.size(), 2u) << "the two triangles share one edge";
            EXPECT_EQ(first.size() + second.size(), 6u) << "no triangle repeats an edge";
        } else {
            ASSERT_EQ(row.size(), 3u);
            // The three edges of the corner that is alone on its side.
            int alone = 0;
            while (Below(c, alone) != (belowCount == 1))
                ++alone;
            for (const int e : row)
                EXPECT_TRUE(TetraEdges[e][0] == alone || TetraEdges[e][1] == alone) << "edge " << e;
        }

        std::vector<int> reversed(row.rbegin(), row.rend());
        EXPECT_EQ(Row(15 - c), reversed) << "the complementary case is read backwards";
    }
}

// For vertices anywhere on the crossed edges, the winding agrees with the gradient: with values
// that make F linear on the tetrahedron, the crossing points lie on the plane F = 0 and each
// triangle's right-hand normal must point up the gradient. All 16 cases of all six tetrahedra, each
// with several random values, every failure reported.
TEST(TetraTables, EveryTriangleTurnsCounterClockwiseSeenFromTheLargerValues)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> magnitude(0.05, 1.0);
    for (int t = 0; t < 6; ++t) {
        const TVec p[4] = { Position(t, 0), Position(t, 1), Position(t, 2), Position(t, 3) };
        for (int c = 0; c < 16; ++c) {
            const std::vector<int> row = Row(c);
            for (int trial = 0; trial < 20; ++trial) {
                double v[4];
                for (int m = 0; m < 4; ++m)
                    v[m] = Below(c, m) ? -magnitude(random) : magnitude(random);
                // Gradient of the linear function through the four values (Cramer's rule).
                const TVec a = Minus(p[1], p[0]), b = Minus(p[2], p[0]), d = Minus(p[3], p[0]);
                const double det = Det(a, b, d);
                const TVec rhs { v[1] - v[0], v[2] - v[0], v[3] - v[0] };
                const TVec rows[3] = { a, b, d };
                TVec gradient;
                for (int axis = 0; axis < 3; ++axis) {
                    TVec replaced[3] = { rows[0], rows[1], rows[2] };
                    for (int r = 0; r < 3; ++r)
                        replaced[r][axis] = rhs[r];
                    gradient[axis] = Det(replaced[0], replaced[1], replaced[2]) / det;
                }
                auto crossing = [&](int e) {
                    const int m0 = TetraEdges[e][0], m1 = TetraEdges[e][1];
                    const double s = v[m0] / (v[m0] - v[m1]);
                    const TVec along = Minus(p[m1], p[m0]);
                    return TVec { p[m0][0] + s * along[0], p[m0][1] + s * along[1], p[m0][2] + s * along[2] };
                };
                for (std::size_t q = 0; q < row.size(); q += 3) {
                    const TVec A = crossing(row[q]), B = crossing(row[q + 1]), C = crossing(row[q + 2]);
                    const TVec normal = Cross(Minus(B, A), Minus(C, A));
                    EXPECT_GT(Dot(normal, gradient), 0)
                        << "tetrahedron " << t << " case " << c << " triangle " << q / 3 << " trial " << trial;
                }
            }
        }
    }
}

// Tetrahedron 1 in case 1 with every crossing at the middle of its edge: the triangle on the edges
// from position 0 to positions 1, 3 and 2, facing +x, away from corner 0.
TEST(TetraTables, MidpointTriangleOfTetrahedronOneInCaseOne)
{
    const std::vector<int> row = Row(1);
    ASSERT_EQ(row, (std::vector<int> { 0, 3, 2 }));
    TVec vertex[3];
    for (int n = 0; n < 3; ++n) {
        const TVec a = Position(1, TetraEdges[row[n]][0]), b = Position(1, TetraEdges[row[n]][1]);
        vertex[n] = { (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 };
    }
    EXPECT_EQ(vertex[0], (TVec { 0.5, 0, 0 }));
    EXPECT_EQ(vertex[1], (TVec { 0.5, 0.5, 0.5 }));
    EXPECT_EQ(vertex[2], (TVec { 0.5, 0, 0.5 }));
    const TVec normal = Cross(Minus(vertex[1], vertex[0]), Minus(vertex[2], vertex[0]));
    EXPECT_GT(normal[0], 0);
    EXPECT_EQ(normal[1], 0);
    EXPECT_EQ(normal[2], 0);
}

} // namespace
