// The triangles of F = iso in every cell: six tetrahedra per cell, linear interpolation along their
// crossed edges, and a unit normal from the numerical gradient of F at every vertex.
#include "surface/SurfaceModel.h"

#include "formula/Express.h"
#include "runtime/Errors.h"
#include "surface/NormalCache.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Values closer than this to the iso value, in units of F, count as on it.
constexpr long double InterpolationThreshold = 0.00001L;

// The step of the forward differences of TExpress: the double nearest to 1e-5.
constexpr double DerivativeStep = std::bit_cast<double>(0x3EE4F8B588E368F1ull);

// Bit c set when corner c lies below the iso value (NaN counts as below, as in the tetrahedra).
inline int CornersBelow(const TGridCell& cell, double isoValue)
{
    int below = 0;
    for (int c = 0; c < 8; ++c)
        below |= static_cast<int>(!(cell.Value[c] >= isoValue)) << c;
    return below;
}

} // namespace

void NormalizeVector(double& x, double& y, double& z)
{
    const long double lx = x, ly = y, lz = z;
    const double length = static_cast<double>(std::sqrt(lx * lx + ly * ly + lz * lz));
    if (length == 0 || std::isnan(length))
        return;
    x = static_cast<double>(lx / length);
    y = static_cast<double>(ly / length);
    z = static_cast<double>(lz / length);
}

int CountToTerminator(std::span<const std::int32_t> row)
{
    int count = 0;
    while (count < static_cast<int>(row.size()) && row[count] != -1)
        ++count;
    return count;
}

TPoint3 TSurfaceModel::InterpolateVertex(const TPoint3& p1, const TPoint3& p2, double isoValue, double v1, double v2)
{
    const long double iso = isoValue;
    if (std::fabs(iso - v1) < InterpolationThreshold)
        return p1;
    if (std::fabs(iso - v2) < InterpolationThreshold)
        return p2;
    if (std::fabs(static_cast<long double>(v1) - v2) < InterpolationThreshold)
        return p1;
    const long double t = static_cast<double>((iso - v1) / (static_cast<long double>(v2) - v1));
    TPoint3 p;
    for (int d = 0; d < 3; ++d)
        p[d] = static_cast<double>((static_cast<long double>(p2[d]) - p1[d]) * t + p1[d]);
    return p;
}

void TSurfaceModel::VertexNormal(TExpress& express, const double (&vertex)[3], double (&normal)[3])
{
    const double x = vertex[0], y = vertex[1], z = vertex[2];
    if (normalCache_ == nullptr) {
        normal[0] = express.DerivX(x, y, z);
        normal[1] = express.DerivY(x, y, z);
        normal[2] = express.DerivZ(x, y, z);
        NormalizeVector(normal[0], normal[1], normal[2]);
        return;
    }
    if (const double* known = normalCache_->Find(vertex)) {
        normal[0] = known[0];
        normal[1] = known[1];
        normal[2] = known[2];
        return;
    }
    // The three forward differences of TExpress, sharing F at the vertex itself, which each of
    // them would evaluate anew with the same result.
    const long double h = DerivativeStep;
    const long double f0 = express.Eval(x, y, z);
    normal[0] = static_cast<double>((express.Eval(x + h, y, z) - f0) / h);
    normal[1] = static_cast<double>((express.Eval(x, y + h, z) - f0) / h);
    normal[2] = static_cast<double>((express.Eval(x, y, z + h) - f0) / h);
    NormalizeVector(normal[0], normal[1], normal[2]);
    normalCache_->Insert(vertex, normal);
}

void TSurfaceModel::PolygonizeTetrahedron(int tetrahedron, const TGridCell& cell, double isoValue, TExpress& express)
{
    const std::int32_t(&corners)[4] = CubeTetrahedra[tetrahedron];
    int caseIndex = 0;
    for (int m = 0; m < 4; ++m)
        if (!(cell.Value[corners[m]] >= isoValue))
            caseIndex |= 1 << m;
    const std::int32_t mask = TetraEdgeMasks[caseIndex];
    if (mask == 0)
        return;

    TPoint3 crossing[6];
    for (int e = 0; e < 6; ++e) {
        if ((mask & (1 << e)) == 0)
            continue;
        const int a = corners[TetraEdges[e][0]], b = corners[TetraEdges[e][1]];
        const TPoint3 pa { cell.Corner[a][0], cell.Corner[a][1], cell.Corner[a][2] };
        const TPoint3 pb { cell.Corner[b][0], cell.Corner[b][1], cell.Corner[b][2] };
        crossing[e] = InterpolateVertex(pa, pb, isoValue, cell.Value[a], cell.Value[b]);
    }

    const std::int32_t(&row)[7] = TetraTriangles[caseIndex];
    const int count = CountToTerminator(row) / 3;
    const std::int32_t first = TriangleCount;
    if (first > std::numeric_limits<std::int32_t>::max() - count)
        throw EOutOfMemory();
    TTriangle* added = Triangles.Append(count);
    TriangleCount = first + count;

    for (int q = 0; q < count; ++q) {
        TTriangle& triangle = added[q];
        for (int v = 0; v < 3; ++v) {
            const TPoint3& vertex = crossing[row[3 * q + v]];
            for (int d = 0; d < 3; ++d)
                triangle.Vertex[v][d] = vertex[d];
            VertexNormal(express, triangle.Vertex[v], triangle.Normal[v]);
        }
    }
}

void TSurfaceModel::PolygonizeCell(const TGridCell& cell, TExpress& express, double isoValue)
{
    for (int t = 0; t < 6; ++t)
        PolygonizeTetrahedron(t, cell, isoValue, express);
}

void TSurfaceModel::PolygonizeGrid(TExpress& express, double isoValue)
{
    const bool reusing = Reusing(express);
    TNormalCache cache;
    normalCache_ = reusing ? &cache : nullptr;
    struct TDetach {
        TNormalCache*& cache;
        ~TDetach() { cache = nullptr; }
    } detach { normalCache_ };

    const std::int32_t sizeX = Grid.SizeX(), sizeY = Grid.SizeY(), sizeZ = Grid.SizeZ();
    const double rows = static_cast<double>(sizeX) * sizeY;
    for (std::int32_t i = 0; i < sizeX; ++i) {
        if (reusing)
            cache.NextSlab();
        for (std::int32_t j = 0; j < sizeY; ++j) {
            for (std::int32_t k = 0; k < sizeZ; ++k) {
                const TGridCell& cell = Grid(i, j, k);
                // A cell with all eight corners on one side has every tetrahedron in case 0 or 15.
                if (reusing) {
                    const int below = CornersBelow(cell, isoValue);
                    if (below == 0 || below == 0xFF)
                        continue;
                }
                PolygonizeCell(cell, express, isoValue);
            }
            // The extraction is the second half of a build.
            ReportProgress(0.5 + 0.5 * (static_cast<double>(i) * sizeY + j + 1) / rows);
        }
    }
}
