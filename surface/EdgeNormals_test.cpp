// The keys of the edge-keyed normals and what a layer keeps of the one before.
#include "surface/EdgeNormals.h"

#include "surface/TetraTables.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>

namespace {

using TLatticePoint = std::array<int, 3>;

// Every edge of every tetrahedron of the cells of a 2 x 2 x 2 block: two of them get the same key
// (start and direction) exactly when they join the same two lattice points, whichever end the
// interpolation starts from; main diagonals join two points that no other cell joins.
TEST(EdgeNormals, EdgesOfNeighbouringCellsShareAKeyExactlyWhenTheyJoinTheSamePoints)
{
    std::map<std::pair<TLatticePoint, int>, std::set<TLatticePoint>> ends; // key -> the other ends seen
    std::map<std::set<TLatticePoint>, std::set<std::pair<TLatticePoint, int>>> keysOf;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (const auto& tetrahedron : CubeTetrahedra)
                    for (const auto& e : TetraEdges) {
                        const int from = tetrahedron[e[0]], to = tetrahedron[e[1]];
                        const auto point = [&](int corner) {
                            return TLatticePoint { i + static_cast<int>(CubeCorners[corner][0]),
                                j + static_cast<int>(CubeCorners[corner][1]), k + static_cast<int>(CubeCorners[corner][2]) };
                        };
                        const TCellEdge edge = SharedEdge(from, to);
                        const std::set<TLatticePoint> segment { point(from), point(to) };
                        SCOPED_TRACE(testing::Message() << "cell " << i << j << k << ", corners " << from << "-" << to);
                        ASSERT_TRUE(edge.Start == from || edge.Start == to);
                        if (edge.Direction < 0) {
                            // The main diagonal, 0 to 6.
                            EXPECT_EQ(std::set<int>({ from, to }), std::set<int>({ 0, 6 }));
                            continue;
                        }
                        // The start is the end of smaller coordinates.
                        const int other = edge.Start == from ? to : from;
                        for (int c = 0; c < 3; ++c)
                            EXPECT_LE(CubeCorners[edge.Start][c], CubeCorners[other][c]);
                        const auto key = std::make_pair(point(edge.Start), edge.Direction);
                        ends[key].insert(point(other));
                        keysOf[segment].insert(key);
                    }
    for (const auto& [key, others] : ends)
        EXPECT_EQ(others.size(), 1u) << "a key names two edges";
    for (const auto& [segment, keys] : keysOf)
        EXPECT_EQ(keys.size(), 1u) << "an edge has two keys";
    // The six directions, shared by cells of the block.
    std::set<int> directions;
    for (const auto& entry : ends)
        directions.insert(entry.first.second);
    EXPECT_EQ(directions, std::set<int>({ 0, 1, 2, 3, 4, 5 }));
}

TPoint3 Vertex(double v) { return { v, 2 * v, 3 * v }; }

// Fills the room FindOrAdd gives for a new edge with Vertex(value) and a normal of `value`; false
// when it had a crossing already.
bool Add(TEdgeNormals& normals, int face, std::uint64_t key, double value)
{
    bool added = false;
    TEdgeNormals::TCrossing& crossing = normals.FindOrAdd(face, key, added);
    if (added)
        crossing = { Vertex(value), { value, value, value }, value > 1 };
    return added;
}

// The value of the crossing kept for an edge, from its vertex and its normal, or -1 for none; fails
// the test on a crossing that does not hold what Add put in.
double Kept(TEdgeNormals& normals, int face, std::uint64_t key)
{
    bool added = false;
    const TEdgeNormals::TCrossing& crossing = normals.FindOrAdd(face, key, added);
    if (added)
        return -1.0;
    const double value = crossing.Normal[0];
    EXPECT_EQ(crossing.Vertex, Vertex(value));
    EXPECT_EQ(crossing.FromStart, value > 1);
    return value;
}

// A new layer keeps the crossings of the face it takes over, under that face's new side, and forgets
// every other one.
TEST(EdgeNormals, ALayerKeepsTheFaceItTakesOverAndForgetsTheRest)
{
    const std::uint64_t a = TEdgeNormals::Key(0, 3, 4, 10), b = TEdgeNormals::Key(1, 3, 4, 10);
    ASSERT_NE(a, b);
    struct TRow {
        const char* name;
        TEdgeNormals::TCarry carry;
        double low, high; // what the new layer finds on its low and its high face, -1 for none
    };
    const TRow rows[] = {
        { "none", TEdgeNormals::TCarry::None, -1, -1 },
        { "going up", TEdgeNormals::TCarry::HighBecomesLow, 2, -1 },
        { "going down", TEdgeNormals::TCarry::LowBecomesHigh, -1, 1 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TEdgeNormals normals;
        normals.NextLayer(TEdgeNormals::TCarry::None);
        EXPECT_TRUE(Add(normals, 0, a, 1));
        EXPECT_TRUE(Add(normals, 1, a, 2));
        // The same edge again: found, on its own face only, and added once.
        EXPECT_EQ(Kept(normals, 0, a), 1);
        EXPECT_EQ(Kept(normals, 1, a), 2);
        EXPECT_FALSE(Add(normals, 1, a, 3));
        EXPECT_EQ(Kept(normals, 1, a), 2);
        EXPECT_EQ(Kept(normals, 0, b), -1);

        normals.NextLayer(row.carry);
        EXPECT_EQ(Kept(normals, 0, a), row.low);
        EXPECT_EQ(Kept(normals, 1, a), row.high);
    }
}

// Many edges on one face: the table grows and keeps every one of them.
TEST(EdgeNormals, KeepsEveryEdgeOfALargeFace)
{
    TEdgeNormals normals;
    normals.NextLayer(TEdgeNormals::TCarry::None);
    constexpr int Edges = 50000;
    for (int n = 0; n < Edges; ++n)
        ASSERT_TRUE(Add(normals, n % 2, TEdgeNormals::Key(n % 6, static_cast<std::size_t>(n / 6), 7, 8), n));
    int found = 0;
    for (int n = 0; n < Edges; ++n)
        found += Kept(normals, n % 2, TEdgeNormals::Key(n % 6, static_cast<std::size_t>(n / 6), 7, 8)) == n;
    EXPECT_EQ(found, Edges);
}

} // namespace
