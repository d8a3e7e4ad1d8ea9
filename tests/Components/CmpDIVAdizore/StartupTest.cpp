// Start-up and shut-down of the embedded runtime by the handlers of a process.
#include "HandlerRuntime.h"

#include <PLCUtil.h>
#include <SysTask.h>

#include "rtstest/ManualClock.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace {

using plchtest::HandlerRuntime;

const char kStarted[] = "IdleTask (Id = 0x";
const char kReady[] = "RUVOZAV Control ready";

size_t startedLines(const rtstest::LogCapture &log)
{
    size_t n = 0;
    for (const rtstest::LogLine &line : log.lines())
        if (line.text.find(kStarted) != std::string::npos && line.text.find(") started") != std::string::npos)
            n++;
    return n;
}

class Startup : public HandlerRuntime {};

TEST_F(Startup, HandlersShareOneStartAndTheLastStopsIt)
{
    auto first = handler();
    auto second = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(startedLines(log), 1u);
    EXPECT_EQ(log.count(kReady), 1u);
    // The handler's component offers a print function that does nothing.
    RTS_VOID_FCTPTR pfPrintf = nullptr;
    ASSERT_EQ(CMGetAPI2("SysOutPrintf", &pfPrintf, 0, 0, 0), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(reinterpret_cast<RTS_RESULT (*)(const char *, ...)>(pfPrintf)("%d", 1),
              static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED));
    CMPID cmpId = 0;
    EXPECT_EQ(CMGetCmpId("CmpDIVAdizore", &cmpId), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(cmpId, static_cast<CMPID>(CMPID_CmpDIVAdizore));
    RTS_RESULT result = ERR_FAILED;
    EXPECT_NE(CMGetClass(CLASSID_CDIVAdizore, &result), nullptr);

    first.reset();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_FALSE(log.contains(") terminates"));

    second.reset();  // the partial shut-down: the manager stays loaded
    EXPECT_TRUE(log.contains(") terminates"));
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));

    auto third = handler();  // the init sequence again, not a new manager
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(startedLines(log), 2u);
    EXPECT_EQ(log.count(kReady), 1u);
    third.reset();
}

TEST_F(Startup, ComponentsStartAndStopTwiceWithoutLeaks)
{
    for (int round = 0; round < 2; round++) {
        auto h = handler();
        ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK)) << "round " << round;
        // The cryptography component answers the key generator while the runtime runs.
        std::set<RTS_UI32> keys;
        for (int i = 0; i < 8; i++)
            keys.insert(PLCHUtlGenerateKey());
        EXPECT_EQ(keys.size(), 8u);
        h.reset();
        EXPECT_EQ(ExitComponentsFinal(), static_cast<RTS_RESULT>(ERR_OK));
    }
    EXPECT_EQ(log.count(kReady), 2u);
    EXPECT_FALSE(log.contains("Pool leak"));
}

// An idle task that ends on request but never raises the communication cycle.
void SilentIdle(SYS_TASK_PARAM *ptp)
{
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE))
        SysTaskWaitSleep(ptp->hTask, 2);
    SysTaskEnd(ptp->hTask, 0);
}

TEST_F(Startup, IdleTaskThatNeverCyclesFailsTheStartAfterTwentySeconds)
{
    PLCHSetIdleTaskFunction(SilentIdle);
    {
        rtstest::ManualClock clock;
        std::unique_ptr<plchtest::HandlerProbe> h;
        // Before 20000 ms of the clock have passed, the start still waits.
        const uint64_t advanced = whileClockMoves(clock, 1000, 19000, [&] { h = handler(); });
        EXPECT_GE(advanced, 20000u);
        EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_FAILED));
        EXPECT_TRUE(log.contains("ERROR DIVAdizore: CMInit or SysTaskCreate failed!"));
        h.reset();  // nothing runs: its exit stops nothing
    }
    // The next handler starts the whole runtime again, with a new manager.
    PLCHSetIdleTaskFunction(nullptr);
    auto h = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(log.count(kReady), 2u);
}

// A handler whose start failed gives back no count: it must not stop the start of a later one.
TEST_F(Startup, HandlerOfAFailedStartLeavesALaterStartRunning)
{
    PLCHSetIdleTaskFunction(SilentIdle);
    std::unique_ptr<plchtest::HandlerProbe> failed;
    {
        rtstest::ManualClock clock;
        whileClockMoves(clock, 1000, 19000, [&] { failed = handler(); });
    }
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_FAILED));
    PLCHSetIdleTaskFunction(nullptr);
    auto running = handler();
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));

    failed.reset();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_FALSE(log.contains(") terminates"));
    running.reset();
    EXPECT_TRUE(log.contains(") terminates"));
}

