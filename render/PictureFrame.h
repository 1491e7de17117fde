// One frame drawn into whatever context is current, from a fresh context's state: the scene set-up
// that the window makes when it opens, the viewport of the picture, and DrawFrame; or one tile of it,
// for a picture drawn in parts (PictureTiles.h). The companion's pictures (on OSMesa) and the
// window's saved pictures (on an offscreen context of their own) are all drawn by it, so they show
// the same pixels as the panel.
#pragma once

#include "render/Scene.h"

// The context must be fresh (OpenGL's initial state), current, and its colour buffer at least
// projection.Width × projection.Height pixels. `colour` is the current colour the frame starts with.
void DrawPictureFrame(const TSceneProjection& projection, const TSceneFrame& frame, const TSceneMesh& mesh,
    TSceneColour colour);

// A part of a picture: its left column and top row, and its size, in pixels.
struct TPictureTile {
    int Left, Top, Width, Height;
    bool operator==(const TPictureTile&) const = default;
};

// Draws the tile's part of the picture that DrawPictureFrame(picture, ...) draws, into the lower-left
// tile.Width × tile.Height pixels of the current framebuffer, with the projection narrowed to the
// tile. The context may be fresh or left so by an earlier tile. The whole picture as its one tile is
// DrawPictureFrame.
void DrawPictureTile(const TSceneProjection& picture, const TPictureTile& tile, const TSceneFrame& frame,
    const TSceneMesh& mesh, TSceneColour colour);
