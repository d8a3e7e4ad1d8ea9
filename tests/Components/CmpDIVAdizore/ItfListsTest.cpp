// The exported list, symbol and service functions over a handler whose V3 object talks to the
// simulator's service responder in process: the callback objects the define and update chains
// make and delete, the answers to null, deleted and foreign handles, the one-shot read and
// write, the argument rules of the services and the raw echo.
#include <EasyDIVAdizore.h>
#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include <DIVAdizoreItf.h>

#include "HandlerRuntime.h"
#include "SemaphoreWatch.h"
#include "V3Params.h"
#include "V3SimKind.h"

#include <PLCComFactory.h>
#include <SysEvent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ctlsim::V3Responder;
using plchtest::Params;
using plchtest::V3SimKind;

constexpr ItfType kTestKind = IT_ARTI3;

V3Responder *s_pResponder = nullptr;
V3SimKind *s_pMade = nullptr;

CPLCComBase *CreateSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    V3SimKind *p = new V3SimKind(*s_pResponder, pConfig, pDevice, hLogger);
    p->m_Status = PLCCOMSTATUS_OK;
    s_pMade = p;
    return p;
}

// Counts calls of the C callbacks, by kind, through their user data.
struct Calls
{
    std::atomic<int> n{0};
};

RTS_I32 Count(RTS_UINTPTR, HCYCLIST, void *pCstData)
{
    static_cast<Calls *>(pCstData)->n++;
    return 0;
}

// Notes its own deletion.
class Tracked : public CDIVAdizoreCallback
{
public:
    explicit Tracked(std::atomic<int> &deleted) : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0), m_deleted(deleted) {}
    ~Tracked() override { m_deleted++; }

private:
    std::atomic<int> &m_deleted;
};

struct ListObjects
{
    CDIVAdizoreCallback *pUpdateReady, *pDataChange, *pReactivate;
};

// The callback objects a list holds, through the handler's registry.
ListObjects objectsOf(RTS_UINTPTR h, HCYCLIST hList)
{
    CycVarList *p = CycVarList::Acquire(PLCHHandlerOfHandle(h),
                                        hList);
    if (p == nullptr)
        return {nullptr, nullptr, nullptr};
    ListObjects o{p->pUpdateReadyCallback, p->pDataChangeCallback, p->pReactivateInactiveVarListCallback};
    p->Release();
    return o;
}

bool eventually(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

class ItfLists : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateSim);
        s_pResponder = &responder;
        responder.authType = 0;
        for (int i = 0; i < 3; i++) {
            ctlsim::V3Variable v;
            v.name = "v" + std::to_string(i);
            v.value = ctlsim::Bytes(4, static_cast<uint8_t>(i));
            responder.variables.push_back(v);
        }
        SetSettingsFileName(settings.c_str());
    }
    void TearDown() override
    {
        if (h != 0) {
            EXPECT_EQ(DIVAdizoreExit(h), 0);
        }
        PLCHSetComCreator(kTestKind, previous);
        s_pResponder = nullptr;
        s_pMade = nullptr;
        HandlerRuntime::TearDown();
    }
    RTS_UINTPTR connected(int bLoadSymbols = 0)
    {
        device = std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{});
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        config.ulReconnectTime = 0xFFFFFFFFu;
        h = DIVAdizoreInit(&config, &device->desc, nullptr);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, bLoadSymbols), 0);
        EXPECT_EQ(DIVAdizoreGetState(h), STATE_RUNNING);
        EXPECT_EQ(DIVAdizoreStopKeeplive(h), 0);
        return h;
    }
    std::vector<uint8_t> stored(const std::string &name)
    {
        std::vector<uint8_t> out;
        s_pMade->withResponder([&](V3Responder &r) {
            for (const ctlsim::V3Variable &v : r.variables)
                if (v.name == name)
                    out = v.value;
        });
        return out;
    }
    void store(const std::string &name, uint8_t byte)
    {
        s_pMade->withResponder([&](V3Responder &r) {
            for (ctlsim::V3Variable &v : r.variables)
                if (v.name == name)
                    v.value.assign(4, byte);
        });
    }

    V3Responder responder;
    std::unique_ptr<Params> device;
    RTS_UINTPTR h = 0;
    PFPLCCOMCREATOR previous = nullptr;
    std::string n0 = "v0", n1 = "v1", n2 = "v2";
    char *names[3] = {&n0[0], &n1[0], &n2[0]};
};

