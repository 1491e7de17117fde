#include "mesh/MeshExport.h"

#include "mesh/MeshOrientation.h"

#include <algorithm>

namespace {

// Multiplies every position by `scale`; normals keep their direction.
void ScaleMesh(TWeldedMesh& mesh, double scale)
{
    for (TPoint3& p : mesh.Positions)
        for (double& c : p)
            c *= scale;
}

// The millimetres per unit that the options ask for: given as such, or the one that gives the
// largest side of the mesh's box its length. None for a mesh without extent.
std::optional<double> ScaleAsked(const TWeldedMesh& mesh, const TPrintOptions& print)
{
    if (print.MillimetresPerUnit)
        return print.MillimetresPerUnit;
    if (!print.LargestSide || mesh.Positions.empty())
        return std::nullopt;
    TPoint3 low = mesh.Positions[0], high = low;
    for (const TPoint3& p : mesh.Positions)
        for (int d = 0; d < 3; ++d) {
            low[d] = std::min(low[d], p[d]);
            high[d] = std::max(high[d], p[d]);
        }
    const double side = std::max({ high[0] - low[0], high[1] - low[1], high[2] - low[2] });
    if (!(side > 0))
        return std::nullopt;
    return *print.LargestSide / side;
}

// Turns the closed parts of `mesh` outward, scales and simplifies it as `print` asks, and measures
// it as the file will hold it; `parts` are the mesh's afterwards.
TMeshFigures Prepare(TWeldedMesh& mesh, TMeshParts& parts, const TPrintOptions& print)
{
    parts = FindParts(mesh);
    TMeshFigures figures;
    figures.TurnedParts = OrientClosedPartsOutward(mesh, parts);
    figures.Scale = ScaleAsked(mesh, print);
    if (figures.Scale) {
        ScaleMesh(mesh, *figures.Scale);
        for (TMeshPart& part : parts.Parts)
            part.Volume *= *figures.Scale * *figures.Scale * *figures.Scale;
    }
    if (print.Simplify) {
        figures.Simplified = SimplifyMesh(mesh, *print.Simplify);
        parts = FindParts(mesh);
    }
    figures.Stats = MeasureMesh(mesh, parts);
    figures.DegenerateDropped = mesh.DegenerateDropped;
    figures.NonFiniteDropped = mesh.NonFiniteDropped;
    return figures;
}

} // namespace

TMeshFigures WriteMeshFile(TOutputFile* file, TMeshFormat format, TTriangles& triangles, TListAfterWelding after, const TPrintOptions& print)
{
    const bool writesRaw = file != nullptr && format == TMeshFormat::Raw;
    TWeldedMesh mesh = WeldTriangles(triangles);
    if (after == TListAfterWelding::GivenBack && !writesRaw)
        triangles.Clear();
    TMeshParts parts;
    TMeshFigures figures = Prepare(mesh, parts, print);
    if (file == nullptr)
        return figures;
    std::ostream& out = file->Stream();
    switch (format) {
    case TMeshFormat::Obj: WriteObj(out, mesh); break;
    case TMeshFormat::Ply: WritePly(out, mesh); break;
    case TMeshFormat::Stl: WriteStl(out, mesh); break;
    case TMeshFormat::Raw: WriteRaw(out, triangles); break;
    case TMeshFormat::ThreeMf:
        Write3mf(out, mesh, parts, print.Objects);
        figures.Objects = print.Objects == T3mfObjects::OnePerPart ? parts.Parts.size() : (mesh.Faces.empty() ? 0 : 1);
        break;
    }
    file->Commit();
    return figures;
}
