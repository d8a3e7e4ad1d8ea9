// Callback objects: the event of the base, the companion's dispatch to the C callbacks with its
// scan flag, the list callbacks, and setters racing dispatches. Events are the runtime's own.
#include <HelperClasses.h>
#include <PLCComBase.h>
#include <SysEvent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr RTS_RESULT kSet = ERR_OK;
constexpr RTS_RESULT kClear = ERR_TIMEOUT;
constexpr long kNoCredentials = 58;

// What the C callbacks saw; reset before each test.
struct Calls
{
    std::atomic<int> state{0}, state2{0}, scan{0}, scan2{0}, appState{0}, credentials{0}, varList{0};
    std::atomic<RTS_UINTPTR> handle{0};
    std::atomic<RTS_I32> lastState{-100};
    std::atomic<void *> lastData{nullptr};
    std::atomic<void *> lastRecord{nullptr};
    std::atomic<HCYCLIST> lastList{nullptr};
};
Calls *g_calls = nullptr;

RTS_I32 OnState(RTS_UINTPTR h, RTS_I32 lState)
{
    g_calls->state++;
    g_calls->handle = h;
    g_calls->lastState = lState;
    return 0;
}
RTS_I32 OnState2(RTS_UINTPTR h, RTS_I32 lState, void *pData)
{
    g_calls->state2++;
    g_calls->handle = h;
    g_calls->lastState = lState;
    g_calls->lastData = pData;
    return 0;
}
RTS_I32 OnVerify(RTS_UINTPTR, const char *, RTS_UI32 ulSize, RTS_I32 lResult)
{
    return 1000 + static_cast<RTS_I32>(ulSize) + lResult;
}
RTS_I32 OnVerify2(RTS_UINTPTR, const char *, RTS_UI32 ulSize, RTS_I32 lResult, void *pData)
{
    g_calls->lastData = pData;
    return 2000 + static_cast<RTS_I32>(ulSize) + lResult;
}
RTS_I32 OnCredentials(RTS_UINTPTR h, RequestCredentialsType type, char *pUser, RTS_UI32 ulUser, char *pPassword,
                      RTS_UI32 ulPassword, void *pData)
{
    g_calls->credentials++;
    g_calls->handle = h;
    g_calls->lastData = pData;
    std::snprintf(pUser, ulUser, "user%d", static_cast<int>(type));
    std::snprintf(pPassword, ulPassword, "secret");
    return 0;
}
void OnScan(RTS_UINTPTR h, NodeInfoTag2 *pNode)
{
    g_calls->scan++;
    g_calls->handle = h;
    g_calls->lastRecord = pNode;
}
RTS_I32 OnScan2(RTS_UINTPTR h, NodeInfoTag2 *pNode, void *pData)
{
    g_calls->scan2++;
    g_calls->handle = h;
    g_calls->lastRecord = pNode;
    g_calls->lastData = pData;
    return 0;
}
RTS_I32 OnAppState(RTS_UINTPTR h, AppStateListCmpTag *pList, void *pData)
{
    g_calls->appState++;
    g_calls->handle = h;
    g_calls->lastRecord = pList;
    g_calls->lastData = pData;
    return 0;
}
RTS_I32 OnVarList(RTS_UINTPTR h, HCYCLIST hList, void *pData)
{
    g_calls->varList++;
    g_calls->handle = h;
    g_calls->lastList = hList;
    g_calls->lastData = pData;
    return 56;
}

class Callbacks : public ::testing::Test
{
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }

    static RTS_HANDLE NewEvent()
    {
        RTS_RESULT result = ERR_FAILED;
        RTS_HANDLE h = SysEventCreate(nullptr, &result);
        EXPECT_EQ(result, static_cast<RTS_RESULT>(ERR_OK));
        return h;
    }
    CallbackAddInfoTag Info(uint32_t ulType)
    {
        CallbackAddInfoTag info{};
        info.ulType = ulType;
        switch (ulType) {
        case CALLBACK_STATE_CHANGED: info.AddInf.lDIVAdizoreState = 4; break;
        case CALLBACK_PLC_FOUND: info.AddInf.pNodeInfo2 = &node; break;
        case CALLBACK_APP_STATES: info.AddInf.pAppStateListCmp = &appStates; break;
        case CALLBACK_ASYNC_REPLY: info.AddInf.iInvokeId = 9; break;
        default: info.AddInf.hCycList = &listObject; break;
        }
        return info;
    }
    CallbackAddInfoTag ScanReport(int bComplete)
    {
        node.bComplete = bComplete;
        return Info(CALLBACK_PLC_FOUND);
    }

    Calls calls;
    // A handler is only passed on as a handle, never used.
    alignas(16) unsigned char handlerObject[16] = {};
    CDIVAdizore *handler = reinterpret_cast<CDIVAdizore *>(handlerObject);
    RTS_UINTPTR handle = reinterpret_cast<RTS_UINTPTR>(handlerObject);
    NodeInfoTag2 node{};
    AppStateListCmpTag appStates{};
    int listObject = 0;
    int dataA = 0, dataB = 0;
};

