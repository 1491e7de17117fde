#include "surface/LayerSweep.h"

#include "formula/Program.h"
#include "surface/EdgeNormals.h"
#include "surface/LayerSampler.h"
#include "surface/PolygonizeReusing.h"
#include "surface/SurfaceModel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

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

// The edges between the corners of a cell as TEdgeNormals keys them.
struct TCellEdges {
    TCellEdge Of[8][8];
};

TCellEdges MakeCellEdges()
{
    TCellEdges edges {};
    for (int from = 0; from < 8; ++from)
        for (int to = 0; to < 8; ++to)
            edges.Of[from][to] = SharedEdge(from, to);
    return edges;
}

const TCellEdges CellEdges = MakeCellEdges();

// The crossings of a layer's cells, their normals from the sweep's program state, each made once
// per edge and vertex through TEdgeNormals; the main diagonal, which one cell alone takes, gets its
// crossing at once. A coordinate of a vertex that is the coordinate of both ends of its edge (the
// edge runs along the other axes) is a point of the state's tables: the operations of that
// coordinate alone are taken from them.
class TLatticeNormals final : public TCellNormals {
public:
    TLatticeNormals(TProgramState& state, TEdgeNormals& kept, std::size_t zPoints)
        : state_(state), kept_(kept), zPoints_(zPoints)
    {
    }

    // The cell whose edges the next calls name: its corners' coordinates, and their table points,
    // low and high, along each axis.
    void SetCell(const TGridCell& cell, const std::int32_t (&points)[3][2])
    {
        cell_ = &cell;
        for (int c = 0; c < 3; ++c)
            for (int side = 0; side < 2; ++side)
                points_[c][side] = points[c][side];
    }

    void CrossingAt(const TGridCell& cell, double isoValue, int from, int to, TPoint3& vertex, double (&normal)[3]) override
    {
        const TCellEdge edge = CellEdges.Of[from][to];
        if (edge.Direction < 0) {
            vertex = CrossingVertex(cell, isoValue, from, to);
            Make(from, to, vertex, normal);
            return;
        }
        int side[3];
        for (int c = 0; c < 3; ++c)
            side[c] = static_cast<int>(CubeCorners[edge.Start][c] != 0.0);
        const bool fromStart = from == edge.Start;
        bool added = false;
        TEdgeNormals::TCrossing& kept = kept_.FindOrAdd(side[0],
            TEdgeNormals::Key(edge.Direction, static_cast<std::size_t>(points_[1][side[1]]),
                static_cast<std::size_t>(points_[2][side[2]]), zPoints_),
            added);
        if (added) {
            kept.Vertex = CrossingVertex(cell, isoValue, from, to);
            kept.FromStart = fromStart;
            Make(from, to, kept.Vertex, kept.Normal);
        } else if (kept.FromStart != fromStart) {
            vertex = CrossingVertex(cell, isoValue, from, to);
            if (std::memcmp(vertex.data(), kept.Vertex.data(), sizeof vertex) != 0) {
                Make(from, to, vertex, normal);
                return;
            }
        }
        vertex = kept.Vertex;
        for (int d = 0; d < 3; ++d)
            normal[d] = kept.Normal[d];
    }

private:
    // What DerivX, DerivY, DerivZ and NormalizeVector give at the vertex.
    void Make(int from, int to, const TPoint3& vertex, double (&normal)[3])
    {
        TCoordinate point[3];
        for (int c = 0; c < 3; ++c) {
            const int side = static_cast<int>(CubeCorners[from][c] != 0.0);
            const bool alongEdge = CubeCorners[from][c] == CubeCorners[to][c];
            point[c] = { vertex[c], alongEdge && SameBits(vertex[c], cell_->Corner[from][c]) ? points_[c][side] : -1 };
        }
        state_.Gradient(point, normal);
        NormalizeVector(normal[0], normal[1], normal[2]);
    }

    TProgramState& state_;
    TEdgeNormals& kept_;
    std::size_t zPoints_;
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
    TLayerSampler sampler(lattice, state, isoValue);
    TEdgeNormals kept;
    TLatticeNormals normals(state, kept, zPoints);
    // The cells of a layer that the surface crosses, row after row, and where each row's end.
    struct TCrossedCell {
        std::int32_t K;
        std::uint8_t Below;
    };
    std::vector<TCrossedCell> crossed;
    std::vector<std::size_t> rowEnds(static_cast<std::size_t>(sizeY));

