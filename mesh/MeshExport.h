// A build's triangle list written as a mesh file: welded, every closed part turned outward, measured,
// and written whole or not at all. The companion's `mesh` and `convert` commands and the window's
// "Exportar malla" all write through WriteMeshFile.
#pragma once

#include "mesh/MeshMeasures.h"
#include "mesh/MeshWriters.h"
#include "mesh/Simplify.h"
#include "mesh/ThreeMfWriter.h"
#include "runtime/OutputFile.h"

#include <cstddef>
#include <optional>

// How a mesh is made ready for a printer. The defaults change nothing. The raw format writes the
// list as built whatever these say.
struct TPrintOptions {
    // The file in millimetres: the formula's unit is this many millimetres...
    std::optional<double> MillimetresPerUnit;
    // ... or the scale that makes the mesh's largest side this many millimetres.
    std::optional<double> LargestSide;
    // Fewer triangles, after scaling, so a largest error is in millimetres.
    std::optional<TSimplifyGoal> Simplify;
    // The objects of a 3MF file.
    T3mfObjects Objects = T3mfObjects::One;
};

// What a report tells of a written mesh.
struct TMeshFigures {
    TMeshStats Stats;                  // of the welded mesh, as the OBJ, PLY and STL files hold it
    std::size_t DegenerateDropped = 0; // triangles that welding left with two equal corners
    std::size_t NonFiniteDropped = 0;  // triangles with an infinite or NaN coordinate
    std::size_t TurnedParts = 0;       // closed parts whose faces or normals had to be turned outward
    std::optional<double> Scale;       // millimetres per unit, when the options ask for a scale
    std::optional<TSimplification> Simplified;
    std::size_t Objects = 0;           // in a 3MF file
};

// What becomes of the triangle list once it is welded.
enum class TListAfterWelding {
    Kept,     // the caller draws or exports it again
    GivenBack // cleared at once, so that the parts and the orientation of a huge mesh find its memory free
};

// Welds and measures `triangles`, writes them to `file` in `format` (the raw format writes the list as
// built, the others the welded mesh) and commits the file. The caller opens the file, before a long
// build when there is one, so that a path that takes no file is told at once; without a file
// (nullptr) the mesh is only welded and measured. With GivenBack the list is cleared once welded,
// unless a raw file is still to be written from it. The welded mesh is then scaled and simplified
// as `print` asks, and measured as the file holds it.
TMeshFigures WriteMeshFile(
    TOutputFile* file, TMeshFormat format, TTriangles& triangles, TListAfterWelding after, const TPrintOptions& print = {});
