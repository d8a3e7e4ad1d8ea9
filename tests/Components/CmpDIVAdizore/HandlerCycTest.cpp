// Cyclic variable lists through the handler: a handler of the test kind gets a V3 object over
// the simulator's service responder, defines lists whose update threads read the responder's
// store, and reports what changed through its callbacks.
#include "HandlerCycFixture.h"

#include <PLCComFactory.h>
#include <SysEvent.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using plchcyc::HandlerCyc;
using plchcyc::Recorder;
using plchcyc::kThreadEnds;
using ctlsim::V3Responder;
using plchtest::HandlerProbe;
using plchtest::Params;
using plchtest::V3SimKind;

TEST_F(HandlerCyc, DefineReadEnableDisableUpdateAndDelete)
{
    HandlerProbe &p = connected();
    Recorder ready;
    long lResult = -99;
    HCYCLIST hList = define({ "v0", "v2" }, 20, &ready, nullptr, nullptr, 0, nullptr, &lResult);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(lResult, 0);
    EXPECT_TRUE(p.CycIsValidList(hList));
    EXPECT_EQ(responder.lists(), 1u);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    EXPECT_EQ(firstBytes(hList), (std::vector<int> { 0, 2 }));
    // The values follow the store.
    store([](V3Responder &r) { r.variables[2].value = ctlsim::Bytes(4, 42); });
    size_t seen = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, seen + 2));
    EXPECT_EQ(firstBytes(hList), (std::vector<int> { 0, 42 }));
    EXPECT_EQ(p.CycGetUpdateRate(hList), 20u);
    EXPECT_EQ(p.CycSetUpdateRate(hList, 0), 9);
    EXPECT_EQ(p.CycGetUpdateRate(hList), 20u);
    EXPECT_EQ(p.CycGetNumOfLists(), 1u);
    EXPECT_EQ(p.CycGetVarListByIndex(0), hList);
    EXPECT_EQ(p.CycGetVarListIndex(hList), 0);
    char **ppNames = nullptr;
    ASSERT_EQ(p.CycGetSymbolList(hList, &ppNames), 0);
    EXPECT_STREQ(ppNames[1], "v2");

    // A disabled list keeps its thread but reads nothing.
    ASSERT_EQ(p.CycDisableList(hList), 0);
    // A cycle under way holds the online access until it is done.
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), 0);
    p.LeaveOnlineAccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t reads = readFlags().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readFlags().size(), reads);
    ASSERT_EQ(p.CycEnableList(hList), 0);
    seen = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, seen + 1));

    // An update replaces the symbols; the thread runs on.
    std::string a = "v4";
    char *names[] = { &a[0] };
    HCYCLIST hSame = p.CycUpdateVarList(hList, names, 1, 0, &ready, nullptr, nullptr, 0, &lResult, nullptr);
    EXPECT_EQ(hSame, hList);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(p.CycGetUpdateRate(hList), 200u);
    EXPECT_EQ(responder.lists(), 1u);
    ASSERT_EQ(p.CycSetUpdateRate(hList, 20), 0);
    seen = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, seen + 2));
    EXPECT_EQ(firstBytes(hList), (std::vector<int> { 4 }));

    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    EXPECT_EQ(responder.lists(), 0u);
    EXPECT_EQ(p.CycGetNumOfLists(), 0u);
}

