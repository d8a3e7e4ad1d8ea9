// The communication object's log hook over the handler's logger and its file: the filter, the
// name prefix taken as text and cut to 127 characters, and entries without a name.
#include "HandlerRuntime.h"
#include "PlcComKit.h"

#include <string>

namespace {

using plchtest::HandlerRuntime;
using plchtest::PlcComKit;
using plchtest::readFile;

class ComLog : public HandlerRuntime
{
protected:
    // A communication object named as given on the logger of a handler that writes the file.
    std::unique_ptr<PlcComKit> comObject(const char *pszName, uint32_t ulFilter, uint8_t bLog = 1)
    {
        if (!handlerWithFile) {
            handlerWithFile = loggingHandler("H");
            EXPECT_EQ(handlerWithFile->SetLogFile(file.c_str()), RESULT_OK);
        }
        PlcConfig config;
        config.pszName = UtlStrDup(pszName);
        config.bLogToFile = bLog;
        config.ulLogFilter = ulFilter;
        return std::make_unique<PlcComKit>(&config, nullptr, handlerWithFile->GetLogFile());
    }

    void TearDown() override
    {
        handlerWithFile.reset();  // before the runtime goes
        HandlerRuntime::TearDown();
    }

    std::string file = dir.file("com.log");
    std::unique_ptr<plchtest::HandlerProbe> handlerWithFile;
};

TEST_F(ComLog, LongNameIsCutAndPercentSignsStayText)
{
    const std::string longName = std::string(120, 'a') + "%s%n%d" + std::string(74, 'b');
    auto com = comObject(longName.c_str(), LOG_INFO);
    EXPECT_EQ(com->AddLogEntry(LOG_INFO, 0, "CPLCComBase: ->Login(%d)", 7), 0);
    const std::string expected = "[" + longName.substr(0, 127) + "]: CPLCComBase: ->Login(7)\n";
    EXPECT_NE(readFile(file).find(expected), std::string::npos) << readFile(file);
}

TEST_F(ComLog, FilterAndSwitchDecide)
{
    auto com = comObject("PLC7", LOG_ERROR | 64);
    com->AddLogEntry(LOG_DEBUG, 0, "debug entry");
    com->AddLogEntry(64, 0, "com entry %s", "sent");
    com->AddLogEntry(LOG_ERROR, 1, "error entry");
    std::string text = readFile(file);
    EXPECT_EQ(text.find("debug entry"), std::string::npos) << text;
    EXPECT_NE(text.find("[PLC7]: com entry sent\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[PLC7]: error entry\n"), std::string::npos) << text;

    auto quiet = comObject("PLC8", 0xFFFFFFFFu, 0);
    quiet->AddLogEntry(LOG_ERROR, 1, "switched off");
    quiet->SetLogging(1, LOG_ERROR);
    quiet->AddLogEntry(LOG_ERROR, 1, "switched on");
    quiet->SetLogger(RTS_INVALID_HANDLE);
    quiet->AddLogEntry(LOG_ERROR, 1, "no logger");
    text = readFile(file);
    EXPECT_EQ(text.find("switched off"), std::string::npos) << text;
    EXPECT_NE(text.find("[PLC8]: switched on\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("no logger"), std::string::npos) << text;
}

TEST_F(ComLog, WithoutANameTheTextStandsAlone)
{
    auto com = comObject(nullptr, LOG_INFO);
    com->AddLogEntry(LOG_INFO, 0, "value %u", 3u);
    const std::string text = readFile(file);
    EXPECT_NE(text.find(", value 3\n"), std::string::npos) << text;
}

} // namespace
