// Posts on several threads while callbacks come and go.
#include "CmpEventMgr.h"
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace rtstest;

namespace {

// Stresses one event with two posting threads while a third keeps registering and unregistering a
// second callback. Both callbacks add to the shared atomic g_hits. After the joins and one sweep,
// the test checks the hit count, the callbacks left and the log for pool leaks.
std::atomic<long> g_hits{0};
void cbCount(EventParam *) { g_hits.fetch_add(1); }
void cbOther(EventParam *) { g_hits.fetch_add(1); }

class EventMgrThreads : public CmRuntimeFixture {};

TEST_F(EventMgrThreads, PostersAndRegistrarsRace)
{
    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    RTS_RESULT r;
    RTS_HANDLE ev = EventCreate(0x10077, 0x55, &r);
    ASSERT_EQ(r, ERR_OK);
    ASSERT_EQ(EventRegisterCallbackFunction(ev, cbCount, 0), ERR_OK);
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 2; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                EventPost2(ev, 1, 1, nullptr);
        });
    std::thread churn([&] {
        for (int i = 0; i < 500; ++i) {
            EventRegisterCallbackFunction(ev, cbOther, 0);
            EventUnregisterCallbackFunction(ev, cbOther);
        }
    });
    for (auto &t : posters)
        t.join();
    churn.join();
    commCycle();  // the sweep frees what posts left marked
    // cbCount stays registered throughout, so 2 threads with 2000 posts each give 4000 hits;
    // cbOther may add some on top, hence a lower bound.
    EXPECT_GE(g_hits.load(), 4000);
    EXPECT_EQ(EventRegisteredCallbacks(ev, &r), 1u);
    EXPECT_EQ(EventDelete(ev), ERR_OK);
    stopCm();
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
