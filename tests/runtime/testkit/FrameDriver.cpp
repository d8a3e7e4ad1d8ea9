#include "rtstest/FrameDriver.h"

#include <strings.h>

#include <cstring>
#include <stdexcept>

namespace rtstest {

const RTS_UI32 kStartupHooks[] = {CH_INIT_SYSTEM, CH_INIT_SYSTEM2, CH_INIT,      CH_POST_INIT,
                                  CH_PRE_INIT2,   CH_INIT2,        CH_PRE_INIT3, CH_INIT3,
                                  CH_INIT_SYSTEM_TASKS, CH_INIT_TASKS, CH_INIT_COMM, CH_INIT_FINISHED};
const size_t kStartupHookCount = sizeof(kStartupHooks) / sizeof(kStartupHooks[0]);
const RTS_UI32 kExitHooks[] = {CH_EXIT_COMM, CH_EXIT_TASKS,   CH_EXIT_SYSTEM_TASKS, CH_EXIT3,
                               CH_EXIT2,     CH_EXIT,         CH_EXIT_SYSTEM2,      CH_EXIT_SYSTEM,
                               CH_EXIT_GARBAGEMEMORY};
const size_t kExitHookCount = sizeof(kExitHooks) / sizeof(kExitHooks[0]);

namespace {
FrameDriver *g_current = nullptr;
}

struct DriverCallbacks
{
    static RTS_RESULT registerApi2(const char *name, RTS_VOID_FCTPTR fn, int external, RTS_UI32 sig, RTS_UI32 ver)
    {
        FrameDriver *d = g_current;
        if (d == nullptr || name == nullptr)
            return ERR_OK;
        if (d->m_recording)
        {
            d->m_rows.push_back({d->m_recordComponent, name, fn, external != 0, sig, ver});
            return ERR_OK;
        }
        if (d->m_lookupName == nullptr || d->m_found)
            return ERR_OK;
        bool same = (external != 0 && d->m_lookupExternal) ? strcasecmp(name, d->m_lookupName) == 0
                                                           : std::strcmp(name, d->m_lookupName) == 0;
        if (same)
        {
            d->m_found = true;
            d->m_foundFn = fn;
            d->m_foundSig = sig;
            d->m_foundVersion = ver;
        }
        return ERR_OK;
    }

    static RTS_RESULT registerApi(const CMP_EXT_FUNCTION_REF *table, RTS_UINTPTR, int external, CMPID)
    {
        if (table == nullptr)
            return ERR_PARAMETER;
        for (; table->pfExtCall != nullptr; ++table)
            registerApi2(table->pszExtCallName, table->pfExtCall, external, table->signature, table->version);
        return ERR_OK;
    }

    static RTS_RESULT getApi2(const char *name, RTS_VOID_FCTPTR *pfn, int options, RTS_UI32 sig, RTS_UI32 ver)
    {
        FrameDriver *d = g_current;
        if (d == nullptr)
            return ERR_NOTINITIALIZED;
        return d->getApi(name, pfn, options, sig, ver);
    }

    static RTS_RESULT getApi(const char *name, RTS_VOID_FCTPTR *pfn, RTS_UI32 sig)
    {
        return getApi2(name, pfn, 0, sig, 0);
    }

    static RTS_RESULT callHook(RTS_UI32 hook, RTS_UINTPTR p1, RTS_UINTPTR p2, int reverse)
    {
        FrameDriver *d = g_current;
        return d != nullptr ? d->callHook(hook, p1, p2, reverse != 0) : static_cast<RTS_RESULT>(ERR_NOTINITIALIZED);
    }

    static RTS_HANDLE registerClass(CMPID cmpId, CLASSID cid)
    {
        FrameDriver *d = g_current;
        if (d == nullptr)
            return RTS_INVALID_HANDLE;
        d->m_classes.push_back({cmpId, cid});
        return reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(d->m_classes.size()));
    }

    static IBase *createInstance(CLASSID cid, RTS_RESULT *pResult)
    {
        FrameDriver *d = g_current;
        if (d == nullptr)
            return nullptr;
        for (const RegisteredClass &c : d->m_classes)
            if (c.classId == cid)
                for (const FrameDriver::Entry &e : d->m_entries)
                    if (e.init.CmpId == c.cmpId && e.init.pfCreateInstance != nullptr)
                        return e.init.pfCreateInstance(cid, pResult);
        return nullptr;
    }

    static RTS_RESULT deleteInstance2(CLASSID cid, IBase *pBase)
    {
        FrameDriver *d = g_current;
        if (d == nullptr)
            return ERR_NOTINITIALIZED;
        for (const RegisteredClass &c : d->m_classes)
            if (c.classId == cid)
                for (const FrameDriver::Entry &e : d->m_entries)
                    if (e.init.CmpId == c.cmpId && e.init.pfDeleteInstance != nullptr)
                        return e.init.pfDeleteInstance(pBase);
        return ERR_NO_OBJECT;
    }
};

