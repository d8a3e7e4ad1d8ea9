// The V3 connection through the real gateway client, its TCP and shared-memory comm drivers
// and the gateway simulators in process: a handler connects, resolves the controller by IP
// address and port, logs in and reads and writes with a synchronous list; one connection runs
// encrypted through the simulator's secure channel end; a network scan lists the controller.
#include "HandlerRuntime.h"
#include "V3Params.h"

#include <PLCComGateway3.h>
#include <SysShmLinux.h>

#include "ctlsim/Gateway.h"
#include "ctlsim/GatewayShm.h"
#include "ctlsim/SecureChannel.h"
#include "ctlsim/V3Responder.h"

#include <qvtest/countedwait.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::Params;

// The controller as the gateway lists it, found by the block-driver address of 10.1.2.3:1217.
ctlsim::GatewayNode controllerNode()
{
    ctlsim::GatewayNode n;
    n.address = {0x00, 0x01, 0x00, 0xA3};
    n.nodeName = u"ctlsim";
    n.deviceName = u"Simulated controller";
    n.vendorName = u"Test";
    n.blkDrvType = 1;
    n.blkDrvAddress = {0x04, 0xC1, 10, 1, 2, 3};
    return n;
}

class Client : public CDIVAdizoreCallback
{
public:
    Client() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *, CallbackAddInfoTag info) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (info.ulType == CALLBACK_PLC_FOUND) {
            const NodeInfoTag2 *p = info.AddInf.pNodeInfo2;
            found.push_back({p->lResult, p->bComplete, p->pszNodeAddr != nullptr ? p->pszNodeAddr : ""});
        }
        return 0;
    }
    long VerifyPlcCertificate(CDIVAdizore *, const char *, uint32_t, long) override
    {
        verified++;
        return 0;  // the test PKI's server certificate
    }
    long RequestCredentials(CDIVAdizore *, RequestCredentialsType, char *pUser, uint32_t userSize, char *pPassword,
                            uint32_t passwordSize) override
    {
        std::snprintf(pUser, userSize, "admin");
        std::snprintf(pPassword, passwordSize, "secret");
        return 0;
    }
    struct Found
    {
        long lResult;
        int bComplete;
        std::string node;
    };
    std::vector<Found> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return found;
    }
    std::mutex mutex;
    std::vector<Found> found;
    std::atomic<int> verified{0};
};

