// The life of a connected handler while other threads change it: its log replaced or switched
// on while its communication object and worker threads write, lists kept over a reconnect to
// a controller whose project changed, and the locks the client's threads and the handler's
// own take in turn.
#include "HandlerCycFixture.h"
#include "Watchdog.h"

#include <EasyDIVAdizore.h>

#include <CmpLog.h>

#include <qvtest/countedwait.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchcyc::HandlerCyc;
using plchcyc::Recorder;
using plchtest::HandlerProbe;
using plchtest::readFile;

// Relative log names land in the test's folder while this lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string &path)
    {
        if (getcwd(m_previous, sizeof(m_previous)) == nullptr)
            m_previous[0] = '\0';
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~WorkingFolder()
    {
        if (m_previous[0] != '\0' && chdir(m_previous) != 0)
            ADD_FAILURE() << "cannot return to " << m_previous;
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    char m_previous[4096];
};

class HandlerLife : public HandlerCyc
{
protected:
    // Connected with logging off and no logger, as a handler made from a bare record is.
    HandlerProbe &connectedWithoutLog()
    {
        device = std::make_unique<plchtest::Params>(std::vector<std::pair<std::string, std::string>>{});
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = kTestKind;
        config.bLogin = 0;
        config.ulReconnectTime = 20;
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<HandlerProbe>(&config, &device->desc, nullptr);
        EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
        EXPECT_EQ(h->GetState(), STATE_RUNNING);
        h->StopKeeplive();
        return *h;
    }
};

// ---- the log ----

// The communication object writes to the logger the handler has now: the one it had before is
// given back (and deleted by its last user) only after the object was told.
TEST_F(HandlerLife, ANewLogFileReachesTheCommunicationObject)
{
    HandlerProbe &p = connected();
    // Another handler keeps second.log, so switching to it shares it and frees PLC.log.
    auto keeper = loggingHandler("Keeper");
    ASSERT_EQ(keeper->SetLogFile(dir.file("second.log").c_str()), RESULT_OK);
    ASSERT_EQ(p.SetLogFile(dir.file("second.log").c_str()), RESULT_OK);
    // A logger made now may take the freed one's place.
    auto other = loggingHandler("Other");
    ASSERT_EQ(other->SetLogFile(dir.file("other.log").c_str()), RESULT_OK);

    p.GetPlcComObject()->AddLogEntry(LOG_INFO, 0, "from the object");
    EXPECT_NE(readFile(dir.file("second.log")).find("[PLC]: from the object"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("other.log")).find("from the object"), std::string::npos);
}

// Logging switched on after the connect: the handler makes "DIVAdizore.log" and the object
// takes the switch and the filter; before the first connect only the configuration changes.
TEST_F(HandlerLife, LoggingSwitchedOnAfterTheConnect)
{
    WorkingFolder folder(dir.path());
    {
        auto before = handler();
        before->SetLogging(1, 0xFFFFFFFFu);
        EXPECT_TRUE(RTS_HANDLE_IS_BAD(before->GetLogFile()));
    }
    EXPECT_NE(access(dir.file("DIVAdizore.log").c_str(), F_OK), 0);

    HandlerProbe &p = connectedWithoutLog();
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(p.GetLogFile()));
    EXPECT_EQ(p.SetLogging(1, LOG_INFO), 1);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(p.GetLogFile()));
    LogOptions *pOptions = nullptr;
    ASSERT_EQ(LogGetOptions(p.GetLogFile(), &pOptions), static_cast<RTS_RESULT>(ERR_OK));
    EXPECT_STREQ(pOptions->szName, "DIVAdizore.log");

    p.GetPlcComObject()->AddLogEntry(LOG_DEBUG, 0, "filtered out");
    p.GetPlcComObject()->AddLogEntry(LOG_INFO, 0, "let through");
    const std::string text = readFile(dir.file("DIVAdizore.log"));
    EXPECT_NE(text.find("[PLC]: let through"), std::string::npos) << text;
    EXPECT_EQ(text.find("filtered out"), std::string::npos) << text;

    // Off again: the object stops as well.
    EXPECT_EQ(p.SetLogging(0, LOG_INFO), 0);
    p.GetPlcComObject()->AddLogEntry(LOG_INFO, 0, "after the switch");
    EXPECT_EQ(readFile(dir.file("DIVAdizore.log")).find("after the switch"), std::string::npos);
}

