// Helpers shared by the surface tests: the texts of a build, the start-up values of the window, and
// a little vector arithmetic in plain doubles.
#pragma once

#include "surface/SurfaceModel.h"

#include <array>
#include <cmath>
#include <string>

struct TBox {
    std::string XMin = "-1", XMax = "1", YMin = "-1", YMax = "1", ZMin = "-1", ZMax = "1";
};

inline TSurfaceTexts Texts(std::string formula, int density, const TBox& box = {})
{
    const std::string d = std::to_string(density);
    return TSurfaceTexts { box.XMin, box.XMax, box.YMin, box.YMax, box.ZMin, box.ZMax, d, d, d, std::move(formula) };
}

// The window's texts after start-up: the unit sphere, bounds -1 and 1, densities 50.
inline TSurfaceTexts StartUpTexts() { return Texts("x^2+y^2+z^2-1", 50); }

using TVec = std::array<double, 3>;

inline TVec Sub(const TVec& a, const TVec& b) { return { a[0] - b[0], a[1] - b[1], a[2] - b[2] }; }
inline TVec Cross(const TVec& a, const TVec& b)
{
    return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}
inline double Dot(const TVec& a, const TVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Length(const TVec& a) { return std::sqrt(Dot(a, a)); }

inline TVec VertexOf(const TTriangle& t, int v) { return { t.Vertex[v][0], t.Vertex[v][1], t.Vertex[v][2] }; }
inline TVec NormalOf(const TTriangle& t, int v) { return { t.Normal[v][0], t.Normal[v][1], t.Normal[v][2] }; }

// The right-hand normal of the triangle's vertices in their order: (B - A) x (C - A).
inline TVec WindingNormal(const TTriangle& t)
{
    return Cross(Sub(VertexOf(t, 1), VertexOf(t, 0)), Sub(VertexOf(t, 2), VertexOf(t, 0)));
}
