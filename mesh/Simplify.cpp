#include "mesh/Simplify.h"

#include "mesh/MeshParts.h"
#include "surface/Vector3.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

TPoint3 Plus(const TPoint3& a, const TPoint3& b) { return { a[0] + b[0], a[1] + b[1], a[2] + b[2] }; }
TPoint3 Times(const TPoint3& a, double s) { return { a[0] * s, a[1] * s, a[2] * s }; }

// The point of triangle abc nearest to p, by the regions of the triangle's Voronoi diagram
// (Ericson, Real-Time Collision Detection, 5.1.5).
TPoint3 NearestOnTriangle(const TPoint3& p, const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    const TPoint3 ab = Minus(b, a), ac = Minus(c, a), ap = Minus(p, a);
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const TPoint3 bp = Minus(p, b);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return Plus(a, Times(ab, d1 / (d1 - d3)));
    const TPoint3 cp = Minus(p, c);
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return Plus(a, Times(ac, d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return Plus(b, Times(Minus(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    const double denominator = va + vb + vc;
    if (!(denominator > 0)) // a triangle without area: its nearest corner is near enough
        return Length(ap) <= Length(bp) ? (Length(ap) <= Length(cp) ? a : c) : (Length(bp) <= Length(cp) ? b : c);
    return Plus(a, Plus(Times(ab, vb / denominator), Times(ac, vc / denominator)));
}

// The triangles of a mesh filed in the cells of a uniform grid that their boxes overlap.
class TTriangleGrid {
public:
    explicit TTriangleGrid(const TWeldedMesh& mesh) : mesh_(mesh)
    {
        low_ = high_ = mesh.Positions.empty() ? TPoint3 { 0, 0, 0 } : mesh.Positions[mesh.Faces.empty() ? 0 : mesh.Faces[0][0]];
        for (const TFace& face : mesh.Faces)
            for (std::uint32_t v : face)
                for (int d = 0; d < 3; ++d) {
                    low_[d] = std::min(low_[d], mesh.Positions[v][d]);
                    high_[d] = std::max(high_[d], mesh.Positions[v][d]);
                }
        // About two triangles a cell along a surface: n triangles over a box of side L ask cells of
        // side L / sqrt(n / 2).
        const double side = std::max({ high_[0] - low_[0], high_[1] - low_[1], high_[2] - low_[2] });
        cell_ = side > 0 ? side / std::max(1.0, std::sqrt(static_cast<double>(mesh.Faces.size()) / 2)) : 1.0;
        for (int d = 0; d < 3; ++d)
            cells_[d] = std::max<std::int64_t>(1, static_cast<std::int64_t>((high_[d] - low_[d]) / cell_) + 1);
        start_.assign(static_cast<std::size_t>(cells_[0] * cells_[1] * cells_[2]) + 1, 0);
        ForEachCell([&](std::size_t cell, std::uint32_t) { ++start_[cell + 1]; });
        for (std::size_t c = 1; c < start_.size(); ++c)
            start_[c] += start_[c - 1];
        std::vector<std::uint32_t> filled(start_.begin(), start_.end() - 1);
        faces_.resize(start_.back());
        ForEachCell([&](std::size_t cell, std::uint32_t face) { faces_[filled[cell]++] = face; });
    }

    // The distance from p to the nearest triangle: the cells around p's cell are searched in shells
    // of growing radius until no triangle further out can be nearer than the nearest found.
    double Distance(const TPoint3& p) const
    {
        std::int64_t centre[3];
        for (int d = 0; d < 3; ++d)
            centre[d] = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((p[d] - low_[d]) / cell_)), 0, cells_[d] - 1);
        double best = std::numeric_limits<double>::infinity();
        const std::int64_t most = std::max({ cells_[0], cells_[1], cells_[2] });
        for (std::int64_t r = 0; r <= most; ++r) {
            // The cells not searched yet are r cells or more from p's own (or from the cell nearest to
            // p, when p lies outside the grid): at least r - 1 cells' widths away.
            if (best <= static_cast<double>(r - 1) * cell_)
                break;
            for (std::int64_t i = centre[0] - r; i <= centre[0] + r; ++i)
                for (std::int64_t j = centre[1] - r; j <= centre[1] + r; ++j)
                    for (std::int64_t k = centre[2] - r; k <= centre[2] + r; ++k) {
                        if (std::max({ std::abs(i - centre[0]), std::abs(j - centre[1]), std::abs(k - centre[2]) }) != r)
                            continue;
                        if (i < 0 || j < 0 || k < 0 || i >= cells_[0] || j >= cells_[1] || k >= cells_[2])
                            continue;
                        const std::size_t cell = static_cast<std::size_t>((i * cells_[1] + j) * cells_[2] + k);
                        for (std::uint32_t n = start_[cell]; n < start_[cell + 1]; ++n) {
                            const TFace& face = mesh_.Faces[faces_[n]];
                            const TPoint3 nearest = NearestOnTriangle(p, mesh_.Positions[face[0]], mesh_.Positions[face[1]],
                                mesh_.Positions[face[2]]);
                            best = std::min(best, Length(Minus(p, nearest)));
                        }
                    }
        }
        return best;
    }

private:
    template <typename Visit>
    void ForEachCell(Visit visit) const
    {
        for (std::uint32_t f = 0; f < mesh_.Faces.size(); ++f) {
            std::int64_t first[3], last[3];
            for (int d = 0; d < 3; ++d) {
                double low = mesh_.Positions[mesh_.Faces[f][0]][d], high = low;
                for (std::uint32_t v : mesh_.Faces[f]) {
                    low = std::min(low, mesh_.Positions[v][d]);
                    high = std::max(high, mesh_.Positions[v][d]);
                }
                first[d] = std::clamp<std::int64_t>(static_cast<std::int64_t>((low - low_[d]) / cell_), 0, cells_[d] - 1);
                last[d] = std::clamp<std::int64_t>(static_cast<std::int64_t>((high - low_[d]) / cell_), 0, cells_[d] - 1);
            }
            for (std::int64_t i = first[0]; i <= last[0]; ++i)
                for (std::int64_t j = first[1]; j <= last[1]; ++j)
                    for (std::int64_t k = first[2]; k <= last[2]; ++k)
                        visit(static_cast<std::size_t>((i * cells_[1] + j) * cells_[2] + k), f);
        }
    }

    const TWeldedMesh& mesh_;
    TPoint3 low_, high_;
    double cell_ = 1;
    std::int64_t cells_[3] = { 1, 1, 1 };
    std::vector<std::uint32_t> start_, faces_;
};

// One run of the simplifier over the mesh's faces, towards `targetTriangles`: the faces it keeps.
TLargeVector<TFace> Simplified(const TWeldedMesh& mesh, const std::vector<float>& positions, std::size_t targetTriangles, float relativeError)
{
    const std::size_t indexCount = 3 * mesh.Faces.size();
    std::vector<unsigned int> indices(indexCount), kept(indexCount);
    for (std::size_t f = 0; f < mesh.Faces.size(); ++f)
        for (int v = 0; v < 3; ++v)
            indices[3 * f + v] = mesh.Faces[f][v];
    const std::size_t count = meshopt_simplify(kept.data(), indices.data(), indexCount, positions.data(), mesh.Positions.size(),
        3 * sizeof(float), 3 * targetTriangles, relativeError, meshopt_SimplifyLockBorder, nullptr);
    TLargeVector<TFace> faces(count / 3);
    for (std::size_t f = 0; f < faces.size(); ++f)
        faces[f] = { kept[3 * f], kept[3 * f + 1], kept[3 * f + 2] };
    return faces;
}

// Removes the pairs of faces on the same three vertices wound opposite ways: the fins that a collapse
// leaves where two sheets of the mesh are pressed together. Each such pair uses each of its edges
// once in each direction, so taking it away leaves every other edge's faces as they were.
void RemoveFins(TLargeVector<TFace>& faces)
{
    std::map<std::array<std::uint32_t, 3>, std::vector<std::size_t>> byVertices;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::array<std::uint32_t, 3> key = faces[f];
        std::sort(key.begin(), key.end());
        byVertices[key].push_back(f);
    }
    std::vector<char> removed(faces.size(), 0);
    const auto wound = [&](std::size_t f) { // the rotation that starts at the smallest vertex
        const TFace& face = faces[f];
        const int first = static_cast<int>(std::min_element(face.begin(), face.end()) - face.begin());
        return face[(first + 1) % 3] < face[(first + 2) % 3];
    };
    for (const auto& [key, list] : byVertices)
        for (std::size_t a = 0; a < list.size(); ++a)
            for (std::size_t b = a + 1; b < list.size(); ++b)
                if (!removed[list[a]] && !removed[list[b]] && wound(list[a]) != wound(list[b]))
                    removed[list[a]] = removed[list[b]] = 1;
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (!removed[f])
            faces[kept++] = faces[f];
    faces.resize(kept);
}

// The edges that one face has, and those that three or more share.
std::pair<std::size_t, std::size_t> OpenAndCrowdedEdges(const TWeldedMesh& mesh)
{
    const TMeshParts parts = FindParts(mesh);
    std::size_t open = 0, crowded = 0;
    for (const TMeshPart& part : parts.Parts) {
        open += part.BoundaryEdges;
        crowded += part.CrowdedEdges;
    }
    return { open, crowded };
}

} // namespace

double LargestDistanceTo(const TLargeVector<TPoint3>& points, const TWeldedMesh& mesh)
{
    if (points.empty())
        return 0;
    if (mesh.Faces.empty())
        return std::numeric_limits<double>::infinity();
    const TTriangleGrid grid(mesh);
    double largest = 0;
    for (const TPoint3& p : points)
        largest = std::max(largest, grid.Distance(p));
    return largest;
}

TSimplification SimplifyMesh(TWeldedMesh& mesh, const TSimplifyGoal& goal)
{
    TSimplification result;
    result.TrianglesBefore = result.TrianglesAfter = mesh.Faces.size();
    if (mesh.Faces.empty())
        return result;
    std::vector<float> positions(3 * mesh.Positions.size());
    for (std::size_t v = 0; v < mesh.Positions.size(); ++v)
        for (int d = 0; d < 3; ++d)
            positions[3 * v + d] = static_cast<float>(mesh.Positions[v][d]);
    // The simplifier's errors are relative to the mesh's extent.
    const double scale = meshopt_simplifyScale(positions.data(), mesh.Positions.size(), 3 * sizeof(float));
    const float relative = goal.MaxError > 0 && scale > 0 ? static_cast<float>(goal.MaxError / scale) : std::numeric_limits<float>::max();
    const std::pair<std::size_t, std::size_t> edgesBefore = OpenAndCrowdedEdges(mesh);

    // A run towards `target` triangles, taken when it keeps the mesh's edges as closed as they were and
    // the deviation measured within the error asked. The simplifier's error is an area-weighted
    // estimate that lets a small face move further than the error, and it can press two sheets
    // together, so both are checked on the result.
    TWeldedMesh candidate;
    candidate.Positions = mesh.Positions;
    candidate.Normals = mesh.Normals;
    double deviation = 0;
    const auto acceptable = [&](std::size_t target) {
        candidate.Faces = Simplified(mesh, positions, target, relative);
        std::pair<std::size_t, std::size_t> edges = OpenAndCrowdedEdges(candidate);
        if (edges.second > edgesBefore.second) {
            RemoveFins(candidate.Faces);
            edges = OpenAndCrowdedEdges(candidate);
        }
        if (edges.first > edgesBefore.first || edges.second > edgesBefore.second)
            return false;
        deviation = LargestDistanceTo(mesh.Positions, candidate);
        return !(goal.MaxError > 0) || deviation <= goal.MaxError;
    };

    // The fewest triangles the ratio allows; when that run is not acceptable, a search between it and
    // the whole mesh (always acceptable) for the fewest that is, to within a twentieth of the mesh.
    const std::size_t total = mesh.Faces.size();
    std::size_t low = static_cast<std::size_t>(std::llround(std::clamp(goal.KeepRatio, 0.0, 1.0) * static_cast<double>(total)));
    TLargeVector<TFace> best;
    double bestDeviation = 0;
    if (acceptable(low)) {
        best = candidate.Faces;
        bestDeviation = deviation;
    } else {
        std::size_t high = total;
        while (high - low > std::max<std::size_t>(1, total / 20)) {
            const std::size_t middle = low + (high - low) / 2;
            if (acceptable(middle)) {
                high = middle;
                best = candidate.Faces;
                bestDeviation = deviation;
            } else {
                low = middle;
            }
        }
        if (best.empty()) // no run was taken: the mesh stays whole
            return result;
    }
    candidate.Faces = std::move(best);
    candidate.DegenerateDropped = mesh.DegenerateDropped;
    candidate.NonFiniteDropped = mesh.NonFiniteDropped;
    DropUnusedVertices(candidate);
    mesh = std::move(candidate);
    result.TrianglesAfter = mesh.Faces.size();
    result.LargestDeviation = bestDeviation;
    return result;
}
