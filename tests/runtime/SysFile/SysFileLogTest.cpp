// The file log backend: headers, lines, rotation, the fixed-clock rotation name, a failed
// rename and a planted link.
#include "SysFileRuntime.h"
#include "SysTimeRtc.h"

#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

const char kSep[] = ";****************************************************************\n";

class SysFileLog : public SysFileRuntime
{
protected:
    void SetUp() override
    {
        // The standard directory has to exist before the settings that name it are loaded.
        mkdirs("std");
        startWith("FilePath=" + stdDir() + "\n");
        // Only named here, not created: the backend has to make the folder itself.
        logDir = dir.path() + "/log";
        // Fields that are not set below stay zero.
        memset(&opt, 0, sizeof opt);
        strcpy(opt.szName, "PlcLog");
        opt.bEnable = 1;
        opt.iType = 0x4 | 0x20;
        opt.iFilter = 0x7FFFFFFF;
        opt.iMaxEntries = 100;
        opt.iMaxFiles = 3;
        opt.iMaxFileSize = 1000;
        // Points into the string's own buffer, so logDir must stay unchanged while opt is in use.
        opt.pszPath = const_cast<char *>(logDir.c_str());
    }
    void TearDown() override
    {
        // The log is closed while the runtime is still up, before the base class takes it down.
        if (!RTS_HANDLE_IS_BAD(h))
            LogBackendDelete(h);
        SysFileOsSeamReset();
        SysTimeRtcSetClock(nullptr);
        SysFileRuntime::TearDown();
    }
    RTS_RESULT add(RTS_UI32 cls, const std::string &text, RTS_UI32 ts = 1234)
    {
        LogEntry e;
        memset(&e, 0, sizeof e);
        e.tTimestamp.ulTs = ts;
        e.CmpId = 0x105;
        e.iClassID = cls;
        e.iErrorID = 7;
        e.iInfoID = 9;
        // Copies one byte less than the field holds; the memset above supplies the terminator for
        // a long text.
        strncpy(e.szInfo, text.c_str(), sizeof e.szInfo - 1);
        RTS_RESULT r = 99;
        // The handle is taken over from each call, because adding an entry can open the log anew,
        // after a rotation or an earlier refusal.
        h = LogBackendAdd(h, &opt, &e, &r);
        return r;
    }
    std::string file(const std::string &name = "PlcLog.log") const { return read(logDir + "/" + name); }

    std::string logDir;
    LogOptions opt;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
};

// The option values in this text mirror those in SetUp, so both have to change together; only the
// path is passed in.
std::string standardHeader(const std::string &path)
{
    return std::string(kSep) + ";<loggername>PlcLog</loggername>\n;<logoptions>\n;\t<enable>1</enable>\n;\t<path>" +
           path +
           "</path>\n;\t<type>normal</type>\n;\t<timestamp>milliseconds</timestamp>\n;\t<deactivatable>1</deactivatable>\n"
           ";\t<dump>always</dump>\n;\t<filter>0x7fffffff<filter>\n;\t<maxentries>100</maxentries>\n"
           ";\t<maxfiles>3</maxfiles>\n;\t<maxfilesize>1000</maxfilesize>\n;</logoptions>\n;<entries>\n"
           ";Timestamp, CmpId, ClassId, ErrorId, InfoId, InfoText\n;ClassId: LOG_INFO\t\t=1\n"
           ";ClassId: LOG_WARNING\t=2\n;ClassId: LOG_ERROR\t\t=4\n;ClassId: LOG_EXCEPTION\t=8\n"
           ";ClassId: LOG_DEBUG\t\t=16\n;ClassId: LOG_PRINTF\t=32\n;ClassId: LOG_COM\t\t=64\n;</entries>\n" +
           kSep;
}

const char kPlainHeader[] = ";****************************************************************\n"
                            ";<loggername>PlcLog</loggername>\n;<logoptions>\n;\t<maxfiles>3</maxfiles>\n"
                            ";\t<maxfilesize>1000</maxfilesize>\n;</logoptions>\n"
                            ";****************************************************************\n";