TEST_F(ItfLists, EventFormsMakeCallbackObjectsOnlyForRealEvents)
{
    connected();
    HCYCLIST hNone = DIVAdizoreCycDefineVarList(h, names, 1, 50, 0, 0);
    ASSERT_NE(hNone, nullptr);
    ListObjects o = objectsOf(h, hNone);
    EXPECT_EQ(o.pUpdateReady, nullptr);
    EXPECT_EQ(o.pDataChange, nullptr);

    // The list owns both events from here; deleting it deletes them (a leak otherwise).
    RTS_HANDLE hReady = SysEventCreate(nullptr, nullptr);
    RTS_I32 lResult = -99;
    HCYCLIST hOne = DIVAdizoreCycDefineVarList2(h, names, 2, 20, reinterpret_cast<RTS_UINTPTR>(hReady),
                                                ~static_cast<RTS_UINTPTR>(0), 0, &lResult);
    ASSERT_NE(hOne, nullptr);
    EXPECT_EQ(lResult, 0);
    o = objectsOf(h, hOne);
    EXPECT_NE(o.pUpdateReady, nullptr);
    EXPECT_EQ(o.pDataChange, nullptr);
    EXPECT_EQ(SysEventWait(hReady, 5000), ERR_OK);  // the update-ready event is signalled

    EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hOne), 0);
    EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hNone), 0);
}

