#include "surface/JoinLists.h"

#include <cstring>

namespace {

// 256 triangles fill 9 pages exactly. The pieces are whole multiples of this many triangles from
// the front of `part`, so each one copied starts on a page boundary and its pages go back whole:
// about 19 MB a piece.
constexpr std::size_t PieceTriangles = 256 * 512;

} // namespace

void MoveToEnd(TTriangles& list, TTriangles& part)
{
    if (part.empty()) {
        part.Clear();
        return;
    }
    if (list.empty()) {
        list = std::move(part);
        return;
    }
    const std::size_t count = part.size();
    TTriangle* target = list.Append(count);
    for (std::size_t left = count; left > 0;) {
        const std::size_t piece = left % PieceTriangles != 0 ? left % PieceTriangles : PieceTriangles;
        left -= piece;
        std::memcpy(static_cast<void*>(target + left), part.data() + left, piece * sizeof(TTriangle));
        part.Shrink(left);
    }
}
