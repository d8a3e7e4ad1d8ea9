// Loggers on several threads share the "ShmLog" position: every line lands whole and none is
// lost. Without the settings component the area has its default 500 entries.
#include "SysShmInternal.h"
#include "SysShmLinux.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ShmLogThreads, ConcurrentEntriesLandAsWholeLines)
{
    std::string prefix = "rtsshmthr" + std::to_string(getpid());
    SysShmOsSetNamePrefix(prefix.c_str());
    ShmLogReset();
    LogOptions o{};
    strcpy(o.szName, "Threads");
    o.iType = 0x4000;
    RTS_HANDLE h = ShmLogBackendCreate(nullptr, 272, &o);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    ShmLogSetPosition(0);

    constexpr int kThreads = 4, kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([t, h, &o] {
            for (int i = 0; i < kLines; i++) {
                LogEntry e{};
                snprintf(e.szInfo, sizeof e.szInfo, "thread %d line %02d", t, i);
                RTS_RESULT r = 99;
                ShmLogBackendAdd(h, &o, &e, &r);
                EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
            }
        });
    }
    for (auto &th : threads)
        th.join();

    RTS_RESULT r;
    const char *area = static_cast<const char *>(SysSharedMemoryGetPointer(h, &r));
    std::string text(area, ShmLogGetPosition());
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.rfind("00000000, thread ", 0), 0u) << line;
        EXPECT_EQ(line.back(), '\r');
        count++;
    }
    EXPECT_EQ(count, kThreads * kLines);
    ShmLogBackendDelete(h);
    shm_unlink(("/" + prefix + "ShmLog").c_str());
    SysShmOsSetNamePrefix(nullptr);
}

} // namespace
