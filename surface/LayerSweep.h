// The layers of a build are cut into ranges of consecutive layers, and each range is worked from
// its two ends at once: one thread takes its layers upward from the first, another downward from
// the last, one at a time, until the two meet. However fast either runs, neither waits for the
// other while a layer is left. surface/README.md draws it.
//
// What one thread does with a range is a sweep: each layer sampled as soon as the one it took
// before is extracted, each of its cells extracted as soon as its corners are known, into a
// triangle list of its own, its piece. A sweep evaluates the build's shared program in a state of
// its own and has its own normal cache, so sweeps on different threads share nothing but what they
// only read and the queue of the range they take layers from.
#pragma once

#include "surface/BackwardPiece.h"
#include "surface/Datos.h"
#include "surface/SweepRunner.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

class TFormulaProgram;
struct TLayerLattice;

// The box that the layers cut: the x of layer i comes from OriginX and StepX, y and z from the lattice.
struct TLayerGeometry {
    double OriginX = 0, StepX = 0;
    const TLayerLattice* Lattice = nullptr;
};

// Upward: from a range's first layer on, i ascending; downward: from its last layer back.
enum class TDirection { Upward, Downward };

// The layers of a range not yet taken, First to End - 1 at first, handed out from both ends.
class TLayerQueue {
public:
    TLayerQueue(std::int32_t first, std::int32_t end);

    // The next layer upward or downward; false once every layer has been taken.
    bool Take(TDirection direction, std::int32_t& layer);

private:
    std::mutex mutex_;
    std::int32_t nextUp_, nextDown_; // the next layer at each end; none is left once nextUp_ > nextDown_
};

// Aligned to a cache line: the sweeps of a build sit side by side, and each thread writes its own.
class alignas(64) TLayerSweep {
public:
    // The range the sweep takes its layers from, and in which direction.
    TLayerQueue* Queue = nullptr;
    TDirection Direction = TDirection::Upward;
    // The piece: the triangles of the sweep's layers, one run per layer, in the build's order.
    // Upward, each run goes after the runs before, in Piece; downward, each run goes in front of the
    // runs before, in BackwardPiece.
    TTriangles Piece;
    TBackwardPiece BackwardPiece;
    // The triangles in the sweep's piece.
    std::size_t PieceSize() const { return Direction == TDirection::Upward ? Piece.size() : BackwardPiece.size(); }
    // True once the range had no layer left for the sweep and every layer it took is in its piece.
    bool Finished = false;
    // The time spent on each half of the work, for the build's own account of its phases.
    double SampleSeconds = 0, ExtractSeconds = 0;

    // Builds layers of the range with the program of F, calling `tell` (when not empty) after each
    // row. Stops early, unfinished, when control.Stop is set. Raises EOutOfMemory when the piece
    // cannot grow, keeping the triangles appended before, and whatever `tell` raises.
    void Build(const TLayerGeometry& geometry, const TFormulaProgram& program, double isoValue,
        TSweepControl& control, const std::function<void()>& tell);
};

// The ranges of one build by layers and their sweeps, one sweep per thread. The layers First to
// Last are cut into ranges of consecutive layers, one for every two sweeps, each with a share of the
// layers in proportion to its sweeps; sweep 2r goes upward through range r and sweep 2r + 1
// downward, so the last range of an odd count has only its upward sweep.
class TLayerRanges {
public:
    // `sweeps` at least 1 and at most the number of layers.
    TLayerRanges(std::int32_t first, std::int32_t last, std::size_t sweeps);
    // The sweeps hold the addresses of the queues.
    TLayerRanges(const TLayerRanges&) = delete;
    TLayerRanges& operator=(const TLayerRanges&) = delete;

    std::size_t RangeCount() const { return queues_.size(); }
    // Every sweep, in the order of the threads that run them.
    std::span<TLayerSweep> Sweeps() { return sweeps_; }
    std::span<const TLayerSweep> Sweeps() const { return sweeps_; }
    TLayerSweep& Upward(std::size_t range) { return sweeps_[2 * range]; }
    // Null for a range without one.
    TLayerSweep* Downward(std::size_t range) { return 2 * range + 1 < sweeps_.size() ? &sweeps_[2 * range + 1] : nullptr; }

private:
    std::deque<TLayerQueue> queues_;
    std::vector<TLayerSweep> sweeps_;
};
