#include "cli/Commands.h"

#include "document/Gallery.h"

#include <algorithm>

namespace {

constexpr const char* Help =
    "usage: superficies-cli gallery [NAME]\n"
    "Lists the gallery's surfaces by category, each with its name and its title. With a NAME,\n"
    "writes that surface's file, with its description, view and parameters, to be kept and changed:\n"
    "  superficies-cli gallery torus > toro.superficie\n"
    "Any command that builds takes a gallery surface with --example NAME, e.g.\n"
    "  superficies-cli png --example torus -o torus.png\n"
    "and its file, view included, with --file:\n"
    "  superficies-cli png --file toro.superficie -o toro.png\n";

} // namespace

int GalleryCommand(TArguments& arguments, std::ostream& out)
{
    std::optional<std::string> name;
    const bool read = ReadWords(arguments, out, Help, nullptr, [&](const std::string& word) {
        if (TArguments::IsOption(word) || name)
            return false;
        name = word;
        return true;
    });
    if (!read)
        return 0;
    if (name) {
        const TGalleryEntry* entry = FindGalleryEntry(*name);
        if (entry == nullptr)
            throw EUsage("there is no example '" + *name + "' (superficies-cli gallery lists them)");
        out << WriteSurfaceFile(entry->Document);
        return 0;
    }
    std::size_t width = 0;
    for (const TGalleryEntry& entry : Gallery())
        width = std::max(width, entry.Name.size());
    for (const std::string& category : GalleryCategories()) {
        out << category << "\n";
        for (const TGalleryEntry& entry : Gallery())
            if (entry.Category == category)
                out << "  " << entry.Name << std::string(width + 2 - entry.Name.size(), ' ') << entry.Document.Title << "\n";
    }
    return 0;
}
