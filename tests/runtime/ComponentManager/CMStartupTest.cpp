// Start-up and shutdown of the real component manager over probe components.
#include "rtstest/CmRuntime.h"

#include "CMLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

// Probe names must outlive the list.
const char *const kProbeNames[kProbeCount] = {"Probe0", "Probe1", "Probe2", "Probe3"};

std::vector<StaticComponent> probeList(int n)
{
    std::vector<StaticComponent> rows = coreComponents();
    for (int i = 0; i < n; ++i)
        rows.push_back({kProbeNames[i], probeEntry(i), 0});
    return rows;
}

const std::vector<RTS_UI32> kStartupSequence = {
    CH_INIT_SYSTEM, CH_INIT_SYSTEM2, CH_INIT, CH_POST_INIT, CH_PRE_INIT2, CH_INIT2, CH_PRE_INIT3, CH_INIT3,
    CH_INIT_SYSTEM_TASKS, CH_INIT_TASKS, CH_INIT_COMM, CH_INIT_FINISHED};
// A plain component is unloaded before CH_EXIT_GARBAGEMEMORY, which only the important ones get.
const std::vector<RTS_UI32> kExitSequence = {CH_EXIT_COMM, CH_EXIT_TASKS, CH_EXIT_SYSTEM_TASKS, CH_EXIT3, CH_EXIT2,
                                             CH_EXIT, CH_EXIT_SYSTEM2, CH_EXIT_SYSTEM};

class CMStartup : public CmRuntimeFixture {};

TEST_F(CMStartup, StartAndStopRunTheHookTableInOrder)
{
    ASSERT_EQ(startCm(probeList(1)), ERR_OK);
    EXPECT_TRUE(log.contains("RUVOZAV Control ready"));
    EXPECT_EQ(hooksOf(0), kStartupSequence);
    EXPECT_EQ(CMGetCmpName(kProbeIdBase, nullptr, 0), ERR_PARAMETER);
    clearHookLog();
    stopCm();
    std::vector<RTS_UI32> exitHooks = hooksOf(0);
    // CH_ON_IMPORT_RELEASE announcements follow as components leave.
    exitHooks.erase(std::remove(exitHooks.begin(), exitHooks.end(), (RTS_UI32)CH_ON_IMPORT_RELEASE), exitHooks.end());
    EXPECT_EQ(exitHooks, kExitSequence);
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
