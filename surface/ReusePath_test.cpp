// Every path of the build must leave the triangle list identical, byte for byte, to the plain path
// that evaluates F eight times per cell and six times per vertex: the reusing path with its whole
// grid (which must be identical too), and the build by layers on 1, 2, 3 and 7 threads, which never
// holds a grid. Bounds and steps are chosen so that neighbouring cells sometimes compute the same
// corner with different last bits, and so that the threads' ranges of layers start on such seams.
#include "surface/SurfaceTesting.h"

#include "formula/Express.h"
#include "formula/Program.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "surface/LayerJoin.h"
#include "surface/LayerSampler.h"
#include "surface/LayerSweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

TTimeOfDay Noon() { return TTimeOfDay { 12, 0, 0, 0 }; }
TTimeOfDay Later() { return TTimeOfDay { 13, 14, 15, 16 }; }

bool SameBytes(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

bool SameTriangles(const TTriangle* a, const TTriangle* b, std::size_t count)
{
    return SameBytes(a, b, count * sizeof(TTriangle));
}

// Builds the texts on every path and demands the plain path's triangles (and grid, where one is kept).
void ExpectEveryPathGivesThePlainList(const TSurfaceTexts& texts)
{
    TSurfaceModel plain;
    BuildPaths[0].Apply(plain);
    plain.BuildSurface(texts);
    ASSERT_EQ(plain.Triangles.size(), static_cast<std::size_t>(plain.TriangleCount));

    for (const TBuildPath& path : std::span(BuildPaths).subspan(1)) {
        SCOPED_TRACE(path.Name);
        TSurfaceModel model;
        path.Apply(model);
        model.BuildSurface(texts);
        ASSERT_EQ(model.TriangleCount, plain.TriangleCount);
        ASSERT_EQ(model.Triangles.size(), plain.Triangles.size());
        EXPECT_TRUE(SameTriangles(model.Triangles.data(), plain.Triangles.data(), plain.Triangles.size()))
            << "triangle lists differ";
        if (!path.HoldsGrid()) {
            EXPECT_EQ(model.Grid.data(), nullptr) << "no grid on this path";
            continue;
        }
        ASSERT_EQ(model.Grid.SizeX(), plain.Grid.SizeX());
        ASSERT_EQ(model.Grid.SizeY(), plain.Grid.SizeY());
        ASSERT_EQ(model.Grid.SizeZ(), plain.Grid.SizeZ());
        EXPECT_TRUE(SameBytes(model.Grid.data(), plain.Grid.data(), plain.Grid.CellCount() * sizeof(TGridCell)))
            << "grids differ";
    }
}

struct TCase {
    const char* name;
    TSurfaceTexts texts;
};

const TCase Cases[] = {
    { "start-up sphere, step 0.04 exact in extended", Texts("x^2+y^2+z^2-1", 14) },
    { "torus", Texts("(sqrt(x^2+y^2)-0.6)^2+z^2-0.09", 18) },
    { "step 0.1", Texts("x^2+y^2+z^2-0.49", 20) },
    { "step 1/3", Texts("x^2+y^2+z^2-0.8", 6) },
    { "gyroid", { "-3.1416", "3.1416", "-3.1416", "3.1416", "-3.1416", "3.1416", "15", "15", "15",
                  "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)" } },
    { "odd steps and bounds", { "-0.7", "1.3", "-1.1", "0.9", "-0.95", "1.05", "7", "11", "13", "x^2+2*y^2+3*z^2-0.6+0.3*x*y" } },
    { "float bounds 0.1 to 0.9", { "0.1", "0.9", "0.1", "0.9", "0.1", "0.9", "9", "10", "11", "(x-0.5)^2+(y-0.5)^2+(z-0.5)^2-0.1" } },
    { "unequal densities", { "-1", "1", "-1", "1", "-1", "1", "23", "4", "17", "x^2+y^2+z^2-0.7" } },
    { "densities 1", { "-1", "1", "-1", "1", "-1", "1", "1", "1", "1", "x+0.3*y-0.2*z-0.1" } },
    { "one layer, many cells", { "-1", "1", "-1", "1", "-1", "1", "1", "9", "12", "x^2+y^2+z^2-0.7" } },
    { "two layers, fewer than the threads", { "-1", "1", "-1", "1", "-1", "1", "2", "9", "12", "x+y^2+z^2-0.5" } },
    // Narrow boxes at fine densities, where a few corners shared by two cells come out of
    // their two computations with different last bits: F must be evaluated there anew.
    { "x seams with different last bits",
      { "-1.5195", "-1.3948", "-1", "1", "-1", "1", "268", "2", "2", "x+1.45+0.01*y+0.02*z" } },
    // Layer 58 of these bounds starts on the one x seam, and the surface crosses it: a plane of
    // values taken over from layer 57 would move its vertices.
    { "surface in the layer after an x seam",
      { "-1.5195", "-1.3948", "-1", "1", "-1", "1", "268", "2", "3", "x+1.4924+0.00002*y+0.00003*z" } },
    // And layer 57 ends on it: going down, a plane of values taken over from layer 58 would move
    // the vertices of layer 57.
    { "surface in the layer before an x seam",
      { "-1.5195", "-1.3948", "-1", "1", "-1", "1", "268", "2", "3", "x+1.4927+0.00002*y+0.00003*z" } },
    { "y seams with different last bits",
      { "-1", "1", "-1.0046", "-0.9991", "-1", "1", "2", "247", "2", "y+1.002+0.001*x+0.002*z" } },
    { "z seams with different last bits",
      { "-1", "1", "-1", "1", "-1.1071", "-1.0977", "2", "2", "243", "z+1.1+0.001*x" } },
    // The top of cell 142 lies on the one z seam, and the surface crosses that cell.
    { "surface in the cell below a z seam",
      { "-1", "1", "-1", "1", "-1.1071", "-1.0977", "2", "3", "243", "z+1.10321+0.000001*x" } },
    { "x reversed", Texts("x^2+2*y^2+3*z^2-0.7+0.2*x", 9, TBox { "1", "-1" }) },
    { "all reversed", Texts("x^2+2*y^2+3*z^2-0.7+0.2*x", 9, TBox { "1", "-1", "1", "-1", "1", "-1" }) },
    { "NaN corners (inf - inf beyond x = 0.946)", Texts("x^2+y^2+z^2-1+exp(12000*x)-exp(12000*x)", 12) },
    { "infinite corners", Texts("exp(12000*x)-1+y", 12) },
    { "values on the iso value at corners (snapped vertices)", Texts("x*y*z", 8) },
    { "zero gradient", Texts("heav(x)-0.5", 6) },
    { "parameters", Texts("x^2+y^2+z^2-a*b+c", 10) },
    // Densities past a tile of cells, where the build by layers bounds F over tiles and leaves the
    // corners of those that keep one side unevaluated.
    { "empty space about a small sphere", Texts("x^2+y^2+z^2-0.05", 41) },
    { "gyroid, bounds through sin and cos", { "-3.1416", "3.1416", "-3.1416", "3.1416", "-3.1416", "3.1416", "33", "27", "35",
                                              "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)" } },
    { "F exactly 0 over whole tiles (a zero corner is above)", Texts("max(x,0)*(y-0.3)+min(z+0.5,0)", 30) },
    { "bounds that prove little (x-x)", Texts("x-x+y*y-y*y+z*z-z*z+x+0.2*y-0.1", 26) },
    { "guarded ln, sqrt, division by zero and powers", Texts("ln(x)+sqrt(y)+1/(z-0.25)-x^-2+abs(y)^0.5-1", 30) },
    { "F below 0 by less than a double's rounding", Texts("min(x-0.2,-1e-400*(y^2+1))", 20) },
    { "narrow box", { "1e-9", "3e-9", "-2e-9", "1e-9", "0", "1e-9", "17", "25", "19", "x+y+z-2.5e-9" } },
    { "huge box", { "-1e30", "1e30", "-1e30", "1e30", "-1e30", "1e30", "24", "24", "24", "x^2+y^2+z^2-1e59" } },
    { "a density of 0", { "-1", "1", "-1", "1", "-1", "1", "4", "0", "4", "x" } },
    // Every evaluation draws: these take the plain path whatever the model asks for.
    { "random draws (rm)", Texts("x^2+y^2+z^2-1+rm(0,0.001)", 10) },
    { "random events (rn)", Texts("x^2+y^2+z^2-1+0.001*rn(3,1)", 10) },
};

TEST(SurfacePaths, EveryPathGivesThePlainPathsTrianglesByteForByte)
{
    SetClockSource(Noon);
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.name);
        ExpectEveryPathGivesThePlainList(c.texts);
    }
    SetClockSource(nullptr);
}

