// The gateway client's registry of comm drivers, its setting, and connecting to and
// disconnecting from gateways through the fake driver and the gateway simulator.
#include "ZaDezezuFixture.h"

#include "rtstest/FrameDriver.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace zdtest {
namespace {

// Both outputs are preset to 77, so a call given one null pointer shows whether it still stored
// the other number. Both pointers have to be checked before either value is written.
TEST_F(ZaDezezu, InterfaceVersionIs19AndNullPointersWriteNothing)
{
    ASSERT_EQ(start(), ERR_OK);
    RTS_UI16 major = 0, minor = 0;
    EXPECT_EQ(ZADezezuGetInterfaceVersion(&major, &minor), ERR_OK);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 9);
    major = minor = 77;
    EXPECT_EQ(ZADezezuGetInterfaceVersion(nullptr, &minor), ERR_PARAMETER);
    EXPECT_EQ(ZADezezuGetInterfaceVersion(&major, nullptr), ERR_PARAMETER);
    EXPECT_EQ(major, 77);
    EXPECT_EQ(minor, 77);
}

struct Enumerated
{
    // The first registered driver has handle 0, so a zero here is a real driver and not a missing
    // one.
    RTS_HANDLE handle;
    std::u16string name;
    RTS_I8 last;
    RTS_I32 params;
};
// Filled by the callback below and cleared by the test before it enumerates, because the rows
// would otherwise pile up over several enumerations.
std::vector<Enumerated> g_enumerated;

// Checks on every call that the user value given to ZADezezuEnumCommDrivers2 comes through
// unchanged. The name is copied into the row, so it stays readable after the callback has
// returned.
void onEnum2(RTS_UINTPTR user, RTS_HANDLE h, RTS_GUID *, RTS_WCHAR *name, PARAMDEFLIST *params, RTS_I8 last, RTS_I32)
{
    EXPECT_EQ(user, 0x5151u);
    g_enumerated.push_back({h, name, last, params->nNumParams});
}

TEST_F(ZaDezezu, RegistryHandsOutSlotsKeepsCopiesAndRefusesASixthDriver)
{
    ASSERT_EQ(start(), ERR_OK);
    PARAMETERDEFINITION def{};
    def.pwszName[0] = u'P';
    def.dwParamId = 7;
    def.dwType = PT_UINT16;
    // The registry copies the parameter definition but only the pointer to the default value, as
    // the address comparison further down shows. The variable is static so that this pointer stays
    // valid for as long as a copy may hold it.
    static RTS_UI16 defaultPort = 1217;
    def.pDefaultValue = &defaultPort;
    // The drivers are held by pointer, so growing the vector never moves or copies one of them.
    std::vector<std::unique_ptr<FakeCommDriver>> drivers;
    for (int i = 0; i < 6; ++i)
        drivers.push_back(std::make_unique<FakeCommDriver>(u"Drv" + std::u16string(1, char16_t(u'0' + i)),
                                                           std::vector<PARAMETERDEFINITION>{def}));
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(drivers[i]->registerDriver(), ERR_OK);
        // The handle is the slot index turned into a pointer. Slot 0 therefore gives a handle that
        // looks like null, which is why a refused driver is recognised by RTS_INVALID_HANDLE and
        // not by null.
        EXPECT_EQ(drivers[i]->handle(), reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(i)));
    }
    // Clearing the log first makes the count below belong to the sixth registration alone.
    log.clear();
    EXPECT_EQ(drivers[5]->registerDriver(), ERR_FAILED);
    EXPECT_EQ(drivers[5]->handle(), RTS_INVALID_HANDLE);
    EXPECT_EQ(log.count("ZADEZEZU: Cannot register more then 5 communication drivers"), 1u);

    // The registry keeps its own copies: the driver's records may change afterwards.
    drivers[0]->info().pwszName[0] = u'X';
    COMMDRVINFO *copy = s_CommDrvList[0]->GetInfo();
    // The addresses must differ as well as the text: with a shared buffer the X written just above
    // would turn the registry's name into "Xrv0".
    EXPECT_NE(copy->pwszName, drivers[0]->info().pwszName);
    EXPECT_EQ(std::u16string(copy->pwszName), u"Drv0");
    EXPECT_EQ(copy->hDriver, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0)));
    ASSERT_EQ(copy->params.nNumParams, 1);
    EXPECT_EQ(copy->params.pParam[0].dwParamId, 7u);
    // The same address is expected here, so the copy of a definition ends at its default value and
    // the driver has to keep that value alive.
    EXPECT_EQ(copy->params.pParam[0].pDefaultValue, &defaultPort);

    g_enumerated.clear();
    EXPECT_EQ(ZADezezuEnumCommDrivers2(onEnum2, 0x5151), ERR_OK);
    ASSERT_EQ(g_enumerated.size(), 5u) << "the refused driver left the others alone";
    EXPECT_EQ(g_enumerated[4].name, u"Drv4");
}