FrameDriver::FrameDriver()
{
    if (g_current != nullptr)
        throw std::logic_error("one FrameDriver at a time");
    g_current = this;
}

FrameDriver::~FrameDriver()
{
    if (m_running)
        stop();
    g_current = nullptr;
}

FrameDriver *FrameDriver::current()
{
    return g_current;
}

void FrameDriver::fillInit(INIT_STRUCT &init)
{
    std::memset(&init, 0, sizeof(init));
    init.pfCMRegisterAPI = DriverCallbacks::registerApi;
    init.pfCMGetAPI = DriverCallbacks::getApi;
    init.pfCMCallHook = DriverCallbacks::callHook;
    init.pfCMRegisterClass = DriverCallbacks::registerClass;
    init.pfCMCreateInstance = DriverCallbacks::createInstance;
    init.pfCMRegisterAPI2 = DriverCallbacks::registerApi2;
    init.pfCMGetAPI2 = DriverCallbacks::getApi2;
    init.pfCMDeleteInstance2 = DriverCallbacks::deleteInstance2;
}

RTS_RESULT FrameDriver::start(const std::vector<const RTS_COMPONENT_INFO *> &components, bool runHooks)
{
    RTS_RESULT first = ERR_OK;
    m_entries.clear();
    m_rows.clear();
    m_classes.clear();
    m_failedHooks.clear();
    for (const RTS_COMPONENT_INFO *info : components)
    {
        Entry e{info, {}};
        fillInit(e.init);
        int r = info->pfEntry(&e.init);
        if (r != 0)
        {
            if (first == ERR_OK)
                first = static_cast<RTS_RESULT>(r);
            continue;
        }
        m_entries.push_back(e);
    }
    for (Entry &e : m_entries)
    {
        int r = e.init.pfImportFunctions();
        if (r != 0 && first == ERR_OK)
            first = static_cast<RTS_RESULT>(r);
    }
    m_recording = true;
    for (Entry &e : m_entries)
    {
        m_recordComponent = e.info->pszName;
        e.init.pfExportFunctions();
    }
    m_recording = false;
    m_running = true;
    if (runHooks)
        for (size_t i = 0; i < kStartupHookCount; ++i)
            callHook(kStartupHooks[i]);
    if (first == ERR_OK && !m_failedHooks.empty())
        first = m_failedHooks.front().second;
    return first;
}

void FrameDriver::commCycle(int n)
{
    for (int i = 0; i < n; ++i)
        callHook(CH_COMM_CYCLE);
}

void FrameDriver::stop()
{
    // Forward like the manager; a component answering 10 gets the same hook again.
    for (size_t i = 0; i < kExitHookCount; ++i)
        for (int round = 0; round < 1000 && callHook(kExitHooks[i]) == ERR_PENDING; ++round)
            ;
    m_running = false;
}

RTS_RESULT FrameDriver::callHook(RTS_UI32 hook, RTS_UINTPTR p1, RTS_UINTPTR p2, bool reverse)
{
    bool pending = false;
    const size_t n = m_entries.size();
    for (size_t k = 0; k < n; ++k)
    {
        Entry &e = m_entries[reverse ? n - 1 - k : k];
        RTS_RESULT r = e.init.pfHookFunction(hook, p1, p2);
        if (r == ERR_PENDING)
            pending = true;
        else if (r != ERR_OK)
            m_failedHooks.emplace_back(e.info->pszName, r);
    }
    return pending ? ERR_PENDING : ERR_OK;
}

RTS_RESULT FrameDriver::getApi(const char *name, RTS_VOID_FCTPTR *pfn, int importOptions, RTS_UI32 signature,
                               RTS_UI32 version)
{
    if (name == nullptr || pfn == nullptr)
        return ERR_PARAMETER;
    *pfn = nullptr;
    if (std::strlen(name) >= 64)
        return ERR_BUFFERSIZE;
    m_lookupName = name;
    m_lookupExternal = (importOptions & 1) != 0;
    m_found = false;
    for (Entry &e : m_entries)
    {
        e.init.pfExportFunctions();
        if (m_found)
            break;
    }
    m_lookupName = nullptr;
    if (!m_found)
        return (importOptions & 2) ? ERR_OK : ERR_FAILED;
    if (signature != 0 && m_foundSig != 0 && signature != m_foundSig)
        return ERR_SIGNATURE_MISMATCH;
    if (version != 0 && m_foundVersion != 0 && (version >> 24) != (m_foundVersion >> 24))
        return ERR_VERSION;
    *pfn = m_foundFn;
    return ERR_OK;
}

} // namespace rtstest
