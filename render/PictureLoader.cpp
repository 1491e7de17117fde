// RenderPicture for a program that does not link OSMesa: the first call loads the picture module
// (PictureModule.cpp) and every call goes through it. The module lies at SUPERFICIES_PICTURE_MODULE,
// a path from the program's own folder that holds in the build and once installed; it is opened by
// that path, so that the program needs no run path of its own to search at every start.
#include "render/Picture.h"

#include "runtime/Errors.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

using TRenderEntry = void (*)(const TSurfaceModel&, const TPictureView&, std::vector<std::uint8_t>&);

TRenderEntry LoadRenderEntry()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = (program.parent_path() / SUPERFICIES_PICTURE_MODULE).string();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, "SuperficiesRenderPicture") : nullptr;
    if (entry == nullptr)
        throw Exception(std::string("Cannot load the picture renderer: ") + dlerror());
    return reinterpret_cast<TRenderEntry>(entry);
}

} // namespace

std::vector<std::uint8_t> RenderPicture(const TSurfaceModel& model, const TPictureView& view)
{
    // Loaded once, and kept until the program ends.
    static const TRenderEntry entry = LoadRenderEntry();
    std::vector<std::uint8_t> rgba;
    entry(model, view, rgba);
    return rgba;
}
