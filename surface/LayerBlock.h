// The layers of a build are cut into ranges of consecutive layers, and each range is worked from
// its two ends at once: one thread takes its layers upward from the first, another downward from
// the last, one at a time, until the two meet. However fast either runs, neither waits for the
// other while a layer is left.
//
// What one thread does with a range is a block: each layer sampled as soon as the one before (above
// or below) is extracted, each of its cells extracted as soon as its corners are known, into a
// triangle list of its own. A block has its own compiled formula and its own normal cache, so blocks
// on different threads share nothing but what they only read and the range they take layers from.
#pragma once

#include "surface/BlockRunner.h"
#include "surface/Datos.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TExpress;
struct TLayerLattice;

// The box that the layers cut: the x of layer i comes from OriginX and StepX, y and z from the lattice.
struct TLayerGeometry {
    double OriginX = 0, StepX = 0;
    const TLayerLattice* Lattice = nullptr;
};

// Layers First to End - 1, handed out from both ends.
class TLayerQueue {
public:
    TLayerQueue(std::int32_t first, std::int32_t end);

    // The next layer from the bottom (upward) or from the top (downward); false once every layer
    // has been taken.
    bool Take(bool fromTop, std::int32_t& layer);

private:
    std::mutex mutex_;
    std::int32_t bottom_, top_; // the next layer from each end; the range is empty once bottom_ > top_
};

// Aligned to a cache line: the blocks of a build sit side by side, and each thread writes its own.
class alignas(64) TLayerBlock {
public:
    // The range the block takes its layers from, and from which end.
    TLayerQueue* Queue = nullptr;
    bool FromTop = false;
    // The triangles of the block's layers: from the bottom, in the order of the whole build; from
    // the top, layer after layer downward, each layer's own triangles in the build's order.
    TTriangles Triangles;
    // From the top: where each layer's triangles begin in Triangles, in the order they were made.
    std::vector<std::size_t> LayerStarts;
    // True once the range had no layer left for the block and every layer it took is in Triangles.
    bool Finished = false;
    // The time spent on each half of the work, for the build's own account of its phases.
    double SampleSeconds = 0, ExtractSeconds = 0;

    // Builds layers of the range with `express`, a compiled formula that draws no random numbers and
    // that nothing else evaluates meanwhile, calling `tell` (when not empty) after each row. Stops
    // early, unfinished, when control.Stop is set. Raises EOutOfMemory when the list cannot grow,
    // keeping the triangles appended before, and whatever `tell` raises.
    void Build(const TLayerGeometry& geometry, TExpress& express, double isoValue, TBlockControl& control,
        const std::function<void()>& tell);
};
