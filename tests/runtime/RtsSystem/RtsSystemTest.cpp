// The shell-command runner answers the raw wait status; runs in forked children (it spawns).
#include "rts_system.h"

#include "rtstest/Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct StatusCase
{
    const char *name;
    const char *command;
    bool exited;
    int value;  // exit code, or the signal
};

const StatusCase kStatus[] = {
    {"exit_zero", "true", true, 0},
    {"exit_code", "exit 3", true, 3},
    {"missing_command", "/nonexistent/cmd", true, 127},
    {"by_signal", "kill -9 $$", false, 9},
};

class RtsSystemStatus : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(RtsSystemStatus, AnswersRawWaitStatus)
{
    const StatusCase c = GetParam();
    rtstest::ChildResult child = rtstest::runForked([&] {
        int st = rts_system(c.command);
        if (st == -1)
            return 10;
        if (c.exited)
            return WIFEXITED(st) && WEXITSTATUS(st) == c.value ? 0 : 11;
        return WIFSIGNALED(st) && WTERMSIG(st) == c.value ? 0 : 12;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}
INSTANTIATE_TEST_SUITE_P(Shell, RtsSystemStatus, ::testing::ValuesIn(kStatus),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtsSystem, ShellThatCannotStartGives127AndNullGivesMinusOne)
{
    rtstest::ChildResult child = rtstest::runForked([] {
        int st = rts_system_with_shell("/nonexistent/sh", "true");
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 127)
            return 1;
        return rts_system(nullptr) == -1 ? 0 : 2;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

} // namespace
