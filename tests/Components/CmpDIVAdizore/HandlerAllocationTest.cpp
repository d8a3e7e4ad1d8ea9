// The handler's synchronous list definition when memory runs out: each allocation the calling
// thread asks for without exceptions fails in turn, one per call, until a call gets through.
// A failure of the handler's own record is no communication error: -1, the state still
// STATE_RUNNING, nothing left on the controller.
//
// This binary replaces the global allocation functions (over malloc, so the sanitizers still see
// every block); only the nothrow forms of the armed thread can be told to fail.
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3SimKind.h"

#include <PLCComFactory.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool t_armed = false;
thread_local long t_failAt = -1;
thread_local long t_count = 0;

void *Allocate(std::size_t n)
{
    return std::malloc(n != 0 ? n : 1);
}

void *AllocateOrThrow(std::size_t n)
{
    void *p = Allocate(n);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void *AllocateNothrow(std::size_t n) noexcept
{
    if (t_armed && t_count++ == t_failAt)
        return nullptr;
    return Allocate(n);
}

} // namespace

void *operator new(std::size_t n)
{
    return AllocateOrThrow(n);
}
void *operator new[](std::size_t n)
{
    return AllocateOrThrow(n);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return AllocateNothrow(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept
{
    return AllocateNothrow(n);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

ctlsim::V3Responder *s_pResponder = nullptr;

CPLCComBase *CreateSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    auto *p = new plchtest::V3SimKind(*s_pResponder, pConfig, pDevice, hLogger);
    p->m_Status = PLCCOMSTATUS_OK;
    return p;
}

class HandlerAllocation : public plchtest::HandlerRuntime
{
};

TEST_F(HandlerAllocation, EachFailedAllocationOfADefinitionGivesMinusOne)
{
    ctlsim::V3Responder responder;
    responder.authType = 0;
    ctlsim::V3Variable v;
    v.name = "v";
    v.value = ctlsim::Bytes(4, 1);
    responder.variables.push_back(v);
    s_pResponder = &responder;
    PFPLCCOMCREATOR previous = PLCHSetComCreator(IT_ARTI3, CreateSim);
    plchtest::Params device(std::vector<std::pair<std::string, std::string>> { { "WriteThroughReadCache", "1" } });
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = IT_ARTI3;
    config.bLogin = 0;
    config.ulReconnectTime = 0xFFFFFFFFu; // a communication error starts no reconnect
    SetSettingsFileName(settings.c_str());
    {
        plchtest::HandlerProbe h(&config, &device.desc, nullptr);
        ASSERT_EQ(h.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
        h.StopKeeplive();
        char name[] = "v";
        char *names[] = { name };
        long local = 0;
        HVARLIST hList = nullptr;
        for (long k = 0; k < 200 && hList == nullptr; k++) {
            long lResult = 0;
            t_failAt = k;
            t_count = 0;
            t_armed = true;
            hList = h.SyncDefineVarList(names, 1, 0x1, &lResult);
            t_armed = false;
            if (hList != nullptr)
                break;
            EXPECT_EQ(lResult, -1) << k;
            EXPECT_EQ(responder.lists(), 0u) << k;
            if (h.GetState() != STATE_RUNNING)
                break; // the communication object's own failure: counted as a lost connection
            local++;
        }
        // The record, its name array and its name pool at the least; the loop ends at the first
        // allocation of the communication object, whose -1 the handler cannot tell from a
        // lost connection, or when a call gets through.
        EXPECT_GE(local, 3);
        EXPECT_TRUE(hList != nullptr || h.GetState() != STATE_RUNNING);
        if (hList != nullptr) {
            EXPECT_EQ(h.SyncDeleteVarList(hList), RESULT_OK);
        }
    }
    PLCHSetComCreator(IT_ARTI3, previous);
    s_pResponder = nullptr;
}

} // namespace
