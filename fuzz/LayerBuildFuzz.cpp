// Builds random formulas of the whole language on random boxes and densities twice, on the plain path
// (every corner and every normal evaluated as written) and by layers on one to four threads (the
// shared program, its tables, the bounds that skip tiles of cells, the normals kept by edge), and
// demands the same triangle list, byte for byte, or the same failure. The input's first bytes choose
// the grid and the threads; the rest pick the formula's words one after another: the variables,
// constants from the tiny to the infinite, every function and operator but rn and rm (whose draws
// only the plain path takes), with the guarded cases, comparisons, heav, fr and ph among them.
#include "surface/Datos.h"
#include "surface/SurfaceModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

class TBytes {
public:
    TBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next byte, 0 once the input is used up.
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
    bool Empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

constexpr const char* Leaves[] = { "x", "y", "z", "x", "y", "z", "0", "1", "2", "0.5", "-1", "0.3", "3.1416", "1e4000",
    "1e-4000", "1e300", "1e-300", "a", "(1/0)", "(1e4000*1e4000)", "(1e4000*1e4000-1e4000*1e4000)" };
constexpr const char* Unary[] = { "sin", "cos", "tan", "exp", "ln", "sqrt", "arctan", "arcsin", "arccos", "sinh", "cosh",
    "tanh", "abs", "heav", "fr", "ph", "-" };
constexpr const char* Binary[] = { "+", "-", "*", "/", "^" };
constexpr const char* BinaryCalls[] = { "min", "max", "arg", "r", "lt", "le", "eq", "ne" };
constexpr const char* Exponents[] = { "2", "3", "4", "-1", "-2", "5", "0", "0.5", "-0.5", "1025" };

template <typename T, std::size_t N>
const char* Pick(const T (&words)[N], TBytes& bytes)
{
    return words[bytes.Next() % N];
}

// A formula of the words the bytes choose, nested at most `depth` deep.
std::string Formula(TBytes& bytes, int depth)
{
    const unsigned kind = depth <= 0 || bytes.Empty() ? 0 : bytes.Next() % 5;
    switch (kind) {
    case 0: return Pick(Leaves, bytes);
    case 1: return std::string(Pick(Unary, bytes)) + "(" + Formula(bytes, depth - 1) + ")";
    case 2: {
        const char* op = Pick(Binary, bytes);
        const std::string a = Formula(bytes, depth - 1);
        return "(" + a + op + Formula(bytes, depth - 1) + ")";
    }
    case 3: {
        const char* call = Pick(BinaryCalls, bytes);
        const std::string a = Formula(bytes, depth - 1);
        return std::string(call) + "(" + a + "," + Formula(bytes, depth - 1) + ")";
    }
    default: return "(" + Formula(bytes, depth - 1) + ")^" + Pick(Exponents, bytes);
    }
}

// Half the time a surface the grid crosses, a shape of x, y and z plus a term of the rest; else a
// formula of the words alone.
std::string Surface(TBytes& bytes)
{
    constexpr const char* Shapes[] = { "x^2+y^2+z^2-0.5", "x+y-z", "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09",
        "sin(3*x)*cos(3*y)+sin(3*y)*cos(3*z)+sin(3*z)*cos(3*x)", "x*y*z" };
    const unsigned shape = bytes.Next() % (2 * std::size(Shapes));
    if (shape >= std::size(Shapes))
        return Formula(bytes, 5);
    return std::string(Shapes[shape]) + "+0.25*" + Formula(bytes, 4);
}

// Each axis's bounds: ordinary, reversed, narrow, huge, tiny, about the multiples of pi, and bounds
// whose steps leave seams of different last bits.
constexpr const char* Bounds[][2] = { { "-1", "1" }, { "1", "-1" }, { "1e-9", "3e-9" }, { "-1e30", "1e30" },
    { "-1e-30", "2e-30" }, { "-3.1416", "3.1416" }, { "-1.5195", "-1.3948" }, { "0", "0.7" } };

// Up to 8 layers, each up to 20 by 20 cells: tiles of cells on both sides of the surface, and a
// plain build quick enough for many inputs a second.
std::string Density(TBytes& bytes, unsigned most) { return std::to_string(1 + bytes.Next() % most); }

// The list of a build, or what its failure says.
struct TOutcome {
    bool Failed = false;
    std::string Failure;
    TTriangles Triangles;
};

TOutcome Build(const TSurfaceTexts& texts, bool plain, int threads)
{
    TSurfaceModel model;
    model.ReuseEvaluations = !plain;
    model.Threads = threads;
    TOutcome outcome;
    try {
        model.BuildSurface(texts);
    } catch (const std::exception& e) {
        outcome.Failed = true;
        outcome.Failure = std::string(typeid(e).name()) + ": " + e.what();
    }
    outcome.Triangles = std::move(model.Triangles);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBytes bytes(data, size);
    TSurfaceTexts texts;
    const char* const* axes[3] = { Bounds[bytes.Next() % std::size(Bounds)], Bounds[bytes.Next() % std::size(Bounds)],
        Bounds[bytes.Next() % std::size(Bounds)] };
    texts.XMin = axes[0][0];
    texts.XMax = axes[0][1];
    texts.YMin = axes[1][0];
    texts.YMax = axes[1][1];
    texts.ZMin = axes[2][0];
    texts.ZMax = axes[2][1];
    texts.DensidadX = Density(bytes, 8);
    texts.DensidadY = Density(bytes, 20);
    texts.DensidadZ = Density(bytes, 20);
    const int threads = 1 + static_cast<int>(bytes.Next() % 4);
    texts.Func = Surface(bytes);
    // Fewer cells for longer formulas, so that both builds take well under the second a run allows.
    int dy = std::stoi(texts.DensidadY), dz = std::stoi(texts.DensidadZ);
    while (std::stoi(texts.DensidadX) * dy * dz * static_cast<int>(texts.Func.size()) > 40000 && (dy > 1 || dz > 1)) {
        dy = (dy + 1) / 2;
        dz = (dz + 1) / 2;
    }
    texts.DensidadY = std::to_string(dy);
    texts.DensidadZ = std::to_string(dz);

    const TOutcome plain = Build(texts, true, 0);
    const TOutcome layers = Build(texts, false, threads);
    const bool same = plain.Failed == layers.Failed && plain.Failure == layers.Failure
        && plain.Triangles.size() == layers.Triangles.size()
        && (plain.Triangles.empty()
            || std::memcmp(plain.Triangles.data(), layers.Triangles.data(), plain.Triangles.size() * sizeof(TTriangle)) == 0);
    if (!same) {
        std::fprintf(stderr, "the build by layers (%d threads) differs from the plain one: %s on x %s %s, y %s %s, z %s %s, densities %s %s %s\n",
            threads, texts.Func.c_str(), texts.XMin.c_str(), texts.XMax.c_str(), texts.YMin.c_str(), texts.YMax.c_str(),
            texts.ZMin.c_str(), texts.ZMax.c_str(), texts.DensidadX.c_str(), texts.DensidadY.c_str(), texts.DensidadZ.c_str());
        std::abort();
    }
    return 0;
}
