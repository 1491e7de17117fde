// The join of a build by layers: the moves that join one piece, every triangle once and in order,
// and the whole join's order and its cut after a failure or a cancel.
#include "surface/LayerJoin.h"

#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <span>
#include <vector>

namespace {

// The pieces of a build join by moving their pages: every triangle once, in order, whatever the
// page offsets of the ends; the list then still grows as any list, from zeroed triangles.
TEST(LayerJoin, PiecesJoinedByMovingTheirPagesKeepEveryTriangleInOrder)
{
    // 256 triangles fill 9 pages exactly: ends on a page boundary, a triangle past it, one short.
    const std::vector<std::vector<std::size_t>> joins = {
        { 0, 0 }, { 0, 5 }, { 5, 0 }, { 7, 1 }, { 256, 256 }, { 257, 255 }, { 255, 1000 },
        { 14563, 300001, 1, 70000 }, { 3, 0, 9, 512, 511 },
    };
    for (const auto& sizes : joins) {
        SCOPED_TRACE(testing::PrintToString(sizes));
        std::size_t total = 0;
        for (const std::size_t size : sizes)
            total += size;
        TTriangles list = Labelled(0, sizes[0]);
        ReserveForPieces(list, total);
        std::size_t made = sizes[0];
        for (std::size_t p = 1; p < sizes.size(); ++p) {
            TTriangles piece = Labelled(made, sizes[p]);
            AppendMoving(list, piece);
            made += sizes[p];
            EXPECT_TRUE(piece.empty());
            EXPECT_EQ(piece.data(), nullptr) << "the piece holds nothing afterwards";
        }
        ASSERT_EQ(list.size(), total);
        EXPECT_EQ(InOrder(list), total);
        // Growing past the room reserved copies the pages that came from several pieces into one
        // mapping.
        constexpr std::size_t more = 1000;
        TTriangle* added = list.Append(more);
        std::size_t zeroed = 0;
        for (std::size_t n = 0; n < more; ++n) {
            zeroed += HasLabel(added[n], 0);
            Label(added[n], static_cast<double>(total + n + 1));
        }
        EXPECT_EQ(zeroed, more) << "new triangles start zeroed";
        EXPECT_EQ(InOrder(list), total + more);
    }
}

// A downward sweep puts each layer's run in front of the runs before: its piece grows at its front
// and joins by moving its pages, every triangle once, in order, whatever runs are empty or span huge
// pages, after a list with triangles or without; the list then grows as any list, from zeroed
// triangles.
TEST(LayerJoin, PiecesFilledFromTheEndJoinByMovingTheirPages)
{
    struct TJoin {
        std::size_t before;            // triangles already in the list
        std::vector<std::size_t> runs; // the runs' sizes in the list's order; the piece takes them last first
    };
    const TJoin joins[] = {
        { 0, {} },
        { 0, { 0, 0 } },
        { 5, { 3 } },
        { 0, { 4, 0, 7 } },
        { 257, { 0, 0, 12, 0, 1 } },
        { 100, { 20000, 1, 30000, 0 } }, // runs across huge pages
        { 0, { 0, 15000, 0, 15000, 0 } },
        { 3, { 9000, 9000, 9000, 9000, 9000, 9000, 9000 } },
        { 11, { 1, 20000, 16000 } }, // the last growth leaves more than a huge page in front
    };
    // Each join with the piece as it grew, and with the room in front of its triangles given back.
    for (const bool dropRoom : { false, true })
    for (const TJoin& join : joins) {
        SCOPED_TRACE(testing::PrintToString(join.runs) + (dropRoom ? ", room dropped" : ""));
        std::size_t total = join.before;
        for (const std::size_t run : join.runs)
            total += run;
        TBackwardPiece piece;
        std::size_t end = total;
        for (auto run = join.runs.rbegin(); run != join.runs.rend(); ++run) {
            end -= *run;
            TTriangle* room = piece.PrependToBuild(*run);
            for (std::size_t n = 0; n < *run; ++n)
                Label(room[n], static_cast<double>(end + n + 1));
        }
        ASSERT_EQ(piece.size(), total - join.before);
        if (dropRoom) {
            piece.DropRoomInFront();
            EXPECT_LT(piece.FirstByte(), HugePageBytes);
            ASSERT_EQ(piece.size(), total - join.before);
        }
        TTriangles list = Labelled(0, join.before);
        ReserveForPieces(list, total, piece.empty() ? 0 : piece.FirstByte());
        AppendMoving(list, piece);
        EXPECT_TRUE(piece.empty());
        EXPECT_EQ(piece.Block().Data(), nullptr) << "the piece holds nothing afterwards";
        ASSERT_EQ(list.size(), total);
        EXPECT_EQ(InOrder(list), total);
        constexpr std::size_t more = 1000;
        TTriangle* added = list.Append(more);
        std::size_t zeroed = 0;
        for (std::size_t n = 0; n < more; ++n)
            zeroed += HasLabel(added[n], 0);
        EXPECT_EQ(zeroed, more) << "new triangles start zeroed";
    }
}

// The layers of the join's cases: how many triangles each holds, some none, two more than a huge
// page of them.
constexpr std::size_t LayerTriangles[] = { 4, 0, 7, 1, 0, 20000, 3, 0, 0, 9, 2, 15000, 5 };
constexpr std::int32_t LayerCount = std::size(LayerTriangles);

// The triangles of the layers before `layer`, in the order of the cells.
std::size_t TrianglesBefore(std::int32_t layer)
{
    return std::accumulate(LayerTriangles, LayerTriangles + layer, std::size_t { 0 });
}

// Lays layer `layer` into the sweep's piece as a sweep does (in front of the runs before when it
// goes downward): all its triangles, or the first half of them for a sweep stopped within it, each
// labelled with its place in the whole build's list.
void MakeLayer(TLayerSweep& sweep, std::int32_t layer, bool whole)
{
    const std::size_t count = whole ? LayerTriangles[layer] : LayerTriangles[layer] / 2;
    if (count == 0)
        return;
    TTriangle* added = sweep.Direction == TDirection::Downward ? sweep.BackwardPiece.PrependToBuild(count) : sweep.Piece.Append(count);
    for (std::size_t n = 0; n < count; ++n)
        Label(added[n], static_cast<double>(TrianglesBefore(layer) + n + 1));
}

// Runs the sweeps by hand, each taking one layer in its turn, as threads of equal pace would. Sweep
// s, when `stops` names it, stops within the stops[s]-th layer it takes (before taking any for 0)
// and stays unfinished. Gives back how many layers each sweep took.
std::vector<int> RunByHand(TLayerRanges& ranges, const std::map<std::size_t, int>& stops)
{
    const std::span<TLayerSweep> sweeps = ranges.Sweeps();
    std::vector<int> taken(sweeps.size(), 0);
    std::vector<bool> ended(sweeps.size(), false);
    while (std::find(ended.begin(), ended.end(), false) != ended.end())
        for (std::size_t s = 0; s < sweeps.size(); ++s) {
            const auto stop = stops.find(s);
            const bool stopping = stop != stops.end();
            if (ended[s] || (stopping && taken[s] == stop->second)) {
                ended[s] = true;
                continue;
            }
            std::int32_t layer = 0;
            if (!sweeps[s].Queue->Take(sweeps[s].Direction, layer)) {
                sweeps[s].Finished = true;
                ended[s] = true;
                continue;
            }
            ++taken[s];
            MakeLayer(sweeps[s], layer, !(stopping && taken[s] == stop->second));
        }
    return taken;
}

// After a failure or a cancel the join keeps a beginning of the whole list: every range before the
// first unfinished one, then what that range's upward sweep made, and nothing after, however much
// later sweeps finished. Without a stop it is the whole list.
TEST(LayerJoin, KeepsTheRangesBeforeTheFirstUnfinishedOneThenWhatItMadeUpward)
{
    struct TCase {
        const char* name;
        std::size_t sweeps;
        std::map<std::size_t, int> stops; // sweep: the layer it stops within, counted from 1
    };
    const TCase cases[] = {
        { "1 sweep, finished", 1, {} },
        { "2 sweeps, finished", 2, {} },
        { "3 sweeps, finished: the last range has no downward sweep", 3, {} },
        { "7 sweeps, finished", 7, {} },
        { "13 sweeps, a layer each", 13, {} },
        { "1 sweep stopped within its sixth layer", 1, { { 0, 6 } } },
        { "the downward sweep stopped: the upward one takes the rest and finishes", 2, { { 1, 2 } } },
        { "the upward sweep stopped: the finished downward piece is dropped", 2, { { 0, 3 } } },
        { "the first range's upward sweep stopped before its first layer", 5, { { 0, 0 } } },
        { "a middle range unfinished, the later one finished", 5, { { 3, 1 } } },
        { "both sweeps of a middle range stopped", 7, { { 2, 1 }, { 3, 1 } } },
        { "the last range, upward only, stopped within its second layer", 7, { { 6, 2 } } },
        { "stopped within a layer without triangles", 2, { { 0, 2 } } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLayerRanges ranges(0, LayerCount - 1, c.sweeps);
        const std::vector<int> taken = RunByHand(ranges, c.stops);

        // The layers of the finished ranges, whole, then the upward piece of the first unfinished
        // range: its layers follow those of the ranges before.
        std::size_t kept = TrianglesBefore(LayerCount);
        std::size_t cut = ranges.RangeCount();
        std::int32_t next = 0;
        for (std::size_t r = 0; r < ranges.RangeCount(); ++r) {
            const TLayerSweep* down = ranges.Downward(r);
            if (!ranges.Upward(r).Finished || (down != nullptr && !down->Finished)) {
                kept = TrianglesBefore(next) + ranges.Upward(r).Piece.size();
                cut = r;
                break;
            }
            next += taken[2 * r] + (down != nullptr ? taken[2 * r + 1] : 0);
        }
        ASSERT_EQ(cut < ranges.RangeCount(), !c.stops.empty()) << "exactly the cases with a stop leave a range unfinished";

        TTriangles list;
        JoinRanges(ranges, list);
        EXPECT_EQ(list.size(), kept);
        EXPECT_EQ(InOrder(list), kept);
        for (std::size_t r = 0; r < std::min(cut + 1, ranges.RangeCount()); ++r) {
            EXPECT_TRUE(ranges.Upward(r).Piece.empty()) << "range " << r << ": joined pieces are left empty";
            if (r < cut && ranges.Downward(r) != nullptr) {
                EXPECT_TRUE(ranges.Downward(r)->BackwardPiece.empty()) << "range " << r << ": joined pieces are left empty";
            }
        }
    }
}

} // namespace
