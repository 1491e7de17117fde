#include "render/SphereClip.h"

#include <algorithm>
#include <cmath>

namespace {

struct TCorner {
    double Vertex[3], Normal[3];
};

double Outside(const double (&v)[3], const TClipSphere& s)
{
    const double dx = v[0] - s.X, dy = v[1] - s.Y, dz = v[2] - s.Z;
    return dx * dx + dy * dy + dz * dz - s.Radius * s.Radius;
}

// The point of the edge from a (inside) to b (outside) on the sphere: the root in [0, 1] of
// |a - c + t (b - a)|² = R², taken in the form that loses no digits to cancellation.
TCorner Crossing(const TCorner& a, const TCorner& b, const TClipSphere& s)
{
    const double c[3] = { s.X, s.Y, s.Z };
    double qa = 0, qb = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = b.Vertex[i] - a.Vertex[i], e = a.Vertex[i] - c[i];
        qa += d * d;
        qb += 2 * d * e;
    }
    const double qc = Outside(a.Vertex, s); // <= 0: a is inside
    const double root = std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0));
    // With qc <= 0 the roots have opposite signs (or one is 0): the wanted one is the larger.
    double t = qb >= 0 ? -2 * qc / (qb + root) : (-qb + root) / (2 * qa);
    if (!std::isfinite(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    TCorner p;
    double length = 0;
    for (int i = 0; i < 3; ++i) {
        p.Vertex[i] = a.Vertex[i] + t * (b.Vertex[i] - a.Vertex[i]);
        p.Normal[i] = a.Normal[i] + t * (b.Normal[i] - a.Normal[i]);
        length += p.Normal[i] * p.Normal[i];
    }
    length = std::sqrt(length);
    for (int i = 0; i < 3; ++i)
        p.Normal[i] = length > 0 ? p.Normal[i] / length : a.Normal[i];
    return p;
}

void Put(TTriangle& t, int k, const TCorner& c)
{
    std::copy(c.Vertex, c.Vertex + 3, t.Vertex[k]);
    std::copy(c.Normal, c.Normal + 3, t.Normal[k]);
}

} // namespace

TClipSphere BoxSphere(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax,
    std::optional<double> radius)
{
    const double shortest = std::min({ std::abs(xMax - xMin), std::abs(yMax - yMin), std::abs(zMax - zMin) });
    return { (xMin + xMax) / 2, (yMin + yMax) / 2, (zMin + zMax) / 2, radius.value_or(shortest / 2) };
}

void ClipToSphere(std::span<const TTriangle> in, const TClipSphere& sphere, TTriangles& out)
{
    for (const TTriangle& t : in) {
        bool inside[3];
        int count = 0;
        for (int k = 0; k < 3; ++k)
            count += inside[k] = Outside(t.Vertex[k], sphere) <= 0;
        if (count == 3) {
            *out.Append(1) = t;
            continue;
        }
        if (count == 0)
            continue;
        // The piece inside, corner by corner around the triangle: a corner inside, and where an
        // edge goes in or out.
        TCorner corners[3], piece[4];
        for (int k = 0; k < 3; ++k) {
            std::copy(t.Vertex[k], t.Vertex[k] + 3, corners[k].Vertex);
            std::copy(t.Normal[k], t.Normal[k] + 3, corners[k].Normal);
        }
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            if (inside[k])
                piece[n++] = corners[k];
            if (inside[k] && !inside[next])
                piece[n++] = Crossing(corners[k], corners[next], sphere);
            else if (!inside[k] && inside[next])
                piece[n++] = Crossing(corners[next], corners[k], sphere);
        }
        // A fan from the first corner: one triangle, or two for a quadrilateral.
        TTriangle* made = out.Append(static_cast<std::size_t>(n - 2));
        for (int f = 0; f + 2 < n; ++f) {
            Put(made[f], 0, piece[0]);
            Put(made[f], 1, piece[f + 1]);
            Put(made[f], 2, piece[f + 2]);
        }
    }
}
