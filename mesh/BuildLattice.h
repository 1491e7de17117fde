// What the caps and the sheet need of a finished build: the lattice of its cells and its formula.
#pragma once

#include "surface/Datos.h"

#include <cstdint>
#include <memory>

class TExpress;
class TSurfaceModel;
struct TSurfaceTexts;

// The lattice of a build: the cells' anchor and steps, how many cells there are along each axis, and
// which layers of cells (index i along x) were built.
struct TBuildLattice {
    double OriginX = 0, OriginY = 0, OriginZ = 0;
    double StepX = 0, StepY = 0, StepZ = 0;
    TGridLengths Cells;
    std::int32_t FirstLayer = 0, LastLayer = -1; // both included; none when LastLayer < FirstLayer
};

// The lattice of the model's last build, which read `texts`: its origin and steps, the densities of
// the texts, and the range of layers the model was asked for (the whole grid when none).
TBuildLattice LatticeOfBuild(const TSurfaceModel& model, const TSurfaceTexts& texts);

// The formula of `texts` compiled as the model's build compiles it, with the model's parameters, so
// that it gives the build's values bit for bit at the same coordinates.
std::unique_ptr<TExpress> CompileAsBuilt(const TSurfaceModel& model, const TSurfaceTexts& texts);
