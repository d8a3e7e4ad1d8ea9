// ZaDezezuFixture.h: the gateway client under the real component manager, with fake comm
// drivers bridged to the gateway simulator and the clock in the test's hand.
#pragma once

#include "rtstest/CmRuntime.h"
#include "CmpZaDezezu.h"
#include "ZaDezezuInternal.h"
#include "rtstest/GatewayKit.h"

#include <atomic>
#include <string>

namespace zdtest {

using rtstest::Bytes;
using rtstest::FakeCommDriver;

inline const RTS_HANDLE kFirstGateway = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{0x423941E2});

// Counts completions of the record it is given as pUser.
inline void countCompletion(ASYNCRESULT *pAsync)
{
    static_cast<std::atomic<int> *>(pAsync->pUser)->fetch_add(1);
}

class ZaDezezu : public rtstest::CmRuntimeFixture
{
protected:
    RTS_RESULT start(const char *ini = nullptr)
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"CmpZaDezezu", CmpZaDezezu__Entry, 0});
        return startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini);
    }

    // Begins a connect with a counting record.
    RTS_RESULT begin(const FakeCommDriver &drv, ASYNCRESULT &rec, std::atomic<int> &done, RTS_UI32 timeout = 0)
    {
        rec = ASYNCRESULT{};
        rec.pUser = &done;
        rec.pfCallback = countCompletion;
        RTS_HANDLE unused = RTS_INVALID_HANDLE;
        return ZADezezuBeginConnectToGateway2(drv.handle(), 0, nullptr, timeout, &unused, &rec);
    }

    // Runs cycles until the counter moves (at most n).
    void cycleUntil(const std::atomic<int> &done, int n = 20)
    {
        for (int i = 0; i < n && done.load() == 0; ++i)
            commCycle();
    }

    // A whole connect through the cycle; the End's result.
    RTS_RESULT connect(const FakeCommDriver &drv, RTS_HANDLE *phGateway, RTS_UI32 timeout = 0)
    {
        ASYNCRESULT rec;
        std::atomic<int> done{0};
        RTS_RESULT r = begin(drv, rec, done, timeout);
        if (r != ERR_PENDING)
            return r;
        cycleUntil(done);
        if (done.load() == 0)
            return 0xDEAD;  // never completed: the End would wait for good
        return ZADezezuEndConnectToGateway(&rec, phGateway);
    }

    static cGateway *gateway(RTS_HANDLE h)
    {
        cLock lock;
        return s_GatewayList.GetGateway(h);
    }
};

} // namespace zdtest
