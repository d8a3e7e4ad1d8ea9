// Broadcasts of the communication cycle while another thread loads and unloads a component.
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace rtstest;

namespace {

// One thread broadcasts the communication cycle without pause while the test thread loads,
// initialises, exits and unloads the same component a hundred times.
class CMThreads : public CmRuntimeFixture {};

TEST_F(CMThreads, LateLoadingDuringCommCycles)
{
    loader.provide("CmpBlkDrvTcp", probeEntry(3));
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    std::atomic<bool> done{false};
    std::thread cycles([&] {
        while (!done.load())
            CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
    });
    int loaded = 0;
    for (int i = 0; i < 100; ++i) {
        RTS_RESULT r;
        RTS_HANDLE h = CMLoadComponent("CmpBlkDrvTcp", &r);
        // A failed load is only skipped here; the total of 100 checked below catches it.
        if (r != ERR_OK)
            continue;
        ++loaded;
        CMInitComponent(h);
        CMExitComponent(h);
        EXPECT_EQ(CMUnloadComponent(h), ERR_OK);
    }
    // The flag must be set before the join, or the loop never ends. The join precedes stopCm, so
    // no broadcast overlaps the shutdown.
    done = true;
    cycles.join();
    EXPECT_EQ(loaded, 100);
    RTS_RESULT r;
    EXPECT_EQ(CMGetComponentByName("CmpBlkDrvTcp", &r), RTS_INVALID_HANDLE);
    stopCm();
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