// Which layers a sweep takes upward or downward through a range depends on the threads' pace, so
// the paths above may never go down through a seam. Here one sweep takes every layer downward, on
// the calling thread, and its piece, each run put in front of the ones before, must give the list
// built upward.
TEST(SurfacePaths, LayersTakenFromTheTopJoinIntoTheListBuiltUpward)
{
    for (const TCase& c : Cases) {
        TSurfaceModel upward;
        upward.Threads = 1;
        upward.BuildSurface(c.texts);
        const TGridLengths lengths = ExamineGridLengths(
            std::stoi(c.texts.DensidadX), std::stoi(c.texts.DensidadY), std::stoi(c.texts.DensidadZ));
        TExpress express;
        express.SetExpression(c.texts.Func);
        if (express.DrawsRandomNumbers() || lengths.CellCount() == 0)
            continue;
        SCOPED_TRACE(c.name);

        const TLayerLattice lattice(upward.OriginY, lengths.Y, upward.StepY, upward.OriginZ, lengths.Z, upward.StepZ);
        TLayerQueue queue(0, lengths.X);
        TLayerSweep sweep;
        sweep.Queue = &queue;
        sweep.Direction = TDirection::Downward;
        TSweepControl control;
        const TFormulaProgram program(*express.Compiled());
        sweep.Build({ upward.OriginX, upward.StepX, &lattice }, program, 0.0, control, {});
        ASSERT_TRUE(sweep.Finished);
        EXPECT_TRUE(sweep.Piece.empty()) << "a downward sweep fills its backward piece";

        TTriangles joined;
        AppendMoving(joined, sweep.BackwardPiece);
        EXPECT_TRUE(sweep.BackwardPiece.empty());
        ASSERT_EQ(joined.size(), upward.Triangles.size());
        EXPECT_TRUE(SameTriangles(joined.data(), upward.Triangles.data(), joined.size())) << "triangle lists differ";
    }
}