TEST_F(HandlerCyc, RefusedDefinitions)
{
    HandlerProbe &p = connected();
    Recorder cb;
    long lResult = 0;
    struct Case
    {
        const char *what;
        uint32_t flags;
        Recorder *pReactivate;
    };
    for (const Case &c : { Case { "write access", 0x1, nullptr }, Case { "synchronized write", 0x8, nullptr },
             Case { "reactivation without keep flag", 0, &cb } }) {
        EXPECT_EQ(define({ "v0" }, 100, nullptr, nullptr, nullptr, c.flags, c.pReactivate, &lResult), nullptr)
            << c.what;
        EXPECT_EQ(lResult, 9) << c.what;
    }
    EXPECT_EQ(p.CycDefineVarList(nullptr, 1, 0, nullptr, nullptr, nullptr, 0, &lResult, nullptr), nullptr);
    EXPECT_EQ(lResult, 9);
    // Rate 0 is the default; the keep flag with its callback is accepted.
    HCYCLIST hList = define({ "v0" }, 0, nullptr, nullptr, nullptr, VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT, &cb,
                            &lResult);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(p.CycGetUpdateRate(hList), 200u);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    // A symbol the controller does not know (which counts as a communication error).
    EXPECT_EQ(define({ "unknown" }, 100, nullptr, nullptr, nullptr, 0, nullptr, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(responder.lists(), 0u);
    EXPECT_EQ(p.CycGetNumOfLists(), 0u);
}

TEST_F(HandlerCyc, TheThousandAndFirstDefinitionFails)
{
    rtstest::ManualClock clock; // every thread sleeps after its first read
    HandlerProbe &p = connected();
    std::vector<HCYCLIST> lists;
    for (int i = 0; i < 1000; i++) {
        HCYCLIST hList = define({ "v1" }, 100000, nullptr, nullptr);
        ASSERT_NE(hList, nullptr) << i;
        lists.push_back(hList);
    }
    long lResult = 0;
    EXPECT_EQ(define({ "v1" }, 100000, nullptr, nullptr, nullptr, 0, nullptr, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(logged("CDIVAdizore: <-CycDefineVarList(Result=-1), CycCreateVarList() failed"), 1u);
    EXPECT_EQ(p.CycDeleteVarList(lists[500], 0), 0);
    lists.erase(lists.begin() + 500);
    HCYCLIST hLast = define({ "v1" }, 100000, nullptr, nullptr, nullptr, 0, nullptr, &lResult);
    ASSERT_NE(hLast, nullptr);
    EXPECT_EQ(p.CycGetVarListIndex(hLast), 999);
    EXPECT_EQ(p.CycGetVarListByIndex(500), lists[500]);
    lists.push_back(hLast);
    for (HCYCLIST hList : lists)
        EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    EXPECT_EQ(responder.lists(), 0u);
}

// The detection rules over a real list, driven directly while its thread stays idle.
TEST_F(HandlerCyc, NotificationTable)
{
    rtstest::ManualClock clock;
    HandlerProbe &p = connected();
    Recorder ready, change;
    HCYCLIST hList = define({ "v0", "v1", "v2" }, 1000, &ready, &change);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    // The first update has nothing to compare with: all changed.
    ASSERT_EQ(change.changeSets().size(), 1u);
    EXPECT_EQ(change.changeSets()[0], (std::vector<uint32_t> { 0, 1, 2 }));
    ASSERT_EQ(p.CycDisableList(hList), 0);
    auto *pList = static_cast<CycVarList *>(hList);
    struct Step
    {
        const char *what;
        int index, quality, byte;
        long answer;
        std::vector<uint32_t> reported; // empty: no notification
    };
    const std::vector<Step> steps = {
        { "nothing changed", -1, 0, 0, 0, {} },
        { "bytes of a good value", 1, 1, 7, 0, { 1 } },
        { "quality alone", 2, 0, 2, 0, { 2 } },
        { "bytes of a bad value", 2, 0, 9, 0, {} },
        { "quality back", 2, 1, 9, 0, { 2 } },
        { "kept by 56", 0, 1, 5, 56, { 0 } },
        { "reported again", -1, 0, 0, 0, { 0 } },
        { "then settled", -1, 0, 0, 0, {} },
    };
    for (const Step &s : steps) {
        ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), 0);
        ASSERT_EQ(p.CycEnterVarAccess(hList), 1);
        if (s.index >= 0) {
            pList->ppValues[s.index]->bQuality = static_cast<uint8_t>(s.quality);
            pList->ppValues[s.index]->byData[0] = static_cast<uint8_t>(s.byte);
        }
        change.answer = s.answer;
        const size_t before = change.changeSets().size();
        EXPECT_EQ(p.CycGenerateDatachangeCallback(pList), !s.reported.empty()) << s.what;
        const auto sets = change.changeSets();
        if (s.reported.empty()) {
            EXPECT_EQ(sets.size(), before) << s.what;
        } else {
            ASSERT_EQ(sets.size(), before + 1) << s.what;
            EXPECT_EQ(sets.back(), s.reported) << s.what;
        }
        p.CycLeaveVarAccess(hList);
        p.LeaveOnlineAccess();
    }
    // The reported form tests only what the controller named.
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), 0);
    pList->ppValues[0]->byData[0] = 77;
    pList->ppValues[1]->byData[0] = 78;
    uint32_t named[] = { 1 };
    EXPECT_TRUE(p.CycSendDatachangeCallbackForPlc(pList, named, 1));
    EXPECT_EQ(change.changeSets().back(), (std::vector<uint32_t> { 1 }));
    EXPECT_FALSE(p.CycSendDatachangeCallbackForPlc(pList, named, 4)); // more than the list holds
    p.LeaveOnlineAccess();
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
}

