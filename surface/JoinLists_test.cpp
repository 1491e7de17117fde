// Joining the blocks' lists: every triangle once, in order, across the pieces it is copied in.
#include "surface/JoinLists.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// A list of `count` triangles whose every double tells the triangle's number from `first` on.
TTriangles Numbered(std::size_t first, std::size_t count)
{
    TTriangles list;
    if (count == 0)
        return list;
    TTriangle* t = list.Append(count);
    for (std::size_t n = 0; n < count; ++n)
        for (int v = 0; v < 3; ++v)
            for (int d = 0; d < 3; ++d) {
                t[n].Vertex[v][d] = static_cast<double>(first + n);
                t[n].Normal[v][d] = -static_cast<double>(first + n);
            }
    return list;
}

// The number of the first triangle that is not numbered from `first` in order, or the size.
std::size_t FirstOutOfOrder(const TTriangles& list, std::size_t first)
{
    for (std::size_t n = 0; n < list.size(); ++n)
        for (int v = 0; v < 3; ++v)
            for (int d = 0; d < 3; ++d)
                if (list[n].Vertex[v][d] != static_cast<double>(first + n) || list[n].Normal[v][d] != -static_cast<double>(first + n))
                    return n;
    return list.size();
}

TEST(JoinLists, EveryTriangleOnceInOrder)
{
    struct TRow {
        std::size_t front, back;
    };
    // Pieces are 131,072 triangles: parts shorter than one, of exactly one, and of several with a
    // rest; an empty list or part on either side.
    const TRow rows[] = {
        { 0, 0 }, { 0, 5 }, { 5, 0 }, { 7, 1 }, { 1000, 131072 }, { 3, 131073 }, { 14563, 300001 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.front << " + " << row.back);
        TTriangles list = Numbered(0, row.front);
        TTriangles part = Numbered(row.front, row.back);
        MoveToEnd(list, part);
        EXPECT_EQ(list.size(), row.front + row.back);
        EXPECT_EQ(FirstOutOfOrder(list, 0), list.size());
        EXPECT_TRUE(part.empty());
        EXPECT_EQ(part.data(), nullptr) << "the part's memory is given back";
    }
}

TEST(JoinLists, ShrinkingKeepsTheFirstTriangles)
{
    TTriangles list = Numbered(0, 40000);
    list.Shrink(50000);
    EXPECT_EQ(list.size(), 40000u);
    list.Shrink(12345);
    EXPECT_EQ(list.size(), 12345u);
    EXPECT_EQ(FirstOutOfOrder(list, 0), list.size());
    // It grows again from there.
    list.Append(10)[9].Vertex[0][0] = 1.5;
    EXPECT_EQ(list[12354].Vertex[0][0], 1.5);
    EXPECT_EQ(list[12345].Vertex[0][0], 0.0) << "new triangles start zero-filled";
    list.Shrink(0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.data(), nullptr);
}

} // namespace
