#include "mesh/BoxCaps.h"

#include "formula/Express.h"
#include "runtime/Errors.h"
#include "surface/CornerCoordinates.h"
#include "surface/SurfaceModel.h"
#include "surface/Vector3.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// A face of a cell: the corners whose offset along Axis is Offset (0 or 1).
struct TCellFace {
    int Axis;
    int Offset;
};

// A triangle of a cell's face as a tetrahedron has it: the tetrahedron and the positions of its
// three corners on the face, in the order that turns counter-clockwise seen from outside the cell.
struct TFaceTriangle {
    int Tetrahedron;
    int Positions[3];
};

TPoint3 Offsets(int corner) { return { CubeCorners[corner][0], CubeCorners[corner][1], CubeCorners[corner][2] }; }

// The two triangles into which the tetrahedra split `face`, found in the tables: each is the face of
// the one tetrahedron that has three corners on it. They share the face's diagonal.
std::array<TFaceTriangle, 2> TrianglesOf(TCellFace face)
{
    std::array<TFaceTriangle, 2> triangles {};
    int found = 0;
    for (int t = 0; t < 6; ++t) {
        TFaceTriangle triangle { t, {} };
        int onFace = 0;
        for (int m = 0; m < 4; ++m)
            if (CubeCorners[CubeTetrahedra[t][m]][face.Axis] == face.Offset && onFace < 3)
                triangle.Positions[onFace++] = m;
        if (onFace < 3 || found == 2)
            continue;
        // Outward of the cell is +Axis on the face at offset 1, -Axis on the face at offset 0.
        const TPoint3 a = Offsets(CubeTetrahedra[t][triangle.Positions[0]]);
        const TPoint3 b = Offsets(CubeTetrahedra[t][triangle.Positions[1]]);
        const TPoint3 c = Offsets(CubeTetrahedra[t][triangle.Positions[2]]);
        if ((Cross(Minus(b, a), Minus(c, a))[face.Axis] > 0) != (face.Offset == 1))
            std::swap(triangle.Positions[1], triangle.Positions[2]);
        triangles[found++] = triangle;
    }
    return triangles;
}

// The edge between positions a and b as the extraction interpolates it: from the edge's first
// position in TetraEdges to its second.
std::pair<int, int> EdgeOf(int a, int b)
{
    for (const auto& edge : TetraEdges)
        if ((edge[0] == a && edge[1] == b) || (edge[0] == b && edge[1] == a))
            return { edge[0], edge[1] };
    return { a, b };
}

// Caps one cell face lying on the box: the part of each of its two triangles on the solid's side,
// as a fan from the clipped polygon's first vertex.
class TCapper {
public:
    TCapper(TSolidSide solid, TTriangles& list) : solid_(solid), list_(list) {}

    // `corner` and `value` of the cell's eight corners (only the face's four are read); `normal`
    // the normal that the cap's triangles carry.
    void CapFace(const std::array<TFaceTriangle, 2>& triangles, const TPoint3 (&corner)[8], const double (&value)[8], const TPoint3& normal)
    {
        for (const TFaceTriangle& triangle : triangles)
            CapTriangle(triangle, corner, value, normal);
    }

    std::size_t Added() const { return added_; }

private:
    bool Solid(double value) const
    {
        // As the extraction classifies a corner: below when the value is not at least 0.
        const bool below = !(value >= 0.0);
        return below == (solid_ == TSolidSide::Below);
    }

    void CapTriangle(const TFaceTriangle& triangle, const TPoint3 (&corner)[8], const double (&value)[8], const TPoint3& normal)
    {
        const std::int32_t(&corners)[4] = CubeTetrahedra[triangle.Tetrahedron];
        TPoint3 polygon[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const int a = triangle.Positions[k], b = triangle.Positions[(k + 1) % 3];
            const bool inA = Solid(value[corners[a]]), inB = Solid(value[corners[b]]);
            if (inA)
                polygon[count++] = corner[corners[a]];
            if (inA != inB) {
                const auto [first, second] = EdgeOf(a, b);
                const int p = corners[first], q = corners[second];
                polygon[count++] = TSurfaceModel::InterpolateVertex(corner[p], corner[q], 0.0, value[p], value[q]);
            }
        }
        for (int v = 2; v < count; ++v) {
            TTriangle& cap = *list_.Append(1);
            ++added_;
            // Seen from outside the cell the polygon turns counter-clockwise: the way a surface
            // facing away from a solid below closes it. A solid above is closed the other way round.
            const TPoint3* fan[3] = { &polygon[0], &polygon[v - 1], &polygon[v] };
            if (solid_ == TSolidSide::Above)
                std::swap(fan[1], fan[2]);
            for (int n = 0; n < 3; ++n)
                for (int d = 0; d < 3; ++d) {
                    cap.Vertex[n][d] = (*fan[n])[d];
                    cap.Normal[n][d] = normal[d];
                }
        }
    }

