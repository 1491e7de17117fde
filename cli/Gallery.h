// Classic implicit surfaces that the formula language writes well, each with a box and densities
// that show it whole and smooth. `--example NAME` starts a command from one of them.
#pragma once

#include <span>
#include <string>

struct TGalleryEntry {
    const char* Name;
    const char* Description;
    const char* Func;
    const char* XMin; const char* XMax;
    const char* YMin; const char* YMax;
    const char* ZMin; const char* ZMax;
    const char* DensidadX; const char* DensidadY; const char* DensidadZ;
};

std::span<const TGalleryEntry> Gallery();

// The entry of that name; nullptr when there is none.
const TGalleryEntry* FindGalleryEntry(const std::string& name);
