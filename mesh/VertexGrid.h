// The two tables with which welding finds the vertex that a corner is: a hash grid of every distinct
// vertex so far, and a small table of the vertices seen lately.
#pragma once

#include "mesh/WeldedMesh.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// A hash grid of the distinct vertices found so far. Its cells are 1024 tolerances wide, so a
// vertex within the tolerance of another lies in the same cell, or in a neighbour across a face,
// edge or corner that the vertex is within the tolerance of; those neighbours are searched only
// then, which is rarely. Open addressing with small slots (a vertex number and a tag from the cell's
// hash), so the table stays compact in the cache; a cell may hold several vertices.
class TVertexGrid {
public:
    static constexpr double CellTolerances = 1024;

    // Cells of `cellSize`, 1024 tolerances unless the tolerance is 0 (exact matching). Room for
    // `expected` vertices before the table grows.
    TVertexGrid(const TPoint3& origin, double tolerance, double cellSize, const TLargeVector<TPoint3>& positions,
        std::size_t expected)
        : origin_(origin), inverse_(1.0 / cellSize), tolerance_(tolerance), positions_(positions)
    {
        std::size_t slots = 1024;
        while (slots < expected + expected / 2)
            slots *= 2;
        slots_.resize(slots);
    }

    // The first vertex within the tolerance of p, looked for in p's own cell first (where an equal
    // point always is), then in the neighbours that p is near; NoVertex when there is none. Also
    // gives the hash of p's own cell, for Insert.
    std::uint32_t Find(const TPoint3& p, std::uint64_t& hash) const
    {
        std::int64_t cell[3];
        int near[3]; // -1 or +1 when p is within the tolerance of the cell's lower or upper face
        for (int i = 0; i < 3; ++i) {
            const double position = (p[i] - origin_[i]) * inverse_;
            const double floor = std::floor(position);
            cell[i] = static_cast<std::int64_t>(floor);
            // In tolerances, 0 to 1024; the margin of one more tolerance covers the rounding of the
            // cell coordinates. An exact match is always in the own cell.
            const double offset = (position - floor) * CellTolerances;
            near[i] = tolerance_ == 0 ? 0 : offset <= 2.0 ? -1 : offset >= CellTolerances - 2.0 ? 1 : 0;
        }
        hash = Hash(cell[0], cell[1], cell[2]);
        const std::uint32_t own = FindIn(p, hash);
        if (own != NoVertex || (near[0] == 0 && near[1] == 0 && near[2] == 0))
            return own;
        for (int dx = 0; dx <= (near[0] != 0); ++dx)
            for (int dy = 0; dy <= (near[1] != 0); ++dy)
                for (int dz = 0; dz <= (near[2] != 0); ++dz) {
                    if (dx == 0 && dy == 0 && dz == 0)
                        continue;
                    const std::uint32_t found
                        = FindIn(p, Hash(cell[0] + dx * near[0], cell[1] + dy * near[1], cell[2] + dz * near[2]));
                    if (found != NoVertex)
                        return found;
                }
        return NoVertex;
    }

    // Starts loading the slot where p's own cell begins, so that a lookup soon after finds it in
    // the cache: the table is far larger than the cache, and its slots are visited at random.
    void Prefetch(const TPoint3& p) const
    {
        const Slot& slot = slots_[CellHash(p) & (slots_.size() - 1)];
#if defined(__x86_64__)
        // Written out: the compiler drops __builtin_prefetch from this loop as an effect-free load.
        asm volatile("prefetcht0 %0" : : "m"(slot));
#else
        __builtin_prefetch(&slot);
#endif
    }

    void Insert(std::uint64_t hash, std::uint32_t vertex)
    {
        if (10 * (used_ + 1) > 7 * slots_.size()) // at most 70 % full
            Grow();
        Place({ vertex, Tag(hash) }, hash);
        ++used_;
    }

private:
    struct Slot {
        std::uint32_t Vertex = NoVertex;
        std::uint32_t Tag = 0;
    };

    // The three numbers combined, then the finaliser of splitmix64, so that the low bits that pick
    // the slot depend on every bit of every coordinate.
    static std::uint64_t Hash(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ static_cast<std::uint64_t>(y)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ static_cast<std::uint64_t>(z)) * 0x165667B19E3779F9ull;
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }

    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    std::uint64_t CellHash(const TPoint3& p) const
    {
        std::int64_t cell[3];
        for (int i = 0; i < 3; ++i)
            cell[i] = static_cast<std::int64_t>(std::floor((p[i] - origin_[i]) * inverse_));
        return Hash(cell[0], cell[1], cell[2]);
    }

    std::uint32_t FindIn(const TPoint3& p, std::uint64_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t s = hash & mask; slots_[s].Vertex != NoVertex; s = (s + 1) & mask) {
            if (slots_[s].Tag != tag)
                continue;
            const TPoint3& q = positions_[slots_[s].Vertex];
            if (std::abs(p[0] - q[0]) <= tolerance_ && std::abs(p[1] - q[1]) <= tolerance_
                && std::abs(p[2] - q[2]) <= tolerance_)
                return slots_[s].Vertex;
        }
        return NoVertex;
    }

    void Place(const Slot& slot, std::uint64_t hash)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash & mask;
        while (slots_[s].Vertex != NoVertex)
            s = (s + 1) & mask;
        slots_[s] = slot;
    }

    void Grow()
    {
        TLargeVector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.Vertex != NoVertex)
                Place(slot, CellHash(positions_[slot.Vertex]));
    }

    TPoint3 origin_;
    double inverse_, tolerance_;
    const TLargeVector<TPoint3>& positions_;
    TLargeVector<Slot> slots_;
    std::size_t used_ = 0;
};

// The vertices seen lately, by their exact bits: a corner is shared by the triangles of a few
// neighbouring cells, which the list holds close together, so most corners are found here, in a
// table small enough to stay in the cache, before the large grid is asked.
class TRecentVertices {
public:
    TRecentVertices() : entries_(Size) {}

    // Whether p is here, without its slot.
    bool Has(const TPoint3& p) const
    {
        std::size_t slot;
        return Find(p, slot) != NoVertex;
    }

    std::uint32_t Find(const TPoint3& p, std::size_t& slot) const
    {
        slot = SlotOf(p);
        const Entry& e = entries_[slot];
        return e.Vertex != NoVertex && std::memcmp(e.Position.data(), p.data(), sizeof(TPoint3)) == 0 ? e.Vertex
                                                                                                        : NoVertex;
    }

    void Remember(std::size_t slot, const TPoint3& p, std::uint32_t vertex) { entries_[slot] = { p, vertex }; }

private:
    static constexpr std::size_t Size = 1 << 13;

    struct Entry {
        TPoint3 Position {};
        std::uint32_t Vertex = NoVertex;
    };

    static std::size_t SlotOf(const TPoint3& p)
    {
        std::uint64_t h = 0;
        for (double c : p)
            h = (h ^ std::bit_cast<std::uint64_t>(c)) * 0x9E3779B97F4A7C15ull;
        return (h ^ (h >> 32)) & (Size - 1);
    }

    TLargeVector<Entry> entries_;
};
