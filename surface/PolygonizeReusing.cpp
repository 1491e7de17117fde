// The extraction of one cell on the reusing path. It appends exactly what the six calls of
// PolygonizeTetrahedron would, doing less work where the result cannot differ:
// - a cell with all eight corners on one side yields nothing and is passed over;
// - the tetrahedra of a cell share edges, always taken in the same direction (see CellEdges), so
//   each crossing is asked once per cell, with its vertex and normal, of whoever supplies them
//   (TCellNormals): the build by layers keeps them by edge and interpolates an edge's vertex again
//   only from its other end; on the grid path a normal is made once for each vertex bit pattern
//   (TNormalCache), from TExpress::Gradient, which evaluates F at the vertex itself once for its
//   three forward differences.
// All of this holds only for formulas that draw no random numbers.
#include "surface/PolygonizeReusing.h"

#include "formula/Express.h"
#include "surface/NormalCache.h"
#include "surface/SurfaceModel.h"

#include <cstdint>

namespace {

// Every edge of every tetrahedron as an ordered pair of cell corners (base first), numbered so
// that the same pair in two tetrahedra has the same number.
struct TCellEdges {
    int Id[6][6] {};
    int Count = 0;
};

constexpr TCellEdges MakeCellEdges()
{
    TCellEdges edges;
    int pairs[36][2] {};
    for (int t = 0; t < 6; ++t)
        for (int e = 0; e < 6; ++e) {
            const int a = CubeTetrahedra[t][TetraEdges[e][0]], b = CubeTetrahedra[t][TetraEdges[e][1]];
            int id = 0;
            while (id < edges.Count && !(pairs[id][0] == a && pairs[id][1] == b))
                ++id;
            if (id == edges.Count) {
                pairs[id][0] = a;
                pairs[id][1] = b;
                ++edges.Count;
            }
            edges.Id[t][e] = id;
        }
    return edges;
}

constexpr TCellEdges CellEdges = MakeCellEdges();
// The main diagonal, six edges from corner 0, six to corner 6 and the six of the ring.
static_assert(CellEdges.Count == 19);

// Bit c set when corner c lies below the iso value (NaN counts as below, as in the tetrahedra).
inline int CornersBelow(const TGridCell& cell, double isoValue)
{
    int below = 0;
    for (int c = 0; c < 8; ++c)
        below |= static_cast<int>(!(cell.Value[c] >= isoValue)) << c;
    return below;
}

struct TCrossing {
    TPoint3 Vertex;
    double Normal[3];
};

} // namespace

TPoint3 CrossingVertex(const TGridCell& cell, double isoValue, int from, int to)
{
    return TSurfaceModel::InterpolateVertex({ cell.Corner[from][0], cell.Corner[from][1], cell.Corner[from][2] },
        { cell.Corner[to][0], cell.Corner[to][1], cell.Corner[to][2] }, isoValue, cell.Value[from], cell.Value[to]);
}

void TExpressNormals::CrossingAt(const TGridCell& cell, double isoValue, int from, int to, TPoint3& vertex, double (&normal)[3])
{
    vertex = CrossingVertex(cell, isoValue, from, to);
    bool added = false;
    TNormalCache::TNormal& cached = cache_.FindOrAdd(vertex, added);
    if (added) {
        // What DerivX, DerivY, DerivZ and NormalizeVector give at the vertex.
        express_.Gradient(vertex[0], vertex[1], vertex[2], cached);
        NormalizeVector(cached[0], cached[1], cached[2]);
    }
    for (int d = 0; d < 3; ++d)
        normal[d] = cached[d];
}

namespace {

// The extraction of one cell with its triangles put where room(count) says, tetrahedron after
// tetrahedron.
template <typename TRoom>
void PolygonizeCellInto(const TGridCell& cell, double isoValue, TCellNormals& normals, TRoom&& room)
{
    const int below = CornersBelow(cell, isoValue);
    if (below == 0 || below == 0xFF)
        return;

    TCrossing crossings[CellEdges.Count];
    std::uint32_t made = 0;
    for (int t = 0; t < 6; ++t) {
        const std::int32_t(&corners)[4] = CubeTetrahedra[t];
        int caseIndex = 0;
        for (int m = 0; m < 4; ++m)
            caseIndex |= (below >> corners[m] & 1) << m;
        const std::int32_t mask = TetraEdgeMasks[caseIndex];
        if (mask == 0)
            continue;

        for (int e = 0; e < 6; ++e) {
            const int id = CellEdges.Id[t][e];
            if ((mask & (1 << e)) == 0 || (made >> id & 1) != 0)
                continue;
            made |= 1u << id;
            const int a = corners[TetraEdges[e][0]], b = corners[TetraEdges[e][1]];
            TCrossing& crossing = crossings[id];
            normals.CrossingAt(cell, isoValue, a, b, crossing.Vertex, crossing.Normal);
        }

        const std::int32_t(&row)[7] = TetraTriangles[caseIndex];
        const int count = CountToTerminator(row) / 3;
        TTriangle* added = room(count);
        for (int q = 0; q < count; ++q)
            for (int v = 0; v < 3; ++v) {
                const TCrossing& crossing = crossings[CellEdges.Id[t][row[3 * q + v]]];
                for (int d = 0; d < 3; ++d) {
                    added[q].Vertex[v][d] = crossing.Vertex[d];
                    added[q].Normal[v][d] = crossing.Normal[d];
                }
            }
    }
}

// The triangles of a cell for each pattern of corners below the iso value (bit c for corner c).
struct TCellTriangles {
    std::uint8_t Count[256];
};

constexpr TCellTriangles MakeCellTriangles()
{
    TCellTriangles table {};
    for (int below = 0; below < 256; ++below) {
        int count = 0;
        for (const auto& corners : CubeTetrahedra) {
            int caseIndex = 0;
            for (int m = 0; m < 4; ++m)
                caseIndex |= (below >> corners[m] & 1) << m;
            int entries = 0;
            while (entries < 7 && TetraTriangles[caseIndex][entries] != -1)
                ++entries;
            count += entries / 3;
        }
        table.Count[below] = static_cast<std::uint8_t>(count);
    }
    return table;
}

constexpr TCellTriangles CellTriangles = MakeCellTriangles();

} // namespace

int CellTriangleCount(int below) { return CellTriangles.Count[below]; }

void PolygonizeCellReusing(const TGridCell& cell, double isoValue, TCellNormals& normals, TTriangles& list)
{
    PolygonizeCellInto(cell, isoValue, normals, [&list](int count) { return list.AppendToBuild(static_cast<std::size_t>(count)); });
}

TTriangle* PolygonizeCellReusing(const TGridCell& cell, double isoValue, TCellNormals& normals, TTriangle* into)
{
    PolygonizeCellInto(cell, isoValue, normals, [&into](int count) {
        TTriangle* const room = into;
        into += count;
        return room;
    });
    return into;
}
