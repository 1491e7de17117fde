#include "mesh/MeshParts.h"

#include "surface/Vector3.h"

#include <algorithm>
#include <numeric>

namespace {

// Every edge filed under its smaller vertex, with the face it comes from: the edges of one vertex
// are few, so the faces of an edge are found by a short scan of its vertex's entries.
struct TEdgeTable {
    TLargeVector<std::uint32_t> Start; // entries of vertex v: Start[v] .. Start[v + 1] - 1
    TLargeVector<std::uint32_t> Other; // the larger vertex of the edge
    TLargeVector<std::uint32_t> Face;
};

TEdgeTable MakeEdgeTable(const TWeldedMesh& mesh)
{
    TEdgeTable table;
    const std::size_t vertices = mesh.Positions.size();
    table.Start.assign(vertices + 1, 0);
    for (const TFace& face : mesh.Faces)
        for (int e = 0; e < 3; ++e)
            ++table.Start[std::min(face[e], face[(e + 1) % 3]) + 1];
    std::partial_sum(table.Start.begin(), table.Start.end(), table.Start.begin());
    TLargeVector<std::uint32_t> filled(table.Start.begin(), table.Start.end() - 1);
    table.Other.resize(3 * mesh.Faces.size());
    table.Face.resize(3 * mesh.Faces.size());
    for (std::uint32_t f = 0; f < mesh.Faces.size(); ++f)
        for (int e = 0; e < 3; ++e) {
            const auto [low, high] = std::minmax(mesh.Faces[f][e], mesh.Faces[f][(e + 1) % 3]);
            const std::uint32_t slot = filled[low]++;
            table.Other[slot] = high;
            table.Face[slot] = f;
        }
    return table;
}

// Union-find over the faces, by size, with path halving.
class TFaceSets {
public:
    explicit TFaceSets(std::size_t faces) : parent_(faces), size_(faces, 1)
    {
        std::iota(parent_.begin(), parent_.end(), 0u);
    }

    std::uint32_t Find(std::uint32_t f)
    {
        while (parent_[f] != f) {
            parent_[f] = parent_[parent_[f]];
            f = parent_[f];
        }
        return f;
    }

    void Join(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return;
        if (size_[a] < size_[b])
            std::swap(a, b);
        parent_[b] = a;
        size_[a] += size_[b];
    }

private:
    TLargeVector<std::uint32_t> parent_;
    TLargeVector<std::uint32_t> size_;
};

} // namespace

std::size_t TMeshParts::ClosedParts() const
{
    return static_cast<std::size_t>(std::count_if(Parts.begin(), Parts.end(), [](const TMeshPart& p) { return p.Closed(); }));
}

std::size_t TMeshParts::BoundaryEdges() const
{
    std::size_t edges = 0;
    for (const TMeshPart& part : Parts)
        edges += part.BoundaryEdges;
    return edges;
}

TPoint3 BoxCentre(const TWeldedMesh& mesh)
{
    if (mesh.Positions.empty())
        return { 0, 0, 0 };
    TPoint3 low = mesh.Positions[0], high = mesh.Positions[0];
    for (const TPoint3& p : mesh.Positions)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    return { (low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2 };
}

TMeshParts FindParts(const TWeldedMesh& mesh)
{
    const TEdgeTable edges = MakeEdgeTable(mesh);
    const std::size_t vertices = mesh.Positions.size();
    TFaceSets sets(mesh.Faces.size());
    // The entries of one vertex with the same other end are one edge; its faces hang together.
    const auto forEachEdge = [&](auto&& visit) {
        for (std::size_t v = 0; v < vertices; ++v)
            for (std::uint32_t i = edges.Start[v]; i < edges.Start[v + 1]; ++i) {
                bool first = true;
                std::uint32_t count = 0;
                for (std::uint32_t j = edges.Start[v]; j < edges.Start[v + 1]; ++j)
                    if (edges.Other[j] == edges.Other[i]) {
                        first = first && j >= i;
                        ++count;
                    }
                if (first)
                    visit(i, count);
            }
    };
    for (std::size_t v = 0; v < vertices; ++v)
        for (std::uint32_t i = edges.Start[v]; i < edges.Start[v + 1]; ++i)
            for (std::uint32_t j = i + 1; j < edges.Start[v + 1]; ++j)
                if (edges.Other[j] == edges.Other[i])
                    sets.Join(edges.Face[i], edges.Face[j]);

    TMeshParts parts;
    parts.PartOfFace.resize(mesh.Faces.size());
    TLargeVector<std::uint32_t> partOfRoot(mesh.Faces.size(), NoVertex);
    for (std::uint32_t f = 0; f < mesh.Faces.size(); ++f) {
        std::uint32_t& part = partOfRoot[sets.Find(f)];
        if (part == NoVertex) {
            part = static_cast<std::uint32_t>(parts.Parts.size());
            parts.Parts.emplace_back();
        }
        parts.PartOfFace[f] = part;
        ++parts.Parts[part].Faces;
    }
    forEachEdge([&](std::uint32_t i, std::uint32_t count) {
        TMeshPart& part = parts.Parts[parts.PartOfFace[edges.Face[i]]];
        part.BoundaryEdges += count == 1;
        part.CrowdedEdges += count > 2;
    });

    const TPoint3 centre = BoxCentre(mesh);
    std::vector<long double> volumes(parts.Parts.size(), 0.0L);
    for (std::uint32_t f = 0; f < mesh.Faces.size(); ++f) {
        const TPoint3 a = Minus(mesh.Positions[mesh.Faces[f][0]], centre);
        const TPoint3 b = Minus(mesh.Positions[mesh.Faces[f][1]], centre);
        const TPoint3 c = Minus(mesh.Positions[mesh.Faces[f][2]], centre);
        volumes[parts.PartOfFace[f]] += Dot(a, Cross(b, c)) / 6;
    }
    for (std::size_t p = 0; p < parts.Parts.size(); ++p)
        parts.Parts[p].Volume = static_cast<double>(volumes[p]);
    return parts;
}
