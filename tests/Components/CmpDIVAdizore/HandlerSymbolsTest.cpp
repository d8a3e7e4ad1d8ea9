// The symbol table through the handler: a handler of the test kind gets a V3 object over the
// simulator's service responder from the communication-object factory, connects, loads and
// looks symbols up, in both byte orders.
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3SimKind.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>

#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Symbol;
using ctlsim::V3TypeDesc;
using plchtest::HandlerProbe;
using plchtest::Params;
using plchtest::symbolLeaf;
using plchtest::V3SimKind;

// The test kind stands for IT_ARTI3, whose own kind needs a real controller.

V3Responder *s_pResponder = nullptr;
bool s_bBigEndian = false;
V3SimKind *s_pMade = nullptr;

// A write result the object answers instead of writing, 0 for none.
long s_lWriteAnswer = 0;

class AnsweringKind : public V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    long WriteVars(char **ppsz, uint32_t n, unsigned char **ppValues, uint32_t *pulSizes) override
    {
        return s_lWriteAnswer != 0 ? s_lWriteAnswer : V3SimKind::WriteVars(ppsz, n, ppValues, pulSizes);
    }
};

CPLCComBase *CreateSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    V3SimKind *p = new AnsweringKind(*s_pResponder, pConfig, pDevice, hLogger);
    p->bigEndian = s_bBigEndian;
    p->m_Status = PLCCOMSTATUS_OK; // as a connection kind reports itself usable
    s_pMade = p;
    return p;
}

constexpr uint32_t kInt = 100, kIntArray = 101, kStruct = 102;