class Gateway3EndToEnd : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        responder.authType = 2;
        responder.users = {{"admin", "secret"}};
        for (int i = 0; i < 2; i++) {
            ctlsim::V3Variable v;
            v.name = "App.v" + std::to_string(i);
            v.value = ctlsim::Bytes(4, static_cast<uint8_t>(0x20 + i));
            responder.variables.push_back(v);
        }
    }
    void TearDown() override
    {
        h.reset();
        ExitComponentsFinal();
        tcp.reset();
        shm.reset();
        SysShmOsSetNamePrefix(nullptr);
        HandlerRuntime::TearDown();
    }
    // The gateway logic of each connection: the controller listed, its channel messages to the
    // responder, or to the secure channel end in front of it.
    std::function<void(ctlsim::GatewayServer &)> configure()
    {
        return [this](ctlsim::GatewayServer &gw) {
            gw.script().nodes = {controllerNode()};
            if (grant != 0)
                gw.script().commBuffer = grant;
            gw.setMessageHandler([this](const ctlsim::Bytes &, const ctlsim::Bytes &message) {
                std::lock_guard<std::mutex> lock(simMutex);
                std::vector<std::string> v;
                // Service 9/127 is answered with more than any channel buffer holds.
                ctlsim::V3Request r;
                if (!secure && ctlsim::parseV3(message, r).empty() && r.group == 9 && r.service == 0x7F)
                    return ctlsim::Bytes(20000, 0x55);
                ctlsim::Bytes reply = secure ? secure->handle(message, v) : responder.handle(message, v);
                violations.insert(violations.end(), v.begin(), v.end());
                return reply;
            });
        };
    }
    HandlerProbe &connect(GatewayConnection *gwc, std::vector<std::pair<std::string, std::string>> rows)
    {
        device = std::make_unique<Params>(std::move(rows));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.it = IT_GATEWAY3;
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        config.gwc = gwc;
        SetSettingsFileName(settings.c_str());
        h = std::make_unique<HandlerProbe>(&config, &device->desc, nullptr);
        config.gwc = nullptr;
        delete gwc;
        EXPECT_EQ(h->SetLogFile(dir.file("PLC.log").c_str()), RESULT_OK);
        h->SetStateChangedCallback(&client);
        EXPECT_EQ(h->Connect(0xFFFFFFFFu, nullptr, 0), RESULT_OK) << logText();
        EXPECT_EQ(h->GetState(), STATE_RUNNING);
        h->StopKeeplive();
        return *h;
    }
    std::string logText() const { return plchtest::readFile(dir.file("PLC.log")); }
    GatewayConnection *tcpGateway()
    {
        tcp = std::make_unique<ctlsim::GatewayTcp>(configure());
        auto *gwc = new GatewayConnection();
        gwc->pszDeviceName = UtlStrDup("Tcp/Ip");
        gwc->pszAddress = UtlStrDup("127.0.0.1");
        gwc->ulPort = tcp->port();
        return gwc;
    }
    GatewayConnection *shmGateway()
    {
        const std::string prefix = "gw3e2e" + std::to_string(getpid()) + "x";
        SysShmOsSetNamePrefix(prefix.c_str());
        shm = std::make_unique<ctlsim::GatewayShm>(prefix + "Gw", configure());
        auto *gwc = new GatewayConnection();
        gwc->pszDeviceName = UtlStrDup("NamedSharedMemory");
        gwc->pszAddress = UtlStrDup("Gw");
        return gwc;
    }
    // A synchronous list: read, write, read back.
    void readAndWrite(HandlerProbe &p)
    {
        char a[] = "App.v0", b[] = "App.v1";
        char *names[] = {a, b};
        long lResult = -1;
        HVARLIST hList = p.SyncDefineVarList(names, 2, 0x1, &lResult);
        ASSERT_NE(hList, nullptr) << logText();
        PlcVarValue **ppValues = nullptr;
        uint32_t n = 0;
        ASSERT_EQ(p.SyncReadVarListFromPlc(hList, &ppValues, &n), RESULT_OK);
        ASSERT_EQ(n, 2u);
        EXPECT_EQ(ppValues[1]->byData[0], 0x21);
        unsigned char v0[4] = {1, 2, 3, 4}, v1[4] = {5, 6, 7, 8};
        unsigned char *values[] = {v0, v1};
        ASSERT_EQ(p.SyncWriteVarListToPlc(hList, 2, values, nullptr), RESULT_OK);
        {
            std::lock_guard<std::mutex> lock(simMutex);
            EXPECT_EQ(responder.variables[1].value, (ctlsim::Bytes{5, 6, 7, 8}));
        }
        ASSERT_EQ(p.SyncReadVarListFromPlc(hList, &ppValues, &n), RESULT_OK);
        EXPECT_EQ(ppValues[0]->byData[3], 4);
        EXPECT_EQ(p.SyncDeleteVarList(hList), RESULT_OK);
        std::lock_guard<std::mutex> lock(simMutex);
        EXPECT_TRUE(violations.empty());
    }
    static const std::vector<std::pair<std::string, std::string>> kByAddress;

    ctlsim::V3Responder responder;
    std::uint32_t grant = 0;
    std::unique_ptr<ctlsim::SecureChannelServer> secure;
    std::mutex simMutex;
    std::vector<std::string> violations;
    std::unique_ptr<ctlsim::GatewayTcp> tcp;
    std::unique_ptr<ctlsim::GatewayShm> shm;
    std::unique_ptr<Params> device;
    std::unique_ptr<HandlerProbe> h;
    Client client;
};

const std::vector<std::pair<std::string, std::string>> Gateway3EndToEnd::kByAddress = {{"IpAddress", "10.1.2.3"},
                                                                                       {"Port", "1217"}};

TEST_F(Gateway3EndToEnd, OverTcp)
{
    HandlerProbe &p = connect(tcpGateway(), kByAddress);
    EXPECT_NE(logText().find("CPLCComGateway3: Open() PlcAddress = 0001.00A3"), std::string::npos);
    readAndWrite(p);
    EXPECT_EQ(p.Disconnect(), RESULT_OK);
}

TEST_F(Gateway3EndToEnd, OverSharedMemory)
{
    HandlerProbe &p = connect(shmGateway(), kByAddress);
    readAndWrite(p);
    EXPECT_EQ(p.Disconnect(), RESULT_OK);
}

TEST_F(Gateway3EndToEnd, EncryptedOverTcp)
{
    const std::string pki = QV_TESTPKI_DIR;
    ctlsim::SecureChannelServer::Options options;
    options.certFile = pki + "/server/server.pem";
    options.keyFile = pki + "/server/server.key";
    secure = std::make_unique<ctlsim::SecureChannelServer>(options);
    secure->setHandler([this](const ctlsim::Bytes &plain) {
        std::vector<std::string> v;
        ctlsim::Bytes reply = responder.handle(plain, v);
        violations.insert(violations.end(), v.begin(), v.end());
        return reply;
    });
    auto rows = kByAddress;
    rows.push_back({"EncryptCommunication", "1"});
    HandlerProbe &p = connect(tcpGateway(), rows);
    EXPECT_TRUE(secure->handshakeDone());
    EXPECT_GE(client.verified.load(), 1);
    readAndWrite(p);
    EXPECT_EQ(p.Disconnect(), RESULT_OK);
}