const uint32_t kEveryKind[] = {0, 1, 2, 3, 4, 5, 6, 7};

TEST_F(Callbacks, EventIsSignalledForEveryKindWhileNoCCallbackIsSet)
{
    const RTS_HANDLE h = NewEvent();
    CDIVAdizoreCallback base(h, 0);
    CDIVADIZOREWrapperCallback companion(h, 0);
    for (uint32_t kind : kEveryKind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(base.Notify(handler, Info(kind)), 1);
        EXPECT_EQ(SysEventWait(h, 0), kSet);
        EXPECT_EQ(companion.Notify(handler, Info(kind)), 0);
        EXPECT_EQ(SysEventWait(h, 0), kSet);
        EXPECT_EQ(companion.Notify(nullptr, Info(kind)), 0);  // no handler is no reason to stay silent
        EXPECT_EQ(SysEventWait(h, 0), kSet);
    }
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 0);
    EXPECT_EQ(SysEventDelete(h), static_cast<RTS_RESULT>(ERR_OK));
}

TEST_F(Callbacks, WithoutEventNotifyAnswersZero)
{
    for (RTS_HANDLE h : {static_cast<RTS_HANDLE>(nullptr), RTS_INVALID_HANDLE}) {
        CDIVAdizoreCallback base(h, 1);
        EXPECT_EQ(base.Notify(handler, Info(CALLBACK_STATE_CHANGED)), 0);
    }
}

// Deleting an owned event twice fails under AddressSanitizer as a double free, not deleting it
// as a leak.
TEST_F(Callbacks, OwnedEventIsDeletedOnceAndAForeignOneNever)
{
    { CDIVAdizoreCallback owner(reinterpret_cast<RTS_UINTPTR>(NewEvent())); }
    { CDIVAdizoreCallback owner(NewEvent(), 1); }
    { CDIVAdizoreCallback none(reinterpret_cast<RTS_UINTPTR>(RTS_INVALID_HANDLE)); }

    const RTS_HANDLE h = NewEvent();
    { CDIVAdizoreCallback borrower(h, 0); }
    EXPECT_EQ(SysEventSet(h), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_EQ(SysEventWait(h, 0), kSet);
    EXPECT_EQ(SysEventDelete(h), static_cast<RTS_RESULT>(ERR_OK));
}

TEST_F(Callbacks, SetEventReplacesAndDeletesAnOwnedEvent)
{
    CDIVADIZOREWrapperCallback companion(nullptr, 1);
    EXPECT_EQ(companion.SetEvent(NewEvent()), 0);
    const RTS_HANDLE h = NewEvent();
    EXPECT_EQ(companion.SetEvent(h), 0);  // the first event is gone: a leak otherwise
    companion.Notify(handler, Info(CALLBACK_UPDATE_READY));
    EXPECT_EQ(SysEventWait(h, 0), kSet);
}

// A client replaces the event on its thread while the handler notifies on its own: no notify
// signals an event the replacement already deleted.
TEST_F(Callbacks, SetEventRacesNotify)
{
    CDIVADIZOREWrapperCallback companion(NewEvent(), 1);
    std::atomic<bool> go{false};
    std::thread replacer([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 2000; i++)
            companion.SetEvent(NewEvent());
    });
    long signalled = 0;
    go = true;
    for (int i = 0; i < 2000; i++)
        signalled += companion.CDIVAdizoreCallback::Notify(handler, Info(CALLBACK_UPDATE_READY)); // 1: signalled
    replacer.join();
    EXPECT_EQ(signalled, 2000) << "an event is there at every notify";
}