TEST_F(ItfLists, NullHandleAnswers)
{
    RTS_I32 lResult = -99;
    EXPECT_EQ(DIVAdizoreCycDefineVarList2(0, names, 1, 50, 0, 0, 0, &lResult), nullptr);
    EXPECT_EQ(lResult, 1);
    EXPECT_EQ(DIVAdizoreCycDefineVarList2(0, names, 1, 50, 0, 0, 0, nullptr), nullptr);
    Calls calls;
    lResult = -99;
    // The objects made for a null handle go again: the leak check sees them otherwise.
    EXPECT_EQ(DIVAdizoreCycDefineVarList4(0, names, 1, 50, Count, &calls, Count, &calls, 0, &lResult, Count, &calls),
              nullptr);
    EXPECT_EQ(lResult, 1);
    lResult = -99;
    EXPECT_EQ(DIVAdizoreCycUpdateVarList3(0, nullptr, names, 1, 50, Count, &calls, nullptr, nullptr, 0, &lResult),
              nullptr);
    EXPECT_EQ(lResult, 1);
    EXPECT_EQ(DIVAdizoreCycGetUpdateRate(0, nullptr), 1u);
    EXPECT_EQ(DIVAdizoreCycGetOperatingRate(0, nullptr), 1u);
    DIVAdizoreCycEnterVarAccess(0, nullptr);
    DIVAdizoreCycLeaveVarAccess(0, nullptr);
    EXPECT_EQ(DIVAdizoreCycDeleteVarList(0, nullptr), 1);
    EXPECT_EQ(DIVAdizoreSyncReadVarsFromPlc(0, names, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(DIVAdizoreSyncWriteVarsToPlc(0, names, 1, nullptr), 1);
    EXPECT_EQ(DIVAdizoreGetAllItems(0, nullptr, nullptr), 1);
    EXPECT_EQ(DIVAdizoreGetPlcStatus(0, nullptr), 1);
    EXPECT_EQ(DIVAdizoreBackupIECApplications(0, "b", nullptr, 0, 0), 1);
    EXPECT_EQ(DIVAdizoreStopReadAppState(0), 1);
    EXPECT_EQ(DIVAdizoreSyncSendService(0, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(calls.n.load(), 0);
}

void BackupDone(RTS_UINTPTR, RTS_I32) {}
RTS_I32 AppStates(RTS_UINTPTR, AppStateListCmpTag *, void *) { return 0; }

TEST_F(ItfLists, ServiceArgumentRulesSendNothing)
{
    connected();
    const size_t sent = s_pMade->requests().size();
    EXPECT_EQ(DIVAdizoreBackupIECApplications(h, "backup.tbf", BackupDone, 0, 0), 9);
    EXPECT_EQ(DIVAdizoreRestoreIECApplications(h, "backup.tbf", BackupDone, 0), 9);
    EXPECT_EQ(DIVAdizoreStartReadAppState(h, 100, nullptr, nullptr), 9);
    unsigned char byRequest[4] = {1, 2, 3, 4};
    unsigned char *pbyReply = nullptr;
    RTS_UI32 ulReply = 0;
    EXPECT_EQ(DIVAdizoreSyncSendService(h, byRequest, 0, &pbyReply, &ulReply), 9);
    EXPECT_EQ(s_pMade->requests().size(), sent);
    // The forwarded services reach the controller through the handler.
    RTS_UI32 ulSend = 16, ulReceive = 16;
    EXPECT_EQ(DIVAdizoreSendPlcEcho(h, &ulSend, &ulReceive), 0);
    EXPECT_EQ(s_pMade->requests().size(), sent + 1);
    EXPECT_EQ(DIVAdizoreStartReadAppState(h, 100, AppStates, nullptr), 0);
    EXPECT_EQ(DIVAdizoreStopReadAppState(h), 0);
}

TEST_F(ItfLists, RawEchoThroughTheExportedFunction)
{
    connected();
    const uint32_t ulSession = PLCHHandlerOfHandle(h)->GetDeviceSessionId();
    ctlsim::V3Writer w(false, ulSession, 1, 5);
    w.u32(0x52, 100);
    ctlsim::Bytes request = w.finish();
    // Into the caller's buffer, and into memory the library allocates for a C caller.
    std::vector<unsigned char> buffer(4096, 0xEE);
    unsigned char *pbyReply = buffer.data();
    RTS_UI32 ulReply = static_cast<RTS_UI32>(buffer.size());
    ASSERT_EQ(DIVAdizoreSyncSendService(h, request.data(), static_cast<RTS_UI32>(request.size()), &pbyReply, &ulReply),
              0);
    unsigned char *pbyAllocated = nullptr;
    RTS_UI32 ulAllocated = 0;
    ASSERT_EQ(DIVAdizoreSyncSendService(h, request.data(), static_cast<RTS_UI32>(request.size()), &pbyAllocated,
                                        &ulAllocated),
              0);
    ASSERT_NE(pbyAllocated, nullptr);
    ASSERT_EQ(ulAllocated, ulReply);
    EXPECT_EQ(std::memcmp(pbyAllocated, buffer.data(), ulReply), 0);
    std::free(pbyAllocated);

    ctlsim::V3Request reply;
    ASSERT_EQ(ctlsim::parseV3(ctlsim::Bytes(buffer.begin(), buffer.begin() + ulReply), reply), "");
    EXPECT_EQ(reply.group, 0x81);
    const ctlsim::V3Tag *data = reply.find(0x53);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->content.size(), 100u);
    for (size_t i = 0; i < 100; i++)
        ASSERT_EQ(data->content[i], i % 256) << i;
}

// Lists the client never deleted go with the instance, their callback objects with them (the
// leak check at the end of the run sees any left), and no callback fires after the exit.
TEST_F(ItfLists, ExitTakesTheListsTheClientKept)
{
    connected();
    Calls ready, changed;
    RTS_I32 lResult = -99;
    for (RTS_UI32 flags : {0u, 0x10u}) {
        HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 2, 10, Count, &ready, Count, &changed, flags, &lResult);
        ASSERT_NE(hList, nullptr);
    }
    ASSERT_TRUE(eventually([&] { return ready.n.load() >= 2; }));
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    h = 0;
    const int readyAfter = ready.n.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ready.n.load(), readyAfter);
}

// A client that disconnects while it holds a list's variable access takes the access up again
// on a list without its controller list, whose delete has no exchange to wait for the access
// with: another thread's delete then leaves the record to the holder's leave, and its
// semaphore goes there (SysSemDelete refuses a held one: it was left behind). Kept over a
// disconnect or not; and a client that ends the handle while it holds the access.
TEST_F(ItfLists, AListDeletedUnderAnotherThreadsAccessGoesAtTheLeave)
{
    struct Case
    {
        RTS_UI32 flags;
        bool exitWhileHeld;
    };
    for (const Case c : {Case{0u, false}, Case{0x10u, false}, Case{0x10u, true}}) {
        SCOPED_TRACE(testing::Message() << c.flags << (c.exitWhileHeld ? " exit" : " delete"));
        connected();
        plchtest::SemaphoreWatch watch;
        Calls ready;
        RTS_I32 lResult = -99;
        HCYCLIST hList =
            DIVAdizoreCycDefineVarList3(h, names, 1, 10, Count, &ready, nullptr, nullptr, c.flags, &lResult);
        ASSERT_NE(hList, nullptr);
        ASSERT_TRUE(eventually([&] { return ready.n.load() >= 1; }));
        DIVAdizoreCycEnterVarAccess(h, hList);
        if (!c.exitWhileHeld) {
            EXPECT_EQ(DIVAdizoreDisconnect(h), 0);
            RTS_I32 deleted = -99;
            std::thread([&] { deleted = DIVAdizoreCycDeleteVarList(h, hList); }).join();
            EXPECT_EQ(deleted, 0);
            EXPECT_EQ(DIVAdizoreCycEnableList(h, hList), 3);
            DIVAdizoreCycLeaveVarAccess(h, hList);
            EXPECT_EQ(watch.live(), 0u);
        }
        EXPECT_EQ(DIVAdizoreExit(h), 0);
        h = 0;
        EXPECT_EQ(watch.live(), 0u);
    }
}

TEST_F(ItfLists, FunctionCallbacksFireUntilTheListIsDeleted)
{
    connected();
    Calls ready, changed;
    RTS_I32 lResult = -99;
    HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 2, 10, Count, &ready, Count, &changed, 0, &lResult);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(lResult, 0);
    ASSERT_TRUE(eventually([&] { return ready.n.load() >= 2; }));
    const int before = changed.n.load();
    unsigned char byValue[4] = {0x77, 0, 0, 0};
    unsigned char *values[1] = {byValue};
    RTS_UI32 sizes[1] = {4};
    ASSERT_EQ(DIVAdizoreSyncWriteVarsToPlc2(h, names + 1, 1, values, sizes), 0);
    EXPECT_TRUE(eventually([&] { return changed.n.load() > before; }));
    PlcVarValueStruct **ppValues = nullptr;
    RTS_UI32 n = 0;
    DIVAdizoreCycEnterVarAccess(h, hList);
    ASSERT_EQ(DIVAdizoreCycReadVars(h, hList, &ppValues, &n), 0);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(ppValues[1]->byData[0], 0x77);
    DIVAdizoreCycLeaveVarAccess(h, hList);
    EXPECT_EQ(DIVAdizoreCycGetUpdateRate(h, hList), 10u);

    EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hList), 0);
    const int readyAfter = ready.n.load(), changedAfter = changed.n.load();
    store("v0", 0x55);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ready.n.load(), readyAfter);
    EXPECT_EQ(changed.n.load(), changedAfter);
}

