#include "surface/EdgeNormals.h"

#include "surface/TetraTables.h"

#include <utility>

namespace {

constexpr std::size_t FirstCapacity = 1024;

// The directions of the edges that several cells share, as offsets from start to end in units of
// the cell: z, y and the diagonal of a face of constant x, which cells of two layers share; x and the
// diagonals of the faces of constant y and z, which cells of one layer share.
constexpr int SharedDirections[6][3] = {
    { 0, 0, 1 }, { 0, 1, 0 }, { 0, 1, 1 }, { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 0 },
};

std::size_t Hash(std::uint64_t key)
{
    const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

} // namespace

TCellEdge SharedEdge(int from, int to)
{
    int offset[3];
    bool growing = true;
    for (int c = 0; c < 3; ++c) {
        offset[c] = static_cast<int>(CubeCorners[to][c] - CubeCorners[from][c]);
        growing = growing && offset[c] >= 0;
    }
    // Every edge of a cell runs the way of growing coordinates along each axis it crosses, or against
    // it along all of them.
    const int start = growing ? from : to;
    for (int d = 0; d < 6; ++d) {
        bool same = true;
        for (int c = 0; c < 3; ++c)
            same = same && (growing ? offset[c] : -offset[c]) == SharedDirections[d][c];
        if (same)
            return { start, d };
    }
    return { start, -1 };
}

TEdgeNormals::TEdgeNormals()
{
    for (TTable& table : tables_)
        table.Slots.assign(FirstCapacity, TSlot {});
}

void TEdgeNormals::TTable::Forget()
{
    // Slots stamped before read as free: nothing is cleared, but once in 2^32 layers.
    Entries.clear();
    if (++Stamp == 0) {
        Slots.assign(Slots.size(), TSlot {});
        Stamp = 1;
    }
}

TEdgeNormals::TSlot& TEdgeNormals::TTable::Probe(std::uint64_t key)
{
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t index = Hash(key) & mask;; index = (index + 1) & mask) {
        TSlot& slot = Slots[index];
        if (slot.Stamp != Stamp || slot.Key == key)
            return slot;
    }
}

void TEdgeNormals::TTable::Grow()
{
    std::vector<TSlot> old(2 * Slots.size(), TSlot {});
    old.swap(Slots);
    for (const TSlot& slot : old)
        if (slot.Stamp == Stamp)
            Probe(slot.Key) = slot;
}

void TEdgeNormals::NextLayer(TCarry carry)
{
    // A face carried over keeps its table under its new side. A carried low face of the layer before
    // also holds the edges inside that layer (x and the diagonals of constant y and z all start on a
    // low face); as a high face nothing asks for them.
    switch (carry) {
    case TCarry::None:
        tables_[0].Forget();
        tables_[1].Forget();
        return;
    case TCarry::HighBecomesLow:
        std::swap(faces_[0], faces_[1]);
        tables_[faces_[1]].Forget();
        return;
    case TCarry::LowBecomesHigh:
        std::swap(faces_[0], faces_[1]);
        tables_[faces_[0]].Forget();
        return;
    }
}

TEdgeNormals::TCrossing& TEdgeNormals::FindOrAdd(int face, std::uint64_t key, bool& added)
{
    TTable& table = tables_[faces_[face]];
    TSlot* slot = &table.Probe(key);
    added = slot->Stamp != table.Stamp;
    if (!added)
        return table.Entries[slot->Entry];
    if (2 * (table.Entries.size() + 1) > table.Slots.size()) {
        table.Grow();
        slot = &table.Probe(key);
    }
    slot->Key = key;
    slot->Stamp = table.Stamp;
    slot->Entry = static_cast<std::uint32_t>(table.Entries.size());
    return table.Entries.emplace_back();
}
