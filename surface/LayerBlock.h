// A block of consecutive layers built into a triangle list of its own: each layer sampled as soon as
// the one before is extracted, each of its cells extracted as soon as its corners are known. A block
// runs on one thread with its own compiled formula and its own normal cache, so blocks on different
// threads share nothing but what they only read.
#pragma once

#include "surface/BlockRunner.h"
#include "surface/Datos.h"

#include <cstdint>
#include <functional>

class TExpress;
struct TLayerLattice;

// The box that the layers cut: the x of layer i comes from OriginX and StepX, y and z from the lattice.
struct TLayerGeometry {
    double OriginX = 0, StepX = 0;
    const TLayerLattice* Lattice = nullptr;
};

// Aligned to a cache line: the blocks of a build sit side by side, and each thread writes its own.
class alignas(64) TLayerBlock {
public:
    // Layers First to End - 1.
    std::int32_t First = 0, End = 0;
    // The triangles of the block's layers in the order of the whole build.
    TTriangles Triangles;
    // True once every layer of the block is in Triangles.
    bool Finished = false;
    // The time spent on each half of the work, for the build's own account of its phases.
    double SampleSeconds = 0, ExtractSeconds = 0;

    // Builds the layers with `express`, a compiled formula that draws no random numbers and that
    // nothing else evaluates meanwhile, calling `tell` (when not empty) after each row. Stops early,
    // unfinished, when control.Stop is set. Raises EOutOfMemory when the list cannot grow, keeping
    // the triangles appended before, and whatever `tell` raises.
    void Build(const TLayerGeometry& geometry, TExpress& express, double isoValue, TBlockControl& control,
        const std::function<void()>& tell);
};