TEST_F(SysFileLog, StandardHeaderAndLines)
{
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    struct stat st{};
    ASSERT_EQ(stat(logDir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // a missing log folder is made private
    EXPECT_EQ(add(LOG_ERROR, "broken"), ERR_OK);
    // The line break in the text is removed and one newline written instead, so the entry takes up
    // a single line. Unlike errors and warnings, this class gets no marker before its text.
    EXPECT_EQ(add(LOG_DEBUG, "plain text\r\n"), ERR_OK);
    EXPECT_EQ(add(LOG_WARNING, "careful"), ERR_OK);
    EXPECT_EQ(file(), standardHeader(logDir) + "00001234, 0x00000105, 4, 7, 9, **** ERROR: broken\n"
                                              "00001234, 0x00000105, 16, 7, 9, plain text\n"
                                              "00001234, 0x00000105, 2, 7, 9, !!!! Warning: careful\n");
    // Creating the backend again appends a new header.
    std::string before = file();
    // Closes the log first; the second create must then append to the existing file and not
    // truncate it.
    LogBackendDelete(h);
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    EXPECT_EQ(file(), before + standardHeader(logDir));
}

TEST_F(SysFileLog, PlainHeaderAndLines)
{
    // This type gives the short form: the ids are left out, so a line is just time stamp and text.
    opt.iType = 0x4000 | 0x20;
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    EXPECT_EQ(add(LOG_ERROR, "broken"), ERR_OK);
    EXPECT_EQ(add(LOG_DEBUG, "x"), ERR_OK);
    EXPECT_EQ(file(), std::string(kPlainHeader) + "00001234, **** ERROR: broken\n00001234, x\n");
}

TEST_F(SysFileLog, HighResolutionStampsAreIsoTexts)
{
    opt.iType = 0x2000;
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    LogEntry e;
    memset(&e, 0, sizeof e);
    // Milliseconds since 1970: 1709647629 seconds lie 50829 seconds after midnight, which is
    // 14:07:09.
    e.tTimestamp.ullTs = 1709647629000ull; // 2024-03-05 14:07:09 UTC
    e.iClassID = LOG_INFO;
    strcpy(e.szInfo, "iso");
    RTS_RESULT r;
    h = LogBackendAdd(h, &opt, &e, &r);
    EXPECT_EQ(r, ERR_OK);
    // The newline in front anchors the match to the start of a line; the header supplies it for
    // the first entry.
    EXPECT_NE(file().find("\n2024-03-05T14:07:09Z, 0x00000000, 1, 0, 0, iso\n"), std::string::npos) << file();
}

TEST_F(SysFileLog, LongTextIsCutToTheLine)
{
    opt.iType = 0x4000 | 0x20;
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    EXPECT_EQ(add(LOG_INFO, std::string(255, 'y')), ERR_OK);
    std::string body = file().substr(strlen(kPlainHeader));
    // Stamp and separator take 10 characters and the newline one, so 243 of the 255 letters
    // remain. The newline has to survive the cut, or the next entry would run on in the same line.
    EXPECT_EQ(body.size(), 254u);
    EXPECT_EQ(body.back(), '\n');
}

TEST_F(SysFileLog, NumberedRotation)
{
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    std::string text(80, 'z');
    // One round more than iMaxFiles, so the number wraps: the rounds rotate to _0, _1, _2 and
    // again _0.
    for (int round = 0; round < 4; ++round) {
        // Fills the file past iMaxFileSize. The limit is checked before an entry is written, so
        // the oversized file stays until the next add, which rotates it and starts a new one.
        while (file().size() <= 1000)
            ASSERT_EQ(add(LOG_INFO, text), ERR_OK);
        ASSERT_EQ(add(LOG_INFO, "first"), ERR_OK);
        EXPECT_TRUE(exists(logDir + "/PlcLog_" + std::to_string(round % 3) + ".log")) << round;
        EXPECT_EQ(file().rfind(standardHeader(logDir), 0), 0u);
        EXPECT_NE(file().find("first"), std::string::npos);
    }
    EXPECT_FALSE(exists(logDir + "/PlcLog_3.log"));
}

int fixedClock(struct timespec *ts)
{
    struct tm t{};
    // struct tm counts years from 1900 and months from 0, so month 2 is March.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    // Reads the fields as UTC, which keeps the result free of the machine's time zone.
    ts->tv_sec = timegm(&t);
    ts->tv_nsec = 0;
    return 0;
}

TEST_F(SysFileLog, TimeStampedRotation)
{
    // Without a file limit there is no number to wrap, and the rotated file gets the time in its
    // name.
    opt.iMaxFiles = 0;
    SysTimeRtcSetClock(fixedClock);
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    while (file().size() <= 1000)
        ASSERT_EQ(add(LOG_INFO, std::string(80, 'z')), ERR_OK);
    ASSERT_EQ(add(LOG_INFO, "after"), ERR_OK);
    EXPECT_TRUE(exists(logDir + "/PlcLog_2024-03-05_14.07.09.log"));
}

TEST_F(SysFileLog, FailedRenameLosesNoLine)
{
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    while (file().size() <= 1000)
        ASSERT_EQ(add(LOG_INFO, std::string(80, 'z')), ERR_OK);
    // The file is already over its limit, so both entries below try to rotate and fail. They must
    // then be appended to the oversized file.
    g_sysFileOs.rename = [](const char *, const char *) { return -1; };
    ASSERT_EQ(add(LOG_INFO, "kept-1"), ERR_OK);
    ASSERT_EQ(add(LOG_INFO, "kept-2"), ERR_OK);
    EXPECT_NE(file().find("kept-1"), std::string::npos);
    EXPECT_NE(file().find("kept-2"), std::string::npos);
    SysFileOsSeamReset();
    ASSERT_EQ(add(LOG_INFO, "after"), ERR_OK);
    // The first rotation that works takes the kept lines along. It still uses _0, so the failed
    // attempts did not use up a number.
    EXPECT_NE(file("PlcLog_0.log").find("kept-2"), std::string::npos);
    EXPECT_NE(file().find("after"), std::string::npos);
}

TEST_F(SysFileLog, PlantedLinkIsRefused)
{
    // Made by hand, since the link has to be in place before the backend first opens the log.
    ASSERT_EQ(::mkdir(logDir.c_str(), 0777), 0);
    std::string target = dir.file("victim");
    ASSERT_EQ(symlink(target.c_str(), (logDir + "/PlcLog.log").c_str()), 0);
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(h));
    // The link has no target, so opening through it would have created this file.
    EXPECT_FALSE(exists(target));
    EXPECT_NE(add(LOG_INFO, "x"), ERR_OK); // each entry retries, and is refused again
    EXPECT_FALSE(exists(target));
    // Once the link is gone the next entry opens a real file.
    unlink((logDir + "/PlcLog.log").c_str());
    // The handle is still the bad one from the refusals; adding an entry has to replace it with a
    // working one.
    EXPECT_EQ(add(LOG_INFO, "back"), ERR_OK);
    EXPECT_NE(file().find("back"), std::string::npos);
}

TEST_F(SysFileLog, WithoutFolderTheLogGoesToLogfiles)
{
    opt.pszPath = nullptr;
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt); // "$logfiles$" has no path: the standard dir
    EXPECT_TRUE(exists(stdDir() + "PlcLog.log"));
    LogBackendDelete(h);
    // An empty folder counts as none (not as the root directory).
    opt.pszPath = const_cast<char *>("");
    // A new name, so the file found below cannot be the one from the first half.
    strcpy(opt.szName, "Other");
    h = LogBackendCreate(nullptr, SYSFILE_CLASS, &opt);
    EXPECT_FALSE(RTS_HANDLE_IS_BAD(h));
    EXPECT_TRUE(exists(stdDir() + "Other.log"));
}

} // namespace
