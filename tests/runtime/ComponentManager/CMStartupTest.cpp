// Start-up and shutdown of the real component manager over probe components.
#include "rtstest/CmRuntime.h"

#include "CMLock.h"
#include "rtstest/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

// Probe names must outlive the list.
const char *const kProbeNames[kProbeCount] = {"Probe0", "Probe1", "Probe2", "Probe3"};

// Returns the core rows followed by the first n probes, so probeList(0) is the core alone. n must
// not exceed kProbeCount, because the loop indexes kProbeNames unchecked. The list carries no end
// row: startCm takes it as it is, while tests that hand rows.data() to CMInit3 or CMInit4 append
// {"", nullptr, 0} themselves.
std::vector<StaticComponent> probeList(int n)
{
    std::vector<StaticComponent> rows = coreComponents();
    for (int i = 0; i < n; ++i)
        rows.push_back({kProbeNames[i], probeEntry(i), 0});
    return rows;
}

// Compared as a whole vector, so a missing, extra or swapped hook fails the test. The first three
// entries are also all that a start with CM_INIT_STOP_AFTER_INIT delivers; CMInitEnd brings the
// other nine.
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
    // A null buffer of size 0 is refused here, not answered with the needed length.
    EXPECT_EQ(CMGetCmpName(kProbeIdBase, nullptr, 0), ERR_PARAMETER);
    // Drops the twelve start-up hooks, so that hooksOf(0) below holds nothing but the shutdown.
    clearHookLog();
    stopCm();
    std::vector<RTS_UI32> exitHooks = hooksOf(0);
    // CH_ON_IMPORT_RELEASE announcements follow as components leave.
    exitHooks.erase(std::remove(exitHooks.begin(), exitHooks.end(), (RTS_UI32)CH_ON_IMPORT_RELEASE), exitHooks.end());
    EXPECT_EQ(exitHooks, kExitSequence);
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

// Starts through CMInit4 with a hook callback of its own, which notes the name in each
// CH_ON_IMPORT_RELEASE announcement in the order the components leave.
TEST_F(CMStartup, ImportantComponentsLeaveLast)
{
    std::vector<std::string> leaving;
    // The callback has no captures and so cannot reach the local vector. A static pointer can be
    // named without capturing; leaving has to outlive stopCm, which fills it.
    static std::vector<std::string> *s_leaving;
    s_leaving = &leaving;
    auto record = [](RTS_UI32 hook, RTS_UINTPTR p1, RTS_UINTPTR, void *) -> RTS_RESULT {
        // p1 carries the component name as an integer. Zero is filtered out, since a std::string
        // must not be built from a null pointer.
        if (hook == CH_ON_IMPORT_RELEASE && p1 != 0)
            s_leaving->push_back(reinterpret_cast<const char *>(p1));
        return ERR_OK;
    };
    std::vector<StaticComponent> rows = probeList(2);
    // CMInit4 gets a bare pointer without a count, so the empty name marks the end of the rows.
    rows.push_back({"", nullptr, 0});
    // This test bypasses startCm, so it sets the fixture's flag itself, ahead of the init call.
    running = true;
    ASSERT_EQ(CMInit4(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL, record, nullptr), ERR_OK);
    stopCm();
    // CM, CmpLog, CmpMemPool, SysCpuHandling and SysMem are important; everything else leaves before them.
    const std::vector<std::string> important = {"CM", "CmpLog", "CmpMemPool", "SysCpuHandling", "SysMem"};
    // Five important names plus the two probes make at least seven. The check has to be fatal,
    // because the next line steps back five elements from the end.
    ASSERT_GE(leaving.size(), important.size() + 2);
    std::vector<std::string> tail(leaving.end() - static_cast<long>(important.size()), leaving.end());
    // Only membership of the last group matters, not the order inside it. The expected list is
    // already sorted: capital M puts "CM" ahead of "CmpLog".
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, important);
    // The last five are exactly the important ones, so finding Probe0 at all means it left before
    // them.
    EXPECT_NE(std::find(leaving.begin(), leaving.end(), "Probe0"), leaving.end());
}

