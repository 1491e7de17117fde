#include "render/ViewFit.h"

#include "render/StartupView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TEyePoint ToEye(double x, double y, double z, const TViewAngles& angles, double distance)
{
    const double az = angles.Z * std::numbers::pi / 180, ay = angles.Y * std::numbers::pi / 180,
                 ax = angles.X * std::numbers::pi / 180;
    // About z, then about y, then about x, counter-clockwise looking down each axis, as glRotate turns.
    const double x0 = x * std::cos(az) - y * std::sin(az);
    const double y0 = x * std::sin(az) + y * std::cos(az);
    const double x1 = x0 * std::cos(ay) + z * std::sin(ay);
    const double z1 = -x0 * std::sin(ay) + z * std::cos(ay);
    const double y2 = y0 * std::cos(ax) - z1 * std::sin(ax);
    const double z2 = y0 * std::sin(ax) + z1 * std::cos(ax);
    return { x1, y2, distance - z2 };
}

std::optional<TViewPlanes> FitView(const TViewBox& box, const TViewAngles& angles, double tanX, double tanY,
    double fill)
{
    const float bounds[6] = { box.XMin, box.XMax, box.YMin, box.YMax, box.ZMin, box.ZMax };
    if (!std::all_of(bounds, bounds + 6, [](float b) { return std::isfinite(b); }))
        return std::nullopt;
    // Each corner at eye distance 0 gives the distance the eye needs to see it; the largest wins.
    double distance = -INFINITY, nearest = INFINITY, farthest = -INFINITY;
    double size = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const TEyePoint p = ToEye(bounds[corner & 1], bounds[2 + (corner >> 1 & 1)], bounds[4 + (corner >> 2)],
            angles, 0.0);
        distance = std::max(distance, -p.Depth + std::max(std::abs(p.X) / (tanX * fill), std::abs(p.Y) / (tanY * fill)));
        nearest = std::min(nearest, p.Depth);
        farthest = std::max(farthest, p.Depth);
        size = std::max({ size, std::abs(p.X), std::abs(p.Y), std::abs(p.Depth) });
    }
    // A flat box seen edge-on needs no distance at all: keep the near plane a little in front of it.
    const double margin = std::max(size, 1e-3) * 0.05;
    distance = std::max(distance, margin - nearest);
    const double nearDepth = distance + nearest, farDepth = distance + farthest;
    TViewPlanes planes;
    planes.Distance = distance;
    planes.ZNear = static_cast<float>(std::max(nearDepth * 0.9, margin * 0.5));
    // Never nearer than the start-up far plane, so the axes keep their length on screen.
    planes.ZFar = static_cast<float>(std::max(farDepth * 1.1, static_cast<double>(Startup::ZFar)));
    return planes;
}

std::optional<TViewBox> BoundsOf(const TSceneMesh& mesh)
{
    if (mesh.TriangleCount() == 0)
        return std::nullopt;
    float low[3] = { INFINITY, INFINITY, INFINITY }, high[3] = { -INFINITY, -INFINITY, -INFINITY };
    // Only the corners that triangles use: every stored corner is one of them.
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], mesh.Vertices[i]);
        high[i % 3] = std::max(high[i % 3], mesh.Vertices[i]);
    }
    return TViewBox { low[0], high[0], low[1], high[1], low[2], high[2] };
}

TViewAngles StandardViewAngles(TStandardView view)
{
    // Tilting by -90° about x stands z up with y going away from the eye; a turn about z then
    // chooses the side seen. The isometric tilt leaves the eye atan(1/√2) above the horizon.
    switch (view) {
    case TStandardView::Front:
        return { -90, 0, 0 };
    case TStandardView::Side:
        return { -90, 0, -90 };
    case TStandardView::Isometric:
        return { -90 + std::atan(1 / std::numbers::sqrt2) * 180 / std::numbers::pi, 0, -135 };
    case TStandardView::Top:
        break;
    }
    return { 0, 0, 0 };
}
