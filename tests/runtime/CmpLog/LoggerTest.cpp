// Loggers: rings, filters, notifications, the early ring and settings.
#include "CmpLog.h"
#include "SysTimeRtc.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

// Exercises loggers through their public functions: how the ring overwrites, which filters drop an
// entry, what settings change, and how timestamps and options are reported. Tests start the
// runtime, make a logger with create or use the standard one through a null handle, add entries
// and read them back with walk, oldest first. The standard logger may already hold entries from
// startup, so tests on it compare sizes before and after, or pick out their own texts.
class Logger : public CmRuntimeFixture
{
protected:
    RTS_HANDLE create(const char *name, RTS_I32 entries, RTS_I32 type = LT_TIMESTAMP_MS)
    {
        LogOptions o{};
        strcpy(o.szName, name);
        o.bEnable = 1;
        o.iType = type;
        o.iFilter = 0xFF;
        o.iMaxEntries = entries;
        RTS_RESULT r;
        RTS_HANDLE h = LogCreate(&o, &r);
        EXPECT_EQ(r, ERR_OK);
        return h;
    }
    std::vector<std::string> walk(RTS_HANDLE h, RTS_RESULT *last = nullptr)
    {
        std::vector<std::string> out;
        LogEntry e;
        RTS_RESULT r;
        RTS_I32 slot = LogGetFirstEntry(h, &e, &r);
        while (slot >= 0) {
            out.push_back(e.szInfo);
            slot = LogGetNextEntry(h, slot, &e, &r);
        }
        // This is the result of the call that returned a negative slot, so it tells why the walk
        // ended; for an empty logger it comes from LogGetFirstEntry.
        if (last)
            *last = r;
        return out;
    }
};

TEST_F(Logger, RingOfThreeKeepsTheNewest)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    RTS_HANDLE h = create("Three", 3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(LogAdd(h, 0x10, LOG_INFO, 0, 0, "entry %d", i), ERR_OK);
    RTS_RESULT r;
    // The fourth entry overwrites the first, in slot 0. Slots 0, 1 and 2 then hold entries 4, 2
    // and 3, and the walk starts at slot 1, the oldest.
    EXPECT_EQ(walk(h, &r), (std::vector<std::string>{"entry 2", "entry 3", "entry 4"}));
    EXPECT_EQ(r, ERR_END_OF_OBJECT);
    LogEntry e;
    // The index counts from the oldest entry while the return value is the slot: index 1 is entry
    // 3, which lies in slot 2.
    EXPECT_EQ(LogGetEntryByIndex(h, 1, &e, &r), 2);
    EXPECT_STREQ(e.szInfo, "entry 3");
    // A ring of three has queue indexes 0 to 2, so 3 is refused.
    EXPECT_EQ(LogGetEntryByQueueIndex(h, 3, &e, &r), -1);
    EXPECT_EQ(r, ERR_PARAMETER);
    EXPECT_EQ(LogDelete(h), ERR_OK);
    EXPECT_EQ(LogDelete(h), ERR_PARAMETER);
}

TEST_F(Logger, TimeRelativeEntries)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    RTS_HANDLE h = create("Rel", 8);
    EXPECT_EQ(LogAdd(h, 0x10, LOG_TIMEREL, 0, 0, "first"), ERR_OK);
    // The fixture's clock is moved by hand, so the second entry carries exactly 15 while the first
    // carries 0.
    clock.advanceMs(15);
    EXPECT_EQ(LogAdd(h, 0x10, LOG_TIMEREL, 0, 0, "second"), ERR_OK);
    EXPECT_EQ(walk(h), (std::vector<std::string>{"<TimeRel>0</TimeRel> first", "<TimeRel>15</TimeRel> second"}));
}

