// Forked children report their exit code or signal; temporary directories clean up after
// themselves; the INI writer lays out sections and keys.
#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

TEST(Forked, ExitCodeSignalAndException)
{
    rtstest::ChildResult ok = rtstest::runForked([] { return 7; });
    EXPECT_TRUE(ok.exited);
    EXPECT_EQ(ok.code, 7);

    rtstest::ChildResult killed = rtstest::runForked([]() -> int {
        std::raise(SIGKILL);
        return 0;
    });
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.signal, SIGKILL);

    rtstest::ChildResult thrown = rtstest::runForked([]() -> int { throw std::runtime_error("x"); });
    EXPECT_TRUE(thrown.exited);
    EXPECT_EQ(thrown.code, 99);
}

TEST(Forked, ChildChangesStayInTheChild)
{
    static int value = 1;
    rtstest::ChildResult r = rtstest::runForked([] {
        value = 2;
        return value;
    });
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(value, 1);
}

TEST(TempDirKit, WritesIniAndRemovesEverything)
{
    std::string root;
    {
        rtstest::TempDir dir;
        root = dir.path();
        std::string path = rtstest::IniWriter()
                               .raw("; comment")
                               .section("SysMem")
                               .key("Linux.Memlock", 1)
                               .section("CmpLog")
                               .key("Logger.0.Name", "Std")
                               .writeTo(dir, "sub/DIVAdizore.ini");
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "; comment\n[SysMem]\nLinux.Memlock=1\n[CmpLog]\nLogger.0.Name=Std\n");
        EXPECT_EQ(dir.file("x"), root + "/x");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

} // namespace
