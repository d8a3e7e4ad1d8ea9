// The exported interface over the real runtime: handles that are no instance, the life of an
// instance, the quick-connect shortcuts as the configuration shows them and the companion's
// setters racing its notifications (scans: ItfScanTest.cpp).
#include <EasyDIVAdizore.h>
// The macro has to stand ahead of the include of DIVAdizoreItf.h, because a header only sees what
// is defined before it is read.
#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include <DIVAdizoreItf.h>

#include "HandlerRuntime.h"
#include "ScriptedCom.h"
#include "SemaphoreWatch.h"

#include <CmpDIVAdizore.h>
#include <PLCComFactory.h>
#include <SysEvent.h>
#include <SysSemLinux.h>
#include <SysTime.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using plchtest::HandlerRuntime;
using plchtest::ScriptedCom;
using plchtest::SemaphoreWatch;

namespace {

// Creator put in place for the three kinds the fixture redirects. It ignores the configuration,
// the device and the handler, so a connect through it depends on no real gateway or controller.
// The new object is handed to the caller and nothing in this file deletes it.
CPLCComBase *CreateScripted(PlcConfig *, PlcDeviceDesc *, RTS_HANDLE, CDIVAdizore *)
{
    return new ScriptedCom();
}

// StateA and StateB do nothing; they are two so that the race test can alternate between different
// function addresses. Neither reads its last argument, which matters there because that pointer
// refers to a short-lived local.
RTS_I32 StateA(RTS_UINTPTR, RTS_I32, void *) { return 0; }
RTS_I32 StateB(RTS_UINTPTR, RTS_I32, void *) { return 0; }
// Passed with handles that are no instance, so that a null callback cannot be the reason why the
// scan is refused.
void Found(RTS_UINTPTR, NodeInfoTag2 *) {}

// The companion's event, reached through a member pointer a subclass may form.
class CompanionProbe : public CDIVADIZOREWrapperCallback
{
public:
    static RTS_HANDLE event(CDIVAdizoreCallback *p)
    {
        // Naming the field through CompanionProbe satisfies the access check, while the resulting
        // pointer has the base class's type. It can therefore be applied to any
        // CDIVAdizoreCallback without casting the object to a class it is not.
        RTS_HANDLE CDIVAdizoreCallback::*field = &CompanionProbe::m_hEvent;
        return p->*field;
    }
};

// Swaps the creators of the three version 3 kinds for the scripted one during each test and puts
// the old ones back afterwards. The creators are set through free functions and outlive the
// fixture, so a missed restore would leak into later tests.
class Itf : public HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        // The order of this list is the index into previous, and TearDown repeats it. A kind added
        // or moved here has to be changed there too, or a creator is given back to the wrong kind.
        for (ItfType it : {IT_ARTI3, IT_GATEWAY3, IT_SIMULATION3})
            previous.push_back(PLCHSetComCreator(it, CreateScripted));
        SetSettingsFileName(settings.c_str());
    }
    void TearDown() override
    {
        const ItfType kinds[] = {IT_ARTI3, IT_GATEWAY3, IT_SIMULATION3};
        // Bounded by what was saved rather than by the list of kinds, so a SetUp that stopped
        // early restores only what it had replaced. This runs before the base class takes the
        // runtime down.
        for (size_t i = 0; i < previous.size(); i++)
            PLCHSetComCreator(kinds[i], previous[i]);
        HandlerRuntime::TearDown();
    }
    std::vector<PFPLCCOMCREATOR> previous;
};

