// The measures of a welded mesh: size, area, signed volume, bounding box, boundary edges.
#pragma once

#include "mesh/WeldedMesh.h"
#include "surface/Vector3.h"

#include <cstddef>

struct TMeshStats {
    std::size_t Triangles = 0;
    std::size_t Vertices = 0;
    double Area = 0;
    // By the divergence theorem: the sum over the faces of the signed volumes of the tetrahedra they
    // form with a fixed point. Positive for a closed mesh whose faces turn counter-clockwise seen
    // from outside; negative when the winding is reversed. Meaningful only for a closed mesh.
    double Volume = 0;
    TPoint3 Min { 0, 0, 0 }, Max { 0, 0, 0 }; // bounding box; zeros for an empty mesh
    // Edges that only one face has: none where the mesh is closed.
    std::size_t BoundaryEdges = 0;
};

TMeshStats MeasureMesh(const TWeldedMesh& mesh);

// The number of edges (unordered pairs of vertices) that belong to exactly one face.
std::size_t CountBoundaryEdges(const TWeldedMesh& mesh);

// The unit normal of a face by its winding, (0, 0, 0) for a face without area.
TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c);
