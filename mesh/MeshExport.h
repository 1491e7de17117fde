// A build's triangle list as the mesh files hold it: welded, every closed part turned outward, and
// measured. The companion's `mesh` command and the window's export both write through here.
#pragma once

#include "mesh/MeshMeasures.h"
#include "mesh/MeshWriters.h"

#include <cstddef>
#include <functional>
#include <ostream>

struct TPreparedMesh {
    TWeldedMesh Mesh;
    TMeshStats Stats;             // of Mesh, as the OBJ, PLY and STL files hold it
    std::size_t TurnedParts = 0;  // closed parts whose faces or normals had to be turned outward
};

// `welded`, when given, is called as soon as the triangles have been read, before the rest of the
// work takes its own memory: a caller that writes no raw file may give the list back then.
TPreparedMesh PrepareMesh(const TTriangles& triangles, const std::function<void()>& welded = {});

// Writes the prepared mesh in `format`; the raw format writes the triangle list as built instead.
// A failed write shows in the stream's state.
void WriteMesh(std::ostream& out, TMeshFormat format, const TPreparedMesh& mesh, const TTriangles& triangles);
