// Readers and writers of the settings on several threads, under the running manager.
#include "CmpSettings.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rtstest;

namespace {

// Runs one writer and one reader on the same key and checks that no read fails and that the last
// value written can be read back from the file.
class SettingsThreads : public CmRuntimeFixture {};

TEST_F(SettingsThreads, ConcurrentReadsAndWrites)
{
    TempDir dir;
    std::string ini = IniWriter().section("A").key("k", 0).writeTo(dir, "t.ini");
    ASSERT_EQ(startCm(coreComponents(), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    std::thread writer([] {
        for (int i = 1; i <= 50; ++i)
            SettgSetIntValue("A", "k", i, 10);
    });
    std::thread reader([] {
        for (int i = 0; i < 200; ++i) {
            RTS_I32 v = -1;
            SettgGetIntValue("A", "k", &v, -1, 0);
            // Stored values run from 0 to 50, so the default -1 can only mean a failed read.
            EXPECT_GE(v, 0);
        }
    });
    writer.join();
    reader.join();
    RTS_I32 v = 0;
    // Reloads, so 50 must have reached the disk.
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 1), ERR_OK);
    EXPECT_EQ(v, 50);
    stopCm();
}

} // namespace
