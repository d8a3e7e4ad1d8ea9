// The handler's list definitions when memory runs out: each allocation the calling thread asks
// for without exceptions, outside the communication object, fails in turn, one per call, until
// a call gets through. Such a failure is no communication error: -1, the state still
// STATE_RUNNING, nothing left on the controller.
//
// This binary replaces the global allocation functions (over malloc, so the sanitizers still see
// every block); only the nothrow forms of the armed thread can be told to fail.
#include "HandlerRuntime.h"
#include "ReplacedAllocation.h"
#include "V3Params.h"
#include "V3SimKind.h"

#include <PLCComFactory.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

thread_local bool t_armed = false;
thread_local long t_failAt = -1;
thread_local long t_count = 0;

} // namespace

bool NothrowFails() noexcept
{
    return t_armed && t_count++ == t_failAt;
}

namespace {

ctlsim::V3Responder *s_pResponder = nullptr;

// The communication object's own allocations do not fail: its -1 for them is a failure the
// handler cannot tell from a lost connection.
class Unarmed
{
public:
    Unarmed() : m_bWas(t_armed) { t_armed = false; }
    ~Unarmed() { t_armed = m_bWas; }
    Unarmed(const Unarmed &) = delete;
    Unarmed &operator=(const Unarmed &) = delete;

private:
    bool m_bWas;
};

class UnarmedKind : public plchtest::V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    HVARLIST DefineVarList(char **ppsz, uint32_t n, int bDataChange, uint32_t ulFlags, long *plResult) override
    {
        Unarmed u;
        return V3SimKind::DefineVarList(ppsz, n, bDataChange, ulFlags, plResult);
    }
    long DeleteVarList(HVARLIST hVarList, int bLocalOnly) override
    {
        Unarmed u;
        return V3SimKind::DeleteVarList(hVarList, bLocalOnly);
    }
    long GetValueLengths(HVARLIST hVarList, uint32_t *pul, uint32_t n, uint32_t ulStart) override
    {
        Unarmed u;
        return V3SimKind::GetValueLengths(hVarList, pul, n, ulStart);
    }
};

CPLCComBase *CreateSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    auto *p = new UnarmedKind(*s_pResponder, pConfig, pDevice, hLogger);
    p->m_Status = PLCCOMSTATUS_OK;
    return p;
}

class HandlerAllocation : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        responder.authType = 0;
        ctlsim::V3Variable v;
        v.name = "v";
        v.value = ctlsim::Bytes(4, 1);
        responder.variables.push_back(v);
        s_pResponder = &responder;
        previous = PLCHSetComCreator(IT_ARTI3, CreateSim);
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = IT_ARTI3;
        config.bLogin = 0;
        config.ulReconnectTime = 0xFFFFFFFFu; // a communication error starts no reconnect
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<plchtest::HandlerProbe>(&config, &device.desc, nullptr);
        ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
        h->StopKeeplive();
    }
    void TearDown() override
    {
        h.reset();
        PLCHSetComCreator(IT_ARTI3, previous);
        s_pResponder = nullptr;
        HandlerRuntime::TearDown();
    }
    // Calls the definition with the k-th allocation failing, for k from 0 until one gets
    // through; each failure must leave nothing. Answers how many failed.
    template <typename Define, typename Check>
    long failInTurn(Define define, Check leftNothing)
    {
        long local = 0;
        for (long k = 0; k < 200; k++) {
            long lResult = 0;
            t_failAt = k;
            t_count = 0;
            t_armed = true;
            const bool bDefined = define(&lResult);
            t_armed = false;
            if (bDefined)
                return local;
            EXPECT_EQ(lResult, -1) << k;
            EXPECT_EQ(responder.lists(), 0u) << k;
            EXPECT_EQ(h->GetState(), STATE_RUNNING) << k;
            leftNothing(k);
            local++;
        }
        ADD_FAILURE() << "never got through";
        return local;
    }

    ctlsim::V3Responder responder;
    plchtest::Params device{ std::vector<std::pair<std::string, std::string>> { { "WriteThroughReadCache", "1" } } };
    std::unique_ptr<plchtest::HandlerProbe> h;
    PFPLCCOMCREATOR previous = nullptr;
    char name[2] = "v";
    char *names[1] = { name };
};

TEST_F(HandlerAllocation, EachFailedAllocationOfADefinitionGivesMinusOne)
{
    HVARLIST hList = nullptr;
    const long local = failInTurn(
        [&](long *plResult) { return (hList = h->SyncDefineVarList(names, 1, 0x1, plResult)) != nullptr; },
        [](long) {});
    // The record, its name array and its name pool at the least.
    EXPECT_GE(local, 3);
    EXPECT_EQ(responder.lists(), 1u);
    if (hList != nullptr) {
        EXPECT_EQ(h->SyncDeleteVarList(hList), RESULT_OK);
    }
}

// A cyclic list the same way, until one runs: its record, names, arrays and the exit table's
// slot for its thread. A failure of the handler's own leaves no list in the table or on the
// controller, and no thread.
TEST_F(HandlerAllocation, EachFailedAllocationOfACyclicDefinitionLeavesNothing)
{
    CDIVAdizoreCallback change(RTS_INVALID_HANDLE, 0);
    HCYCLIST hList = nullptr;
    const long local = failInTurn(
        [&](long *plResult) {
            hList = h->CycDefineVarList(names, 1, 1000, nullptr, &change, nullptr, 0, plResult, nullptr);
            return hList != nullptr;
        },
        [&](long k) { EXPECT_EQ(h->CycGetNumOfLists(), 0u) << k; });
    // Table and record, names, four arrays and the exit table at the least.
    EXPECT_GE(local, 9);
    if (hList != nullptr) {
        EXPECT_EQ(h->CycDeleteVarList(hList, 0), RESULT_OK);
    }
}

} // namespace
