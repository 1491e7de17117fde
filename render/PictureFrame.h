// One frame drawn into whatever context is current, from a fresh context's state: the scene set-up
// that the window makes when it opens, the viewport of the picture, and DrawFrame. The companion's
// pictures (on OSMesa) and the window's saved pictures (on an offscreen context of its own) are
// both drawn by it, so they show the same pixels as the panel.
#pragma once

#include "render/Scene.h"

// The context must be fresh (OpenGL's initial state), current, and its colour buffer at least
// projection.Width × projection.Height pixels. `colour` is the current colour the frame starts with.
void DrawPictureFrame(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour);
