#include "surface/LayerSweep.h"

#include "formula/Program.h"
#include "surface/LayerSampler.h"
#include "surface/NormalCache.h"
#include "surface/PolygonizeReusing.h"
#include "surface/SurfaceModel.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Which face (x), which of the cell's two y and which of its two z each corner takes, from
// CubeCorners: 0 for the low coordinate, 1 for the high one.
struct TCornerPlaces {
    int X[8], Y[8], Z[8];
};

constexpr TCornerPlaces MakeCornerPlaces()
{
    TCornerPlaces places {};
    for (int c = 0; c < 8; ++c) {
        places.X[c] = CubeCorners[c][0] != 0.0;
        places.Y[c] = CubeCorners[c][1] != 0.0;
        places.Z[c] = CubeCorners[c][2] != 0.0;
    }
    return places;
}

constexpr TCornerPlaces CornerPlaces = MakeCornerPlaces();

// How many cells of a row go between two looks at the stop flag.
constexpr std::int32_t StopCheckCells = 4096;

// The normals of a layer's cells, each made once per vertex bit pattern through a TNormalCache, from
// the sweep's program state. A coordinate of a vertex that is the coordinate of the crossed edge's
// ends (the edge runs along the other axes) is a point of the state's tables: the operations of that
// coordinate alone are then taken from them.
class TLatticeNormals final : public TCellNormals {
public:
    TLatticeNormals(TProgramState& state, TNormalCache& cache) : state_(state), cache_(cache) {}

    // The cell whose edges the next calls name: its corners' coordinates, and their table points,
    // low and high, along each axis.
    void SetCell(const TGridCell& cell, const std::int32_t (&points)[3][2])
    {
        cell_ = &cell;
        for (int c = 0; c < 3; ++c)
            for (int side = 0; side < 2; ++side)
                points_[c][side] = points[c][side];
    }

    void NormalAt(int from, int to, const TPoint3& vertex, double (&normal)[3]) override
    {
        bool added = false;
        TNormalCache::TNormal& cached = cache_.FindOrAdd(vertex, added);
        if (added) {
            TCoordinate point[3];
            for (int c = 0; c < 3; ++c) {
                const int side = static_cast<int>(CubeCorners[from][c] != 0.0);
                const bool alongEdge = CubeCorners[from][c] == CubeCorners[to][c];
                point[c] = { vertex[c],
                    alongEdge && SameBits(vertex[c], cell_->Corner[from][c]) ? points_[c][side] : -1 };
            }
            state_.Gradient(point, cached);
            NormalizeVector(cached[0], cached[1], cached[2]);
        }
        for (int d = 0; d < 3; ++d)
            normal[d] = cached[d];
    }

private:
    TProgramState& state_;
    TNormalCache& cache_;
    const TGridCell* cell_ = nullptr;
    std::int32_t points_[3][2] = {};
};

} // namespace

TLayerQueue::TLayerQueue(std::int32_t first, std::int32_t end)
    : nextUp_(first), nextDown_(end - 1)
{
}

bool TLayerQueue::Take(TDirection direction, std::int32_t& layer)
{
    const std::lock_guard lock(mutex_);
    if (nextUp_ > nextDown_)
        return false;
    layer = direction == TDirection::Downward ? nextDown_-- : nextUp_++;
    return true;
}