// Entries of the object and of a worker thread go on while the client switches between two
// log files that nobody else holds, so each switch deletes a logger.
TEST_F(HandlerLife, LogFileSwitchedWhileOthersWrite)
{
    HandlerProbe &p = connected();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            p.GetPlcComObject()->AddLogEntry(LOG_INFO, 0, "object entry");
            p.AddLogEntry(LOG_INFO, ERR_OK, "handler entry");
        }
    });
    for (int i = 0; i < 200; i++)
        ASSERT_EQ(p.SetLogFile(dir.file(i % 2 == 0 ? "a.log" : "b.log").c_str()), RESULT_OK);
    stop = true;
    writer.join();
    p.GetPlcComObject()->AddLogEntry(LOG_INFO, 0, "last entry");
    EXPECT_NE(readFile(dir.file("b.log")).find("[PLC]: last entry"), std::string::npos);
}

// ---- the worker threads ----

// A reconnect thread that has run its cycle is ended by one of two callers only; the other
// finds no thread.
TEST_F(HandlerLife, TwoCallersEndTheSameReconnectThread)
{
    HandlerProbe &p = connected();
    for (int round = 0; round < 30; round++) {
        ASSERT_EQ(p.StartReconnectThread(), RESULT_OK);
        ASSERT_TRUE(eventually([&] { return p.GetReconnectCycles() == 0; }));
        std::atomic<int> ready{0};
        auto end = [&] {
            ready++;
            while (ready < 2) {
            }
            EXPECT_EQ(p.TerminateReconnectThread(), RESULT_OK);
        };
        std::thread a(end);
        std::thread b(end);
        a.join();
        b.join();
    }
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}

// The handler as the exported interface makes it goes while its reconnect thread is inside
// a try: the thread's calls of the handler's own (virtual) operations end before any base part
// of the object is taken apart. The try signals through relaxed atomics only, so nothing but
// the handler's own shutdown orders the thread's calls before the destruction; ThreadSanitizer
// reports the call into the half-destroyed object otherwise.
std::atomic<bool> s_bArmed{false}, s_bInOpen{false}, s_bRelease{false};

CPLCComBase *CreateGone(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler)
{
    CPLCComBase *p = CreateSim(pConfig, pDevice, hLogger, pHandler);
    s_pMade->refuseOpen = true;
    s_pMade->beforeOpen = [] {
        if (!s_bArmed.load(std::memory_order_relaxed))
            return;
        s_bInOpen.store(true, std::memory_order_relaxed);
        qvtest::eventually([] { return s_bRelease.load(std::memory_order_relaxed); }, 5000, 1);
    };
    return p;
}

TEST_F(HandlerLife, DestroyedWhileTheReconnectThreadTries)
{
    PLCHSetComCreator(kTestKind, CreateGone);
    device = std::make_unique<plchtest::Params>(std::vector<std::pair<std::string, std::string>>{});
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = kTestKind;
    config.bLogin = 0;
    config.ulReconnectTime = 1000;
    SetSettingsFileName(settings.c_str());
    for (int round = 0; round < 2; round++) {
        s_bArmed = false;
        s_bInOpen = false;
        s_bRelease = false;
        auto easy = std::make_unique<CEasyDIVAdizore>(&config, &device->desc, nullptr);
        // Asynchronous: the first try fails and the thread goes on trying.
        easy->Connect(0, nullptr, 0);
        s_bArmed.store(true, std::memory_order_relaxed);
        ASSERT_TRUE(qvtest::eventually([] { return s_bInOpen.load(std::memory_order_relaxed); }, 5000, 1))
            << "the reconnect thread did not try again";
        Watchdog watchdog("the handler's destructor", 60);
        s_bRelease.store(true, std::memory_order_relaxed);
        easy.reset();
    }
}

// ---- the locks ----

// The list table's lock lives with the handler: a reader of the table while the client
// disconnects and connects again never finds it deleted or made anew.
TEST_F(HandlerLife, ListTableReadersWhileTheClientReconnects)
{
    HandlerProbe &p = connected();
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            p.CycGetNumOfLists();
            p.CycGetVarListByIndex(0);
        }
    });
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(p.Disconnect(), RESULT_OK);
        EXPECT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}