class HandlerSymbols : public plchtest::HandlerRuntime, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateSim);
        s_pResponder = &responder;
        s_bBigEndian = GetParam();
        responder.authType = 0; // a controller without user management
        V3Symbol app;
        app.name = "App";
        app.branch = true;
        V3Symbol mapped = symbolLeaf("x", 8, 4);
        mapped.flags = 1;
        mapped.mappedAddress = "%MD12";
        app.children = { mapped, symbolLeaf("arr", 26, 20, kIntArray), symbolLeaf("S", 28, 4, kStruct),
            symbolLeaf("y") };
        responder.roots = { app };
        V3TypeDesc i;
        i.typeClass = 7;
        responder.types[kInt] = i;
        V3TypeDesc a;
        a.typeClass = 26;
        a.size = a.second = 20;
        a.elementTypeNode = kInt;
        a.bounds[0][1] = 9;
        responder.types[kIntArray] = a;
        V3TypeDesc s;
        s.typeClass = 28;
        s.size = s.second = 4;
        V3TypeDesc::Member m;
        m.name = "a";
        m.typeNode = kInt;
        s.members = { m, m };
        s.members[1].name = "b";
        s.members[1].offset = 2;
        responder.types[kStruct] = s;
    }
    void TearDown() override
    {
        h.reset();
        PLCHSetComCreator(kTestKind, previous);
        s_pResponder = nullptr;
        s_pMade = nullptr;
        s_lWriteAnswer = 0;
        HandlerRuntime::TearDown();
    }
    // A handler of the test kind with the device parameters given, connected synchronously.
    HandlerProbe &connected(int bLoadSymbols, std::vector<std::pair<std::string, std::string>> rows = {})
    {
        device = std::make_unique<Params>(std::move(rows));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<HandlerProbe>(&config, &device->desc, nullptr);
        EXPECT_EQ(h->SetLogFile(dir.file("PLC.log").c_str()), RESULT_OK);
        EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, bLoadSymbols), RESULT_OK);
        EXPECT_EQ(h->GetState(), STATE_RUNNING);
        h->StopKeeplive();
        return *h;
    }
    size_t browses() const
    {
        size_t n = 0;
        for (const auto &b : s_pMade->requests()) {
            V3Request r;
            EXPECT_EQ(ctlsim::parseV3(b, r), "");
            n += r.group == 9 && r.service == 8 ? 1 : 0;
        }
        return n;
    }
    bool logged(const std::string &part) const
    {
        return plchtest::readFile(dir.file("PLC.log")).find(part) != std::string::npos;
    }
    // The log file is written behind the call: a line that must come is waited for.
    bool loggedSoon(const std::string &part) const
    {
        for (int i = 0; i < 100; i++) {
            if (logged(part))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A lost connection starts a reconnect at once, which may be back before the caller
    // looks at the state: losses are counted in the log, and a step that needs the
    // connection waits for the reconnect.
    size_t losses() const
    {
        const std::string text = plchtest::readFile(dir.file("PLC.log"));
        const std::string line = "CDIVAdizore: Communication error occurred";
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
            ++n;
        return n;
    }
    bool lossesSoon(size_t n) const
    {
        for (int i = 0; i < 100; i++) {
            if (losses() >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool runningSoon()
    {
        for (int i = 0; i < 100; i++) {
            if (h->GetState() == STATE_RUNNING)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    V3Responder responder;
    std::unique_ptr<Params> device;
    std::unique_ptr<HandlerProbe> h;
    PFPLCCOMCREATOR previous = nullptr;
};
INSTANTIATE_TEST_SUITE_P(V3, HandlerSymbols, ::testing::Values(false, true),
    [](const auto &info) { return std::string(info.param ? "big" : "little"); });

TEST_P(HandlerSymbols, OutsideTheRunningStateAndWithoutArguments)
{
    SetSettingsFileName(settings.c_str());
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = kTestKind;
    HandlerProbe idle(&config, nullptr, nullptr);
    PlcSymbolDesc d, *pList = nullptr;
    uint32_t n = 0;
    char sz[8];
    EXPECT_EQ(idle.LoadSymbolsFromPlc(1), 1);
    EXPECT_EQ(idle.GetAllItems(&pList, &n), 1);
    EXPECT_EQ(idle.GetAllItems(&pList, nullptr), 9);
    EXPECT_EQ(idle.GetItem("App.x", &d), 1);
    EXPECT_EQ(idle.GetItem(nullptr, &d), 9);
    EXPECT_EQ(idle.GetAddressOfMappedItem("App.x", sz, sizeof(sz)), 1);
    EXPECT_EQ(idle.EnterItemAccess(), 1);
    EXPECT_EQ(idle.ExpandItem("App.S", &pList, &n), 1);
    EXPECT_EQ(idle.ExpandItem("App.S", nullptr, &n), 9);
    EXPECT_EQ(idle.ReleaseExpandedItems(nullptr), 9);
}

TEST_P(HandlerSymbols, LoadLookUpAndKeepWhileTheProjectMatches)
{
    HandlerProbe &p = connected(0);
    EXPECT_EQ(browses(), 0u);
    ASSERT_EQ(p.LoadSymbolsFromPlc(1), RESULT_OK);
    const size_t loaded = browses();
    EXPECT_EQ(loaded, 1u);
    PlcSymbolDesc *pList = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(p.GetAllItems(&pList, &n), RESULT_OK);
    ASSERT_EQ(n, 16u); // x, y, arr and its 10 elements, S and its 2 members
    EXPECT_STREQ(pList[0].pszName, "App.arr");

    PlcSymbolDesc d;
    ASSERT_EQ(p.GetItem("APP.X", &d), RESULT_OK);
    EXPECT_STREQ(d.pszName, "App.x");
    EXPECT_STREQ(d.pszType, "DINT");
    ASSERT_EQ(p.GetItem("app.s.B", &d), RESULT_OK);
    EXPECT_STREQ(d.pszName, "App.S.b");
    EXPECT_EQ(p.GetItem("App.nothing", &d), 20);

    EXPECT_EQ(p.GetIndex("app.Y", pList, n), p.GetIndex("App.y", pList, n));
    EXPECT_LT(p.GetIndex("App.y", pList, n), n);
    EXPECT_EQ(p.GetIndex("App.y ", pList, n), n);
    EXPECT_EQ(p.GetIndex(nullptr, pList, n), n);
    EXPECT_EQ(p.GetIndex("App.y", pList, 0), 0u);

    char sz[16] = "keep";
    EXPECT_EQ(p.GetAddressOfMappedItem("App.x", sz, 4), 9);
    EXPECT_STREQ(sz, "keep");
    EXPECT_EQ(p.GetAddressOfMappedItem("app.x", sz, sizeof(sz)), RESULT_OK);
    EXPECT_STREQ(sz, "%MD12");
    EXPECT_EQ(p.GetAddressOfMappedItem("App.y", sz, sizeof(sz)), RESULT_OK);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(p.GetAddressOfMappedItem("App.arr[10]", sz, sizeof(sz)), 20);

    // The same project: kept, no browse.
    ASSERT_EQ(p.LoadSymbolsFromPlc(1), RESULT_OK);
    EXPECT_EQ(browses(), loaded);
    EXPECT_TRUE(loggedSoon("CDIVAdizore: <-LoadSymbols - Symbols already loaded (Result=0)"));
    // A changed project is loaded again.
    responder.projectTimestamp++;
    ASSERT_EQ(p.LoadSymbolsFromPlc(1), RESULT_OK);
    EXPECT_EQ(browses(), loaded + 1);
    EXPECT_TRUE(loggedSoon("symbols not up to date, try to reload symbols"));
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}

TEST_P(HandlerSymbols, ExpandAndReleaseThroughTheHandler)
{
    HandlerProbe &p = connected(1, { { "DontExpandComplexTypeArrays", "1" } });
    PlcSymbolDesc *pList = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.ExpandItem("App.none", &pList, &n), 25);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(p.ExpandItem("App.y", &pList, &n), -1);
    ASSERT_EQ(p.ExpandItem("App.S", &pList, &n), RESULT_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_STREQ(pList[1].pszName, "App.S.b");
    EXPECT_EQ(p.ReleaseExpandedItems(pList), RESULT_OK);
    EXPECT_EQ(p.ReleaseExpandedItems(pList), -1);
}

TEST_P(HandlerSymbols, ItemAccessHoldsTheOnlineLock)
{
    HandlerProbe &p = connected(1);
    long lOther = -9;
    // The keep-alive thread takes the online access too: a free lock is waited for
    // long enough that a loaded machine never makes it look held.
    auto tryFromAnotherThread = [&](uint32_t ulTimeoutMs = 5000) {
        std::thread([&] {
            lOther = p.EnterOnlineAccess(ulTimeoutMs);
            if (lOther == RESULT_OK)
                p.LeaveOnlineAccess();
        }).join();
        return lOther;
    };
    p.LeaveItemAccess();
    EXPECT_TRUE(loggedSoon("CDIVAdizore: <-LeaveItemAccess() called without an successfull enter before"));
    EXPECT_EQ(tryFromAnotherThread(), RESULT_OK); // nothing was released that was not held
    ASSERT_EQ(p.EnterItemAccess(), RESULT_OK);
    EXPECT_EQ(tryFromAnotherThread(100), 13); // held across calls
    PlcSymbolDesc *pList = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.GetAllItems(&pList, &n), RESULT_OK); // the lock is recursive
    p.LeaveItemAccess();
    EXPECT_EQ(tryFromAnotherThread(), RESULT_OK);
}

TEST_P(HandlerSymbols, SwitchedOffLoadingGives23)
{
    HandlerProbe &p = connected(1, { { "DontLoadSymbolsFromPlc", "1" } });
    PlcSymbolDesc *pList = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(p.GetAllItems(&pList, &n), 23);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(browses(), 0u);
    PlcSymbolDesc d;
    EXPECT_EQ(p.GetItem("App.x", &d), 23);
}

TEST_P(HandlerSymbols, AFailedLoadDeletesTheSymbols)
{
    HandlerProbe &p = connected(0);
    responder.roots.clear();
    EXPECT_EQ(p.LoadSymbolsFromPlc(1), 5);
    EXPECT_TRUE(loggedSoon("CDIVAdizore: <-LoadSymbols FAILED, delete symbols"));
    EXPECT_TRUE(loggedSoon("CPLCComBase3: No symbols available on PLC"));
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}

// ---- synchronous variable lists ----

TEST_P(HandlerSymbols, OneShotReadsAndWrites)
{
    HandlerProbe &p = connected(0);
    for (int i = 0; i < 3; i++) {
        ctlsim::V3Variable v;
        v.name = "v" + std::to_string(i);
        v.value = ctlsim::Bytes(4, static_cast<uint8_t>(10 + i));
        responder.variables.push_back(v);
    }
    char a[] = "v0", b[] = "v2", unknown[] = "nothing";
    char *names[] = { a, b };
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    HVARLIST h = p.SyncReadVarsFromPlc(names, 2, &ppValues, &n);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(ppValues[1]->byData[0], 12);
    EXPECT_EQ(ppValues[1]->bQuality, 1);
    EXPECT_EQ(responder.lists(), 1u);
    EXPECT_EQ(p.SyncReadVarsFromPlcReleaseValues(h), RESULT_OK);
    EXPECT_EQ(responder.lists(), 0u);
    EXPECT_EQ(p.SyncReadVarsFromPlc(names, 0, &ppValues, &n), nullptr);
    EXPECT_EQ(p.SyncReadVarsFromPlc(nullptr, 2, &ppValues, &n), nullptr);

    unsigned char value[4] = { 7, 7, 7, 7 };
    unsigned char *values[] = { value, value };
    uint32_t sizes[] = { 4, 4 };
    EXPECT_EQ(p.SyncWriteVarsToPlc(names, 2, values, sizes), RESULT_OK);
    EXPECT_EQ(responder.variables[2].value, (ctlsim::Bytes { 7, 7, 7, 7 }));
    EXPECT_EQ(p.SyncWriteVarsToPlc(names, 2, nullptr, sizes), 9);
    char *unknownNames[] = { unknown };
    long lResult = 0;
    EXPECT_EQ(p.SyncDefineVarList(unknownNames, 1, 0, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(responder.lists(), 0u);
    // The unknown symbol counted as a lost connection.
    ASSERT_TRUE(lossesSoon(1));
    ASSERT_TRUE(runningSoon());
    // A failed read leaves no list behind, also on the controller (and counts as a lost
    // connection).
    responder.readResult = 1;
    const size_t before = losses();
    EXPECT_EQ(p.SyncReadVarsFromPlc(names, 2, &ppValues, &n), nullptr);
    EXPECT_EQ(responder.lists(), 0u);
    EXPECT_TRUE(lossesSoon(before + 1));
}

TEST_P(HandlerSymbols, AOneShotWriteOfAWrongSize)
{
    HandlerProbe &p = connected(0);
    ctlsim::V3Variable v;
    v.name = "v";
    v.value = ctlsim::Bytes(4, 0);
    responder.variables.push_back(v);
    char a[] = "v";
    char *names[] = { a };
    unsigned char value[4] = { 1, 2, 3, 4 };
    unsigned char *values[] = { value };
    uint32_t wrong[] = { 2 };
    EXPECT_EQ(p.SyncWriteVarsToPlc(names, 1, values, wrong), 32);
    EXPECT_EQ(responder.variables[0].value, (ctlsim::Bytes { 0, 0, 0, 0 }));
}

TEST_P(HandlerSymbols, DefinedListsAndTheirResults)
{
    HandlerProbe &p = connected(0);
    for (int i = 0; i < 2; i++) {
        ctlsim::V3Variable v;
        v.name = "w" + std::to_string(i);
        v.value = ctlsim::Bytes(2, 0);
        responder.variables.push_back(v);
    }
    char a[] = "w0", b[] = "w1";
    char *names[] = { a, b };
    long lResult = 1;
    HVARLIST hRead = p.SyncDefineVarList(names, 2, 0, &lResult);
    ASSERT_NE(hRead, nullptr);
    EXPECT_EQ(lResult, 0);
    HVARLIST hWrite = p.SyncDefineVarList(names, 2, 0x1, &lResult);
    ASSERT_NE(hWrite, nullptr);
    unsigned char value[2] = { 1, 2 };
    unsigned char *values[] = { value, value };
    EXPECT_EQ(p.SyncWriteVarListToPlc(hRead, 2, values, nullptr), 33);
    ASSERT_EQ(p.SyncWriteVarListToPlc(hWrite, 2, values, nullptr), RESULT_OK);
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(p.SyncReadVarListFromPlc(hRead, &ppValues, &n), RESULT_OK);
    EXPECT_EQ(ppValues[1]->byData[1], 2);
    int notAList = 0;
    EXPECT_EQ(p.SyncReadVarListFromPlc(&notAList, &ppValues, &n), 9);
    EXPECT_EQ(p.SyncWriteVarListToPlc(&notAList, 2, values, nullptr), 9);
    EXPECT_EQ(p.SyncDeleteVarList(&notAList), 9);
    EXPECT_EQ(p.SyncReadVarListFromPlc(hRead, nullptr, &n), 9);
    responder.readResult = 34;
    EXPECT_EQ(p.SyncReadVarListFromPlc(hRead, &ppValues, &n), 34);
    responder.readResult = 0;
    EXPECT_EQ(p.SyncDeleteVarList(hRead), RESULT_OK);
    EXPECT_EQ(p.SyncDeleteVarList(hRead), 9); // gone
    EXPECT_EQ(responder.lists(), 1u);
    // 2307 counts as a communication error: while the connection is lost only the local list
    // goes. The controller stays away, or the reconnect, which starts at once, could be back
    // before the delete, which then deletes on the controller as well.
    s_pMade->refuseOpen = true;
    responder.readResult = 2307;
    const size_t before = losses();
    EXPECT_EQ(p.SyncReadVarListFromPlc(hWrite, &ppValues, &n), 35);
    EXPECT_TRUE(lossesSoon(before + 1));
    EXPECT_NE(p.GetState(), STATE_RUNNING);
    EXPECT_EQ(p.SyncDeleteVarList(hWrite), RESULT_OK);
    EXPECT_EQ(responder.lists(), 1u);
    EXPECT_FALSE(logged("m_hVarList was not NULL in destructor"));
}

TEST_P(HandlerSymbols, ALocalFailureLeavesTheStateAlone)
{
    HandlerProbe &p = connected(0, { { "WriteThroughReadCache", "1" } });
    std::string huge(0x100000, 'n');
    char *names[] = { &huge[0] };
    long lResult = 0;
    EXPECT_EQ(p.SyncDefineVarList(names, 1, 0x1, &lResult), nullptr);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
    EXPECT_FALSE(logged("Communication error occurred"));
    // A long name within the pool's reach is kept.
    ctlsim::V3Variable v;
    v.name = std::string(40, 'x');
    v.value = ctlsim::Bytes(2, 0);
    responder.variables.push_back(v);
    std::string name = v.name;
    char *longNames[] = { &name[0] };
    HVARLIST h = p.SyncDefineVarList(longNames, 1, 0x1, &lResult);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(p.SyncDeleteVarList(h), RESULT_OK);
}

TEST_P(HandlerSymbols, AWriteRefusedWith519IsNoCommunicationError)
{
    HandlerProbe &p = connected(0);
    char a[] = "v";
    char *names[] = {a};
    unsigned char value[4] = {};
    unsigned char *values[] = {value};
    s_lWriteAnswer = -519;
    EXPECT_EQ(p.SyncWriteVarsToPlc(names, 1, values, nullptr), -1);
    EXPECT_FALSE(logged("Communication error occurred"));
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}

} // namespace