TEST_F(Logger, StandardLoggerFilterAndUserNotification)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    EXPECT_EQ(LogAdd(nullptr, 0x10, LOG_DEBUG, 0, 0, "hidden"), ERR_PARAMETER);
    LogEntry *n = nullptr;
    EXPECT_EQ(LogGetUserNotify(&n), ERR_NO_OBJECT);
    // The filter still rejects the entry for the logger, yet the user notification is stored with
    // its text formatted. The error result therefore does not mean that nothing happened.
    EXPECT_EQ(LogAdd(nullptr, 0x10, LOG_DEBUG | LOG_USER_NOTIFY, 0, 7, "tell %s", "user"), ERR_PARAMETER);
    ASSERT_EQ(LogGetUserNotify(&n), ERR_OK);
    EXPECT_STREQ(n->szInfo, "tell user");
    EXPECT_EQ(n->iInfoID, 7u);
    // Fetching a notification consumes it, so the second call finds none.
    EXPECT_EQ(LogGetUserNotify(&n), ERR_NO_OBJECT);
    // The standard logger refuses to be disabled, which matches the disableable value of 0 in its
    // options dump.
    EXPECT_EQ(LogDisable(nullptr), ERR_FAILED);
    RTS_RESULT r;
    RTS_HANDLE std = LogOpen("PlcLog", &r);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(LogOpen("", &r), std);
    EXPECT_EQ(LogOpen("nobody", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_FAILED);
    LogFilter f{std, 0x10, 0, 0};
    RTS_I32 before = static_cast<RTS_I32>(walk(std).size());
    EXPECT_EQ(LogAdd2(f, LOG_ERROR, 1, 0, "error through empty filter"), ERR_OK);
    // With class filter and mask both 0 an error still gets in and an info entry is dropped. The
    // drop is silent: the result is ERR_OK, and only the entry count shows it.
    EXPECT_EQ(LogAdd2(f, LOG_INFO, 0, 0, "info through empty filter"), ERR_OK);
    std::vector<std::string> entries = walk(std);
    EXPECT_EQ(static_cast<RTS_I32>(entries.size()), before + 1);
    EXPECT_EQ(entries.back(), "error through empty filter");
}

TEST_F(Logger, EarlyEntriesLastHundredTakenOver)
{
    auto early = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR, void *) -> RTS_RESULT {
        // This hook runs before the standard logger takes over the early entries. Of the 600 added
        // here, the last 100 survive, numbers 500 to 599.
        if (hook == CH_INIT_SYSTEM)
            for (int i = 0; i < 600; ++i)
                LogAdd(nullptr, 0x10, LOG_INFO, 0, 0, "early %d", i);
        return ERR_OK;
    };
    std::vector<StaticComponent> rows = coreComponents();
    rows.push_back({"", nullptr, 0});
    // Set by hand because this test calls CMInit4 directly instead of going through startCm.
    running = true;
    ASSERT_EQ(CMInit4(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL, early, nullptr), ERR_OK);
    std::vector<std::string> entries = walk(nullptr);
    std::vector<std::string> earlyOnes;
    // Startup writes its own entries to the same logger; a match at position 0 keeps just the
    // texts that begin with the prefix.
    for (const std::string &e : entries)
        if (e.rfind("early ", 0) == 0)
            earlyOnes.push_back(e);
    ASSERT_EQ(earlyOnes.size(), 100u);
    EXPECT_EQ(earlyOnes.front(), "early 500");
    EXPECT_EQ(earlyOnes.back(), "early 599");
}