TEST_F(ItfLists, DeletedAndForeignListHandles)
{
    connected();
    Calls calls;
    HCYCLIST hList = DIVAdizoreCycDefineVarList3(h, names, 1, 50, Count, &calls, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(hList, nullptr);
    ASSERT_EQ(DIVAdizoreCycDeleteVarList(h, hList), 0);
    int local = 0;
    HCYCLIST hForeign = &local;
    for (HCYCLIST hBad : {hList, hForeign}) {
        RTS_I32 lResult = -99;
        EXPECT_EQ(DIVAdizoreCycUpdateVarList3(h, hBad, names, 1, 50, Count, &calls, Count, &calls, 0, &lResult),
                  nullptr);
        EXPECT_EQ(lResult, 3);
        lResult = -99;
        EXPECT_EQ(DIVAdizoreCycUpdateVarList2(h, hBad, names, 1, 50, 0, 0, 0, &lResult), nullptr);
        EXPECT_EQ(lResult, 3);
        EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hBad), 3);
        PlcVarValueStruct **ppValues = nullptr;
        RTS_UI32 n = 0;
        EXPECT_EQ(DIVAdizoreCycReadVars(h, hBad, &ppValues, &n), 3);
    }
    // A list of another handler is foreign too.
    RTS_UINTPTR other = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(other, 0u);
    hList = DIVAdizoreCycDefineVarList(h, names, 1, 50, 0, 0);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(DIVAdizoreCycDeleteVarList(other, hList), 3);
    EXPECT_EQ(DIVAdizoreExit(other), 0);
    EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hList), 0);

    // A refused definition keeps none of the objects made for it (the leak check).
    RTS_I32 lResult = -99;
    EXPECT_EQ(DIVAdizoreCycDefineVarList4(h, names, 0, 50, Count, &calls, Count, &calls, 0, &lResult, Count, &calls),
              nullptr);
    EXPECT_NE(lResult, 0);
    // A refused event form leaves the caller its event.
    RTS_HANDLE hEvent = SysEventCreate(nullptr, nullptr);
    EXPECT_EQ(DIVAdizoreCycDefineVarList2(h, names, 0, 50, reinterpret_cast<RTS_UINTPTR>(hEvent), 0, 0, &lResult),
              nullptr);
    EXPECT_EQ(SysEventDelete(hEvent), ERR_OK);
}