TEST_F(HandlerCyc, ChangesOnThePlcAndTheFirstRequestOfEachThread)
{
    HandlerProbe &p = connected(0, { { "CheckDataChangeOnPlc", "1" } });
    Recorder ready, change;
    const size_t from = s_pMade->requests().size();
    HCYCLIST hList = define({ "v0", "v1", "v2" }, 20, &ready, &change);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 3));
    const size_t changesBefore = change.changeSets().size();
    EXPECT_EQ(changesBefore, 1u); // only the first update changed anything
    store([](V3Responder &r) { r.variables[1].value = ctlsim::Bytes(4, 9); });
    ASSERT_TRUE(change.waitFor(CALLBACK_DATA_CHANGED, 2));
    EXPECT_EQ(change.changeSets()[1], (std::vector<uint32_t> { 1 }));
    // The first read asks for all values, the later ones for the changed only.
    const std::vector<int64_t> flags = readFlags(from);
    ASSERT_GE(flags.size(), 3u);
    EXPECT_GE(flags[0], 0);
    EXPECT_EQ(flags[0] & 0x4, 0);
    EXPECT_EQ(flags[1], -1);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    // A new thread starts with a full read again.
    const size_t again = s_pMade->requests().size();
    hList = define({ "v0" }, 20, &ready, nullptr);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(waitLogged("UpdateThread (Id", 1));
    const size_t readyNow = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, readyNow + 2));
    const std::vector<int64_t> second = readFlags(again);
    ASSERT_GE(second.size(), 2u);
    EXPECT_GE(second[0], 0);
    EXPECT_EQ(second[0] & 0x4, 0);
    EXPECT_EQ(second[1], -1);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
}

TEST_F(HandlerCyc, ClientEventPacesTheListAndTheOperatingRate)
{
    rtstest::ManualClock clock;
    HandlerProbe &p = connected();
    Recorder ready;
    RTS_HANDLE hEvent = SysEventCreate(nullptr, nullptr);
    ASSERT_NE(hEvent, nullptr);
    // The first read takes 250 ms of the list's 1000.
    std::atomic<bool> slow{true};
    s_pMade->beforeReply = [&clock, &slow] {
        if (slow)
            clock.advanceMs(250);
    };
    HCYCLIST hList = define({ "v0" }, 1000, &ready, nullptr, hEvent);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    slow = false;
    // The share is stored after the callbacks.
    EXPECT_TRUE(eventually([&] { return p.CycGetOperatingRate(hList) == 25u; }));
    // Without the event the next cycle comes five periods after the wait began.
    clock.advanceMs(4990);
    EXPECT_FALSE(ready.waitFor(CALLBACK_UPDATE_READY, 2, 100));
    clock.advanceMs(10);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 2));
    EXPECT_TRUE(eventually([&] { return p.CycGetOperatingRate(hList) == 0u; }));
    // The event starts a cycle at once.
    EXPECT_FALSE(ready.waitFor(CALLBACK_UPDATE_READY, 3, 50));
    SysEventSet(hEvent);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 3));
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    p.Disconnect(); // the object and its hook go before the clock
    SysEventDelete(hEvent);
}