// Holds one flag per callback call, in call order, so its length is also the number of drivers
// reported.
std::vector<RTS_I8> g_lasts;
void onEnum(RTS_HANDLE, RTS_GUID *, RTS_WCHAR *, PARAMDEFLIST *, RTS_I8 last, RTS_I32)
{
    g_lasts.push_back(last);
}

TEST_F(ZaDezezu, EnumerationMarksOnlyTheLastDriver)
{
    ASSERT_EQ(start(), ERR_OK);
    g_lasts.clear();
    EXPECT_EQ(ZADezezuEnumCommDrivers(onEnum), ERR_OK);
    // An empty registry answers ERR_OK without a single callback. A caller waiting for the last
    // flag would never see it in that case.
    EXPECT_TRUE(g_lasts.empty());
    FakeCommDriver a, b, c;
    for (FakeCommDriver *d : {&a, &b, &c})
        ASSERT_EQ(d->registerDriver(), ERR_OK);
    EXPECT_EQ(ZADezezuEnumCommDrivers(onEnum), ERR_OK);
    // Three drivers must give 0, 0, 1: the flag depends on how many slots are filled, not on the
    // table's end at five.
    EXPECT_EQ(g_lasts, (std::vector<RTS_I8>{0, 0, 1}));
    EXPECT_EQ(ZADezezuEnumCommDrivers(nullptr), ERR_PARAMETER);
}

// One row of the setting test: the text put into the ini file, the time-out the client then uses,
// and whether it has to log a correction.
struct TimeoutCase
{
    const char *name;
    const char *configured;  // null: no key
    RTS_UI32 used;
    bool logged;
};

// Each limit is tried together with its nearest value outside: 4999 is raised to 5000 and 600001
// lowered to 600000, both with a log line, while 5000 and 600000 pass silently. Without the key
// the default of 30000 applies and nothing is logged.
const TimeoutCase kTimeouts[] = {
    {"below_range", "4999", 5000, true},   {"above_range", "600001", 600000, true},
    {"lowest", "5000", 5000, false},       {"highest", "600000", 600000, false},
    {"absent", nullptr, 30000, false},
};

class InactivitySetting : public ZaDezezu, public ::testing::WithParamInterface<TimeoutCase>
{
};

TEST_P(InactivitySetting, IsClampedAndLogged)
{
    rtstest::TempDir dir;
    rtstest::IniWriter ini;
    ini.section("CmpZaDezezu");
    if (GetParam().configured != nullptr)
        ini.key("InactivityTimeoutMs", GetParam().configured);
    std::string path = ini.writeTo(dir, "gw.ini");
    ASSERT_EQ(start(path.c_str()), ERR_OK);
    EXPECT_EQ(s_ui32InactivityTo, GetParam().used);
    // The log line names the value in use, not the configured one: for the row with 4999 the text
    // searched for contains 5000. Rows within the range build the same text and expect to find it
    // zero times.
    std::string line = "Invalid configuration for inactivity timeout. Using <timeout>" +
                       std::to_string(GetParam().used) + "</timeout> ms";
    EXPECT_EQ(log.count(line), GetParam().logged ? 1u : 0u);

    // A connect's own time-out is taken as it is; 0 takes the configured one.
    FakeCommDriver drv;
    drv.bridge();
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    RTS_HANDLE a = nullptr, b = nullptr;
    ASSERT_EQ(connect(drv, &a), ERR_OK);
    // 1234 lies below the minimum of 5000 and is still kept, so the range applies to the setting
    // only and not to the argument of a connect.
    ASSERT_EQ(connect(drv, &b, 1234), ERR_OK);
    EXPECT_EQ(gateway(a)->m_dwGwInactivityTimeout, GetParam().used);
    EXPECT_EQ(gateway(b)->m_dwGwInactivityTimeout, 1234u);
}

