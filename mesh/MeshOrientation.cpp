#include "mesh/MeshOrientation.h"

#include "surface/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// How far the vertex normals of each part agree with its faces' winding: the sum over its faces of
// each corner's normal dotted with the face's area vector.
std::vector<long double> NormalAgreement(const TWeldedMesh& mesh, const TMeshParts& parts)
{
    std::vector<long double> agreement(parts.Parts.size(), 0.0L);
    for (std::size_t f = 0; f < mesh.Faces.size(); ++f) {
        const TFace& face = mesh.Faces[f];
        const TPoint3 area = Cross(Minus(mesh.Positions[face[1]], mesh.Positions[face[0]]),
            Minus(mesh.Positions[face[2]], mesh.Positions[face[0]]));
        for (std::uint32_t v : face)
            agreement[parts.PartOfFace[f]] += Dot(mesh.Normals[v], area);
    }
    return agreement;
}

} // namespace

std::size_t OrientClosedPartsOutward(TWeldedMesh& mesh, TMeshParts& parts)
{
    std::vector<char> changed(parts.Parts.size(), 0);
    for (std::size_t f = 0; f < mesh.Faces.size(); ++f) {
        TMeshPart& part = parts.Parts[parts.PartOfFace[f]];
        if (part.Closed() && part.Volume < 0)
            std::swap(mesh.Faces[f][1], mesh.Faces[f][2]);
    }
    for (std::size_t p = 0; p < parts.Parts.size(); ++p)
        if (parts.Parts[p].Closed() && parts.Parts[p].Volume < 0) {
            parts.Parts[p].Volume = -parts.Parts[p].Volume;
            changed[p] = 1;
        }

    const std::vector<long double> agreement = NormalAgreement(mesh, parts);
    std::vector<char> negate(parts.Parts.size(), 0);
    bool any = false;
    for (std::size_t p = 0; p < parts.Parts.size(); ++p)
        if (parts.Parts[p].Closed() && agreement[p] < 0) {
            negate[p] = changed[p] = 1;
            any = true;
        }

    if (any) {
        // Each vertex takes the choice of the first face that uses it; a face of a part that chose
        // otherwise gets a copy of the vertex with the other choice.
        enum : char { Unseen, Keep, Negate };
        std::vector<char> choice(mesh.Positions.size(), Unseen);
        std::vector<std::uint32_t> copy(mesh.Positions.size(), NoVertex);
        for (std::size_t f = 0; f < mesh.Faces.size(); ++f)
            for (std::uint32_t& v : mesh.Faces[f]) {
                const char wanted = negate[parts.PartOfFace[f]] ? Negate : Keep;
                if (choice[v] == Unseen)
                    choice[v] = wanted;
                if (choice[v] == wanted)
                    continue;
                if (copy[v] == NoVertex) {
                    copy[v] = static_cast<std::uint32_t>(mesh.Positions.size());
                    const TPoint3 position = mesh.Positions[v], normal = mesh.Normals[v];
                    mesh.Positions.push_back(position);
                    mesh.Normals.push_back(normal);
                    choice.push_back(wanted);
                }
                v = copy[v];
            }
        for (std::size_t v = 0; v < mesh.Normals.size(); ++v)
            if (choice[v] == Negate)
                for (double& c : mesh.Normals[v])
                    c = -c;
    }

    std::size_t count = 0;
    for (char c : changed)
        count += c != 0;
    return count;
}
