// The measures of a welded mesh: size, area, parts, boundary edges, enclosed volume, bounding box.
#pragma once

#include "mesh/MeshParts.h"
#include "mesh/WeldedMesh.h"
#include "surface/Vector3.h"

#include <cstddef>

struct TMeshStats {
    std::size_t Triangles = 0;
    std::size_t Vertices = 0;
    double Area = 0;
    std::size_t Parts = 0;         // pieces that hang together along edges
    std::size_t ClosedParts = 0;   // of which every edge has two faces
    std::size_t BoundaryEdges = 0; // edges that only one face has: none where the mesh is closed
    // By the divergence theorem: the sum over the faces of the signed volumes of the tetrahedra they
    // form with a fixed point. Positive for a closed mesh whose faces turn counter-clockwise seen
    // from outside; negative when the winding is reversed. An open mesh encloses nothing: see Closed.
    double Volume = 0;
    TPoint3 Min { 0, 0, 0 }, Max { 0, 0, 0 }; // bounding box; zeros for an empty mesh

    // Every part is closed, so Volume is the volume the mesh encloses.
    bool Closed() const { return ClosedParts == Parts; }
};

TMeshStats MeasureMesh(const TWeldedMesh& mesh);
// The same, with the parts already found.
TMeshStats MeasureMesh(const TWeldedMesh& mesh, const TMeshParts& parts);

// The unit normal of a face by its winding, (0, 0, 0) for a face without area.
TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c);
