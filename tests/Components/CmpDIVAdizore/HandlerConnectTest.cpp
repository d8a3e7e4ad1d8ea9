// Connecting a handler to a scripted controller: the refusals of Connect, the login and its
// credentials, the online access lock, the results of online services, the reconnect and
// keep-alive cycles on a hand-moved clock, the gateway password, and a Disconnect while the
// controller does not answer.
#include "HandlerRuntime.h"
#include "ScanClient.h"
#include "ScriptedCom.h"
#include "V3SimCreator.h"

#include <PLCComFactory.h>
#include <PLCComV2.h>

#include <qvtest/countedwait.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::HandlerRuntime;
using plchtest::LogLineHolding;
using plchtest::ScriptedCom;

// The scripted object the next Connect of the test kind gets.
ScriptedCom *s_pNext = nullptr;
std::atomic<int> s_created{0};

CPLCComBase *CreateScripted(PlcConfig *, PlcDeviceDesc *, RTS_HANDLE, CDIVAdizore *)
{
    s_created++;
    ScriptedCom *p = s_pNext;
    s_pNext = nullptr;
    return p;
}

// Answers the credential requests from a list; past its end it refuses.
class Client : public CDIVAdizoreCallback
{
public:
    Client() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long RequestCredentials(CDIVAdizore *, RequestCredentialsType type, char *pUserName, uint32_t userNameBufSize,
                            char *pPassword, uint32_t passwordBufSize) override
    {
        types.push_back(type);
        if (answers.empty())
            return 58;
        std::snprintf(pUserName, userNameBufSize, "%s", answers.front().first.c_str());
        std::snprintf(pPassword, passwordBufSize, "%s", answers.front().second.c_str());
        answers.erase(answers.begin());
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> answers;
    std::vector<RequestCredentialsType> types;
};

// The test kind stands for IT_ARTI3, which has no creator of its own yet.

class HandlerConnect : public HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        previous = PLCHSetComCreator(kTestKind, CreateScripted);
        s_created = 0;
    }
    void TearDown() override
    {
        PLCHSetComCreator(kTestKind, previous);
        delete s_pNext;
        s_pNext = nullptr;
        HandlerRuntime::TearDown();
    }
    // A handler of the test kind whose next object is com (the handler owns it then).
    template <typename Handler = HandlerProbe>
    std::unique_ptr<Handler> scripted(ScriptedCom *com, const char *name = "PLC1", uint32_t reconnectTime = 20000)
    {
        PlcConfig config;
        config.pszName = UtlStrDup(name);
        config.it = kTestKind;
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulReconnectTime = reconnectTime;
        SetSettingsFileName(settings.c_str());
        auto h = std::make_unique<Handler>(&config, nullptr, nullptr);
        EXPECT_EQ(h->SetLogFile(dir.file(std::string(name) + ".log").c_str()), RESULT_OK);
        s_pNext = com;
        return h;
    }
    // The keep-alive thread has written its last line.
    bool keepAliveEnded() const
    {
        for (const rtstest::LogLine &line : log.lines())
            if (line.text.find("KeepAliveThread (Id = ") != std::string::npos &&
                line.text.find(") terminates") != std::string::npos)
                return true;
        return false;
    }
    // Waits in real time, bounded, for a condition a handler thread brings about.
    static bool eventually(const std::function<bool()> &condition, int ms = 10000)
    {
        for (int waited = 0; waited < ms; waited += 2) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    PFPLCCOMCREATOR previous = nullptr;
};

// ---- refusals of Connect ----

TEST_F(HandlerConnect, InactiveInvalidAndWithoutClass)
{
    auto inactive = scripted(new ScriptedCom());
    inactive->config()->bActive = 0;
    EXPECT_EQ(inactive->Connect(0xFFFFFFFFu, nullptr, 0), 4);
    EXPECT_EQ(s_created, 0);
    EXPECT_EQ(inactive->GetPlcComObject(), nullptr);

    auto invalid = handler();
    invalid->config()->it = IT_INVALID;
    EXPECT_EQ(invalid->Connect(0xFFFFFFFFu, nullptr, 0), 8);

    auto unconfigured = handler();
    unconfigured->SetState(STATE_NO_CONFIGURATION);
    EXPECT_EQ(unconfigured->Connect(0xFFFFFFFFu, nullptr, 0), 8);

    auto noClass = handler();
    noClass->config()->it = IT_GATEWAY3;
    PFPLCCOMCREATOR pfBefore = PLCHSetComCreator(IT_GATEWAY3, nullptr);
    EXPECT_EQ(noClass->Connect(0xFFFFFFFFu, nullptr, 0), 6);
    EXPECT_EQ(noClass->GetPlcComObject(), nullptr);
    PLCHSetComCreator(IT_GATEWAY3, pfBefore);
}

struct V2Case
{
    const char *name;
    ItfType it;
    const char *used;
};

