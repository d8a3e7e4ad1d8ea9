// Setting the clock through the OS seam (the host's clock is never touched), "rtc-set", zones
// (forked children: they change TZ), ISO 8601 text, dates and the hardware clock's status.
#include "CmpEventMgr.h"
#include "SysTimeRtc.h"
#include "SysTimeRtcLinux.h"

#include "rtstest/FakeSettings.h"
#include "rtstest/FrameDriver.h"
#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Has the type of the results, so that EXPECT_EQ compares equal types without a cast.
constexpr RTS_RESULT kOk = ERR_OK;

// For the forked zone test: the return value becomes the child's exit code, which the parent
// compares with 0.
#define REQUIRE(cond)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "child: %s failed at line %d\n", #cond, __LINE__);                         \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

// What the clock-setting calls saw; each test decides how they answer.
struct Seam
{
    static inline int settimeErrno = 0;      // 0: success
    static inline bool deviceOpens = true;
    static inline int ioctlResult = 0;
    // Has the form of system(): -1 when no command could be started, otherwise a wait status, in
    // which 256 means exit code 1.
    static inline int systemResult = 0;
    static inline std::string procFile;       // stands for the driver's status file
    // Log of the calls in the order they came, so tests can check both the sequence and the
    // absence of a step.
    static inline std::vector<std::string> calls;
    static inline struct timespec setTo = {};
    static inline std::string openedDevice;
    static inline unsigned long request = 0;
    // Counts like struct rtc_time: months from 0 and years from 1900.
    static inline struct rtc_time_copy
    {
        int sec, min, hour, mday, mon, year;
    } written = {};

    // Notes the requested time even when it is told to fail, then answers like clock_settime, with
    // -1 and the reason in errno.
    static int settime(clockid_t, const struct timespec *ts)
    {
        calls.push_back("settime");
        setTo = *ts;
        if (settimeErrno != 0)
        {
            errno = settimeErrno;
            return -1;
        }
        return 0;
    }
    static int open_(const char *path, int, ...)
    {
        calls.push_back("open");
        openedDevice = path;
        // The descriptor belongs to no open file. That does no harm, as the ioctl and close that
        // receive it are fakes as well.
        return deviceOpens ? 1000 : -1;
    }
    static int ioctl_(int, unsigned long req, ...)
    {
        calls.push_back("ioctl");
        request = req;
        va_list ap;
        va_start(ap, req);
        int *rt = va_arg(ap, int *);  // struct rtc_time starts with sec, min, hour, mday, mon, year
        // Copied field by field during the call, because the caller's structure need not outlive
        // it.
        written = {rt[0], rt[1], rt[2], rt[3], rt[4], rt[5]};
        va_end(ap);
        return ioctlResult;
    }
    static int close_(int)
    {
        calls.push_back("close");
        return 0;
    }
    static int system_(const char *cmd)
    {
        calls.push_back(std::string("system:") + cmd);
        return systemResult;
    }
    static FILE *fopen_(const char *path, const char *mode)
    {
        // Answers only for the driver's status path and opens the test's own file in its place.
        // Every other path, or an empty procFile, looks like a missing file.
        if (std::string(path) != SYSTIMERTC_PROC_RTC || procFile.empty())
            return nullptr;
        return std::fopen(procFile.c_str(), mode);
    }
    static const SysTimeRtcOsCalls *table()
    {
        // Filled by position, so the order must match the members of SysTimeRtcOsCalls. Being
        // static, the table stays valid for as long as the component holds the pointer.
        static const SysTimeRtcOsCalls t = {settime, open_, ioctl_, close_, system_, fopen_};
        return &t;
    }
};

class RtcSeam : public ::testing::Test
{
protected:
    // The members of Seam are static and would carry over from one test to the next, so the
    // prepared answers, the call log and the recorded time are put back here.
    void SetUp() override
    {
        Seam::settimeErrno = 0;
        Seam::deviceOpens = true;
        Seam::ioctlResult = 0;
        Seam::systemResult = 0;
        Seam::procFile.clear();
        Seam::calls.clear();
        Seam::setTo = {};
        // Replaced before the component starts, so that its start-up code already runs against the
        // fakes.
        m_old = SysTimeRtcOsSetCalls(Seam::table());
        // Set before the start, so the component finds the device name when it starts up.
        settings.set("SysTimeRtc", "Linux.Devicefile", "/dev/rtc7");
        driver.start({rtstest::FakeSettings::info(), &SysTimeRtc__Info});
    }
    void TearDown() override { SysTimeRtcOsSetCalls(m_old); }
    rtstest::FakeSettings settings;
    rtstest::FrameDriver driver;
    const SysTimeRtcOsCalls *m_old = nullptr;
};

