// The handler's log: loggers per file name with the file backend, the class filter, the name
// prefix and the application's unfiltered entries; the files are read back.
#include "HandlerRuntime.h"

#include <CmpLog.h>

#include <unistd.h>

#include <cstring>

#include <string>

namespace {

using plchtest::HandlerRuntime;
using plchtest::readFile;

// Relative log names land below the working folder: the test's own while it runs.
class InFolder
{
public:
    explicit InFolder(const std::string &path)
    {
        if (getcwd(m_previous, sizeof(m_previous)) == nullptr)
            m_previous[0] = '\0';
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InFolder()
    {
        if (m_previous[0] != '\0' && chdir(m_previous) != 0)
            ADD_FAILURE() << "cannot return to " << m_previous;
    }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    char m_previous[4096];
};

struct SplitCase
{
    const char *name;
    const char *file;  // "~" stands for the test's folder
    const char *logger;
    const char *path;  // null: no directory
};

const SplitCase kSplits[] = {
    {"unix_directory", "~/var/log/plc/PLC1.log", "PLC1.log", "~/var/log/plc"},
    {"name_alone", "PLC1.log", "PLC1.log", nullptr},
    {"windows_directory", "C:\\logs\\x.log", "x.log", "C:\\logs"},
};

std::string expand(const std::string &text, const std::string &folder)
{
    return !text.empty() && text[0] == '~' ? folder + text.substr(1) : text;
}

class LogFileName : public HandlerRuntime, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(LogFileName, SplitsNameAndDirectory)
{
    const SplitCase &c = GetParam();
    InFolder folder(dir.path());
    auto h = loggingHandler("PLC1");
    ASSERT_EQ(h->SetLogFile(expand(c.file, dir.path()).c_str()), RESULT_OK);
    LogOptions *pOptions = nullptr;
    ASSERT_EQ(LogGetOptions(h->GetLogFile(), &pOptions), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_STREQ(pOptions->szName, c.logger);
    if (c.path == nullptr)
        EXPECT_EQ(pOptions->pszPath, nullptr);
    else
        EXPECT_STREQ(pOptions->pszPath, expand(c.path, dir.path()).c_str());
    EXPECT_EQ(pOptions->iType, 0x6404);
    EXPECT_EQ(pOptions->iMaxFileSize, 1000000);
    EXPECT_EQ(pOptions->iMaxFiles, 5);
}
INSTANTIATE_TEST_SUITE_P(HandlerLog, LogFileName, ::testing::ValuesIn(kSplits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandlerRuntime, LogFileRefusals)
{
    auto quiet = handler();
    EXPECT_EQ(quiet->SetLogFile(dir.file("q.log").c_str()), DIVADIZORE_RESULT_NO_LOGGING);  // logging off

    auto h = loggingHandler("PLC1");
    EXPECT_EQ(h->SetLogFile(static_cast<const char *>(nullptr)), DIVADIZORE_RESULT_INVALID_PARAM);
    EXPECT_EQ(h->SetLogFile(""), DIVADIZORE_RESULT_INVALID_PARAM);
    EXPECT_EQ(h->SetLogFile(RTS_INVALID_HANDLE), DIVADIZORE_RESULT_INVALID_PARAM);
    const std::string name31(31, 'n');
    EXPECT_EQ(h->SetLogFile((dir.path() + "/" + name31).c_str()), RESULT_OK);
    const std::string name32(32, 'n');
    EXPECT_EQ(h->SetLogFile((dir.path() + "/" + name32).c_str()), RESULT_FAILED);
}

TEST_F(HandlerRuntime, LinesCarryTheNameAndPassTheFilter)
{
    const std::string file = dir.file("Line1.log");
    auto h = loggingHandler("Line1", LOG_INFO);
    ASSERT_EQ(h->SetLogFile(file.c_str()), RESULT_OK);
    h->SetState(STATE_RUNNING);                           // class 16: filtered out
    h->AddLogEntry(LOG_INFO, ERR_OK, "progress %d", 3);   // class 1: written
    EXPECT_EQ(h->AddLogEntry(CMPID_CmpDIVAdizore, LOG_DEBUG, ERR_OK, "application %s", "entry"), RESULT_OK);
    std::string text = readFile(file);
    EXPECT_EQ(text.find("SetState"), std::string::npos) << text;
    EXPECT_NE(text.find("[Line1]: progress 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find(", application entry\n"), std::string::npos) << text;  // no filter, no prefix

    h->SetLogging(1, 0xFFFFFFFFu);
    h->SetState(STATE_NO_SYMBOLS);
    text = readFile(file);
    EXPECT_NE(text.find("[Line1]: CDIVAdizore: SetState=STATE_NO_SYMBOLS\n"), std::string::npos) << text;
    h->SetState(STATE_RUNNING);
    EXPECT_NE(readFile(file).find("[Line1]: CDIVAdizore: SetState=STATE_RUNNING\n"), std::string::npos);
}

// A percent sign in the controller name is text, not a format directive.
TEST_F(HandlerRuntime, NameWithPercentSignIsPrintedAsText)
{
    const std::string file = dir.file("pct.log");
    auto h = loggingHandler("50%s%n");
    ASSERT_EQ(h->SetLogFile(file.c_str()), RESULT_OK);
    h->AddLogEntry(LOG_INFO, ERR_OK, "value %d", 7);
    EXPECT_NE(readFile(file).find("[50%s%n]: value 7\n"), std::string::npos) << readFile(file);
}

TEST_F(HandlerRuntime, SharedLoggerOutlivesTheFirstHandler)
{
    const std::string file = dir.file("shared.log");
    auto first = loggingHandler("A");
    auto second = loggingHandler("B");
    ASSERT_EQ(first->SetLogFile(file.c_str()), RESULT_OK);
    ASSERT_EQ(second->SetLogFile(file.c_str()), RESULT_OK);
    EXPECT_EQ(first->GetLogFile(), second->GetLogFile());
    first.reset();

    LogOptions *pOptions = nullptr;
    EXPECT_EQ(LogGetOptions(second->GetLogFile(), &pOptions), static_cast<RTS_RESULT>(ERR_OK));
    second->AddLogEntry(LOG_INFO, ERR_OK, "still here");
    EXPECT_NE(readFile(file).find("[B]: still here\n"), std::string::npos) << readFile(file);

    second.reset();
    RTS_RESULT result = ERR_OK;
    LogOpen("shared.log", &result);
    EXPECT_NE(result, static_cast<RTS_RESULT>(ERR_OK)) << "the last user deletes the logger";
}

TEST_F(HandlerRuntime, LoggerOfTheApplicationIsNeitherCountedNorDeleted)
{
    LogOptions options{};
    std::strcpy(options.szName, "app.log");
    options.bEnable = 1;
    options.iType = 0x4;
    options.iFilter = 0x7FFFFFFF;
    options.iMaxEntries = 10;
    auto h = loggingHandler("PLC1");  // starts the runtime, so the logger pool exists
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hApp = LogCreate(&options, &result);
    ASSERT_EQ(result, static_cast<RTS_RESULT>(ERR_OK));
    ASSERT_EQ(h->SetLogFile(dir.file("app.log").c_str()), RESULT_OK);
    EXPECT_EQ(h->GetLogFile(), hApp);
    EXPECT_EQ(h->deletesLogger(), 0);
    h.reset();
    LogOpen("app.log", &result);
    EXPECT_EQ(result, static_cast<RTS_RESULT>(ERR_OK));

    // A handler that made its own logger and is then handed the application's still gives
    // its own back.
    auto other = loggingHandler("PLC2");
    ASSERT_EQ(other->SetLogFile(dir.file("own.log").c_str()), RESULT_OK);
    ASSERT_EQ(other->SetLogFile(hApp), RESULT_OK);
    other.reset();
    LogOpen("own.log", &result);
    EXPECT_NE(result, static_cast<RTS_RESULT>(ERR_OK));
    LogOpen("app.log", &result);
    EXPECT_EQ(result, static_cast<RTS_RESULT>(ERR_OK));
    LogDelete(hApp);
}

} // namespace
