#include "cli/WeldedMesh.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

struct TCell {
    std::int64_t X, Y, Z;
};

std::uint64_t Hash(const TCell& cell)
{
    // The three numbers combined, then the finaliser of splitmix64, so that the low bits that pick
    // the slot depend on every bit of every coordinate.
    std::uint64_t h = static_cast<std::uint64_t>(cell.X) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<std::uint64_t>(cell.Y)) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ static_cast<std::uint64_t>(cell.Z)) * 0x165667B19E3779F9ull;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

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
    // point always is), then in the neighbours that p is near; NotFound when there is none. Also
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
        hash = Hash({ cell[0], cell[1], cell[2] });
        const std::uint32_t own = FindIn(p, hash);
        if (own != NotFound || (near[0] == 0 && near[1] == 0 && near[2] == 0))
            return own;
        for (int dx = 0; dx <= (near[0] != 0); ++dx)
            for (int dy = 0; dy <= (near[1] != 0); ++dy)
                for (int dz = 0; dz <= (near[2] != 0); ++dz) {
                    if (dx == 0 && dy == 0 && dz == 0)
                        continue;
                    const std::uint32_t found = FindIn(p,
                        Hash({ cell[0] + dx * near[0], cell[1] + dy * near[1], cell[2] + dz * near[2] }));
                    if (found != NotFound)
                        return found;
                }
        return NotFound;
    }

    // Starts loading the slot where p's own cell begins, so that a lookup soon after finds it in
    // the cache: the table is far larger than the cache, and its slots are visited at random.
    void Prefetch(const TPoint3& p) const
    {
        std::uint64_t hash;
        Cell(p, hash);
        const Slot& slot = slots_[hash & (slots_.size() - 1)];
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

    static constexpr std::uint32_t NotFound = std::numeric_limits<std::uint32_t>::max();

private:
    struct Slot {
        std::uint32_t Vertex = NotFound;
        std::uint32_t Tag = 0;
    };

    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    std::uint32_t FindIn(const TPoint3& p, std::uint64_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t s = hash & mask; slots_[s].Vertex != NotFound; s = (s + 1) & mask) {
            if (slots_[s].Tag != tag)
                continue;
            const TPoint3& q = positions_[slots_[s].Vertex];
            if (std::abs(p[0] - q[0]) <= tolerance_ && std::abs(p[1] - q[1]) <= tolerance_
                && std::abs(p[2] - q[2]) <= tolerance_)
                return slots_[s].Vertex;
        }
        return NotFound;
    }

    void Place(const Slot& slot, std::uint64_t hash)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash & mask;
        while (slots_[s].Vertex != NotFound)
            s = (s + 1) & mask;
        slots_[s] = slot;
    }

    void Grow()
    {
        TLargeVector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.Vertex != NotFound) {
                const TPoint3& p = positions_[slot.Vertex];
                std::uint64_t hash;
                Cell(p, hash);
                Place(slot, hash);
            }
    }

    void Cell(const TPoint3& p, std::uint64_t& hash) const
    {
        std::int64_t cell[3];
        for (int i = 0; i < 3; ++i)
            cell[i] = static_cast<std::int64_t>(std::floor((p[i] - origin_[i]) * inverse_));
        hash = Hash({ cell[0], cell[1], cell[2] });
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
        const Entry& e = entries_[SlotOf(p)];
        return e.Vertex != TVertexGrid::NotFound && std::memcmp(e.Position.data(), p.data(), sizeof(TPoint3)) == 0;
    }

    std::uint32_t Find(const TPoint3& p, std::size_t& slot) const
    {
        slot = SlotOf(p);
        const Entry& e = entries_[slot];
        return e.Vertex != TVertexGrid::NotFound && std::memcmp(e.Position.data(), p.data(), sizeof(TPoint3)) == 0
            ? e.Vertex
            : TVertexGrid::NotFound;
    }

    void Remember(std::size_t slot, const TPoint3& p, std::uint32_t vertex) { entries_[slot] = { p, vertex }; }

