// RenderPicture for a program that does not link OSMesa: the first call loads the picture module
// (PictureModule.cpp) and every call goes through it. The module lies at SUPERFICIES_PICTURE_MODULE
// from the program's own folder, in the build as once installed.
#include "render/Picture.h"

#include "runtime/Module.h"

std::vector<std::uint8_t> RenderPicture(const TSurfaceModel& model, const TPictureView& view)
{
    using TRenderEntry = void (*)(const TSurfaceModel&, const TPictureView&, std::vector<std::uint8_t>&);
    static const auto entry = reinterpret_cast<TRenderEntry>(
        LoadModuleEntry(SUPERFICIES_PICTURE_MODULE, "SuperficiesRenderPicture", "picture renderer"));
    std::vector<std::uint8_t> rgba;
    entry(model, view, rgba);
    return rgba;
}
