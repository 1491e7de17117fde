/*
 * Splits each 18-double triangle into nine position floats and nine normal floats.
 */
#include "app/SceneMesh.h"

TSceneMesh NarrowTriangles(const double* triangles, std::size_t count)
{
    TSceneMesh mesh;
    mesh.Vertices.resize(count * 9);
    mesh.Normals.resize(count * 9);
    for (std::size_t t = 0; t < count; ++t) {
        // Triangle 2 starts at double 36, its normals at 45, and fills floats 18 to 26.
        const double* triangle = triangles + 18 * t;
        for (std::size_t i = 0; i < 9; ++i) {
            mesh.Vertices[9 * t + i] = static_cast<float>(triangle[i]);
            mesh.Normals[9 * t + i] = static_cast<float>(triangle[9 + i]);
        }
    }
    return mesh;
}
