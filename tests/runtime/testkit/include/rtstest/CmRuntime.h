// CmRuntime.h: the real component manager under test: a static list of chosen components,
// probe components that record every hook they get, a fake loader for components entered by
// name, and a fixture that runs CMInit3, CMInitEnd and CMExit with the log captured and the
// clock in the test's hand.
#pragma once

#include "CmpMgr.h"
#include "rtstest/LogCapture.h"
#include "rtstest/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rtstest {

constexpr int kProbeCount = 4;
constexpr CMPID kProbeIdBase = 0x3000;  // Probe<i> has id 0x3000 + i

struct HookCall
{
    std::string component;
    RTS_UI32 hook;
};

// What probe i does; reset before every test.
struct ProbeBehaviour
{
    int entryResult = 0;
    int importResult = 0;
    bool exportFails = false;
    // Answer of the hook function; nullptr answers 0.
    std::function<RTS_RESULT(RTS_UI32 hook, RTS_UINTPTR p1, RTS_UINTPTR p2)> onHook;
    // Exported functions offered by the probe's export function (interface table).
    std::vector<CMP_EXT_FUNCTION_REF> interfaceRows;
    std::vector<CMP_EXT_FUNCTION_REF> externalRows;
};

ProbeBehaviour &probe(int i);
PF_COMPONENT_ENTRY probeEntry(int i);
std::string probeName(int i);
void resetProbes();
// Every hook any probe received, in order.
std::vector<HookCall> hookLog();
void clearHookLog();
// The hooks one probe received.
std::vector<RTS_UI32> hooksOf(int i);

// Loader hooks of the manager: records every name asked and answers from a map.
class FakeLoader
{
public:
    FakeLoader();
    ~FakeLoader();
    FakeLoader(const FakeLoader &) = delete;
    FakeLoader &operator=(const FakeLoader &) = delete;

    void provide(const std::string &name, PF_COMPONENT_ENTRY entry) { m_entries[name] = entry; }
    const std::vector<std::string> &asked() const { return m_asked; }
    const std::vector<std::string> &unloaded() const { return m_unloaded; }

private:
    static RTS_RESULT load(const char *, const char *, RTS_HANDLE *, PF_COMPONENT_ENTRY *);
    static RTS_RESULT unload(const char *, RTS_HANDLE);
    std::map<std::string, PF_COMPONENT_ENTRY> m_entries;
    std::vector<std::string> m_asked;
    std::vector<std::string> m_unloaded;
};

// The runtime's own components (manager services) as static list rows.
std::vector<StaticComponent> coreComponents();

class CmRuntimeFixture : public ::testing::Test
{
protected:
    CmRuntimeFixture() { resetProbes(); }
    // Runs CMInit3 over the rows (an end row is added).
    RTS_RESULT startCm(std::vector<StaticComponent> rows, RTS_UI32 options = CM_INIT_SETTINGS_OPTIONAL,
                       const char *settingsFile = nullptr);
    void stopCm();
    void commCycle(int n = 1);
    void TearDown() override;

    LogCapture log;
    ManualClock clock;
    FakeLoader loader;
    bool running = false;

private:
    std::vector<StaticComponent> m_rows;
};

} // namespace rtstest
