// TaskTestSupport.h: a started task component (with fake settings and event manager) and
// small helpers shared by the task tests.
#pragma once

#include "FakeEventMgr.h"
#include "SysTask.h"

#include "rtstest/FakeSettings.h"
#include "rtstest/FrameDriver.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace rtstest {

// Enters settings, events and tasks. withSignals runs every start-up hook (the task half then
// installs its signal handlers: forked children only); otherwise only the pool and the events
// are made.
struct TaskRuntime
{
    explicit TaskRuntime(bool withSignals, std::vector<const RTS_COMPONENT_INFO *> more = {})
    {
        std::vector<const RTS_COMPONENT_INFO *> list = {FakeSettings::info(), FakeEventMgr::info(), &SysTask__Info};
        list.insert(list.end(), more.begin(), more.end());
        result = driver.start(list, withSignals);
        if (!withSignals)
        {
            driver.callHook(CH_INIT_SYSTEM2);
            driver.callHook(CH_INIT2);
        }
    }
    FakeSettings settings;
    FakeEventMgr events;
    FrameDriver driver;
    RTS_RESULT result = ERR_FAILED;
};

inline long long msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// Polls a condition for up to two seconds.
template <typename F>
bool eventually(F f)
{
    auto t0 = std::chrono::steady_clock::now();
    while (!f())
    {
        if (msSince(t0) > 2000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool isListed(RTS_HANDLE h)
{
    for (int i = 0; i < TaskGetNumOfTasks(); ++i)
        if (TaskGet(i) == h)
            return true;
    return false;
}

} // namespace rtstest
