// Scans through the exported interface over the direct kind and the real name service. Its
// own binary: the direct kind loads every block driver.
#include <EasyDIVAdizore.h>
#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include <DIVAdizoreItf.h>

#include "HandlerRuntime.h"
#include "Watchdog.h"

#include <qvtest/countedwait.h>

#include <CmpNameServiceClient.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

using qvtest::eventually;
using qvtest::returnsWithin;

std::atomic<int> s_found{0};
std::atomic<int> s_complete{0};
void Found(RTS_UINTPTR, NodeInfoTag2 *p)
{
    s_found++;
    if (p->bComplete)
        s_complete++;
}

class Itf : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        SetSettingsFileName(settings.c_str());
    }
    // The settings of a scan that ends after seconds, in place of the runtime's own.
    void scanFor(const char *seconds)
    {
        settings = rtstest::IniWriter()
                       .section("SysCrypto")
                       .section("SysFile")
                       .key("PlaceholderFilePath.1", dir.file("pki") + ", $.pki$")
                       .section("CmpNameServiceClient")
                       .key("ScanTimeSeconds", seconds)
                       .writeTo(dir, "DIVAdizore.ini");
        SetSettingsFileName(settings.c_str());
    }
    // A handler whose exit waits 100 ms (and 5 s more) for a scan.
    static void makeScanner(PlcConfig &config)
    {
        config.pszName = UtlStrDup("Scanner");
        config.it = IT_ARTI3;
        config.ulTimeout = 100;
    }
};

// The name service's requests that fill its table, each named by one of these, and those of
// them ended: each ends with its time-out's report, given once it has left the table.
char s_fillerIds[NS_MAX_REQUESTS];
std::atomic<int> s_fillersEnded{0};
void FillerEnded(RTS_RESULT result, NODEADDRESS, NODEINFOPACKED3 *, RTS_UI16, RTS_UI8, RTS_HANDLE, RTS_BOOL)
{
    if (result == ERR_TIMEOUT)
        s_fillersEnded++;
}

TEST_F(Itf, ScansOneAtATimeAndExitWaitsForTheRunningOne)
{
    RTS_UINTPTR h = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(DIVAdizoreScanNetwork(h, nullptr, nullptr), 9);
    // Refused by a full name-service table: nothing stays marked as running. The table stays
    // full until the test ends its requests.
    s_fillersEnded = 0;
    int fillers = 0;
    while (fillers < NS_MAX_REQUESTS && NSResolveAll3(100000, &s_fillerIds[fillers], FillerEnded) == ERR_OK)
        fillers++;
    EXPECT_NE(DIVAdizoreScanNetwork(h, nullptr, Found), 0);
    for (int i = 0; i < fillers; i++)
        EXPECT_EQ(NSAdjustResolveTimeout(0, &s_fillerIds[i]), ERR_OK);
    ASSERT_TRUE(eventually([&] { return s_fillersEnded.load() == fillers; }, 30000))
        << s_fillersEnded.load() << " of " << fillers << " requests ended";
    s_found = s_complete = 0;
    EXPECT_EQ(DIVAdizoreScanNetwork(h, nullptr, Found), 0);
    EXPECT_EQ(DIVAdizoreScanNetwork(h, nullptr, Found), 22);
    RTS_I32 exited = -1;
    EXPECT_TRUE(returnsWithin(10000 + 5000 + 1000, [&] { exited = DIVAdizoreExit(h); }))
        << "the exit waited longer than the configured time-out and 5 s";
    EXPECT_EQ(exited, 0);
    EXPECT_EQ(s_complete.load(), 1);
}

// A scan that outlasts the handler's wait at its exit is let go; it is freed with the runtime
// that could still have called it, not left behind (LeakSanitizer sees it otherwise), and it
// writes no more to the handler's log once the handler has gone.
TEST_F(Itf, AScanDetachedAtExitGoesWithTheRuntime)
{
    scanFor("100");
    PlcConfig config;
    makeScanner(config);
    config.bLogToFile = 1;
    config.ulLogFilter = 0xFFFFFFFFu;
    const std::string logFile = dir.file("scan.log");
    for (int round = 0; round < 2; round++) {
        RTS_UINTPTR h = DIVAdizoreInit(&config, nullptr, logFile.c_str());
        ASSERT_NE(h, 0u);
        s_found = s_complete = 0;
        ASSERT_EQ(DIVAdizoreScanNetwork(h, nullptr, Found), 0);
        RTS_I32 exited = -1;
        EXPECT_TRUE(returnsWithin(100 + 5000 + 2000, [&] { exited = DIVAdizoreExit(h); }))
            << "the exit waited for the scan";
        EXPECT_EQ(exited, 0);
        EXPECT_EQ(s_complete.load(), 0) << "the scan was not detached";
        EXPECT_TRUE(log.contains("scan did not finish, detached"));
        ExitComponentsFinal();
    }
}

