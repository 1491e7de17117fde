// A frame of the window's drawing without a display: the same scene set-up and DrawFrame, on an
// offscreen context of the picture's size, with the projection the window sets when it opens.
#pragma once

#include "render/StartupView.h"
#include "surface/SurfaceModel.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct TPictureView {
    int Width, Height;
    double AngleX, AngleY, Distance;
    bool LightOn;
    GLenum PolygonMode; // GL_FILL or GL_LINE
    bool Cubo, Ejes;
    float ZNear = Startup::ZNear, ZFar = Startup::ZFar; // the clipping planes
};

// The first frame after a build, as the window draws it when "Activa" ends (with the window's
// projection at its planes, those it opens with unless the view moved them): rows from the top,
// 4 bytes (RGBA) a pixel. A picture whose buffers do not fit in the memory the machine can give now
// is refused with EOutOfMemory before anything is drawn; so is a list too large to narrow.
std::vector<std::uint8_t> RenderPicture(const TSurfaceModel& model, const TPictureView& view);
