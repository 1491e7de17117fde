/*
 * Owns memory mapped straight from the kernel, outside the heap. A block is mapped on
 * construction, resized in place or moved by Resize, and unmapped by Reset, which the destructor
 * and move assignment share. Null data_ with zero bytes_ is the empty state.
 */
#include "surface/MappedMemory.h"

#include "runtime/Errors.h"

#include <utility>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Where the kernel has huge pages off, the advice is refused and ordinary pages do the same job.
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
    // Keeps the sum below from wrapping round to a small size.
    if (bytes > static_cast<std::size_t>(-1) - page)
        throw EOutOfMemory();
    // With 4096-byte pages, 1 gives 4096, 4096 stays and 4097 gives 8192.
    return (bytes + page - 1) / page * page;
}

TMappedBlock::TMappedBlock(std::size_t bytes)
{
    // A size of zero makes mmap fail, so it throws too.
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw EOutOfMemory();
    AdviseHugePages(block, bytes);
    data_ = block;
    bytes_ = bytes;
}

TMappedBlock::~TMappedBlock() { Reset(); }

// Emptying the source keeps its destructor from unmapping the block.
TMappedBlock::TMappedBlock(TMappedBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

TMappedBlock& TMappedBlock::operator=(TMappedBlock&& other) noexcept
{
    if (this != &other) {
        Reset();
        data_ = std::exchange(other.data_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void TMappedBlock::Resize(std::size_t bytes)
{
    // mremap needs an existing mapping, so an empty block is mapped afresh.
    if (data_ == nullptr) {
        *this = TMappedBlock(bytes);
        return;
    }
    if (bytes == bytes_)
        return;
    // The block may move, which invalidates pointers into it; on failure the old mapping and both
    // members stay as they were.
    void* resized = mremap(data_, bytes_, bytes, MREMAP_MAYMOVE);
    if (resized == MAP_FAILED)
        throw EOutOfMemory();
    data_ = resized;
    bytes_ = bytes;
    AdviseHugePages(data_, bytes_);
}

void TMappedBlock::Reset()
{
    if (data_ != nullptr)
        munmap(data_, bytes_);
    data_ = nullptr;
    bytes_ = 0;
}