TEST_F(RtcSeam, SetWritesTheDeviceWithTheRtcRequest)
{
    RTS_SYSTIME ms = 1700000000123ull;
    EXPECT_EQ(SysTimeRtcHighResSet(&ms), kOk);
    EXPECT_EQ(Seam::setTo.tv_sec, 1700000000);
    // The 123 ms left over after the full seconds, as nanoseconds.
    EXPECT_EQ(Seam::setTo.tv_nsec, 123000000);
    EXPECT_EQ(Seam::openedDevice, "/dev/rtc7") << "from Linux.Devicefile";
    EXPECT_EQ(Seam::request, 0x4024700AUL);
    // 2023 - 1900 = 123, and November is month 10 when counted from 0. The hour below is the UTC
    // hour.
    EXPECT_EQ(Seam::written.year, 123);
    EXPECT_EQ(Seam::written.mon, 10);
    EXPECT_EQ(Seam::written.mday, 14);
    EXPECT_EQ(Seam::written.hour, 22);
    // The system clock is set first and the device after it; the descriptor is closed at the end.
    EXPECT_EQ(Seam::calls, (std::vector<std::string>{"settime", "open", "ioctl", "close"}));
}

struct SetCase
{
    const char *name;
    int settimeErrno;
    bool device;
    int ioctlResult;
    int systemResult;
    RTS_RESULT expected;
    std::vector<std::string> calls;
};
// A refused settime ends the operation before the device is touched. If the device cannot be
// opened, hwclock is run instead: -1 from system() is an error, while a command that ran and
// failed (256) still counts as success. A refused ioctl fails, but the device is closed all the
// same.
const SetCase kSet[] = {
    {"no_privilege_no_hwclock", EPERM, true, 0, 0, ERR_NO_ACCESS_RIGHTS, {"settime"}},
    {"other_settime_failure", EINVAL, true, 0, 0, ERR_FAILED, {"settime"}},
    {"no_device_runs_hwclock", 0, false, 0, 0, ERR_OK, {"settime", "open", "system:hwclock -w"}},
    {"hwclock_not_started", 0, false, 0, -1, ERR_FAILED, {"settime", "open", "system:hwclock -w"}},
    {"hwclock_failing_is_not_checked", 0, false, 0, 256, ERR_OK, {"settime", "open", "system:hwclock -w"}},
    {"request_refused", 0, true, -1, 0, ERR_FAILED, {"settime", "open", "ioctl", "close"}},
};

// RtcSeam already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RtcSet : public RtcSeam, public ::testing::WithParamInterface<SetCase>
{
};

TEST_P(RtcSet, AnswersAndCallsInOrder)
{
    const SetCase &c = GetParam();
    // SetUp has already run and put the defaults in place, so the answers of the case are set
    // here.
    Seam::settimeErrno = c.settimeErrno;
    Seam::deviceOpens = c.device;
    Seam::ioctlResult = c.ioctlResult;
    Seam::systemResult = c.systemResult;
    EXPECT_EQ(SysTimeRtcSet(1700000000u), c.expected);
    EXPECT_EQ(Seam::calls, c.calls);
}
INSTANTIATE_TEST_SUITE_P(Seam, RtcSet, ::testing::ValuesIn(kSet),
                         [](const auto &info) { return std::string(info.param.name); });

