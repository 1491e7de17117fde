// What the `mesh` command reports about a build: as aligned lines for a person, or as one JSON
// object for a script.
#pragma once

#include "mesh/MeshExport.h"
#include "surface/SurfaceModel.h"

#include <cstddef>
#include <optional>
#include <string>

// What closing at the box made, when the command was asked to.
struct TClosingSummary {
    std::optional<std::size_t> CapTriangles; // caps appended to the list (sheet's caps included)
    std::optional<double> SheetThickness;    // the list is a sheet's, of this thickness
    double Seconds = 0;
};

struct TSummary {
    std::size_t Triangles = 0; // the build's triangle list, degenerate ones included
    TMeshFigures Mesh;         // the welded mesh that the files hold
    bool RawOutput = false;    // the file written is the raw list, which keeps the build's orientation
    TClosingSummary Closing;
    TBuildTimes Times;
    double WriteSeconds = 0; // welding, measuring and writing the file
};

std::string SummaryText(const TSummary& summary);
std::string SummaryJson(const TSummary& summary);
