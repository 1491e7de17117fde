#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/Fpu.h"
#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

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
    EXPECT_EQ(FpuControlWord() & 0x0F3F, 0x033F);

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
    EXPECT_EQ(fixed.Hour * 10000000 + fixed.Minute * 100000 + fixed.Second * 1000 + fixed.Millisecond, 123456789);
    SetClockSource(nullptr);
    const TTimeOfDay now = UtcTimeOfDay();
    EXPECT_GE(now.Hour, 0);
    EXPECT_LT(now.Hour, 24);
    EXPECT_LT(now.Minute, 60);
    EXPECT_LT(now.Second, 61);
    EXPECT_LT(now.Millisecond, 1000);
}

TEST(Memory, RefusesMoreThanTheMachineCanGive)
{
    EXPECT_GT(AvailableMemory(), 0u);
    EXPECT_THROW(RequireMemory(std::numeric_limits<std::uint64_t>::max()), EOutOfMemory);
    SetAvailableMemoryForTesting(1000);
    EXPECT_NO_THROW(RequireMemory(1000));
    EXPECT_THROW(RequireMemory(1001), EOutOfMemory);
    SetAvailableMemoryForTesting(std::nullopt);
}

} // namespace
