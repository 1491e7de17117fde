#include "mesh/MeshMeasures.h"

#include "runtime/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    TPoint3 n = Cross(Minus(b, a), Minus(c, a));
    const double length = Length(n);
    if (!(length > 0) || !std::isfinite(length))
        return { 0, 0, 0 };
    return { n[0] / length, n[1] / length, n[2] / length };
}

TMeshStats MeasureMesh(const TWeldedMesh& mesh)
{
    TMeshStats stats;
    stats.Triangles = mesh.Faces.size();
    stats.Vertices = mesh.Positions.size();
    if (mesh.Positions.empty())
        return stats;
    stats.Min = stats.Max = mesh.Positions[0];
    for (const TPoint3& p : mesh.Positions)
        for (int i = 0; i < 3; ++i) {
            stats.Min[i] = std::min(stats.Min[i], p[i]);
            stats.Max[i] = std::max(stats.Max[i], p[i]);
        }
    // The tetrahedra are formed with the centre of the box: the sum is the same for a closed mesh
    // and loses less to cancellation than with the origin far away.
    const TPoint3 centre { (stats.Min[0] + stats.Max[0]) / 2, (stats.Min[1] + stats.Max[1]) / 2,
        (stats.Min[2] + stats.Max[2]) / 2 };
    long double area = 0, volume = 0;
    for (const TFace& face : mesh.Faces) {
        const TPoint3 a = Minus(mesh.Positions[face[0]], centre);
        const TPoint3 b = Minus(mesh.Positions[face[1]], centre);
        const TPoint3 c = Minus(mesh.Positions[face[2]], centre);
        area += Length(Cross(Minus(b, a), Minus(c, a))) / 2;
        volume += Dot(a, Cross(b, c)) / 6;
    }
    stats.Area = static_cast<double>(area);
    stats.Volume = static_cast<double>(volume);
    stats.BoundaryEdges = CountBoundaryEdges(mesh);
    return stats;
}

std::size_t CountBoundaryEdges(const TWeldedMesh& mesh)
{
    // Each edge filed under its smaller vertex: the edges of a vertex are few, so an edge of one
    // face is one whose other end no other entry of its vertex repeats.
    const std::size_t vertices = mesh.Positions.size();
    TLargeVector<std::uint32_t> start(vertices + 1, 0);
    for (const TFace& face : mesh.Faces)
        for (int e = 0; e < 3; ++e)
            ++start[std::min(face[e], face[(e + 1) % 3]) + 1];
    for (std::size_t v = 0; v < vertices; ++v)
        start[v + 1] += start[v];
    TLargeVector<std::uint32_t> filled(start.begin(), start.end() - 1);
    TLargeVector<std::uint32_t> others(3 * mesh.Faces.size());
    for (const TFace& face : mesh.Faces)
        for (int e = 0; e < 3; ++e) {
            const auto [low, high] = std::minmax(face[e], face[(e + 1) % 3]);
            others[filled[low]++] = high;
        }
    std::size_t boundary = 0;
    for (std::size_t v = 0; v < vertices; ++v)
        for (std::uint32_t i = start[v]; i < start[v + 1]; ++i) {
            std::uint32_t same = 0;
            for (std::uint32_t j = start[v]; j < start[v + 1]; ++j)
                same += others[j] == others[i];
            boundary += same == 1;
        }
    return boundary;
}
