// CommDrvFixture.h: a comm driver entered by name under the real component manager and the
// gateway client, with its operations and its registered description at hand.
#pragma once

#include "CmpZaDezezu.h"
#include "SysTask.h"
#include "ZaDezezuInternal.h"
#include "rtstest/CmRuntime.h"

#include <string>

namespace zdtest {

class CommDrvFixture : public rtstest::CmRuntimeFixture
{
protected:
    CommDrvFixture(std::string name, PF_COMPONENT_ENTRY entry) : m_name(std::move(name)), m_entry(entry) {}

    void TearDown() override
    {
        stopDriver();
        CmRuntimeFixture::TearDown();
    }

    // The manager with the gateway client, then the driver loaded and initialised.
    RTS_RESULT start(const char *ini = nullptr)
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysTask", SysTask__Entry, 0});
        rows.push_back({"CmpZaDezezu", CmpZaDezezu__Entry, 0});
        RTS_RESULT r = startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini);
        if (r != ERR_OK)
            return r;
        loader.provide(m_name, m_entry);
        m_hCmp = CMLoadComponent(m_name.c_str(), &r);
        if (r != ERR_OK)
            return r;
        r = CMInitComponent(m_hCmp);
        if (r != ERR_OK)
            return r;
        cCommDriver *d = s_CommDrvList[s_CommDrvList.GetNumDrivers() - 1];
        itf = *d->GetItf();
        info = d->GetInfo();
        hDriver = info->hDriver;
        return ERR_OK;
    }

    void stopDriver()
    {
        if (m_hCmp == RTS_INVALID_HANDLE)
            return;
        CMExitComponent(m_hCmp);
        CMUnloadComponent(m_hCmp);
        m_hCmp = RTS_INVALID_HANDLE;
    }

    // Raises an exception in the driver's thread, as the exception component would.
    static RTS_RESULT faultTask(const std::string &taskName)
    {
        RTS_RESULT r = ERR_OK;
        for (RTS_HANDLE t = SysTaskGetFirst(&r); t != RTS_INVALID_HANDLE && r == ERR_OK; t = SysTaskGetNext(t, &r)) {
            const char *name = SysTaskGetName(t, nullptr);
            if (name != nullptr && taskName == name)
                return SysTaskGenerateException(t, 0xC0000005, RegContext{});
        }
        return ERR_NO_OBJECT;
    }

    COMMDRVITF itf{};
    COMMDRVINFO *info = nullptr;
    RTS_HANDLE hDriver = RTS_INVALID_HANDLE;

private:
    std::string m_name;
    PF_COMPONENT_ENTRY m_entry;
    RTS_HANDLE m_hCmp = RTS_INVALID_HANDLE;
};

} // namespace zdtest
