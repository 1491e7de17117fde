// Mapped blocks and the large allocator: every block of the program that is large enough to matter
// comes from MapMemory.
#include "runtime/Memory.h"

#include "runtime/Errors.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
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
    if (bytes > static_cast<std::size_t>(-1) - page)
        throw EOutOfMemory();
    return (bytes + page - 1) / page * page;
}

void* MapMemory(std::size_t bytes)
{
    // A mapping one huge page longer than asked, trimmed to an aligned start.
    if (bytes > static_cast<std::size_t>(-1) - HugePageBytes)
        throw EOutOfMemory();
    void* raw = mmap(nullptr, bytes + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw EOutOfMemory();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + bytes + HugePageBytes;
    if (aligned + bytes < end)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* block = reinterpret_cast<void*>(aligned);
    AdviseHugePages(block, bytes);
    return block;
}

void UnmapMemory(void* block, std::size_t bytes)
{
    if (block != nullptr)
        munmap(block, bytes);
}

// ---- TMappedBlock ----

TMappedBlock::TMappedBlock(std::size_t bytes) : data_(MapMemory(bytes)), bytes_(bytes) {}

TMappedBlock::~TMappedBlock() { Reset(); }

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

#if defined(__SANITIZE_THREAD__)

// ThreadSanitizer does not follow mremap: pages that it moves or adds keep, at their new address,
// the access history of whatever was mapped there before, and a block that one thread grows into
// the room another thread's block has just left shows races that are none. Under it the blocks
// change by the calls it follows: a shorter block gives its tail back with munmap, a longer one is a
// fresh mapping with the contents copied over, and moved pages are copied.

void TMappedBlock::Resize(std::size_t bytes)
{
    if (data_ == nullptr) {
        *this = TMappedBlock(bytes);
        return;
    }
    if (bytes < bytes_) {
        UnmapMemory(static_cast<char*>(data_) + bytes, bytes_ - bytes);
    } else if (bytes > bytes_) {
        void* target = MapMemory(bytes);
        std::memcpy(target, data_, bytes_);
        UnmapMemory(data_, bytes_);
        data_ = target;
    }
    bytes_ = bytes;
}

void TMappedBlock::MoveInto(TMappedBlock& target, std::size_t offset)
{
    if (data_ == nullptr)
        return;
    std::memcpy(static_cast<char*>(target.data_) + offset, data_, bytes_);
    Reset();
}

#else

void TMappedBlock::Resize(std::size_t bytes)
{
    if (data_ == nullptr) {
        *this = TMappedBlock(bytes);
        return;
    }
    if (bytes == bytes_)
        return;
    // In place where the address space after the block is free (always so when shrinking);
    // otherwise the pages move into a fresh aligned mapping, which the move replaces.
    void* resized = mremap(data_, bytes_, bytes, 0);
    if (resized == MAP_FAILED) {
        void* target = MapMemory(bytes);
        resized = mremap(data_, bytes_, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (resized == MAP_FAILED && errno == EFAULT) {
            // Pages moved in by MoveInto make a block of several mappings, which mremap does not
            // take as one: its contents are copied instead.
            std::memcpy(target, data_, bytes_ < bytes ? bytes_ : bytes);
            UnmapMemory(data_, bytes_);
            resized = target;
        }
        if (resized == MAP_FAILED) {
            UnmapMemory(target, bytes);
            throw EOutOfMemory();
        }
    }
    data_ = resized;
    bytes_ = bytes;
    AdviseHugePages(data_, bytes_);
}

void TMappedBlock::MoveInto(TMappedBlock& target, std::size_t offset)
{
    if (data_ == nullptr)
        return;
    void* destination = static_cast<char*>(target.data_) + offset;
    if (mremap(data_, bytes_, bytes_, MREMAP_MAYMOVE | MREMAP_FIXED, destination) == MAP_FAILED)
        throw EOutOfMemory();
    data_ = nullptr;
    bytes_ = 0;
}

#endif

void TMappedBlock::DropFront(std::size_t bytes)
{
    if (bytes == 0)
        return;
    if (bytes >= bytes_) {
        Reset();
        return;
    }
    UnmapMemory(data_, bytes);
    data_ = static_cast<char*>(data_) + bytes;
    bytes_ -= bytes;
}

void TMappedBlock::Reset()
{
    UnmapMemory(data_, bytes_);
    data_ = nullptr;
    bytes_ = 0;
}

// ---- The large allocator ----

void* AllocateLarge(std::size_t bytes)
{
    if (bytes >= LargeBlockBytes)
        return MapMemory(RoundUpToPages(bytes));
    void* block = ::operator new(bytes, std::nothrow);
    if (block == nullptr)
        throw EOutOfMemory();
    return block;
}

void FreeLarge(void* block, std::size_t bytes) noexcept
{
    if (bytes >= LargeBlockBytes)
        UnmapMemory(block, RoundUpToPages(bytes));
    else
        ::operator delete(block);
}
