// Anonymous memory taken straight from the kernel, for the two big blocks of a build. The kernel
// hands out zeroed pages lazily, so a mapping costs nothing until it is written, and a mapping can
// grow in place or move without its contents being copied.
#pragma once

#include <cstddef>

// `bytes` rounded up to whole pages.
std::size_t RoundUpToPages(std::size_t bytes);

// A new zeroed mapping of `bytes` (whole pages), asking for huge pages where the kernel gives them
// on request. Raises EOutOfMemory when the kernel refuses.
void* MapBytes(std::size_t bytes);

// The mapping `block` of `oldBytes` grown to `newBytes` (both whole pages), possibly at a new address;
// the added part is zeroed. Raises EOutOfMemory, with `block` untouched, when the kernel refuses.
void* GrowMapping(void* block, std::size_t oldBytes, std::size_t newBytes);

// Gives a mapping back; nothing for a null block.
void UnmapBytes(void* block, std::size_t bytes);