TEST_F(Logger, LoggersFromSettings)
{
    TempDir dir;
    std::string ini = IniWriter()
                          .section("CmpLog")
                          .key("Logger.0.Name", "Main")
                          .key("Logger.1.Name", "Tiny")
                          .key("Logger.1.MaxEntries", 0)
                          .key("Logger.2.Name", "Huge")
                          .key("Logger.2.MaxEntries", 200000)
                          .writeTo(dir, "log.ini");
    ASSERT_EQ(startCm(coreComponents(), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    RTS_RESULT r;
    // The first configured logger takes the role of the standard one: it still opens as PlcLog
    // although its name is now Main.
    RTS_HANDLE first = LogOpen("PlcLog", &r);
    char name[32];
    EXPECT_EQ(LogGetName(first, name, sizeof name), ERR_OK);
    EXPECT_STREQ(name, "Main");
    LogOptions *o = nullptr;
    ASSERT_EQ(LogGetOptions(LogOpen("Tiny", &r), &o), ERR_OK);
    // Sizes from the settings are clamped to the range 1 to 100000: 0 becomes 1 and 200000 becomes
    // 100000.
    EXPECT_EQ(o->iMaxEntries, 1);
    ASSERT_EQ(LogGetOptions(LogOpen("Huge", &r), &o), ERR_OK);
    EXPECT_EQ(o->iMaxEntries, 100000);
    RTS_HANDLE tiny = LogOpen("Tiny", &r);
    LogAdd(tiny, 0x10, LOG_INFO, 0, 0, "a");
    LogAdd(tiny, 0x10, LOG_INFO, 0, 0, "b");
    // A ring of one entry must still work: b replaces a.
    EXPECT_EQ(walk(tiny), std::vector<std::string>{"b"});
}

TEST_F(Logger, TimestampsFromTheRealTimeClock)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    RTS_HANDLE h = create("Rtc", 4, LT_TIMESTAMP_RTC_HIGHRES);
    LogAdd(h, 0x10, LOG_INFO, 0, 0, "x");
    LogEntry e;
    RTS_RESULT r;
    ASSERT_GE(LogGetFirstEntry(h, &e, &r), 0);
    RTS_SYSTIMEDATE date{};
    EXPECT_EQ(LogConvertTimestamp(h, e.tTimestamp, &date, &r), LT_TIMESTAMP_RTC_HIGHRES);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_GE(date.wYear, 2024);
    RTS_HANDLE ms = create("Ms", 4);
    // A logger with millisecond stamps cannot give a date. The call still returns the logger's
    // timestamp type, so the caller has to look at the result code to see the failure.
    EXPECT_EQ(LogConvertTimestamp(ms, e.tTimestamp, &date, &r), LT_TIMESTAMP_MS);
    EXPECT_EQ(r, ERR_NOT_SUPPORTED);
}

TEST_F(Logger, ComponentFilterFromSettings)
{
    TempDir dir;
    std::string ini = IniWriter().section("CmpLog").key("CmpEventMgr.Filter", "0x1").key("CmpEventMgr.Mask", 6).writeTo(
        dir, "filter.ini");
    ASSERT_EQ(startCm(coreComponents(), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    RTS_RESULT r;
    LogFilter f = LogGetFilter2(nullptr, CMPID_CmpEventMgr, &r);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(f.iClassFilter, 1u);
    EXPECT_EQ(f.iMask, 6u);
    EXPECT_TRUE(log.contains(
        "Component <CmpEventMgr> could log more info with additional setting CmpEventMgr.Filter=0xFFFFFFFF!"));
    // A component with no filter settings gets these defaults.
    f = LogGetFilter2(nullptr, CMPID_CmpSettings, &r);
    EXPECT_EQ(f.iClassFilter, 0x1002Fu);
    EXPECT_EQ(f.iMask, 0x7FFFFFFFu);
    // Warnings, errors and exceptions pass any component filter.
    LogFilter narrow{nullptr, 0x10, 1, 2};
    RTS_I32 before = static_cast<RTS_I32>(walk(nullptr).size());
    // The entry's mask is tested against the filter's mask: 4 & 2 is 0, so it is dropped although
    // the result is ERR_OK, while 2 & 2 lets the next one in.
    EXPECT_EQ(LogAdd3(narrow, LOG_INFO, 4, 0, 0, "masked out"), ERR_OK);
    EXPECT_EQ(LogAdd3(narrow, LOG_INFO, 2, 0, 0, "mask matches"), ERR_OK);
    EXPECT_EQ(LogAdd3(narrow, LOG_WARNING, 4, 0, 0, "warning"), ERR_OK);
    std::vector<std::string> entries = walk(nullptr);
    // Three entries were added and one was masked out, which leaves two more than before.
    ASSERT_EQ(static_cast<RTS_I32>(entries.size()), before + 2);
    EXPECT_EQ(entries[entries.size() - 2], "mask matches");
    EXPECT_EQ(entries.back(), "warning");
}

TEST_F(Logger, OptionsDump)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    EXPECT_EQ(LogDumpOptions(nullptr), ERR_OK);
    for (const char *line : {"<logoptions>", "<bEnable>1</bEnable>", "<type>normal</type>",
                             "<timestamp>rtc high resolution</timestamp>", "<disableable>0</disableable>",
                             "<Filter>0x0001002f</Filter>", "<MaxEntries>500</MaxEntries>", "</logoptions>"})
        EXPECT_TRUE(log.contains(line)) << line;
}

} // namespace
