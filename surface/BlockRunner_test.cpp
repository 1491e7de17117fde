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
std::string Outcome(std::size_t count, const TBlockWork& work, TBlockControl& control,
    const std::function<void()>& report = [] {})
{
    try {
        RunBlocks(count, work, control, report);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(none)";
}

// Block 0 runs on the calling thread, each other block on a thread of its own.
TEST(BlockRunner, EachBlockRunsOnAThreadOfItsOwn)
{
    for (const std::size_t count : { 1u, 2u, 5u }) {
        SCOPED_TRACE(count);
        std::array<std::thread::id, 5> where {};
        TBlockControl control;
        EXPECT_EQ(Outcome(count, [&](std::size_t b, const auto&) { where[b] = std::this_thread::get_id(); }, control), "(none)");
        for (std::size_t b = 0; b < count; ++b) {
            EXPECT_EQ(where[b] == std::this_thread::get_id(), b == 0) << "block " << b;
            for (std::size_t other = 0; other < b; ++other)
                EXPECT_NE(where[b], where[other]);
        }
    }
}

// The report is called on the calling thread only: by block 0 after its rows, then by the runner
// while the other blocks go on.
TEST(BlockRunner, OnlyTheCallingThreadReports)
{
    for (const std::size_t count : { 1u, 3u }) {
        SCOPED_TRACE(count);
        TBlockControl control;
        std::atomic<int> rowsOfBlockZero = 0, elsewhere = 0, reports = 0;
        std::atomic<bool> othersMayEnd = false;
        const std::thread::id caller = std::this_thread::get_id();
        EXPECT_EQ(Outcome(count, [&](std::size_t b, const std::function<void()>& tell) {
            EXPECT_EQ(static_cast<bool>(tell), b == 0) << "block " << b;
            if (b != 0) {
                // Runs on until the runner has reported at least once after block 0.
                const auto limit = std::chrono::steady_clock::now() + 10s;
                while (!othersMayEnd && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(1ms);
                return;
            }
            for (int row = 0; row < 3; ++row) {
                ++rowsOfBlockZero;
                tell();
            }
        }, control, [&] {
            elsewhere += std::this_thread::get_id() != caller;
            if (++reports > rowsOfBlockZero)
                othersMayEnd = true;
        }), "(none)");
        EXPECT_EQ(elsewhere.load(), 0);
        EXPECT_EQ(reports.load() > 3, count > 1) << reports.load() << " reports";
    }
}

// A block that fails stops the others; its exception comes out once every thread has ended, and of
// several the lowest block's.
TEST(BlockRunner, AFailingBlockStopsTheOthersAndItsExceptionComesOut)
{
    const std::size_t threads = ThreadsOfThisProcess();
    TBlockControl control;
    std::array<std::atomic<bool>, 4> ended {};
    const std::string message = Outcome(4, [&](std::size_t b, const auto&) {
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

// A report that raises (the window's "Cancelar") stops every block and comes out itself, whether it
// raises within block 0 or while the runner waits for the others, and is not called again.
TEST(BlockRunner, AReportThatRaisesStopsEveryBlock)
{
    for (const bool withinBlockZero : { true, false }) {
        for (const std::size_t count : { 1u, 3u }) {
            SCOPED_TRACE(testing::Message() << count << " blocks, raising " << (withinBlockZero ? "within block 0" : "later"));
            if (count == 1 && !withinBlockZero)
                continue;
            const std::size_t threads = ThreadsOfThisProcess();
            TBlockControl control;
            std::atomic<int> stopped = 0, reports = 0;
            const std::string message = Outcome(count, [&](std::size_t b, const std::function<void()>& tell) {
                if (b == 0) {
                    if (withinBlockZero)
                        tell();
                    return;
                }
                WaitForStop(control);
                stopped += control.Stop.load();
                // Slow to end, so that the runner waits more than one report interval for it.
                std::this_thread::sleep_for(30ms);
                throw EOutOfMemory(); // what a block might raise meanwhile; the report's error wins
            }, control, [&] {
                ++reports;
                throw std::runtime_error("cancelled");
            });
            EXPECT_EQ(message, "cancelled");
            EXPECT_EQ(reports.load(), 1) << "no report after the one that raised";
            EXPECT_EQ(stopped.load(), static_cast<int>(count) - 1);
            EXPECT_EQ(ThreadsOfThisProcess(), threads);
        }
    }
}

} // namespace