    TSolidSide solid_;
    TTriangles& list_;
    std::size_t added_ = 0;
};

double Sign(double step) { return step < 0 ? -1.0 : 1.0; }

} // namespace

std::size_t AppendBoxCaps(const TBuildLattice& lattice, const TCornerField& field, TSolidSide solid, TTriangles& list)
{
    const TGridLengths& cells = lattice.Cells;
    if (cells.CellCount() == 0 || lattice.LastLayer < lattice.FirstLayer)
        return 0;
    const TAxis axes[3] = { MakeAxis(lattice.OriginX, cells.X, lattice.StepX), MakeAxis(lattice.OriginY, cells.Y, lattice.StepY),
        MakeHeightAxis(lattice.OriginZ, cells.Z, lattice.StepZ) };
    const double steps[3] = { lattice.StepX, lattice.StepY, lattice.StepZ };
    const std::int32_t sizes[3] = { cells.X, cells.Y, cells.Z };
    TCapper capper(solid, list);

    for (int axis = 0; axis < 3; ++axis)
        for (int offset = 0; offset <= 1; ++offset) {
            const std::array<TFaceTriangle, 2> triangles = TrianglesOf({ axis, offset });
            // The cells on this face of the box: at offset 0 the first cell along the axis, at offset 1
            // the last. Along z the cells count down from the top, so there it is the other way round.
            const bool countsDown = axis == 2;
            const std::int32_t layer = (offset == 1) != countsDown ? sizes[axis] - 1 : 0;
            if (axis == 0 && (layer < lattice.FirstLayer || layer > lattice.LastLayer))
                continue;
            // Facing away from the solid below: out of the box, which the sign of the step turns.
            TPoint3 normal { 0, 0, 0 };
            normal[axis] = (offset == 1 ? 1.0 : -1.0) * Sign(steps[axis]) * (solid == TSolidSide::Below ? 1.0 : -1.0);

            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            std::int32_t first[3] = { lattice.FirstLayer, 0, 0 }, last[3] = { lattice.LastLayer, sizes[1] - 1, sizes[2] - 1 };
            first[axis] = last[axis] = layer;
            std::int32_t index[3];
            index[axis] = layer;
            for (index[u] = first[u]; index[u] <= last[u]; ++index[u])
                for (index[w] = first[w]; index[w] <= last[w]; ++index[w]) {
                    TPoint3 corner[8];
                    double value[8] = {};
                    for (int c = 0; c < 8; ++c) {
                        for (int d = 0; d < 3; ++d)
                            corner[c][d] = CubeCorners[c][d] != 0.0 ? axes[d].High[index[d]] : axes[d].Low[index[d]];
                        if (CubeCorners[c][axis] == offset)
                            value[c] = field(corner[c][0], corner[c][1], corner[c][2]);
                    }
                    capper.CapFace(triangles, corner, value, normal);
                }
        }
    return capper.Added();
}

TCornerField FormulaField(TExpress& express)
{
    if (express.DrawsRandomNumbers())
        throw Exception("A formula with rn or rm cannot be closed at the box: its values change at every evaluation, "
                        "so no cap can meet its surface");
    return [&express](double x, double y, double z) { return static_cast<double>(express.Eval(x, y, z)); };
}

std::size_t AppendBuildCaps(const TSurfaceModel& model, const TSurfaceTexts& texts, TSolidSide solid, TTriangles& list)
{
    const std::unique_ptr<TExpress> express = CompileAsBuilt(model, texts);
    return AppendBoxCaps(LatticeOfBuild(model, texts), FormulaField(*express), solid, list);
}