    const bool downward = Direction == TDirection::Downward;
    std::int32_t i = 0;
    while (Queue->Take(Direction, i)) {
        const Clock::time_point start = Clock::now();
        if (!sampler.Sample(geometry.OriginX, i, geometry.StepX, control.Stop))
            return;
        const Clock::time_point sampled = Clock::now();
        SampleSeconds += Seconds(start, sampled);
        const auto stopped = [&] {
            if (!control.Stop.load(std::memory_order_relaxed))
                return false;
            ExtractSeconds += Seconds(sampled, Clock::now());
            return true;
        };

        // The normals of a face taken over from the layer before, the one below or the one above,
        // go on with it.
        switch (sampler.TakenOver()) {
        case TLayerSampler::TTakenOver::None: kept.NextLayer(TEdgeNormals::TCarry::None); break;
        case TLayerSampler::TTakenOver::LowFromBelow: kept.NextLayer(TEdgeNormals::TCarry::HighBecomesLow); break;
        case TLayerSampler::TTakenOver::HighFromAbove: kept.NextLayer(TEdgeNormals::TCarry::LowBecomesHigh); break;
        }
        const TLayerFaces faces = LayerFaces(geometry.OriginX, i, geometry.StepX);
        const double x[2] = { faces.Low, faces.High };
        const double* planes[2] = { sampler.Low(), sampler.High() };
        // The values at the corners of the cells of row j, by face, y side and z point.
        const auto rowValues = [&](std::int32_t j, const double* (&values)[2][2]) {
            const std::size_t atY[2] = { ys.LowIndex[j] * zPoints, ys.HighIndex[j] * zPoints };
            for (int face = 0; face < 2; ++face)
                for (int side = 0; side < 2; ++side)
                    values[face][side] = planes[face] + atY[side];
        };

        // The crossed cells and the triangles they make. A cell with all eight corners on one side
        // makes none, as the extraction itself would find; so does every cell of a tile that the
        // sampler closed.
        crossed.clear();
        std::size_t triangles = 0;
        constexpr std::int32_t tileCells = TLayerSampler::TileCells;
        for (std::int32_t j = 0; j < sizeY; ++j) {
            const double* values[2][2];
            rowValues(j, values);
            std::int32_t scanned = 0;
            for (std::int32_t kt = 0; kt < sampler.ZTiles(); ++kt) {
                if (!sampler.Open(j / tileCells, kt))
                    continue;
                const std::int32_t kEnd = std::min(sizeZ, (kt + 1) * tileCells);
                for (std::int32_t k = kt * tileCells; k < kEnd; ++k) {
                    // Rows can be millions of cells long.
                    if (++scanned % StopCheckCells == 0 && stopped())
                        return;
                    const std::int32_t atZ[2] = { zs.LowIndex[k], zs.HighIndex[k] };
                    int below = 0;
                    for (int c = 0; c < 8; ++c)
                        below |= static_cast<int>(!(values[CornerPlaces.X[c]][CornerPlaces.Y[c]][atZ[CornerPlaces.Z[c]]] >= isoValue)) << c;
                    if (below != 0 && below != 0xFF) {
                        crossed.push_back({ k, static_cast<std::uint8_t>(below) });
                        triangles += static_cast<std::size_t>(CellTriangleCount(below));
                    }
                }
            }
            rowEnds[static_cast<std::size_t>(j)] = crossed.size();
        }

        // Going down, the layer's run goes in front of the runs of the layers above it, where it
        // belongs in the build's list; going up, after those below it.
        TTriangle* into = downward ? BackwardPiece.PrependToBuild(triangles) : nullptr;
        std::size_t next = 0;
        for (std::int32_t j = 0; j < sizeY; ++j) {
            const double* values[2][2];
            rowValues(j, values);
            const double y[2] = { ys.Cells.Low[j], ys.Cells.High[j] };
            for (; next < rowEnds[static_cast<std::size_t>(j)]; ++next) {
                if (next % StopCheckCells == StopCheckCells - 1 && stopped())
                    return;
                const std::int32_t k = crossed[next].K;
                const std::int32_t atZ[2] = { zs.LowIndex[k], zs.HighIndex[k] };
                const double z[2] = { zs.Cells.Low[k], zs.Cells.High[k] };
                TGridCell cell;
                for (int c = 0; c < 8; ++c) {
                    cell.Value[c] = values[CornerPlaces.X[c]][CornerPlaces.Y[c]][atZ[CornerPlaces.Z[c]]];
                    cell.Corner[c][0] = x[CornerPlaces.X[c]];
                    cell.Corner[c][1] = y[CornerPlaces.Y[c]];
                    cell.Corner[c][2] = z[CornerPlaces.Z[c]];
                }
                // The faces are the x table's points 0 and 1.
                const std::int32_t points[3][2] = { { 0, 1 }, { ys.LowIndex[j], ys.HighIndex[j] }, { atZ[0], atZ[1] } };
                normals.SetCell(cell, points);
                if (downward)
                    into = PolygonizeCellReusing(cell, isoValue, normals, into);
                else
                    PolygonizeCellReusing(cell, isoValue, normals, Piece);
            }
            control.RowsDone.fetch_add(1, std::memory_order_relaxed);
            if (tell)
                tell();
            if (stopped())
                return;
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
