// What the mesh tests share: a plain welder to check the fast one against, and the checks of a
// closed, consistently wound mesh.
#pragma once

#include "mesh/WeldedMesh.h"
#include "surface/Vector3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

// The simplest welder: a map from cells one tolerance wide to the vertices in them, searched with
// the 26 cells around. A corner is the first vertex within the tolerance in every coordinate, or a
// new one. It gives what WeldTriangles gives before normals: the same vertex numbers and faces.
class TReferenceWelder {
public:
    explicit TReferenceWelder(double tolerance) : tolerance_(tolerance) {}

    std::uint32_t Point(const TPoint3& p)
    {
        const std::array<long long, 3> cell = Cell(p);
        std::uint32_t found = NotFound;
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto bucket = buckets_.find({ cell[0] + dx, cell[1] + dy, cell[2] + dz });
                    if (bucket == buckets_.end())
                        continue;
                    for (const std::uint32_t id : bucket->second)
                        if (id < found && Near(points_[id], p))
                            found = id;
                }
        if (found != NotFound)
            return found;
        points_.push_back(p);
        buckets_[cell].push_back(static_cast<std::uint32_t>(points_.size() - 1));
        return static_cast<std::uint32_t>(points_.size() - 1);
    }

    const std::vector<TPoint3>& Points() const { return points_; }

    static constexpr std::uint32_t NotFound = 0xFFFFFFFF;

private:
    bool Near(const TPoint3& a, const TPoint3& b) const
    {
        return std::abs(a[0] - b[0]) <= tolerance_ && std::abs(a[1] - b[1]) <= tolerance_
            && std::abs(a[2] - b[2]) <= tolerance_;
    }

    std::array<long long, 3> Cell(const TPoint3& p) const
    {
        const double size = tolerance_ > 0 ? tolerance_ : 1.0;
        return { static_cast<long long>(std::floor(p[0] / size)), static_cast<long long>(std::floor(p[1] / size)),
            static_cast<long long>(std::floor(p[2] / size)) };
    }

    double tolerance_;
    std::vector<TPoint3> points_;
    std::map<std::array<long long, 3>, std::vector<std::uint32_t>> buckets_;
};

// The faces of `count` triangles welded by the reference welder with WeldTriangles' rules: the
// tolerance is `fraction` of the finite triangles' box diagonal, triangles with a coordinate that
// is not finite or with two corners welded into one are left out, and the vertices that the faces
// kept use are numbered in the order of their first corner.
inline std::vector<TFace> ReferenceFaces(const TTriangle* triangles, std::size_t count, double fraction = WeldTolerance)
{
    const auto finite = [](const TTriangle& t) {
        for (const auto& v : t.Vertex)
            for (double c : v)
                if (!std::isfinite(c))
                    return false;
        return true;
    };
    TPoint3 low {}, high {};
    bool any = false;
    for (std::size_t t = 0; t < count; ++t)
        if (finite(triangles[t]))
            for (const auto& v : triangles[t].Vertex)
                for (int i = 0; i < 3; ++i) {
                    low[i] = any ? std::min(low[i], v[i]) : v[i];
                    high[i] = any ? std::max(high[i], v[i]) : v[i];
                    any = true;
                }
    TReferenceWelder welder(Length(Minus(high, low)) * fraction);
    std::vector<TFace> faces;
    for (std::size_t t = 0; t < count; ++t) {
        if (!finite(triangles[t]))
            continue;
        TFace face;
        for (int v = 0; v < 3; ++v)
            face[v] = welder.Point({ triangles[t].Vertex[v][0], triangles[t].Vertex[v][1], triangles[t].Vertex[v][2] });
        if (face[0] != face[1] && face[1] != face[2] && face[0] != face[2])
            faces.push_back(face);
    }
    // The welder numbers vertices by their first corner; those that no face kept uses go.
    std::map<std::uint32_t, std::uint32_t> renumber;
    for (const TFace& face : faces)
        for (std::uint32_t v : face)
            renumber[v] = 0;
    std::uint32_t next = 0;
    for (auto& [id, number] : renumber)
        number = next++;
    for (TFace& face : faces)
        for (std::uint32_t& v : face)
            v = renumber[v];
    return faces;
}

// Every directed edge a→b of a closed, consistently wound mesh is matched by exactly one b→a.
template <typename Faces>
::testing::AssertionResult ClosedAndConsistent(const Faces& faces)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& f : faces)
        for (int e = 0; e < 3; ++e)
            ++edges[{ f[e], f[(e + 1) % 3] }];
    std::size_t open = 0, doubled = 0;
    for (const auto& [edge, count] : edges) {
        if (count > 1)
            ++doubled;
        const auto reverse = edges.find({ edge.second, edge.first });
        if (reverse == edges.end() || reverse->second != count)
            ++open;
    }
    if (open == 0 && doubled == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << open << " edges without their reverse, " << doubled
                                         << " directed edges used twice, of " << edges.size();
}

// V - E + F, counting the vertices that faces use.
template <typename Faces>
long EulerCharacteristic(const Faces& faces)
{
    std::set<std::uint32_t> vertices;
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (const auto& f : faces)
        for (int e = 0; e < 3; ++e) {
            vertices.insert(f[e]);
            edges.insert(std::minmax(f[e], f[(e + 1) % 3]));
        }
    return static_cast<long>(vertices.size()) - static_cast<long>(edges.size()) + static_cast<long>(faces.size());
}