// Synchronous lists deleted and one-shot reads made while the client disconnects: the offline
// delete and the refused read reach the communication object only under the online access,
// so never after the disconnect deleted it.
TEST_F(HandlerLife, SynchronousListsGoWhileTheClientDisconnects)
{
    HandlerProbe &p = connected();
    char name[] = "v1";
    char *names[] = {name};
    for (int round = 0; round < 10; round++) {
        std::vector<HVARLIST> lists;
        for (int i = 0; i < 20; i++)
            lists.push_back(p.SyncDefineVarList(names, 1, 0, nullptr));
        std::atomic<bool> stop{false};
        std::thread deleter([&] {
            for (HVARLIST h : lists)
                p.SyncDeleteVarList(h);
        });
        std::thread reader([&] {
            while (!stop) {
                PlcVarValue **pp = nullptr;
                uint32_t n = 0;
                HVARLIST h = p.SyncReadVarsFromPlc(names, 1, &pp, &n);
                if (h != nullptr)
                    p.SyncReadVarsFromPlcReleaseValues(h);
            }
        });
        EXPECT_EQ(p.Disconnect(), RESULT_OK);
        deleter.join();
        stop = true;
        reader.join();
        ASSERT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    }
}

// A list deleted while a connect makes the communication object: the offline delete, under
// the online access, reads the object's pointer while the connect, without that access,
// sets it. The two threads signal through relaxed atomics only, so ThreadSanitizer reports a
// pointer that is not read and written whole.
std::atomic<bool> s_bInCreate{false}, s_bDeleted{false};

bool spinUntil(const std::atomic<bool> &flag)
{
    return qvtest::eventually([&] { return flag.load(std::memory_order_relaxed); }, 10000, 1);
}

CPLCComBase *CreateWhileADeleteRuns(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger,
                                    CDIVAdizore *pHandler)
{
    // Made first: the making logs, which would order the delete's reads before the setting.
    CPLCComBase *p = CreateSim(pConfig, pDevice, hLogger, pHandler);
    s_bInCreate.store(true, std::memory_order_relaxed);
    EXPECT_TRUE(spinUntil(s_bDeleted));
    return p;
}

TEST_F(HandlerLife, AListDeletedWhileAConnectMakesTheObject)
{
    HandlerProbe &p = connected();
    char name[] = "v1";
    char *names[] = {name};
    HVARLIST hList = p.SyncDefineVarList(names, 1, 0, nullptr);
    ASSERT_NE(hList, nullptr);
    ASSERT_EQ(p.Disconnect(), RESULT_OK);
    PLCHSetComCreator(kTestKind, CreateWhileADeleteRuns);
    std::thread deleter([&] {
        EXPECT_TRUE(spinUntil(s_bInCreate));
        EXPECT_EQ(p.SyncDeleteVarList(hList), RESULT_OK);
        s_bDeleted.store(true, std::memory_order_relaxed);
    });
    EXPECT_EQ(p.Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK);
    deleter.join();
    EXPECT_EQ(p.GetState(), STATE_RUNNING);
}


// While a client holds a list's variable access and another thread deletes that list (holding
// the online access and the list table, waiting for the variable access), the client's calls
// of the list accessors return.
struct AccessorCase
{
    const char *name;
    std::function<void(HandlerProbe &, HCYCLIST)> call;
};

class AccessorsUnderTheVariableAccess : public HandlerLife, public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(AccessorsUnderTheVariableAccess, ReturnWhileTheListIsDeleted)
{
    HandlerProbe &p = connected();
    Recorder ready;
    // Slow enough that its thread sleeps after the first read.
    HCYCLIST hList = define({"v0"}, 10000, &ready, nullptr);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    ASSERT_EQ(p.CycEnterVarAccess(hList), 1);
    std::thread deleter([&] { p.CycDeleteVarList(hList, 1); });
    // The deleter holds the online access from before it takes the list table until it has
    // the variable access.
    ASSERT_TRUE(eventually([&] {
        long held = 0;
        std::thread([&] {
            held = p.EnterOnlineAccess(0);
            if (held == 0)
                p.LeaveOnlineAccess();
        }).join();
        return held == 13;
    }));
    {
        Watchdog watchdog(GetParam().name, 20);
        GetParam().call(p, hList);
    }
    p.CycLeaveVarAccess(hList);
    deleter.join();
    EXPECT_EQ(p.CycIsValidList(hList), 0);
}