const V2Case kV2Kinds[] = {
    {"Simulation", IT_SIMULATION, "CDIVAdizore: Interface: IT_SIMULATION used"},
    {"ARTI", IT_ARTI, "CDIVAdizore: Interface: IT_ARTI used"},
    {"Gateway", IT_GATEWAY, "CDIVAdizore: Interface: IT_GATEWAY used"},
    {"Direct", IT_DIRECT, "CDIVAdizore: Interface: IT_DIRECT used"},
};

class V2Connect : public HandlerConnect, public ::testing::WithParamInterface<V2Case> {};

TEST_P(V2Connect, IsNotSupported)
{
    auto h = loggingHandler("PLC1");
    ASSERT_EQ(h->SetLogFile(dir.file("PLC1.log").c_str()), RESULT_OK);
    h->config()->it = GetParam().it;
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 10);
    EXPECT_TRUE(log.contains(GetParam().used));
    EXPECT_TRUE(log.contains("CDIVAdizore::Connect(): Init of PLCCOM object failed with status "
                             "PLCCOMSTATUS_NOT_SUPPORTED"));
    // The object stays for the next attempt, which refuses alike.
    ASSERT_NE(h->GetPlcComObject(), nullptr);
    EXPECT_EQ(h->GetPlcComObject()->GetStatus(), PLCCOMSTATUS_NOT_SUPPORTED);
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 10);
}
INSTANTIATE_TEST_SUITE_P(HandlerConnect, V2Connect, ::testing::ValuesIn(kV2Kinds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandlerConnect, RuntimeThatDidNotStart)
{
    auto h = scripted(new ScriptedCom());
    DIVAdizoreSetInitResult(ERR_FAILED);
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 21);
    DIVAdizoreSetInitResult(ERR_OK);
    EXPECT_EQ(s_created, 0);
}

TEST_F(HandlerConnect, SynchronousConnectRunsAndStays)
{
    auto *com = new ScriptedCom();
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    EXPECT_EQ(h->GetState(), STATE_RUNNING);
    EXPECT_EQ(com->calls("Open"), 1);
    EXPECT_EQ(com->clientName, "DIVAdizore based client");
    // Already running: at once, nothing more is opened.
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    EXPECT_EQ(com->calls("Open"), 1);
    // The client information is fixed by the first connect.
    EXPECT_EQ(h->SetClientInformation("Other", "V", "1", 3), RESULT_FAILED);
    auto deleted = com->deleted;
    EXPECT_EQ(h->Disconnect(), 0);
    EXPECT_TRUE(deleted->load());
    EXPECT_EQ(h->GetState(), STATE_DISCONNECT);
    EXPECT_EQ(h->Disconnect(), RESULT_FAILED);
}

// Making the object may take long (drivers are loaded, a shared flag is waited for, TLS is set
// up): a log line that another thread of the handler writes meanwhile does not wait for it.
std::atomic<bool> s_making{false};
std::atomic<bool> s_made{false};

CPLCComBase *CreateSlowly(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler)
{
    s_making = true;
    for (int waited = 0; !s_made && waited < 20000; waited += 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return CreateScripted(pConfig, pDevice, hLogger, pHandler);
}

TEST_F(HandlerConnect, ALogLineWhileTheObjectIsMadeReturnsAtOnce)
{
    auto h = scripted(new ScriptedCom());
    PLCHSetComCreator(kTestKind, CreateSlowly);
    s_making = false;
    s_made = false;
    std::atomic<long> connected{-100};
    std::thread connecting([&] { connected = h->Connect(0xFFFFFFFFu, nullptr, 0); });
    ASSERT_TRUE(eventually([] { return s_making.load(); }));
    std::atomic<bool> written{false};
    std::thread logging([&] {
        h->AddLogEntry(LOG_INFO, ERR_OK, "written while the object is made");
        written = true;
    });
    EXPECT_TRUE(eventually([&] { return written.load(); }, 2000));
    s_made = true;
    logging.join();
    connecting.join();
    EXPECT_EQ(connected.load(), 0);
    EXPECT_TRUE(log.contains("written while the object is made"));
    EXPECT_EQ(h->Disconnect(), 0);
}

TEST_F(HandlerConnect, ClientInformationBeforeTheFirstConnect)
{
    auto *com = new ScriptedCom();
    auto h = scripted(com);
    EXPECT_EQ(h->SetClientInformation("HMI", "Vendor", "2.0", 7), RESULT_OK);
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    EXPECT_EQ(com->clientName, "HMI");
}

TEST_F(HandlerConnect, SymbolsLoadedOfflineWhenTheControllerIsOff)
{
    auto *com = new ScriptedCom();
    com->results("Open", {-1});
    com->results("LoadSymbolsOffline", {0});
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0, nullptr, 1), 16);
    EXPECT_EQ(h->GetState(), STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED);
    // The thread goes on trying; it is ended before the handler's derived part goes.
    EXPECT_EQ(h->Disconnect(), 0);
}

