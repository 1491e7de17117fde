// Fitting the view: the eye distance and the near and far planes that show a whole box (the box of
// the form, or the bounds of the triangles drawn), turned as the view turns it, inside the panel's
// field of view; and the angles of the standard views. It includes no OpenGL: ToEye writes out the
// modelview transform that DrawFrame (Scene.h) sets, and a test holds the two together, so FitView
// is checked against the box's corners directly.
//
// A window or a document without a view of its own fits one with
//   FitView(BoundsOf(mesh).value_or(formBox), angles, tanX, tanY)
// and takes its Distance, ZNear and ZFar (the angles stay).
#pragma once

#include "render/SceneMesh.h"

#include <optional>

struct TViewBox {
    float XMin, XMax, YMin, YMax, ZMin, ZMax;
};

struct TViewPlanes {
    double Distance; // of the eye from the origin
    float ZNear, ZFar;
};

// The turns of a frame, in degrees: a point turns first by Z about the z axis, then by Y about y,
// then by X about x (Z is the turn about the world's vertical that "Girar con z vertical" drags).
struct TViewAngles {
    double X = 0, Y = 0, Z = 0;
};

// Moved Distance away from the eye after the turns, every corner of the box lies in front of the
// near plane, behind the far one, and inside `fill` (0 to 1) of the field of view, whose half-width
// and half-height at depth 1 are tanX and tanY, touching it on one side. None for a box that is not
// finite.
std::optional<TViewPlanes> FitView(const TViewBox& box, const TViewAngles& angles, double tanX, double tanY,
    double fill = 0.95);

// The box the mesh's corners span; none for a mesh without triangles.
std::optional<TViewBox> BoundsOf(const TSceneMesh& mesh);

// The standard views: from the front (from -y, z up), from above (from +z, y up: the start-up
// view), from the side (from +x, z up) and the isometric one (from (1, 1, 1), z up).
enum class TStandardView { Front, Top, Side, Isometric };
TViewAngles StandardViewAngles(TStandardView view);

// The position of a point of the scene in eye space: turned and moved as DrawFrame moves it.
struct TEyePoint {
    double X, Y, Depth; // Depth: the distance in front of the eye
};
TEyePoint ToEye(double x, double y, double z, const TViewAngles& angles, double distance);
