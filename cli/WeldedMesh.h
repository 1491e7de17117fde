// The triangle list as a mesh with shared vertices, and the measures of that mesh.
//
// The extraction computes the crossing of an edge once per tetrahedron that has the edge, so the same
// point of the surface can come out of two tetrahedra differing in its last bits. Welding takes
// vertices that agree within a tiny tolerance (a fraction of the diagonal of the vertices' bounding
// box) as one, so that the mesh is closed wherever the surface is. Triangles that welding leaves with
// two equal corners, and triangles with a coordinate that is not finite, are left out.
#pragma once

#include "cli/LargeAllocator.h"
#include "surface/Datos.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TWeldedMesh {
    TLargeVector<TPoint3> Positions;                  // the distinct vertices
    TLargeVector<TPoint3> Normals;                    // a unit normal for each of them
    TLargeVector<std::array<std::uint32_t, 3>> Faces; // three vertex numbers a triangle, list order
    std::size_t DegenerateDropped = 0;                // triangles left with two equal corners
    std::size_t NonFiniteDropped = 0;                 // triangles with an infinite or NaN coordinate
};

// Two vertices are one when every coordinate differs by at most this fraction of the box diagonal.
constexpr double WeldTolerance = 1e-9;

// Welds the corners of `count` triangles. A vertex takes the normal that the extraction gave its
// first occurrence; where that is not a unit vector (a zero gradient), the area-weighted normal of
// the faces around it.
TWeldedMesh WeldTriangles(const TTriangle* triangles, std::size_t count, double tolerance = WeldTolerance);

struct TMeshStats {
    std::size_t Triangles = 0;
    std::size_t Vertices = 0;
    double Area = 0;
    // By the divergence theorem: the sum over the faces of the signed volumes of the tetrahedra they
    // form with a fixed point. Positive for a closed mesh whose faces turn counter-clockwise seen
    // from outside; negative when the winding is reversed.
    double Volume = 0;
    TPoint3 Min { 0, 0, 0 }, Max { 0, 0, 0 }; // bounding box; zeros for an empty mesh
};

TMeshStats MeasureMesh(const TWeldedMesh& mesh);

// The unit normal of a face by its winding, (0, 0, 0) for a face without area.
TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c);