const AccessorCase kAccessors[] = {
    {"CycIsValidList", [](HandlerProbe &p, HCYCLIST h) { p.CycIsValidList(h); }},
    {"CycEnableList", [](HandlerProbe &p, HCYCLIST h) { p.CycEnableList(h); }},
    {"CycDisableList", [](HandlerProbe &p, HCYCLIST h) { p.CycDisableList(h); }},
    {"CycGetUpdateRate", [](HandlerProbe &p, HCYCLIST h) { p.CycGetUpdateRate(h); }},
    {"CycGetOperatingRate", [](HandlerProbe &p, HCYCLIST h) { p.CycGetOperatingRate(h); }},
    {"CycSetUpdateRate", [](HandlerProbe &p, HCYCLIST h) { p.CycSetUpdateRate(h, 50); }},
    {"CycGetSymbolList",
     [](HandlerProbe &p, HCYCLIST h) {
         char **pp = nullptr;
         p.CycGetSymbolList(h, &pp);
     }},
};
INSTANTIATE_TEST_SUITE_P(HandlerLife, AccessorsUnderTheVariableAccess, ::testing::ValuesIn(kAccessors),
                         [](const auto &info) { return std::string(info.param.name); });

// A client holding a list's variable access disconnects while the list's update thread wants
// that access for its next cycle: the update thread does not wait for it holding the online
// access, which the Disconnect needs.
TEST_F(HandlerLife, DisconnectWhileHoldingTheVariableAccess)
{
    HandlerProbe &p = connected();
    Recorder ready;
    HCYCLIST hList = define({"v0", "v1"}, 10, &ready, nullptr);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 1));
    ASSERT_EQ(p.CycEnterVarAccess(hList), 1);
    // The update thread has come to the variable access after the client took it: it either
    // waits there or has let go and says so.
    const size_t entered = logged("->CycEnterVarAccess");
    ASSERT_TRUE(eventually([&] {
        return logged("->CycEnterVarAccess") > entered || logged("values held by a client") > 0;
    }));
    {
        Watchdog watchdog("Disconnect", 30);
        EXPECT_EQ(p.Disconnect(), RESULT_OK);
    }
    p.CycLeaveVarAccess(hList);
    EXPECT_EQ(p.CycIsValidList(hList), 0);
}

// ---- lists kept over a reconnect ----

// The controller comes back with a project in which a variable of a kept list has another
// size: the list compares and keeps its values by the new size.
struct ResizeCase
{
    const char *name;
    size_t before;
    size_t after;
};

class KeptListResized : public HandlerLife, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(KeptListResized, ComparesByTheNewSize)
{
    const ResizeCase &c = GetParam();
    variable("sized", ctlsim::Bytes(c.before, 1));
    const size_t index = responder.variables.size() - 1;
    HandlerProbe &p = connected(1);
    Recorder change, reactivate;
    const uint32_t keep = VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT;
    HCYCLIST hList = define({"sized"}, 20, nullptr, &change, nullptr, keep, &reactivate);
    ASSERT_NE(hList, nullptr);
    ASSERT_TRUE(change.waitFor(CALLBACK_DATA_CHANGED, 1));

    s_pMade->failNext = 1000000;
    ASSERT_TRUE(waitLogged("set inactive, not deleted at disconnect", 1));
    store([&](plchcyc::V3Responder &r) { r.variables[index].value = ctlsim::Bytes(c.after, 2); });
    s_pMade->failNext = 0;
    ASSERT_TRUE(waitState(STATE_RUNNING));
    ASSERT_TRUE(waitLogged("set active, UpdateThread started", 1));
    ASSERT_TRUE(change.waitFor(CALLBACK_DATA_CHANGED, 2));

    // A change in the last byte of the new size is one.
    const size_t seen = change.count(CALLBACK_DATA_CHANGED);
    store([&](plchcyc::V3Responder &r) { r.variables[index].value[c.after - 1] = 7; });
    ASSERT_TRUE(change.waitFor(CALLBACK_DATA_CHANGED, seen + 1));
    ASSERT_EQ(p.CycEnterVarAccess(hList), 1);
    PlcVarValue **pp = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(p.CycReadVars(hList, &pp, &n), 0);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(pp[0]->byData[c.after - 1], 7);
    p.CycLeaveVarAccess(hList);
}

