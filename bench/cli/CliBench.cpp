// `superficies-cli mesh -o sphere.stl --density 200 200 200`, phase by phase, in process:
//   build (compile, sample, extract) + weld, measure, write the binary STL    at most 3 s in all
//   welding, measuring and writing                                            at most 10% of the build
// Counters: build_ms and write_ms per run, write_share = write_ms / build_ms.
//   cli_bench --benchmark_repetitions=3
#include "cli/MeshWriters.h"
#include "cli/OutputFile.h"
#include "cli/WeldedMesh.h"
#include "runtime/Fpu.h"
#include "surface/SurfaceModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void MeshToStl(benchmark::State& state)
{
    const std::string d = std::to_string(state.range(0));
    const TSurfaceTexts texts { "-1", "1", "-1", "1", "-1", "1", d, d, d, "x^2+y^2+z^2-1" };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "cli_bench_sphere.stl";
    double build = 0, write = 0;
    std::size_t faces = 0;
    for (auto _ : state) {
        TSurfaceModel model;
        const Clock::time_point start = Clock::now();
        model.BuildSurface(texts);
        const Clock::time_point built = Clock::now();
        model.Grid.Clear();
        const TWeldedMesh mesh = WeldTriangles(model.Triangles.data(), model.Triangles.size());
        const TMeshStats stats = MeasureMesh(mesh);
        TOutputFile file(path.string());
        WriteStl(file.Stream(), mesh);
        file.Commit();
        build += std::chrono::duration<double>(built - start).count();
        write += Seconds(built);
        faces = stats.Triangles;
        benchmark::DoNotOptimize(stats);
        // The model's grid and list are released here, inside the timing, as the program's exit
        // would release them.
    }
    std::filesystem::remove(path);
    const double runs = static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1000 * build / runs;
    state.counters["write_ms"] = 1000 * write / runs;
    state.counters["write_share"] = write / build;
    state.counters["faces"] = static_cast<double>(faces);
}

} // namespace

int main(int argc, char** argv)
{
    SetFpuControlWord(ExtendedControlWord);
    benchmark::RegisterBenchmark("MeshToStl/sphere", MeshToStl)
        ->Arg(50)
        ->Arg(200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
