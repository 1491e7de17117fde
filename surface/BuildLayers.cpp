// The build by layers: the grid is never held. The layers of cells (one i each) are cut into ranges
// of consecutive layers, one for every two threads, and two sweeps work each range from its two
// ends (LayerSweep.h), each sampling and extracting its layers in turn into a piece of its own. The
// pieces are joined in the order of the cells (LayerJoin.h): the list is the one the grid paths
// make, byte for byte. surface/README.md draws the whole.
#include "surface/SurfaceModel.h"

#include "formula/Express.h"
#include "formula/Program.h"
#include "runtime/Errors.h"
#include "runtime/Memory.h"
#include "surface/LayerJoin.h"
#include "surface/LayerSampler.h"
#include "surface/LayerSweep.h"
#include "surface/SweepRunner.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <span>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Besides its planes, a thread holds a program state, the tables of its normal cache and the first
// mapping of its piece.
constexpr std::uint64_t ThreadBytes = 4u << 20;

// The sweeps sample and extract in turn, layer by layer: the wall time of their run is split in the
// proportion of the time all of them spent on each, and the join counts as extraction.
void AccountPhases(const TLayerRanges& ranges, double runSeconds, double joinSeconds, TBuildTimes& times)
{
    double sampling = 0, extracting = 0;
    for (const TLayerSweep& sweep : ranges.Sweeps()) {
        sampling += sweep.SampleSeconds;
        extracting += sweep.ExtractSeconds;
    }
    const double sampleShare = sampling + extracting > 0 ? sampling / (sampling + extracting) : 0.5;
    times.Sample = runSeconds * sampleShare;
    times.Extract = runSeconds * (1 - sampleShare) + joinSeconds;
}

} // namespace

int CoreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int TSurfaceModel::ThreadCount(const TLayerRange& layers) const
{
    // A thread without a layer of its own would only take memory.
    return std::max(1, std::min(Threads > 0 ? Threads : CoreCount(), layers.Last - layers.First + 1));
}

void TSurfaceModel::CheckLayerBuild(const TGridLengths& lengths) const
{
    const TLayerRange layers = LayersToBuild(lengths);
    if (lengths.CellCount() == 0)
        return;
    const std::uint64_t threads = static_cast<std::uint64_t>(ThreadCount(layers));
    const unsigned __int128 bytes = static_cast<unsigned __int128>(TLayerLattice::LeastBytes(lengths.Y, lengths.Z))
        * threads + ThreadBytes * threads;
    if (bytes > std::numeric_limits<std::uint64_t>::max())
        throw EOutOfMemory();
    RequireMemory(static_cast<std::uint64_t>(bytes));
}

TSurfaceModel::TLayerRange TSurfaceModel::LayersToBuild(const TGridLengths& lengths) const
{
    const std::int32_t last = lengths.X - 1;
    if (!Layers)
        return { 0, last };
    if (Layers->First < 0 || Layers->Last < Layers->First)
        throw ERangeError();
    if (Layers->First > last && lengths.X == 0)
        throw Exception("The grid has no layers of cells along x");
    if (Layers->First > last)
        throw Exception("The grid has " + std::to_string(lengths.X) + " layers of cells along x, 0 to "
            + std::to_string(last));
    return { Layers->First, std::min(Layers->Last, last) };
}

std::exception_ptr TSurfaceModel::RunLayerSweeps(
    TLayerRanges& ranges, const TLayerGeometry& geometry, const TFormulaProgram& program, double rows)
{
    const std::span<TLayerSweep> sweeps = ranges.Sweeps();
    TSweepControl control;
    try {
        RunSweeps(
            sweeps.size(),
            [&](std::size_t s, const std::function<void()>& tell) { sweeps[s].Build(geometry, program, 0.0, control, tell); },
            control,
            [&] {
                // Nothing to tell before the first row is done.
                if (const std::uint64_t done = control.RowsDone.load(std::memory_order_relaxed); done > 0)
                    ReportProgress(static_cast<double>(done) / rows);
            });
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TSurfaceModel::BuildLayers(TExpress& express, const TGridLengths& lengths)
{
    const Clock::time_point start = Clock::now();
    const TLayerRange layers = LayersToBuild(lengths);
    const std::int32_t layerCount = layers.Last - layers.First + 1;
    const std::size_t threads = static_cast<std::size_t>(ThreadCount(layers));
    const TLayerLattice lattice(OriginY, lengths.Y, StepY, OriginZ, lengths.Z, StepZ);
    const TLayerGeometry geometry { OriginX, StepX, &lattice };
    // One program for every sweep: the threads only read it, each in a state of its own.
    const TFormulaProgram program(*express.Compiled());
    TLayerRanges ranges(layers.First, layers.Last, threads);
    LastBuildTimes.Compile += SecondsSince(start);

    const Clock::time_point running = Clock::now();
    std::exception_ptr failure
        = RunLayerSweeps(ranges, geometry, program, static_cast<double>(layerCount) * lengths.Y);
    const double runSeconds = SecondsSince(running);

    // After a failure the join keeps a beginning of the list; the failure of the run comes out
    // before one of the join.
    const Clock::time_point joining = Clock::now();
    try {
        JoinRanges(ranges, Triangles);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    TriangleCount = static_cast<std::int32_t>(Triangles.size());
    AccountPhases(ranges, runSeconds, SecondsSince(joining), LastBuildTimes);

    if (failure)
        std::rethrow_exception(failure);
    ReportProgress(1.0);
}
