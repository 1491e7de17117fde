// "Recortar con una esfera": the triangles cut where they cross a sphere, so that a surface shows as
// the textbooks draw it, cut by a ball rather than by the box. A triangle inside stays as it is, one
// outside goes, and one that crosses is cut exactly on the sphere: each new corner is where an edge
// meets the sphere, with the normal of the edge's ends interpolated there and normalised. The piece
// kept (a triangle or a quadrilateral cut in two) keeps the triangle's winding. Every triangle of the
// result has its corners in the ball, so all of it lies in the ball, which is convex.
//
// No OpenGL and no window: the window draws (and, when asked, exports) a clipped copy; the build's
// own list is never changed.
#pragma once

#include "surface/Datos.h"

#include <optional>
#include <span>

struct TClipSphere {
    double X, Y, Z; // the centre
    double Radius;
};

// The sphere around the centre of the box [xMin, xMax] × [yMin, yMax] × [zMin, zMax]: of `radius`
// when given, else the largest that fits in the box (half its shortest side).
TClipSphere BoxSphere(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax,
    std::optional<double> radius = std::nullopt);

// Appends to `out` the parts of `in` inside the sphere, in the order of `in`.
void ClipToSphere(std::span<const TTriangle> in, const TClipSphere& sphere, TTriangles& out);