struct ShellCase
{
    const char *name;
    const char *arguments;
    bool sets;
    long long seconds;
    long nanoseconds;
    const char *reply;
};
// Each field needs its full width, and month 13 or year 0 is refused. Days and hours just past the
// end are carried over: 30 February 2024 10:00 becomes 1 March 10:00 (1709287200), and hour 24 of
// 1 January becomes midnight of the 2nd (1704153600). The reply repeats the date as typed, not the
// carried one.
const ShellCase kShell[] = {
    {"plain", "2024-01-02T03:04:05", true, 1704164645, 0, "RTC successfully set to 2024-01-02T03:04:05,000Z\r\n"},
    {"milliseconds", "2024-01-02T03:04:05,250", true, 1704164645, 250000000,
     "RTC successfully set to 2024-01-02T03:04:05,250Z\r\n"},
    {"day_normalised", "2024-02-30T10:00:00", true, 1709287200, 0,
     "RTC successfully set to 2024-02-30T10:00:00,000Z\r\n"},
    {"hour_24_normalised", "2024-01-01T24:00:00", true, 1704153600, 0,
     "RTC successfully set to 2024-01-01T24:00:00,000Z\r\n"},
    {"short_year", "24-01-01T00:00:00", false, 0, 0, ""},
    {"one_digit_month", "2024-1-01T00:00:00", false, 0, 0, ""},
    {"one_digit_milliseconds", "2024-01-01T00:00:00,5", false, 0, 0, ""},
    {"month_13", "2024-13-01T00:00:00", false, 0, 0, ""},
    {"hour_not_a_number", "2024-01-01Txx:00:00", false, 0, 0, ""},
    {"year_zero", "0000-01-01T00:00:00", false, 0, 0, ""},
    {"seconds_missing", "2024-01-01T00:00:", false, 0, 0, ""},
};

class RtcShell : public RtcSeam, public ::testing::WithParamInterface<ShellCase>
{
};

TEST_P(RtcShell, ParsesSetsAndReplies)
{
    const ShellCase &c = GetParam();
    // The command takes a writable char pointer, so the constant text is copied first.
    std::string args = c.arguments;
    char reply[64] = "";
    EXPECT_EQ(SysTimeRtcShellSet(&args[0], reply, sizeof(reply)), c.sets ? kOk : static_cast<RTS_RESULT>(ERR_FAILED));
    if (!c.sets)
    {
        // Refused text must be caught before the first clock call, and the reply buffer stays as
        // empty as it was handed in.
        EXPECT_TRUE(Seam::calls.empty()) << "nothing changed";
        EXPECT_STREQ(reply, "");
        return;
    }
    EXPECT_EQ(Seam::setTo.tv_sec, c.seconds);
    EXPECT_EQ(Seam::setTo.tv_nsec, c.nanoseconds);
    EXPECT_STREQ(reply, c.reply);
}
INSTANTIATE_TEST_SUITE_P(RtcSetCommand, RtcShell, ::testing::ValuesIn(kShell),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RtcSeam, ShellReplyNamesTheFailingStep)
{
    Seam::settimeErrno = EPERM;
    std::string args = "2024-01-02T03:04:05";
    char reply[64] = "";
    // The return value covers only the parsing of the text. That the clock could not be set shows
    // in the reply alone.
    EXPECT_EQ(SysTimeRtcShellSet(&args[0], reply, sizeof(reply)), kOk);
    EXPECT_STREQ(reply, "SysTimeRtcHighResSet failed: result=25\r\n");
}

TEST_F(RtcSeam, ShellHandlerActsOnlyOnRtcSetWithArguments)
{
    char args[] = "2024-02-30T10:00:00";
    EVTPARAM_PlcShellCommand cmd{const_cast<char *>("rtc-get"), args, 0, 0};
    // The event holds a pointer to cmd, so the later changes to cmd reach the handler through the
    // same event.
    EventParam ep{0, 0, 1, 1, &cmd, nullptr};
    // The word "rtc-get" goes to both handlers, and neither may touch the clock.
    PlcCmdRtcGet(&ep);
    PlcCmdRtcSet(&ep);
    EXPECT_TRUE(Seam::calls.empty()) << "another command word";
    cmd.pszCommand = const_cast<char *>("rtc-set");
    // The right word without arguments must be ignored, and the null pointer must not be read as
    // text.
    cmd.pszArguments = nullptr;
    PlcCmdRtcSet(&ep);
    EXPECT_TRUE(Seam::calls.empty()) << "no arguments";
    cmd.pszArguments = args;
    PlcCmdRtcSet(&ep);
    EXPECT_EQ(Seam::setTo.tv_sec, 1709287200);
}

