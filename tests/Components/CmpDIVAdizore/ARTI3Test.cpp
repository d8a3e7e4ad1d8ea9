// The direct V3 kind over the real embedded runtime (router, name service, TCP block driver,
// channels) against the simulator's controller node on loopback.
#include <PLCComARTI3.h>

#include "HandlerRuntime.h"
#include "V3Params.h"

#include "ctlsim/ControllerNode.h"
#include "ctlsim/V3Responder.h"

#include <CmpChannelMgr.h>
#include <CmpDIVAdizore.h>
#include <CmpMgr.h>
#include <CmpNameServiceClient.h>
#include <CmpRouter.h>
#include <SysTime.h>

#include <qvtest/countedwait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using ctlsim::Bytes;
using ctlsim::ControllerNode;
using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Writer;
using plchtest::HandlerProbe;
using plchtest::Params;
using qvtest::eventually;
using qvtest::returnsWithinHere;

namespace {

class Arti3Probe : public CPLCComARTI3
{
public:
    Arti3Probe(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
        : CPLCComARTI3(pConfig, pDevice, nullptr, nullptr, nullptr, nullptr, hLogger)
    {
    }
    using CPLCComARTI3::m_bMotorola;
    using CPLCComARTI3::m_IAllChannelClientApp;
    using CPLCComARTI3::m_lock;
    using CPLCComARTI3::m_PlcAddress;
    using CPLCComARTI3::m_tSendService3Async;
    using CPLCComARTI3::m_Status;
    using CPLCComARTI3::m_ulBufferSize;
    using CPLCComARTI3::m_usChannel;
    using CPLCComARTI3::m_usTcpPort;
    using CPLCComARTI3::m_ulTimeout;
    using CPLCComARTI3::m_ulTries;
    using CPLCComARTI3::ResolveNodename;
    // Runs first in every exchange, on the thread that runs it.
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override
    {
        if (beforeExchange)
            beforeExchange();
        return CPLCComARTI3::SendService3(pduSend, ppduRecv, bUseExternalRxBuffer);
    }
    std::function<void()> beforeExchange;
};

// The messages the channel hands to an object whose counting began: each after the object took it.
std::atomic<int> s_messagesIn{0};
PFCLIENTAPPHANDLEMESSAGE s_handleMessage = nullptr;
int CountingHandleMessage(RTS_HANDLE hInstance, RTS_UI16 wChannel, PROTOCOL_DATA_UNIT pdu)
{
    const int r = s_handleMessage(hInstance, wChannel, pdu);
    s_messagesIn++;
    return r;
}
// Until the next Open, which sets the object's own handler again.
void countMessages(Arti3Probe &o)
{
    s_messagesIn = 0;
    s_handleMessage = o.m_IAllChannelClientApp.ClientApp.IClientAppHandleMessage;
    o.m_IAllChannelClientApp.ClientApp.IClientAppHandleMessage = CountingHandleMessage;
}

// Whether the call returns within ms, counted in looks, while the node holds its replies back;
// they go either way, so a call that waits for one returns then and its thread is joined.
bool returnsWhileRepliesHeld(ControllerNode &node, int ms, const std::function<void()> &call)
{
    std::atomic<bool> returned{false};
    node.holdReplies(true);
    std::thread caller([&] {
        call();
        returned = true;
    });
    const bool inTime = eventually([&] { return returned.load(); }, ms);
    node.holdReplies(false);
    caller.join();
    return inTime;
}

// A request of the test service 0x7E/n, with n as content so a reply names its request.
Bytes request(uint16_t service)
{
    V3Writer w(false, 0, 0x7E, service);
    w.u32(1, service);
    return w.finish();
}

uint16_t answeredService(const unsigned char *pData, uint32_t ulSize)
{
    V3Request r;
    if (ctlsim::parseV3(Bytes(pData, pData + ulSize), r) != "" || r.group != 0xFE)
        return 0;
    return r.service;
}

class Arti3 : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        if (nsScanSeconds != 0)
            settings = rtstest::IniWriter()
                           .section("SysCrypto")
                           .section("SysFile")
                           .key("PlaceholderFilePath.1", dir.file("pki") + ", $.pki$")
                           .section("CmpNameServiceClient")
                           .key("ScanTimeSeconds", std::to_string(nsScanSeconds))
                           .writeTo(dir, "DIVAdizore.ini");
        responder.authType = 0;  // a controller without user management
        ctlsim::V3Symbol app;
        app.name = "App";
        app.branch = true;
        app.children = {plchtest::symbolLeaf("x")};
        responder.roots = {app};
        for (uint16_t s = 1; s < 8; s++)
            responder.script(0x7E, s, [this](const V3Request &r) {
                if (r.service == slowService)
                    std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                V3Writer w(r.bigEndian, r.sessionId, 0xFE, r.service);
                w.u32(1, r.service);
                return w.finish();
            });
        node = std::make_unique<ControllerNode>();
        node->useV3Responder(&responder);
        // The runtime runs while this handler lives; its logger takes the objects' lines.
        h = loggingHandler("PLC");
        EXPECT_EQ(h->SetLogFile(logFile.c_str()), RESULT_OK);
    }
    // The log file's lines since the last mark.
    bool logged(const std::string &part) const
    {
        return plchtest::readFile(logFile).substr(mark).find(part) != std::string::npos;
    }
    void markLog() { mark = plchtest::readFile(logFile).size(); }
    void TearDown() override
    {
        h.reset();
        node.reset();
        HandlerRuntime::TearDown();
    }
    // The TCP driver alone unless the rows name a mask: the UDP driver's adapter scan races
    // the socket component's adapter update, a fault outside this kind.
    std::unique_ptr<Arti3Probe> object(std::vector<std::pair<std::string, std::string>> rows, uint32_t timeout = 400)
    {
        bool masked = false;
        for (const auto &row : rows)
            masked = masked || row.first == "DriverMask";
        if (!masked)
            rows.push_back({"DriverMask", "2"});
        params = std::make_unique<Params>(std::move(rows));
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.ulTimeout = timeout;
        config.ulNumTries = 1;
        config.it = IT_ARTI3;
        return std::make_unique<Arti3Probe>(&config, &params->desc, h->GetLogFile());
    }
    // A handler of the direct kind to the node, logging everything, one try, reconnect 1 s.
    std::unique_ptr<HandlerProbe> directHandler(const char *name, uint32_t timeout)
    {
        handlerDevice = std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{
            {"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())},
            {"DontLoadSymbolsFromPlc", "1"}, {"DriverMask", "2"}});
        PlcConfig c;
        c.pszName = UtlStrDup(name);
        c.it = IT_ARTI3;
        c.bLogin = 0;
        c.bLogToFile = 1;
        c.ulLogFilter = 0xFFFFFFFFu;
        c.ulReconnectTime = 1000;
        c.ulTimeout = timeout;
        c.ulNumTries = 1;
        SetSettingsFileName(settings.c_str());
        return std::make_unique<HandlerProbe>(&c, &handlerDevice->desc, nullptr);
    }
    std::vector<std::pair<std::string, std::string>> direct()
    {
        return {{"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())}};
    }
    // One exchange of the test service; the service the reply names, 0 for none.
    long exchange(Arti3Probe &o, uint16_t service, uint16_t *pAnswered)
    {
        Bytes req = request(service);
        unsigned char *pReply = nullptr;
        uint32_t ulReply = 0;
        const long r = o.SendService(req.data(), static_cast<uint32_t>(req.size()), &pReply, &ulReply);
        *pAnswered = r == 0 && pReply != nullptr ? answeredService(pReply, ulReply) : 0;
        delete[] pReply;
        return r;
    }

    V3Responder responder;
    int nsScanSeconds = 0;  // the name service's own time-out when not 0
    std::atomic<uint16_t> slowService{0};
    int slowMs = 1500;
    std::unique_ptr<ControllerNode> node;
    std::unique_ptr<HandlerProbe> h;
    std::unique_ptr<Params> params, handlerDevice;
    PlcConfig config;
    std::string logFile = dir.file("PLC.log");
    size_t mark = 0;
};

TEST_F(Arti3, OpensByAddressAndPortAndExchangesOverTheChannel)
{
    auto o = object(direct());
    ASSERT_EQ(o->GetStatus(), PLCCOMSTATUS_OK);
    ASSERT_EQ(o->Open(), 0);
    EXPECT_NE(o->m_usChannel, 0);
    EXPECT_GT(o->m_PlcAddress.nLength, 0u);
    EXPECT_TRUE(logged("CPLCComARTI3: Open() open channel successfull"));
    uint16_t answered = 0;
    EXPECT_EQ(exchange(*o, 3, &answered), 0);
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(exchange(*o, 4, &answered), 0);
    EXPECT_EQ(answered, 4);
    EXPECT_EQ(o->Close(), 0);
    EXPECT_EQ(o->m_usChannel, 0);
    EXPECT_TRUE(node->violations().empty());
}

// The reply of a timed-out request must never answer a later one.
TEST_F(Arti3, ALateReplyAnswersNothingAndTheChannelStaysBrokenUntilReopened)
{
    auto o = object(direct(), 300);  // 600 ms for a reply
    ASSERT_EQ(o->Open(), 0);
    countMessages(*o);
    uint16_t answered = 0;
    long late = 1, before = 1;
    // The exchange gives up at its time-out, not at the reply, which the node holds back.
    EXPECT_TRUE(returnsWhileRepliesHeld(*node, 1400, [&] {
        late = exchange(*o, 2, &answered);
        // Broken: fails at once, before and after the late reply has come.
        before = exchange(*o, 5, &answered);
    })) << "the exchange waited for its reply";
    EXPECT_EQ(late, -1);
    EXPECT_EQ(before, -1);
    EXPECT_EQ(answered, 0);
    ASSERT_TRUE(eventually([] { return s_messagesIn.load() >= 1; }, 10000)) << "the late reply never came";
    EXPECT_EQ(exchange(*o, 5, &answered), -1);
    EXPECT_EQ(o->Close(), 0);
    ASSERT_EQ(o->Open(), 0);
    EXPECT_EQ(exchange(*o, 6, &answered), 0);
    EXPECT_EQ(answered, 6);
    o->Close();
}

// A request the controller never acknowledges is sent again by the channel from its own copy
// long after the exchange gave up: the caller's buffer is the caller's again at once, and may
// be freed or written (ASan and ThreadSanitizer see the channel read it otherwise).
TEST_F(Arti3, AnUnacknowledgedRequestIsResentFromTheChannelsOwnCopy)
{
    auto o = object(direct(), 200);  // 400 ms for a reply
    ASSERT_EQ(o->Open(), 0);
    node->setHandler([](const ctlsim::RouterPackage &) { return std::vector<ctlsim::RouterPackage>(); });
    const size_t before = node->received().size();
    uint16_t answered = 0;
    {
        auto req = std::make_unique<Bytes>(request(2));
        unsigned char *pReply = nullptr;
        uint32_t ulReply = 0;
        EXPECT_EQ(o->SendService(req->data(), static_cast<uint32_t>(req->size()), &pReply, &ulReply), -1);
        delete[] pReply;
        std::fill(req->begin(), req->end(), 0xEE);
    }
    // The resends after the time-out, and the next request refused at once meanwhile.
    EXPECT_EQ(exchange(*o, 5, &answered), -1);
    EXPECT_TRUE(node->waitReceived(before + 4, 10000));
    o->Close();
}

TEST_F(Arti3, AChannelErrorEndsAWaitingExchangeAtOnce)
{
    auto o = object(direct(), 5000);  // 10 s for a reply
    ASSERT_EQ(o->Open(), 0);
    std::atomic<bool> asked{false};
    node->setMessageHandler([&](const Bytes &, bool) {
        asked = true;
        return Bytes();  // no reply ever
    });
    uint16_t answered = 0;
    std::atomic<long> result{1};
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        result = exchange(*o, 2, &answered);
        returned = true;
    });
    // The request is out, so the exchange waits (it begins to before it sends).
    EXPECT_TRUE(eventually([&] { return asked.load(); }, 10000)) << "the request never came";
    node->closeChannel(1, 0x1234);  // the node numbers its channels from 1
    EXPECT_TRUE(eventually([&] { return returned.load(); }, 2000)) << "the exchange waited on after the error";
    caller.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_TRUE(logged("CPLCComARTI3: <-SendService3() failed, Result = "));
    o->Close();
}