TEST_F(HandlerConnect, SecondAsynchronousConnectWhileTheThreadRuns)
{
    auto *com = new ScriptedCom();
    com->shutLatch();
    com->results("Open", {-1});
    auto h = scripted(com);
    // -2 with no wait time: back at once with the last error stored, 0 so far.
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("OpenEntered") == 1; }));
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 15);
    com->openLatch();
    EXPECT_EQ(h->Disconnect(), 0);
}

// ---- the connect cycle's symbol and connection checks ----

struct CycleCase
{
    const char *name;
    int loadSymbols;
    const char *op;  // the scripted operation
    long opResult;
    long connect;    // Connect's result
    DIVADIZORE_STATE state;
};

const CycleCase kCycles[] = {
    {"symbols_loaded", 1, "LoadSymbols", 0, 0, STATE_RUNNING},
    {"symbols_fatal", 1, "LoadSymbols", -301, 1, STATE_PLC_NOT_CONNECTED},
    {"symbols_failed", 1, "LoadSymbols", -5, 5, STATE_NO_SYMBOLS},
    {"project_fatal", 1, "CheckProjectIds", -301, 1, STATE_PLC_NOT_CONNECTED},
    {"project_differs", 1, "CheckProjectIds", -1, 5, STATE_NO_SYMBOLS},
    {"duplicate_name", 0, "CheckConnectResult", -526, 31, STATE_PLC_NOT_CONNECTED},
    {"connect_result", 0, "CheckConnectResult", -9, -1, STATE_PLC_NOT_CONNECTED},
    {"duplicate_name_after_symbols", 1, "CheckConnectResult", -526, 31, STATE_PLC_NOT_CONNECTED},
};

class ConnectCycle : public HandlerConnect, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ConnectCycle, EndsInItsState)
{
    auto *com = new ScriptedCom();
    com->results(GetParam().op, {GetParam().opResult});
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, GetParam().loadSymbols), GetParam().connect);
    EXPECT_EQ(h->GetState(), GetParam().state);
    if (GetParam().connect == 0) {
        EXPECT_TRUE(log.contains("CDIVAdizore: 0 symbols available"));
    }
}
INSTANTIATE_TEST_SUITE_P(HandlerConnect, ConnectCycle, ::testing::ValuesIn(kCycles),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- login ----

struct LoginCase
{
    const char *name;
    long login;
    long expected;
};

const LoginCase kLogins[] = {
    {"ok", 0, 0},           {"refused_v2", -301, 7},  {"credentials", -548, 55}, {"no_user_management", -550, 57},
    {"login_547", -547, 54}, {"login_551", -551, 59}, {"other", -5, 2},
};

class LoginMapping : public HandlerConnect, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginMapping, GivesTheHandlerResult)
{
    auto *com = new ScriptedCom();
    com->results("Login", {GetParam().login});
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), GetParam().expected);
    // A failed cycle closes the channel; credential errors stay until the configuration changes.
    EXPECT_EQ(h->GetState(), GetParam().expected == 0 ? STATE_RUNNING
                             : GetParam().expected == 55 || GetParam().expected == 57 ? STATE_PLC_CONFIG_ERROR
                                                                                      : STATE_PLC_NOT_CONNECTED);
}
INSTANTIATE_TEST_SUITE_P(HandlerConnect, LoginMapping, ::testing::ValuesIn(kLogins),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandlerConnect, CredentialLoop)
{
    // The clients outlive their handlers, which tell them of the end.
    Client client;
    Client none;
    auto *com = new ScriptedCom();
    com->results("Login", {-548, -548, 0});
    auto h = scripted(com);
    client.answers = {{"wrong", "a"}, {"admin", "b"}};
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, &client, 0), 0);
    EXPECT_EQ(com->calls("Login"), 3);
    EXPECT_EQ(com->lastUser, "admin");
    ASSERT_EQ(client.types.size(), 2u);
    EXPECT_EQ(client.types[0], REQ_CREDENTIALS_V3_PLC_USR_PWD);
    // A client that refuses ends the loop at once; the login result decides.
    auto *refused = new ScriptedCom();
    refused->results("Login", {-548});
    auto other = scripted(refused, "PLC2");
    EXPECT_EQ(other->Connect(0xFFFFFFFFu, &none, 0), 55);
    EXPECT_EQ(refused->calls("Login"), 1);
    EXPECT_EQ(none.types.size(), 1u);
}