TEST_F(Itf, HandlesThatAreNoInstanceGetTheNullAnswers)
{
    int local = 0;
    // The address of a local is non-zero and readable, so it differs from the plain null handle:
    // it has to be refused because it was not issued, not because it is zero.
    const RTS_UINTPTR stranger = reinterpret_cast<RTS_UINTPTR>(&local);  // never issued
    // The third sort of handle was valid once. Ending it here makes the loop's own Exit a second
    // one, which has to answer 1 instead of ending something again.
    RTS_UINTPTR ended = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(ended, 0u);
    ASSERT_EQ(DIVAdizoreExit(ended), 0);
    PlcConfig *pConfig = nullptr;
    for (RTS_UINTPTR h : {RTS_UINTPTR(0), stranger, ended}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(DIVAdizoreGetState(h), DIVADIZORE_STATE_NO_INSTANCE);
        // The version needs no instance: it is the one query here that answers the same useful
        // value whatever the handle is.
        EXPECT_EQ(DIVAdizoreGetVersion(h), 0x03051114u);
        EXPECT_EQ(DIVAdizoreExit(h), 1);
        EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, 0, 1), 1);
        EXPECT_EQ(DIVAdizoreDisconnect(h), 1);
        // Logging answers 0 rather than the error value 1. A living instance with logging switched
        // off gives 0 as well, so this result alone does not tell a caller whether the handle is
        // good.
        EXPECT_EQ(DIVAdizoreGetLogging(h), 0);
        EXPECT_EQ(DIVAdizoreSetLogging(h, 1, 1), 1);
        EXPECT_EQ(DIVAdizoreGetName(h), nullptr);
        EXPECT_EQ(DIVAdizoreGetLastError(h), 1);
        EXPECT_EQ(DIVAdizoreGetConfig(h, &pConfig, nullptr), 1);
        EXPECT_EQ(DIVAdizoreSetConfigByFile(h, "x.ini"), 1);
        EXPECT_EQ(DIVAdizoreEnterOnlineAccess(h), 1);
        EXPECT_EQ(DIVAdizoreLeaveOnlineAccess(h), 1);
        EXPECT_EQ(DIVAdizoreSetConnectionCallbacks(h, nullptr, nullptr), 1);
        EXPECT_EQ(DIVAdizoreScanNetwork(h, nullptr, Found), 1);
        EXPECT_EQ(DIVAdizoreConnectViaArti3(h, "0001", 0, 0xFFFFFFFFu), 1);
        EXPECT_EQ(DIVAdizoreAddLogEntry(h, 42, 1, 0, "%d", 1), 1);
        EXPECT_EQ(DIVAdizoreSetFinalShutDown(h), 1);
    }
    // Checked after all three rounds: a refused GetConfig leaves the caller's pointer as it was.
    EXPECT_EQ(pConfig, nullptr);
}

TEST_F(Itf, InitForms)
{
    // Without configuration but with a log file: logging on with 0x1002F.
    const std::string logFile = dir.file("itf.log");
    RTS_UINTPTR h = DIVAdizoreInit(nullptr, nullptr, logFile.c_str());
    ASSERT_NE(h, 0u);
    PlcConfig *pConfig = nullptr;
    ASSERT_EQ(DIVAdizoreGetConfig(h, &pConfig, nullptr), 0);
    EXPECT_EQ(pConfig->bLogToFile, 1);
    EXPECT_EQ(pConfig->ulLogFilter, 0x1002Fu);
    EXPECT_EQ(DIVAdizoreGetLogging(h), 1);
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    // With a record its own logging stays.
    PlcConfig record;
    // The record switches its own logging off while the call below still passes a log file name.
    // The name alone must not turn logging on: GetLogging stays 0 and the filter stays 4 instead
    // of becoming 0x1002F.
    record.it = IT_ARTI3;
    record.bLogToFile = 0;
    record.ulLogFilter = 4;
    h = DIVAdizoreInit(&record, nullptr, logFile.c_str());
    ASSERT_NE(h, 0u);
    // The pointer still refers to the record of the handler ended above. Clearing it keeps a
    // failing GetConfig from being hidden by that old address.
    pConfig = nullptr;
    DIVAdizoreGetConfig(h, &pConfig, nullptr);
    EXPECT_EQ(pConfig->ulLogFilter, 4u);
    EXPECT_EQ(DIVAdizoreGetLogging(h), 0);
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    // Init2 sets the kind.
    h = DIVAdizoreInit2(IT_GATEWAY3, nullptr);
    pConfig = nullptr;
    DIVAdizoreGetConfig(h, &pConfig, nullptr);
    EXPECT_EQ(pConfig->it, IT_GATEWAY3);
    EXPECT_EQ(DIVAdizoreExit(h), 0);
    // An INI file without that controller leaves no instance.
    const std::string ini = dir.file("plcs.ini");
    {
        // The inner block ends the stream's life, so the text is flushed and the file closed
        // before the library opens it.
        std::ofstream out(ini);
        out << "[Server]\nPLCs=0\n";
    }
    // Both lookups, by number and by name, answer handle 0 when the entry is absent. There is then
    // nothing to pass to Exit.
    EXPECT_EQ(DIVAdizoreInitByFile(3, ini.c_str(), nullptr), 0u);
    EXPECT_EQ(DIVAdizoreInitByFilePlcName("Missing", ini.c_str(), nullptr), 0u);
}

