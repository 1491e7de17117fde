// The triangles of F = iso in every cell: six tetrahedra per cell, linear interpolation along their
// crossed edges, and a unit normal from the numerical gradient of F at every vertex.
#include "surface/SurfaceModel.h"

#include "formula/Express.h"
#include "surface/NormalCache.h"
#include "surface/PolygonizeReusing.h"

#include <cmath>

namespace {

// Values closer than this to the iso value, in units of F, count as on it.
constexpr long double InterpolationThreshold = 0.00001L;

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

TTriangle* TSurfaceModel::AppendTriangles(int count)
{
    TTriangle* added = Triangles.AppendToBuild(count);
    TriangleCount = static_cast<std::int32_t>(Triangles.size());
    return added;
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
    TTriangle* added = AppendTriangles(count);
    for (int q = 0; q < count; ++q) {
        TTriangle& triangle = added[q];
        for (int v = 0; v < 3; ++v) {
            const TPoint3& vertex = crossing[row[3 * q + v]];
            for (int d = 0; d < 3; ++d)
                triangle.Vertex[v][d] = vertex[d];
            double (&normal)[3] = triangle.Normal[v];
            normal[0] = express.DerivX(vertex[0], vertex[1], vertex[2]);
            normal[1] = express.DerivY(vertex[0], vertex[1], vertex[2]);
            normal[2] = express.DerivZ(vertex[0], vertex[1], vertex[2]);
            NormalizeVector(normal[0], normal[1], normal[2]);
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
    if (Grid.empty())
        return;
    const bool reusing = Reusing(express);
    TNormalCache cache;
    TExpressNormals normals(express, cache);
    const std::int32_t sizeX = Grid.SizeX(), sizeY = Grid.SizeY(), sizeZ = Grid.SizeZ();
    const double rows = static_cast<double>(sizeX) * sizeY;
    for (std::int32_t i = 0; i < sizeX; ++i) {
        cache.NextLayer();
        for (std::int32_t j = 0; j < sizeY; ++j) {
            for (std::int32_t k = 0; k < sizeZ; ++k) {
                const TGridCell& cell = Grid(i, j, k);
                if (reusing) {
                    try {
                        PolygonizeCellReusing(cell, isoValue, normals, Triangles);
                    } catch (...) {
                        TriangleCount = static_cast<std::int32_t>(Triangles.size());
                        throw;
                    }
                    TriangleCount = static_cast<std::int32_t>(Triangles.size());
                } else {
                    PolygonizeCell(cell, express, isoValue);
                }
            }
            // The extraction is the second half of a build.
            ReportProgress(0.5 + 0.5 * (static_cast<double>(i) * sizeY + j + 1) / rows);
        }
    }
}