TEST_F(HandlerConnect, WrongPasswordEndsTheReconnectThreadAfterOneCycle)
{
    auto *com = new ScriptedCom();
    com->results("Login", {-548});
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0, nullptr, 0), 55);
    ASSERT_TRUE(eventually([&] { return h->GetReconnectCycles() == 0; }));
    EXPECT_EQ(h->GetState(), STATE_PLC_CONFIG_ERROR);
    EXPECT_EQ(com->calls("Open"), 1);
    EXPECT_EQ(log.count("Reconnect cycle begin"), 1u);
    // The ended thread is reclaimed, not taken for a running one; the next cycle does not
    // try again with the refused credentials.
    EXPECT_EQ(h->Connect(0, nullptr, 0), 55);
    ASSERT_TRUE(eventually([&] { return h->GetReconnectCycles() == 0; }));
    EXPECT_EQ(log.count("Reconnect cycle begin"), 2u);
    EXPECT_EQ(com->calls("Open"), 1);
    EXPECT_EQ(h->GetState(), STATE_PLC_CONFIG_ERROR);
}

// ---- online access and results ----

TEST_F(HandlerConnect, OnlineAccessTimeOutOfZero)
{
    auto h = handler();
    EXPECT_EQ(h->EnterOnlineAccess(0), 13);
    EXPECT_EQ(h->EnterOnlineAccess(0xFFFFFFFFu), 0);
    EXPECT_EQ(h->EnterOnlineAccess(0xFFFFFFFFu), 0);  // recursive
    EXPECT_EQ(h->LeaveOnlineAccess(), 0);
    EXPECT_EQ(h->LeaveOnlineAccess(), 0);
    // Held by another thread: refused after the time-out on the runtime's clock.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        h->EnterOnlineAccess(0xFFFFFFFFu);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h->LeaveOnlineAccess();
    });
    ASSERT_TRUE(eventually([&] { return held.load(); }));
    EXPECT_EQ(h->EnterOnlineAccess(50), 13);
    release = true;
    holder.join();
    EXPECT_EQ(h->EnterOnlineAccess(1000), 0);
    h->LeaveOnlineAccess();
}

struct OnlineResultCase
{
    const char *name;
    long result;
    DIVADIZORE_STATE state;  // after, from STATE_RUNNING
    long lastError;          // -100: unchanged
    const char *line;        // null: none
};

const OnlineResultCase kOnlineResults[] = {
    {"ok", 0, STATE_RUNNING, -100, nullptr},
    {"not_supported", -2, STATE_RUNNING, -100, nullptr},
    {"parameter", -517, STATE_RUNNING, -100, nullptr},
    {"r528", -528, STATE_RUNNING, -100, nullptr},
    {"r532", -532, STATE_RUNNING, -100, nullptr},
    {"no_project", -513, STATE_NO_SYMBOLS, -100, "CDIVAdizore: no project or symbols changed"},
    {"no_program", -515, STATE_NO_SYMBOLS, -100, "CDIVAdizore: no project or symbols changed"},
    {"gateway_shutdown", -516, STATE_PLC_NOT_CONNECTED, -100, "CDIVAdizore: Remote Gateway was asked to shutdown"},
    {"rights", -548, STATE_PLC_CONNECT_ERROR, 55, "CDIVAdizore: Access error, missing user rights"},
    {"user_management", -550, STATE_PLC_CONNECT_ERROR, 57, "no user management is active."},
    {"other", -1, STATE_PLC_NOT_CONNECTED, -100, "CDIVAdizore: Communication error occurred"},
};

class OnlineResult : public HandlerConnect, public ::testing::WithParamInterface<OnlineResultCase> {};

TEST_P(OnlineResult, TurnsIntoAState)
{
    auto *com = new ScriptedCom();
    auto h = scripted(com, "PLC1", 0xFFFFFFFFu);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    h->SetLastError(-100);
    log.clear();
    EXPECT_EQ(h->HandleOnlineResult(GetParam().result), GetParam().result);
    EXPECT_EQ(h->GetState(), GetParam().state);
    EXPECT_EQ(h->GetLastError(), GetParam().lastError);
    if (GetParam().line != nullptr) {
        EXPECT_TRUE(log.contains(GetParam().line));
    }
    // No reconnect thread by configuration.
    EXPECT_EQ(h->HandleOnlineErrorResult(GetParam().result), GetParam().result);
    EXPECT_EQ(log.contains("CDIVAdizore: Start ReconnectThread denied by configuration"),
              GetParam().state != STATE_RUNNING);
    EXPECT_EQ(h->GetReconnectCycles(), 0);
}
INSTANTIATE_TEST_SUITE_P(HandlerConnect, OnlineResult, ::testing::ValuesIn(kOnlineResults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandlerConnect, ErrorResultStartsTheReconnectThread)
{
    auto *com = new ScriptedCom();
    auto h = scripted(com);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    h->HandleOnlineResult(-1);
    EXPECT_EQ(h->HandleOnlineErrorResult(-1), -1);
    EXPECT_TRUE(log.contains("CDIVAdizore: Start reconnect"));
    // Its cycle closes the channel and connects again.
    ASSERT_TRUE(eventually([&] { return h->GetState() == STATE_RUNNING && h->GetReconnectCycles() == 0; }));
    EXPECT_EQ(com->calls("Open"), 2);
    EXPECT_EQ(h->Disconnect(), 0);
}

// ---- cycles on the hand-moved clock ----

TEST_F(HandlerConnect, ReconnectCyclesFollowTheirPeriod)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    com->results("Open", {-1});
    auto h = scripted(com, "PLC1", 1000);
    // No wait: back at once with what the first cycle stored so far, nothing or its
    // failed open (1) when that cycle was quicker than the return (a busy machine).
    const long first = h->Connect(0xFFFFFFFEu, nullptr, 0);
    EXPECT_TRUE(first == 0 || first == 1) << first;
    for (int cycle = 1; cycle <= 3; cycle++) {
        const std::string begin = "Reconnect[" + std::to_string(cycle) + "]: Reconnect cycle begin...";
        const std::string end = "Reconnect[" + std::to_string(cycle) + "]: Reconnect cycle end";
        if (cycle > 1) {
            clock.advanceMs(999);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(log.contains(begin)) << "cycle " << cycle << " began early";
            clock.advanceMs(1);
        }
        ASSERT_TRUE(eventually([&] { return log.contains(end); })) << "cycle " << cycle;
        EXPECT_EQ(log.count(begin), 1u);
    }
    EXPECT_EQ(com->calls("Open"), 3);
    EXPECT_EQ(h->Disconnect(), 0);
    EXPECT_TRUE(log.contains("CDIVAdizore: ReconnectThread() ends with STATE_DISCONNECT"));
}

