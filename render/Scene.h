// The OpenGL work of the viewer: the fixed scene state and the drawing of one frame. It includes no
// window toolkit, so the window and an offscreen renderer draw with the same calls and get the same
// pixels. Everything a frame depends on is in the arguments; the only OpenGL state that carries from
// one frame to the next and shows is the current colour, which the caller keeps in a TSceneColour.
//
// A renderer with a fresh context of width × height pixels draws what the window draws with:
//   SetDepthAndShading(); SetProjectionAndLighting(projection); glViewport(0, 0, width, height);
//   DrawFrame(frame, mesh, colour);
// (colour starts white, OpenGL's initial current colour, and is passed again to the next frame.)
#pragma once

#include "render/SceneMesh.h"

#include <GL/gl.h>

// The frustum of the projection, set once. Left and right are scaled by width/height so that the
// scene keeps its proportions on a panel that is not square.
struct TSceneProjection {
    float XMin, XMax, YMin, YMax, ZNear, ZFar;
    int Width, Height; // the panel, in pixels
};

// The colours of the two sides (each lit with a quarter of its colour as ambient and three quarters
// as diffuse light), which side is the front, and the colour by height. The defaults are the
// start-up look: blue in front, with the highlights, green behind.
struct TSceneLook {
    struct TColour {
        float Red, Green, Blue;
        bool operator==(const TColour&) const = default;
    };
    static constexpr TColour DefaultFront { 0.0f, 0.0f, 1.0f }, DefaultBack { 0.0f, 1.0f, 0.0f };
    TColour Front = DefaultFront, Back = DefaultBack;
    bool InvertFaces = false;    // the back of the triangles is drawn as the front is, and the front as the back
    bool ColourByHeight = false; // both sides take the colour of their height in the box (HeightColour)
    bool operator==(const TSceneLook&) const = default;
};

// The colour by height: t from 0 (the box's bottom) to 1 (its top) through blue, cyan, green,
// yellow and red, linearly between them; t outside is held at the ends.
TSceneLook::TColour HeightColour(float t);

// The view values, the box and the switches that one frame is drawn from.
struct TSceneFrame {
    float XMin, XMax, YMin, YMax, ZMin, ZMax; // the box ("Cubo") and the ends of the x and y axes
    float ZNear;                              // the z axis ends at ZNear + 50
    double AngleX, AngleY, Distance;          // degrees, degrees, eye distance
    bool LightOn;                             // lighting while the frame is drawn
    GLenum PolygonMode;                       // GL_FILL or GL_LINE, for both faces
    bool Cubo;                                // draw the edges of the box
    bool Ejes;                                // draw the three axes
    double AngleZ = 0;                        // degrees about z, turned before the other two
    TSceneLook Look = {};
};

// The current colour (red, green, blue) at the start of a frame and, after DrawFrame, at its end.
struct TSceneColour {
    float Red = 1.0f, Green = 1.0f, Blue = 1.0f;
};

// The fixed scene state comes in two halves, set in this order once per context (the window sets
// the first before it reads the bounds, the second after). The first: depth test, normalising,
// smooth shading, depth function, perspective hint.
void SetDepthAndShading();
// The second: the projection (SceneProjection), filled polygons, clear depth, the light and the two
// materials of the start-up look.
void SetProjectionAndLighting(const TSceneProjection& projection);
// The first step of SetProjectionAndLighting alone: the projection's frustum, leaving the modelview
// matrix current. A view that moves its planes sets the projection again with it.
void SceneProjection(const TSceneProjection& projection);

// Clears to white, sets lighting, the polygon mode, the materials of frame.Look and the modelview
// matrix, and draws the box, the axes and the triangles. Does not present the frame and checks no OpenGL error.
void DrawFrame(const TSceneFrame& frame, const TSceneMesh& mesh, TSceneColour& colour);

// The parts of a frame; the lighting attributes are saved and restored around the two line sets.
void DrawCube(const TSceneFrame& frame, TSceneColour& colour);
void DrawAxes(const TSceneFrame& frame, TSceneColour& colour);
// Two ways to draw the triangles with the same pixels: indexed vertex arrays (what frames use) and one
// begin/end per triangle (kept to check the first against).
// With `colours` (red, green, blue of every corner, in the mesh's order), the corners take them as
// their ambient and diffuse colour on both sides, or as their colour unlit; the current colour and
// the materials are left as found.
void DrawTrianglesArrays(const TSceneMesh& mesh, const float* colours = nullptr);
void DrawTrianglesImmediate(const TSceneMesh& mesh);
