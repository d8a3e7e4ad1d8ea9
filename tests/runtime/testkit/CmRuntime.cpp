#include "rtstest/CmRuntime.h"

#include "CmpEventMgr.h"
#include "CmpLog.h"
#include "CmpMemPool.h"
#include "CmpSettings.h"
#include "SysCpuHandling.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"
#include "SysTimeRtc.h"

#include <mutex>
#include <stdexcept>

namespace rtstest {

namespace {

struct ProbeState
{
    ProbeBehaviour behaviour;
    INIT_STRUCT init{};
    std::vector<CMP_EXT_FUNCTION_REF> itf;
    std::vector<CMP_EXT_FUNCTION_REF> ext;
};

ProbeState g_probes[kProbeCount];
std::mutex g_hookMutex;
std::vector<HookCall> g_hooks;
FakeLoader *g_loader = nullptr;

template <int I>
struct Probe
{
    static RTS_RESULT hook(RTS_UI32 h, RTS_UINTPTR p1, RTS_UINTPTR p2)
    {
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            g_hooks.push_back({probeName(I), h});
        }
        auto &fn = g_probes[I].behaviour.onHook;
        return fn ? fn(h, p1, p2) : static_cast<RTS_RESULT>(ERR_OK);
    }
    static int exportFunctions()
    {
        ProbeState &s = g_probes[I];
        if (s.behaviour.exportFails)
            return ERR_FAILED;
        s.ext = s.behaviour.externalRows;
        s.ext.push_back({nullptr, "", 0, 0});
        s.itf = s.behaviour.interfaceRows;
        s.itf.push_back({nullptr, "", 0, 0});
        RTS_RESULT r = s.init.pfCMRegisterAPI(s.ext.data(), 0, 1, kProbeIdBase + I);
        if (r != ERR_OK)
            return static_cast<int>(r);
        return static_cast<int>(s.init.pfCMRegisterAPI(s.itf.data(), 0, 0, kProbeIdBase + I));
    }
    static int importFunctions() { return g_probes[I].behaviour.importResult; }
    static RTS_UI32 version() { return 0x01020304; }
    static int entry(INIT_STRUCT *pInit)
    {
        if (g_probes[I].behaviour.entryResult != 0)
            return g_probes[I].behaviour.entryResult;
        pInit->CmpId = kProbeIdBase + I;
        pInit->pfExportFunctions = exportFunctions;
        pInit->pfImportFunctions = importFunctions;
        pInit->pfGetVersion = version;
        pInit->pfHookFunction = hook;
        pInit->pfCreateInstance = nullptr;
        pInit->pfDeleteInstance = nullptr;
        g_probes[I].init = *pInit;
        return 0;
    }
};

const PF_COMPONENT_ENTRY kProbeEntries[kProbeCount] = {Probe<0>::entry, Probe<1>::entry, Probe<2>::entry,
                                                       Probe<3>::entry};

} // namespace

ProbeBehaviour &probe(int i)
{
    return g_probes[i].behaviour;
}

PF_COMPONENT_ENTRY probeEntry(int i)
{
    return kProbeEntries[i];
}

std::string probeName(int i)
{
    return "Probe" + std::to_string(i);
}

void resetProbes()
{
    for (ProbeState &s : g_probes)
        s.behaviour = ProbeBehaviour();
    clearHookLog();
}

std::vector<HookCall> hookLog()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hooks;
}

void clearHookLog()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hooks.clear();
}

std::vector<RTS_UI32> hooksOf(int i)
{
    std::vector<RTS_UI32> out;
    for (const HookCall &c : hookLog())
        if (c.component == probeName(i))
            out.push_back(c.hook);
    return out;
}

FakeLoader::FakeLoader()
{
    if (g_loader != nullptr)
        throw std::logic_error("one FakeLoader at a time");
    g_loader = this;
    CMSetLoaderHooks(&FakeLoader::load, &FakeLoader::unload);
}

FakeLoader::~FakeLoader()
{
    CMSetLoaderHooks(nullptr, nullptr);
    g_loader = nullptr;
}

RTS_RESULT FakeLoader::load(const char *name, const char *, RTS_HANDLE *phModule, PF_COMPONENT_ENTRY *ppf)
{
    if (g_loader == nullptr || name == nullptr || phModule == nullptr || ppf == nullptr)
        return ERR_PARAMETER;
    g_loader->m_asked.push_back(name);
    auto it = g_loader->m_entries.find(name);
    if (it == g_loader->m_entries.end())
        return ERR_FAILED;
    *ppf = it->second;
    return ERR_OK;
}

RTS_RESULT FakeLoader::unload(const char *name, RTS_HANDLE hModule)
{
    if (g_loader != nullptr && name != nullptr)
        g_loader->m_unloaded.push_back(name);
    return RTS_HANDLE_IS_BAD(hModule) ? ERR_PARAMETER : ERR_OK;
}

std::vector<StaticComponent> coreComponents()
{
    return {
        {"SysMem", SysMem__Entry, 0},
        {"CmpMemPool", CmpMemPool__Entry, 0},
        {"SysSem", SysSem__Entry, 0},
        {"SysTime", SysTime__Entry, 0},
        {"CmpLog", CmpLog__Entry, 0},
        {"CmpSettings", CmpSettings__Entry, 0},
        {"SysCpuHandling", SysCpuHandling__Entry, 0},
        {"SysTimeRtc", SysTimeRtc__Entry, 0},
        {"CmpEventMgr", CmpEventMgr__Entry, 0},
    };
}

RTS_RESULT CmRuntimeFixture::startCm(std::vector<StaticComponent> rows, RTS_UI32 options, const char *settingsFile)
{
    m_rows = std::move(rows);
    m_rows.push_back({"", nullptr, 0});
    running = true;
    return CMInit3(settingsFile, m_rows.data(), options);
}

void CmRuntimeFixture::stopCm()
{
    if (running)
        CMExit();
    running = false;
}

void CmRuntimeFixture::commCycle(int n)
{
    for (int i = 0; i < n; ++i)
        CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
}

void CmRuntimeFixture::TearDown()
{
    stopCm();
    resetProbes();
}

} // namespace rtstest
