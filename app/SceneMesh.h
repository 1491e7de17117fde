// The triangle list as the frame drawing wants it: positions and normals as floats in two packed
// arrays, three vertices per triangle. A build narrows its triangles once, so a frame only hands the
// arrays to OpenGL.
#pragma once

#include <cstddef>
#include <vector>

struct TSceneMesh {
    std::vector<float> Vertices; // x, y, z of each vertex, triangle after triangle
    std::vector<float> Normals;  // the unit normal of each vertex, in the same order

    std::size_t TriangleCount() const { return Vertices.size() / 9; }
};

// Narrows `count` triangles laid out as 18 doubles each (vertices 0, 1, 2, then normals 0, 1, 2; the
// layout of TTriangle) to the mesh, each double rounded to the nearest float.
TSceneMesh NarrowTriangles(const double* triangles, std::size_t count);
