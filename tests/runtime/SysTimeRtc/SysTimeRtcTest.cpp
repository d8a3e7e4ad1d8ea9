// The wall clock and the UTC breakdown of its time stamps.
#include "SysTimeRtc.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct DateCase {
    const char *name;
    RTS_UI32 seconds;
    RTS_RESULT expected;
    RTS_SYSTIMEDATE date;
};

// Weekdays run from Monday as 1 to Sunday as 7, and the day of the year starts at 1: 29 February
// is 31 + 29 = 60. 0x7FFFFFFF is the last second accepted.
const DateCase kDates[] = {
    {"epoch_thursday", 0, ERR_OK, {1970, 1, 1, 0, 0, 0, 0, 4, 1}},
    {"sunday_is_seven", 1700352000, ERR_OK, {2023, 11, 19, 0, 0, 0, 0, 7, 323}},
    {"leap_day", 951782400, ERR_OK, {2000, 2, 29, 0, 0, 0, 0, 2, 60}},
    {"last_second", 0x7FFFFFFF, ERR_OK, {2038, 1, 19, 3, 14, 7, 0, 2, 19}},
    {"beyond_2038", 0x80000000u, ERR_PARAMETER, {}},
};

class RtcDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(RtcDates, UtcToDate)
{
    RTS_SYSTIMEDATE d{};
    EXPECT_EQ(SysTimeRtcConvertUtcToDate(GetParam().seconds, &d), GetParam().expected);
    // For a refused time only the result code is checked, not the date.
    if (GetParam().expected == ERR_OK) {
        const RTS_SYSTIMEDATE &e = GetParam().date;
        EXPECT_EQ(d.wYear, e.wYear);
        EXPECT_EQ(d.wMonth, e.wMonth);
        EXPECT_EQ(d.wDay, e.wDay);
        EXPECT_EQ(d.wHour, e.wHour);
        EXPECT_EQ(d.wMinute, e.wMinute);
        EXPECT_EQ(d.wSecond, e.wSecond);
        EXPECT_EQ(d.wDayOfWeek, e.wDayOfWeek);
        EXPECT_EQ(d.wYday, e.wYday);
    }
}

INSTANTIATE_TEST_SUITE_P(Rtc, RtcDates, ::testing::ValuesIn(kDates),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Rtc, HighResToDateKeepsMilliseconds)
{
    // Milliseconds since 1970: 1700000000 full seconds plus 123 ms.
    RTS_SYSTIME ms = 1700000000123ull;
    RTS_SYSTIMEDATE d{};
    EXPECT_EQ(SysTimeRtcConvertHighResToDate(&ms, &d), ERR_OK);
    EXPECT_EQ(d.wYear, 2023);
    EXPECT_EQ(d.wMonth, 11);
    EXPECT_EQ(d.wDay, 14);
    EXPECT_EQ(d.wHour, 22);
    EXPECT_EQ(d.wMinute, 13);
    EXPECT_EQ(d.wSecond, 20);
    EXPECT_EQ(d.wMilliseconds, 123);
    EXPECT_EQ(SysTimeRtcConvertHighResToDate(nullptr, &d), ERR_PARAMETER);
    EXPECT_EQ(SysTimeRtcConvertUtcToDate(0, nullptr), ERR_PARAMETER);
}

int fixedClock(struct timespec *ts)
{
    ts->tv_sec = 1700000000;
    // The fraction is cut and not rounded: 987654321 ns must come out as 987 ms.
    ts->tv_nsec = 987654321;
    return 0;
}

int brokenClock(struct timespec *)
{
    return -1;
}

TEST(Rtc, ClockReadThroughItsSeam)
{
    // The clock function is process-wide state, so the previous one is kept and put back before
    // the comparison with the real time.
    PF_SYSTIMERTC_CLOCK previous = SysTimeRtcSetClock(fixedClock);
    // Preset to an odd value to show that a successful read writes the result too.
    RTS_RESULT r = 9;
    EXPECT_EQ(SysTimeRtcGet(&r), 1700000000u);
    EXPECT_EQ(r, ERR_OK);
    RTS_SYSTIME ms = 0;
    EXPECT_EQ(SysTimeRtcHighResGet(&ms), ERR_OK);
    EXPECT_EQ(ms, 1700000000987ull);
    EXPECT_EQ(SysTimeRtcHighResGet(nullptr), ERR_PARAMETER);
    SysTimeRtcSetClock(brokenClock);
    // A failed read must leave the output alone, so the 5 has to survive.
    ms = 5;
    EXPECT_EQ(SysTimeRtcGet(&r), 0u);
    EXPECT_EQ(r, ERR_FAILED);
    EXPECT_EQ(SysTimeRtcHighResGet(&ms), ERR_FAILED);
    EXPECT_EQ(ms, 5u);
    SysTimeRtcSetClock(previous);
    // A null result pointer is allowed. The two clocks are read one after the other, hence the
    // tolerance of 2 seconds.
    EXPECT_NEAR(static_cast<double>(SysTimeRtcGet(nullptr)), static_cast<double>(time(nullptr)), 2.0);
}

} // namespace