const ResizeCase kResizes[] = {
    {"shrunk", 64, 2},
    {"grown", 2, 64},
};
INSTANTIATE_TEST_SUITE_P(HandlerLife, KeptListResized, ::testing::ValuesIn(kResizes),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the configuration ----

// Shortcuts and SetConfig replace the controller's name that every thread's log line reads,
// while another thread writes lines. The controller is configured inactive, so each connect
// answers at once.
TEST_F(HandlerLife, ConfigurationChangedWhileOthersLog)
{
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = kTestKind;
    config.bActive = 0;
    config.bLogToFile = 1;
    config.ulLogFilter = 0xFFFFFFFFu;
    SetSettingsFileName(settings.c_str());
    auto easy = std::make_unique<CEasyDIVAdizore>(&config, nullptr, nullptr);
    ASSERT_EQ(easy->SetLogFile(dir.file("easy.log").c_str()), RESULT_OK);
    PlcConfig other;
    other.pszName = UtlStrDup("Another name of some length");
    other.it = kTestKind;
    other.bActive = 0;
    other.bLogToFile = 1;
    other.ulLogFilter = 0xFFFFFFFFu;

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            easy->AddLogEntry(LOG_INFO, ERR_OK, "line");
            PlcConfig copy;
            PlcConfig *pCopy = &copy;
            easy->GetConfig(&pCopy, nullptr);
        }
    });
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(easy->ConnectTcpipViaArti3("127.0.0.1", 11740, 0, 0xFFFFFFFFu, nullptr), 4);
        EXPECT_EQ(easy->SetConfig(&other, nullptr), RESULT_OK);
        EXPECT_EQ(easy->ConnectViaArti3("0001.0002", 0, 0xFFFFFFFFu, nullptr), 4);
    }
    stop = true;
    writer.join();
    EXPECT_NE(readFile(dir.file("easy.log")).find("[PLC_Inst"), std::string::npos);
}

// ---- waiting ----

// The times the threads of the process gave up the processor: each sleep, each wait.
uint64_t wakeUps()
{
    uint64_t n = 0;
    DIR *d = opendir("/proc/self/task");
    if (d == nullptr)
        return 0;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                n += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    closedir(d);
    return n;
}

double wakeUpsPerSecond(int ms)
{
    const auto start = std::chrono::steady_clock::now();
    const uint64_t before = wakeUps();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const uint64_t n = wakeUps() - before;
    return static_cast<double>(n) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An idle handler with 100 lists at 100 ms wakes about as often as its lists' rates ask (1,000
// times a second), not at every poll step of its waits (100 a list). What
// the process does without lists (the runtime's 10 ms cycle, the keep-alive thread) is
// measured first and not counted.
TEST_F(HandlerLife, IdleListsWakeAtTheirRate)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's own slowness adds waits on every lock";
#endif
    HandlerProbe &p = connected();
    // The default filter: the traces of every cycle are not written.
    p.SetLogging(1, 15);
    const double base = wakeUpsPerSecond(1000);
    std::vector<HCYCLIST> lists;
    Recorder ready;
    const int nLists = 100;
    for (int i = 0; i < nLists; i++) {
        lists.push_back(define({"v0"}, 100, i == 0 ? &ready : nullptr, nullptr));
        ASSERT_NE(lists.back(), nullptr);
    }
    ASSERT_TRUE(ready.waitFor(CALLBACK_UPDATE_READY, 2));
    const double loaded = wakeUpsPerSecond(2000);
    const double perList = (loaded - base) / nLists;
    std::printf("idle: %.0f wake-ups a second without lists, %.0f with %d lists at 100 ms: %.1f a list\n", base,
                loaded, nLists, perList);
    // Unloaded it is about 10.5 (1.05 times the rate); other work on the machine lengthens the
    // lock waits, so the bound keeps room while a poll of 10 ms (100 a list) stays far above it.
    EXPECT_LE(perList, 2.0 * 10);
    for (HCYCLIST h : lists)
        EXPECT_EQ(p.CycDeleteVarList(h, 0), 0);
}

} // namespace
