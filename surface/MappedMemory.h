// Anonymous memory taken straight from the kernel, for the two big blocks of a build. The kernel
// hands out zeroed pages lazily, so a block costs nothing until it is written, and a block can grow
// or shrink without its contents being copied.
#pragma once

#include <cstddef>

// `bytes` rounded up to whole pages. Raises EOutOfMemory when that overflows.
std::size_t RoundUpToPages(std::size_t bytes);

// One mapping of whole pages, given back when destroyed. It asks for huge pages where the kernel
// gives them on request: a gigabyte grid then costs about a thousand page faults, not 500,000.
class TMappedBlock {
public:
    TMappedBlock() = default;
    // A zeroed block of `bytes` (whole pages). Raises EOutOfMemory when the kernel refuses.
    explicit TMappedBlock(std::size_t bytes);
    ~TMappedBlock();
    TMappedBlock(TMappedBlock&& other) noexcept;
    TMappedBlock& operator=(TMappedBlock&& other) noexcept;
    TMappedBlock(const TMappedBlock&) = delete;
    TMappedBlock& operator=(const TMappedBlock&) = delete;

    void* Data() const { return data_; }
    std::size_t Bytes() const { return bytes_; }

    // Makes the block `bytes` long (whole pages, more than 0). Shrinking gives the tail back in
    // place; growing may move the block, keeps its contents and zero-fills the rest. Raises
    // EOutOfMemory, with the block untouched, when the kernel refuses.
    void Resize(std::size_t bytes);

    // Gives the block back; afterwards it is empty.
    void Reset();

private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};