TEST_F(Callbacks, DefaultsKeepTheLibraryVerdictAndSupplyNoCredentials)
{
    CDIVAdizoreCallback base(nullptr, 0);
    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    for (CDIVAdizoreCallback *callback : {&base, static_cast<CDIVAdizoreCallback *>(&companion)}) {
        for (long lVerify : {0L, 7L, -3L})
            EXPECT_EQ(callback->VerifyPlcCertificate(handler, "Q0VSVA==", 8, lVerify), lVerify);
        char szUser[8] = "keep";
        char szPassword[8] = "keep";
        EXPECT_EQ(callback->RequestCredentials(handler, REQ_CREDENTIALS_V3_PLC_USR_PWD, szUser, sizeof(szUser),
                                               szPassword, sizeof(szPassword)),
                  kNoCredentials);
        EXPECT_STREQ(szUser, "keep");
        EXPECT_STREQ(szPassword, "keep");
    }
}

TEST_F(Callbacks, CredentialsCallbackAloneSilencesTheEvent)
{
    const RTS_HANDLE h = NewEvent();
    CDIVADIZOREWrapperCallback companion(h, 1);
    companion.SetConnectionCallbacks(nullptr, nullptr, nullptr, nullptr, OnCredentials, &dataA);
    for (uint32_t kind : kEveryKind)
        EXPECT_EQ(companion.Notify(handler, Info(kind)), 0);
    EXPECT_EQ(SysEventWait(h, 0), kClear);
    EXPECT_EQ(calls.state + calls.state2 + calls.scan + calls.scan2 + calls.appState, 0);

    char szUser[16] = "";
    char szPassword[16] = "";
    EXPECT_EQ(companion.RequestCredentials(handler, REQ_CREDENTIALS_V2_PLC_PWD, szUser, sizeof(szUser), szPassword,
                                           sizeof(szPassword)),
              0);
    EXPECT_STREQ(szUser, "user1");
    EXPECT_STREQ(szPassword, "secret");
    EXPECT_EQ(calls.handle, handle);
    EXPECT_EQ(calls.lastData, &dataA);
    EXPECT_EQ(companion.RequestCredentials(nullptr, REQ_CREDENTIALS_V2_PLC_PWD, szUser, sizeof(szUser), szPassword,
                                           sizeof(szPassword)),
              kNoCredentials);
    EXPECT_EQ(calls.credentials, 1);
}

TEST_F(Callbacks, FirstFormWinsOverALaterSecondForm)
{
    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    companion.SetConnectionCallbacks(OnState, OnVerify);
    companion.SetConnectionCallbacks(OnState2, &dataA, OnVerify2, &dataB);
    companion.Notify(handler, Info(CALLBACK_STATE_CHANGED));
    EXPECT_EQ(calls.state, 1);
    EXPECT_EQ(calls.state2, 0);
    EXPECT_EQ(calls.handle, handle);
    EXPECT_EQ(calls.lastState, 4);
    EXPECT_EQ(companion.VerifyPlcCertificate(handler, "x", 1, 5), 1006);

    // Clearing the first form hands over to the second, with its user data.
    companion.SetConnectionCallbacks(nullptr, nullptr);
    companion.Notify(handler, Info(CALLBACK_STATE_CHANGED));
    EXPECT_EQ(calls.state2, 1);
    EXPECT_EQ(calls.lastData, &dataA);
    EXPECT_EQ(companion.VerifyPlcCertificate(handler, "x", 1, 5), 2006);
    EXPECT_EQ(calls.lastData, &dataB);
    EXPECT_EQ(companion.VerifyPlcCertificate(nullptr, "x", 1, 5), 5);

    companion.SetScanNetworkCallback(OnScan);
    companion.SetScanNetworkCallback(OnScan2, &dataB);
    companion.Notify(handler, ScanReport(0));
    EXPECT_EQ(calls.scan, 1);
    EXPECT_EQ(calls.scan2, 0);
    EXPECT_EQ(calls.lastRecord, &node);
    companion.SetScanNetworkCallback(static_cast<DIVADIZORESCANNETWORKCALLBACK>(nullptr));
    companion.Notify(handler, ScanReport(1));
    EXPECT_EQ(calls.scan2, 1);
    EXPECT_EQ(calls.lastData, &dataB);
}

