// The whole BuildSurface (compile, sample, extract, normals) on the sizes the targets name:
//   the start-up sphere at densities 50            at most 40 ms
//   the sphere at densities 200                    at most 2.5 s, peak memory at most 2.5 GB
//   the torus (sqrt(x^2+y^2)-0.6)^2+z^2-0.09 at 100 at most 0.5 s
// Each case runs on the reusing path and, for comparison, on the plain one. One model serves all
// the iterations of a run, as the window does, so from the second build on the grid takes over the
// memory of the one before; at densities 200 every repetition is a single build on a new model,
// page faults and all. peak_MB is the process's resident high-water mark (VmHWM), so take it from
// a run of one case, e.g.
//   surface_bench --benchmark_filter='Sphere/reuse/200' --benchmark_repetitions=5
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

const char* const Sphere = "x^2+y^2+z^2-1";
const char* const Torus = "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09";

TSurfaceTexts Texts(const char* formula, int density)
{
    const std::string d = std::to_string(density);
    return TSurfaceTexts { "-1", "1", "-1", "1", "-1", "1", d, d, d, formula };
}

// The resident high-water mark of this process, in megabytes.
double PeakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BuildSurface(benchmark::State& state, const char* formula, bool reuse)
{
    const TSurfaceTexts texts = Texts(formula, static_cast<int>(state.range(0)));
    TSurfaceModel model;
    model.ReuseEvaluations = reuse;
    TBuildTimes phases;
    for (auto _ : state) {
        model.BuildSurface(texts);
        phases.Compile += model.LastBuildTimes.Compile;
        phases.Sample += model.LastBuildTimes.Sample;
        phases.Extract += model.LastBuildTimes.Extract;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["triangles"] = model.TriangleCount;
    state.counters["compile_ms"] = 1000 * phases.Compile / runs;
    state.counters["sample_ms"] = 1000 * phases.Sample / runs;
    state.counters["extract_ms"] = 1000 * phases.Extract / runs;
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

void Configure(benchmark::internal::Benchmark* b, int density)
{
    b->Arg(density)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (density >= 200)
        b->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    SetFpuControlWord(ExtendedControlWord);
    Configure(benchmark::RegisterBenchmark("Sphere/reuse", BuildSurface, Sphere, true), 50);
    Configure(benchmark::RegisterBenchmark("Sphere/plain", BuildSurface, Sphere, false), 50);
    Configure(benchmark::RegisterBenchmark("Torus/reuse", BuildSurface, Torus, true), 100);
    Configure(benchmark::RegisterBenchmark("Torus/plain", BuildSurface, Torus, false), 100);
    Configure(benchmark::RegisterBenchmark("Sphere/reuse", BuildSurface, Sphere, true), 200);
    Configure(benchmark::RegisterBenchmark("Sphere/plain", BuildSurface, Sphere, false), 200);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
