// The surface build: the state that the main window holds about the sampled box, the grid and the
// triangle list, and the methods that rebuild them from the texts of the window's controls. It
// knows nothing of Qt or OpenGL; the window derives from it, and tests and tools use it directly.
//
// A build reads the bounds and the densities, compiles the formula, samples F at the eight corners
// of every cell, cuts each cell into the six tetrahedra of CubeTetrahedra and appends the triangles
// of F = 0, each vertex with a unit normal from the numerical gradient of F.
#pragma once

#include "formula/Parsglb.h"
#include "surface/Datos.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>

class TExpress;
class TFormulaProgram;
class TLayerRanges;
struct TLayerGeometry;

// The texts of the window's controls, as typed (bytes, Latin-1).
struct TSurfaceTexts {
    std::string XMin, XMax, YMin, YMax, ZMin, ZMax; // edXmin, edXmax, edYmin, edYmax, edZmin, edZmax
    std::string DensidadX, DensidadY, DensidadZ;    // edDensidadX, edDensidadY, edDensidadZ
    std::string Func;                               // edFunc
};

// Wall-clock seconds of the phases of the last build that got that far (0 for a phase not reached).
struct TBuildTimes {
    double Compile = 0; // reading the bounds, compiling the formula, sizing the grid
    double Sample = 0;  // F at every corner
    double Extract = 0; // triangles and normals
};

class TSurfaceModel {
public:
    float XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 0;
    double StepX = 0, StepY = 0, StepZ = 0, OriginX = 0, OriginY = 0, OriginZ = 0;
    TGrids Grid;
    std::int32_t TriangleCount = 0;
    TTriangles Triangles;

    // A build takes one of three paths, all of which give the same triangle list byte for byte:
    // - by layers (the default for a formula without rn and rm): the grid is never held; each layer
    //   of cells (one i) is sampled and extracted in turn, the layers split among Threads threads;
    // - reusing, with a whole grid, when KeepGrid is set;
    // - plain, with a whole grid and every evaluation as written (eight per cell, six per vertex), on
    //   the calling thread, for a formula with rn or rm (every evaluation draws from the generator,
    //   so all must run in order) or when ReuseEvaluations is false.
    // The reusing paths evaluate F once for each bit pattern of corner coordinates and make a normal
    // once for each bit pattern of a vertex, which gives exactly the values that evaluating again
    // would.
    bool ReuseEvaluations = true;

    // The threads of a build by layers; 0 (the default) for one per core (CoreCount). A build uses
    // no more threads than the layers it builds.
    int Threads = 0;

    // Only the layers of cells First to Last (i counted from 0, both included); the whole grid when
    // unset. The lists of consecutive ranges, joined, are the whole build's list. A range is built
    // by layers whatever ReuseEvaluations and KeepGrid say; a formula with rn or rm raises
    // Exception, since its draws depend on every evaluation before. Last past the grid's last layer
    // is taken as the last layer; First past it raises Exception, even where the grid has no cells.
    struct TLayerRange {
        std::int32_t First = 0, Last = 0;
    };
    std::optional<TLayerRange> Layers;

    // The values of the parameters a to f that a build's expression component starts with, given to
    // it before the formula is assigned. The window leaves them at the engine's own default.
    std::array<long double, 6> Params { DefaultParameterValue, DefaultParameterValue, DefaultParameterValue,
        DefaultParameterValue, DefaultParameterValue, DefaultParameterValue };

    // Told the fraction of the build done (0 to 1) a few hundred times at most per build, on the
    // thread that called BuildSurface; never called when empty. It must not touch this model. It may
    // raise to abandon the build, which then ends as a failed one with that exception.
    std::function<void(double fraction)> Progress;
    // Told the fraction done too, but wherever the build looks at its progress, far more often than
    // Progress: after every row of cells of the calling thread's own share, and every few
    // milliseconds while it waits for the others. The same rules hold as for Progress; raising here
    // is how the window's "Cancelar" is heard within milliseconds, where the next 1/256 of a long
    // build can take seconds.
    std::function<void(double fraction)> Poll;