private:
    static constexpr std::size_t Size = 1 << 13;

    struct Entry {
        TPoint3 Position {};
        std::uint32_t Vertex = TVertexGrid::NotFound;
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

bool Finite(const TTriangle& t)
{
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(t.Vertex[v][i]))
                return false;
    return true;
}

TPoint3 Cross(const TPoint3& u, const TPoint3& v)
{
    return { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
}

TPoint3 Minus(const TPoint3& a, const TPoint3& b) { return { a[0] - b[0], a[1] - b[1], a[2] - b[2] }; }

double Length(const TPoint3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool IsUnit(const TPoint3& n)
{
    const double length = Length(n);
    return std::isfinite(length) && std::abs(length - 1.0) < 1e-6;
}

} // namespace

TPoint3 FaceNormal(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    TPoint3 n = Cross(Minus(b, a), Minus(c, a));
    const double length = Length(n);
    if (!(length > 0) || !std::isfinite(length))
        return { 0, 0, 0 };
    return { n[0] / length, n[1] / length, n[2] / length };
}

TWeldedMesh WeldTriangles(const TTriangle* triangles, std::size_t count, double tolerance)
{
    TWeldedMesh mesh;
    // The box of the finite triangles gives the tolerance its scale.
    TPoint3 low { 0, 0, 0 }, high { 0, 0, 0 };
    bool any = false;
    for (std::size_t t = 0; t < count; ++t) {
        if (!Finite(triangles[t]))
            continue;
        for (const auto& v : triangles[t].Vertex)
            for (int i = 0; i < 3; ++i) {
                low[i] = any ? std::min(low[i], v[i]) : v[i];
                high[i] = any ? std::max(high[i], v[i]) : v[i];
            }
        any = true;
    }
    const double diagonal = Length(Minus(high, low));
    const double absolute = diagonal * tolerance;
    double cellSize = absolute * TVertexGrid::CellTolerances;
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        cellSize = diagonal > 0 && std::isfinite(diagonal) ? diagonal * 1e-6 : 1.0;

    // A closed surface has about half as many vertices as triangles. A vertex takes the normal of
    // its first occurrence.
    TLargeVector<TPoint3>& positions = mesh.Positions;
    TLargeVector<TPoint3>& normals = mesh.Normals;
    positions.reserve(count / 2 + 16);
    normals.reserve(count / 2 + 16);
    TVertexGrid grid(low, absolute, cellSize, positions, count / 2 + 1);
    TRecentVertices recent;
    TLargeVector<std::array<std::uint32_t, 3>>& faces = mesh.Faces;
    faces.reserve(count);
    // The triangles go in batches: first the grid slots that the corners not seen lately will need
    // are asked for all at once, so that their loads overlap, then the batch is welded in order.
    constexpr std::size_t Batch = 16;
    for (std::size_t t = 0; t < count; ++t) {
        if (t % Batch == 0)
            for (std::size_t u = t; u < std::min(count, t + Batch); ++u)
                for (const auto& corner : triangles[u].Vertex) {
                    const TPoint3 p { corner[0], corner[1], corner[2] };
                    if (!recent.Has(p) && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
                        grid.Prefetch(p);
                }
        const TTriangle& triangle = triangles[t];
        if (!Finite(triangle)) {
            ++mesh.NonFiniteDropped;
            continue;
        }
        std::array<std::uint32_t, 3> face;
        for (int v = 0; v < 3; ++v) {
            const TPoint3 p { triangle.Vertex[v][0], triangle.Vertex[v][1], triangle.Vertex[v][2] };
            std::size_t recentSlot;
            std::uint32_t index = recent.Find(p, recentSlot);
            if (index == TVertexGrid::NotFound) {
                std::uint64_t hash;
                index = grid.Find(p, hash);
                if (index == TVertexGrid::NotFound) {
                    index = static_cast<std::uint32_t>(positions.size());
                    positions.push_back(p);
                    normals.push_back({ triangle.Normal[v][0], triangle.Normal[v][1], triangle.Normal[v][2] });
                    grid.Insert(hash, index);
                }
                recent.Remember(recentSlot, p, index);
            }
            face[v] = index;
        }
        if (face[0] == face[1] || face[1] == face[2] || face[0] == face[2]) {
            ++mesh.DegenerateDropped;
            continue;
        }
        faces.push_back(face);
    }

    // A vertex that only collapsed triangles used goes; the others keep their order.
    if (mesh.DegenerateDropped > 0) {
        TLargeVector<std::uint32_t> renumber(positions.size(), TVertexGrid::NotFound);
        for (const auto& face : faces)
            for (std::uint32_t v : face)
                renumber[v] = 0;
        std::uint32_t kept = 0;
        for (std::size_t v = 0; v < positions.size(); ++v)
            if (renumber[v] == 0) {
                renumber[v] = kept;
                positions[kept] = positions[v];
                normals[kept] = normals[v];
                ++kept;
            }
        positions.resize(kept);
        normals.resize(kept);
        for (auto& face : faces)
            for (std::uint32_t& v : face)
                v = renumber[v];
    }
    // Where the gradient gave no direction, the faces around the vertex do.
    TLargeVector<TPoint3> fallback;
    for (std::size_t v = 0; v < mesh.Normals.size(); ++v)
        if (!IsUnit(mesh.Normals[v])) {
            if (fallback.empty()) {
                fallback.assign(mesh.Normals.size(), TPoint3 { 0, 0, 0 });
                for (const auto& face : mesh.Faces) {
                    // The cross product's length is twice the area: an area-weighted sum.
                    const TPoint3 n = Cross(Minus(mesh.Positions[face[1]], mesh.Positions[face[0]]),
                        Minus(mesh.Positions[face[2]], mesh.Positions[face[0]]));
                    for (std::uint32_t corner : face)
                        for (int i = 0; i < 3; ++i)
                            fallback[corner][i] += n[i];
                }
            }
            const TPoint3& sum = fallback[v];
            const double length = Length(sum);
            mesh.Normals[v] = length > 0 && std::isfinite(length)
                ? TPoint3 { sum[0] / length, sum[1] / length, sum[2] / length }
                : TPoint3 { 0, 0, 0 };
        }
    return mesh;
}

TMeshStats MeasureMesh(const TWeldedMesh& mesh)
{
    TMeshStats stats;
    stats.Triangles = mesh.Faces.size();
    stats.Vertices = mesh.Positions.size();
    if (mesh.Positions.empty())
        return stats;
    stats.Min = stats.Max = mesh.Positions[0];
    for (const TPoint3& p : mesh.Positions)
        for (int i = 0; i < 3; ++i) {
            stats.Min[i] = std::min(stats.Min[i], p[i]);
            stats.Max[i] = std::max(stats.Max[i], p[i]);
        }
    // The tetrahedra are formed with the centre of the box: the sum is the same for a closed mesh
    // and loses less to cancellation than with the origin far away.
    const TPoint3 centre { (stats.Min[0] + stats.Max[0]) / 2, (stats.Min[1] + stats.Max[1]) / 2,
        (stats.Min[2] + stats.Max[2]) / 2 };
    long double area = 0, volume = 0;
    for (const auto& face : mesh.Faces) {
        const TPoint3 a = Minus(mesh.Positions[face[0]], centre);
        const TPoint3 b = Minus(mesh.Positions[face[1]], centre);
        const TPoint3 c = Minus(mesh.Positions[face[2]], centre);
        area += Length(Cross(Minus(b, a), Minus(c, a))) / 2;
        const TPoint3 bc = Cross(b, c);
        volume += (a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2]) / 6;
    }
    stats.Area = static_cast<double>(area);
    stats.Volume = static_cast<double>(volume);
    return stats;
}
