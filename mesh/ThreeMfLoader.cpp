// Write3mf for the programs: the first call loads the 3MF module (ThreeMfModule.cpp) and every call
// goes through it. The module lies at SUPERFICIES_3MF_MODULE, a path from the program's own folder
// that holds in the build and once installed.
#include "mesh/ThreeMfWriter.h"

#include "runtime/Errors.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

using TWriteEntry = void (*)(std::ostream&, const TWeldedMesh&, const TMeshParts&, T3mfObjects);

TWriteEntry LoadWriteEntry()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = (program.parent_path() / SUPERFICIES_3MF_MODULE).string();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? dlsym(module, "SuperficiesWrite3mf") : nullptr;
    if (entry == nullptr)
        throw Exception(std::string("Cannot load the 3MF writer: ") + dlerror());
    return reinterpret_cast<TWriteEntry>(entry);
}

} // namespace

void Write3mf(std::ostream& out, const TWeldedMesh& mesh, const TMeshParts& parts, T3mfObjects objects)
{
    // Loaded once, and kept until the program ends.
    static const TWriteEntry entry = LoadWriteEntry();
    entry(out, mesh, parts, objects);
}