INSTANTIATE_TEST_SUITE_P(Rows, InactivitySetting, ::testing::ValuesIn(kTimeouts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZaDezezu, ConnectBeforeStartAnswers3)
{
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    // Only the component's entry function runs here, without the fixture's start(), so the
    // exported function can be called while the client is not yet initialised.
    ASSERT_EQ(CmpZaDezezu__Entry(&init), 0);
    ASYNCRESULT rec{};
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuBeginConnectToGateway(0, 0, nullptr, &h, &rec), ERR_NOTINITIALIZED);
}

TEST_F(ZaDezezu, UnknownDriverHandleAnswers2AndLeavesNothing)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    ASYNCRESULT rec{};
    RTS_HANDLE h = nullptr;
    // The only driver sits in slot 0, so handle 1 lies within the five slots but names an empty
    // one. A check of the range alone would let it through.
    EXPECT_EQ(ZADezezuBeginConnectToGateway(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(1)), 0, nullptr, &h, &rec),
              ERR_PARAMETER);
    EXPECT_EQ(h, nullptr);
    // A refused Begin must have no effect: no gateway object, no request and no call to the driver
    // may remain, since the caller gets no handle or pending record to clean up with.
    EXPECT_EQ(s_GatewayList.GetFirst(), nullptr);
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
    EXPECT_EQ(drv.calls(), 0);
}

TEST_F(ZaDezezu, ImmediateConnectQueuesTheVersionRequestBeforeTheBeginReturns)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    ASSERT_EQ(begin(drv, rec, done), ERR_PENDING);
    EXPECT_EQ(rec.ulRequestId, 0x0837217Du);
    EXPECT_EQ(rec.pUser, &done) << "the caller's part of the record stays";

    // The expected first message: a header of 16 bytes followed by 4 bytes of content. It is
    // compared twice, once as queued and once as the driver sent it.
    const Bytes golden = {0x6B, 0x6A, 0x77, 0xB6, 0x01, 0x00, 0x01, 0x00, 0x7D, 0x21,
                          0x37, 0x08, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    cGateway *gw = gateway(kFirstGateway);
    ASSERT_NE(gw, nullptr);
    // No cycle has run yet, so the message can only have been built inside the Begin, when the
    // driver reported its connect as done at once.
    ASSERT_NE(gw->m_pReqMessage, nullptr);
    const cReqMessage &m = *gw->m_pReqMessage;
    // The header is read as raw memory, so the comparison also covers field order, padding and
    // byte order. That works because the header goes onto the wire in its memory layout.
    Bytes queued(reinterpret_cast<const RTS_UI8 *>(&m.m_reqHeader), reinterpret_cast<const RTS_UI8 *>(&m.m_reqHeader) + 16);
    queued.insert(queued.end(), m.m_pBuffer, m.m_pBuffer + m.m_reqHeader.dwContentSize);
    EXPECT_EQ(queued, golden);

    commCycle();
    Bytes sent = drv.sent(drv.lastConnection());
    // The same cycle may already send what follows the first message, so only the first 20 bytes
    // are compared and a longer stream is accepted.
    ASSERT_GE(sent.size(), golden.size());
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 20), golden);
    cycleUntil(done);
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuEndConnectToGateway(&rec, &h), ERR_OK);
    EXPECT_EQ(h, kFirstGateway);
    // The first End released the request, so the id in the record no longer names anything.
    EXPECT_EQ(ZADezezuEndConnectToGateway(&rec, &h), ERR_PARAMETER) << "a second End";
    EXPECT_TRUE(drv.violations().empty());
}

TEST_F(ZaDezezu, GatewayHandlesCountUpAndAreNeverReused)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    RTS_HANDLE a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(connect(drv, &a), ERR_OK);
    ASSERT_EQ(connect(drv, &b), ERR_OK);
    EXPECT_EQ(a, kFirstGateway);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(b), 0x423941E3u);
    // The second gateway is removed before the third connect, which gives a reuse of its number a
    // chance to happen. The third must be 0x423941E4 and not 0x423941E3 again.
    EXPECT_EQ(ZADezezuDisconnectFromGateway(b), ERR_OK);
    ASSERT_EQ(connect(drv, &c), ERR_OK);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(c), 0x423941E4u);
    // Exactly one transport was closed, and it is the second one opened, the one belonging to b.
    EXPECT_EQ(drv.closed(), std::vector<RTS_HANDLE>{drv.connections()[1]});
}

