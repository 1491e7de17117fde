/*
 * Keeps the triangles flush with the end of their mapping and hands out each new run just below
 * them. The mapping's length and size_ together give the start of the list. Growing puts the old
 * mapping at the end of a longer one, and every refusal comes before either member changes.
 */
#include "surface/BackwardPiece.h"

#include "runtime/Errors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::size_t RoundUpToHugePages(std::size_t bytes)
{
    if (bytes > static_cast<std::size_t>(-1) - HugePageBytes)
        throw EOutOfMemory();
    return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

} // namespace

TTriangle* TBackwardPiece::PrependToBuild(std::size_t count)
{
    if (!BuildListTakes(size_, count))
        throw EOutOfMemory();
    const std::size_t bytes = count * sizeof(TTriangle);
    const std::size_t room = block_.Bytes() - size_ * sizeof(TTriangle);
    if (bytes > room) {
        // Twice as long, or near the limit of the machine just long enough for this run.
        const std::size_t needed = RoundUpToHugePages(bytes - room);
        std::size_t more = std::max(needed, block_.Bytes());
        if (more > AvailableMemory())
            more = needed;
        if (block_.Bytes() > static_cast<std::size_t>(-1) - more)
            throw EOutOfMemory();
        RequireMemory(more);
        TMappedBlock longer(block_.Bytes() + more);
        if (block_.Data() != nullptr) {
            try {
                // The old mapping lands at offset `more`, so both end at the same byte: 2 huge
                // pages grown by 2 lie in the last 2 of 4.
                block_.MoveInto(longer, more);
            } catch (const EOutOfMemory&) {
                // The kernel would not move the pages: they are copied instead.
                const std::size_t held = size_ * sizeof(TTriangle);
                std::memcpy(static_cast<char*>(longer.Data()) + longer.Bytes() - held,
                    static_cast<const char*>(block_.Data()) + block_.Bytes() - held, held);
            }
        }
        block_ = std::move(longer);
    }
    // Counted before the address is taken, since FirstByte() must already include the new run.
    size_ += count;
    return reinterpret_cast<TTriangle*>(static_cast<char*>(block_.Data()) + FirstByte());
}

void TBackwardPiece::DropRoomInFront()
{
    if (size_ > 0)
        block_.DropFront(FirstByte() / HugePageBytes * HugePageBytes);
}

void TBackwardPiece::Clear()
{
    block_.Reset();
    size_ = 0;
}
