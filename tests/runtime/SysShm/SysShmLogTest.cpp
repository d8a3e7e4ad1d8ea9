// The "ShmLog" backend under the real manager: the area sized from Logger.0.MaxEntries, the
// header's exact bytes, long and short entry lines, and the ring's wrap.
#include "SysShmInternal.h"
#include "SysShmLinux.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

class ShmLog : public rtstest::CmRuntimeFixture
{
protected:
    void start(int maxEntries)
    {
        static int counter = 0;
        prefix = "rtsshmlog" + std::to_string(getpid()) + "x" + std::to_string(++counter);
        SysShmOsSetNamePrefix(prefix.c_str());
        std::string ini = dir.write("rt.cfg", "[CmpLog]\nLogger.0.MaxEntries=" + std::to_string(maxEntries) + "\n");
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysShm", SysShm__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        memset(&options, 0, sizeof options);
        strcpy(options.szName, "Shmy");
        options.bEnable = 1;
        options.iFilter = 0x1F;
        options.iMaxEntries = 20;
        options.iMaxFiles = 1;
        options.iMaxFileSize = 0;
    }
    void TearDown() override
    {
        if (!RTS_HANDLE_IS_BAD(h))
            ShmLogBackendDelete(h);
        CmRuntimeFixture::TearDown();
        shm_unlink(("/" + prefix + "ShmLog").c_str());
        SysShmOsSetNamePrefix(nullptr);
    }
    std::string area()
    {
        RTS_RESULT r;
        RTS_SIZE size = 0;
        RTS_HANDLE a = SysSharedMemoryOpen(SHMLOG_NAME, 0, &size, &r);
        std::string s(static_cast<const char *>(SysSharedMemoryGetPointer(a, &r)), size);
        SysSharedMemoryClose(a);
        return s;
    }
    LogEntry entry(RTS_UI32 cls, const std::string &text)
    {
        LogEntry e;
        memset(&e, 0, sizeof e);
        e.tTimestamp.ulTs = 42;
        e.CmpId = 0x105;
        e.iClassID = cls;
        e.iErrorID = 7;
        e.iInfoID = 9;
        text.copy(e.szInfo, sizeof e.szInfo - 1);  // the memset leaves the terminator
        return e;
    }
    rtstest::TempDir dir;
    std::string prefix;
    LogOptions options;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
};

TEST_F(ShmLog, HeaderBytesThenSpaces)
{
    start(20);
    options.iType = 0x2000 | 0x100 | 0x800;
    h = ShmLogBackendCreate(nullptr, SYSSHM_CLASS, &options);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    const std::string stars = ";" + std::string(64, '*') + "\r\n";
    const std::string header = stars +
                               ";<loggername>Shmy</loggername>\r\n"
                               ";<logoptions>\r\n"
                               ";\t<enable>1</enable>\r\n"
                               ";\t<type>normal</type>\r\n"
                               ";\t<timestamp>rtc high resolution</timestamp>\r\n"
                               ";\t<deactivatable>0</deactivatable>\r\n"
                               ";\t<dump>on close</dump>\r\n"
                               ";\t<filter>0x0000001f<filter>\r\n"
                               ";\t<maxentries>20</maxentries>\r\n"
                               ";\t<maxfiles>1</maxfiles>\r\n"
                               ";\t<maxfilesize>0</maxfilesize>\r\n"
                               ";</logoptions>\r\n"
                               ";<entries>\r\n"
                               ";Timestamp, CmpId, ClassId, ErrorId, InfoId, InfoText\r\n"
                               ";ClassId: LOG_INFO\t\t=1\r\n"
                               ";ClassId: LOG_WARNING\t=2\r\n"
                               ";ClassId: LOG_ERROR\t\t=4\r\n"
                               ";ClassId: LOG_EXCEPTION\t=8\r\n"
                               ";ClassId: LOG_DEBUG\t\t=16\r\n"
                               ";ClassId: LOG_PRINTF\t=32\r\n"
                               ";ClassId: LOG_COM\t\t=64\r\n"
                               ";</entries>\r\n" +
                               stars;
    std::string a = area();
    ASSERT_EQ(a.size(), 20u * 280u);
    EXPECT_EQ(a.substr(0, header.size()), header);
    EXPECT_EQ(a.find_first_not_of(' ', header.size()), std::string::npos);
    EXPECT_EQ(ShmLogGetPosition(), header.size());

    // The short form leaves out the option details and the legend.
    options.iType = 0x4000;
    ShmLogSetPosition(0);
    ASSERT_EQ(ShmLogDumpOptions(h, &options), (RTS_RESULT)ERR_OK);
    const std::string shortHeader = stars + ";<loggername>Shmy</loggername>\r\n;<logoptions>\r\n"
                                            ";\t<maxfiles>1</maxfiles>\r\n;\t<maxfilesize>0</maxfilesize>\r\n"
                                            ";</logoptions>\r\n" + stars;
    EXPECT_EQ(area().substr(0, shortHeader.size()), shortHeader);
}

