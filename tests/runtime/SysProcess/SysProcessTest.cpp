// Shell commands: the command list and its check, the twins' refusal, exit codes and captured
// output. Commands are spawned from forked children.
#include "SysProcess.h"

#include "rtstest/FakeSettings.h"
#include "rtstest/FrameDriver.h"
#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kNo = ERR_FAILED;

#define REQUIRE(cond)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "child: %s failed at line %d\n", #cond, __LINE__);                         \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

using Keys = std::vector<std::pair<std::string, std::string>>;

// Starts the component with the given "SysProcess" keys.
class Commands
{
public:
    explicit Commands(const Keys &keys)
    {
        for (const auto &k : keys)
            settings.set("SysProcess", k.first, k.second);
        driver.start({rtstest::FakeSettings::info(), &SysProcess__Info});
    }
    rtstest::FakeSettings settings;
    rtstest::FrameDriver driver;
};

struct CheckCase
{
    const char *name;
    const char *command;
    RTS_RESULT expected;
};
const CheckCase kLsOnly[] = {
    {"listed_with_options", "ls -l /tmp", ERR_OK},
    {"bare_name", "ls", ERR_OK},
    {"separator", "ls;reboot", ERR_FAILED},
    {"other_name_same_prefix", "lsblk", ERR_FAILED},
    {"redirection", "ls > /tmp/x", ERR_FAILED},
    {"pipe", "ls | sh", ERR_FAILED},
    {"substitution", "ls $(reboot)", ERR_FAILED},
    {"quote_and_path_characters", "ls \"/tmp/a b\" C:\\x +y_z", ERR_OK},
    {"non_ascii", "ls \xc3\xa9", ERR_FAILED},
    {"empty", "", ERR_FAILED},
};

class CommandCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(CommandCheck, OnlyListedNamesWithPlainArgumentsPass)
{
    Commands c(Keys{{"Command.0", "ls"}});
    EXPECT_EQ(SysProcessIsValidCommand(GetParam().command), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(LsOnly, CommandCheck, ::testing::ValuesIn(kLsOnly),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandList, NumberedKeysAreReadUpToTheFirstGapAfterZero)
{
    {
        Commands c(Keys{{"Command.1", "date"}});
        EXPECT_EQ(SysProcessIsValidCommand("date"), kOk) << "number 0 may be missing";
    }
    {
        Commands c(Keys{{"Command.0", "ls"}, {"Command.2", "date"}});
        EXPECT_EQ(SysProcessIsValidCommand("ls"), kOk);
        EXPECT_EQ(SysProcessIsValidCommand("date"), kNo) << "1 is missing: 2 is not read";
    }
    {
        Commands c(Keys{});
        EXPECT_EQ(SysProcessIsValidCommand("ls"), kNo) << "no list";
        EXPECT_EQ(SysProcessIsValidCommand(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    {
        Commands c(Keys{{"Command", "AllowAll"}, {"Command.0", "ls"}});
        EXPECT_EQ(SysProcessIsValidCommand("ls;reboot > /x"), kOk);
    }
    EXPECT_EQ(SysProcessIsValidCommand("ls"), kNo) << "the list goes with the component";
}

TEST(CommandTwins, RefusedCommandRunsNothingAndStores25)
{
    rtstest::TempDir dir;
    std::string target = dir.file("x");
    std::string line = "ls > " + target;
    rtstest::ChildResult child = rtstest::runForked([&] {
        Commands c(Keys{{"Command.0", "ls"}});
        RTS_RESULT r = 99;
        sysprocessexecutecommand_struct p{const_cast<char *>(line.c_str()), &r, 1234};
        sysprocessexecutecommand(&p);
        REQUIRE(r == ERR_NO_ACCESS_RIGHTS);
        REQUIRE(p.SysProcessExecuteCommand == 1234);
        char out[16] = "keep";
        sysprocessexecutecommand2_struct q{const_cast<char *>(line.c_str()), out, sizeof(out), &r, 77};
        sysprocessexecutecommand2(&q);
        REQUIRE(r == ERR_NO_ACCESS_RIGHTS && q.SysProcessExecuteCommand2 == 77);
        sysprocessexecutecommand_struct ok{const_cast<char *>("ls /"), &r, 1234};
        sysprocessexecutecommand(&ok);
        REQUIRE(r == ERR_OK && ok.SysProcessExecuteCommand == 0);
        return 0;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
    struct stat st;
    EXPECT_NE(stat(target.c_str(), &st), 0) << "nothing was written";
}

TEST(Execute, ExitCodeOrRawStatusOfASignal)
{
    rtstest::ChildResult child = rtstest::runForked([] {
        RTS_RESULT r = 99;
        REQUIRE(SysProcessExecuteCommand("exit 3", &r) == 3 && r == ERR_OK);
        REQUIRE(SysProcessExecuteCommand("kill -9 $$", &r) == 9 && r == ERR_FAILED);
        REQUIRE(SysProcessExecuteCommand(nullptr, &r) == -1 && r == ERR_FAILED);
        return 0;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

TEST(Execute, CaptureIsCutToLengthMinusOneAndKeepsEveryByte)
{
    rtstest::ChildResult child = rtstest::runForked([] {
        RTS_RESULT r = 99;
        char out[8];
        REQUIRE(SysProcessExecuteCommand2("printf 'abcdefghijkl'", out, 4, &r) == 4);
        REQUIRE(r == ERR_OK && std::string(out) == "abc");
        REQUIRE(SysProcessExecuteCommand2("printf '\\377x'", out, sizeof(out), &r) == 3);
        REQUIRE(static_cast<unsigned char>(out[0]) == 0xFF && out[1] == 'x' && out[2] == '\0');
        REQUIRE(SysProcessExecuteCommand2("printf 'partial'; exit 2", out, sizeof(out), &r) == 0);
        REQUIRE(r == ERR_FAILED);
        REQUIRE(SysProcessExecuteCommand2("echo hidden >&2", out, sizeof(out), &r) == 1 && out[0] == '\0');
        REQUIRE(SysProcessExecuteCommand2("true", nullptr, 4, &r) == 0 && r == ERR_PARAMETER);
        REQUIRE(SysProcessExecuteCommand2("exit 0", nullptr, 0, &r) == 0 && r == ERR_OK);
        return 0;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

TEST(ProcessControl, IsNotSupported)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysProcessCreate("/bin/true", "", 0, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
    RTS_HANDLE self = SysProcessGetCurrentHandle(&r);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(self), static_cast<RTS_UINTPTR>(getpid()));
    EXPECT_EQ(SysProcessTerminate(self), static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
    EXPECT_EQ(SysProcessFreeHandle(self), kOk);
    EXPECT_EQ(SysProcessFreeHandle(RTS_INVALID_HANDLE), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(SysProcessFreeHandle(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

} // namespace
