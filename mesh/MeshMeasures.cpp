#include "mesh/MeshMeasures.h"

#include <algorithm>
#include <cmath>

TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    TPoint3 n = Cross(Minus(b, a), Minus(c, a));
    const double length = Length(n);
    if (!(length > 0) || !std::isfinite(length))
        return { 0, 0, 0 };
    return { n[0] / length, n[1] / length, n[2] / length };
}

TMeshStats MeasureMesh(const TWeldedMesh& mesh) { return MeasureMesh(mesh, FindParts(mesh)); }

TMeshStats MeasureMesh(const TWeldedMesh& mesh, const TMeshParts& parts)
{
    TMeshStats stats;
    stats.Triangles = mesh.Faces.size();
    stats.Vertices = mesh.Positions.size();
    stats.Parts = parts.Parts.size();
    stats.ClosedParts = parts.ClosedParts();
    stats.BoundaryEdges = parts.BoundaryEdges();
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
    const TPoint3 centre = BoxCentre(mesh);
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
    return stats;
}