// The messages a controller sends during one exchange wait in a queue for the exchange: one
// that sends without end does not make it grow without end, and the log says so.
TEST_F(Arti3, MessagesPastTheQueuesBoundAreDroppedAndLogged)
{
    auto o = object(direct());
    ASSERT_EQ(o->Open(), 0);
    {
        std::lock_guard<std::mutex> lock(o->m_lock);
        o->m_tSendService3Async.bWaiting = 1;  // as in an exchange
    }
    Bytes message(64, 0x42);
    for (int i = 0; i < 1000; i++)
        o->m_IAllChannelClientApp.ClientApp.IClientAppHandleMessage(
            &o->m_tSendService3Async, o->m_usChannel, PROTOCOL_DATA_UNIT{message.data(), 64});
    size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(o->m_lock);
        queued = o->m_tSendService3Async.messages.size();
        o->m_tSendService3Async.bWaiting = 0;
        o->m_tSendService3Async.messages.clear();
    }
    EXPECT_EQ(queued, 64u);
    EXPECT_TRUE(logged("more than 64 messages during one exchange"));
    uint16_t answered = 0;
    EXPECT_EQ(exchange(*o, 3, &answered), 0);  // the next exchange as ever
    EXPECT_EQ(answered, 3);
    o->Close();
}

