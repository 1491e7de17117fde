// An allocator for the few large arrays of a mesh (vertices, faces, the welding tables). Blocks of a
// quarter megabyte and more come straight from the kernel in whole huge pages, as the surface's own
// grid and triangle list do: every fresh page costs a fault, and where faults are dear (in a virtual
// machine) the faults of the tens of thousands of ordinary pages that a large mesh touches cost
// more than the welding itself.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes);

template <typename T>
struct TLargeAllocator {
    using value_type = T;

    TLargeAllocator() = default;
    template <typename U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeLarge(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

template <typename T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;