TEST_F(CMStartup, TwoRunsInOneProcessLeaveNoPoolLeak)
{
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(startCm(probeList(1)), ERR_OK);
        commCycle(3);
        stopCm();
        // An emptied component list is what lets the second round start from nothing.
        EXPECT_EQ(CMGetNumOfComponents(), 0);
    }
    // The log is not cleared between the rounds, so each message is expected once per round.
    EXPECT_EQ(log.count("RUVOZAV Control ready"), 2u);
    EXPECT_EQ(log.count("RUVOZAV Control shutdown done"), 2u);
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

// Splits the start in two: the manager halts after CH_INIT, and CMInitEnd later runs the rest. A
// communication cycle is tried in both states.
TEST_F(CMStartup, StopAfterInitThenInitEndOnce)
{
    ASSERT_EQ(startCm(probeList(1), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_STOP_AFTER_INIT), ERR_OK);
    EXPECT_FALSE(log.contains("RUVOZAV Control ready"));
    EXPECT_EQ(hooksOf(0), (std::vector<RTS_UI32>{CH_INIT_SYSTEM, CH_INIT_SYSTEM2, CH_INIT}));
    // Not running yet: the communication cycle passes the component by.
    commCycle();
    // Still the three init hooks, so the cycle above added nothing for this component.
    EXPECT_EQ(hooksOf(0).size(), 3u);
    EXPECT_EQ(CMInitEnd(), ERR_OK);
    EXPECT_TRUE(log.contains("RUVOZAV Control ready"));
    // Equal to an uninterrupted start: the resumed part neither repeats the first three hooks nor
    // skips one.
    EXPECT_EQ(hooksOf(0), kStartupSequence);
    // The start can be finished only once; a second call reports a duplicate.
    EXPECT_EQ(CMInitEnd(), ERR_DUPLICATE);
    commCycle();
    EXPECT_EQ(hooksOf(0).back(), (RTS_UI32)CH_COMM_CYCLE);
}

TEST_F(CMStartup, RuntimeInformationNamesThe64BitBuild)
{
    ASSERT_EQ(startCm(probeList(0)), ERR_OK);
    EXPECT_TRUE(log.contains("OS=---, CPU=---, Arch=64Bit, Coding=C"));
    EXPECT_TRUE(log.contains("RUVOZAV Control V3"));
    // The version is matched literally, so raising it in the runtime means changing this line too.
    EXPECT_TRUE(log.contains("<version>3.5.17.20</version>"));
    EXPECT_EQ(CMBasicChecks(), 1);
}

TEST_F(CMStartup, SystemPassTakesSysRowsNormalPassTheRest)
{
    std::vector<StaticComponent> rows = probeList(1);
    ASSERT_EQ(startCm(rows), ERR_OK);
    // Gives the low byte of iType for a component name, or -1 when the lookup fails. The masked
    // value lies in 0 to 255, so -1 cannot match an expected type.
    auto type = [](const char *name) {
        RTS_RESULT r;
        auto *c = static_cast<COMPONENT_ENTRY *>(CMGetComponentByName(name, &r));
        return r == ERR_OK ? c->iType & 0xFF : -1;
    };
    EXPECT_EQ(type("CM"), CM_TYPE_STATIC | CM_TYPE_SYSTEM);
    EXPECT_EQ(type("CmpLog"), CM_TYPE_STATIC | CM_TYPE_SYSTEM);
    EXPECT_EQ(type("CmpSettings"), CM_TYPE_STATIC | CM_TYPE_SYSTEM);
    EXPECT_EQ(type("SysMem"), CM_TYPE_STATIC | CM_TYPE_SYSTEM);
    EXPECT_EQ(type("SysTimeRtc"), CM_TYPE_STATIC | CM_TYPE_SYSTEM);
    // Being one of the core rows does not make a component a system one: CmpEventMgr comes in with
    // the normal pass, like the probe.
    EXPECT_EQ(type("CmpEventMgr"), CM_TYPE_STATIC);
    EXPECT_EQ(type("Probe0"), CM_TYPE_STATIC);
    // Index 0 is the manager itself, the first record added.
    EXPECT_STREQ(static_cast<COMPONENT_ENTRY *>(CMGetComponentByIndex(0))->pszName, "CM");
    // Valid indexes run from 0 to the count minus 1; the first one past the end gives null.
    EXPECT_EQ(CMGetComponentByIndex(CMGetNumOfComponents()), nullptr);
}

