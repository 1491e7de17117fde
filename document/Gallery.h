// The gallery: surfaces that teach, each a surface file of gallery/ carried inside the program (and
// installed to share/superficies/gallery), with a box, densities and a view that show it, parameter
// ranges where it is a family, a Spanish title and a description of what it shows. The window lists
// them under "Ejemplos" by category; the companion lists them with `gallery` and builds one with
// --example NAME.
#pragma once

#include "document/SurfaceDocument.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TGalleryEntry {
    std::string Name;          // the file's name without ".superficie": ASCII, no blanks
    std::string Category;      // the file's "category", a field of gallery files alone
    TSurfaceDocument Document; // with its title and description
};

// In the order of gallery/CMakeLists.txt, which keeps each category together. Read from the files
// carried inside the program at the first call; a file that does not read is a fault of the build,
// raised here as ESurfaceFileError (the gallery's tests read every one).
std::span<const TGalleryEntry> Gallery();

// The entry of that name; nullptr when there is none.
const TGalleryEntry* FindGalleryEntry(std::string_view name);

// The categories, in the order of their first entries.
std::vector<std::string> GalleryCategories();