// With encryption the exchange runs on the object's own task. A caller that stopped waiting
// leaves the task inside its exchange; the direct kind's Close takes the channel down only once
// the task is out of it.
TEST_F(Arti3, CloseWaitsForTheEncryptedTaskToLeaveAnExchangeItsCallerGaveUp)
{
    node->setMessageHandler([](const Bytes &, bool) { return Bytes(); });  // no reply ever
    auto o = object({{"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())},
                     {"EncryptCommunication", "1"}},
                    100);  // the caller waits 200 ms
    ASSERT_EQ(o->Open(), 0);
    std::mutex m;
    std::condition_variable cv;
    bool release = false, held = false, inside = false;
    o->beforeExchange = [&] {
        std::unique_lock<std::mutex> lock(m);
        held = inside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        inside = false;  // the rest of the exchange runs without the test's lock: close enough
    };
    uint16_t answered = 0;
    std::atomic<long> result{1};
    std::thread caller([&] { result = exchange(*o, 2, &answered); });
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
    }
    caller.join();
    ASSERT_EQ(result.load(), -1);  // the caller gave up, the task is still inside
    bool closed = false, insideAtClose = false;
    std::thread closer([&] {
        o->Close();
        std::lock_guard<std::mutex> lock(m);
        insideAtClose = inside;
        closed = true;
        cv.notify_all();
    });
    // Nothing to wait for: the Close must not end while the task is held. 300 ms of looks give
    // a Close that does not wait its time to end.
    EXPECT_FALSE(eventually(
        [&] {
            std::lock_guard<std::mutex> lock(m);
            return closed;
        },
        300));
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    closer.join();
    EXPECT_FALSE(insideAtClose);
    o->beforeExchange = nullptr;
}

TEST_F(Arti3, DriverMaskSelectsTheDrivers)
{
    auto none = object({{"DriverMask", "0"}});
    EXPECT_EQ(none->GetStatus(), PLCCOMSTATUS_NO_DLL_FOUND);
    EXPECT_TRUE(logged("CPLCComARTI3: No driver was loaded!"));
    auto tcp = object({{"DriverMask", "2"}});  // loads the TCP driver
    EXPECT_EQ(tcp->GetStatus(), PLCCOMSTATUS_OK);
    markLog();
    std::unique_ptr<Arti3Probe> again;
    // Nothing loaded, so not the 100 ms sleep for new drivers' threads: half that, counted in looks.
    EXPECT_TRUE(returnsWithinHere(50, [&] { again = object({{"DriverMask", "2"}}); }))  // finds it loaded
        << "the object waited for drivers it did not load";
    EXPECT_EQ(again->GetStatus(), PLCCOMSTATUS_OK);
    EXPECT_FALSE(logged("could not be loaded"));
}

TEST_F(Arti3, AnUnresolvableHostWithoutNodeNameHasNoAddress)
{
    auto o = object({{"IpAddress", "no-such-host.invalid"}});
    o->m_ulBufferSize = 0;
    EXPECT_EQ(o->Open(), -1);
    EXPECT_EQ(o->m_ulBufferSize, 512000u);
    EXPECT_TRUE(logged("CPLCComARTI3: No valid ip address or hostname of PLC could not be resolved. "
                             "'no-such-host.invalid'"));
    EXPECT_TRUE(logged("CPLCComARTI3: <-Open() No valid PlcAddress"));
    EXPECT_EQ(o->m_usChannel, 0);
}

TEST_F(Arti3, ANodeAddressWhoseChannelIsRefusedFailsWithoutResolvingAName)
{
    ctlsim::Layer4Server::Script script;
    script.openResult = 1;  // the controller refuses every channel
    node->setLayer4Script(script);
    // The node's own address, given as text.
    const Bytes a = node->address();
    std::string text;
    char group[8];
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        std::snprintf(group, sizeof(group), "%02X%02X.", a[i], a[i + 1]);
        text += group;
    }
    text.pop_back();
    // The TCP driver reaches the node once its address is resolved by IP address.
    auto o = object({{"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())}, {"Address", text},
                     {"AddressType", "address"}});
    o->m_ulBufferSize = 5000;
    EXPECT_EQ(o->Open(), -1);
    EXPECT_EQ(o->m_ulBufferSize, 10000u);
    EXPECT_TRUE(logged("CPLCComARTI3: <-Open() no connection to PlcAddress"));
    EXPECT_FALSE(logged("Could not resolve node name"));
    EXPECT_EQ(o->m_usChannel, 0);
}