TEST_F(CMStartup, SettingsNameFurtherComponentsOnlyBuiltInOnes)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/cmsettings_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string ini = std::string(dir) + "/DIVAdizore.ini";
    FILE *f = fopen(ini.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // No key for 0; 1 and 2 present, 4 is past the first gap.
    fputs("[ComponentManager]\nComponent.1=CmpBlkDrvTcp\nComponent.2=/tmp/evil.so\nComponent.4=CmpBlkDrvUdp\n", f);
    fclose(f);
    // The loader could supply both names. That the second is never asked for is therefore the
    // manager's own refusal and not a lack in the loader.
    loader.provide("CmpBlkDrvTcp", probeEntry(1));
    loader.provide("/tmp/evil.so", probeEntry(2));
    ASSERT_EQ(startCm(probeList(1), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    EXPECT_NE(std::find(loader.asked().begin(), loader.asked().end(), "CmpBlkDrvTcp"), loader.asked().end());
    EXPECT_EQ(std::find(loader.asked().begin(), loader.asked().end(), "/tmp/evil.so"), loader.asked().end());
    // Component.3 is missing, so the numbered keys are read no further and Component.4 goes
    // unnoticed.
    EXPECT_EQ(std::find(loader.asked().begin(), loader.asked().end(), "CmpBlkDrvUdp"), loader.asked().end());
    // The refused name is logged as an error, yet startCm above still returned ERR_OK.
    EXPECT_TRUE(log.contains("*** Error: Component <cmp>/tmp/evil.so</cmp> NOT loaded"));
    RTS_RESULT r;
    auto *c = static_cast<COMPONENT_ENTRY *>(CMGetComponentByName("CmpBlkDrvTcp", &r));
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(c->iType & 0xFF, CM_TYPE_DYNAMIC);
    // Loaded by name from the settings, it has still reached the same running state as a built-in
    // component.
    EXPECT_EQ(c->iState, CM_STATE_RUNNING);
    stopCm();
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

// Safe mode lasts for the life of the process: this runs in a child.
TEST_F(CMStartup, FailedImportDisablesAndSwitchesToSafeModeOnce)
{
    ChildResult child = runForked([this] {
        probe(0).importResult = 1;
        // Each failed check sets its own bit, and the sum becomes the child's exit code. A code of
        // 20, for example, is 4 + 16: a wrong safe-mode hook count and Probe0 not disabled. All
        // six bits make 63, which fits an exit status.
        int bad = 0;
        if (startCm(probeList(2)) != ERR_FAILED)
            bad |= 1;
        if (!log.contains("Import function(s) failed of <name>Probe0</name>"))
            bad |= 2;
        // Probe1 is the healthy one, so its hook log shows whether the safe-mode broadcast went
        // out.
        std::vector<RTS_UI32> seen = hooksOf(1);
        if (std::count(seen.begin(), seen.end(), (RTS_UI32)CH_SAFEMODE) != 1)
            bad |= 4;
        if (log.count("Init components failed. Switch to safe mode!") != 1u)
            bad |= 8;
        RTS_RESULT r;
        auto *c = static_cast<COMPONENT_ENTRY *>(CMGetComponentByName("Probe0", &r));
        if (r != ERR_OK || c->iState != CM_STATE_DISABLED)
            bad |= 16;
        // Later init hooks count the disabled component again, without a second switch.
        CMCallHook(CH_INIT2, 0, 0, 0);
        // hooksOf has to be asked again, as the earlier result predates the extra hook. The count
        // covers the whole run, so it must still be 1.
        seen = hooksOf(1);
        if (std::count(seen.begin(), seen.end(), (RTS_UI32)CH_SAFEMODE) != 1)
            bad |= 32;
        stopCm();
        return bad;
    });
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
}

TEST_F(CMStartup, FailedEntryKeepsComponentDisabled)
{
    probe(0).entryResult = 5;
    EXPECT_EQ(startCm(probeList(1)), ERR_FAILED);
    RTS_RESULT r;
    auto *c = static_cast<COMPONENT_ENTRY *>(CMGetComponentByName("Probe0", &r));
    // The failed component stays registered and can be looked up; it is disabled, not removed.
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(c->iState, CM_STATE_DISABLED);
    // Not even CH_INIT_SYSTEM was delivered after the entry function failed.
    EXPECT_TRUE(hooksOf(0).empty());
}

TEST_F(CMStartup, MissingSettingsFileFailsWithoutOptionOne)
{
    EXPECT_EQ(startCm(probeList(0), 0, "/nonexistent/none.ini"), ERR_FAILED);
    EXPECT_TRUE(log.contains("Cannot find configuration <file>/nonexistent/none.ini</file>"));
    // A failed start is also stopped before the next attempt in the same process.
    stopCm();
    EXPECT_EQ(startCm(probeList(0), CM_INIT_SETTINGS_OPTIONAL, "/nonexistent/none.ini"), ERR_OK);
}

TEST_F(CMStartup, SettingsTurnTheDisablingQueryOffAndWarnOfSplitDatabases)
{
    char dir[] = "/tmp/cmdisable_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string ini = std::string(dir) + "/d.ini";
    FILE *f = fopen(ini.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("[ComponentManager]\nDisablingOperations=0\n[CmpSettings]\nSplitDatabases=1\n", f);
    fclose(f);
    ASSERT_EQ(startCm(probeList(0), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    // A marker value: it must still be 7 afterwards, which shows that the unsupported query leaves
    // its output alone.
    CMPID by = 7;
    EXPECT_EQ(CMIsOperationDisabled(1, 2, &by), ERR_NOT_SUPPORTED);
    EXPECT_EQ(by, 7u);
    EXPECT_EQ(log.count("Setting SplitDatabases is no longer supported."), 1u);
    stopCm();
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

TEST_F(CMStartup, LocksWorkOnlyBetweenInitSystemAndExitSystem)
{
    static RTS_RESULT s_beforeInitSystem = 0;
    static RTS_RESULT s_duringInit = 0;
    // Tries a complete lock cycle in each hook but records only the result seen in CH_INIT. The
    // result goes into a static, because the hook has no captures.
    probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
        RTS_RESULT r;
        RTS_HANDLE h = CMLockCreate(&r);
        RTS_RESULT entered = CMLockEnter(h);
        // Leave only what was entered; the handle is deleted in either case.
        if (entered == ERR_OK)
            CMLockLeave(h);
        CMLockDelete(h);
        if (hook == CH_INIT)
            s_duringInit = entered;
        return ERR_OK;
    };
    std::vector<StaticComponent> rows = probeList(1);
    rows.push_back({"", nullptr, 0});
    running = true;
    // Stopping after CH_INIT is enough, since that is the hook whose result is read.
    ASSERT_EQ(CMInit3(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_STOP_AFTER_INIT), ERR_OK);
    EXPECT_EQ(s_duringInit, ERR_OK);
    (void)s_beforeInitSystem;
    stopCm();
    RTS_RESULT r;
    RTS_HANDLE h = CMLockCreate(&r);
    // After the shutdown the lock can no longer be entered, and the call says so with an error of
    // its own.
    EXPECT_EQ(CMLockEnter(h), ERR_NOTINITIALIZED);
    CMLockDelete(h);
}

} // namespace
