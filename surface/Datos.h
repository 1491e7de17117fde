// The data of a surface build: the sampled grid, the triangle list and their element records, and
// the constant tables of the tetrahedral decomposition.
//
// Both containers keep their elements in one mapping of anonymous memory taken from the kernel
// (TMappedBlock): the grid because it can be gigabytes, sized once per build without a zero fill of
// our own; the triangle list because it grows in place (the kernel moves pages, never their
// contents), so it never holds two copies while the grid is alive.
#pragma once

#include "runtime/Errors.h"
#include "runtime/Memory.h"
#include "surface/TetraTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// A vertex or a normal: x, y, z.
using TPoint3 = std::array<double, 3>;

// Vertex 0, 1, 2, then the unit normal at vertex 0, 1, 2.
struct TTriangle {
    double Vertex[3][3];
    double Normal[3][3];
};
static_assert(sizeof(TTriangle) == 18 * sizeof(double));

// The eight corners of a cell as x, y, z in the order of CubeCorners, then F at each corner.
struct TGridCell {
    double Corner[8][3];
    double Value[8];
};
static_assert(sizeof(TGridCell) == 32 * sizeof(double));

// The most triangles the list of one build may hold: the window counts them in a 32-bit signed
// integer (TSurfaceModel::TriangleCount). Every path of the build asks BuildListTakes before its list
// grows, and fails with EOutOfMemory where the answer is no.
inline constexpr std::size_t MostBuildTriangles = std::numeric_limits<std::int32_t>::max();

// Whether the list of a build, holding `held` triangles (at most MostBuildTriangles), takes `count`
// more.
constexpr bool BuildListTakes(std::size_t held, std::size_t count) { return count <= MostBuildTriangles - held; }

// The triangle list: TTriangle elements, contiguous, in the order they were appended.
class TTriangles {
public:
    TTriangles() = default;
    TTriangles(TTriangles&& other) noexcept;
    TTriangles& operator=(TTriangles&& other) noexcept;
    TTriangles(const TTriangles&) = delete;
    TTriangles& operator=(const TTriangles&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TTriangle* data() { return static_cast<TTriangle*>(mapping_.Data()); }
    const TTriangle* data() const { return static_cast<const TTriangle*>(mapping_.Data()); }
    TTriangle& operator[](std::size_t index) { return data()[index]; }
    const TTriangle& operator[](std::size_t index) const { return data()[index]; }
    TTriangle* begin() { return data(); }
    TTriangle* end() { return data() + size_; }
    const TTriangle* begin() const { return data(); }
    const TTriangle* end() const { return data() + size_; }

    // Lengthens the list by `count` triangles and returns the first of them (zero-filled). Raises
    // EOutOfMemory, with the list unchanged, when the machine cannot give the room now.
    TTriangle* Append(std::size_t count);

    // Append for the list of a build: raises EOutOfMemory, with the list unchanged, also when the
    // list would pass MostBuildTriangles. Inline: the extraction calls it for every tetrahedron
    // that the surface crosses.
    TTriangle* AppendToBuild(std::size_t count)
    {
        if (!BuildListTakes(size_, count))
            throw EOutOfMemory();
        return Append(count);
    }

    // Length 0; the storage goes back to the system.
    void Clear();

private:
    // The join of a build by layers moves the pages of pieces into lists (LayerJoin.h).
    friend void ReserveForPieces(TTriangles& list, std::size_t count, std::size_t front);
    friend void AppendMoving(TTriangles& list, TTriangles& piece);
    friend void AppendPages(TTriangles& list, TMappedBlock& block, std::size_t first, std::size_t count);

    TMappedBlock mapping_;
    std::size_t size_ = 0;
};

// The lengths a grid takes from the lengths asked, examined as a three-level dynamic array examines
// them: in the order x, y, z; at the first 0 the later lengths read 0 and are not examined; a
// negative length examined before any 0 raises ERangeError.
struct TGridLengths {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::size_t CellCount() const { return static_cast<std::size_t>(X) * Y * Z; }
};
TGridLengths ExamineGridLengths(std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ);

// The sampled grid: cells indexed [i][j][k] (or (i, j, k)), i along x, j along y, k along z, k
// varying fastest in memory, as the sampling and the extraction walk them.
class TGrids {
public:
    TGrids() = default;
    TGrids(TGrids&& other) noexcept;
    TGrids& operator=(TGrids&& other) noexcept;
    TGrids(const TGrids&) = delete;
    TGrids& operator=(const TGrids&) = delete;

    // Sizes the grid as a three-level dynamic array is sized: the lengths are examined in the order
    // x, y, z; at the first 0 the grid has no cells and the later lengths are not examined; a negative
    // length examined before any 0 raises ERangeError. Before anything is allocated, a grid whose
    // cells (256 bytes each) exceed the memory the machine can give now raises EOutOfMemory. After a
    // failure the grid is empty. The cells' contents are unspecified until written.
    //
    // `storage`, the memory of an earlier grid (TakeStorage), is shrunk or grown into the new grid's,
    // so a grid of the same size costs neither page faults nor zero filling, and only what comes on
    // top of it is checked against the machine; whatever is not needed is given back first.
    void SetLength(std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ, TMappedBlock storage = {});

    // No cells; the storage goes back to the system.
    void Clear();

    // No cells; the storage is handed to the caller instead of going back to the system.
    TMappedBlock TakeStorage();

    // The lengths along x, y and z; a length after the first 0 reads 0.
    std::int32_t SizeX() const { return sizeX_; }
    std::int32_t SizeY() const { return sizeY_; }
    std::int32_t SizeZ() const { return sizeZ_; }
    std::size_t CellCount() const { return static_cast<std::size_t>(sizeX_) * sizeY_ * sizeZ_; }
    bool empty() const { return CellCount() == 0; }

    TGridCell* data() { return static_cast<TGridCell*>(mapping_.Data()); }
    const TGridCell* data() const { return static_cast<const TGridCell*>(mapping_.Data()); }

    TGridCell& operator()(std::int32_t i, std::int32_t j, std::int32_t k) { return data()[Index(i, j, k)]; }
    const TGridCell& operator()(std::int32_t i, std::int32_t j, std::int32_t k) const
    {
        return data()[Index(i, j, k)];
    }

    // Grid[i][j][k]: a layer of cells (fixed i), a row of cells (fixed i and j).
    template <typename Cell>
    class TRow {
    public:
        TRow(Cell* first) : first_(first) {}
        Cell& operator[](std::int32_t k) const { return first_[k]; }

    private:
        Cell* first_;
    };
    template <typename Cell>
    class TLayer {
    public:
        TLayer(Cell* first, std::int32_t sizeZ) : first_(first), sizeZ_(sizeZ) {}
        TRow<Cell> operator[](std::int32_t j) const { return TRow<Cell>(first_ + static_cast<std::size_t>(j) * sizeZ_); }

    private:
        Cell* first_;
        std::int32_t sizeZ_;
    };
    TLayer<TGridCell> operator[](std::int32_t i) { return TLayer<TGridCell>(data() + Index(i, 0, 0), sizeZ_); }
    TLayer<const TGridCell> operator[](std::int32_t i) const
    {
        return TLayer<const TGridCell>(data() + Index(i, 0, 0), sizeZ_);
    }

private:
    std::size_t Index(std::int32_t i, std::int32_t j, std::int32_t k) const
    {
        return (static_cast<std::size_t>(i) * sizeY_ + j) * sizeZ_ + k;
    }

    TMappedBlock mapping_;
    std::int32_t sizeX_ = 0;
    std::int32_t sizeY_ = 0;
    std::int32_t sizeZ_ = 0;
};