TEST_F(HandlerCyc, ConnectionLossAndReconnect)
{
    HandlerProbe &p = connected(1);
    Recorder ready, reactivate;
    const uint32_t keep = VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT;
    HCYCLIST hKept = define({ "v0", "v1" }, 20, &ready, nullptr, nullptr, keep, &reactivate);
    HCYCLIST hFailing = define({ "v3" }, 20, nullptr, nullptr, nullptr, keep, &reactivate);
    HCYCLIST hPlain = define({ "v2" }, 20, nullptr, nullptr);
    ASSERT_NE(hKept, nullptr);
    ASSERT_NE(hFailing, nullptr);
    ASSERT_NE(hPlain, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    ASSERT_EQ(p.CycDisableList(hKept), 0); // so its values after the reconnect can be awaited

    // The connection goes, and stays away for a while.
    s_pMade->failNext = 1000000;
    ASSERT_TRUE(waitLogged("Communication error occurred", 1));
    ASSERT_TRUE(waitLogged("set inactive, not deleted at disconnect", 2));
    EXPECT_NE(p.GetState(), STATE_RUNNING);
    EXPECT_TRUE(p.CycIsValidList(hKept));
    // The lost connection goes through the lists in turn: the plain one may go just after the kept ones logged.
    EXPECT_TRUE(eventually([&] { return !p.CycIsValidList(hPlain); }));
    EXPECT_EQ(p.CycEnableList(hPlain), 3);
    PlcVarValue **pp = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.CycReadVars(hKept, &pp, &n), 1);
    // It comes back; one kept list can no longer be defined.
    store([](V3Responder &r) { r.variables[3].defineError = 15; });
    s_pMade->failNext = 0;
    ASSERT_TRUE(waitState(STATE_RUNNING));
    ASSERT_TRUE(reactivate.waitFor(CALLBACK_VARLIST_NOT_DEFINED, 1));
    ASSERT_TRUE(waitLogged("set active, UpdateThread started", 1));
    EXPECT_EQ(p.CycReadVars(hKept, &pp, &n), 17);
    EXPECT_TRUE(p.CycIsValidList(hFailing));
    EXPECT_EQ(p.CycReadVars(hFailing, &pp, &n), 17);
    const size_t seen = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_EQ(p.CycEnableList(hKept), 0);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, seen + 1));
    EXPECT_EQ(firstBytes(hKept), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(reactivate.count(CALLBACK_VARLIST_NOT_DEFINED), 1u);
    // The lost session's lists stay on the simulator, which ties no list to a session; only the
    // list defined again belongs to this one.
    const size_t lists = responder.lists();
    EXPECT_EQ(p.CycDeleteVarList(hPlain, 0), 0);
    EXPECT_EQ(p.CycDeleteVarList(hFailing, 0), 0);
    EXPECT_EQ(responder.lists(), lists);
    EXPECT_EQ(p.CycDeleteVarList(hKept, 0), 0);
    EXPECT_EQ(responder.lists(), lists - 1);
    EXPECT_EQ(p.CycReadVars(hKept, &pp, &n), 3);
}

