#include "render/Picture.h"

#include "render/Offscreen.h"
#include "render/PictureFrame.h"
#include "render/StartupView.h"
#include "render/Supersample.h"
#include "render/ViewFit.h"
#include "runtime/Memory.h"

namespace {

// What the picture takes a pixel: the context's colour buffer and its copy returned, RGBA each.
constexpr std::uint64_t BytesPerPixel = 4 + 4;

} // namespace

std::vector<std::uint8_t> RenderPicture(const TSurfaceModel& model, const TPictureView& view)
{
    const int n = view.Antialias, width = view.Width * n, height = view.Height * n;
    RequireMemory(static_cast<std::uint64_t>(width) * height * BytesPerPixel);
    TSceneMesh mesh;
    if (view.Clip) {
        TTriangles clipped;
        ClipToSphere(std::span<const TTriangle>(model.Triangles.begin(), model.Triangles.end()), *view.Clip, clipped);
        mesh = NarrowTriangles(std::span<const TTriangle>(clipped.begin(), clipped.end()));
    } else {
        mesh = NarrowTriangles(model.Triangles);
    }

    double distance = view.Distance;
    float zNear = view.ZNear, zFar = view.ZFar, frustum = 1.0f;
    if (view.Fit) {
        const TViewBox box { model.XMin, model.XMax, model.YMin, model.YMax, model.ZMin, model.ZMax };
        const double tanY = Startup::FrustumMax / Startup::ZNear;
        if (const auto planes = FitView(BoundsOf(mesh).value_or(box), { view.AngleX, view.AngleY, view.AngleZ },
                tanY * view.Width / view.Height, tanY)) {
            distance = planes->Distance;
            zNear = planes->ZNear;
            zFar = planes->ZFar;
            frustum = zNear / Startup::ZNear;
        }
    }

    TOffscreenContext context(width, height);
    const TSceneProjection projection { Startup::FrustumMin * frustum, Startup::FrustumMax * frustum,
        Startup::FrustumMin * frustum, Startup::FrustumMax * frustum, zNear, zFar, width, height };
    const TSceneFrame frame { model.XMin, model.XMax, model.YMin, model.YMax, model.ZMin, model.ZMax,
        zNear, view.AngleX, view.AngleY, distance, view.LightOn, view.PolygonMode, view.Cubo,
        view.Ejes, view.AngleZ, view.Look };
    // A fresh context's current colour is white; it shows when the surface is drawn unlit and
    // neither the box nor the axes set another.
    DrawPictureFrame(projection, frame, mesh, TSceneColour());
    return ReducePicture(context.Rgba(), view.Width, view.Height, n);
}
