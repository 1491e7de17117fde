// Sampling F at the corners of every cell of the grid.
//
// Every corner's coordinates are computed per cell, in extended precision and rounded once, so the
// "same" corner of two neighbouring cells may differ in its last bit. The reusing path copies F
// from a neighbour's corner only when all three stored coordinates are bit-identical, which gives
// exactly the value an evaluation would.
#include "surface/SurfaceModel.h"

#include "formula/Express.h"

#include <bit>
#include <cstring>

namespace {

// (origin + index·step) + step·offset: x and y of a corner, k-th layer counted up from the origin.
inline double CornerCoordinate(double origin, std::int32_t index, double step, double offset)
{
    const long double s = step;
    return static_cast<double>((origin + static_cast<long double>(index) * s) + s * offset);
}

// (origin − (k+1)·step) + step·offset: z of a corner, layer k counted down from the top.
inline double CornerHeight(double origin, std::int32_t k, double step, double offset)
{
    const long double s = step;
    return static_cast<double>((origin - static_cast<long double>(k + 1) * s) + s * offset);
}

inline double ValueAt(TExpress& express, const double (&corner)[3])
{
    return static_cast<double>(express.Eval(corner[0], corner[1], corner[2]));
}

inline bool SameBits(const double (&a)[3], const double (&b)[3])
{
    return std::bit_cast<std::uint64_t>(a[0]) == std::bit_cast<std::uint64_t>(b[0])
        && std::bit_cast<std::uint64_t>(a[1]) == std::bit_cast<std::uint64_t>(b[1])
        && std::bit_cast<std::uint64_t>(a[2]) == std::bit_cast<std::uint64_t>(b[2]);
}

// For each corner, the same corner in the neighbouring cell already sampled along one axis, or -1
// where that neighbour does not hold it: the cell above (k - 1) holds the top corners as its bottom
// ones, the cell before in y (j - 1) the corners of the face cy = 0, the cell before in x (i - 1)
// those of the face cx = 0.
constexpr int PartnerAbove[8] = { -1, -1, 1, 0, -1, -1, 5, 4 };
constexpr int PartnerBeforeY[8] = { 4, 5, 6, 7, -1, -1, -1, -1 };
constexpr int PartnerBeforeX[8] = { 1, -1, -1, 2, 5, -1, -1, 6 };

} // namespace

void TSurfaceModel::SampleCellPlain(TExpress& express, std::int32_t i, std::int32_t j, std::int32_t k)
{
    TGridCell& cell = Grid(i, j, k);
    for (int c = 0; c < 8; ++c) {
        cell.Corner[c][0] = CornerCoordinate(OriginX, i, StepX, CubeCorners[c][0]);
        cell.Corner[c][1] = CornerCoordinate(OriginY, j, StepY, CubeCorners[c][1]);
        cell.Corner[c][2] = CornerHeight(OriginZ, k, StepZ, CubeCorners[c][2]);
        cell.Value[c] = ValueAt(express, cell.Corner[c]);
    }
}

void TSurfaceModel::SampleCellReusing(TExpress& express, std::int32_t i, std::int32_t j, std::int32_t k)
{
    TGridCell& cell = Grid(i, j, k);
    // The offsets are 0 and 1 only, so each axis has two coordinates per cell, computed by the
    // same expressions as corner by corner.
    const double xs[2] = { CornerCoordinate(OriginX, i, StepX, 0.0), CornerCoordinate(OriginX, i, StepX, 1.0) };
    const double ys[2] = { CornerCoordinate(OriginY, j, StepY, 0.0), CornerCoordinate(OriginY, j, StepY, 1.0) };
    const double zs[2] = { CornerHeight(OriginZ, k, StepZ, 0.0), CornerHeight(OriginZ, k, StepZ, 1.0) };
    const TGridCell* above = k > 0 ? &cell - 1 : nullptr;
    const TGridCell* beforeY = j > 0 ? &cell - Grid.SizeZ() : nullptr;
    const TGridCell* beforeX = i > 0 ? &cell - static_cast<std::size_t>(Grid.SizeY()) * Grid.SizeZ() : nullptr;

    for (int c = 0; c < 8; ++c) {
        double (&corner)[3] = cell.Corner[c];
        corner[0] = xs[CubeCorners[c][0] != 0.0];
        corner[1] = ys[CubeCorners[c][1] != 0.0];
        corner[2] = zs[CubeCorners[c][2] != 0.0];
        const TGridCell* neighbours[3] = { above, beforeY, beforeX };
        const int partners[3] = { PartnerAbove[c], PartnerBeforeY[c], PartnerBeforeX[c] };
        bool found = false;
        for (int n = 0; n < 3 && !found; ++n) {
            if (neighbours[n] != nullptr && partners[n] >= 0 && SameBits(neighbours[n]->Corner[partners[n]], corner)) {
                cell.Value[c] = neighbours[n]->Value[partners[n]];
                found = true;
            }
        }
        if (!found)
            cell.Value[c] = ValueAt(express, corner);
    }
}

void TSurfaceModel::SampleGrid(TExpress& express)
{
    const bool reusing = Reusing(express);
    const std::int32_t sizeX = Grid.SizeX(), sizeY = Grid.SizeY(), sizeZ = Grid.SizeZ();
    const double rows = static_cast<double>(sizeX) * sizeY;
    for (std::int32_t i = 0; i < sizeX; ++i) {
        for (std::int32_t j = 0; j < sizeY; ++j) {
            for (std::int32_t k = 0; k < sizeZ; ++k) {
                if (reusing)
                    SampleCellReusing(express, i, j, k);
                else
                    SampleCellPlain(express, i, j, k);
            }
            // The sampling is the first half of a build.
            ReportProgress(0.5 * (static_cast<double>(i) * sizeY + j + 1) / rows);
        }
    }
}
