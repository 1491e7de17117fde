// The whole BuildSurface (compile, sample, extract, normals) on the sizes the targets name:
//   the start-up sphere at densities 50            at most 40 ms
//   the sphere at densities 200                    at most 2.5 s, peak memory at most 2.5 GB
//   the torus (sqrt(x^2+y^2)-0.6)^2+z^2-0.09 at 100 at most 0.5 s
// Each case runs on the reusing path and, for comparison, on the plain one. A rebuild keeps its grid
// (KeepGrid) and has built once before the timing starts, so the new grid takes over the memory of
// the last one: the build's own work without fresh pages. A first build ("/first") uses a new model,
// whose grid comes fresh from the kernel: page faults and zero filling, which on a virtual machine
// can cost more than the build itself while the host backs the pages anew.
// peak_MB is the process's resident high-water mark (VmHWM), so take it from a run of one case:
//   surface_bench --benchmark_filter='Sphere/reuse/first' --benchmark_repetitions=5
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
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

enum class Build { Rebuild, First };

void BuildSurface(benchmark::State& state, const char* formula, bool reuse, Build kind)
{
    const TSurfaceTexts texts = Texts(formula, static_cast<int>(state.range(0)));
    auto model = std::make_unique<TSurfaceModel>();
    model->ReuseEvaluations = reuse;
    model->KeepGrid = kind == Build::Rebuild;
    if (kind == Build::Rebuild)
        model->BuildSurface(texts);
    TBuildTimes phases;
    std::int32_t triangles = 0;
    for (auto _ : state) {
        if (kind == Build::First) {
            state.PauseTiming();
            model = std::make_unique<TSurfaceModel>();
            model->ReuseEvaluations = reuse;
            state.ResumeTiming();
        }
        model->BuildSurface(texts);
        phases.Compile += model->LastBuildTimes.Compile;
        phases.Sample += model->LastBuildTimes.Sample;
        phases.Extract += model->LastBuildTimes.Extract;
        triangles = model->TriangleCount;
        if (kind == Build::First) {
            state.PauseTiming();
            model.reset();
            state.ResumeTiming();
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["triangles"] = triangles;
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
    using enum Build;
    Configure(benchmark::RegisterBenchmark("Sphere/reuse", BuildSurface, Sphere, true, Rebuild), 50);
    Configure(benchmark::RegisterBenchmark("Sphere/plain", BuildSurface, Sphere, false, Rebuild), 50);
    Configure(benchmark::RegisterBenchmark("Torus/reuse", BuildSurface, Torus, true, Rebuild), 100);
    Configure(benchmark::RegisterBenchmark("Torus/plain", BuildSurface, Torus, false, Rebuild), 100);
    Configure(benchmark::RegisterBenchmark("Sphere/reuse/first", BuildSurface, Sphere, true, First), 200);
    Configure(benchmark::RegisterBenchmark("Sphere/reuse", BuildSurface, Sphere, true, Rebuild), 200);
    Configure(benchmark::RegisterBenchmark("Sphere/plain", BuildSurface, Sphere, false, Rebuild), 200);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