struct ControlCase
{
    const char *name;
    const char *file;  // null: no status file
    RTS_I32 tag;
    RTS_RESULT expected;
    RTS_I32 answer;
};
const char kProcRtc[] = "rtc_time\t: 10:00:00\nbatt_status\t: okay\n24hr\t\t: yes\n";
// Lists its lines in another order than the first sample, so an entry must be found by its name
// and not by its position.
const char kProcRtcDead[] = "24hr\t\t: no\nbatt_status\t: dead\n";
// Tag 0 asks for the battery and tag 1 for the 24-hour mode, each answered with 1 or 0. In the
// failing cases the expected -1 is the preset value: the answer must not be written.
const ControlCase kControl[] = {
    {"battery_good", kProcRtc, 0, ERR_OK, 1},     {"mode_24h", kProcRtc, 1, ERR_OK, 1},
    {"battery_dead", kProcRtcDead, 0, ERR_OK, 0}, {"mode_12h", kProcRtcDead, 1, ERR_OK, 0},
    {"other_tag", kProcRtc, 2, ERR_NOT_SUPPORTED, -1}, {"no_file_battery", nullptr, 0, ERR_FAILED, -1},
    {"no_file_mode", nullptr, 1, ERR_FAILED, -1},  {"no_such_line", "rtc_time\t: 10:00\n", 0, ERR_FAILED, -1},
};

class RtcControl : public RtcSeam, public ::testing::WithParamInterface<ControlCase>
{
};

