/*
 * Joins the module's path to the folder of the running executable, opens it there and looks up one
 * symbol.
 */
#include "runtime/Module.h"

#include "runtime/Errors.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

void* LoadModuleEntry(const char* path, const char* entry, const char* what)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string file = (program.parent_path() / path).string();
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* address = module != nullptr ? dlsym(module, entry) : nullptr;
    // A module that did not open also leaves the address null, so one check reports both failures.
    if (address == nullptr)
        throw Exception(std::string("Cannot load the ") + what + ": " + dlerror());
    return address;
}