TEST_F(Itf, TheConnectEventBelongsToTheLibrary)
{
    RTS_UINTPTR h = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(h, 0u);
    CDIVAdizore *pHandler = PLCHHandlerOfHandle(h);
    // The handler's pCstData holds the companion that Init2 attached. The cast is unchecked, so it
    // relies on that object really being a CDIVAdizoreCallback.
    auto *pCompanion = static_cast<CDIVAdizoreCallback *>(pHandler->pCstData);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE hEvent = SysEventCreate(nullptr, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(DIVAdizoreConnectViaArti3(h, "0001.0002", 0, 0xFFFFFFFFu), 0);  // the scripted object
    EXPECT_EQ(DIVAdizoreDisconnect(h), 0);
    // The event travels as an integer through the exported interface. From here on the library
    // owns it, which is why the test has no delete of its own: that would be a second one on the
    // same handle.
    EXPECT_EQ(DIVAdizoreConnect(h, 0xFFFFFFFFu, reinterpret_cast<RTS_UINTPTR>(hEvent), 0), 0);
    EXPECT_EQ(CompanionProbe::event(pCompanion), hEvent);
    EXPECT_EQ(DIVAdizoreDisconnect(h), 0);
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(CompanionProbe::event(pCompanion)));  // deleted by the library
    EXPECT_EQ(DIVAdizoreExit(h), 0);
}

// One device parameter flattened to comparable text, so that an expected table can be written as
// literals and compared as a whole vector.
struct Row
{
    std::string name;
    PlcParameterType type;
    std::string text;  // strings; numbers in decimal
};

// A null description gives an empty list. A parameter of a type other than the three handled keeps
// an empty text. Wide characters are cut to one byte each, which is enough for the plain ASCII
// names used here.
std::vector<Row> Rows(const PlcDeviceDesc *pDesc)
{
    std::vector<Row> rows;
    for (uint32_t i = 0; pDesc != nullptr && i < pDesc->ulNumParams; i++) {
        const PlcParameter *p = pDesc->ppd[i].pParameter;
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns the rows.
        EXPECT_EQ(pDesc->ppd[i].ulId, 0u);
        std::string text;
        if (p->Type == PLC_PT_ULONG)
            text = std::to_string(p->Value.dw);
        else if (p->Type == PLC_PT_STRING)
            text = p->Value.psz != nullptr ? p->Value.psz : "";
        else if (p->Type == PLC_PT_WSTRING)
            for (const RTS_WCHAR *w = p->Value.pwsz; w != nullptr && *w != 0; w++)
                text += static_cast<char>(*w);
        rows.push_back({pDesc->ppd[i].pszName, p->Type, text});
    }
    return rows;
}

// Needed for EXPECT_EQ on vectors of Row; argument-dependent lookup finds it in this namespace.
bool operator==(const Row &a, const Row &b)
{
    return a.name == b.name && a.type == b.type && a.text == b.text;
}

// Lets a failed comparison print readable rows such as Port/1/1200-style text instead of raw
// bytes.
std::ostream &operator<<(std::ostream &o, const Row &r)
{
    return o << r.name << "/" << r.type << "/" << r.text;
}

