// Names resolve on many threads while the configuration is rebuilt and swapped underneath.
#include "SysFile.h"
#include "SysFileInternal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SysFileThreads, ResolutionDuringRebuild)
{
    SysFileStateReset();
    ASSERT_EQ(RebuildConfiguration(), ERR_OK);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                char buf[255];
                if (SysFileGetFullPath("$visu$/pic.png", buf, sizeof buf) != ERR_OK
                    || std::string(buf) != "visu/pic.png")
                    ++wrong;
                char ph[100];
                RTS_RESULT r;
                RTS_HANDLE h = SysFileGetFirstConfiguredPath(nullptr, 0, nullptr, 0, &r);
                while (r == ERR_OK)
                    h = SysFileGetNextConfiguredPath2(h, buf, sizeof buf, ph, sizeof ph, 1, &r);
                // Readers come and go; a reader-preferring lock lets the rebuild in between.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    }
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(RebuildConfiguration(), ERR_OK);
    stop = true;
    for (auto &t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    ClearConfiguration();
}

} // namespace