TEST_F(ItfLists, ObjectFormUpdateDeletesThePreviousObjects)
{
    connected();
    std::atomic<int> deleted{0};
    Tracked *pFirst = new Tracked(deleted), *pSecond = new Tracked(deleted);
    RTS_I32 lResult = -99;
    HCYCLIST hList = DIVAdizoreCycDefineVarList(h, names, 1, 50, pFirst, pSecond, 0, &lResult, nullptr);
    ASSERT_NE(hList, nullptr);
    Tracked *pThird = new Tracked(deleted);
    // The same object kept in its place is not deleted.
    EXPECT_EQ(DIVAdizoreCycUpdateVarList(h, hList, names, 2, 50, pThird, pSecond, 0, &lResult, nullptr), hList);
    EXPECT_EQ(deleted.load(), 1);
    ListObjects o = objectsOf(h, hList);
    EXPECT_EQ(o.pUpdateReady, pThird);
    // A refused update leaves the list its objects; the caller keeps the new ones.
    Tracked *pRefused = new Tracked(deleted);
    EXPECT_EQ(DIVAdizoreCycUpdateVarList(h, hList, names, 0, 50, pRefused, nullptr, 0, &lResult, nullptr), nullptr);
    EXPECT_EQ(deleted.load(), 1);
    delete pRefused;
    EXPECT_EQ(DIVAdizoreCycDeleteVarList(h, hList), 0);
    EXPECT_EQ(deleted.load(), 4);
}

TEST_F(ItfLists, OneShotReadAndWrite)
{
    // Sizes come from the symbol table when the caller gives none.
    ctlsim::V3Symbol app;
    app.name = "App";
    app.branch = true;
    app.children = {plchtest::symbolLeaf("a", 8, 4), plchtest::symbolLeaf("b", 8, 4)};
    responder.roots = {app};
    for (const char *name : {"App.a", "App.b"}) {
        ctlsim::V3Variable v;
        v.name = name;
        v.value = ctlsim::Bytes(4, 0);
        responder.variables.push_back(v);
    }
    connected(1);
    std::string a = "App.a", b = "App.b";
    char *appNames[2] = {&a[0], &b[0]};
    unsigned char x[4] = {0x11, 0x12, 0x13, 0x14}, y[4] = {0x21, 0x22, 0x23, 0x24};
    unsigned char *values[2] = {x, y};
    ASSERT_EQ(DIVAdizoreSyncWriteVarsToPlc(h, appNames, 2, values), 0);
    EXPECT_EQ(stored("App.a"), std::vector<uint8_t>(x, x + 4));
    EXPECT_EQ(stored("App.b"), std::vector<uint8_t>(y, y + 4));
    // The 2 form with no sizes is the same call (with a wrong size it is refused, at the end).
    unsigned char z[4] = {0x31, 0, 0, 0};
    unsigned char *one[1] = {z};
    ASSERT_EQ(DIVAdizoreSyncWriteVarsToPlc2(h, appNames + 1, 1, one, nullptr), 0);
    EXPECT_EQ(stored("App.b"), std::vector<uint8_t>(z, z + 4));

    PlcVarValueStruct **ppValues = nullptr;
    RTS_UI32 n = 0;
    HVARLIST hRead = DIVAdizoreSyncReadVarsFromPlc(h, appNames, 2, &ppValues, &n);
    ASSERT_NE(hRead, nullptr);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(std::memcmp(ppValues[0]->byData, x, 4), 0);
    EXPECT_EQ(std::memcmp(ppValues[1]->byData, z, 4), 0);
    EXPECT_EQ(DIVAdizoreSyncReadVarsFromPlcReleaseValues(h, hRead), 0);
    PlcSymbolDescStruct symbol;
    EXPECT_EQ(DIVAdizoreGetItem(h, "App.b", &symbol), 0);
    EXPECT_EQ(symbol.ulSize, 4u);
    RTS_UI32 wrong[1] = {2};
    EXPECT_EQ(DIVAdizoreSyncWriteVarsToPlc2(h, appNames, 1, one, wrong), 32);
    EXPECT_EQ(stored("App.a"), std::vector<uint8_t>(x, x + 4));
}

} // namespace
