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
    // Called by a block after each row when it runs on the calling thread (a single block), so that
    // the report goes on there; empty otherwise.
    std::function<void()> AfterRow;
};

// Runs work(0) to work(count - 1): a single block on the calling thread, more on threads of their
// own, each started with the calling thread's floating-point control words. Meanwhile `report` is
// called on the calling thread every few milliseconds (after every row for a single block).
//
// When `report` raises, the blocks are told to stop, every thread is joined and the exception goes
// on. When a block raises, the others are told to stop too, and once every thread is joined the
// exception of the lowest block that raised goes on.
void RunBlocks(std::size_t count, const std::function<void(std::size_t block)>& work, TBlockControl& control,
    const std::function<void()>& report);