TEST_F(HandlerConnect, ConnectOnlyRunsOneCycle)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    com->results("Open", {-1});
    auto h = scripted(com, "PLC1", 1000);
    PlcDeviceDesc device;
    device.ulNumParams = 1;
    device.ppd = new PlcParameterDesc[1]();
    device.ppd[0].pszName = UtlStrDup("ConnectOnly");
    device.ppd[0].pParameter = new PlcParameter{PLC_PT_ULONG, {}};
    device.ppd[0].pParameter->Value.dw = 1;
    ASSERT_EQ(h->SetConfig(nullptr, &device), 0);
    UtlDeletePlcDeviceDesc(&device);
    // No wait: back at once with what the cycle stored so far, nothing or its failed open (1)
    // when the cycle was quicker than the return (a busy machine).
    const long first = h->Connect(0xFFFFFFFEu, nullptr, 0);
    EXPECT_TRUE(first == 0 || first == 1) << first;
    ASSERT_TRUE(eventually([&] { return h->GetReconnectCycles() == 0 && log.contains("Reconnect cycle end"); }));
    clock.advanceMs(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(com->calls("Open"), 1);
    EXPECT_EQ(com->calls("Login"), 0);
}

TEST_F(HandlerConnect, KeepAliveSkipChecksEveryOtherCycle)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    auto h = scripted(com);
    h->keepAliveSkip() = 1;
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    const uint32_t period = h->keepAliveSleepTime();
    // Cycles 1, 3 and 5 check; 2 and 4 do not.
    const int expected[] = {1, 1, 2, 2, 3};
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 1; }));
    for (int cycle = 2; cycle <= 5; cycle++) {
        clock.advanceMs(period);
        if (expected[cycle - 1] > expected[cycle - 2]) {
            ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == expected[cycle - 1]; }))
                << "cycle " << cycle;
        } else {
            // The thread sleeps in steps of 200 ms: after two of them it has seen the time and
            // begun its next wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            EXPECT_EQ(com->calls("CheckConnection"), expected[cycle - 1]) << "cycle " << cycle;
        }
    }
    EXPECT_EQ(h->Disconnect(), 0);
}

// A keep-alive thread that ended by itself (its state left STATE_RUNNING) is joined when the
// next one starts: its handle, still set, must not pass for a thread that checks the
// connection.
TEST_F(HandlerConnect, AKeepAliveThatEndedIsReplaced)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    auto h = scripted(com);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 1; }));
    h->SetState(STATE_NO_SYMBOLS);
    clock.advanceMs(h->keepAliveSleepTime());
    ASSERT_TRUE(eventually([&] { return keepAliveEnded(); }));
    h->SetState(STATE_RUNNING);
    EXPECT_EQ(h->CreateKeepAliveThread(), 0);
    EXPECT_TRUE(eventually([&] { return com->calls("CheckConnection") == 2; }));
    EXPECT_EQ(h->Disconnect(), 0);
}