// The random cases above mean something only if the draws reach the triangles.
TEST(SurfacePaths, RandomDrawsReachTheTriangles)
{
    const TSurfaceTexts texts = Texts("x^2+y^2+z^2-1+rm(0,0.001)", 10);
    TSurfaceModel first, second;
    SetClockSource(Noon);
    first.BuildSurface(texts);
    SetClockSource(Later);
    second.BuildSurface(texts);
    SetClockSource(nullptr);
    ASSERT_GT(first.TriangleCount, 0);
    const bool same = first.Triangles.size() == second.Triangles.size()
        && SameTriangles(first.Triangles.data(), second.Triangles.data(), first.Triangles.size());
    EXPECT_FALSE(same);
}

// Ranges of layers built apart, on any number of threads, join into the whole build's list; a range
// that reaches past the last layer stops at it.
TEST(SurfacePaths, ConsecutiveRangesOfLayersJoinIntoTheWholeList)
{
    struct TSplit {
        const char* name;
        TSurfaceTexts texts;
        std::vector<TSurfaceModel::TLayerRange> ranges;
    };
    const TSplit splits[] = {
        { "sphere in three ranges", Texts("x^2+y^2+z^2-0.8", 14), { { 0, 4 }, { 5, 5 }, { 6, 13 } } },
        { "layer by layer", Texts("(sqrt(x^2+y^2)-0.6)^2+z^2-0.09", 6), { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } } },
        { "the last range reaching past the grid", Texts("x^2+y^2+z^2-0.8", 9), { { 0, 3 }, { 4, 100 } } },
        { "a cut at the x seam before layer 58",
          { "-1.5195", "-1.3948", "-1", "1", "-1", "1", "268", "2", "3", "x+1.4924+0.00002*y+0.00003*z" },
          { { 0, 57 }, { 58, 58 }, { 59, 267 } } },
        { "reversed bounds", Texts("x^2+2*y^2+3*z^2-0.7+0.2*x", 9, TBox { "1", "-1", "1", "-1", "1", "-1" }), { { 0, 4 }, { 5, 8 } } },
    };
    for (const TSplit& split : splits) {
        SCOPED_TRACE(split.name);
        TSurfaceModel whole;
        whole.BuildSurface(split.texts);
        ASSERT_GT(whole.TriangleCount, 0);
        for (const int threads : { 1, 2, 3, 7 }) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            std::vector<TTriangle> joined;
            for (const TSurfaceModel::TLayerRange& range : split.ranges) {
                TSurfaceModel layers;
                layers.Threads = threads;
                layers.Layers = range;
                layers.BuildSurface(split.texts);
                ASSERT_EQ(layers.Triangles.size(), static_cast<std::size_t>(layers.TriangleCount));
                joined.insert(joined.end(), layers.Triangles.begin(), layers.Triangles.end());
            }
            ASSERT_EQ(joined.size(), whole.Triangles.size());
            EXPECT_TRUE(SameTriangles(joined.data(), whole.Triangles.data(), joined.size()));
        }
    }
}

