// Runs the blocks of a build at the same time, one thread each, while the thread that called the
// build keeps telling its progress: that thread alone calls the progress report, which may raise to
// abandon the build. Whatever happens, every thread has ended when RunBlocks returns or raises.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

// What the blocks of one build share with the thread that runs the build.
struct TBlockControl {
    // Set to make every block stop at its next look; the runner sets it when a block fails or the
    // report raises.
    std::atomic<bool> Stop { false };
    // Rows of cells done by all the blocks together, for the report.
    std::atomic<std::uint64_t> RowsDone { 0 };
};

// work(b, tell) runs block b. Block 0 runs on the calling thread and gets `report` as `tell`, to call
// after each of its rows; the others run on threads of their own, started with the calling thread's
// floating-point control words, and get an empty `tell`. Once block 0 is done, `report` is called
// every few milliseconds until the others are.
//
// When `report` raises, the blocks are told to stop, every thread is joined and the exception goes
// on. When a block raises, the others are told to stop too, and once every thread is joined the
// exception of the lowest block that raised goes on (a report that raised inside block 0 counts as
// block 0's).
using TBlockWork = std::function<void(std::size_t block, const std::function<void()>& tell)>;
void RunBlocks(std::size_t count, const TBlockWork& work, TBlockControl& control, const std::function<void()>& report);
