#include "cli/LargeAllocator.h"

#include <sys/mman.h>

namespace {

// Below this, the ordinary heap does better.
constexpr std::size_t LargeBlock = 1 << 20;

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < LargeBlock)
        return ::operator new(bytes);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Refused where the kernel has huge pages off; ordinary pages then do the same job.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLarge(void* block, std::size_t bytes)
{
    if (bytes < LargeBlock)
        ::operator delete(block);
    else
        munmap(block, bytes);
}
