// Loggers made and deleted while the communication cycle dumps the cyclic ones.
#include "CmpLog.h"
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace rtstest;

namespace {

// Creates, fills and deletes cyclic loggers 200 times while a second thread runs the communication
// cycle hook without pause, so deletions can fall into a running dump. Three names are used in
// turn, each free again once its logger is deleted. The atomic stop flag ends the cycle thread
// before the join.
class LoggerThreads : public CmRuntimeFixture {};

TEST_F(LoggerThreads, DeleteWhileTheCommunicationCycleDumps)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    std::atomic<bool> stop{false};
    std::thread cycle([&] {
        while (!stop)
            CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
    });
    for (int i = 0; i < 200; ++i) {
        LogOptions o{};
        std::snprintf(o.szName, sizeof o.szName, "Cyclic%d", i % 3);
        o.bEnable = 1;
        o.iType = LT_DUMP_CYCLIC;
        o.iFilter = 0x7FFFFFFF;
        o.iMaxEntries = 4;
        RTS_RESULT r = ERR_FAILED;
        RTS_HANDLE h = LogCreate(&o, &r);
        ASSERT_EQ(r, ERR_OK);
        EXPECT_EQ(LogAdd(h, 0x10, LOG_INFO, 0, 0, "entry %d", i), ERR_OK);
        EXPECT_EQ(LogDelete(h), ERR_OK);
    }
    stop = true;
    cycle.join();
}

} // namespace