// While held, a caller of GetTimeout waits inside it, and so keeps the handler's owner
// semaphore, which a worker thread takes once more at its end.
class TimeoutHoldingCom : public ScriptedCom
{
public:
    uint32_t GetTimeout() override
    {
        if (holding) {
            inside = true;
            while (holding)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ScriptedCom::GetTimeout();
    }
    std::atomic<bool> holding{false};
    std::atomic<bool> inside{false};
};

// One on its way out (it saw the state leave STATE_RUNNING, its running flag still up) when
// the next is asked for, as on a busy machine: it is waited for and replaced, not taken for a
// thread that still checks the connection.
TEST_F(HandlerConnect, AKeepAliveOnItsWayOutIsReplaced)
{
    rtstest::ManualClock clock;
    auto *com = new TimeoutHoldingCom();
    auto h = scripted(com);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 1; }));
    com->holding = true;
    std::thread holder([&] { h->GetTimeout(); });
    const bool held = eventually([&] { return com->inside.load(); });
    h->SetState(STATE_NO_SYMBOLS);
    clock.advanceMs(h->keepAliveSleepTime());
    const bool ended = eventually([&] { return keepAliveEnded(); });
    h->SetState(STATE_RUNNING);
    // Its end waits 300 ms longer than this ask.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        com->holding = false;
    });
    EXPECT_EQ(h->CreateKeepAliveThread(), 0);
    releaser.join();
    holder.join();
    ASSERT_TRUE(held);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(eventually([&] { return com->calls("CheckConnection") == 2; }));
    EXPECT_EQ(h->Disconnect(), 0);
}

// Holds the reconnect thread, once armed, at the line that tells how it ends, which comes
// after its last look at the state: until the thread is asked to end, or until a keep-alive
// thread has ended since.
class ReconnectEndHolding : public LogLineHolding
{
public:
    using LogLineHolding::LogLineHolding;
    std::atomic<int> keepAlivesEnded{0};

protected:
    const char *holdAt() const override { return "CDIVAdizore: ReconnectThread ends with STATE_RUNNING"; }
    void seen(const char *format) override
    {
        if (std::strcmp(format, "CDIVAdizore: KeepAliveThread (Id = 0x%X) terminates") == 0)
            keepAlivesEnded++;
    }
    std::function<bool()> letGo() override
    {
        const int endedBefore = keepAlivesEnded;
        return [this, endedBefore] { return keepAlivesEnded != endedBefore; };
    }
};

// A keep-alive that sees the connection lost while the reconnect thread that made it is on its
// way out (past its last look at the state, its running flag still up): the start it asks for
// waits for that thread and replaces it, and the handle is running again at once, on a clock
// that stands still. Before, the start took the thread for one that still reconnects, and the
// handle stayed STATE_PLC_NOT_CONNECTED until the client acted.
TEST_F(HandlerConnect, AReconnectThreadOnItsWayOutIsReplaced)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    auto h = scripted<ReconnectEndHolding>(com);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 1; }));
    // A loss the client saw starts the reconnect thread; its cycle connects again and starts
    // the next keep-alive thread, whose first check passes.
    h->armed = true;
    h->HandleOnlineResult(-1);
    EXPECT_EQ(h->HandleOnlineErrorResult(-1), -1);
    ASSERT_TRUE(eventually([&] { return h->held.load(); }));
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 2; }));
    EXPECT_EQ(h->GetState(), STATE_RUNNING);
    // Its next check, the third, fails while the reconnect thread is held.
    com->results("CheckConnection", {0, 0, -1, 0});
    clock.advanceMs(h->keepAliveSleepTime());
    ASSERT_TRUE(eventually([&] { return com->calls("CheckConnection") == 3; }));
    EXPECT_TRUE(eventually([&] { return h->GetState() == STATE_RUNNING && com->calls("Open") == 3; }))
        << "state " << h->GetState() << ", " << com->calls("Open") << " opens";
    EXPECT_EQ(h->Disconnect(), 0);
}

// The session id may be asked for from any thread, as the time-out: a Disconnect meanwhile
// deletes the object only once that call has left it.
std::atomic<bool> s_sessionAsked{false};
std::atomic<bool> s_sessionRelease{false};

class HeldSession : public ScriptedCom
{
public:
    uint32_t GetSessionId() override
    {
        s_sessionAsked = true;
        while (!s_sessionRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 7;
    }
};

TEST_F(HandlerConnect, ADisconnectWaitsForTheSessionIdsRead)
{
    s_sessionAsked = false;
    s_sessionRelease = false;
    auto *com = new HeldSession();
    auto deleted = com->deleted;
    auto h = scripted(com);
    ASSERT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), 0);
    std::atomic<uint32_t> id{0};
    std::thread asking([&] { id = h->GetDeviceSessionId(); });
    ASSERT_TRUE(eventually([] { return s_sessionAsked.load(); }));
    std::atomic<long> disconnected{-100};
    std::thread disconnecting([&] { disconnected = h->Disconnect(); });
    // The Disconnect ends the keep-alive thread and logs out first.
    EXPECT_FALSE(eventually([&] { return deleted->load(); }, 1000)) << "the object went while a call was inside it";
    s_sessionRelease = true;
    asking.join();
    disconnecting.join();
    EXPECT_EQ(id.load(), 7u);
    EXPECT_EQ(disconnected.load(), 0);
    EXPECT_TRUE(deleted->load());
    EXPECT_EQ(h->GetDeviceSessionId(), 0u);
}

