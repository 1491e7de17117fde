// Closed surfaces come out as closed, consistently oriented meshes of the right topology and area.
//
// The same point can be reached from two tetrahedra whose edge runs the other way, and then differ
// in its last bit, so vertices are welded within a tiny tolerance before the edges are matched.
#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace {

// Vertices closer than the tolerance (in every coordinate) become one point.
class TWelder {
public:
    explicit TWelder(double tolerance) : tolerance_(tolerance) {}

    int Point(const TVec& p)
    {
        const std::array<long long, 3> cell = Cell(p);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto found = buckets_.find({ cell[0] + dx, cell[1] + dy, cell[2] + dz });
                    if (found == buckets_.end())
                        continue;
                    for (const int id : found->second)
                        if (std::abs(points_[id][0] - p[0]) <= tolerance_ && std::abs(points_[id][1] - p[1]) <= tolerance_
                            && std::abs(points_[id][2] - p[2]) <= tolerance_)
                            return id;
                }
        points_.push_back(p);
        buckets_[cell].push_back(static_cast<int>(points_.size() - 1));
        return static_cast<int>(points_.size() - 1);
    }

private:
    std::array<long long, 3> Cell(const TVec& p) const
    {
        return { static_cast<long long>(std::floor(p[0] / tolerance_)), static_cast<long long>(std::floor(p[1] / tolerance_)),
                 static_cast<long long>(std::floor(p[2] / tolerance_)) };
    }

    double tolerance_;
    std::vector<TVec> points_;
    std::map<std::array<long long, 3>, std::vector<int>> buckets_;
};

struct TMeshReport {
    int faces = 0;            // triangles with three distinct welded vertices
    int degenerate = 0;       // triangles with two or three vertices welded into one
    int vertices = 0;         // welded vertices that such triangles use
    int edges = 0;            // undirected edges of such triangles
    int unmatchedEdges = 0;   // directed edges without exactly one twin running the other way
    int inwardWindings = 0;   // faces that turn clockwise seen from outside
    int inwardNormals = 0;    // vertex normals pointing inside
    double area = 0;          // of all triangles
    int EulerCharacteristic() const { return vertices - edges + faces; }
};

// `outward` gives the outward direction of the exact surface near a point (its gradient).
TMeshReport Examine(const TTriangles& triangles, const std::function<TVec(const TVec&)>& outward)
{
    TMeshReport report;
    TWelder welder(1e-9);
    std::map<std::pair<int, int>, int> directed;
    std::set<int> used;
    for (const TTriangle& t : triangles) {
        const TVec v[3] = { VertexOf(t, 0), VertexOf(t, 1), VertexOf(t, 2) };
        const TVec cross = WindingNormal(t);
        report.area += Length(cross) / 2;
        for (int n = 0; n < 3; ++n)
            report.inwardNormals += Dot(NormalOf(t, n), outward(v[n])) <= 0;

        const int id[3] = { welder.Point(v[0]), welder.Point(v[1]), welder.Point(v[2]) };
        if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) {
            ++report.degenerate;
            continue;
        }
        ++report.faces;
        const TVec centroid { (v[0][0] + v[1][0] + v[2][0]) / 3, (v[0][1] + v[1][1] + v[2][1]) / 3, (v[0][2] + v[1][2] + v[2][2]) / 3 };
        report.inwardWindings += Dot(cross, outward(centroid)) <= 0;
        for (int n = 0; n < 3; ++n) {
            used.insert(id[n]);
            ++directed[{ id[n], id[(n + 1) % 3] }];
        }
    }
    report.vertices = static_cast<int>(used.size());
    for (const auto& [edge, count] : directed) {
        const auto twin = directed.find({ edge.second, edge.first });
        if (count != 1 || twin == directed.end() || twin->second != 1)
            ++report.unmatchedEdges;
        if (edge.first < edge.second || twin == directed.end())
            ++report.edges;
    }
    return report;
}

TEST(Mesh, StartUpSphereIsClosedOrientedOutwardWithTheAreaOfTheSphere)
{
    TSurfaceModel model;
    model.BuildSurface(StartUpTexts());
    const TMeshReport report = Examine(model.Triangles, [](const TVec& p) { return p; });
    EXPECT_GT(report.faces, 10000);
    EXPECT_EQ(report.unmatchedEdges, 0);
    EXPECT_EQ(report.EulerCharacteristic(), 2);
    EXPECT_EQ(report.inwardWindings, 0);
    EXPECT_EQ(report.inwardNormals, 0);
    EXPECT_NEAR(report.area, 4 * std::numbers::pi, 4 * std::numbers::pi * 1e-3);
    // Corners within 1e-5 of the surface pull vertices onto themselves; those triangles stay.
    EXPECT_GT(report.degenerate, 0);
}

TEST(Mesh, TorusIsClosedOrientedOutwardWithGenusOne)
{
    const double R = 0.6, r = 0.3;
    TSurfaceModel model;
    model.BuildSurface({ "-0.925", "0.925", "-0.925", "0.925", "-0.35", "0.35", "74", "74", "28", "(sqrt(x^2+y^2)-0.6)^2+z^2-0.09" });
    const auto gradient = [R](const TVec& p) {
        const double rho = std::hypot(p[0], p[1]);
        return TVec { 2 * (rho - R) * p[0] / rho, 2 * (rho - R) * p[1] / rho, 2 * p[2] };
    };
    const TMeshReport report = Examine(model.Triangles, gradient);
    EXPECT_GT(report.faces, 10000);
    EXPECT_EQ(report.unmatchedEdges, 0);
    EXPECT_EQ(report.EulerCharacteristic(), 0);
    EXPECT_EQ(report.inwardWindings, 0);
    EXPECT_EQ(report.inwardNormals, 0);
    const double area = 4 * std::numbers::pi * std::numbers::pi * R * r;
    EXPECT_NEAR(report.area, area, area * 1e-3);
}

} // namespace
