// Hook dispatch: the hook table, the walk, the communication cycle and exit retries.
#include "CmpEventMgr.h"
#include "rtstest/CmRuntime.h"
#include "CMProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

struct SliceCase {
    const char *name;
    RTS_UI32 start, end;
    std::vector<RTS_UI32> rows;
};

const SliceCase kSlices[] = {
    {"init", CH_INIT, CH_INIT, {CH_INIT}},
    {"post_init", CH_POST_INIT, CH_INIT_SYSTEM_TASKS, {CH_POST_INIT, CH_PRE_INIT2, CH_INIT2, CH_PRE_INIT3, CH_INIT3}},
    {"tasks_to_cycle", CH_INIT_SYSTEM_TASKS, CH_COMM_CYCLE,
     {CH_INIT_SYSTEM_TASKS, CH_INIT_TASKS, CH_INIT_COMM, CH_INIT_FINISHED}},
    {"tasks_to_finished", CH_INIT_SYSTEM_TASKS, CH_INIT_FINISHED, {CH_INIT_SYSTEM_TASKS, CH_INIT_TASKS, CH_INIT_COMM}},
    {"finished", CH_INIT_FINISHED, CH_INIT_FINISHED, {CH_INIT_FINISHED}},
    {"exit_comm", CH_EXIT_COMM, CH_EXIT3, {CH_EXIT_COMM, CH_EXIT_TASKS, CH_EXIT_SYSTEM_TASKS}},
    {"exit3", CH_EXIT3, CH_EXIT, {CH_EXIT3, CH_EXIT2}},
    {"exit", CH_EXIT, CH_EXIT, {CH_EXIT}},
    {"exit_system", CH_EXIT_SYSTEM2, CH_EXIT_GARBAGEMEMORY, {CH_EXIT_SYSTEM2, CH_EXIT_SYSTEM}},
    {"garbage", CH_EXIT_GARBAGEMEMORY, CH_EXIT_GARBAGEMEMORY, {CH_EXIT_GARBAGEMEMORY}},
    {"end_missing_runs_to_table_end", CH_ON_UNREGISTER_INSTANCE, 77, {CH_ON_UNREGISTER_INSTANCE, CH_SAFEMODE}},
    {"unknown_start", 9999, CH_INIT, {}},
};

class HookSlices : public ::testing::TestWithParam<SliceCase> {};

TEST_P(HookSlices, RowsOfTheTable)
{
    const SliceCase &c = GetParam();
    int n = -1;
    const RTS_ID_TO_NAME *rows = CMGetHookEntries(c.start, c.end, &n);
    std::vector<RTS_UI32> got;
    for (int i = 0; rows != nullptr && i < n; ++i)
        got.push_back(rows[i].id);
    EXPECT_EQ(got, c.rows);
    EXPECT_EQ(rows == nullptr, c.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(CM, HookSlices, ::testing::ValuesIn(kSlices),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HookNames, KnownAndUnknown)
{
    RTS_RESULT r = 0;
    EXPECT_STREQ(CMGetHookName(CH_COMM_CYCLE, &r), "CH_COMM_CYCLE");
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(CMGetHookName(9999, &r), nullptr);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    EXPECT_EQ(CMCallHook(CH_COMM_CYCLE, 0, 0, 0), ERR_FAILED);  // no component list
}

class CMHooks : public CmRuntimeFixture {};

TEST_F(CMHooks, StopAnswerEndsForwardWalkOnly)
{
    ASSERT_EQ(startCm(probes(3)), ERR_OK);
    probe(1).onHook = [](RTS_UI32 h, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT { return h == 9000 ? ERR_STOP : 0; };
    clearHookLog();
    EXPECT_EQ(CMCallHook(9000, 0, 0, 0), ERR_STOP);
    EXPECT_EQ(hooksOf(0).size(), 1u);
    EXPECT_EQ(hooksOf(1).size(), 1u);
    EXPECT_TRUE(hooksOf(2).empty());
    clearHookLog();
    EXPECT_EQ(CMCallHook(9000, 0, 0, 1), ERR_STOP);
    EXPECT_EQ(hooksOf(0).size(), 1u);
    EXPECT_EQ(hooksOf(2).size(), 1u);
    std::vector<HookCall> order = hookLog();
    EXPECT_EQ(order.front().component, "Probe2");
}

TEST_F(CMHooks, ResumeMarkerSkipsUpToItsComponent)
{
    ASSERT_EQ(startCm(probes(3)), ERR_OK);
    RTS_RESULT r;
    RTS_HANDLE marker = CMGetComponentByName("Probe1", &r);
    ASSERT_EQ(r, ERR_OK);
    clearHookLog();
    EXPECT_EQ(CMCallHook(9000, 0, reinterpret_cast<RTS_UINTPTR>(&marker), 0), ERR_OK);
    EXPECT_TRUE(hooksOf(0).empty());
    EXPECT_TRUE(hooksOf(1).empty());
    EXPECT_EQ(hooksOf(2).size(), 1u);
    // The walk leaves the last component called in the marker.
    EXPECT_EQ(marker, CMGetComponentByName(CMGetNumOfComponents() > 0 ? "Probe2" : "", &r));
}

TEST_F(CMHooks, NotificationsKeepCurrentHookSafeModeKeepsState)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    commCycle();
    EXPECT_EQ(CMGetCurrentHook(), (RTS_UI32)CH_COMM_CYCLE);
    CMCallHook(CH_ON_LOAD_COMPONENT, reinterpret_cast<RTS_UINTPTR>("x"), 0, 0);
    EXPECT_EQ(CMGetCurrentHook(), (RTS_UI32)CH_COMM_CYCLE);
}

TEST_F(CMHooks, ExtraCommCycleRespectsMinimalInterval)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    EXPECT_EQ(CMCallExtraCommCycleHook(0, 0), ERR_FAILED);  // not inside the cycle
    commCycle();
    clearHookLog();
    clock.advanceMs(100);
    EXPECT_EQ(CMCallExtraCommCycleHook(0, 0), ERR_OK);
    EXPECT_TRUE(hooksOf(0).empty());
    clock.advanceMs(200);
    EXPECT_EQ(CMCallExtraCommCycleHook(0, 0), ERR_OK);
    EXPECT_EQ(hooksOf(0), std::vector<RTS_UI32>{CH_COMM_CYCLE});
    EXPECT_EQ(CMGetLastCommCycle(), static_cast<RTS_UI32>(clock.nowNs() / 1000000));
}

TEST_F(CMHooks, ExitHookAskingAgainIsGivenUpAfterTenSeconds)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    static int s_calls;
    static ManualClock *s_clock;
    s_calls = 0;
    s_clock = &clock;
    probe(0).onHook = [](RTS_UI32 h, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
        if (h != CH_EXIT_COMM)
            return ERR_OK;
        ++s_calls;
        s_clock->advanceMs(1000);
        return ERR_PENDING;
    };
    stopCm();
    EXPECT_EQ(s_calls, 10);
    EXPECT_TRUE(log.contains("RUVOZAV Control shutdown done"));
}

