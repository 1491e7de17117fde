// What the `mesh` command reports about a build: as aligned lines for a person, or as one JSON
// object for a script.
#pragma once

#include "mesh/Closing.h"
#include "mesh/MeshExport.h"
#include "surface/SurfaceModel.h"

#include <cstddef>
#include <optional>
#include <string>

struct TSummary {
    std::size_t Triangles = 0; // the build's triangle list, degenerate ones included
    TMeshFigures Mesh;         // the welded mesh that the files hold
    bool RawOutput = false;    // the file written is the raw list, which keeps the build's orientation
    TClosingReport Closing;
    TBuildTimes Times;
    double WriteSeconds = 0; // welding, measuring and writing the file
};

std::string SummaryText(const TSummary& summary);
std::string SummaryJson(const TSummary& summary);