void TLayerSweep::Build(const TLayerGeometry& geometry, const TFormulaProgram& program, double isoValue,
    TSweepControl& control, const std::function<void()>& tell)
{
    const TLayerLattice& lattice = *geometry.Lattice;
    const TLatticeAxis& ys = lattice.Y;
    const TLatticeAxis& zs = lattice.Z;
    const std::int32_t sizeY = static_cast<std::int32_t>(ys.LowIndex.size());
    const std::int32_t sizeZ = static_cast<std::int32_t>(zs.LowIndex.size());
    const std::size_t zPoints = zs.Points.size();
    TProgramState state(program);
    TLayerSampler sampler(lattice, state);
    TNormalCache cache;
    TLatticeNormals normals(state, cache);

    const bool downward = Direction == TDirection::Downward;
    std::int32_t i = 0;
    while (Queue->Take(Direction, i)) {
        if (downward)
            RunStarts.push_back(Piece.size());
        const Clock::time_point start = Clock::now();
        if (!sampler.Sample(geometry.OriginX, i, geometry.StepX, control.Stop))
            return;
        const Clock::time_point sampled = Clock::now();
        SampleSeconds += Seconds(start, sampled);

        // A vertex lies on the edges of this layer's cells or of the cells of the layer taken before,
        // the one below or the one above.
        cache.NextLayer();
        const TLayerFaces faces = LayerFaces(geometry.OriginX, i, geometry.StepX);
        const double x[2] = { faces.Low, faces.High };
        const double* planes[2] = { sampler.Low(), sampler.High() };
        for (std::int32_t j = 0; j < sizeY; ++j) {
            const double y[2] = { ys.Cells.Low[j], ys.Cells.High[j] };
            // Where the values at the cells' low and high y begin in a plane.
            const std::size_t atY[2] = { ys.LowIndex[j] * zPoints, ys.HighIndex[j] * zPoints };
            const double* values[2][2] = { { planes[0] + atY[0], planes[0] + atY[1] },
                                           { planes[1] + atY[0], planes[1] + atY[1] } };
            for (std::int32_t k = 0; k < sizeZ; ++k) {
                // Rows can be millions of cells long.
                if (k % StopCheckCells == StopCheckCells - 1 && control.Stop.load(std::memory_order_relaxed)) {
                    ExtractSeconds += Seconds(sampled, Clock::now());
                    return;
                }
                const std::int32_t atZ[2] = { zs.LowIndex[k], zs.HighIndex[k] };
                TGridCell cell;
                int below = 0;
                for (int c = 0; c < 8; ++c) {
                    cell.Value[c] = values[CornerPlaces.X[c]][CornerPlaces.Y[c]][atZ[CornerPlaces.Z[c]]];
                    below |= static_cast<int>(!(cell.Value[c] >= isoValue)) << c;
                }
                // All eight corners on one side: no triangle, as the extraction itself would find.
                if (below == 0 || below == 0xFF)
                    continue;
                const double z[2] = { zs.Cells.Low[k], zs.Cells.High[k] };
                for (int c = 0; c < 8; ++c) {
                    cell.Corner[c][0] = x[CornerPlaces.X[c]];
                    cell.Corner[c][1] = y[CornerPlaces.Y[c]];
                    cell.Corner[c][2] = z[CornerPlaces.Z[c]];
                }
                // The faces are the x table's points 0 and 1.
                const std::int32_t points[3][2] = { { 0, 1 }, { ys.LowIndex[j], ys.HighIndex[j] }, { atZ[0], atZ[1] } };
                normals.SetCell(cell, points);
                PolygonizeCellReusing(cell, isoValue, normals, Piece);
            }
            control.RowsDone.fetch_add(1, std::memory_order_relaxed);
            if (tell)
                tell();
            if (control.Stop.load(std::memory_order_relaxed)) {
                ExtractSeconds += Seconds(sampled, Clock::now());
                return;
            }
        }
        ExtractSeconds += Seconds(sampled, Clock::now());
    }
    Finished = true;
}

TLayerRanges::TLayerRanges(std::int32_t first, std::int32_t last, std::size_t sweeps)
    : sweeps_(sweeps)
{
    const std::int32_t layers = last - first + 1;
    // The first layer of sweep s's share: range r runs from that of sweep 2r to that of sweep 2r + 2.
    const auto shareStart = [&](std::size_t s) {
        return first + static_cast<std::int32_t>(static_cast<std::int64_t>(layers) * std::min(s, sweeps) / sweeps);
    };
    for (std::size_t s = 0; s < sweeps; s += 2)
        queues_.emplace_back(shareStart(s), shareStart(s + 2));
    for (std::size_t s = 0; s < sweeps; ++s) {
        sweeps_[s].Queue = &queues_[s / 2];
        sweeps_[s].Direction = s % 2 == 1 ? TDirection::Downward : TDirection::Upward;
    }
}