TEST_F(ZaDezezu, SynchronousConnectWritesTheHandleOnlyOnSuccess)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    std::atomic<bool> stop{false};
    // The synchronous connect waits in its End; the cycle runs on another thread meanwhile.
    std::thread cycler([&] {
        while (!stop.load()) {
            commCycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    RTS_HANDLE h = nullptr;
    // A null record selects the synchronous form, which returns only when the exchange is over.
    // The cycle thread has to be running by now, because the calling thread is blocked and cannot
    // drive it.
    RTS_RESULT r = ZADezezuBeginConnectToGateway(drv.handle(), 0, nullptr, &h, nullptr);
    stop.store(true);
    cycler.join();
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(h, kFirstGateway);

    // The driver now fails within its connect call, so this second Begin returns without waiting
    // and needs no cycle thread. Its error code 0x1234 must reach the caller unchanged.
    drv.connectMode(FakeCommDriver::Connect::Fail, 0x1234);
    RTS_HANDLE untouched = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77));
    EXPECT_EQ(ZADezezuBeginConnectToGateway(drv.handle(), 0, nullptr, &untouched, nullptr), 0x1234u);
    EXPECT_EQ(untouched, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77)));
    // The number following the first gateway's must find nothing, so the failed attempt has not
    // left a gateway in the list.
    EXPECT_EQ(gateway(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x423941E3))), nullptr);
}

RTS_HANDLE g_endedHandle = nullptr;
RTS_RESULT g_endedResult = 0xFFFF;
// The result and handle are stored before the counter rises, so whoever sees the counter change
// may read both globals.
void endConnectInCallback(ASYNCRESULT *rec)
{
    g_endedResult = ZADezezuEndConnectToGateway(rec, &g_endedHandle);
    static_cast<std::atomic<int> *>(rec->pUser)->fetch_add(1);
}

TEST_F(ZaDezezu, DriverThreadCompletesAndReportsReadinessWhileTheCycleRuns)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    drv.connectMode(FakeCommDriver::Connect::Later);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    std::atomic<int> done{0};
    ASYNCRESULT rec{};
    rec.pUser = &done;
    rec.pfCallback = endConnectInCallback;
    // With a record given, the test takes the handle from the End in the callback and never reads
    // this one.
    RTS_HANDLE unused = nullptr;
    ASSERT_EQ(ZADezezuBeginConnectToGateway(drv.handle(), 0, nullptr, &unused, &rec), ERR_PENDING);
    std::atomic<bool> stop{false};
    std::thread cycler([&] {
        while (!stop.load())
            commCycle();
    });
    // The driver's own thread: the connect completes there, then it reports readiness.
    std::thread driverThread([&] {
        drv.completeConnect(ERR_OK);
        // Readiness is reported over and over because a single report may come when there is
        // nothing to send or receive yet. The loop ends once the callback has counted.
        while (done.load() == 0) {
            RTS_HANDLE conn = drv.lastConnection();
            drv.ready(conn, COMMDRV_ACTION_SEND);
            drv.ready(conn, COMMDRV_ACTION_RECEIVE);
        }
    });
    // The cycle thread keeps running until the driver thread is done, since either of them may
    // have to carry the exchange forward. After both joins the globals can be read without a lock.
    driverThread.join();
    stop.store(true);
    cycler.join();
    EXPECT_EQ(g_endedResult, ERR_OK) << "the End called from the completion does not wait";
    EXPECT_EQ(g_endedHandle, kFirstGateway);
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

TEST_F(ZaDezezu, ParametersReachTheDriverUnchanged)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    // A connect that fails at once ends the call inside the Begin, so the test needs neither a
    // cycle nor an End.
    drv.connectMode(FakeCommDriver::Connect::Fail, 0x99);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    RTS_UI16 port = 1217;
    PARAMETER params[1] = {{1, PT_UINT16, &port}};
    ASYNCRESULT rec{};
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuBeginConnectToGateway(drv.handle(), 1, params, &h, &rec), 0x99u);
    EXPECT_EQ(drv.lastParams().nNumParams, 1);
    // The address is compared, not the content: the driver is handed the caller's own array. It
    // must not keep that pointer longer than the caller keeps the array.
    EXPECT_EQ(drv.lastParams().pParam, params);
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