TEST_F(HandlerCyc, AClientDisconnectInvalidatesEveryList)
{
    HandlerProbe &p = connected();
    HCYCLIST hKept = define({ "v0" }, 20, nullptr, nullptr, nullptr, VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT);
    ASSERT_NE(hKept, nullptr);
    EXPECT_EQ(p.Disconnect(), 0);
    EXPECT_EQ(p.CycEnableList(hKept), 3);
    EXPECT_EQ(p.CycDeleteVarList(hKept, 0), 0);
    EXPECT_EQ(p.CycDeleteVarList(hKept, 0), 3);
}

TEST_F(HandlerCyc, AddAndRemoveSymbols)
{
    rtstest::ManualClock clock;
    HandlerProbe &p = connected();
    Recorder ready, change;
    HCYCLIST hList = define({ "v0", "v1", "v2", "v3", "v4" }, 1000, &ready, &change);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    ASSERT_EQ(p.CycDisableList(hList), 0);
    auto *pList = static_cast<CycVarList *>(hList);
    auto aligned = [&](const std::vector<std::string> &names) {
        ASSERT_EQ(pList->ulNumOfValues, names.size());
        const auto handles = responder.listHandles();
        ASSERT_EQ(handles.size(), 1u);
        const auto vars = responder.listVariables(handles[0]);
        ASSERT_EQ(vars.size(), names.size());
        for (size_t i = 0; i < names.size(); i++) {
            EXPECT_STREQ(pList->ppszSymbolList[i], names[i].c_str());
            EXPECT_EQ(responder.variables[vars[i] - 1].name, names[i]);
            EXPECT_EQ(pList->pulValueLength[i], 4u);
            if (pList->ppOldValues[i] != nullptr) {
                EXPECT_EQ(pList->ppOldValues[i]->byData[0], pList->ppValues[i]->byData[0]) << i;
            }
        }
    };
    uint32_t unsorted[] = { 3, 1 }, beyond[] = { 5 }, pair[] = { 1, 3 };
    EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hList, unsorted, 2), 9);
    EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hList, beyond, 1), 9);
    std::string twice = "v2";
    char *twiceNames[] = { &twice[0], &twice[0] };
    EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hList, twiceNames, 2), 9);
    std::string upper = "V2";
    char *upperNames[] = { &upper[0] };
    EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hList, upperNames, 1), 9); // names match exactly
    aligned({ "v0", "v1", "v2", "v3", "v4" });

    ASSERT_EQ(p.CycRemoveSymbolsFromVarList(hList, pair, 2), 0);
    aligned({ "v0", "v2", "v4" });
    char *byName[] = { &twice[0] };
    ASSERT_EQ(p.CycRemoveSymbolsFromVarList(hList, byName, 1), 0);
    aligned({ "v0", "v4" });

    std::string added = "v1";
    char *addedNames[] = { &added[0] };
    ASSERT_EQ(p.CycAddSymbolsToVarList(hList, addedNames, 1), 0);
    aligned({ "v0", "v4", "v1" });
    EXPECT_EQ(pList->ppOldValues[2], nullptr);
    // The next update: only the added symbol counts as changed.
    const size_t seen = ready.count(CALLBACK_UPDATE_READY);
    ASSERT_EQ(p.CycEnableList(hList), 0);
    clock.advanceMs(1000);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, seen + 1));
    EXPECT_EQ(change.changeSets().back(), (std::vector<uint32_t> { 2 }));
    EXPECT_EQ(firstBytes(hList), (std::vector<int> { 0, 4, 1 }));
    std::string unknown = "nothing";
    char *unknownNames[] = { &unknown[0] };
    EXPECT_EQ(p.CycAddSymbolsToVarList(hList, unknownNames, 1), -1);
    EXPECT_EQ(p.CycAddSymbolsToVarList(hList, nullptr, 1), 9);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    // Gone while the clock stands still: the refused add started a reconnect, whose wait for
    // the keep-alive thread must not see the clock jump back to real time.
    h.reset();
}

