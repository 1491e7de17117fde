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
class TLayerSampler {
public:
    // Makes the state's tables of the lattice's y and z points.
    TLayerSampler(const TLayerLattice& lattice, TProgramState& state);

    // Samples layer i: afterwards Low() and High() hold the planes of its lower and upper face, F
    // rounded to double at every y point and z point of the lattice, z fastest, and the state's x
    // table holds the two faces. A face shared with the layer sampled last, the one below or the one
    // above, is taken over. Returns false, leaving the planes unfinished, as soon as `stop` is seen
    // set.
    bool Sample(double originX, std::int32_t i, double stepX, const std::atomic<bool>& stop);

    const double* Low() const { return low_.data(); }
    const double* High() const { return high_.data(); }

    // Which face of the layer sampled last was taken over from the layer sampled before it.
    enum class TTakenOver { None, LowFromBelow, HighFromAbove };
    TTakenOver TakenOver() const { return takenOver_; }

private:
    bool SamplePlane(std::int32_t face, std::vector<double>& plane, const std::atomic<bool>& stop);

    const TLayerLattice& lattice_;
    TProgramState& state_;
    std::vector<double> low_, high_;
    // The layer whose faces `low_` and `high_` hold; -1 for none.
    std::int32_t sampled_ = -1;
    TTakenOver takenOver_ = TTakenOver::None;
};