// The final report still in the client's callback when the client ends the handle, and the
// callback waits for the exit to return (it shows the result, or waits for the thread that
// exits): the exit lets go of the report after its bound, the handler goes without it, the
// callback returns normally into nothing freed, and the runtime's end then returns.
std::atomic<bool> s_finalHeld{false};
std::atomic<bool> s_exitReturned{false};
std::atomic<bool> s_callbackReturned{false};
void HoldFinal(RTS_UINTPTR, NodeInfoTag2 *p)
{
    if (!p->bComplete)
        return;
    s_finalHeld = true;
    eventually([] { return s_exitReturned.load(); }, 60000);
    s_callbackReturned = true;
}

TEST_F(Itf, AFinalReportInTheClientAcrossTheExitReturnsAndTheRuntimeEnds)
{
    scanFor("1");
    PlcConfig config;
    makeScanner(config);
    config.bLogToFile = 1;
    config.ulLogFilter = 0xFFFFFFFFu;
    s_finalHeld = s_exitReturned = s_callbackReturned = false;
    RTS_UINTPTR h = DIVAdizoreInit(&config, nullptr, dir.file("scan.log").c_str());
    ASSERT_NE(h, 0u);
    ASSERT_EQ(DIVAdizoreScanNetwork(h, nullptr, HoldFinal), 0);
    ASSERT_TRUE(eventually([] { return s_finalHeld.load(); }, 30000)) << "no final report";
    {
        Watchdog watchdog("the exit and the runtime's end", 60);
        EXPECT_EQ(DIVAdizoreExit(h), 0);
        s_exitReturned = true;
        EXPECT_TRUE(eventually([] { return s_callbackReturned.load(); }, 30000)) << "the callback did not return";
        ExitComponentsFinal();
    }
    EXPECT_TRUE(log.contains("a scan report is still in the client's callback, let go"));
}

// The final report's callback holds its handle across the handle's exit and waits for what the
// exiting thread does after it: that thread makes a new handle, whose handler the allocator may
// well place where the ended one lay. The callback's calls with its own, ended handle then get
// the null answer, its exit of that handle included, and the new handle is untouched by them.
struct OldHandleCalls
{
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool newMade = false;
    bool returned = false;
    RTS_UINTPTR hOld = 0;
    int iState = 0;
    bool bNamed = false;
    std::string name;  // a copy: the handler it names may go meanwhile
    RTS_I32 lExit = 0;
};
OldHandleCalls s_old;

void CallWithTheEndedHandle(RTS_UINTPTR hOwn, NodeInfoTag2 *p)
{
    if (!p->bComplete)
        return;
    std::unique_lock<std::mutex> lock(s_old.lock);
    s_old.hOld = hOwn;
    s_old.held = true;
    s_old.changed.notify_all();
    // Bounded only against a fault that never makes the new handle.
    s_old.changed.wait_for(lock, std::chrono::seconds(120), [] { return s_old.newMade; });
    s_old.iState = DIVAdizoreGetState(hOwn);
    if (const char *psz = DIVAdizoreGetName(hOwn)) {
        s_old.bNamed = true;
        s_old.name = psz;
    }
    s_old.lExit = DIVAdizoreExit(hOwn);
    s_old.returned = true;
    s_old.changed.notify_all();
}

TEST_F(Itf, AnEndedHandleInTheCallbackNeverReachesTheNextHandle)
{
    scanFor("1");
    PlcConfig config;
    makeScanner(config);
    RTS_UINTPTR h = DIVAdizoreInit(&config, nullptr, nullptr);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(DIVAdizoreScanNetwork(h, nullptr, CallWithTheEndedHandle), 0);
    {
        std::unique_lock<std::mutex> lock(s_old.lock);
        ASSERT_TRUE(s_old.changed.wait_for(lock, std::chrono::seconds(60), [] { return s_old.held; }))
            << "no final report";
    }
    EXPECT_EQ(s_old.hOld, h);
    Watchdog watchdog("the exit, the new handle and the callback's calls", 120);
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    PlcConfig next;
    next.pszName = UtlStrDup("Next");
    next.it = IT_ARTI3;
    const RTS_UINTPTR hNext = DIVAdizoreInit(&next, nullptr, nullptr);
    ASSERT_NE(hNext, 0u);
    std::printf("the ended handle 0x%llx, the next one 0x%llx\n", static_cast<unsigned long long>(h),
                static_cast<unsigned long long>(hNext));
    EXPECT_NE(hNext, h) << "an ended handle's value was issued again while its report was in the callback";
    {
        std::unique_lock<std::mutex> lock(s_old.lock);
        s_old.newMade = true;
        s_old.changed.notify_all();
        s_old.changed.wait(lock, [] { return s_old.returned; });
    }
    EXPECT_EQ(s_old.iState, DIVADIZORE_STATE_NO_INSTANCE);
    EXPECT_FALSE(s_old.bNamed) << "the ended handle reached the handler named " << s_old.name;
    EXPECT_EQ(s_old.lExit, 1);
    EXPECT_STREQ(DIVAdizoreGetName(hNext), "Next");
    EXPECT_EQ(DIVAdizoreExit(hNext), 0);
    ExitComponentsFinal();
}

