#include "surface/SurfaceModel.h"

#include "formula/Express.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"

#include <chrono>
#include <memory>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

void TSurfaceModel::ReadBounds(const TSurfaceTexts& texts)
{
    XMin = static_cast<float>(StrToFloat(texts.XMin));
    XMax = static_cast<float>(StrToFloat(texts.XMax));
    YMax = static_cast<float>(StrToFloat(texts.YMax));
    YMin = static_cast<float>(StrToFloat(texts.YMin));
    ZMin = static_cast<float>(StrToFloat(texts.ZMin));
    ZMax = static_cast<float>(StrToFloat(texts.ZMax));
}

bool TSurfaceModel::Reusing(const TExpress& express) const
{
    return ReuseEvaluations && !express.DrawsRandomNumbers();
}

bool TSurfaceModel::ByLayers(const TExpress& express) const
{
    if (express.DrawsRandomNumbers()) {
        if (Layers)
            throw Exception("Only a formula without rn and rm can be built a range of layers at a time");
        return false;
    }
    return Layers || (ReuseEvaluations && !KeepGrid);
}

void TSurfaceModel::ReportProgress(double fraction)
{
    const int step = static_cast<int>(fraction * 256);
    if (step != progressStep_ && Progress) {
        progressStep_ = step;
        Progress(fraction);
    }
}

void TSurfaceModel::BuildSurface(const TSurfaceTexts& texts)
{
    LastBuildTimes = {};
    progressStep_ = -1;
    const Clock::time_point start = Clock::now();

    ReadBounds(texts);
    OriginX = XMin;
    OriginY = YMin;
    // Cell k along z counts down from the top of the box.
    OriginZ = ZMax;

    TriangleCount = 0;
    Triangles.Clear();
    // The grid is emptied now; its memory waits for the new grid's size, which takes it over in
    // place, so two grids never coexist. A failure before that gives it back.
    TMappedBlock gridStorage = Grid.TakeStorage();

    auto express = std::make_unique<TExpress>();
    for (std::size_t i = 0; i < Params.size(); ++i)
        express->Params[i] = Params[i];
    express->SetExpression(texts.Func);
    const bool byLayers = ByLayers(*express);

    const std::int32_t densZ = StrToInt(texts.DensidadZ);
    const std::int32_t densY = StrToInt(texts.DensidadY);
    const std::int32_t densX = StrToInt(texts.DensidadX);
    TGridLengths lengths;
    if (byLayers) {
        // No grid: its old memory goes back, and only what the layers need is asked for.
        gridStorage.Reset();
        lengths = ExamineGridLengths(densX, densY, densZ);
        CheckLayerBuild(lengths);
    } else {
        Grid.SetLength(densX, densY, densZ, std::move(gridStorage));
        lengths = { Grid.SizeX(), Grid.SizeY(), Grid.SizeZ() };
    }

    // The divisors are the density texts read again as numbers; a density of 0 gives an infinite or
    // NaN step, harmless since the grid then has no cells that way.
    StepX = static_cast<double>((static_cast<long double>(XMax) - XMin) / StrToFloat(texts.DensidadX));
    StepY = static_cast<double>((static_cast<long double>(YMax) - YMin) / StrToFloat(texts.DensidadY));
    StepZ = static_cast<double>((static_cast<long double>(ZMax) - ZMin) / StrToFloat(texts.DensidadZ));
    LastBuildTimes.Compile = SecondsSince(start);

    // A grid without cells in some direction has nothing to sample, however long its other sides.
    if (lengths.CellCount() == 0) {
        Grid.Clear();
        return;
    }
    if (byLayers) {
        BuildLayers(*express, lengths);
        return;
    }
    try {
        const Clock::time_point sampling = Clock::now();
        SampleGrid(*express);
        LastBuildTimes.Sample = SecondsSince(sampling);

        const Clock::time_point extraction = Clock::now();
        PolygonizeGrid(*express, 0.0);
        LastBuildTimes.Extract = SecondsSince(extraction);
    } catch (...) {
        Grid.Clear();
        throw;
    }
    // Nothing reads the grid once the triangles exist.
    if (!KeepGrid)
        Grid.Clear();
}
