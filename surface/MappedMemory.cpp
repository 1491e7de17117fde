#include "surface/MappedMemory.h"

#include "runtime/Errors.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Huge pages cut the page faults of a gigabyte grid from hundreds of thousands to about a thousand.
// Where the kernel has them off, the advice is refused and ordinary pages do the same job.
void AdviseHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace

std::size_t RoundUpToPages(std::size_t bytes)
{
    const std::size_t page = PageSize();
    if (bytes > static_cast<std::size_t>(-1) - page)
        throw EOutOfMemory();
    return (bytes + page - 1) / page * page;
}

void* MapBytes(std::size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw EOutOfMemory();
    AdviseHugePages(block, bytes);
    return block;
}

void* GrowMapping(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    if (block == nullptr)
        return MapBytes(newBytes);
    void* grown = mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED)
        throw EOutOfMemory();
    AdviseHugePages(grown, newBytes);
    return grown;
}

void UnmapBytes(void* block, std::size_t bytes)
{
    if (block != nullptr)
        munmap(block, bytes);
}