// The runtime's end under an open handle whose final report is in the client's callback: it
// gives the report its time, then fails to stop the idle task, which does not die (it takes no
// cancellation, as a client's callback may also arrange). The report returns later after all,
// and the idle task ends. The count of reports in a client's callback then holds no report
// that is not there: the handle's end stops the components, as with no report at all.
struct HeldAcrossTheEnd
{
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    bool idleEnded = false;
};
HeldAcrossTheEnd s_across;

void UncancellableIdle(SYS_TASK_PARAM *ptp)
{
    int iOld = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &iOld);
    SysTaskEnter(ptp->hTask);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
        SysTaskWaitSleep(ptp->hTask, 10);
    }
    {
        std::lock_guard<std::mutex> lock(s_across.lock);
        s_across.idleEnded = true;
    }
    s_across.changed.notify_all();
    SysTaskLeave(ptp->hTask);
    SysTaskEnd(ptp->hTask, 0);
}

void HoldFinalUntilReleased(RTS_UINTPTR, NodeInfoTag2 *p)
{
    if (!p->bComplete)
        return;
    std::unique_lock<std::mutex> lock(s_across.lock);
    s_across.held = true;
    s_across.changed.notify_all();
    s_across.changed.wait_for(lock, std::chrono::seconds(120), [] { return s_across.released; });
}

TEST_F(Itf, AReportReturningAfterAFailedStopOfItsTaskLeavesNoReportCounted)
{
    scanFor("1");
    PLCHSetIdleTaskFunction(UncancellableIdle);
    PlcConfig config;
    makeScanner(config);
    RTS_UINTPTR h = DIVAdizoreInit(&config, nullptr, nullptr);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(DIVAdizoreScanNetwork(h, nullptr, HoldFinalUntilReleased), 0);
    {
        std::unique_lock<std::mutex> lock(s_across.lock);
        ASSERT_TRUE(s_across.changed.wait_for(lock, std::chrono::seconds(60), [] { return s_across.held; }))
            << "no final report";
    }
    Watchdog watchdog("the runtime's ends around a report that returns late", 120);
    EXPECT_EQ(ExitComponentsFinal(), static_cast<RTS_RESULT>(ERR_TIMEOUT));
    EXPECT_TRUE(log.contains("ExitComponentsFinal(): shutdown skipped"));
    {
        std::unique_lock<std::mutex> lock(s_across.lock);
        s_across.released = true;
        s_across.changed.notify_all();
        // The report has returned through the library once its task leaves its cycle.
        s_across.changed.wait(lock, [] { return s_across.idleEnded; });
    }
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    EXPECT_FALSE(log.contains("a scan report is still in a client's callback, the components keep running"))
        << "a report that has returned is still counted";
    // The components stopped with that handle, so the next one starts them anew (the router
    // tells its address at each start of the tasks) and scans.
    PLCHSetIdleTaskFunction(nullptr);
    SetSettingsFileName(settings.c_str());
    const size_t nStarts = log.count("Setting router");
    const RTS_UINTPTR hNext = DIVAdizoreInit(&config, nullptr, nullptr);
    ASSERT_NE(hNext, 0u);
    EXPECT_GT(log.count("Setting router"), nStarts) << "the components were not started again";
    s_found = s_complete = 0;
    ASSERT_EQ(DIVAdizoreScanNetwork(hNext, nullptr, Found), 0);
    EXPECT_EQ(DIVAdizoreExit(hNext), 0);  // waits for the scan's end
    EXPECT_EQ(s_complete.load(), 1);
    EXPECT_EQ(ExitComponentsFinal(), static_cast<RTS_RESULT>(ERR_OK));
}

} // namespace
