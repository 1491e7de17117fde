#include "mesh/BuildLattice.h"

#include "formula/Express.h"
#include "runtime/Convert.h"
#include "surface/SurfaceModel.h"

#include <algorithm>

TBuildLattice LatticeOfBuild(const TSurfaceModel& model, const TSurfaceTexts& texts)
{
    TBuildLattice lattice;
    lattice.OriginX = model.OriginX;
    lattice.OriginY = model.OriginY;
    lattice.OriginZ = model.OriginZ;
    lattice.StepX = model.StepX;
    lattice.StepY = model.StepY;
    lattice.StepZ = model.StepZ;
    lattice.Cells = ExamineGridLengths(StrToInt(texts.DensidadX), StrToInt(texts.DensidadY), StrToInt(texts.DensidadZ));
    lattice.FirstLayer = model.Layers ? model.Layers->First : 0;
    lattice.LastLayer = std::min(model.Layers ? model.Layers->Last : lattice.Cells.X - 1, lattice.Cells.X - 1);
    if (lattice.Cells.CellCount() == 0)
        lattice.LastLayer = lattice.FirstLayer - 1;
    return lattice;
}

std::unique_ptr<TExpress> CompileAsBuilt(const TSurfaceModel& model, const TSurfaceTexts& texts)
{
    auto express = std::make_unique<TExpress>();
    for (std::size_t i = 0; i < model.Params.size(); ++i)
        express->Params[i] = model.Params[i];
    express->SetExpression(texts.Func);
    return express;
}