// The gateway kind, with a hook first in every exchange, on the thread that runs it.
class HookedGateway : public CPLCComGateway3
{
public:
    using CPLCComGateway3::CPLCComGateway3;
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override
    {
        if (beforeExchange)
            beforeExchange();
        return CPLCComGateway3::SendService3(pduSend, ppduRecv, bUseExternalRxBuffer);
    }
    std::function<void()> beforeExchange;
};

// With encryption the exchange runs on the object's own task. A caller that stopped waiting
// leaves the task inside its exchange; the gateway kind's Close takes the channel down only
// once the task is out of it.
TEST_F(Gateway3EndToEnd, CloseWaitsForTheEncryptedTaskToLeaveAnExchangeItsCallerGaveUp)
{
    const std::string pki = QV_TESTPKI_DIR;
    ctlsim::SecureChannelServer::Options options;
    options.certFile = pki + "/server/server.pem";
    options.keyFile = pki + "/server/server.key";
    secure = std::make_unique<ctlsim::SecureChannelServer>(options);
    secure->setHandler([this](const ctlsim::Bytes &plain) {
        std::vector<std::string> v;
        return responder.handle(plain, v);
    });
    h = handler();  // the runtime, for the object's time
    auto rows = kByAddress;
    rows.push_back({"EncryptCommunication", "1"});
    device = std::make_unique<Params>(std::move(rows));
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.it = IT_GATEWAY3;
    config.ulTimeout = 10000;  // the TLS open's, on a loaded machine too
    config.ulNumTries = 1;
    config.gwc = tcpGateway();
    auto o = std::make_unique<HookedGateway>(&config, &device->desc, nullptr, nullptr, nullptr, nullptr,
                                             RTS_INVALID_HANDLE);
    ASSERT_EQ(o->GetStatus(), PLCCOMSTATUS_OK);
    ASSERT_EQ(o->Open(), 0);
    // The caller gives up after twice this, while the task is held inside.
    o->SetTimeout(100);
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
    ctlsim::V3Writer w(false, 0, 0x7E, 2);
    w.u32(1, 2);
    ctlsim::Bytes request = w.finish();
    std::atomic<long> result{1};
    std::thread caller([&] {
        unsigned char *pReply = nullptr;
        uint32_t ulReply = 0;
        result = o->SendService(request.data(), static_cast<uint32_t>(request.size()), &pReply, &ulReply);
        delete[] pReply;
    });
    const bool taken = qvtest::eventually(
        [&] {
            std::lock_guard<std::mutex> lock(m);
            return held;
        },
        10000);
    caller.join();
    ASSERT_TRUE(taken) << "the task took up no exchange";
    ASSERT_EQ(result.load(), -1);  // the caller gave up, the task is still inside
    o->SetTimeout(10000);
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
    EXPECT_FALSE(qvtest::eventually(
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
    o.reset();
}

// The gateway client keeps a reply larger than the channel's buffer; the exchange fails and
// collects it, and the connection goes on.
TEST_F(Gateway3EndToEnd, ReplyLargerThanTheBuffer)
{
    grant = 12000;
    HandlerProbe &p = connect(tcpGateway(), kByAddress);
    // The object directly, inside the handler's online access as its own services are.
    ASSERT_EQ(p.EnterOnlineAccess(0xFFFFFFFFu), RESULT_OK);
    auto *pCom = static_cast<CPLCComBase3 *>(p.GetPlcComObject());
    ctlsim::Bytes request = ctlsim::V3Writer(false, pCom->GetSessionId(), 9, 0x7F).finish();
    unsigned char *pReply = nullptr;
    uint32_t ulReply = 0;
    EXPECT_NE(pCom->SendService(request.data(), static_cast<uint32_t>(request.size()), &pReply, &ulReply), 0);
    delete[] pReply;
    p.LeaveOnlineAccess();
    EXPECT_NE(logText().find("CPLCComGateway3: <-SendService3() Receive buffer was too small"), std::string::npos);
    readAndWrite(p);
    EXPECT_EQ(p.Disconnect(), RESULT_OK);
}

TEST_F(Gateway3EndToEnd, ScanOverTcp)
{
    GatewayConnection *gwc = tcpGateway();
    SetSettingsFileName(settings.c_str());
    h = std::make_unique<HandlerProbe>(nullptr);
    ASSERT_EQ(h->ScanNetwork(gwc, &client), RESULT_OK);
    delete gwc;
    std::vector<Client::Found> found;
    for (int i = 0; i < 2000; i++) {
        found = client.snapshot();
        if (!found.empty() && found.back().bComplete)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].lResult, 0);
    EXPECT_EQ(found[0].node, "0001.00A3");
    EXPECT_EQ(found[1].bComplete, 1);
    EXPECT_EQ(found[1].lResult, 13);
}

} // namespace
