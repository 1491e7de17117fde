#include "surface/LayerJoin.h"

#include "runtime/Errors.h"
#include "runtime/Memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A range is finished when each of its sweeps is.
bool Finished(TLayerRanges& ranges, std::size_t range)
{
    const TLayerSweep* const down = ranges.Downward(range);
    return ranges.Upward(range).Finished && (down == nullptr || down->Finished);
}

// The sweeps whose pieces join, in the order of the cells: up and down through each finished range
// before the first unfinished one, then up through that one.
std::vector<TLayerSweep*> SweepsToJoin(TLayerRanges& ranges)
{
    std::vector<TLayerSweep*> sweeps;
    for (std::size_t range = 0; range < ranges.RangeCount(); ++range) {
        sweeps.push_back(&ranges.Upward(range));
        if (!Finished(ranges, range))
            break;
        if (TLayerSweep* const down = ranges.Downward(range))
            sweeps.push_back(down);
    }
    return sweeps;
}

// The triangles that `list` will hold once the pieces join, up to the piece that would pass the cap.
std::size_t JoinedCount(const TTriangles& list, const std::vector<TLayerSweep*>& sweeps)
{
    std::size_t count = list.size();
    for (const TLayerSweep* sweep : sweeps) {
        if (!BuildListTakes(count, sweep->PieceSize()))
            break;
        count += sweep->PieceSize();
    }
    return count;
}

} // namespace

void JoinRanges(TLayerRanges& ranges, TTriangles& list)
{
    const std::vector<TLayerSweep*> sweeps = SweepsToJoin(ranges);
    const std::size_t count = JoinedCount(list, sweeps);
    // A downward piece's pages move with the room in front of its triangles, and its triangles then
    // move down over that room: whole pages of it would be faulted in only to be written over.
    std::size_t front = 0;
    for (TLayerSweep* sweep : sweeps)
        if (!sweep->BackwardPiece.empty()) {
            sweep->BackwardPiece.DropRoomInFront();
            front = std::max(front, sweep->BackwardPiece.FirstByte());
        }
    // The room is made only once the list holds triangles: until then an upward piece becomes the
    // list itself, mapping and all.
    bool roomMade = false;
    const auto makeRoom = [&] {
        if (!roomMade)
            ReserveForPieces(list, count, front);
        roomMade = true;
    };
    for (TLayerSweep* sweep : sweeps) {
        if (!BuildListTakes(list.size(), sweep->PieceSize()))
            throw EOutOfMemory();
        if (sweep->Direction == TDirection::Upward) {
            AppendMoving(list, sweep->Piece);
            if (!list.empty())
                makeRoom();
        } else if (!sweep->BackwardPiece.empty()) {
            makeRoom();
            AppendMoving(list, sweep->BackwardPiece);
        }
    }
}

void ReserveForPieces(TTriangles& list, std::size_t count, std::size_t front)
{
    // Each join puts a mapping at a huge-page boundary past the end of the list: its triangles
    // rounded up to pages, and for a downward piece the room before them.
    const std::size_t bytes
        = RoundUpToPages(count * sizeof(TTriangle)) + HugePageBytes + RoundUpToPages(1) + RoundUpToPages(front);
    if (list.mapping_.Bytes() < bytes)
        list.mapping_.Resize(bytes);
}

void AppendPages(TTriangles& list, TMappedBlock& block, std::size_t first, std::size_t count)
{
    const std::size_t end = list.size_ * sizeof(TTriangle), bytes = count * sizeof(TTriangle);
    // The block's pages go to the first huge-page boundary at or after the end of the list, which
    // moves huge pages whole (at a smaller boundary the kernel splits them, and every small page then
    // faults again when touched); then its triangles move down onto that end, mostly within pages
    // already held.
    const std::size_t boundary = (end + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (list.mapping_.Bytes() < boundary + block.Bytes())
        list.mapping_.Resize(boundary + block.Bytes());
    const std::size_t from = boundary + first;
    block.MoveInto(list.mapping_, boundary);
    char* const base = static_cast<char*>(list.mapping_.Data());
    std::memmove(base + end, base + from, bytes);
    // What the shift left behind the last triangle must read as fresh pages do; before the
    // triangles the block held nothing, and the list nothing past its end.
    const std::size_t stale = std::max(end + bytes, from);
    std::memset(base + stale, 0, from + bytes - stale);
    list.size_ += count;
}

void AppendMoving(TTriangles& list, TTriangles& piece)
{
    if (piece.empty()) {
        piece.Clear();
        return;
    }
    if (list.empty()) {
        list = std::move(piece);
        return;
    }
    // The mapping past the piece's last page goes back first: it holds nothing.
    piece.mapping_.Resize(RoundUpToPages(piece.size_ * sizeof(TTriangle)));
    AppendPages(list, piece.mapping_, 0, piece.size_);
    piece.size_ = 0;
}

void AppendMoving(TTriangles& list, TBackwardPiece& piece)
{
    if (!piece.empty())
        AppendPages(list, piece.Block(), piece.FirstByte(), piece.size());
    piece.Clear();
}
