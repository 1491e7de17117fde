// The whole BuildSurface (compile, sample, extract, normals) on each path, on the sizes the targets
// name: the start-up sphere at densities 50, the torus (sqrt(x^2+y^2)-0.6)^2+z^2-0.09 at 100 and 400, the
// sphere at 200 and 600, and the gyroid on ±3.1416 at 150.
//
// The targets themselves are ratios to a native single-threaded program, measured side by side with
// `superficies-cli mesh --json` in fresh processes; these figures follow the library's paths:
//   layers     the default: no grid, every core (or /threads:N)
//   reuse      the whole grid, F reused at bit-identical corners (KeepGrid)
//   plain      the whole grid, every evaluation as written
// A rebuild has built once before the timing starts (a grid path then reuses the grid's memory);
// a first build ("/first") uses a new model, whose memory comes fresh from the kernel: page faults
// and zero filling, which on a virtual machine can cost more than the build itself. A user pays
// the first.
// peak_MB is the process's resident high-water mark (VmHWM), so take it from a run of one case:
//   surface_bench --benchmark_filter='Sphere/layers/first/600' --benchmark_repetitions=1
#include "runtime/Fpu.h"
#include "surface/StartupTexts.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const Sphere = Startup::Func;
const char* const Torus = "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09";
const char* const Gyroid = "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)";

TSurfaceTexts Texts(const char* formula, int density)
{
    const std::string d = std::to_string(density);
    const std::string bound = formula == Gyroid ? "3.1416" : "1";
    return TSurfaceTexts { "-" + bound, bound, "-" + bound, bound, "-" + bound, bound, d, d, d, formula };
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

enum class Path { Layers, Reuse, Plain };
enum class Build { Rebuild, First };

struct TCase {
    const char* Formula;
    Path Way;
    int Threads; // for Layers; 0: one per core
    Build Kind;
};

std::unique_ptr<TSurfaceModel> NewModel(const TCase& c)
{
    auto model = std::make_unique<TSurfaceModel>();
    model->ReuseEvaluations = c.Way != Path::Plain;
    model->KeepGrid = c.Way != Path::Layers;
    model->Threads = c.Threads;
    return model;
}

void BuildSurface(benchmark::State& state, TCase c)
{
    const TSurfaceTexts texts = Texts(c.Formula, static_cast<int>(state.range(0)));
    auto model = NewModel(c);
    if (c.Kind == Build::Rebuild)
        model->BuildSurface(texts);
    TBuildTimes phases;
    std::int32_t triangles = 0;
    for (auto _ : state) {
        if (c.Kind == Build::First) {
            state.PauseTiming();
            model = NewModel(c);
            state.ResumeTiming();
        }
        model->BuildSurface(texts);
        phases.Compile += model->LastBuildTimes.Compile;
        phases.Sample += model->LastBuildTimes.Sample;
        phases.Extract += model->LastBuildTimes.Extract;
        triangles = model->TriangleCount;
        if (c.Kind == Build::First) {
            state.PauseTiming();
            model.reset();
            state.ResumeTiming();
        }
    }
    const double runs = static_cast<double>(state.iterations());
    const double cells = static_cast<double>(state.range(0)) * state.range(0) * state.range(0);
    state.counters["triangles"] = triangles;
    state.counters["ns_per_cell"] = 1e9 * (phases.Compile + phases.Sample + phases.Extract) / (cells * runs);
    state.counters["compile_ms"] = 1000 * phases.Compile / runs;
    state.counters["sample_ms"] = 1000 * phases.Sample / runs;
    state.counters["extract_ms"] = 1000 * phases.Extract / runs;
    state.counters["peak_MB"] = PeakResidentMegabytes();
}

void Register(const std::string& name, TCase c, int density)
{
    auto* b = benchmark::RegisterBenchmark(name.c_str(), BuildSurface, c);
    b->Arg(density)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (density >= 150)
        b->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    SetFpuControlWord(ExtendedControlWord);
    using enum Path;
    using enum Build;
    for (const int density : { 50, 200 }) {
        Register("Sphere/layers/first", { Sphere, Layers, 0, First }, density);
        Register("Sphere/layers", { Sphere, Layers, 0, Rebuild }, density);
        Register("Sphere/layers/threads:1", { Sphere, Layers, 1, Rebuild }, density);
        Register("Sphere/reuse/first", { Sphere, Reuse, 0, First }, density);
        Register("Sphere/reuse", { Sphere, Reuse, 0, Rebuild }, density);
        Register("Sphere/plain", { Sphere, Plain, 0, Rebuild }, density);
    }
    Register("Torus/layers/first", { Torus, Layers, 0, First }, 100);
    Register("Torus/layers", { Torus, Layers, 0, Rebuild }, 100);
    Register("Torus/layers/threads:1", { Torus, Layers, 1, Rebuild }, 100);
    Register("Torus/reuse", { Torus, Reuse, 0, Rebuild }, 100);
    Register("Torus/layers/first", { Torus, Layers, 0, First }, 400);
    Register("Gyroid/layers/first", { Gyroid, Layers, 0, First }, 150);
    Register("Gyroid/layers/threads:1", { Gyroid, Layers, 1, First }, 150);
    Register("Sphere/layers/first", { Sphere, Layers, 0, First }, 600);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