int g_furtherCalls;
int g_lastCalls;
void onExitCommProcessing(EventParam *p)
{
    auto *rec = static_cast<EVTPARAM_CmpMgr_PrepareExitCommProcessing *>(p->pParameter);
    if (rec->bLastCall) {
        ++g_lastCalls;
        return;
    }
    if (g_furtherCalls > 0) {
        --g_furtherCalls;
        rec->bFurtherCallNecessary = 1;
    }
}

TEST_F(CMHooks, ExitCommunicationProcessingRunsExtraCycles)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    RTS_RESULT r;
    RTS_HANDLE ev = EventOpen(EVT_CmpMgr_PrepareExitCommProcessing, CMPID_CM, &r);
    ASSERT_EQ(r, ERR_OK);
    ASSERT_EQ(EventRegisterCallbackFunction(ev, onExitCommProcessing, 0), ERR_OK);
    g_furtherCalls = 2;
    g_lastCalls = 0;
    clearHookLog();
    stopCm();
    std::vector<RTS_UI32> seen = hooksOf(0);
    auto exitComm = std::find(seen.begin(), seen.end(), (RTS_UI32)CH_EXIT_COMM);
    ASSERT_NE(exitComm, seen.end());
    EXPECT_EQ(std::count(seen.begin(), exitComm, (RTS_UI32)CH_COMM_CYCLE), 2);
    EXPECT_EQ(g_lastCalls, 1);
}

EVTPARAM_CmpMgr_DisableOperation g_asked;
void disableEverything(EventParam *p)
{
    auto *rec = static_cast<EVTPARAM_CmpMgr_DisableOperation *>(p->pParameter);
    g_asked = *rec;
    rec->cmpIdDisabled = 0x55;
    rec->bDisable = 1;
}

TEST_F(CMHooks, OperationDisabledByAHandler)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    RTS_RESULT r;
    RTS_HANDLE ev = EventOpen(EVT_CmpMgr_DisableOperation, CMPID_CM, &r);
    ASSERT_EQ(EventRegisterCallbackFunction(ev, disableEverything, 0), ERR_OK);
    CMPID by = 0;
    EXPECT_EQ(CMIsOperationDisabled(0x33, 7, &by), ERR_OK);
    EXPECT_EQ(by, 0x55u);
    EXPECT_EQ(g_asked.cmpId, 0x33u);
    EXPECT_EQ(g_asked.ulOperation, 7u);
    EXPECT_EQ(EventUnregisterCallbackFunction(ev, disableEverything), ERR_OK);
}

TEST_F(CMHooks, TaskOptionsCountAsNotGiven)
{
    ASSERT_EQ(startCm(probes(1), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_HOOKS_TASK | CM_INIT_COMMCYCLE_TASK |
                                     CM_EXIT_HOOKS_TASK),
              ERR_OK);
    EXPECT_EQ(hooksOf(0).back(), (RTS_UI32)CH_INIT_FINISHED);
    EXPECT_EQ(CMIsOptionSupported(CM_INIT_SETTINGS_OPTIONAL), ERR_OK);
    EXPECT_EQ(CMIsOptionSupported(CM_INIT_COMMCYCLE_TASK), ERR_NOT_SUPPORTED);
}

} // namespace