TEST_F(Callbacks, ScanReportsMoveTheFlagOnlyWhileACCallbackIsSet)
{
    CDIVADIZOREWrapperCallback quiet(nullptr, 0);
    quiet.Notify(handler, ScanReport(0));
    EXPECT_EQ(quiet.IsNetworkScanInProgress(), 0);

    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    companion.SetReadAppStateCallback(OnAppState, &dataA);  // any C callback, no scan callback
    companion.Notify(handler, ScanReport(0));
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 1);
    companion.Notify(handler, ScanReport(1));
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 0);
    EXPECT_EQ(calls.scan + calls.scan2, 0);

    // Storing a scan callback starts a scan, clearing it ends it.
    companion.SetScanNetworkCallback(OnScan2, &dataB);
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 1);
    companion.SetScanNetworkCallback(nullptr, nullptr);
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 0);
    companion.SetScanNetworkCallback(OnScan);
    EXPECT_EQ(companion.IsNetworkScanInProgress(), 1);
}

TEST_F(Callbacks, ApplicationStatesGoToTheirCallbackAndOtherKindsNowhere)
{
    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    companion.SetReadAppStateCallback(OnAppState, &dataA);
    companion.SetConnectionCallbacks(OnState2, &dataB, nullptr, nullptr);
    for (uint32_t kind : {1u, 2u, 3u, 6u, 7u})
        companion.Notify(handler, Info(kind));
    companion.Notify(nullptr, Info(CALLBACK_APP_STATES));
    companion.Notify(nullptr, Info(CALLBACK_STATE_CHANGED));
    EXPECT_EQ(calls.appState + calls.state2, 0);

    companion.Notify(handler, Info(CALLBACK_APP_STATES));
    EXPECT_EQ(calls.appState, 1);
    EXPECT_EQ(calls.lastRecord, &appStates);
    EXPECT_EQ(calls.lastData, &dataA);
    EXPECT_EQ(calls.handle, handle);
}

TEST_F(Callbacks, ListCallbackTakesListKindsOnly)
{
    CDIVAdizoreVarListCallback list(OnVarList, &dataA);
    for (uint32_t kind : kEveryKind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const bool bListKind = kind == 1 || kind == 2 || kind == 6;
        const int before = calls.varList;
        EXPECT_EQ(list.Notify(handler, Info(kind)), bListKind ? 56 : 0);
        EXPECT_EQ(calls.varList - before, bListKind ? 1 : 0);
    }
    EXPECT_EQ(calls.lastList, static_cast<HCYCLIST>(&listObject));
    EXPECT_EQ(calls.lastData, &dataA);
    EXPECT_EQ(calls.handle, handle);

    const int before = calls.varList;
    EXPECT_EQ(list.Notify(nullptr, Info(CALLBACK_UPDATE_READY)), 0);
    CDIVAdizoreVarListCallback empty(nullptr, &dataA);
    EXPECT_EQ(empty.Notify(handler, Info(CALLBACK_UPDATE_READY)), 0);
    EXPECT_EQ(calls.varList, before);
}

// Setters on one thread, dispatches on another: each dispatch reaches the callback once, with
// user data that was stored with it.
TEST_F(Callbacks, SettersRaceDispatches)
{
    CDIVADIZOREWrapperCallback companion(nullptr, 0);
    companion.SetConnectionCallbacks(OnState2, &dataA, OnVerify2, &dataA);
    constexpr int kRounds = 20000;
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; !done; i++) {
            void *pData = (i % 2) != 0 ? &dataA : &dataB;
            companion.SetConnectionCallbacks(OnState2, pData, OnVerify2, pData);
            companion.SetScanNetworkCallback(OnScan2, pData);
        }
    });
    int wrongData = 0;
    for (int i = 0; i < kRounds; i++) {
        companion.Notify(handler, Info(CALLBACK_STATE_CHANGED));
        void *pData = calls.lastData;
        wrongData += pData != &dataA && pData != &dataB;
        companion.VerifyPlcCertificate(handler, "x", 1, 0);
    }
    done = true;
    setter.join();
    EXPECT_EQ(calls.state2, kRounds);
    EXPECT_EQ(wrongData, 0);
}

} // namespace