    // When false (the default), the grid is given back as soon as the triangles exist: it can take
    // gigabytes, and nothing reads it afterwards; a build by layers never holds one. When true, the
    // build takes a grid path and keeps the grid: tests that examine the samples set it.
    bool KeepGrid = false;

    TBuildTimes LastBuildTimes;

    // Rebuilds Grid, TriangleCount and Triangles from the texts. Raises on bad input: EConvertError
    // for a bound or density that is not a number, EExpressError for a formula that does not compile,
    // ERangeError for a negative density, EOutOfMemory for a grid, layers or list larger than the
    // machine can give; the state left is what the steps before the failing one made of it, except
    // that a grid made by this build is given back. A grid without cells in some direction gives no
    // triangles and no error, at once.
    //
    // A build that fails or is abandoned while it extracts keeps a beginning of the list it would
    // have made: on the grid paths the triangles appended before; by layers, the triangles of the
    // ranges of layers before the first one that did not finish, then what that one had made from
    // its first layer upward. No
    // thread of the build runs on after it returns or raises.
    void BuildSurface(const TSurfaceTexts& texts);

    // Appends the triangles of every cell of Grid, cell after cell (k fastest), for F = isoValue.
    void PolygonizeGrid(TExpress& express, double isoValue);
    // The six tetrahedra of one cell, 0 to 5.
    void PolygonizeCell(const TGridCell& cell, TExpress& express, double isoValue);
    // One tetrahedron of a cell: appends 0, 1 or 2 triangles with their normals.
    void PolygonizeTetrahedron(int tetrahedron, const TGridCell& cell, double isoValue, TExpress& express);

    // The point where F = isoValue on the segment from p1 (value v1) to p2 (value v2), linearly
    // interpolated; an end within 1e-5 of isoValue is taken as it is.
    static TPoint3 InterpolateVertex(const TPoint3& p1, const TPoint3& p2, double isoValue, double v1, double v2);

    // The first step of a build, which the window takes alone when it starts: XMin, XMax, YMax, YMin,
    // ZMin, ZMax from their texts, in that order, each stored as soon as it is read, so a text that
    // is not a number (EConvertError) leaves the bounds before it new and those after it as they were.
    void ReadBounds(const TSurfaceTexts& texts);

private:
    bool Reusing(const TExpress& express) const;
    bool ByLayers(const TExpress& express) const;
    int ThreadCount(const TLayerRange& layers) const;
    // Before a build by layers: the range of layers lies in the grid (LayersToBuild), and the machine
    // can give the memory of its threads.
    void CheckLayerBuild(const TGridLengths& lengths) const;

    // The build by layers (BuildLayers.cpp) in its steps: the layers to build, from Layers; the
    // sweeps run on their threads, giving back the failure, if any, that ended them; then the join.
    void BuildLayers(TExpress& express, const TGridLengths& lengths);
    TLayerRange LayersToBuild(const TGridLengths& lengths) const;
    std::exception_ptr RunLayerSweeps(
        TLayerRanges& ranges, const TLayerGeometry& geometry, const TFormulaProgram& program, double rows);

    void SampleGrid(TExpress& express);
    void SampleGridPlain(TExpress& express);
    void SampleGridReusing(TExpress& express);
    TTriangle* AppendTriangles(int count);
    void ReportProgress(double fraction);

    // The last 1/256 step of the build's progress told to Progress.
    int progressStep_ = -1;
};

// The cores of the machine, at least 1.
int CoreCount();

// Scales (x, y, z) to length 1 in place; a vector of length 0 or NaN stays as it is.
void NormalizeVector(double& x, double& y, double& z);

// The number of entries before the first -1 (the whole row when there is none).
int CountToTerminator(std::span<const std::int32_t> row);
