// Fewer triangles for a welded mesh, with meshoptimizer's simplifier (edge collapses that keep the
// topology): a closed mesh stays closed, and an open mesh keeps its boundary where it is (the
// simplifier is told to lock the vertices on it). The vertices that stay are the mesh's own, so the
// simplified mesh keeps their positions and normals exactly.
#pragma once

#include "mesh/WeldedMesh.h"

#include <cstddef>

struct TSimplifyGoal {
    double KeepRatio = 1; // the fraction of the triangles to keep, 0 to 1 (1: no count to reach)
    double MaxError = 0;  // the largest deviation allowed, in the mesh's units (0: none asked)
};

struct TSimplification {
    std::size_t TrianglesBefore = 0, TrianglesAfter = 0;
    // Measured, not the simplifier's estimate: the largest distance from a vertex of the mesh as it
    // was to the simplified mesh.
    double LargestDeviation = 0;
};

// Simplifies `mesh` in place towards `goal`: as few triangles as the ratio asks, without passing the
// largest error. The simplifier's own error is an area-weighted estimate, not a bound, and a collapse
// may press two sheets together; so every result is measured and checked (no edge left open or
// shared by more faces than before, once the fins between pressed sheets are taken away), and when
// the ratio's result fails, the fewest triangles that pass are searched for between it and the whole
// mesh. Vertices that no face uses any more are dropped.
TSimplification SimplifyMesh(TWeldedMesh& mesh, const TSimplifyGoal& goal);

// The largest distance from any of `points` to the triangles of `mesh` (0 when there are no points;
// infinite when there are points but no triangles).
double LargestDistanceTo(const TLargeVector<TPoint3>& points, const TWeldedMesh& mesh);