TEST_F(Arti3, LocalhostWithoutPortMeansTheDefaultPort)
{
    std::unique_ptr<ControllerNode> standard;
    try {
        standard = std::make_unique<ControllerNode>(11740);
    } catch (...) {
        GTEST_SKIP() << "port 11740 is taken";
    }
    standard->useV3Responder(&responder);
    auto o = object({{"IpAddress", "LOCALHOST"}});
    ASSERT_EQ(o->Open(), 0);
    EXPECT_EQ(o->m_usTcpPort, 11740);
    EXPECT_TRUE(logged("Resolved 'LOCALHOST' to '127.0.0.1'"));
    o->Close();
}

TEST_F(Arti3, APlainReplyToAnEncryptedRequestIsRefused)
{
    node->setMessageHandler([](const Bytes &, bool) { return Bytes(40, 0x11); });
    auto o = object({{"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())},
                     {"EncryptCommunication", "1"}});
    ASSERT_EQ(o->Open(), 0);
    Bytes req = request(1);
    PROTOCOL_DATA_UNIT recv{nullptr, 0};
    EXPECT_EQ(o->SendService3(PROTOCOL_DATA_UNIT{req.data(), static_cast<RTS_UI32>(req.size())}, &recv, 0), -547);
    EXPECT_EQ(recv.ulCount, 0u);
    o->Close();
}

void IgnoreAnswer(RTS_RESULT, NODEADDRESS, NODEINFOPACKED3 *, RTS_UI16, RTS_UI8, RTS_HANDLE, RTS_BOOL) {}
std::atomic<int> s_scanReports{0};
void CountScan(RTS_UINTPTR, NodeInfoTag2 *) { s_scanReports++; }

// A scan ends by the name service's own time-out: one second here, not ten.
class Arti3QuickScan : public Arti3
{
protected:
    Arti3QuickScan() { nsScanSeconds = 1; }
};

TEST_F(Arti3QuickScan, AScanIsRefusedWhileTheNameServiceTableIsFull)
{
    auto o = object({});
    int taken = 0;
    while (taken < NS_MAX_REQUESTS + 1 && NSResolveAll3(400, nullptr, IgnoreAnswer) == ERR_OK)
        taken++;
    EXPECT_EQ(o->ScanNetwork(0, CountScan), -203);
    EXPECT_TRUE(logged("CPLCComARTI3: <-ScanNetwork(): NSResolveAll3 returned 11"));
    // The requests end by their time-out; then a scan is taken and reports its end.
    s_scanReports = 0;
    long scan = -203;
    for (int i = 0; i < 250 && (scan = o->ScanNetwork(0, CountScan)) == -203; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(scan, 0);
    for (int i = 0; i < 150 && s_scanReports == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(s_scanReports.load(), 0);
}

// Packed node records whose lengths point past the record are skipped.
TEST(Arti3Records, NodeRecordsAreCheckedAgainstTheirSize)
{
    alignas(4) uint8_t buffer[256] = {};
    NODEINFOPACKED3 *p = reinterpret_cast<NODEINFOPACKED3 *>(buffer);
    p->wParentAddrSize = 1;
    p->wNodeNameLength = 2;
    p->wDeviceNameLength = 1;
    p->wVendorNameLength = 0;
    p->bySerialNumberLength = 3;
    p->byOemDataLength = 2;
    p->bIntelByteOrder = 1;
    p->byBlkDrvType = 1;
    uint8_t *q = buffer + offsetof(NODEINFOPACKED3, addrParent);
    q[0] = 0x00; q[1] = 0x07; q += 2;                   // parent 0007
    q[0] = 'n'; q += 2; q[0] = 'a'; q += 2; q += 2;     // "na"
    q[0] = 'd'; q += 2; q += 2;                         // "d"
    q += 2;                                             // ""
    std::memcpy(q, "SN1", 4); q += 4;
    q[0] = 0xAB; q[1] = 0xCD; q += 2;
    const uint32_t size = static_cast<uint32_t>(q - buffer);
    NODEADDRESS node{};
    node.nLength = 2;
    node.address[0].b[1] = 1;
    node.address[1].b[0] = 0x12;
    node.address[1].b[1] = 0x34;
    char szNode[76], szParent[76];
    NodeInfoTag2 info{};
    ASSERT_TRUE(CPLCComARTI3::ReadNodeInfo(p, size, node, szNode, szParent, &info));
    EXPECT_STREQ(info.pszNodeAddr, "0001.1234");
    EXPECT_STREQ(info.pszParentAddr, "0007");
    EXPECT_EQ(info.pwszNodeName[0], 'n');
    EXPECT_EQ(info.pwszNodeName[2], 0);
    EXPECT_EQ(info.pwszDeviceName[0], 'd');
    EXPECT_EQ(info.pwszVendorName[0], 0);
    EXPECT_STREQ(info.pszSerialNumber, "SN1");
    EXPECT_EQ(info.ulOemDataLength, 2u);
    EXPECT_EQ(info.pbyOemData[1], 0xCD);
    EXPECT_EQ(info.byIntelByteOrder, 1);
    EXPECT_FALSE(CPLCComARTI3::ReadNodeInfo(p, size - 1, node, szNode, szParent, &info));
    p->wNodeNameLength = 3;  // the terminator is no longer where the length says
    EXPECT_FALSE(CPLCComARTI3::ReadNodeInfo(p, size, node, szNode, szParent, &info));
    p->wNodeNameLength = 0xFFFF;
    EXPECT_FALSE(CPLCComARTI3::ReadNodeInfo(p, sizeof(buffer), node, szNode, szParent, &info));
}

// The handler's road: connect through name resolution, driver and channel, only 9/7 of the
// symbol services, and a reconnect after the controller went away.
TEST_F(Arti3, HandlerConnectsRunsAndReconnects)
{
    auto handler = directHandler("Direct", 1000);
    const std::string handlerLog = dir.file("Direct.log");
    ASSERT_EQ(handler->SetLogFile(handlerLog.c_str()), RESULT_OK);
    ASSERT_EQ(handler->Connect(0xFFFFFFFFu, nullptr, 1), RESULT_OK) << plchtest::readFile(handlerLog);
    EXPECT_EQ(handler->GetState(), STATE_RUNNING);
    bool rootOnly = true, root = false;
    for (auto s : responder.served()) {
        if (s.first == 9) {
            root = root || s.second == 7;
            rootOnly = rootOnly && s.second == 7;
        }
    }
    EXPECT_TRUE(root);
    EXPECT_TRUE(rootOnly);
    const uint16_t port = node->port();
    node.reset();
    for (int i = 0; i < 100 && handler->GetState() == STATE_RUNNING; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(handler->GetState(), STATE_RUNNING);
    node = std::make_unique<ControllerNode>(port);
    node->useV3Responder(&responder);
    for (int i = 0; i < 300 && handler->GetState() != STATE_RUNNING; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(handler->GetState(), STATE_RUNNING);
    EXPECT_NE(plchtest::readFile(handlerLog).find("Reconnect[1]"), std::string::npos);
    handler.reset();
}

} // namespace

namespace {

// Through the handler: a read answered after its time-out fails, the handler reconnects, and
// the read after that gets its own answer.
TEST_F(Arti3, AReadAnsweredTooLateFailsAndTheReadAfterTheReconnectIsRight)
{
    ctlsim::V3Variable v;
    v.name = "v0";
    v.value = Bytes(4, 0x21);
    responder.variables.push_back(v);  // before the node's thread uses the responder
    auto handler = directHandler("Late", 500);  // a second for a reply
    const std::string handlerLog = dir.file("Late.log");
    ASSERT_EQ(handler->SetLogFile(handlerLog.c_str()), RESULT_OK);
    ASSERT_EQ(handler->Connect(0xFFFFFFFFu, nullptr, 1), RESULT_OK);
    handler->StopKeeplive();
    char name[] = "v0";
    char *names[] = {name};
    auto read = [&](uint8_t *pFirst) {
        PlcVarValue **ppValues = nullptr;
        uint32_t n = 0;
        HVARLIST h = handler->SyncReadVarsFromPlc(names, 1, &ppValues, &n);
        const bool ok = h != nullptr && n == 1;
        if (ok)
            *pFirst = ppValues[0]->byData[0];
        if (h != nullptr)
            handler->SyncReadVarsFromPlcReleaseValues(h);
        return ok;
    };
    uint8_t first = 0;
    ASSERT_TRUE(read(&first));
    EXPECT_EQ(first, 0x21);
    // The reply comes once the read has given up at its time-out, well within 5 s.
    bool readLate = true;
    EXPECT_TRUE(returnsWhileRepliesHeld(*node, 5000, [&] { readLate = read(&first); }))
        << "the read waited for its reply";
    EXPECT_FALSE(readLate);
    // The failed exchange started a reconnect, which may be back already: the log (written
    // behind the calls) tells.
    bool lost = false;
    for (int i = 0; i < 100 && !lost; i++) {
        lost = plchtest::readFile(handlerLog).find("CDIVAdizore: Start reconnect") != std::string::npos;
        if (!lost)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(lost);
    for (int i = 0; i < 300 && handler->GetState() != STATE_RUNNING; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(handler->GetState(), STATE_RUNNING);
    first = 0;
    EXPECT_TRUE(read(&first));
    EXPECT_EQ(first, 0x21);
    handler.reset();
}

} // namespace

// The own node's channel server: the controller a runtime hosts itself, which the test
// runtime lacks. It takes the channel packages the router hands up for this node and meant
// for a server end; the rest go on to the channel manager as before. Its answers leave
// through the router towards the own node, so the client's end receives them the way it
// would from a channel server inside this runtime. One thread runs the server and its
// keepalives, apart from the sender, who may hold the channel client's locks.
class OwnNodeChannels
{
public:
    explicit OwnNodeChannels(V3Responder &responder) : m_responder(responder)
    {
        m_server.setMessageHandler([this](const Bytes &m, bool) { return m_responder.handle(m, m_violations); });
        {
            std::lock_guard<std::mutex> gate(s_gate);
            s_pThis = this;
        }
        RouterSetProtocolHandler(PID_LAYER4, Intercept);
        m_worker = std::thread([this] { run(); });
    }
    ~OwnNodeChannels()
    {
        RouterSetProtocolHandler(PID_LAYER4, ChannelMgrHandleData);
        {
            std::lock_guard<std::mutex> gate(s_gate);  // no package is on its way in after this
            s_pThis = nullptr;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_worker.join();
    }
    OwnNodeChannels(const OwnNodeChannels &) = delete;
    OwnNodeChannels &operator=(const OwnNodeChannels &) = delete;
    std::vector<std::string> violations()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_violations;
    }
    size_t openChannels()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }

private:
    static Bytes bytesOf(const PEERADDRESS &a)
    {
        Bytes b;
        for (RTS_UI32 i = 0; i < a.nLength; i++) {
            b.push_back(a.pAddress[i].b[0]);
            b.push_back(a.pAddress[i].b[1]);
        }
        return b;
    }
    static RTS_RESULT Intercept(RTS_HANDLE hRouter, RTS_HANDLE hIf, RTS_UI8 byServiceId, RTS_UI8 byMessageId,
                                PEERADDRESS addrSender, PEERADDRESS addrReceiver, PROTOCOL_DATA_UNIT pdu,
                                RTS_RESULT nRouterError)
    {
        const bool toServer = pdu.pData != nullptr && pdu.ulCount >= 2 &&
                              ((pdu.pData[0] & 0xC0) == 0xC0 || ((pdu.pData[0] & 0x80) == 0 &&
                                                                 (pdu.pData[1] & PTF_FROMCLIENT) != 0));
        if (toServer && addrSender.type == AT_ABSOLUTE) {
            std::lock_guard<std::mutex> gate(s_gate);
            if (s_pThis != nullptr) {
                ctlsim::RouterPackage in;
                in.messageId = byMessageId;
                in.sender = bytesOf(addrSender);
                in.receiver = bytesOf(addrReceiver);
                in.content.assign(pdu.pData, pdu.pData + pdu.ulCount);
                {
                    std::lock_guard<std::mutex> lock(s_pThis->m_mutex);
                    s_pThis->m_hRouter = hRouter;
                    s_pThis->m_in.push_back(std::move(in));
                }
                s_pThis->m_cv.notify_all();
                return ERR_OK;
            }
        }
        return ChannelMgrHandleData(hRouter, hIf, byServiceId, byMessageId, addrSender, addrReceiver, pdu,
                                    nRouterError);
    }
    void send(const std::vector<ctlsim::RouterPackage> &out, RTS_HANDLE hRouter)
    {
        for (const auto &o : out) {
            std::vector<ADDRESSCOMPONENT> to(o.receiver.size() / 2);
            for (size_t i = 0; i < to.size(); i++)
                to[i] = ADDRESSCOMPONENT{{o.receiver[2 * i], o.receiver[2 * i + 1]}};
            PEERADDRESS a{AT_ABSOLUTE, 0, static_cast<RTS_UI32>(to.size()), to.data()};
            Bytes content = o.content;
            RouterSend(hRouter, a, PID_LAYER4, o.messageId, RPRIO_NORMAL,
                       PROTOCOL_DATA_UNIT{content.data(), static_cast<RTS_UI32>(content.size())});
        }
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_cv.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop || !m_in.empty(); });
            std::vector<ctlsim::RouterPackage> in;
            in.swap(m_in);
            const RTS_HANDLE hRouter = m_hRouter;
            std::vector<ctlsim::RouterPackage> out;
            for (const auto &p : in) {
                auto replies = m_server.handle(p, SysTimeGetMs(), m_violations);
                out.insert(out.end(), replies.begin(), replies.end());
            }
            auto ticks = m_server.tick(SysTimeGetMs());
            out.insert(out.end(), ticks.begin(), ticks.end());
            m_open = m_server.openChannels();
            lock.unlock();
            send(out, hRouter);
            lock.lock();
        }
    }

    static std::mutex s_gate;
    static OwnNodeChannels *s_pThis;
    V3Responder &m_responder;
    ctlsim::Layer4Server m_server;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<ctlsim::RouterPackage> m_in;
    std::vector<std::string> m_violations;
    RTS_HANDLE m_hRouter = RTS_INVALID_HANDLE;
    size_t m_open = 0;
    bool m_stop = false;
    std::thread m_worker;
};
std::mutex OwnNodeChannels::s_gate;
OwnNodeChannels *OwnNodeChannels::s_pThis = nullptr;

// An empty "Address" means this runtime's own node: the address the name service gives for
// it is the one Open uses, not its text as a name to look up, even when an IP address leads
// to another node. The handler connects there, reads a variable and disconnects.
TEST_F(Arti3, AnEmptyAddressConnectsToTheOwnNode)
{
    V3Responder self;
    self.authType = 0;
    self.roots = responder.roots;
    ctlsim::V3Variable v;
    v.name = "own";
    v.value = {0x5A, 0x01, 0x02, 0x03};
    self.variables.push_back(v);
    OwnNodeChannels channels(self);

    // The bare kind, with an IP address of another node beside the empty address.
    {
        markLog();
        auto o = object({{"IpAddress", "127.0.0.1"}, {"Port", std::to_string(node->port())}, {"Address", ""},
                         {"ResolvePlcNameTimeout", "100"}});
        // The own address once the driver has registered its network.
        NODEADDRESS own{};
        ASSERT_EQ(RouterCalculateNodeAddr(0, 0, nullptr, &own), ERR_OK);
        std::string text;
        char group[8];
        for (uint32_t i = 0; i < own.nLength; i++) {
            std::snprintf(group, sizeof(group), "%04X.", own.address[i].b[0] * 256u + own.address[i].b[1]);
            text += group;
        }
        ASSERT_FALSE(text.empty());
        text.pop_back();
        ASSERT_EQ(o->Open(), 0) << plchtest::readFile(logFile).substr(mark);
        EXPECT_TRUE(logged("CPLCComARTI3: Open() PlcAddress = " + text + "\n")) << text;
        EXPECT_FALSE(logged("Could not resolve node name"));
        EXPECT_EQ(o->m_PlcAddress.nLength, own.nLength);
        EXPECT_EQ(std::memcmp(o->m_PlcAddress.pAddress, own.address, 2 * own.nLength), 0);
        EXPECT_EQ(channels.openChannels(), 1u);
        EXPECT_EQ(node->openChannels(), 0u);  // the IP address's node got no channel
        EXPECT_EQ(o->Close(), 0);
    }

    // Through the handler, without any IP address.
    handlerDevice = std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{
        {"Address", ""}, {"DontLoadSymbolsFromPlc", "1"}, {"DriverMask", "2"}});
    PlcConfig c;
    c.pszName = UtlStrDup("Own");
    c.it = IT_ARTI3;
    c.bLogin = 0;
    c.bLogToFile = 1;
    c.ulLogFilter = 0xFFFFFFFFu;
    c.ulReconnectTime = 1000;
    c.ulTimeout = 1000;
    c.ulNumTries = 1;
    SetSettingsFileName(settings.c_str());
    auto handler = std::make_unique<HandlerProbe>(&c, &handlerDevice->desc, nullptr);
    const std::string handlerLog = dir.file("Own.log");
    ASSERT_EQ(handler->SetLogFile(handlerLog.c_str()), RESULT_OK);
    // No time-out waited on the way: connect, read and disconnect within 5 s, counted in looks.
    RTS_RESULT connected = ERR_FAILED;
    EXPECT_TRUE(returnsWithinHere(5000, [&] { connected = handler->Connect(0xFFFFFFFFu, nullptr, 1); }))
        << "the connect waited";
    ASSERT_EQ(connected, RESULT_OK) << plchtest::readFile(handlerLog);
    EXPECT_EQ(handler->GetState(), STATE_RUNNING);
    char name[] = "own";
    char *names[] = {name};
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    HVARLIST hList = nullptr;
    EXPECT_TRUE(returnsWithinHere(5000, [&] { hList = handler->SyncReadVarsFromPlc(names, 1, &ppValues, &n); }))
        << "the read waited";
    ASSERT_NE(hList, nullptr);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(ppValues[0]->byData[0], 0x5A);
    EXPECT_EQ(ppValues[0]->byData[3], 0x03);
    handler->SyncReadVarsFromPlcReleaseValues(hList);
    RTS_RESULT disconnected = ERR_FAILED;
    EXPECT_TRUE(returnsWithinHere(5000, [&] { disconnected = handler->Disconnect(); })) << "the disconnect waited";
    EXPECT_EQ(disconnected, RESULT_OK);
    handler.reset();
    for (int i = 0; i < 100 && channels.openChannels() != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(channels.openChannels(), 0u);  // the disconnect closed the channel
    EXPECT_TRUE(channels.violations().empty());
}

// A network of the router's own on which the test is the controllers: it keeps the naming
// requests the router sends there and hands in the answers the test makes, when it makes them.
// The name service takes an answer on the thread that hands it in.
class NamingNet
{
public:
    NamingNet()
    {
        m_info.pfBDSend = &NamingNet::send;
        m_info.hInterface = this;
        m_info.nMaxBlockSize = 512;
        m_info.nNetworkAddressBitSize = 48;
        m_info.addrDevice.nLength = 6;
        const RTS_UI8 own[6] = {127, 0, 0, 9, 0x2D, 0xDC};
        std::memcpy(m_info.addrDevice.address, own, sizeof(own));
        std::strncpy(m_info.szName, "naming0", sizeof(m_info.szName) - 1);
        m_info.usType = RTR_BLKDRV_TYPE_TCP;
        registered = RouterRegisterNetworkInterface2(&m_info, &m_hNet) == ERR_OK;
    }
    ~NamingNet()
    {
        if (registered)
            RouterUnregisterNetworkInterface(m_hNet);
    }
    NamingNet(const NamingNet &) = delete;
    NamingNet &operator=(const NamingNet &) = delete;
    // The newest naming request sent since the last look; false when none came within 10 s.
    bool nextRequest(ctlsim::RouterPackage &package, ctlsim::NameRequest &request)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return !m_requests.empty(); }))
            return false;
        package = m_requests.back().first;
        request = m_requests.back().second;
        m_requests.clear();
        return true;
    }
    // An identification from the node at the six bytes of from, to the sender of the request.
    RTS_RESULT answer(const Bytes &from, const ctlsim::RouterPackage &to, const ctlsim::NameRequest &request,
                      const ctlsim::NodeIdentity &who)
    {
        ctlsim::RouterPackage p;
        p.protocol = ctlsim::kProtocolNamingResponse;
        p.receiver = to.sender;
        p.sender = from;
        p.content = ctlsim::encodeIdentification(request.requestId, who);
        Bytes wire = ctlsim::encodePackage(p);
        NETWORKADDRESS na{};
        na.nLength = static_cast<RTS_UI32>(from.size());
        std::memcpy(na.address, from.data(), from.size());
        return RouterHandleData(m_hNet, na, PROTOCOL_DATA_UNIT{wire.data(), static_cast<RTS_UI32>(wire.size())}, 0);
    }
    bool registered = false;