TEST_F(Itf, ShortcutsConfigureAndConnect)
{
    // Starting from IT_INVALID means that every kind seen later was set by a shortcut and not left
    // over from the init.
    RTS_UINTPTR h = DIVAdizoreInit2(IT_INVALID, nullptr);
    ASSERT_NE(h, 0u);
    const std::string instance = "PLC_Inst" + std::to_string(PLCHHandlerOfHandle(h)->GetInstanceNumber());
    const RTS_WCHAR dev[] = {'D', 'e', 'v', 0};
    // With 12 in the first member the other two are taken: "Even" and 2 show up as Parity and Stop
    // bits in place of the "No" and 1 of the plain call. With 11 the call is refused further down.
    EXT_RS232_PARAMStyp ext{12, const_cast<char *>("Even"), 2};
    constexpr PlcParameterType S = PLC_PT_STRING, N = PLC_PT_ULONG, W = PLC_PT_WSTRING;
    struct Case
    {
        const char *what;
        // The lambdas capture h, ext and dev by reference, so the table may only be run while
        // those locals live.
        std::function<RTS_I32()> call;
        RTS_I32 result;
        ItfType it;
        int motorola;
        int gatewayPort;  // -1 none
        const char *gatewayAddress;
        const char *device;
        std::vector<Row> rows;
    };
    // All rows run on one handle in this order, so each also proves that nothing of the row before
    // survives. The last row matters beyond the loop, as the refusal checks expect its state. The
    // gateway shortcuts write the byte order as "Yes" or "No", the ARTI ones as 1 or 0; the COM
    // port is built from the number, 3 giving "COM3".
    const Case cases[] = {
        {"TcpipViaGateway", [&] { return DIVAdizoreConnectTcpipViaGateway(h, nullptr, nullptr, nullptr, 1, 0, 100, 1200); },
         10, IT_GATEWAY, 1, 1210, "localhost", "Tcp/Ip (Level 2 Route)",
         {{"Address", S, "localhost"}, {"Port", N, "1200"}, {"Motorola byteorder", S, "Yes"}, {"TargetId", S, "0"}}},
        {"Rs232ViaGateway", [&] { return DIVAdizoreConnectRs232ViaGateway(h, "gw", 3, 9600, 0, 0, 100); },
         10, IT_GATEWAY, 0, 1210, "gw", "Serial (RS232)",
         {{"Port", S, "COM3"}, {"Baudrate", N, "9600"}, {"Parity", S, "No"}, {"Stop bits", N, "1"},
          {"Motorola byteorder", S, "No"}}},
        {"Rs232ViaGatewayEx", [&] { return DIVAdizoreConnectRs232ViaGatewayEx(h, "gw", 4, 19200, 0, 0, 100, &ext); },
         10, IT_GATEWAY, 0, 1210, "gw", "Serial (RS232)",
         {{"Port", S, "COM4"}, {"Baudrate", N, "19200"}, {"Parity", S, "Even"}, {"Stop bits", N, "2"},
          {"Motorola byteorder", S, "No"}}},
        {"TcpipViaArti level 2", [&] { return DIVAdizoreConnectTcpipViaArti(h, "10.0.0.1", "Tcp/Ip (Level 2)", 1, 0, 100, 1200); },
         10, IT_ARTI, 1, -1, nullptr, "Tcp/Ip (Level 2)",
         {{"Address", S, "10.0.0.1"}, {"Port", N, "1200"}, {"Motorola byteorder", N, "1"}, {"Blocksize", N, "128"}}},
        {"TcpipViaArti other", [&] { return DIVAdizoreConnectTcpipViaArti(h, nullptr, "Other", 0, 0, 100, 1); },
         10, IT_ARTI, 0, -1, nullptr, "Other",
         {{"Address", S, "localhost"}, {"Port", N, "1"}, {"Motorola byteorder", N, "0"}}},
        {"Rs232ViaArti", [&] { return DIVAdizoreConnectRs232ViaArti(h, 3, 9600, 0, 0, 100); },
         10, IT_ARTI, 0, -1, nullptr, "Serial (RS232)",
         {{"Port", S, "COM3"}, {"Baudrate", N, "9600"}, {"Parity", S, "No"}, {"Stop bits", N, "1"},
          {"Motorola byteorder", N, "0"}}},
        {"ViaGateway3", [&] { return DIVAdizoreConnectViaGateway3(h, "gw3", "0001.0002", 0, 100); },
         0, IT_GATEWAY3, 0, 1217, "gw3", nullptr, {{"Address", S, "0001.0002"}}},
        {"ViaGateway3Ex", [&] { return DIVAdizoreConnectViaGateway3Ex(h, nullptr, 1300, "0003", 0, 100); },
         0, IT_GATEWAY3, 0, 1300, "localhost", nullptr, {{"Address", S, "0003"}}},
        {"ViaGateway3ByName", [&] { return DIVAdizoreConnectViaGateway3ByName(h, "gw3", 1301, dev, 0, 100); },
         0, IT_GATEWAY3, 0, 1301, "gw3", nullptr, {{"DeviceName", W, "Dev"}}},
        {"ViaArti3", [&] { return DIVAdizoreConnectViaArti3(h, "0001.0002", 0, 100); },
         0, IT_ARTI3, 0, -1, nullptr, nullptr, {{"Address", S, "0001.0002"}}},
        {"ViaArti3ByName", [&] { return DIVAdizoreConnectViaArti3ByName(h, dev, 0, 100); },
         0, IT_ARTI3, 0, -1, nullptr, nullptr, {{"DeviceName", W, "Dev"}}},
        {"TcpipViaGateway3", [&] { return DIVAdizoreConnectTcpipViaGateway3(h, "gw3", 1217, "10.0.0.2", 11740, 0, 100); },
         0, IT_GATEWAY3, 0, 1217, "gw3", nullptr, {{"IpAddress", S, "10.0.0.2"}, {"Port", N, "11740"}}},
        {"TcpipViaArti3", [&] { return DIVAdizoreConnectTcpipViaArti3(h, "127.0.0.1", 1234, 0, 100); },
         0, IT_ARTI3, 0, -1, nullptr, nullptr, {{"IpAddress", S, "127.0.0.1"}, {"Port", N, "1234"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture redirects only the version 3 kinds, and those connect with 0. The older
        // IT_GATEWAY and IT_ARTI answer 10, yet their configuration is expected to be complete: it
        // is written even if the connect fails.
        EXPECT_EQ(c.call(), c.result);
        DIVAdizoreDisconnect(h);
        PlcConfig *pConfig = nullptr;
        PlcDeviceDesc *pDevice = nullptr;
        ASSERT_EQ(DIVAdizoreGetConfig(h, &pConfig, &pDevice), 0);
        EXPECT_STREQ(pConfig->pszName, instance.c_str());
        EXPECT_EQ(pConfig->it, c.it);
        EXPECT_EQ(pConfig->bMotorola, c.motorola);
        // A row without gateway must find no gateway record, although an earlier row on the same
        // handle created one.
        if (c.gatewayPort < 0) {
            EXPECT_EQ(pConfig->gwc, nullptr);
        } else {
            ASSERT_NE(pConfig->gwc, nullptr);
            EXPECT_EQ(pConfig->gwc->ulPort, static_cast<uint32_t>(c.gatewayPort));
            EXPECT_STREQ(pConfig->gwc->pszAddress, c.gatewayAddress);
            EXPECT_STREQ(pConfig->gwc->pszDeviceName, "Tcp/Ip");
            EXPECT_EQ(pConfig->gwc->pszPassword, nullptr);
        }
        // EXPECT_STREQ accepts null and treats it as equal to null only, so the version 3 rows
        // really demand a missing device name, not an empty one.
        EXPECT_STREQ(pDevice->pszName, c.device);
        EXPECT_EQ(Rows(pDevice), c.rows);
    }
    // Refused arguments change nothing.
    EXT_RS232_PARAMStyp small{11, nullptr, 1};
    EXPECT_EQ(DIVAdizoreConnectRs232ViaGatewayEx(h, "gw", 5, 1, 0, 0, 100, &small), 9);
    EXPECT_EQ(DIVAdizoreConnectRs232ViaGatewayEx(h, "gw", 5, 1, 0, 0, 100, nullptr), 9);
    EXPECT_EQ(DIVAdizoreConnectToSimulation(h, nullptr, 0, 100), 9);
    EXPECT_EQ(DIVAdizoreConnectToSimulation3(h, nullptr, 0, 100), 9);
    PlcConfig *pConfig = nullptr;
    PlcDeviceDesc *pDevice = nullptr;
    DIVAdizoreGetConfig(h, &pConfig, &pDevice);
    // Still the kind of the last table row, TcpipViaArti3: the four refused calls wrote neither
    // kind nor parameters.
    EXPECT_EQ(pConfig->it, IT_ARTI3);
    EXPECT_EQ(Rows(pDevice), (std::vector<Row>{{"IpAddress", S, "127.0.0.1"}, {"Port", N, "1234"}}));
    // The simulations take the file as project and keep the rest.
    EXPECT_EQ(DIVAdizoreConnectToSimulation3(h, "symbols.xml", 0, 100), 0);
    DIVAdizoreDisconnect(h);
    // Read through the pointers fetched before the call, so this relies on the handler updating
    // the same records in place.
    EXPECT_EQ(pConfig->it, IT_SIMULATION3);
    EXPECT_STREQ(pConfig->pszProjectName, "symbols.xml");
    EXPECT_EQ(Rows(pDevice), (std::vector<Row>{{"IpAddress", S, "127.0.0.1"}, {"Port", N, "1234"}}));
    EXPECT_EQ(DIVAdizoreExit(h), 0);
}

// The companion's setters run on the caller's threads while the handler's threads notify.
TEST_F(Itf, SettersRacingNotifications)
{
    RTS_UINTPTR h = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(h, 0u);
    CDIVAdizore *pHandler = PLCHHandlerOfHandle(h);
    auto *pCompanion = static_cast<CDIVAdizoreCallback *>(pHandler->pCstData);
    std::atomic<bool> stop{false};
    // Stands in for the handler's own threads and notifies without pause, so that a setter
    // regularly meets a notification in progress.
    std::thread notifier([&] {
        CallbackAddInfoTag info{};
        info.ulType = CALLBACK_STATE_CHANGED;
        info.AddInf.lDIVAdizoreState = STATE_RUNNING;
        while (!stop)
            pCompanion->Notify(pHandler, info);
    });
    for (int i = 0; i < 2000; i++) {
        // The address handed over is that of a local of this round. The second setter clears it
        // before the round ends, so the companion does not keep a pointer to a dead variable.
        int data = i;
        DIVAdizoreSetConnectionCallbacks2(h, (i & 1) ? StateA : StateB, &data, nullptr, nullptr);
        DIVAdizoreSetConnectionCallbacks(h, nullptr, nullptr);
    }
    // The notifier uses both the handler and its companion, so it has to be joined before Exit
    // destroys them.
    stop = true;
    notifier.join();
    EXPECT_EQ(DIVAdizoreExit(h), 0);
}

// A client that ends a handler while it holds the handler's online access: the hold goes with
// the handler, and so do all its semaphores.
TEST_F(Itf, AnExitWhileHoldingTheOnlineAccessLeavesNoSemaphore)
{
    // The runtime's semaphores stay while a handler lives.
    RTS_UINTPTR keep = DIVAdizoreInit2(IT_ARTI3, nullptr);
    ASSERT_NE(keep, 0u);
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        // Created before the handler, so the watch covers the semaphores the handler makes. The
        // round without a hold shows that a plain exit already reaches 0; the second then isolates
        // the effect of the hold.
        SemaphoreWatch watch;
        RTS_UINTPTR h = DIVAdizoreInit2(IT_ARTI3, nullptr);
        // Not an ASSERT: returning here would skip the Exit of the kept handler and leave it to
        // the following tests.
        EXPECT_NE(h, 0u);
        if (h == 0)
            break;  // on to the end of the one kept
        if (held) {
            EXPECT_EQ(DIVAdizoreEnterOnlineAccess(h), 0);
            EXPECT_EQ(DIVAdizoreEnterOnlineAccess(h), 0);  // twice: all of it goes
        }
        EXPECT_EQ(DIVAdizoreExit(h), 0);
        EXPECT_EQ(watch.live(), 0u);
    }
    EXPECT_EQ(DIVAdizoreExit(keep), 0);
}

TEST_F(Itf, ComponentInstances)
{
    EXPECT_EQ(DIVAdizoreDeleteInstance(nullptr), ERR_PARAMETER);
    EXPECT_EQ(DIVAdizoreDeleteInstance(RTS_INVALID_HANDLE), ERR_PARAMETER);
    // The runtime, and with it the instance pool, runs while a handler lives.
    RTS_UINTPTR keep = DIVAdizoreInit2(IT_ARTI3, nullptr);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE hInst = DIVAdizoreCreateInstance(&r);
    ASSERT_EQ(r, ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(hInst));
    // The instance memory begins with the interface handle. It is copied out now because the
    // memory may not be read once the instance is deleted, while the handle itself can still be
    // asked.
    const RTS_UINTPTR inner = *static_cast<RTS_UINTPTR *>(hInst);
    EXPECT_EQ(DIVAdizoreGetState(inner), STATE_PLC_NOT_CONNECTED);
    EXPECT_EQ(DIVAdizoreDeleteInstance(hInst), ERR_OK);
    // Deleting the component instance ends the handler inside it as well, so the same handle now
    // counts as no instance.
    EXPECT_EQ(DIVAdizoreGetState(inner), DIVADIZORE_STATE_NO_INSTANCE);
    EXPECT_EQ(DIVAdizoreExit(keep), 0);
}

} // namespace
