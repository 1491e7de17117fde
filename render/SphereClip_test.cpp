// The cut by a sphere, on built surfaces: nothing left outside the ball, the area of a plane's cut
// that of the disc, the triangles inside untouched and the winding and normals kept.
#include "render/SphereClip.h"

#include "surface/SurfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

double Distance(const double (&v)[3], const TClipSphere& s)
{
    return std::hypot(v[0] - s.X, v[1] - s.Y, v[2] - s.Z);
}

double Area(const TTriangle& t)
{
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = t.Vertex[1][i] - t.Vertex[0][i];
        v[i] = t.Vertex[2][i] - t.Vertex[0][i];
    }
    return std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]) / 2;
}

// The face's normal by its winding, against its corners' normals: the same side or not.
double Facing(const TTriangle& t)
{
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = t.Vertex[1][i] - t.Vertex[0][i];
        v[i] = t.Vertex[2][i] - t.Vertex[0][i];
    }
    const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
    double dot = 0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            dot += n[i] * t.Normal[k][i];
    return dot;
}

TSurfaceModel Built(const char* formula, const char* density)
{
    TSurfaceModel model;
    model.BuildSurface({ "-1", "1", "-1", "1", "-1", "1", density, density, density, formula });
    return model;
}

void ExpectInsideWithUnitNormals(const TTriangles& clipped, const TClipSphere& sphere)
{
    for (const TTriangle& t : clipped)
        for (int k = 0; k < 3; ++k) {
            ASSERT_LE(Distance(t.Vertex[k], sphere), sphere.Radius * (1 + 1e-12));
            ASSERT_NEAR(std::hypot(t.Normal[k][0], t.Normal[k][1], t.Normal[k][2]), 1.0, 1e-12);
        }
}

// A plane through the box cut by a sphere around the box's centre is a disc of radius R: its area
// is πR² less the slivers between the circle and the chords that replace it (under a percent at
// this grid). The winding of every piece is the plane's.
TEST(ClipToSphere, APlaneCutBySphereIsADiscOfItsArea)
{
    const TSurfaceModel plane = Built("z-0.1*x", "40");
    ASSERT_GT(plane.Triangles.size(), 1000u);
    const double facing = Facing(*std::max_element(plane.Triangles.begin(), plane.Triangles.end(),
        [](const TTriangle& a, const TTriangle& b) { return Area(a) < Area(b); }));
    struct Case { std::optional<double> radius; double disc; };
    // The plane z = 0.1x meets a sphere around the origin in an ellipse of semi-axes R/cos θ and R,
    // where tan θ = 0.1: its area is πR²·√1.01.
    const Case cases[] = { { std::nullopt, 1.0 }, { 0.6, 0.6 }, { 0.25, 0.25 } };
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.disc));
        const TClipSphere sphere = BoxSphere(-1, 1, -1, 1, -1, 1, c.radius);
        EXPECT_EQ(sphere.Radius, c.disc);
        TTriangles clipped;
        ClipToSphere(std::span(plane.Triangles.begin(), plane.Triangles.end()), sphere, clipped);
        ExpectInsideWithUnitNormals(clipped, sphere);
        double area = 0;
        for (const TTriangle& t : clipped) {
            area += Area(t);
            // Pieces without area (a cut through a corner, or the build's own) face no way.
            if (Area(t) > 1e-9) {
                EXPECT_GT(Facing(t) * facing, 0);
            }
        }
        const double expected = std::numbers::pi * c.disc * c.disc * std::sqrt(1.01);
        EXPECT_LT(area, expected);
        EXPECT_GT(area, expected * 0.99);
    }
}

// A surface cut by a ball off the box's centre: no corner outside it, every triangle that was inside
// kept bit for bit and in order, and the build's list as it was.
TEST(ClipToSphere, ASurfaceCutByABallKeepsNothingOutsideAndTheInsideAsItWas)
{
    const TSurfaceModel model = Built("x^2+y^2-z^2-0.1", "24");
    const std::size_t built = model.Triangles.size();
    const TClipSphere sphere { 0.2, -0.1, 0.3, 0.7 };
    TTriangles clipped;
    ClipToSphere(std::span(model.Triangles.begin(), model.Triangles.end()), sphere, clipped);
    ASSERT_GT(clipped.size(), 100u);
    ExpectInsideWithUnitNormals(clipped, sphere);
    EXPECT_EQ(model.Triangles.size(), built);
    std::size_t next = 0, whole = 0;
    for (const TTriangle& t : model.Triangles) {
        if (Distance(t.Vertex[0], sphere) > sphere.Radius || Distance(t.Vertex[1], sphere) > sphere.Radius
            || Distance(t.Vertex[2], sphere) > sphere.Radius)
            continue;
        ++whole;
        while (next < clipped.size() && std::memcmp(&clipped[next], &t, sizeof t) != 0)
            ++next;
        ASSERT_LT(next, clipped.size()) << "a triangle inside is missing or out of order";
        ++next;
    }
    EXPECT_GT(whole, 50u);
    EXPECT_GT(clipped.size(), whole); // and the crossing ones gave pieces
}

// A ball that holds the whole surface keeps it all; one that misses it keeps nothing.
TEST(ClipToSphere, AllOrNothing)
{
    const TSurfaceModel model = Built("x^2+y^2+z^2-0.25", "10");
    const std::span all(model.Triangles.begin(), model.Triangles.end());
    TTriangles kept, none;
    ClipToSphere(all, { 0, 0, 0, 0.6 }, kept);
    ClipToSphere(all, { 0, 0, 0, 0.3 }, none);
    ASSERT_EQ(kept.size(), model.Triangles.size());
    EXPECT_EQ(std::memcmp(kept.data(), model.Triangles.data(), kept.size() * sizeof(TTriangle)), 0);
    EXPECT_EQ(none.size(), 0u);
}

} // namespace
