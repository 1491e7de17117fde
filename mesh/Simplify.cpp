#include "mesh/Simplify.h"

#include "surface/Vector3.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

// One run of the simplifier over the mesh's faces: the faces it keeps.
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
    const std::size_t target = static_cast<std::size_t>(std::llround(std::clamp(goal.KeepRatio, 0.0, 1.0) * static_cast<double>(mesh.Faces.size())));
    const TLargeVector<TPoint3> before = mesh.Positions;

    TWeldedMesh simplified;
    double error = goal.MaxError > 0 ? goal.MaxError : std::numeric_limits<double>::infinity();
    for (int attempt = 0;; ++attempt) {
        const float relative = std::isfinite(error) && scale > 0 ? static_cast<float>(error / scale) : std::numeric_limits<float>::max();
        simplified.Positions = mesh.Positions;
        simplified.Normals = mesh.Normals;
        simplified.Faces = Simplified(mesh, positions, target, relative);
        result.LargestDeviation = LargestDistanceTo(before, simplified);
        // The simplifier's error is an estimate: ask for less until the measured deviation keeps to
        // the goal; eight halvings leave a deviation of less than a percent of the one asked.
        if (!(goal.MaxError > 0) || result.LargestDeviation <= goal.MaxError || attempt == 8)
            break;
        error /= 2;
    }
    if (goal.MaxError > 0 && result.LargestDeviation > goal.MaxError) {
        simplified.Faces = mesh.Faces;
        result.LargestDeviation = 0;
    }
    simplified.DegenerateDropped = mesh.DegenerateDropped;
    simplified.NonFiniteDropped = mesh.NonFiniteDropped;
    DropUnusedVertices(simplified);
    mesh = std::move(simplified);
    result.TrianglesAfter = mesh.Faces.size();
    return result;
}
