// What a vertex of a surface build costs in the formula engine: a sine and a cosine of one argument,
// the library's against those computed here, and a gradient of the shared program at vertices on the
// edges of a lattice (two coordinates on the lattice, one between), for the surfaces that
// `../shared/peers/compare.sh` builds.
#include "formula/ExtendedSinCos.h"
#include "formula/Express.h"
#include "formula/Program.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Arguments as a gyroid meets them: 3.1416 times a coordinate of [-1, 1], in no order.
std::vector<long double> GyroidArguments()
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::vector<long double> arguments(4096);
    for (long double& a : arguments)
        a = 3.1416L * static_cast<long double>(coordinate(random));
    return arguments;
}

void SineAndCosineOfTheLibrary(benchmark::State& state)
{
    const std::vector<long double> arguments = GyroidArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        long double sine, cosine;
        ::sincosl(arguments[i++ & 4095], &sine, &cosine);
        benchmark::DoNotOptimize(sine);
        benchmark::DoNotOptimize(cosine);
    }
}
BENCHMARK(SineAndCosineOfTheLibrary);

void SineAndCosineHere(benchmark::State& state)
{
    const std::vector<long double> arguments = GyroidArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        long double sine, cosine;
        ExtendedSinCos(arguments[i++ & 4095], sine, cosine);
        benchmark::DoNotOptimize(sine);
        benchmark::DoNotOptimize(cosine);
    }
}
BENCHMARK(SineAndCosineHere);

void GradientAtVertices(benchmark::State& state, const char* formula)
{
    TExpress express;
    express.SetExpression(formula);
    const TFormulaProgram program(*express.Compiled());
    TProgramState evaluation(program);
    std::vector<double> lattice(101);
    for (std::size_t q = 0; q < lattice.size(); ++q)
        lattice[q] = -1 + static_cast<double>(q) * 0.02;
    for (int c = 0; c < 3; ++c)
        evaluation.Tabulate(c, lattice);
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> between(-1, 1);
    std::vector<std::array<TCoordinate, 3>> vertices(4096);
    for (std::array<TCoordinate, 3>& vertex : vertices) {
        for (TCoordinate& c : vertex) {
            const auto q = static_cast<std::int32_t>(random() % lattice.size());
            c = { lattice[static_cast<std::size_t>(q)], q };
        }
        vertex[random() % 3] = { between(random), -1 };
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::array<TCoordinate, 3>& vertex = vertices[i++ & 4095];
        const TCoordinate point[3] = { vertex[0], vertex[1], vertex[2] };
        double g[3];
        evaluation.Gradient(point, g);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK_CAPTURE(GradientAtVertices, sphere, "x^2+y^2+z^2-1");
BENCHMARK_CAPTURE(GradientAtVertices, torus, "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09");
BENCHMARK_CAPTURE(GradientAtVertices, gyroid,
    "sin(3.1416*x)*cos(3.1416*y)+sin(3.1416*y)*cos(3.1416*z)+sin(3.1416*z)*cos(3.1416*x)");

} // namespace