// A handler made while the runtime is in safe mode is refused and gives back no count, so it
// must take none: the last counted handler still stops the runtime.
TEST_F(Startup, HandlerMadeInSafeModeTakesNoCount)
{
    auto running = handler();
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    DIVAdizoreSetInitResult(ERR_FAILED); // as the safe-mode hook does
    auto refused = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_FAILED));
    refused.reset();
    DIVAdizoreSetInitResult(ERR_OK);
    running.reset();
    EXPECT_TRUE(log.contains(") terminates"));
}

// The library's unload shuts the runtime down even when a handler is still open: the idle
// task ends before the exit hooks free what it cycles on, and a later handler starts afresh.
TEST_F(Startup, FinalShutDownWithAHandlerOpenEndsTheIdleTaskFirst)
{
    auto open = handler();
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(ExitComponentsFinal(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_TRUE(log.contains(") terminates"));
    open.reset(); // gives back a count the shut-down has already dropped

    auto next = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(log.count(kReady), 2u);
    EXPECT_EQ(startedLines(log), 2u);
}

// Cycles once, then hangs in its loop without looking at the exit request.
std::atomic<bool> g_hang{false};
void HangingIdle(SYS_TASK_PARAM *ptp)
{
    CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) || g_hang)
        SysTaskWaitSleep(ptp->hTask, 5);
    SysTaskEnd(ptp->hTask, 0);
}

TEST_F(Startup, IdleTaskThatDoesNotEndSkipsTheShutDown)
{
    PLCHSetIdleTaskFunction(HangingIdle);
    g_hang = true;
    auto h = handler();
    ASSERT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    PLCHSetIdleTaskFunction(nullptr);

    h.reset();  // the last handler: its idle task does not end within 2000 ms
    g_hang = false;
    EXPECT_TRUE(log.contains("DIVAdizore: ExitComponents(): Exit IdleTask failed, please check the timeout settings"));
    EXPECT_TRUE(log.contains("DIVAdizore: ExitComponents(): shutdown skipped, the components keep running"));
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));  // no exit hook ran

    // The next handler finds the components running and only gets a new idle task.
    auto next = handler();
    EXPECT_EQ(DIVAdizoreGetInitResult(), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(log.count(kReady), 1u);
    // No first cycle to wait for here: the new task's line comes when it runs.
    for (int i = 0; i < 400 && startedLines(log) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(startedLines(log), 1u);  // the hanging task wrote no line of its own
    next.reset();
    EXPECT_TRUE(log.contains(") terminates"));
}

TEST(StartupFrame, SettingsFileNameLength)
{
    const std::string longest(255, 'a');
    EXPECT_EQ(SetSettingsFileName(longest.c_str()), static_cast<RTS_RESULT>(ERR_OK));
    const std::string tooLong(256, 'a');
    EXPECT_EQ(SetSettingsFileName(tooLong.c_str()), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(SetSettingsFileName(""), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(SetSettingsFileName(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

RTS_RESULT RecordingHook(RTS_UI32, RTS_UINTPTR, RTS_UINTPTR)
{
    return ERR_OK;
}

TEST(StartupFrame, TwoForwardedHooksAtMost)
{
    EXPECT_EQ(PLCHRegisterHookFunction(RecordingHook), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(PLCHRegisterHookFunction(RecordingHook), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(PLCHRegisterHookFunction(RecordingHook), static_cast<RTS_RESULT>(ERR_FAILED));
}

extern "C" int CmpBlkDrvTcp__Entry(INIT_STRUCT *pInit);

TEST(StartupFrame, LoaderServesOnlyLinkedComponents)
{
    RTS_HANDLE hModule = reinterpret_cast<RTS_HANDLE>(0x1234);
    PF_COMPONENT_ENTRY pfEntry = nullptr;
    EXPECT_EQ(MainLoadComponent("CmpBlkDrvTcp", nullptr, &hModule, &pfEntry), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(pfEntry, &CmpBlkDrvTcp__Entry);
    EXPECT_EQ(hModule, reinterpret_cast<RTS_HANDLE>(0x1234));

    pfEntry = nullptr;
    for (const char *name : {"CmpBlkDrvTcpX", "cmpblkdrvtcp", "libc.so.6", "/tmp/evil.so"}) {
        EXPECT_EQ(MainLoadComponent(name, "/tmp", &hModule, &pfEntry), static_cast<RTS_RESULT>(ERR_FAILED)) << name;
        EXPECT_EQ(pfEntry, nullptr) << name;
        EXPECT_EQ(hModule, reinterpret_cast<RTS_HANDLE>(0x1234)) << name;
    }
    EXPECT_EQ(MainLoadComponent(nullptr, nullptr, &hModule, &pfEntry), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(MainLoadComponent("CmpBlkDrvTcp", nullptr, nullptr, &pfEntry), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(MainLoadComponent("CmpBlkDrvTcp", nullptr, &hModule, nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));
}

} // namespace