TEST_F(HandlerCyc, DeletingWhileTheThreadSleepsEndsItWithoutFurtherCallbacks)
{
    rtstest::ManualClock clock; // the thread sleeps until the clock moves
    HandlerProbe &p = connected();
    Recorder ready, change;
    HCYCLIST hList = define({ "v0" }, 1000, &ready, &change);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
    const size_t readyAfter = ready.count(CALLBACK_UPDATE_READY), changeAfter = change.count(CALLBACK_DATA_CHANGED);
    // It ends within its sleep step, without the clock moving.
    ASSERT_TRUE(waitLogged(kThreadEnds, 1, 1000));
    clock.advanceMs(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ready.count(CALLBACK_UPDATE_READY), readyAfter);
    EXPECT_EQ(change.count(CALLBACK_DATA_CHANGED), changeAfter);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 3);
}

// The lists' threads all wait for the online access the caller holds when the channel closes:
// each sees its exit request once the disconnect lets the lock go, and none is killed.
TEST_F(HandlerCyc, DisconnectingWhileThreadsWaitForTheOnlineAccess)
{
    HandlerProbe &p = connected();
    Recorder ready;
    std::vector<HCYCLIST> lists;
    for (int i = 0; i < 4; i++) {
        lists.push_back(define({ "v" + std::to_string(i) }, 20, &ready, nullptr));
        ASSERT_NE(lists.back(), nullptr);
    }
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 4));
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // every thread is due by now
    const size_t readyHeld = ready.count(CALLBACK_UPDATE_READY);
    EXPECT_EQ(p.DisconnectPlc(1), 0);
    p.LeaveOnlineAccess();
    EXPECT_EQ(logged(kThreadEnds), 4u);
    EXPECT_EQ(logged("did not end in time"), 0u);
    EXPECT_EQ(ready.count(CALLBACK_UPDATE_READY), readyHeld);
    for (HCYCLIST hList : lists)
        EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
}

TEST_F(HandlerCyc, ARefusedDeleteIsReportedAndTheListGoesAllTheSame)
{
    HandlerProbe &p = connected();
    Recorder ready;
    HCYCLIST hList = define({ "v0" }, 20, &ready, nullptr);
    ASSERT_NE(hList, nullptr);
    store([](V3Responder &r) {
        r.script(9, 2, [](const ctlsim::V3Request &q) {
            ctlsim::V3Writer w(q.bigEndian, q.sessionId, 0x89, 2);
            w.u16(20, 16);
            return w.finish();
        });
    });
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), -1);
    EXPECT_FALSE(p.CycIsValidList(hList));
    EXPECT_EQ(p.CycGetNumOfLists(), 0u);
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 3);
}

