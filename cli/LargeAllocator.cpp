#include "cli/LargeAllocator.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

// The size of a huge page on x86-64. Blocks from this size on are mapped in whole, aligned huge
// pages; below, the ordinary heap does better.
constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t LargeBlock = HugePage / 8;

std::size_t Mapped(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < LargeBlock)
        return ::operator new(bytes);
    // A mapping one huge page longer than needed, trimmed to an aligned start: the kernel backs only
    // aligned huge pages with huge pages.
    const std::size_t length = Mapped(bytes);
    void* raw = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (aligned + length < start + length + HugePage)
        munmap(reinterpret_cast<void*>(aligned + length), start + HugePage - aligned);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Refused where the kernel has huge pages off; ordinary pages then do the same job.
    madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLarge(void* block, std::size_t bytes)
{
    if (bytes < LargeBlock)
        ::operator delete(block);
    else
        munmap(block, Mapped(bytes));
}
