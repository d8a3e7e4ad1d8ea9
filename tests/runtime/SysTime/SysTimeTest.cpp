// Monotonic ticks: units agree, null outputs are refused, the ms tick wraps cleanly.
#include "SysTime.h"

#include "rtstest/ManualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(SysTime, NullOutputsAnswer2)
{
    EXPECT_EQ(SysTimeGetUs(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(SysTimeGetNs(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

TEST(SysTime, UnitsComeFromTheSameClock)
{
    // One reading in nanoseconds, cut down by whole divisions: 123456789012345 ns gives
    // 123456789012 us and 123456789 ms, which still fits the 32-bit tick.
    rtstest::ManualClock clock(123456789012345ull);
    RTS_SYSTIME us = 0, ns = 0;
    ASSERT_EQ(SysTimeGetUs(&us), 0u);
    ASSERT_EQ(SysTimeGetNs(&ns), 0u);
    EXPECT_EQ(ns, 123456789012345ull);
    EXPECT_EQ(us, 123456789012ull);
    EXPECT_EQ(SysTimeGetMs(), static_cast<RTS_UI32>(123456789ull));
}

TEST(SysTime, MillisecondTickWrapsAndDifferencesStayRight)
{
    // 2^32 ms minus 400 ms: the tick is about to wrap
    rtstest::ManualClock clock((4294967296ull - 400ull) * 1000000ull);
    RTS_UI32 before = SysTimeGetMs();
    EXPECT_EQ(before, 0xFFFFFE70u);
    clock.advanceMs(1000);
    RTS_UI32 after = SysTimeGetMs();
    EXPECT_LT(after, before) << "wrapped";
    // The tick goes from 4294966896 to 600. Unsigned subtraction works modulo 2^32, so 600 -
    // 4294966896 gives 1000, the time that really passed.
    EXPECT_EQ(static_cast<RTS_UI32>(after - before), 1000u);
}

TEST(SysTime, RealClockMovesForward)
{
    RTS_SYSTIME a = 0, b = 0;
    ASSERT_EQ(SysTimeGetNs(&a), 0u);
    ASSERT_EQ(SysTimeGetNs(&b), 0u);
    // Two readings may fall on the same value, so equality is allowed.
    EXPECT_GE(b, a);
    systimegetms_struct ms{0};
    systimegetms(&ms);
    EXPECT_GE(ms.SysTimeGetMs - static_cast<RTS_UI32>(a / 1000000u), 0u);
}

} // namespace