TEST_P(RtcControl, ReadsTheStatusFile)
{
    rtstest::TempDir dir;
    // Without a file procFile stays empty, and the faked fopen then reports the status file as
    // missing.
    if (GetParam().file != nullptr)
        Seam::procFile = dir.write("rtc", GetParam().file);
    RTS_I32 answer = -1;
    EXPECT_EQ(SysTimeRtcControl(GetParam().tag, &answer), GetParam().expected);
    EXPECT_EQ(answer, GetParam().answer);
}
INSTANTIATE_TEST_SUITE_P(Status, RtcControl, ::testing::ValuesIn(kControl),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- text and dates ----

struct IsoCase
{
    const char *name;
    RTS_UI16 ms;
    RTS_I32 offset;
    // The length passed to the conversion, which may be smaller than the real buffer.
    size_t len;
    const char *text;
    RTS_RESULT expected;
};
// The offset is in minutes, positive to the east: 330 gives +0530 and -90 gives -0130, while 0 is
// written as Z. Milliseconds appear only when they are not 0, padded to three digits. With a
// length of 10 the text is cut to 9 characters plus the terminator, and ERR_BUFFERSIZE is
// returned.
const IsoCase kIso[] = {
    {"utc_plain", 0, 0, 64, "2024-03-05T07:08:09Z", ERR_OK},
    {"milliseconds_east", 12, 60, 64, "2024-03-05T07:08:09.012+0100", ERR_OK},
    {"west_half_hour", 0, -90, 64, "2024-03-05T07:08:09-0130", ERR_OK},
    {"east_half_hour", 0, 330, 64, "2024-03-05T07:08:09+0530", ERR_OK},
    {"cut_to_ten", 0, 0, 10, "2024-03-0", ERR_BUFFERSIZE},
};

class RtcIso : public ::testing::TestWithParam<IsoCase>
{
};

TEST_P(RtcIso, FormatsDateAndZone)
{
    // Filled by position: milliseconds come seventh, then the weekday (2 for Tuesday) and the day
    // of the year, 31 + 29 + 5 = 65.
    RTS_SYSTIMEDATE d{2024, 3, 5, 7, 8, 9, GetParam().ms, 2, 65};
    char buf[64];
    EXPECT_EQ(SysTimeRtcConvertDateToISO8601(d, buf, GetParam().len, GetParam().offset), GetParam().expected);
    EXPECT_STREQ(buf, GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Text, RtcIso, ::testing::ValuesIn(kIso),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtcDates, DateRoundTripsAndTheTwinChecksRanges)
{
    RTS_SYSTIMEDATE d{};
    ASSERT_EQ(SysTimeRtcConvertUtcToDate(0, &d), kOk);
    EXPECT_EQ(d.wYear, 1970);
    EXPECT_EQ(d.wDayOfWeek, 4);
    EXPECT_EQ(d.wYday, 1);
    EXPECT_EQ(SysTimeRtcConvertUtcToDate(0x80000000u, &d), static_cast<RTS_RESULT>(ERR_PARAMETER));
    RTS_SYSTIME ms = 1700000000123ull;
    ASSERT_EQ(SysTimeRtcConvertHighResToDate(&ms, &d), kOk);
    EXPECT_EQ(d.wHour, 22);
    EXPECT_EQ(d.wMinute, 13);
    EXPECT_EQ(d.wSecond, 20);
    EXPECT_EQ(d.wMilliseconds, 123);
    RTS_SYSTIME back = 0;
    EXPECT_EQ(SysTimeRtcConvertDateToHighRes(&d, &back), kOk);
    // Milliseconds survive the way to a date and back, so the two conversions are exact inverses
    // for this value.
    EXPECT_EQ(back, ms);

    RTS_UI32 utc = 0;
    // This variant takes its arguments in a structure and leaves its result in the last member.
    // The preset 99 shows that the result is really written.
    systimertcconvertdatetoutc_struct ok{&d, &utc, 99};
    systimertcconvertdatetoutc(&ok);
    EXPECT_EQ(ok.SysTimeRtcConvertDateToUtc, kOk);
    EXPECT_EQ(utc, 1700000000u);
    RTS_SYSTIMEDATE bad = d;
    // One past the last valid hour. The conversion refuses it, unlike the "rtc-set" text, where
    // hour 24 is carried into the next day.
    bad.wHour = 24;
    systimertcconvertdatetoutc_struct refused{&bad, &utc, 99};
    systimertcconvertdatetoutc(&refused);
    EXPECT_EQ(refused.SysTimeRtcConvertDateToUtc, static_cast<RTS_RESULT>(ERR_PARAMETER));
    // A refusal overwrites the earlier good value with all bits set.
    EXPECT_EQ(utc, 0xFFFFFFFFu);
    TimezoneInformation tz;
    EXPECT_EQ(SysTimeRtcSetTimezone(&tz), static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
    EXPECT_EQ(SysTimeRtcGetTimezone(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

TEST(RtcZones, ZoneTwoHoursEastGivesBiasMinus120AndShiftsByTwoHours)
{
    rtstest::ChildResult child = rtstest::runForked([] {
        // POSIX zone strings count the offset westwards, so -2 means two hours east of UTC; the
        // name in angle brackets is "+02".
        setenv("TZ", "<+02>-2", 1);
        TimezoneInformation tz;
        REQUIRE(SysTimeRtcGetTimezone(&tz) == ERR_OK);
        // The bias is what must be added to local time to get UTC, in minutes, hence negative for
        // a zone in the east.
        REQUIRE(tz.iBias == -120);
        REQUIRE(std::string(tz.szStandardName) == "+02");
        RTS_UI32 local = 0, utc = 0;
        // Two hours are 7200 seconds: 1700000000 + 7200 = 1700007200. The next line takes the same
        // value back.
        REQUIRE(SysTimeRtcConvertUtcToLocal(1700000000u, &local) == ERR_OK && local == 1700007200u);
        REQUIRE(SysTimeRtcConvertLocalToUtc(local, &utc) == ERR_OK && utc == 1700000000u);
        // A date is taken as UTC whatever the zone.
        RTS_SYSTIMEDATE d{2023, 11, 14, 22, 13, 20, 0, 0, 0};
        REQUIRE(SysTimeRtcConvertDateToUtc(&d, &utc) == ERR_OK && utc == 1700000000u);
        RTS_SYSTIME ms = 1700000000123ull;
        RTS_SYSTIMEDATE l{};
        REQUIRE(SysTimeRtcConvertHighResToLocal(&ms, &l) == ERR_OK);
        // 22:13 UTC on the 14th is 00:13 local time on the 15th, so the shift also has to carry
        // into the day. The milliseconds are not affected.
        REQUIRE(l.wHour == 0 && l.wDay == 15 && l.wMilliseconds == 123);
        RTS_SYSTIME back = 0;
        REQUIRE(SysTimeRtcConvertLocalToHighRes(&l, &back) == ERR_OK && back == ms);
        return 0;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

} // namespace