TEST(SurfacePaths, RangesOfLayersThatCannotBeBuilt)
{
    struct TRow {
        const char* name;
        std::string formula;
        TSurfaceModel::TLayerRange range;
        std::string message;
    };
    const TRow rows[] = {
        { "first layer past the last", "x^2+y^2+z^2-1", { 6, 9 }, "The grid has 6 layers of cells along x, 0 to 5" },
        { "negative first layer", "x^2+y^2+z^2-1", { -1, 3 }, "Range check error" },
        { "last before first", "x^2+y^2+z^2-1", { 3, 2 }, "Range check error" },
        { "random draws", "x^2+y^2+z^2-1+rm(0,0.01)", { 0, 2 },
          "Only a formula without rn and rm can be built a range of layers at a time" },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TSurfaceModel model;
        model.Layers = row.range;
        std::string message = "(none)";
        try {
            model.BuildSurface(Texts(row.formula, 6));
        } catch (const std::exception& error) {
            message = ErrorMessage(error);
        }
        EXPECT_EQ(message, row.message);
        EXPECT_EQ(model.TriangleCount, 0);
        EXPECT_TRUE(model.Triangles.empty());
    }
    // A grid without cells is empty at once for a range in its layers along x, and a range past
    // them is bad input there too.
    TSurfaceModel empty;
    empty.Layers = TSurfaceModel::TLayerRange { 2, 9 };
    EXPECT_NO_THROW(empty.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", "3", "0", "3", "x" }));
    EXPECT_EQ(empty.TriangleCount, 0);
    empty.Layers = TSurfaceModel::TLayerRange { 3, 9 };
    std::string message = "(none)";
    try {
        empty.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", "3", "0", "3", "x" });
    } catch (const std::exception& error) {
        message = ErrorMessage(error);
    }
    EXPECT_EQ(message, "The grid has 3 layers of cells along x, 0 to 2");
}

} // namespace
