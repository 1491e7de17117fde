// Memory for the large arrays of a build: how much the machine can give now, and the blocks that
// hold grids, triangle lists and meshes.
//
// A request far too large is refused with "Out of memory" (EOutOfMemory) before it is made, instead
// of being granted lazily and ending in the kernel's out-of-memory killer. Every failure to get
// memory here raises that one error.
//
// Large blocks are anonymous mappings taken straight from the kernel: zeroed pages that cost nothing
// until written, and that can grow or shrink without their contents being copied. Every mapping
// starts on a huge-page boundary and asks for huge pages, because the kernel backs only aligned huge
// pages with huge pages: a gigabyte block then costs about a thousand page faults, not 250,000, and
// where faults are dear (in a virtual machine) that is most of the cost of a fresh block.
#pragma once

#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// ---- What the machine can give ----

// The smallest of: memory available plus free swap, the room left under the address-space limit,
// and the room left in the process's control group.
std::uint64_t AvailableMemory();

// Tests fix the answer; nothing restores the machine's own.
void SetAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

// Raises EOutOfMemory when `bytes` exceeds AvailableMemory().
void RequireMemory(std::uint64_t bytes);

// Keeps memory freed on the heap for the next allocation instead of handing it back to the kernel
// at once. The software rasteriser frees and takes again megabytes in every frame, and a page taken
// fresh from the kernel costs tens of microseconds on a virtual machine: handed back each time, the
// faults alone can triple the time of a frame. Called once at start, before the heap grows.
void KeepFreedHeapMemory();

// ---- Mapped blocks ----

// The alignment of every mapping: one huge page on x86-64.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// `bytes` rounded up to whole pages. Raises EOutOfMemory when that overflows.
std::size_t RoundUpToPages(std::size_t bytes);

// A zeroed mapping of `bytes` (whole pages, more than 0) starting on a huge-page boundary, and its
// release. MapMemory raises EOutOfMemory when the kernel refuses.
void* MapMemory(std::size_t bytes);
void UnmapMemory(void* block, std::size_t bytes);

// One mapping, given back when destroyed.
class TMappedBlock {
public:
    TMappedBlock() = default;
    // A zeroed block of `bytes` (whole pages, more than 0). Raises EOutOfMemory when the kernel refuses.
    explicit TMappedBlock(std::size_t bytes);
    ~TMappedBlock();
    TMappedBlock(TMappedBlock&& other) noexcept;
    TMappedBlock& operator=(TMappedBlock&& other) noexcept;
    TMappedBlock(const TMappedBlock&) = delete;
    TMappedBlock& operator=(const TMappedBlock&) = delete;

    void* Data() const { return data_; }
    std::size_t Bytes() const { return bytes_; }

    // Makes the block `bytes` long (whole pages, more than 0). Shrinking gives the tail back in
    // place; growing may move the block (pages move, never their contents), keeps its contents and
    // zero-fills the rest. Raises EOutOfMemory, with the block untouched, when the kernel refuses.
    void Resize(std::size_t bytes);

    // Moves this block's pages, contents and all, to `offset` bytes (a whole number of pages) into
    // `target`, which must be at least offset + Bytes() long; the pages of `target` there are
    // dropped. Nothing is copied. Afterwards this block is empty. Raises EOutOfMemory, with both
    // blocks untouched, when the kernel refuses.
    void MoveInto(TMappedBlock& target, std::size_t offset);

    // Gives the first `bytes` (whole huge pages, at most Bytes()) back to the system; the block then
    // starts where they ended, still on a huge-page boundary.
    void DropFront(std::size_t bytes);

    // Gives the block back; afterwards it is empty.
    void Reset();

private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};

// ---- Allocator ----

// Blocks from this size on are mapped; below it the ordinary heap does better.
constexpr std::size_t LargeBlockBytes = HugePageBytes / 8;

// A block of `bytes` from the heap or, from LargeBlockBytes on, mapped; EOutOfMemory when there is
// none. FreeLarge takes the same size back.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

// For the few large arrays of a mesh (vertices, faces, the welding tables): the faults of the tens
// of thousands of ordinary pages that a large mesh touches would cost more than the welding itself.
template <typename T>
struct TLargeAllocator {
    using value_type = T;

    TLargeAllocator() = default;
    template <typename U>
    TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw EOutOfMemory();
        return static_cast<T*>(AllocateLarge(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { FreeLarge(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

template <typename T>
using TLargeVector = std::vector<T, TLargeAllocator<T>>;
