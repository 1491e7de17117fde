#include "mesh/Sheet.h"

#include "formula/Express.h"
#include "surface/CornerCoordinates.h"
#include "surface/NormalCache.h"
#include "surface/PolygonizeReusing.h"
#include "surface/SurfaceModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The distinct coordinates of an axis's corners, and for each cell where its low and high one stand
// among them: neighbouring cells that compute their common coordinate with the same bits share it.
struct TAxisPoints {
    std::vector<double> Points;
    std::vector<std::int32_t> Low, High;
};

TAxisPoints PointsOf(const TAxis& axis, bool countsDown)
{
    TAxisPoints points;
    const std::size_t size = axis.Low.size();
    points.Low.resize(size);
    points.High.resize(size);
    for (std::size_t n = 0; n < size; ++n) {
        // Along x and y a cell meets the cell before with its low side, that one's high side; along
        // z, where cells count down, with its high side, the low side of the cell above.
        std::int32_t& first = countsDown ? points.High[n] : points.Low[n];
        std::int32_t& second = countsDown ? points.Low[n] : points.High[n];
        const double firstValue = countsDown ? axis.High[n] : axis.Low[n];
        const double secondValue = countsDown ? axis.Low[n] : axis.High[n];
        if (axis.SharesFaceWithPrevious[n]) {
            first = countsDown ? points.Low[n - 1] : points.High[n - 1];
        } else {
            first = static_cast<std::int32_t>(points.Points.size());
            points.Points.push_back(firstValue);
        }
        second = static_cast<std::int32_t>(points.Points.size());
        points.Points.push_back(secondValue);
    }
    return points;
}

// The field on a plane of constant x, at every point of the y and z axes, z fastest.
void SamplePlane(double x, const TAxisPoints& ys, const TAxisPoints& zs, const TCornerField& field, std::vector<double>& plane)
{
    plane.resize(ys.Points.size() * zs.Points.size());
    std::size_t n = 0;
    for (const double y : ys.Points)
        for (const double z : zs.Points)
            plane[n++] = field(x, y, z);
}

} // namespace

TCornerField SheetField(TExpress& express, double thickness, double cellDiagonal)
{
    const TCornerField f = FormulaField(express);
    const double half = thickness / 2, far = thickness / 2 + cellDiagonal;
    return [f, &express, half, far](double x, double y, double z) {
        const double value = f(x, y, z);
        double gradient[3];
        express.Gradient(x, y, z, gradient);
        const double slope = std::sqrt(gradient[0] * gradient[0] + gradient[1] * gradient[1] + gradient[2] * gradient[2]);
        double distance = value == 0 ? 0 : std::abs(value) / slope;
        if (!(distance <= far)) // also NaN
            distance = far;
        return distance - half;
    };
}

TSheet BuildSheet(const TBuildLattice& lattice, TExpress& express, double thickness)
{
    TSheet sheet;
    const TGridLengths& cells = lattice.Cells;
    if (cells.CellCount() == 0 || lattice.LastLayer < lattice.FirstLayer)
        return sheet;
    const double diagonal = std::sqrt(lattice.StepX * lattice.StepX + lattice.StepY * lattice.StepY + lattice.StepZ * lattice.StepZ);
    const TCornerField field = SheetField(express, thickness, diagonal);

    const TAxis xs = MakeAxis(lattice.OriginX, cells.X, lattice.StepX);
    const TAxis yAxis = MakeAxis(lattice.OriginY, cells.Y, lattice.StepY);
    const TAxis zAxis = MakeHeightAxis(lattice.OriginZ, cells.Z, lattice.StepZ);
    const TAxisPoints ys = PointsOf(yAxis, false), zs = PointsOf(zAxis, true);
    const std::size_t row = zs.Points.size();

    TTriangles& list = sheet.Triangles;
    TNormalCache normals;
    TExpressNormals cellNormals(express, normals);
    // F at each vertex, made once per vertex bit pattern as the normals are.
    TNormalCache values;
    std::vector<double> low, high;
    for (std::int32_t i = lattice.FirstLayer; i <= lattice.LastLayer; ++i) {
        if (i > lattice.FirstLayer && xs.SharesFaceWithPrevious[i])
            std::swap(low, high);
        else
            SamplePlane(xs.Low[i], ys, zs, field, low);
        SamplePlane(xs.High[i], ys, zs, field, high);
        normals.NextLayer();
        values.NextLayer();
        const std::size_t first = list.size();
        for (std::int32_t j = 0; j < cells.Y; ++j)
            for (std::int32_t k = 0; k < cells.Z; ++k) {
                TGridCell cell;
                for (int c = 0; c < 8; ++c) {
                    const bool cx = CubeCorners[c][0] != 0, cy = CubeCorners[c][1] != 0, cz = CubeCorners[c][2] != 0;
                    cell.Corner[c][0] = cx ? xs.High[i] : xs.Low[i];
                    cell.Corner[c][1] = cy ? yAxis.High[j] : yAxis.Low[j];
                    cell.Corner[c][2] = cz ? zAxis.High[k] : zAxis.Low[k];
                    const std::size_t at = static_cast<std::size_t>(cy ? ys.High[j] : ys.Low[j]) * row
                        + static_cast<std::size_t>(cz ? zs.High[k] : zs.Low[k]);
                    cell.Value[c] = (cx ? high : low)[at];
                }
                PolygonizeCellReusing(cell, 0.0, cellNormals, list);
            }
        // The extraction's normals are F's; the sheet's point away from F = 0, against ∇F where F < 0.
        for (std::size_t t = first; t < list.size(); ++t) {
            TTriangle& triangle = list[t];
            for (int v = 0; v < 3; ++v) {
                const double(&p)[3] = triangle.Vertex[v];
                bool added;
                double& value = values.FindOrAdd({ p[0], p[1], p[2] }, added)[0];
                if (added)
                    value = static_cast<double>(express.Eval(p[0], p[1], p[2]));
                if (value < 0)
                    for (double& c : triangle.Normal[v])
                        c = -c;
            }
        }
    }
    sheet.Caps = AppendBoxCaps(lattice, field, TSolidSide::Below, sheet.Triangles);
    return sheet;
}