// ---- gateway password ----

class ScriptedGateway : public CPLCComGateway
{
public:
    using CPLCComGateway::CPLCComGateway;
    long Open() override { return opens++ == 0 ? -548 : 0; }
    long Close() override { return 0; }
    int opens = 0;
};

class OkGateway : public ScriptedGateway
{
public:
    OkGateway(PlcConfig *c, PlcDeviceDesc *d, RTS_HANDLE l) : ScriptedGateway(c, d, l) { m_Status = PLCCOMSTATUS_OK; }
};

CPLCComBase *CreateOkGateway(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    return new OkGateway(pConfig, pDevice, hLogger);
}

TEST_F(HandlerConnect, GatewayPasswordFromTheClientLastsOneConnection)
{
    PFPLCCOMCREATOR before = PLCHSetComCreator(IT_GATEWAY, CreateOkGateway);
    Client client;
    auto h = loggingHandler("GW");
    PlcConfig config;
    config.pszName = UtlStrDup("GW");
    config.it = IT_GATEWAY;
    config.bLogin = 0;
    config.gwc = new GatewayConnection();
    config.gwc->pszPassword = UtlStrDup("configured");
    ASSERT_EQ(h->SetConfig(&config, nullptr), 0);
    client.answers = {{"", "entered"}};
    EXPECT_EQ(h->Connect(0xFFFFFFFFu, &client, 0), 0);
    ASSERT_EQ(client.types.size(), 1u);
    EXPECT_EQ(client.types[0], REQ_CREDENTIALS_V2_GW_PWD);
    EXPECT_STREQ(h->config()->gwc->pszPassword, "entered");
    EXPECT_EQ(h->DisconnectPlc(0), 0);
    EXPECT_STREQ(h->config()->gwc->pszPassword, "configured");
    EXPECT_EQ(h->Disconnect(), 0);
    PLCHSetComCreator(IT_GATEWAY, before);
}

// ---- a controller that does not answer ----

TEST_F(HandlerConnect, DisconnectWhileOpenBlocksKillsNothing)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    com->shutLatch();
    com->results("Open", {-1});
    // 3 tries of 1000 ms: the end of the thread is awaited its minimum of 5000 ms.
    com->SetTimeout(1000);
    auto deleted = com->deleted;
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    // The reconnect thread waits in Open, holding the online access; this Open does not heed
    // the abort of the exchanges either, which gives it 5000 ms more.
    ASSERT_TRUE(eventually([&] { return com->calls("OpenEntered") == 1; }));
    EXPECT_EQ(h->EnterOnlineAccess(0), 13);
    long result = 0;
    const uint64_t moved = whileClockMoves(clock, 100, 10000, [&] { result = h->Disconnect(); });
    EXPECT_EQ(result, 7);
    EXPECT_LT(moved, 11000u);
    EXPECT_TRUE(com->ExchangesAborted()) << "left aborted for the thread's own end";
    EXPECT_TRUE(log.contains("Exit ReconnectThread failed"));
    EXPECT_FALSE(deleted->load());
    // Once Open returns the thread ends, and the object goes with it.
    com->openLatch();
    ASSERT_TRUE(eventually([&] { return deleted->load() && h->GetPlcComObject() == nullptr; }));
}

// The wait for the reconnect thread's end is the retries times the time-out: 3 times
// 0x55555556 ms must not wrap to 2 ms and so shrink to the minimum of 5000 ms.
TEST_F(HandlerConnect, EndOfTheReconnectThreadAfterALongTimeOut)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    com->shutLatch();
    com->results("Open", {-1});
    com->SetTimeout(0x55555556u);
    ASSERT_EQ(com->GetRetries(), 3u);
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("OpenEntered") == 1; }));
    std::atomic<long> result{-100};
    std::thread disconnect([&] { result = h->Disconnect(); });
    // Twice the minimum on the clock, in steps the Disconnect's wait sees one by one.
    for (int moved = 0; moved < 10000 && result == -100; moved += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        clock.advanceMs(100);
    }
    EXPECT_EQ(result, -100) << "the Disconnect gave up on the thread";
    com->openLatch();
    disconnect.join();
    EXPECT_EQ(result, 0);
}

// A reconnect thread the Disconnect could not wait for closes the connection itself when it
// ends, and its cycle starts no keep-alive thread once the Disconnect refused STATE_RUNNING.
TEST_F(HandlerConnect, AReconnectThreadLeftToEndClosesTheConnection)
{
    rtstest::ManualClock clock;
    auto *com = new ScriptedCom();
    com->shutLatch();
    com->SetTimeout(1000);
    auto deleted = com->deleted;
    auto closed = com->closed;
    auto h = scripted(com);
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return com->calls("OpenEntered") == 1; }));
    long result = 0;
    whileClockMoves(clock, 100, 5000, [&] { result = h->Disconnect(); });
    EXPECT_EQ(result, 7);
    const int closedBefore = closed->load();
    // Open succeeds now: the cycle goes on in STATE_DISCONNECT and the thread ends.
    com->openLatch();
    // The object is deleted before the handler forgets it: both are waited for.
    ASSERT_TRUE(eventually([&] { return deleted->load() && h->GetPlcComObject() == nullptr; }));
    EXPECT_GT(closed->load(), closedBefore);
    EXPECT_FALSE(log.contains("KeepAliveThread (Id")) << "a keep-alive thread started after the Disconnect";
}