private:
    static RTS_RESULT send(RTS_HANDLE hInterface, NETWORKADDRESS, PROTOCOL_DATA_UNIT pdu)
    {
        auto *self = static_cast<NamingNet *>(hInterface);
        ctlsim::RouterPackage p;
        ctlsim::NameRequest r;
        if (ctlsim::parsePackage(Bytes(pdu.pData, pdu.pData + pdu.ulCount), p) == "" &&
            p.protocol == ctlsim::kProtocolNamingRequest && ctlsim::parseNameRequest(p.content, r) == "") {
            {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_requests.push_back({p, r});
            }
            self->m_changed.notify_all();
        }
        return ERR_OK;
    }
    NETWORKINTERFACEINFO2 m_info{};
    RTS_HANDLE m_hNet = RTS_INVALID_HANDLE;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<ctlsim::RouterPackage, ctlsim::NameRequest>> m_requests;
};

// A scan answered after its object went (the name service keeps a scan's request until its
// time-out): the answer reaches nothing. Before, the request carried the object itself, and
// the answer called into freed memory.
TEST_F(Arti3, AScanAnsweredAfterItsObjectWentReachesNothing)
{
    NamingNet net;
    ASSERT_TRUE(net.registered);
    ctlsim::RouterPackage sent;
    ctlsim::NameRequest request;
    s_scanReports = 0;
    {
        auto o = object({});
        ASSERT_EQ(o->ScanNetwork(0, CountScan), 0);
        ASSERT_TRUE(net.nextRequest(sent, request));
    }
    ctlsim::NodeIdentity plc;
    EXPECT_EQ(net.answer({127, 0, 0, 10, 0x2D, 0xDC}, sent, request, plc), ERR_OK);
    EXPECT_EQ(s_scanReports, 0);
}

