/*
 * Checks error texts, the floating-point control word, the clock and the memory functions. Tests
 * that change a setting which outlives them (control word, clock source, available memory) put it
 * back at their end, so that the tests after them start from the usual state. The memory limit is
 * compared with a separate reading of /proc/meminfo.
 */
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/Fpu.h"
#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

TEST(Errors, MessagesShownToTheUser)
{
    EXPECT_EQ(ErrorMessage(ERangeError()), "Range check error");
    EXPECT_EQ(ErrorMessage(EOutOfMemory()), "Out of memory");
    EXPECT_EQ(ErrorMessage(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(ErrorMessage(EConvertError("'x' is not a valid integer value")), "'x' is not a valid integer value");
    EXPECT_EQ(ErrorMessage(std::runtime_error("other")), "other");
}

TEST(Fpu, ExtendedControlWordMasksEverythingAndKeepsSixtyFourBits)
{
    const std::uint16_t saved = FpuControlWord();
    SetFpuControlWord(ExtendedControlWord);
    // 0x0F3F picks out the six exception masks, the precision and the rounding bits; 0x033F means
    // all six masked, a 64-bit significand and rounding to nearest.
    EXPECT_EQ(FpuControlWord() & 0x0F3F, 0x033F);

    // Volatile keeps the compiler from working out the results itself, so the operations run under
    // the control word just set.
    volatile long double zero = 0.0L, one = 1.0L, huge = std::numeric_limits<long double>::max();
    EXPECT_TRUE(std::isinf(one / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_TRUE(std::isinf(huge * 2.0L));
    // 1 + 2^-63 is representable only with a 64-bit significand.
    volatile long double tiny = 0x1p-63L;
    EXPECT_NE(one + tiny, one);
    SetFpuControlWord(saved);
}

TTimeOfDay FixedNoon() { return TTimeOfDay { 12, 34, 56, 789 }; }

TEST(Clock, TestsCanFixTheTimeOfDay)
{
    SetClockSource(FixedNoon);
    const TTimeOfDay fixed = UtcTimeOfDay();
    // Each field has decimal places of its own, so a swapped one shows: 120000000 + 3400000 +
    // 56000 + 789 = 123456789.
    EXPECT_EQ(fixed.Hour * 10000000 + fixed.Minute * 100000 + fixed.Second * 1000 + fixed.Millisecond, 123456789);
    SetClockSource(nullptr);
    const TTimeOfDay now = UtcTimeOfDay();
    EXPECT_GE(now.Hour, 0);
    EXPECT_LT(now.Hour, 24);
    EXPECT_LT(now.Minute, 60);
    // A second of 60 is let through, as in a leap second.
    EXPECT_LT(now.Second, 61);
    EXPECT_LT(now.Millisecond, 1000);
}

// MemAvailable plus SwapFree as /proc/meminfo tells them, read here another way.
std::uint64_t MeminfoAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t total = 0;
    for (std::string name, unit; meminfo >> name;) {
        std::uint64_t kilobytes = 0;
        meminfo >> kilobytes;
        // Takes the rest of the line, a unit or nothing, so that the next read starts at a name.
        std::getline(meminfo, unit);
        if (name == "MemAvailable:" || name == "SwapFree:")
            total += kilobytes * 1024;
    }
    return total;
}

TEST(Memory, RefusesMoreThanTheMachineCanGive)
{
    // No more than the machine's memory says (a control group may allow less), and not nothing.
    const std::uint64_t machine = MeminfoAvailable();
    ASSERT_GT(machine, 0u);
    // The two readings come at different moments, so the figure may be up to a tenth above.
    EXPECT_LE(AvailableMemory(), machine + machine / 10);
    EXPECT_GT(AvailableMemory(), std::uint64_t { 1 } << 20);
    EXPECT_THROW(RequireMemory(std::numeric_limits<std::uint64_t>::max()), EOutOfMemory);
    // 1000 now stands for the machine's figure: a request equal to it passes and one byte more is
    // refused.
    SetAvailableMemoryForTesting(1000);
    EXPECT_NO_THROW(RequireMemory(1000));
    EXPECT_THROW(RequireMemory(1001), EOutOfMemory);
    SetAvailableMemoryForTesting(std::nullopt);
}

bool OnHugePageBoundary(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % HugePageBytes == 0; }

// A block keeps its contents and its alignment however it grows: in place, or moved when another
// mapping stands in the way.
TEST(Memory, MappedBlocksStayAlignedAndKeepTheirContentsAsTheyGrowAndShrink)
{
    TMappedBlock block(RoundUpToPages(5000));
    ASSERT_TRUE(OnHugePageBoundary(block.Data()));
    std::vector<TMappedBlock> neighbours;
    std::size_t bytes = block.Bytes();
    for (int round = 0; round < 6; ++round) {
        auto* words = static_cast<std::uint64_t*>(block.Data());
        const std::size_t count = bytes / sizeof(std::uint64_t);
        words[0] = round;
        // Marks both ends with the round number, the last word inverted, so that a block moved
        // only in part shows.
        words[count - 1] = ~static_cast<std::uint64_t>(round);
        // Something mapped now may sit right after the block, so that it cannot grow in place.
        neighbours.emplace_back(RoundUpToPages(4096));
        const std::size_t grown = bytes * 3 + HugePageBytes;
        block.Resize(grown);
        words = static_cast<std::uint64_t*>(block.Data());
        ASSERT_TRUE(OnHugePageBoundary(block.Data())) << "round " << round;
        EXPECT_EQ(words[0], static_cast<std::uint64_t>(round));
        EXPECT_EQ(words[count - 1], ~static_cast<std::uint64_t>(round));
        EXPECT_EQ(words[grown / sizeof(std::uint64_t) - 1], 0u) << "the new part is zero";
        bytes = grown;
    }
    block.Resize(RoundUpToPages(4096));
    EXPECT_EQ(block.Bytes(), RoundUpToPages(4096));
    // Shrinking keeps the front: the first word still holds the number of the last round, 5.
    EXPECT_EQ(*static_cast<std::uint64_t*>(block.Data()), 5u);
    block.Reset();
    EXPECT_EQ(block.Data(), nullptr);
}

// Whatever the size or the path, a request the machine cannot meet is "Out of memory".
TEST(Memory, EveryRefusalIsOutOfMemory)
{
    // Near 2^62 with a 64-bit size: more than a machine can map, yet rounding it up to pages does
    // not wrap. The maximum itself, tried below, is where rounding up would overflow.
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
    EXPECT_THROW(MapMemory(huge), EOutOfMemory);
    EXPECT_THROW(TMappedBlock { huge }, EOutOfMemory);
    EXPECT_THROW(RoundUpToPages(std::numeric_limits<std::size_t>::max()), EOutOfMemory);
    TMappedBlock block(RoundUpToPages(1));
    EXPECT_THROW(block.Resize(huge), EOutOfMemory);
    EXPECT_NE(block.Data(), nullptr) << "a refused resize leaves the block";
    EXPECT_THROW(AllocateLarge(huge), EOutOfMemory);
    EXPECT_THROW(TLargeVector<double>(huge / 16), EOutOfMemory);

    // LargeBlockBytes counts elements of four bytes here, so the list takes four times that many
    // bytes; the small one takes only 64.
    TLargeVector<std::uint32_t> mapped(LargeBlockBytes);
    EXPECT_TRUE(OnHugePageBoundary(mapped.data()));
    mapped.back() = 7;
    TLargeVector<std::uint32_t> small(16, 3);
    EXPECT_EQ(small[15], 3u);
}

} // namespace
