#include "surface/LayerSampler.h"

#include "formula/Program.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The points of one axis in the order of its cells, and each cell's two of them. A cell meets its
// predecessor with its low coordinate along y and with its high one along z (from the top down).
TLatticeAxis LatticeAxis(TAxis cells, bool meetsPredecessorWithHigh)
{
    TLatticeAxis axis { std::move(cells), {}, {}, {} };
    const std::vector<double>& first = meetsPredecessorWithHigh ? axis.Cells.High : axis.Cells.Low;
    const std::vector<double>& second = meetsPredecessorWithHigh ? axis.Cells.Low : axis.Cells.High;
    std::vector<std::int32_t>& firstIndex = meetsPredecessorWithHigh ? axis.HighIndex : axis.LowIndex;
    std::vector<std::int32_t>& secondIndex = meetsPredecessorWithHigh ? axis.LowIndex : axis.HighIndex;
    const std::vector<char>& shares = axis.Cells.SharesFaceWithPrevious;
    std::vector<double>& points = axis.Points;
    const std::size_t size = first.size();
    points.reserve(size + 1);
    firstIndex.resize(size);
    secondIndex.resize(size);
    for (std::size_t n = 0; n < size; ++n) {
        if (n == 0 || !shares[n])
            points.push_back(first[n]);
        firstIndex[n] = static_cast<std::int32_t>(points.size() - 1);
        points.push_back(second[n]);
        secondIndex[n] = static_cast<std::int32_t>(points.size() - 1);
    }
    return axis;
}

// How many points of a row go between two looks at the stop flag.
constexpr std::int32_t StopCheckInterval = 4096;

} // namespace

TLayerLattice::TLayerLattice(
    double originY, std::int32_t sizeY, double stepY, double originZ, std::int32_t sizeZ, double stepZ)
    : Y(LatticeAxis(MakeAxis(originY, sizeY, stepY), false)), Z(LatticeAxis(MakeHeightAxis(originZ, sizeZ, stepZ), true))
{
}

std::uint64_t TLayerLattice::LeastBytes(std::int32_t sizeY, std::int32_t sizeZ)
{
    // Per cell index: its two coordinates and flag, a point and two indices; then two planes.
    constexpr unsigned perIndex = 2 * sizeof(double) + 1 + sizeof(double) + 2 * sizeof(std::int32_t);
    const unsigned __int128 planeSize = static_cast<unsigned __int128>(sizeY + 1ull) * (sizeZ + 1ull);
    const unsigned __int128 bytes
        = (static_cast<unsigned __int128>(sizeY) + sizeZ) * perIndex + 2 * planeSize * sizeof(double);
    return bytes > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                             : static_cast<std::uint64_t>(bytes);
}

TLayerFaces LayerFaces(double originX, std::int32_t i, double stepX)
{
    TLayerFaces faces { CornerCoordinate(originX, i, stepX, 0.0), CornerCoordinate(originX, i, stepX, 1.0), false };
    if (i > 0)
        faces.SharesFaceWithPrevious = SameBits(CornerCoordinate(originX, i - 1, stepX, 1.0), faces.Low);
    return faces;
}

TLayerSampler::TLayerSampler(const TLayerLattice& lattice, TProgramState& state)
    : lattice_(lattice), state_(state), low_(lattice.PlaneSize()), high_(lattice.PlaneSize())
{
    state_.Tabulate(1, lattice.Y.Points);
    state_.Tabulate(2, lattice.Z.Points);
}

bool TLayerSampler::Sample(double originX, std::int32_t i, double stepX, const std::atomic<bool>& stop)
{
    const TLayerFaces faces = LayerFaces(originX, i, stepX);
    // Going up, the upper face of layer i - 1 may be this layer's lower one; going down, the lower
    // face of layer i + 1 may be this layer's upper one.
    const bool fromBelow = sampled_ >= 0 && sampled_ == i - 1 && faces.SharesFaceWithPrevious;
    const bool fromAbove
        = sampled_ >= 0 && sampled_ == i + 1 && LayerFaces(originX, i + 1, stepX).SharesFaceWithPrevious;
    sampled_ = -1;
    takenOver_ = fromBelow ? TTakenOver::LowFromBelow : fromAbove ? TTakenOver::HighFromAbove : TTakenOver::None;
    if (fromBelow || fromAbove)
        std::swap(low_, high_);
    const double x[2] = { faces.Low, faces.High };
    state_.Tabulate(0, x);
    if (!fromBelow && !SamplePlane(0, low_, stop))
        return false;
    if (!fromAbove && !SamplePlane(1, high_, stop))
        return false;
    sampled_ = i;
    return true;
}

bool TLayerSampler::SamplePlane(std::int32_t face, std::vector<double>& plane, const std::atomic<bool>& stop)
{
    const auto yPoints = static_cast<std::int32_t>(lattice_.Y.Points.size());
    const auto zPoints = static_cast<std::int32_t>(lattice_.Z.Points.size());
    double* row = plane.data();
    for (std::int32_t y = 0; y < yPoints; ++y, row += zPoints)
        for (std::int32_t z = 0; z < zPoints; z += StopCheckInterval) {
            const std::int32_t end = zPoints - z > StopCheckInterval ? z + StopCheckInterval : zPoints;
            state_.EvaluateRow(face, y, z, end, row + z);
            if (stop.load(std::memory_order_relaxed))
                return false;
        }
    return true;
}
