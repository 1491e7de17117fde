/*
 * Reads the surface files carried in the program once and serves them as an unchanging list.
 * Gallery() parses them all on its first call, through ReadSurfaceFile, and the search by name and
 * the list of categories walk that same list. Any of the three can therefore be the call that does
 * the reading and meets its errors.
 */
#include "document/Gallery.h"

#include "document/EmbeddedFile.h"

#include <algorithm>

// gallery/*.superficie, in the order of gallery/CMakeLists.txt (a source made at build time).
extern const TEmbeddedFile GalleryFiles[];
extern const std::size_t GalleryFilesCount;

namespace {

std::vector<TGalleryEntry> ReadGallery()
{
    std::vector<TGalleryEntry> entries;
    for (std::size_t i = 0; i < GalleryFilesCount; ++i) {
        const TEmbeddedFile& file = GalleryFiles[i];
        const std::string fileName = std::string("gallery/") + file.Name + ".superficie";
        TSurfaceDocument document = ReadSurfaceFile(file.Content(), fileName);
        const std::optional<std::string> category = document.KeptText("category");
        if (!category || document.Title.empty() || document.Description.empty())
            throw ESurfaceFileError("'" + fileName + "': un archivo de la galería necesita \"category\", \"title\" y \"description\"");
        entries.push_back({ file.Name, *category, std::move(document) });
    }
    return entries;
}

} // namespace

std::span<const TGalleryEntry> Gallery()
{
    // Initialised once, even with several threads. If a file fails, the exception leaves it undone
    // and the next call reads again. The entries never move afterwards, so pointers from
    // FindGalleryEntry stay good.
    static const std::vector<TGalleryEntry> entries = ReadGallery();
    return entries;
}

const TGalleryEntry* FindGalleryEntry(std::string_view name)
{
    for (const TGalleryEntry& entry : Gallery())
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

std::vector<std::string> GalleryCategories()
{
    std::vector<std::string> categories;
    for (const TGalleryEntry& entry : Gallery())
        if (std::find(categories.begin(), categories.end(), entry.Category) == categories.end())
            categories.push_back(entry.Category);
    return categories;
}