TEST_F(HandlerCyc, HandlesNeverIssuedOrDeleted)
{
    HandlerProbe &p = connected();
    HCYCLIST hDeleted = define({ "v0" }, 20, nullptr, nullptr);
    ASSERT_NE(hDeleted, nullptr);
    // Defined first, so that it cannot take the freed record's place.
    HCYCLIST hOther = define({ "v1" }, 20, nullptr, nullptr);
    ASSERT_NE(hOther, nullptr);
    ASSERT_EQ(p.CycDeleteVarList(hDeleted, 0), 0);
    // The ending thread drops the last reference, which frees the record.
    ASSERT_TRUE(waitLogged(kThreadEnds, 1));
    int notAList = 0;
    std::string name = "v1";
    char *names[] = { &name[0] };
    uint32_t positions[] = { 0 };
    for (HCYCLIST hBad : { static_cast<HCYCLIST>(&notAList), hDeleted }) {
        PlcVarValue **pp = nullptr;
        uint32_t n = 0, *pulIndex = nullptr;
        char **ppNames = nullptr;
        long lResult = 0;
        EXPECT_EQ(p.CycEnableList(hBad), 3);
        EXPECT_EQ(p.CycDisableList(hBad), 3);
        EXPECT_FALSE(p.CycIsValidList(hBad));
        EXPECT_EQ(p.CycEnterVarAccess(hBad), 0);
        p.CycLeaveVarAccess(hBad);
        EXPECT_EQ(p.CycReadVars(hBad, &pp, &n), 3);
        EXPECT_EQ(p.CycReadChangedVars(hBad, &pp, &pulIndex, &n), 3);
        EXPECT_EQ(p.CycGetUpdateRate(hBad), 0xFFFFFFFFu);
        EXPECT_EQ(p.CycGetOperatingRate(hBad), 0xFFFFFFFFu);
        EXPECT_EQ(p.CycSetUpdateRate(hBad, 100), 3);
        EXPECT_EQ(p.CycGetSymbolList(hBad, &ppNames), 3);
        EXPECT_EQ(p.CycGetVarListIndex(hBad), -1);
        EXPECT_EQ(p.CycAddSymbolsToVarList(hBad, names, 1), 3);
        EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hBad, names, 1), 3);
        EXPECT_EQ(p.CycRemoveSymbolsFromVarList(hBad, positions, 1), 3);
        EXPECT_EQ(p.CycUpdateVarList(hBad, names, 1, 0, nullptr, nullptr, nullptr, 0, &lResult, nullptr), nullptr);
        EXPECT_EQ(lResult, 3);
        EXPECT_EQ(p.CycDeleteVarList(hBad, 0), 3);
    }
    EXPECT_EQ(p.CycDeleteVarList(hOther, 0), 0);
}

TEST_F(HandlerCyc, WriteThroughIntoTheCachedValues)
{
    rtstest::ManualClock clock;
    HandlerProbe &p = connected(1, { { "WriteThroughReadCache", "1" }, { "CheckDataChangeOnPlc", "1" } });
    variable("App.d0", ctlsim::Bytes(4, 0));
    variable("App.s", ctlsim::Bytes(11, 'x'));
    Recorder ready, change;
    HCYCLIST hList = define({ "App.d0", "App.s" }, 1000, &ready, &change);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    ASSERT_EQ(p.CycDisableList(hList), 0);
    auto *pList = static_cast<CycVarList *>(hList);
    const size_t changes = change.changeSets().size();

    // A one-shot write in another letter case reaches the list before the write returns.
    std::string upper = "APP.D0";
    char *names[] = { &upper[0] };
    unsigned char value[4] = { 1, 2, 3, 4 };
    unsigned char *values[] = { value };
    ASSERT_EQ(p.SyncWriteVarsToPlc(names, 1, values, nullptr), 0);
    ASSERT_EQ(change.changeSets().size(), changes + 1);
    EXPECT_EQ(change.changeSets().back(), (std::vector<uint32_t> { 0 }));
    EXPECT_EQ(std::memcmp(pList->ppValues[0]->byData, value, 4), 0);
    EXPECT_EQ(pList->pulVarFlags[0], 0x1u);

    // A larger given size copies the cached length only; a short string its text, zero-filled.
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), 0);
    unsigned char wide[8] = { 9, 9, 9, 9, 9, 9, 9, 9 };
    unsigned char *wideValues[] = { wide };
    uint32_t wideSize[] = { 8 };
    std::string d0 = "App.d0";
    char *d0Names[] = { &d0[0] };
    p.WriteThroughUpdate(d0Names, 1, wideValues, wideSize);
    EXPECT_EQ(pList->pulValueLength[0], 4u);
    EXPECT_EQ(pList->ppValues[0]->byData[3], 9);
    std::string s = "App.s";
    char *sNames[] = { &s[0] };
    unsigned char text[] = "ab";
    unsigned char *textValues[] = { text };
    p.WriteThroughUpdate(sNames, 1, textValues, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(pList->ppValues[1]->byData), 11), std::string("ab\0\0\0\0\0\0\0\0\0", 11));
    p.LeaveOnlineAccess();
    EXPECT_EQ(p.CycDeleteVarList(hList, 0), 0);
}

} // namespace