// One scripted gateway: the version it reports, the faults it shows in the two steps of the
// exchange, and what the End of the connect must then answer.
struct VersionCase
{
    const char *name;
    RTS_UI16 major, minor;
    bool threeBytes;
    RTS_UI16 versionResult;
    RTS_UI16 secondStepResult;
    RTS_RESULT end;
    RTS_UI32 version;  // of a connected gateway
};

// The major number goes into the upper 16 bits: 1.0 becomes 0x00010000 and 0.5 becomes 0x00000005.
// Version 2.0 is the highest accepted here, as 2.1 already ends with 4. An error code sent by the
// gateway in either step becomes the result of the End, while a version reply of the wrong size
// gives 449.
const VersionCase kVersions[] = {
    {"v0_5", 0, 5, false, 0, 0, ERR_OK, 0x00000005},
    {"v1_0", 1, 0, false, 0, 0, ERR_OK, 0x00010000},
    {"v2_0", 2, 0, false, 0, 0, ERR_OK, 0x00020000},
    {"v2_1", 2, 1, false, 0, 0, 4, 0},
    {"three_byte_reply", 2, 0, true, 0, 0, 449, 0},
    {"version_refused", 2, 0, false, 0x1F, 0, 0x1F, 0},
    {"second_step_refused", 2, 0, false, 0, 0x2A, 0x2A, 0},
};

class VersionExchange : public ZaDezezu, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionExchange, ConnectsOrDropsTheGateway)
{
    const VersionCase &c = GetParam();
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge([&](ctlsim::GatewayServer &s) {
        s.script().major = c.major;
        s.script().minor = c.minor;
        s.script().wrongVersionSize = c.threeBytes;
        s.script().versionResult = c.versionResult;
        s.script().secondStepResult = c.secondStepResult;
    });
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(connect(drv, &h), c.end);
    if (c.end == ERR_OK) {
        EXPECT_EQ(h, kFirstGateway);
        ASSERT_NE(gateway(h), nullptr);
        EXPECT_EQ(gateway(h)->GetVersion(), c.version);
        EXPECT_EQ(gateway(h)->m_ConnectionState, cGateway::CS_CONNECTED);
    } else {
        // Every failure must look the same to the caller: the handle stays null, the gateway
        // object is gone and, once the End has run, so is the request.
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(gateway(kFirstGateway), nullptr);
    }
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, VersionExchange, ::testing::ValuesIn(kVersions),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZaDezezu, LaterConnectStartsTheExchangeFromTheDriversCallback)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    drv.connectMode(FakeCommDriver::Connect::Later);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);

    ASYNCRESULT ok, refused;
    std::atomic<int> okDone{0}, refusedDone{0};
    ASSERT_EQ(begin(drv, ok, okDone), ERR_PENDING);
    ASSERT_EQ(begin(drv, refused, refusedDone), ERR_PENDING);
    commCycle(3);
    EXPECT_TRUE(drv.connections().empty()) << "nothing moves before the driver is connected";
    EXPECT_EQ(gateway(kFirstGateway)->m_ConnectionState, cGateway::CS_CONNECTING);

    // The waiting connects are completed in the order they were begun: the first succeeds and the
    // second fails with 0x3C. No cycle runs before the next check, so the failure is signalled
    // from within the driver's callback.
    ASSERT_TRUE(drv.completeConnect(ERR_OK));
    ASSERT_TRUE(drv.completeConnect(0x3C));
    EXPECT_EQ(refusedDone.load(), 1) << "a failed transport connect completes at once";
    cycleUntil(okDone);
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuEndConnectToGateway(&ok, &h), ERR_OK);
    EXPECT_EQ(h, kFirstGateway);
    RTS_HANDLE h2 = nullptr;
    EXPECT_EQ(ZADezezuEndConnectToGateway(&refused, &h2), 0x3Cu);
    EXPECT_EQ(h2, nullptr);
    EXPECT_EQ(gateway(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x423941E3))), nullptr);
}