TEST_F(ShmLog, LongAndShortEntryLines)
{
    start(20);
    options.iType = 0;
    h = ShmLogBackendCreate(nullptr, SYSSHM_CLASS, &options);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));

    struct Row { RTS_I32 type; RTS_UI32 cls; const char *text; const char *line; };
    const Row rows[] = {
        {0, LOG_ERROR, "disk\r\n", "00000042, 0x00000105, 4, 7, 9, **** ERROR: disk\r\n"},
        {0, LOG_INFO, "plain", "00000042, 0x00000105, 1, 7, 9, plain\r\n"},
        {0x4000, LOG_WARNING, "hot", "00000042, !!!! Warning: hot\r\n"},
        {0x4000, LOG_EXCEPTION, "trap", "00000042, #### Exception: trap\r\n"},
        {0x10, LOG_INFO, "utc", "1970-01-01T00:00:42Z, 0x00000105, 1, 7, 9, utc\r\n"},
        {0x40, LOG_INFO, "us", "00000000000042, 0x00000105, 1, 7, 9, us\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        options.iType = row.type;
        ShmLogSetPosition(0);
        LogEntry e = entry(row.cls, row.text);
        if (row.type == 0x40)
            e.tTimestamp.ullTs = 42;
        RTS_RESULT r = 99;
        EXPECT_EQ(ShmLogBackendAdd(h, &options, &e, &r), h);
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        EXPECT_EQ(area().substr(0, strlen(row.line)), row.line);
        EXPECT_EQ(ShmLogGetPosition(), strlen(row.line));
    }

    // A text of 255 characters is cut so that the line with CR LF keeps to 255.
    options.iType = 0;
    ShmLogSetPosition(0);
    LogEntry e = entry(LOG_INFO, std::string(255, 'x'));
    RTS_RESULT r = 99;
    ShmLogBackendAdd(h, &options, &e, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ShmLogGetPosition(), 255u);
    EXPECT_EQ(area().substr(253, 2), "\r\n");
}

TEST_F(ShmLog, MaxEntriesZeroGivesOneEntryAndLinesWrapAtTheEnd)
{
    start(0);
    options.iType = 0x4000;
    h = ShmLogBackendCreate(nullptr, SYSSHM_CLASS, &options);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    ASSERT_EQ(area().size(), 280u);

    ShmLogSetPosition(240);
    // "00000042, " is 10 characters; 88 more and CR LF make 100.
    LogEntry e = entry(LOG_INFO, std::string(88, 'y'));
    RTS_RESULT r = 99;
    ShmLogBackendAdd(h, &options, &e, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ShmLogGetPosition(), 60u);
    std::string a = area();
    EXPECT_EQ(a.substr(240, 10), "00000042, ");
    EXPECT_EQ(a.substr(250, 30), std::string(30, 'y'));
    EXPECT_EQ(a.substr(0, 60), std::string(58, 'y') + "\r\n");

    // A position past the end starts at the last byte.
    ShmLogSetPosition(1000);
    ShmLogBackendAdd(h, &options, &e, &r);
    EXPECT_EQ(ShmLogGetPosition(), 99u);
    EXPECT_EQ(area()[279], '0');
}

TEST_F(ShmLog, InvalidHandleIsAnsweredAtOnce)
{
    start(1);
    LogEntry e = entry(LOG_INFO, "lost");
    RTS_RESULT r = 99;
    EXPECT_EQ(ShmLogBackendAdd(RTS_INVALID_HANDLE, &options, &e, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, 99u);
}

} // namespace
