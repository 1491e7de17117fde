#include "render/Picture.h"

#include "render/Offscreen.h"
#include "render/PictureFrame.h"
#include "render/StartupView.h"
#include "runtime/Memory.h"

namespace {

// What the picture takes a pixel: the context's colour buffer and its copy returned, RGBA each.
constexpr std::uint64_t BytesPerPixel = 4 + 4;

} // namespace

std::vector<std::uint8_t> RenderPicture(const TSurfaceModel& model, const TPictureView& view)
{
    RequireMemory(static_cast<std::uint64_t>(view.Width) * view.Height * BytesPerPixel);
    const TSceneMesh mesh = NarrowTriangles(model.Triangles);

    TOffscreenContext context(view.Width, view.Height);
    const TSceneProjection projection { Startup::FrustumMin, Startup::FrustumMax, Startup::FrustumMin,
        Startup::FrustumMax, view.ZNear, view.ZFar, view.Width, view.Height };
    const TSceneFrame frame { model.XMin, model.XMax, model.YMin, model.YMax, model.ZMin, model.ZMax,
        view.ZNear, view.AngleX, view.AngleY, view.Distance, view.LightOn, view.PolygonMode, view.Cubo,
        view.Ejes };
    // A fresh context's current colour is white; it shows when the surface is drawn unlit and
    // neither the box nor the axes set another.
    DrawPictureFrame(projection, frame, mesh, TSceneColour());
    return context.Rgba();
}