TEST_F(ZaDezezu, ConnectThatNeverCompletesTimesOutAndALateCallbackIsLogged)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.connectMode(FakeCommDriver::Connect::Never);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    ASSERT_EQ(begin(drv, rec, done, 5000), ERR_PENDING);
    // The limit itself does not expire the connect: at 5000 ms it still waits, and only at 5001 ms
    // does the cycle end it.
    clock.advanceMs(5000);
    commCycle();
    EXPECT_EQ(done.load(), 0);
    clock.advanceMs(1);
    commCycle();
    ASSERT_EQ(done.load(), 1);
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuEndConnectToGateway(&rec, &h), ERR_TIMEOUT);
    EXPECT_EQ(gateway(kFirstGateway), nullptr);

    // The fake driver still holds the connect that the client gave up. Reporting success now must
    // only be logged, since the request and its gateway no longer exist.
    ASSERT_TRUE(drv.completeConnect(ERR_OK));
    EXPECT_EQ(log.count("ZADezezu DLL: ConnectCallback called with non existent request"), 1u);
    EXPECT_TRUE(drv.connections().empty());
}

TEST_F(ZaDezezu, DisconnectOfUnknownGatewayAnswers456WithoutDriverCall)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    // Makes the driver's close fail with 0x21, which is the decimal 33 in the log line expected
    // below.
    drv.closeAnswer(0x21);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    RTS_HANDLE h = nullptr;
    ASSERT_EQ(connect(drv, &h), ERR_OK);
    // The number of driver calls is noted before each disconnect with a bad handle, to show that
    // the handle is refused before the driver is involved.
    int calls = drv.calls();
    EXPECT_EQ(ZADezezuDisconnectFromGateway(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x1234))), 456u);
    EXPECT_EQ(drv.calls(), calls);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(h), ERR_OK) << "a failing close is only logged";
    EXPECT_EQ(log.count("ZADezezu::DisconnectFromGateway : (internal) CommDrvClose returned error 33"), 1u);
    calls = drv.calls();
    // The gateway was removed although its close failed, so the same handle is unknown the second
    // time.
    EXPECT_EQ(ZADezezuDisconnectFromGateway(h), 456u);
    EXPECT_EQ(drv.calls(), calls);
}

TEST_F(ZaDezezu, DisconnectDuringTheExchangeCompletesTheConnectWith456)
{
    ASSERT_EQ(start(), ERR_OK);
    FakeCommDriver drv;
    drv.bridge();
    // With the replies held back the exchange stops halfway, so the connect is still pending when
    // the disconnect comes.
    drv.holdReplies(true);
    ASSERT_EQ(drv.registerDriver(), ERR_OK);
    ASYNCRESULT rec;
    std::atomic<int> done{0};
    ASSERT_EQ(begin(drv, rec, done), ERR_PENDING);
    commCycle();
    EXPECT_EQ(ZADezezuDisconnectFromGateway(kFirstGateway), ERR_OK);
    // No cycle runs after the disconnect, so the disconnect itself has to complete the request and
    // call the callback.
    EXPECT_EQ(done.load(), 1);
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(ZADezezuEndConnectToGateway(&rec, &h), 456u) << "a request without a reply never reports success";
    EXPECT_EQ(h, nullptr);
}

TEST_F(ZaDezezu, ShutDownClosesConnectionsCompletesRequestsWith1AndLeaksNothing)
{
    // The second round shows that a shut-down leaves no state behind: the gateway numbers begin at
    // kFirstGateway again and the lists start out empty.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(start(), ERR_OK);
        FakeCommDriver drv;
        drv.bridge();
        ASSERT_EQ(drv.registerDriver(), ERR_OK);
        RTS_HANDLE h = nullptr;
        ASSERT_EQ(connect(drv, &h), ERR_OK);
        EXPECT_EQ(h, kFirstGateway) << "fresh state on every start";
        drv.holdReplies(true);
        ASYNCRESULT pending;
        std::atomic<int> done{0};
        ASSERT_EQ(begin(drv, pending, done), ERR_PENDING);
        commCycle();
        stopCm();
        EXPECT_EQ(done.load(), 1);
        // Two transports are closed: that of the connected gateway and that of the one still in
        // its version exchange.
        EXPECT_EQ(drv.closed().size(), 2u);
        EXPECT_EQ(s_GatewayList.GetFirst(), nullptr);
        RTS_HANDLE none = nullptr;
        // Shut-down completes the request but leaves it registered until its End. The list can
        // therefore be checked for emptiness only after this call.
        EXPECT_EQ(ZADezezuEndConnectToGateway(&pending, &none), ERR_FAILED) << "the End still releases it";
        EXPECT_EQ(s_RequestList.pFirst, nullptr);
    }
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
} // namespace zdtest