TEST_F(HandlerConnect, DisconnectLetsGoOfTheCallersOnlineAccess)
{
    auto *com = new ScriptedCom();
    com->results("Open", {-1});
    auto h = scripted(com);
    // The application holds the online access twice, then the reconnect thread needs it.
    ASSERT_EQ(h->EnterOnlineAccess(0xFFFFFFFFu), 0);
    ASSERT_EQ(h->EnterOnlineAccess(0xFFFFFFFFu), 0);
    EXPECT_EQ(h->Connect(0xFFFFFFFEu, nullptr, 0), 0);
    ASSERT_TRUE(eventually([&] { return log.contains("Reconnect[1]: Reconnect cycle begin..."); }));
    std::atomic<long> disconnected{-100};
    EXPECT_TRUE(qvtest::returnsWithinHere(4000, [&] { disconnected = h->Disconnect(); }))
        << "the Disconnect waited for the online access the caller holds";
    EXPECT_EQ(disconnected.load(), 0);
    // Still held twice afterwards, by the caller alone.
    std::atomic<long> other{-100};
    std::thread([&] { other = h->EnterOnlineAccess(0); }).join();
    EXPECT_EQ(other, 13);
    EXPECT_EQ(h->LeaveOnlineAccess(), 0);
    EXPECT_EQ(h->LeaveOnlineAccess(), 0);
    std::thread([&] {
        other = h->EnterOnlineAccess(0xFFFFFFFFu);
        h->LeaveOnlineAccess();
    }).join();
    EXPECT_EQ(other, 0);
}

// ---- network scan ----

// Reports two controllers and the end from a thread of its own once the latch opens.
class Scanner : public ScriptedCom
{
public:
    ~Scanner() override
    {
        openLatch();
        if (m_thread.joinable())
            m_thread.join();
    }
    long ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback) override
    {
        m_thread = std::thread([this, ulUserData, pfCallback] {
            waitLatch();
            NodeInfoTag2 nodes[3] = {};
            nodes[2].bComplete = 1;
            nodes[2].lResult = -522;
            for (NodeInfoTag2 &node : nodes)
                pfCallback(ulUserData, &node);
        });
        return 0;
    }
    // The latch is the scripted Open's; a test shuts it before the scan starts.
    void waitLatch() { Open(); }

private:
    std::thread m_thread;
};

using plchtest::ScanClient;

TEST_F(HandlerConnect, ScanReportsFromAnotherThread)
{
    ScanClient client;
    auto h = handler();
    EXPECT_EQ(h->ScanNetwork(nullptr, nullptr), 9);
    auto *first = new Scanner();
    first->shutLatch();
    auto firstDeleted = first->deleted;
    s_pNext = first;
    ASSERT_EQ(h->ScanNetwork(nullptr, &client), 0);
    // One scan at a time.
    EXPECT_EQ(h->ScanNetwork(nullptr, &client), 22);
    first->openLatch();
    ASSERT_TRUE(eventually([&] { return client.count() == 3; }));
    {
        std::lock_guard<std::mutex> lock(client.mutex);
        EXPECT_EQ(client.reports[0], std::make_pair(0L, 0));
        EXPECT_EQ(client.reports[1], std::make_pair(0L, 0));
        EXPECT_EQ(client.reports[2], std::make_pair(13L, 1));
    }
    // The ended scan's object goes before the next scan starts, not inside its own report.
    EXPECT_FALSE(firstDeleted->load());
    auto *second = new Scanner();
    s_pNext = second;
    ASSERT_EQ(h->ScanNetwork(nullptr, &client), 0);
    EXPECT_TRUE(firstDeleted->load());
    second->openLatch();
    ASSERT_TRUE(eventually([&] { return client.count() == 6; }));
}

TEST_F(HandlerConnect, ScanWithoutAKindToScanWith)
{
    ScanClient client;
    auto h = handler();
    GatewayConnection gateway;
    PFPLCCOMCREATOR pfBefore = PLCHSetComCreator(IT_GATEWAY3, nullptr);
    EXPECT_EQ(h->ScanNetwork(&gateway, &client), 11);
    EXPECT_EQ(h->ScanNetwork(&gateway, &client), 11);  // nothing left running
    PLCHSetComCreator(IT_GATEWAY3, pfBefore);
}

} // namespace