// A name service that waits longer for an address than the kind does: the kind ends its
// request there before it gives up, so no answer comes for an object that may be gone.
class Arti3SlowNameService : public Arti3
{
protected:
    Arti3SlowNameService() { nsScanSeconds = 100; }
};

TEST_F(Arti3SlowNameService, AnAddressRequestGivenUpLeavesNoCallbackBehind)
{
    rtstest::ManualClock clock;
    {
        auto o = object({{"IpAddress", "127.0.0.2"}, {"Port", "9"}});
        whileClockMoves(clock, 500, 0, [&] { EXPECT_EQ(o->Open(), -1); });
        EXPECT_TRUE(logged("CPLCComARTI3: No route found to ip address 127.0.0.2"));
    }
    // Past the name service's own time-out: a request still there would answer now.
    for (int i = 0; i < 30; i++) {
        clock.advanceMs(5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// An idle task whose communication cycle can be held: the name service meanwhile ends no
// request, as when that cycle is late.
std::atomic<bool> s_cycleHeld{false};
std::atomic<int> s_cycles{0};  // the cycles run

void HoldableIdle(SYS_TASK_PARAM *ptp)
{
    SysTaskEnter(ptp->hTask);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        if (!s_cycleHeld) {
            CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
            s_cycles++;
        }
        SysTaskWaitSleep(ptp->hTask, 10);
    }
    SysTaskLeave(ptp->hTask);
    SysTaskEnd(ptp->hTask, 0);
}

class Arti3LateNameService : public Arti3
{
protected:
    void SetUp() override
    {
        PLCHSetIdleTaskFunction(HoldableIdle);
        Arti3::SetUp();
    }
    void TearDown() override
    {
        s_cycleHeld = false;
        Arti3::TearDown();
    }
};

// The name service ends an address request only after the kind has stopped waiting for it
// and the object is gone: its callback reaches no object.
TEST_F(Arti3LateNameService, AnAddressRequestEndedAfterTheObjectWentReachesNothing)
{
    rtstest::ManualClock clock;
    {
        auto o = object({{"IpAddress", "127.0.0.2"}, {"Port", "9"}});
        s_cycleHeld = true;
        whileClockMoves(clock, 500, 0, [&] { EXPECT_EQ(o->Open(), -1); });
        EXPECT_TRUE(logged("CPLCComARTI3: the name service did not end an address request"));
    }
    clock.advanceMs(1000);
    const int before = s_cycles;
    s_cycleHeld = false;
    // A few cycles of the name service, which end the request now.
    EXPECT_TRUE(eventually([&] { return s_cycles.load() >= before + 3; }, 10000)) << "the idle task ran no cycle";
}

// A name resolution answered after its object went: its first answer came, so the request
// lives on at the name service, whose cycle is late, and the object's end gave up waiting for
// the request's end. A second controller of that name answers then, and reaches nothing.
// Before, the request carried the object itself, and the answer called into freed memory.
TEST_F(Arti3LateNameService, AResolutionAnsweredAfterItsObjectWentReachesNothing)
{
    rtstest::ManualClock clock;
    NamingNet net;
    ASSERT_TRUE(net.registered);
    ctlsim::NodeIdentity plc;
    plc.nodeName = "PLC9";
    ctlsim::RouterPackage sent;
    ctlsim::NameRequest request;
    auto o = object({});
    RTS_WCHAR name[] = {'P', 'L', 'C', '9', 0};
    std::atomic<long> resolved{-100};
    std::thread resolve([&] { resolved = o->ResolveNodename(name); });
    const bool asked = net.nextRequest(sent, request);
    if (asked) {
        EXPECT_EQ(request.name, "PLC9");
        EXPECT_EQ(net.answer({127, 0, 0, 10, 0x2D, 0xDC}, sent, request, plc), ERR_OK);
    }
    resolve.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(resolved, 0);
    s_cycleHeld = true;
    whileClockMoves(clock, 500, 0, [&] { o.reset(); });
    EXPECT_TRUE(logged("The last call of ResolveNodename was abnormally aborted"));
    EXPECT_EQ(net.answer({127, 0, 0, 11, 0x2D, 0xDC}, sent, request, plc), ERR_OK);
}

// The channel hands each message in its own receive buffer, which it reuses for the next
// one: a reply handed out without a buffer of the caller's must stay as it came while the
// service reads it. Here a message comes in while the exchange runs and its buffer is
// overwritten at once, as the next message would; the reply read afterwards is the message.
TEST_F(Arti3, AReplyWithoutTheCallersBufferOutlivesTheChannelsBuffer)
{
    slowService = 3;  // the node's own answer comes after the exchange has ended
    auto o = object(direct(), 3000);
    ASSERT_EQ(o->Open(), 0);
    std::mutex m;
    std::condition_variable cv;
    bool overwritten = false;
    uint16_t answered = 0;
    long result = 1;
    std::thread exchange([&] {
        Bytes req = request(3);
        PROTOCOL_DATA_UNIT reply{nullptr, 0};
        result = o->SendService3(PROTOCOL_DATA_UNIT{req.data(), static_cast<RTS_UI32>(req.size())}, &reply, 0);
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return overwritten; });
        answered = result == 0 && reply.pData != nullptr ? answeredService(reply.pData, reply.ulCount) : 0;
    });
    bool running = false;
    for (int i = 0; i < 2000 && !running; i++) {
        {
            std::lock_guard<std::mutex> lock(o->m_lock);
            running = o->m_tSendService3Async.bWaiting != 0;
        }
        if (!running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(running);
    V3Writer w(false, 0, 0xFE, 3);
    w.u32(1, 3);
    Bytes message = w.finish();
    o->m_IAllChannelClientApp.ClientApp.IClientAppHandleMessage(
        o->m_IAllChannelClientApp.ClientApp.pBase->hInstance, o->m_usChannel,
        PROTOCOL_DATA_UNIT{message.data(), static_cast<RTS_UI32>(message.size())});
    std::fill(message.begin(), message.end(), 0xEE);
    {
        std::lock_guard<std::mutex> lock(m);
        overwritten = true;
    }
    cv.notify_all();
    exchange.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answered, 3);
    o->Close();
}
