// F at the corners of one layer of cells at a time (all the cells of one index i along x), for the
// build that never holds the whole grid. F comes from the thread's state of the build's shared
// program, a row of z points at a time, with the lattice's points as the tables of its axes: the y
// and z points, and the two faces of the layer as the x points 0 (low) and 1 (high).
//
// The corners of a layer lie on its two faces (constant x), at the y and z coordinates of a lattice
// that every layer shares. Where two neighbouring cells compute a common corner coordinate with the
// same bits, the lattice holds it once, and where a layer's lower face has the bits of the upper
// face of the layer before, that face's plane of values is taken over instead of evaluated again:
// the values are those that the cell-by-cell sampling gives, since F is evaluated at exactly the
// same coordinates. The same holds going down, from a layer to the one below it. Only for formulas that
// draw no random numbers.
#pragma once

#include "surface/CornerCoordinates.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class TProgramState;

// One axis of the lattice, y or z: coordinates by cell, and where each stands among the points.
struct TLatticeAxis {
    // Each cell's low and high coordinate (j along y, k along z), as the grid's sampling computes them.
    TAxis Cells;
    // The points: the distinct coordinates, in the order of the cells (along z from the top down).
    std::vector<double> Points;
    // For each cell, the index in Points of its low and of its high coordinate.
    std::vector<std::int32_t> LowIndex, HighIndex;
};

// The y and z coordinates of the corners of every layer, computed once per build.
struct TLayerLattice {
    TLayerLattice(double originY, std::int32_t sizeY, double stepY, double originZ, std::int32_t sizeZ, double stepZ);

    TLatticeAxis Y, Z;

    // Values in one plane: one for each point of Y and each point of Z, z fastest.
    std::size_t PlaneSize() const { return Y.Points.size() * Z.Points.size(); }

    // At least the bytes that a lattice and the two planes of one sampler take, without computing
    // them: the lattice of cells that share every face.
    static std::uint64_t LeastBytes(std::int32_t sizeY, std::int32_t sizeZ);
};

// The x of the lower and the upper face of layer i, and whether the lower one has the bits of the
// upper one of layer i - 1.
struct TLayerFaces {
    double Low, High;
    bool SharesFaceWithPrevious;
};
TLayerFaces LayerFaces(double originX, std::int32_t i, double stepX);

// The values of F on the two faces of a layer; one per thread, with that thread's program state.
//
// The cells of a layer are taken in tiles of TileCells by TileCells cells along y and z. Before
// it evaluates a tile's corners, the sampler bounds F over the tile's box (TProgramState::Bound):
// a tile whose bound proves every corner's value, rounded to double, to be at or above the iso
// value, or below it, holds no crossed cell, and its corners are left unevaluated. Tiles are bounded
// from the whole layer down, four quarters at a time. A layer whose bounds took longer than the
// corners they spared would have makes the sampler evaluate every corner of the next layers without
// bounding them (the more layers the dearer the bounds were), and try again after.
class TLayerSampler {
public:
    static constexpr std::int32_t TileCells = 8;

    // Makes the state's tables of the lattice's y and z points.
    TLayerSampler(const TLayerLattice& lattice, TProgramState& state, double isoValue);

    // Samples layer i: afterwards Low() and High() hold the planes of its lower and upper face, F
    // rounded to double at every y point and z point of the lattice that a cell of an open tile has
    // as a corner (Open), z fastest, and the state's x table holds the two faces. What a face shared
    // with the layer sampled last, the one below or the one above, holds already is taken over.
    // Returns false, leaving the planes unfinished, as soon as `stop` is seen set.
    bool Sample(double originX, std::int32_t i, double stepX, const std::atomic<bool>& stop);

    const double* Low() const { return low_.values.data(); }
    const double* High() const { return high_.values.data(); }

    // Whether tile (jt, kt) of the layer sampled last, the cells TileCells jt to TileCells (jt + 1)
    // - 1 along y and likewise along z, may hold a crossed cell: only then are its corners sampled.
    bool Open(std::int32_t jt, std::int32_t kt) const { return open_[static_cast<std::size_t>(jt * zTiles_ + kt)] != 0; }
    std::int32_t ZTiles() const { return zTiles_; }

    // Which face of the layer sampled last was taken over from the layer sampled before it.
    enum class TTakenOver { None, LowFromBelow, HighFromAbove };
    TTakenOver TakenOver() const { return takenOver_; }

private:
    // A face's plane and which of its values hold F: one flag for each y point and tile column kt,
    // set when the z points of the column's cells hold F at that y point.
    struct TPlane {
        std::vector<double> values;
        std::vector<char> done;
    };
    // The points of the cells of one tile row or column: the first and last index in Points, and
    // the least and greatest coordinate among them.
    struct TTileSpan {
        std::int32_t first, last;
        double least, greatest;
    };
    static std::vector<TTileSpan> TileSpans(const TLatticeAxis& axis);

    // Decides which tiles are open: by bounds (true), or all of them.
    bool Classify(double xLow, double xHigh);
    void ClassifyTiles(const double (&x)[2], std::int32_t jt0, std::int32_t jt1, std::int32_t kt0, std::int32_t kt1);
    bool SamplePlane(std::int32_t face, TPlane& plane, const std::atomic<bool>& stop);

    const TLayerLattice& lattice_;
    TProgramState& state_;
    double isoValue_;
    TPlane low_, high_;
    std::int32_t yTiles_, zTiles_;
    std::vector<TTileSpan> ySpans_, zSpans_;
    // By tile, jt major: 1 when open.
    std::vector<char> open_;
    // By y point and tile column: 1 when some open tile needs that part of a plane.
    std::vector<char> needed_;
    // Layers still to sample without bounds after a layer where the bounds closed few tiles.
    std::int32_t unboundedLayers_ = 0;
    // The bounded layers in a row whose bounds cost more than they spared.
    int unpaidLayers_ = 0;
    // The corners evaluated for the layer being sampled.
    std::size_t evaluated_ = 0;
    // The layer whose faces `low_` and `high_` hold; -1 for none.
    std::int32_t sampled_ = -1;
    TTakenOver takenOver_ = TTakenOver::None;
};
