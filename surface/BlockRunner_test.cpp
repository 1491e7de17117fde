// The runner of a build's blocks: where each block runs and computes, how a failure of one block or
// of the progress report ends them all, and which exception comes out.
#include "surface/BlockRunner.h"

#include "runtime/Errors.h"
#include "surface/SurfaceTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits until the blocks are told to stop, for at most ten seconds so that a fault fails the test
// instead of hanging it.
void WaitForStop(const TBlockControl& control)
{
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!control.Stop.load() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
}

// Runs the blocks and gives back the message of what came out of the runner ("(none)" for nothing).
std::string Outcome(std::size_t count, const std::function<void(std::size_t)>& work, TBlockControl& control,
    const std::function<void()>& report = [] {})
{
    try {
        RunBlocks(count, work, control, report);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(none)";
}

TEST(BlockRunner, EachBlockRunsOnAThreadOfItsOwn)
{
    for (const std::size_t count : { 1u, 2u, 5u }) {
        SCOPED_TRACE(count);
        std::array<std::thread::id, 5> where {};
        TBlockControl control;
        EXPECT_EQ(Outcome(count, [&](std::size_t b) { where[b] = std::this_thread::get_id(); }, control), "(none)");
        for (std::size_t b = 0; b < count; ++b) {
            EXPECT_EQ(where[b] == std::this_thread::get_id(), count == 1) << "block " << b;
            for (std::size_t other = 0; other < b; ++other)
                EXPECT_NE(where[b], where[other]);
        }
    }
}

// A single block runs on the calling thread, which tells the progress after each of its rows.
TEST(BlockRunner, ASingleBlockReportsAfterEveryRow)
{
    TBlockControl control;
    int reports = 0;
    EXPECT_EQ(Outcome(1, [&](std::size_t) {
        for (int row = 0; row < 3; ++row)
            control.AfterRow();
    }, control, [&] { ++reports; }), "(none)");
    EXPECT_EQ(reports, 3);
    EXPECT_FALSE(control.AfterRow) << "nothing reports after the run";
}

// A block that fails stops the others; its exception comes out once every thread has ended, and of
// several the lowest block's.
TEST(BlockRunner, AFailingBlockStopsTheOthersAndItsExceptionComesOut)
{
    const std::size_t threads = ThreadsOfThisProcess();
    TBlockControl control;
    std::array<std::atomic<bool>, 4> ended {};
    const std::string message = Outcome(4, [&](std::size_t b) {
        struct TEnd {
            std::atomic<bool>& flag;
            ~TEnd() { flag = true; }
        } end { ended[b] };
        if (b == 3)
            throw EOutOfMemory();
        WaitForStop(control);
        if (b == 1)
            throw std::runtime_error("block 1 saw the stop");
    }, control);
    EXPECT_EQ(message, "block 1 saw the stop");
    EXPECT_TRUE(control.Stop.load());
    for (std::size_t b = 0; b < ended.size(); ++b)
        EXPECT_TRUE(ended[b].load()) << "block " << b;
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

// A report that raises (the window's "Cancelar") stops every block and comes out itself.
TEST(BlockRunner, AReportThatRaisesStopsEveryBlock)
{
    for (const std::size_t count : { 1u, 3u }) {
        SCOPED_TRACE(count);
        const std::size_t threads = ThreadsOfThisProcess();
        TBlockControl control;
        std::atomic<int> stopped = 0;
        const std::string message = Outcome(count, [&](std::size_t) {
            // A block on the calling thread reports itself, after its rows.
            if (control.AfterRow)
                control.AfterRow();
            WaitForStop(control);
            stopped += control.Stop.load();
            throw EOutOfMemory(); // what a block might raise meanwhile; the report's error wins
        }, control, [] { throw std::runtime_error("cancelled"); });
        EXPECT_EQ(message, "cancelled");
        EXPECT_EQ(stopped.load(), count == 1 ? 0 : static_cast<int>(count));
        EXPECT_EQ(ThreadsOfThisProcess(), threads);
    }
}

} // namespace
