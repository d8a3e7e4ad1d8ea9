// The V3 communication object: device parameters and routing, and its session, login and
// service exchange against the simulator's service responder in both byte orders, over the
// real runtime (crypto, tasks, settings).
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"

#include <CmpSecureChannel.h>
#include <PLCUtil.h>

#include "ctlsim/SecureChannel.h"

#include <sys/stat.h>
#include <zlib.h>

#include <qvtest/countedwait.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ctlsim::Bytes;
using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Writer;
using plchtest::parsed;
using plchtest::Params;
using plchtest::sentServices;
using plchtest::V3SimKind;

// Each character is cut to its low 8 bits, so the result compares well only for ASCII text. A null
// pointer gives an empty string, the same as a pointer to an empty text; a test that must tell the
// two apart has to check the pointer first.
std::string narrow(const RTS_WCHAR *pwsz)
{
    std::string s;
    for (; pwsz != nullptr && *pwsz != 0; pwsz++)
        s.push_back(static_cast<char>(*pwsz));
    return s;
}

// Reads the first four content bytes in the message's byte order and ignores what follows them.
// The bytes 34 12 50 59 give 0x59501234 little endian and 0x34125059 big endian. A null tag or one
// with fewer than four bytes gives 0xDEADBEEF, so a lookup that found nothing fails its comparison
// instead of crashing the test program.
uint32_t u32(const ctlsim::V3Tag *t, bool big)
{
    if (t == nullptr || t->content.size() < 4)
        return 0xDEADBEEF;
    const auto &c = t->content;
    return big ? (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | c[3]
               : uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) | (uint32_t(c[3]) << 24);
}

// ---- device parameters, without a runtime ----

struct ParamCase
{
    const char *name;
    // Name and value pairs of the device description, in the order they are given. An empty list
    // leaves the object with its built-in defaults, which is what the first case looks at.
    std::vector<std::pair<std::string, std::string>> params;
    // Runs on the object straight after its construction, before any Open, so it can look at
    // fields the constructor sets and nothing else.
    std::function<void(V3SimKind &)> check;
};

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores, or the test library refuses the suite. A new parameter needs just a row here:
// the rows to set and a check of the fields it ends up in.
const ParamCase kParams[] = {
    {"defaults", {}, [](V3SimKind &k) {
         EXPECT_EQ(k.m_ulResolveNodenameTimeout, 5000u);
         EXPECT_EQ(k.m_iAddressType, 0);
         EXPECT_EQ(k.m_pwszNodeName, nullptr);
         EXPECT_EQ(k.m_PlcAddress.nLength, 0u);
         // Before symbols are loaded the time stamp is all ones. CheckProjectIds then finds it
         // different from the controller's and answers -513, and the encrypted exchange test
         // further down counts on this value as its sign of a reply that was really read.
         EXPECT_EQ(k.m_ulConfigChangedTimestamp, 0xFFFFFFFFu);
         EXPECT_FALSE(k.m_bEncryptCommunication);
         EXPECT_FALSE(k.m_bSendMonitoringServices);
     }},
    {"resolve_timeout_limited", {{"ResolvePlcNameTimeout", "20000"}},
     [](V3SimKind &k) { EXPECT_EQ(k.m_ulResolveNodenameTimeout, 12000u); }},
    {"resolve_timeout_zero", {{"ResolvePlcNameTimeout", "0"}},
     [](V3SimKind &k) { EXPECT_EQ(k.m_ulResolveNodenameTimeout, 0u); }},
    {"empty_address_is_self", {{"Address", ""}}, [](V3SimKind &k) {
         EXPECT_EQ(k.m_bConnectToSelf, 1);
         // This assertion has to come before the comparison of the text: narrow turns a null
         // pointer into an empty string as well, so the next line alone would also pass if no name
         // had been stored.
         ASSERT_NE(k.m_pwszNodeName, nullptr);
         EXPECT_EQ(narrow(k.m_pwszNodeName), "");
         EXPECT_EQ(k.m_iAddressType, 1);
         EXPECT_EQ(k.m_PlcAddress.nLength, 0u);
     }},
    {"host_style_address_is_a_name", {{"Address", "plc-hall.example"}}, [](V3SimKind &k) {
         // A text that is no node address ends up as a name: the address type becomes 1 and the
         // address stays without parts. It also differs from the empty text above in that the
         // connect-to-self flag stays 0.
         EXPECT_EQ(narrow(k.m_pwszNodeName), "plc-hall.example");
         EXPECT_EQ(k.m_iAddressType, 1);
         EXPECT_EQ(k.m_PlcAddress.nLength, 0u);
         EXPECT_EQ(k.m_bConnectToSelf, 0);
     }},
    {"address_type_address", {{"AddressType", "ADDRESS"}, {"Address", "0001.00A2"}}, [](V3SimKind &k) {
         EXPECT_EQ(k.m_iAddressType, 2);
         EXPECT_EQ(k.m_pwszNodeName, nullptr);
         // The length is asserted because the next lines index the second part. "0001.00A2" has
         // two parts of two bytes, and the part 00A2 is held high byte first: b[0] is 0x00 and
         // b[1] is 0xA2.
         ASSERT_EQ(k.m_PlcAddress.nLength, 2u);
         EXPECT_EQ(k.m_PlcAddress.pAddress[1].b[0], 0x00);
         EXPECT_EQ(k.m_PlcAddress.pAddress[1].b[1], 0xA2);
     }},
    {"address_without_type_is_both", {{"Address", "0001.00A2"}}, [](V3SimKind &k) {
         // Without an address type the same text is kept twice, as a name and as a parsed address
         // of two parts, and the type stays 0. With the type given, as in the neighbouring cases,
         // one of the two forms is left empty.
         EXPECT_EQ(k.m_iAddressType, 0);
         EXPECT_EQ(narrow(k.m_pwszNodeName), "0001.00A2");
         EXPECT_EQ(k.m_PlcAddress.nLength, 2u);
     }},
    {"address_type_name", {{"AddressType", "name"}, {"Address", "0001.00A2"}}, [](V3SimKind &k) {
         // The type is written in small letters here and in capitals in the address case, and both
         // are understood. The text would parse as an address, but the type forbids it, so no
         // address parts are stored.
         EXPECT_EQ(k.m_iAddressType, 1);
         EXPECT_EQ(k.m_PlcAddress.nLength, 0u);
     }},
    {"device_name_wins", {{"DeviceName", "Press7"}, {"Address", "0001.00A2"}}, [](V3SimKind &k) {
         // With both rows present the device name is taken and the address row has no effect,
         // neither as a name nor as parsed parts.
         EXPECT_EQ(narrow(k.m_pwszNodeName), "Press7");
         EXPECT_EQ(k.m_iAddressType, 1);
         EXPECT_EQ(k.m_PlcAddress.nLength, 0u);
     }},
    {"recall_clears_client_resolution", {{"RecallAddressInformation", "1"}, {"ClientAddressResolution", "1"}},
     [](V3SimKind &k) {
         // Both switches are set to 1, yet they exclude each other: recalling the address
         // information wins and the client's own resolution ends up off. The next case shows that
         // the second switch does work when it stands alone.
         EXPECT_TRUE(k.m_bRecallAddressInformation);
         EXPECT_FALSE(k.m_bClientAddressResolution);
     }},
    {"client_resolution", {{"ClientAddressResolution", "1"}},
     [](V3SimKind &k) { EXPECT_TRUE(k.m_bClientAddressResolution); }},
    {"empty_application_name", {{"ApplicationName", ""}}, [](V3SimKind &k) {
         // An empty application name switches the loading of symbols from the controller off and
         // is stored as a null pointer, not as an empty string, so code that reads the name has to
         // allow for null.
         EXPECT_EQ(k.m_bLoadSymbolfileFromPlc, 0);
         EXPECT_EQ(k.m_pszSymbolAppName, nullptr);
     }},
    {"application_name", {{"ApplicationName", "App"}, {"DeviceNameInProject", "Dev"}}, [](V3SimKind &k) {
         EXPECT_EQ(k.m_bLoadSymbolfileFromPlc, 1);
         EXPECT_STREQ(k.m_pszSymbolAppName, "App");
         EXPECT_STREQ(k.m_pszSimulationDeviceName, "Dev");
     }},
    {"ip_and_port_low_bits", {{"IpAddress", "127.0.0.1"}, {"Port", "16#11170"}}, [](V3SimKind &k) {
         EXPECT_STREQ(k.m_pszTcpIpAddress, "127.0.0.1");
         // The port is given in hexadecimal with the 16# prefix and is wider than 16 bits.
         // 16#11170 is 70000, and 70000 - 65536 = 4464 = 0x1170 is what remains in the 16-bit
         // field; no error is raised.
         EXPECT_EQ(k.m_usTcpPort, 0x1170);
     }},
    {"long_value_cut", {{"IpAddress", std::string(300, 'x')}},
     [](V3SimKind &k) { EXPECT_EQ(std::string(k.m_pszTcpIpAddress), std::string(254, 'x')); }},
    {"expansion_switches",
     {{"DontExpandSimpleTypeArrays", "1"}, {"DontExpandComplexTypeArrays", "1"}, {"DontLoadSymbolsFromPlc", "1"}},
     [](V3SimKind &k) {
         EXPECT_TRUE(k.m_bDontExpandSimpleTypeArrays);
         EXPECT_TRUE(k.m_bDontExpandComplexTypeArrays);
         EXPECT_TRUE(k.m_bDontLoadSymbolsFromPlc);
     }},
    {"monitoring_services", {{"UseMonitoringServices", "1"}},
     [](V3SimKind &k) { EXPECT_TRUE(k.m_bSendMonitoringServices); }},
};

class DeviceParameters : public ::testing::TestWithParam<ParamCase>
{
};

// The object gets no configuration and is not opened, so each check sees the work of the
// constructor alone. The parameters are declared before the object and thus destroyed after it,
// because the object is handed a pointer into them. The status has to be "not initialized" for
// every row, whatever the parameters are.
TEST_P(DeviceParameters, ReadAtConstruction)
{
    V3Responder responder;
    Params params(GetParam().params);
    V3SimKind kind(responder, nullptr, &params.desc);
    EXPECT_EQ(kind.GetStatus(), PLCCOMSTATUS_NOT_INITIALIZED);
    GetParam().check(kind);
}
INSTANTIATE_TEST_SUITE_P(V3, DeviceParameters, ::testing::ValuesIn(kParams),
                         [](const auto &info) { return std::string(info.param.name); });

// Records which monitoring form ran.
class RoutingKind : public V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    // All overrides answer -3, a value that the plain forms do not give in this test, so a -3 at
    // the caller proves that the call was routed to the monitoring form. They touch none of their
    // arguments, which is why the test may pass null pointers.
    long MONILoadSymbols() override { return -3; }
    long MONICheckProjectIds() override { return -3; }
    long MONIWriteVars(char **, uint32_t, unsigned char **, uint32_t *) override { return -3; }
    long MONIGetValues(HVARLIST, PlcVarValue ***, uint32_t *) override { return -3; }
};

// Makes the same calls once with the switch at "0" and once at "1". The object is never opened, so
// a plain form that needs the controller fails with -1, while a routed call gives the -3 of the
// overrides. A call whose expected value does not depend on the switch is one that is not routed.
TEST(V3Routing, MonitoringFormsFollowTheParameterExceptGetSymbolAndGetVarList)
{
    for (const char *use : {"0", "1"}) {
        SCOPED_TRACE(use);
        V3Responder responder;
        Params params(std::vector<std::pair<std::string, std::string>>{{"UseMonitoringServices", use}});
        RoutingKind kind(responder, nullptr, &params.desc);
        // The calls go through the base class reference because the routing lies behind the public
        // virtual interface; calling the MONI functions directly would bypass what is tested.
        CPLCComBase &com = kind;
        EXPECT_EQ(com.LoadSymbols(), use[0] == '1' ? -3 : -1);  // the plain form finds no controller
        EXPECT_EQ(com.WriteVars(nullptr, 0, nullptr, nullptr), use[0] == '1' ? -3 : -1);
        EXPECT_EQ(com.GetValues(nullptr, nullptr, nullptr), use[0] == '1' ? -3 : -1);
        EXPECT_EQ(com.GetSymbol("x", nullptr), -2);
        // The plain form reads through the routed SendVarList, whose monitoring form refuses
        // a missing list.
        EXPECT_EQ(com.GetVarList(nullptr, nullptr, nullptr), use[0] == '1' ? -517 : -1);
        long lResult = 0;
        EXPECT_EQ(com.CheckTargetId(1, 2, 3, &lResult), 0);
        // Two results are kept apart here: the return value 0 says that the call as such went
        // through, and -2 in lResult is the answer to the question asked. The variable starts at
        // 0, so the -2 must have been written by the call.
        EXPECT_EQ(lResult, -2);
        char szProject[4] = "abc";
        EXPECT_EQ(com.GetPlcProjectName(szProject, sizeof(szProject)), -1);
        // The buffer is filled completely by three letters and the zero, and a failed call has to
        // leave it as it was.
        EXPECT_STREQ(szProject, "abc");
        EXPECT_EQ(com.GetSessionId(), 0u);
        // Reset to 0 because the earlier call left -2 in it; the -1 checked below must come from
        // this call.
        lResult = 0;
        EXPECT_EQ(com.BootprojectReload(&lResult), -1);  // over BootAppReload: no transport
        EXPECT_EQ(lResult, -1);
        EXPECT_EQ(kind.CheckProjectIds(), use[0] == '1' ? -3 : -1);  // the plain form: no transport
    }
}

// ---- against the responder, over the runtime ----

// The test kind behind a real secure channel: each request goes through the channel's TLS
// client over the object's own TLS context to the simulator's TLS server end, whose
// plaintext the responder answers. Open gives the channel the buffer and keeps the
// plaintext size it allows.
class SecureSimKind : public V3SimKind
{
public:
    // The server hands each decrypted request to the lambda, which lets the responder answer it.
    // The lambda holds the responder and the object holds the server by reference, so both have to
    // live at least as long as exchanges run. The lambda does not refer to this object.
    SecureSimKind(V3Responder &responder, ctlsim::SecureChannelServer &server, PlcConfig *pConfig,
                  PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, PFVERIFYCERTCALLBACK pfVerify, void *pVerifyData)
        : V3SimKind(responder, pConfig, pDevice, hLogger, pfVerify, pVerifyData), m_server(server)
    {
        server.setHandler([&responder](const Bytes &plain) {
            // What the responder objects to on this path goes into a local list and is dropped.
            // The m_violations member collects what the channel server reports, so a test on it
            // speaks of the channel and not of the services inside it.
            std::vector<std::string> ignored;
            return responder.handle(plain, ignored);
        });
    }
    ~SecureSimKind() override
    {
        // The handle is valid only after Open ran, so an object that was never opened has nothing
        // to clean up. The channel was given this object as its user pointer for both callbacks,
        // so it has to go while the object still exists.
        if (!RTS_HANDLE_IS_BAD(m_channel))
            SecChClientCleanup(m_channel);
    }
    long Open() override
    {
        // The base class opens first, because the channel is set up from the buffer size and byte
        // order that the object has afterwards. The TLS context has to be there by then as well;
        // it is passed on, not created here.
        V3SimKind::Open();
        RTS_RESULT r = ERR_FAILED;
        m_channel = SecChClientInit(sent, this, received, this, m_hTlsContext, m_ulBufferSize, m_bMotorola, &r);
        // The channel's framing takes part of the buffer, so the object must plan its messages
        // with the smaller plaintext size. The mask rounds down to a multiple of four, the unit in
        // which tags are laid out: 1003 would become 1000.
        m_ulBufferSize = SecChGetSecureChannelSize(m_ulBufferSize) & ~3u;
        return r == ERR_OK ? 0 : -1;
    }
    // One exchange: the plaintext goes into the channel, which hands wire messages to sent(); the
    // loop carries them to the server and its replies back, until no side has more to say. The
    // handshake runs through the same loop before the first request. The decrypted reply arrives
    // through received(), and the end of the function copies it to where the caller wants it.
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Each exchange notes the thread it runs on, so that a test can show that it was not
            // its own. The list is locked because the object's task writes it while the test
            // thread may read it.
            m_senders.push_back(std::this_thread::get_id());
        }
        // Leftover plaintext from an earlier exchange would be counted with the new reply, and the
        // check for exactly one message below would fail a good exchange.
        m_plain.clear();
        bool bChannel = SecChClientSendData(m_channel, pduSend) == ERR_OK;
        // The limit of 20 rounds ends a conversation in which both sides keep answering each
        // other. Normally the loop stops earlier, as soon as a round leaves no message to carry.
        for (int guard = 0; bChannel && guard < 20 && !m_sent.empty(); guard++) {
            std::vector<Bytes> out;
            // Feeding a reply to the channel can call sent(), which appends to m_sent. Taking the
            // whole batch out first keeps the loop below off a vector that grows under it; the new
            // messages wait for the next round.
            out.swap(m_sent);
            for (const Bytes &message : out) {
                Bytes reply = m_server.handle(message, m_violations);
                PROTOCOL_DATA_UNIT pdu{reply.data(), static_cast<RTS_UI32>(reply.size())};
                // An empty server reply is skipped, not treated as an error. When the channel
                // rejects a reply, the rest of this batch is still carried over, and then the
                // outer loop stops.
                if (!reply.empty() && SecChClientDataReceived(m_channel, pdu) != ERR_OK)
                    bChannel = false;
            }
        }
        // Success needs exactly one decrypted message. With the caller's own buffer it must also
        // fit, and ulCount holds that buffer's capacity on entry: a reply of 40 bytes into a
        // buffer of 32 fails here before a byte is copied.
        if (!bChannel || m_plain.size() != 1 ||
            (bUseExternalRxBuffer && m_plain[0].size() > ppduRecv->ulCount)) {
            // On failure the caller sees a length of 0. The data pointer is cleared only when it
            // would have been ours to set; with an external buffer it belongs to the caller and
            // stays.
            ppduRecv->ulCount = 0;
            if (!bUseExternalRxBuffer)
                ppduRecv->pData = nullptr;
            return -547;  // the encrypted channel could not be used
        }
        if (bUseExternalRxBuffer) {
            std::memcpy(ppduRecv->pData, m_plain[0].data(), m_plain[0].size());
        } else {
            // The reply is stored in 32-bit words so that it begins at an aligned address. The
            // size is rounded up, so 21 bytes take 6 words and the last 3 bytes are zero. The
            // object keeps the storage, and the pointer given out is good until the next exchange
            // on this object.
            m_reply.assign((m_plain[0].size() + 3) / 4, 0);
            std::memcpy(m_reply.data(), m_plain[0].data(), m_plain[0].size());
            ppduRecv->pData = reinterpret_cast<RTS_UI8 *>(m_reply.data());
        }
        ppduRecv->ulCount = static_cast<RTS_UI32>(m_plain[0].size());
        return 0;
    }
    // Returns a copy made under the lock, so the caller can walk it while further exchanges add to
    // the original.
    std::vector<std::thread::id> secureSenders() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_senders;
    }
    std::vector<std::string> m_violations;

private:
    // A static function, because the channel takes plain function pointers; pUser is the object
    // that Open passed. The bytes are copied into a message of their own, and delivery is left to
    // the loop in SendService3, so nothing is sent from within the callback.
    static RTS_RESULT sent(PROTOCOL_DATA_UNIT pdu, void *pUser)
    {
        static_cast<SecureSimKind *>(pUser)->m_sent.emplace_back(pdu.pData, pdu.pData + pdu.ulCount);
        return ERR_OK;
    }
    static RTS_RESULT received(PROTOCOL_DATA_UNIT pdu, void *pUser)
    {
        static_cast<SecureSimKind *>(pUser)->m_plain.emplace_back(pdu.pData, pdu.pData + pdu.ulCount);
        return ERR_OK;
    }
    ctlsim::SecureChannelServer &m_server;
    RTS_HANDLE m_channel = RTS_INVALID_HANDLE;
    std::vector<Bytes> m_sent, m_plain;
    std::vector<uint32_t> m_reply;
    mutable std::mutex m_mutex;
    std::vector<std::thread::id> m_senders;
};

// The fixture for all tests that need the runtime. A test calls start() once, prepares the
// responder, and then asks kind() for as many client objects as it likes; they share the one
// responder and the one log file. TearDown ends things in the opposite order.
class V3 : public plchtest::HandlerRuntime
{
protected:
    // Starts the runtime with the login settings given.
    void start(const std::string &allowPlain = "", const std::string &key = "")
    {
        rtstest::IniWriter ini;
        ini.section("SysCrypto").section("SysFile").key("PlaceholderFilePath.1", dir.file("pki") + ", $.pki$");
        ini.section("CmpDIVAdizore");
        // An empty argument leaves the key out of the file instead of writing an empty value, so
        // the tests can see how the client behaves when the setting is not there at all.
        if (!allowPlain.empty())
            ini.key("AllowPlainPasswordLogin", allowPlain);
        if (!key.empty())
            ini.key("PasswordScramblingKey", key);
        settings = ini.writeTo(dir, "v3.ini");
        runtime = loggingHandler("H");
        // An assertion that fails in a helper leaves the helper and not the test; the test body
        // would go on without a log file, and the log checks would then fail as a consequence.
        ASSERT_EQ(runtime->SetLogFile(dir.file("v3.log").c_str()), RESULT_OK);
    }
    void TearDown() override
    {
        // The client objects write to the log file of the runtime and use its crypto and tasks, so
        // they have to be gone before the handler is released and before the base class takes the
        // rest down.
        kinds.clear();
        runtime.reset();
        HandlerRuntime::TearDown();
    }
    // With a secure channel server, the kind reaches the responder through it.
    V3SimKind &kind(bool big, std::vector<std::pair<std::string, std::string>> rows = {},
                    PFVERIFYCERTCALLBACK pfVerify = nullptr, void *pVerifyData = nullptr,
                    ctlsim::SecureChannelServer *secure = nullptr)
    {
        // The description is held through a pointer so that its address stays the same when the
        // vector grows; the client objects made earlier were given the addresses of their
        // descriptions.
        params.push_back(std::make_unique<Params>(std::move(rows)));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.bLogToFile = 1;
        // All filter bits are set so that every class of message reaches the file. The logged()
        // and loggedAs() checks depend on this: with a narrower filter a line could be absent
        // without the code being at fault.
        config.ulLogFilter = 0xFFFFFFFFu;
        if (secure != nullptr)
            kinds.push_back(std::make_unique<SecureSimKind>(responder, *secure, &config, &params.back()->desc,
                                                            runtime->GetLogFile(), pfVerify, pVerifyData));
        else
            kinds.push_back(std::make_unique<V3SimKind>(responder, &config, &params.back()->desc,
                                                        runtime->GetLogFile(), pfVerify, pVerifyData));
        V3SimKind &k = *kinds.back();
        // The byte order is a property of the simulated transport and has to be set before Open,
        // which passes it on to the object. The reference returned stays valid when more objects
        // are made, because the vector holds pointers and not the objects.
        k.bigEndian = big;
        // A check that goes on after failure is used here because the asserting form can be used
        // only in functions that return nothing.
        EXPECT_EQ(k.Open(), 0);
        return k;
    }
    // Needs at least one request to have been sent; on an empty list back() is undefined.
    V3Request lastRequest(V3SimKind &k) { return parsed(k.requests().back()); }
    // A runtime and a session with a controller that runs "App1".
    V3SimKind &oneApplication(bool big)
    {
        start();
        ctlsim::V3Application a;
        a.name = "App1";
        responder.applications.push_back(a);
        V3SimKind &k = kind(big);
        EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
        return k;
    }
    // The objects' log file from the last mark on.
    std::string logText() const { return plchtest::readFile(dir.file("v3.log")).substr(logMark); }
    // Counts the places where the text occurs since the last mark. The search goes on one
    // character after each hit, so overlapping hits count too: "aa" occurs twice in "aaa". Tests
    // use it both as a number and, with zero for no, as a yes or no answer.
    size_t logged(const std::string &part) const
    {
        const std::string text = logText();
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }
    // Remembers the present size of the file, so that later checks see only what is written
    // afterwards. Without a mark the checks see the whole file.
    void markLog() { logMark = plchtest::readFile(dir.file("v3.log")).size(); }
    // Whether a line holding the part was written in the class given, by the file's mark of
    // the class.
    bool loggedAs(const std::string &part, RTS_I32 classId) const
    {
        // Any class other than LOG_ERROR is looked up as a warning, so the function is of use for
        // these two classes only.
        const std::string mark = classId == LOG_ERROR ? "**** ERROR: " : "!!!! Warning: ";
        const std::string text = logText();
        // The file is taken line by line because the class mark and the text must stand in the
        // same line; searching the whole text could pair a warning with the words of another
        // message. A last line without a line end is checked too, after which the position lies
        // past the end and the loop stops.
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.find(mark) != std::string::npos && line.find(part) != std::string::npos)
                return true;
            at = end + 1;
        }
        return false;
    }

    // Declared first and so destroyed last: the client objects hold a reference to it. It is also
    // one object for the whole test, so state that one client leaves on the simulated controller
    // is seen by the next.
    V3Responder responder;
    std::unique_ptr<plchtest::HandlerProbe> runtime;
    std::vector<std::unique_ptr<Params>> params;
    std::vector<std::unique_ptr<V3SimKind>> kinds;
    size_t logMark = 0;
};

// The flag is the byte order of the controller, with false for little endian. Each test of this
// fixture runs once per order, and the reading helpers have to be given the same flag.
class V3Orders : public V3, public ::testing::WithParamInterface<bool>
{
};
INSTANTIATE_TEST_SUITE_P(V3, V3Orders, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "big" : "little"); });

// An identification reply with a serial number and an address list.
Bytes identification(bool big, uint16_t serialLength, const std::string &serial, uint16_t count,
                     std::vector<uint32_t> pairs)
{
    // A reply carries the group of its request plus 0x80, so group 1 becomes 0x81. The session is
    // 0 because the identification comes before a session exists.
    V3Writer w(big, 0, 0x81, 1);
    w.u32s(1, {0x1000, 0x10000001, 0x03050A01});
    Bytes text{'S', 0, 'i', 0, 'm', 0};
    // The text is preceded by its length in bytes, not in characters: three characters of two
    // bytes make 6. The length is a 32-bit number in the message's byte order, hence the second
    // form for big endian.
    Bytes name = {6, 0, 0, 0};
    if (big)
        name = {0, 0, 0, 6};
    name.insert(name.end(), text.begin(), text.end());
    w.blob(2, name);
    w.blob(4, name);
    w.u32(6, 0x03051100);
    // The serial number is preceded by a 16-bit length that the caller gives separately from the
    // text. That lets a case announce 0 or 2 characters and still send all four, which is the
    // point of the serial number test.
    Bytes sn{static_cast<uint8_t>(big ? serialLength >> 8 : serialLength),
             static_cast<uint8_t>(big ? serialLength : serialLength >> 8)};
    sn.insert(sn.end(), serial.begin(), serial.end());
    w.blob(9, sn);
    Bytes addresses{static_cast<uint8_t>(big ? count >> 8 : count), static_cast<uint8_t>(big ? count : count >> 8)};
    // Each value is written byte by byte in the message's order. 0x7F000001 goes out as 7F 00 00
    // 01 in a big-endian message and as 01 00 00 7F in a little-endian one. The count above is
    // independent of the number of values here; each entry takes two, the address and its mask.
    for (uint32_t v : pairs)
        for (int i = 0; i < 4; i++)
            addresses.push_back(static_cast<uint8_t>(v >> (8 * (big ? 3 - i : i))));
    w.blob(10, addresses);
    return w.finish();
}

// Opens a session with all the client's data given and looks at both ends: the device information
// that the client collected from the replies, and the session request in which the client named
// itself.
TEST_P(V3Orders, SessionFillsTheDeviceInformationAndNamesTheClient)
{
    start();
    const bool big = GetParam();
    V3SimKind &k = kind(big, {{"AddressType", "address"}, {"Address", "0001.00A2"}});
    ASSERT_EQ(k.CreateSession("Client", "Vendor", "1.2", 0x1234), 0);
    const DeviceInfoTag3 &di = k.m_DeviceInfo3;
    EXPECT_STREQ(di.pszNodeAddress, "0001.00A2");
    EXPECT_EQ(narrow(di.pwszTargetName), "Simulated controller");
    EXPECT_EQ(narrow(di.pwszTargetVendorName), "Test");
    EXPECT_EQ(narrow(di.pwszNodeName), "ctlsim");
    EXPECT_STREQ(di.pszTargetVersion, "3.5.10.0");
    EXPECT_STREQ(di.pszTargetCoreVersion, "3.5.17.0");
    EXPECT_EQ(di.ulTargetType, 0x1000u);
    EXPECT_EQ(di.ulTargetId, 0x10000001u);
    EXPECT_EQ(di.usTargetChannels, 4);
    EXPECT_EQ(di.bMotorola, big ? 1u : 0u);
    EXPECT_EQ(k.GetSessionId(), responder.session());
    EXPECT_EQ(di.DeviceSessionId, responder.session());
    EXPECT_EQ(k.m_ulAuthType, 1u);

    V3Request session = lastRequest(k);
    EXPECT_EQ(session.group, 1);
    EXPECT_EQ(session.service, 10);
    const ctlsim::V3Tag *client = session.find(0x40);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->parent, 0x83u);
    // The low 16 bits of the tag are the number that was passed to CreateSession, 0x1234; the
    // client puts its own value into the upper half.
    EXPECT_EQ(u32(client, big), 0x59501234u);
    const ctlsim::V3Tag *host = session.find(0x43);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(std::string(host->content.begin(), host->content.end()).find('.'), std::string::npos);
    const ctlsim::V3Tag *version = session.find(0x45);
    ASSERT_NE(version, nullptr);
    // The text has 9 characters and its terminating zero makes 10 bytes; two more zeros fill the
    // content to 12, a multiple of four. The comparison covers the fill, so stray bytes after the
    // text would show.
    EXPECT_EQ(version->content, (Bytes{'3', '.', '5', '.', '1', '7', '.', '2', '0', 0, 0, 0}));
    // The string is built from the pointer alone, so it ends at the first zero and the fill bytes
    // do not take part. This works because the client sends the name with its zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(session.find(0x41)->content.data())), "Client");
    EXPECT_EQ(u32(session.find(0x46), big), 2u);  // plain channel without the switch: type 2 only
    EXPECT_TRUE(k.violations().empty());
}

struct SerialCase
{
    const char *name;
    bool big;
    // The length as it is written to the message. It does not have to agree with the number of
    // characters in the next field.
    uint16_t length;
    std::string serial;
    const char *expected;  // null: none stored
};

class SerialNumber : public V3, public ::testing::WithParamInterface<SerialCase>
{
};

// A length shorter than the content cuts the text, so 2 of "SN42" leaves "SN". A length of zero is
// treated by byte order: a little-endian controller then has no serial number, while for a
// big-endian one the rest of the tag is taken. Both zero rows must stay, as the rule differs
// between them.
const SerialCase kSerial[] = {
    {"given_length", false, 4, "SN42", "SN42"},
    {"given_length_big", true, 4, "SN42", "SN42"},
    {"zero_little_endian", false, 0, "SN42", nullptr},
    {"zero_big_endian_takes_the_rest", true, 0, "SN42", "SN42"},
    {"shorter_than_content", false, 2, "SN42", "SN"},
};

TEST_P(SerialNumber, FollowsItsLengthRules)
{
    start();
    const SerialCase &c = GetParam();
    // Replaces the responder's own answer to group 1, service 1, the identification. The scripting
    // has to be in place before CreateSession, which asks for it first.
    responder.script(1, 1, [&](const V3Request &) {
        return identification(c.big, c.length, c.serial, 2, {0x7F000001, 0xFF000000, 0xC0A80A05, 0xFFFFFF00});
    });
    V3SimKind &k = kind(c.big);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    // A null pointer is checked on its own, as it means that no serial number was stored, which is
    // not the same as an empty one.
    if (c.expected == nullptr)
        EXPECT_EQ(k.m_DeviceInfo3.pszTargetSerialNumber, nullptr);
    else
        EXPECT_STREQ(k.m_DeviceInfo3.pszTargetSerialNumber, c.expected);
    ASSERT_EQ(k.m_DeviceInfo3.usNumOfIpAddresses, 2);
    EXPECT_STREQ(k.m_DeviceInfo3.pIpAddressList[0].szIp, "127.0.0.1");
    EXPECT_STREQ(k.m_DeviceInfo3.pIpAddressList[0].szMask, "255.0.0.0");
    EXPECT_STREQ(k.m_DeviceInfo3.pIpAddressList[1].szIp, "192.168.10.5");
    EXPECT_STREQ(k.m_DeviceInfo3.pIpAddressList[1].szMask, "255.255.255.0");
}
INSTANTIATE_TEST_SUITE_P(V3, SerialNumber, ::testing::ValuesIn(kSerial),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(V3Orders, LogoutCheckConnectionAndEcho)
{
    start();
    const bool big = GetParam();
    V3SimKind &k = kind(big);
    EXPECT_EQ(k.Logout(), 0);  // no session: nothing sent
    EXPECT_TRUE(k.requests().empty());
    // The connection check works before a session exists, unlike the services that depend on one.
    EXPECT_EQ(k.CheckConnection(), 0);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    ASSERT_NE(responder.session(), 0u);
    EXPECT_EQ(k.Logout(), 0);
    EXPECT_EQ(responder.session(), 0u);
    EXPECT_EQ(k.GetSessionId(), 0u);
    // The logout also drops the device information that the session had collected, so pointers
    // into it that were taken before are no longer good.
    EXPECT_EQ(k.m_DeviceInfo3.pwszTargetName, nullptr);

    // The echo answers what it was asked; its lengths are read back.
    int16_t echoResult = 0;
    // The script holds echoResult by reference, so setting the variable further down changes the
    // next answer without a new script. It replies only if the announced length lies within the
    // data that was sent; data may be longer because of its zero fill.
    responder.script(1, 5, [&](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x81, 5);
        const ctlsim::V3Tag *sent = r.find(0x51), *data = r.find(0x53), *want = r.find(0x52);
        if (sent != nullptr && data != nullptr && u32(sent, r.bigEndian) <= data->content.size()) {
            uint32_t n = u32(want, r.bigEndian);
            w.u32(0x52, n);
            // The reply data is rounded up to a multiple of four while the tag before it keeps the
            // true length: for 10 bytes asked, 12 bytes are sent. The client must go by the length
            // tag and not by the size of the content.
            w.blob(0x53, Bytes((n + 3) & ~3u, 0x5A));
        }
        // The result tag is left out when the result is 0, so the first calls also show that a
        // reply without it counts as success.
        if (echoResult != 0)
            w.u16(1, static_cast<uint16_t>(echoResult));
        return w.finish();
    });
    uint32_t ulSend = 100, ulReceive = 10;
    long lResult = 1;
    EXPECT_EQ(k.SendEcho(&ulSend, &ulReceive, &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(ulSend, 100u);
    V3Request echo = lastRequest(k);
    EXPECT_EQ(u32(echo.find(0x51), big), 100u);
    ASSERT_EQ(echo.find(0x53)->content.size(), 100u);
    // The echo data counts up from 0, so the hundredth byte is 99. A sender that repeated or
    // shifted the pattern would be seen here.
    EXPECT_EQ(echo.find(0x53)->content[99], 99);

    // The length is both input and output: a wish larger than the buffer is cut and the length
    // really sent is written back. It must be below the buffer size, use all but fewer than 64
    // bytes of it, and be a multiple of four; the request must announce the same number.
    ulSend = 1000000;  // cut to the free space
    EXPECT_EQ(k.SendEcho(&ulSend, &ulReceive, &lResult), 0);
    EXPECT_LT(ulSend, k.m_ulBufferSize);
    EXPECT_GT(ulSend, k.m_ulBufferSize - 64);
    EXPECT_EQ(ulSend % 4, 0u);
    EXPECT_EQ(u32(lastRequest(k).find(0x51), big), ulSend);

    // From here on the call itself returns 0 each time, and the outcome is in lResult: a
    // controller result of 54 becomes -527, and a reply with 770 in tag 0xFF7F becomes -2.
    echoResult = 54;
    ulSend = 8;
    EXPECT_EQ(k.SendEcho(&ulSend, &ulReceive, &lResult), 0);
    EXPECT_EQ(lResult, -527);
    responder.script(1, 5, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x81, 5);
        w.u16(0xFF7F, 770);
        return w.finish();
    });
    EXPECT_EQ(k.SendEcho(&ulSend, &ulReceive, &lResult), 0);
    EXPECT_EQ(lResult, -2);
    // A null pointer for the receive length is refused before anything is sent, which the
    // unchanged number of requests shows.
    const size_t sent = k.requests().size();
    EXPECT_EQ(k.SendEcho(&ulSend, nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.requests().size(), sent);
}

struct LoginCase
{
    const char *name;
    uint32_t authType;
    std::string password;
    size_t scrambledLength;  // type 1: the length of tag 0x11
};

class Login : public V3, public ::testing::WithParamInterface<std::tuple<LoginCase, bool>>
{
};

// The scrambled length follows from the password with its terminating zero, rounded up to a
// multiple of four and at least 32. 5 characters give 32, 31 + 1 gives exactly 32, 32 + 1 = 33
// gives 36, and 63 + 1 gives 64. The rows sit on both sides of the borders on purpose.
const LoginCase kLogins[] = {
    {"type0", 0, "", 0},
    {"type1_5", 1, "abcde", 32},
    {"type1_31", 1, std::string(31, 'p'), 32},
    {"type1_32", 1, std::string(32, 'p'), 36},
    {"type1_63", 1, std::string(63, 'p'), 64},
    {"type2", 2, "secret", 0},
};

TEST_P(Login, SucceedsAtTheResponder)
{
    // The switch is needed for the type 1 rows: over an unencrypted channel the client refuses
    // that login without it. It makes no difference to the other types.
    start("1");
    const LoginCase &c = std::get<0>(GetParam());
    const bool big = std::get<1>(GetParam());
    responder.authType = c.authType;
    // The responder knows just this one user, so a login that succeeds has brought the password
    // across intact, in whatever form the login type gives it.
    responder.users = {{"admin", c.password}};
    V3SimKind &k = kind(big);
    k.SetDeviceCredentials("admin", 64, c.password.c_str(), 128);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(k.Login(), 0);
    V3Request login = lastRequest(k);
    EXPECT_EQ(login.group, 1);
    EXPECT_EQ(login.service, 2);
    if (c.authType == 0) {
        EXPECT_TRUE(login.tags.empty());
    }
    if (c.authType == 1) {
        ASSERT_NE(login.find(0x11), nullptr);
        EXPECT_EQ(login.find(0x11)->content.size(), c.scrambledLength);
    }
    // The responder notes requests that break the protocol's layout. An empty list is checked in
    // addition to the result, because a request can be answered well and still be laid out
    // wrongly.
    EXPECT_TRUE(k.violations().empty());
    // The password left no copy in the send buffer.
    const std::string sent(reinterpret_cast<const char *>(k.m_SendPdu.pData), k.m_ulBufferSize);
    // The whole buffer is searched and not only the last message, since an earlier, longer request
    // may have left bytes behind the end. The empty password is left out because an empty text is
    // found in any string.
    if (!c.password.empty()) {
        EXPECT_EQ(sent.find(c.password), std::string::npos);
    }
}
INSTANTIATE_TEST_SUITE_P(V3, Login, ::testing::Combine(::testing::ValuesIn(kLogins), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_big" : "_little");
                         });

// The client scrambles with the key from the settings and the responder first expects its own, so
// the login is refused as wrong credentials, -548. Once the responder is given the same key, the
// same object logs in without a new session. Only the key has changed between the two calls.
TEST_F(V3, LoginType1WithAnotherKeyIsRefusedAndTheKeyIsASetting)
{
    start("1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    responder.authType = 1;
    V3SimKind &k = kind(false);
    EXPECT_STREQ(k.m_szScrambleKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(k.Login(), -548);
    responder.scrambleKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    EXPECT_EQ(k.Login(), 0);
    // The key must not appear in the log, neither after the refused login nor after the good one.
    // logged() gives a count, so no hit reads as false.
    EXPECT_FALSE(logged("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    EXPECT_FALSE(logged("Kq3Lm8Wz"));
    EXPECT_FALSE(log.contains("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
}

TEST_F(V3, LoginType2NoncesLongerThanTheBlockAndEmpty)
{
    start();
    responder.authType = 2;
    // The lengths cover a nonce that is empty and two long ones. Each round makes a new client
    // object with its own session, and the earlier ones live on until TearDown.
    for (size_t n : {size_t(0), size_t(61), size_t(100)}) {
        SCOPED_TRACE(n);
        responder.nonce.assign(n, static_cast<uint8_t>(0xA5));
        // The 61 byte round runs big endian and the other two little endian, so both orders are
        // covered without doubling the rounds.
        V3SimKind &k = kind(n == 61);
        k.SetDeviceCredentials("admin", 64, "secret", 64);
        ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
        EXPECT_EQ(k.Login(), 0);
        EXPECT_TRUE(k.violations().empty());
    }
}

struct ResultCase
{
    const char *name;
    uint32_t authType;
    int16_t result;
    // The container in which the result tag is sent. Most rows use 0xFF82 and one uses 0x82; the
    // client has to accept the result in either.
    uint16_t container;
    long expected;
    const char *line;
};

class LoginResult : public V3, public ::testing::WithParamInterface<ResultCase>
{
};

// The same number from the controller can mean different things for the two login types: 70 is a
// general failure, -1, for type 1 but -551 for type 2. 25 gives -548 and 71 gives -550 for both.
// Numbers without a meaning of their own end as -1, with the number in the log line.
const ResultCase kResults[] = {
    {"t1_1", 1, 1, 0xFF82, -548, "Invalid credentials for user=admin!"},
    {"t1_2", 1, 2, 0xFF82, -548, "Invalid credentials"},
    {"t1_20", 1, 20, 0xFF82, -548, "Invalid credentials"},
    {"t1_25", 1, 25, 0x82, -548, "Invalid credentials"},
    {"t1_71", 1, 71, 0xFF82, -550, "<-Login() failed, Result = 71"},
    {"t1_70", 1, 70, 0xFF82, -1, "<-Login() failed, Result = 70"},
    {"t1_other", 1, 99, 0xFF82, -1, "<-Login() failed, Result = 99"},
    {"t2_25", 2, 25, 0xFF82, -548, "Invalid credentials for user=admin!"},
    {"t2_70", 2, 70, 0xFF82, -551, "User Management has to be activated."},
    {"t2_71", 2, 71, 0xFF82, -550, "user mgt. not active."},
    {"t2_other", 2, 3, 0xFF82, -1, "<-Login() failed, Result = 3"},
};

TEST_P(LoginResult, MapsTheControllersAnswer)
{
    start("1");
    const ResultCase &c = GetParam();
    responder.authType = c.authType;
    V3SimKind &k = kind(false);
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    responder.script(1, 2, [&](const V3Request &r) {
        // A type 2 login takes two requests, and the one with step 1 asks for the controller's
        // public key and nonce. It must get a real key, or the login would end before the result
        // under test is sent. A type 1 request does not carry this step and goes straight to the
        // result.
        const ctlsim::V3Tag *step = r.find(0x25);
        V3Writer w(r.bigEndian, r.sessionId, 0x81, 2);
        if (step != nullptr && u32(step, r.bigEndian) == 1) {
            w.text(0x27, responder.publicKeyPem());
            w.blob(0x26, responder.nonce);
            return w.finish();
        }
        w.open(c.container);
        w.u16(0x20, static_cast<uint16_t>(c.result));
        w.close(c.container);
        return w.finish();
    });
    EXPECT_EQ(k.Login(), c.expected);
    EXPECT_TRUE(logged(c.line)) << c.line;
}
INSTANTIATE_TEST_SUITE_P(V3, LoginResult, ::testing::ValuesIn(kResults),
                         [](const auto &info) { return std::string(info.param.name); });

// The reply is a perfect success, except that its header names group 0x82 instead of 0x81. The
// client must not look inside: it fails with -1, and the log line shows result 1 and not the 0
// that the reply holds.
TEST_F(V3, LoginReplyOfAnotherGroupIsNotRead)
{
    start("1");
    V3SimKind &k = kind(false);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    responder.script(1, 2, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x82, 2);
        w.open(0xFF82);
        w.u16(0x20, 0);
        w.close(0xFF82);
        return w.finish();
    });
    EXPECT_EQ(k.Login(), -1);
    EXPECT_TRUE(logged("<-Login() failed, Result = 1"));
}

struct FallbackCase
{
    const char *name;
    uint32_t core;
    const char *allow;
    // What CreateSession is expected to return; the next field is what Login returns afterwards
    // and is not used when the session already failed.
    long expected;
    long login;
};

class SessionFallback : public V3, public ::testing::WithParamInterface<FallbackCase>
{
};

const FallbackCase kFallback[] = {
    {"older_core", 0x03050FFF, "1", 0, 0},
    {"newer_core", 0x03051000, "1", -1, 0},
    {"older_core_without_switch", 0x03050FFF, "", 0, -1},
};

TEST_P(SessionFallback, ServiceUnknownFallsBackToType1BelowTheCoreVersion)
{
    const FallbackCase &c = GetParam();
    start(c.allow);
    responder.authType = 1;
    responder.identity.coreVersion = c.core;
    // Answers the session request with 770 in tag 0xFF7F, which the client reads as a service the
    // controller does not have.
    responder.script(1, 10, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x81, 10);
        w.u16(0xFF7F, 770);
        return w.finish();
    });
    V3SimKind &k = kind(false);
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), c.expected);
    if (c.expected == 0) {
        EXPECT_EQ(k.m_ulAuthType, 1u);
        EXPECT_EQ(k.GetSessionId(), 0u);
        // The number of requests is taken before the login so that a refusal can be shown to have
        // happened on the client, with nothing on the wire. The session itself succeeds even
        // without the switch; the refusal comes only at the login.
        const size_t before = k.requests().size();
        EXPECT_EQ(k.Login(), c.login);
        if (c.login == 0) {
            EXPECT_TRUE(loggedAs("wants login type 1", LOG_WARNING));
        } else {
            EXPECT_EQ(k.requests().size(), before);  // the reversible password never left
            EXPECT_TRUE(loggedAs("AllowPlainPasswordLogin", LOG_ERROR));
        }
    } else {
        EXPECT_TRUE(logged("but PLC should support it"));
    }
}
INSTANTIATE_TEST_SUITE_P(V3, SessionFallback, ::testing::ValuesIn(kFallback),
                         [](const auto &info) { return std::string(info.param.name); });

struct PolicyCase
{
    const char *name;
    const char *allow;
    bool encrypt;
    // The login types that the client offers in tag 0x46 of the session request, as a sum of bits:
    // 2 is type 2 alone and 3 is types 1 and 2.
    uint32_t offered;
    long login;
};

class Type1Policy : public V3, public ::testing::WithParamInterface<PolicyCase>
{
};

// The reversible login is allowed either by the setting or by an encrypted channel. The third row
// leaves the setting out and still logs in, because encryption alone is enough.
const PolicyCase kPolicy[] = {
    {"plain_without_switch", "", false, 2, -1},
    {"plain_with_switch", "1", false, 3, 0},
    {"tls", "", true, 3, 0},
};

TEST_P(Type1Policy, OffersAndRefusesTheReversibleLogin)
{
    const PolicyCase &c = GetParam();
    start(c.allow);
    responder.authType = 1;  // whatever was offered
    V3SimKind &k = kind(false, {{"EncryptCommunication", c.encrypt ? "1" : "0"}});
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(u32(lastRequest(k).find(0x46), false), c.offered);
    const size_t before = k.requests().size();
    EXPECT_EQ(k.Login(), c.login);
    if (c.login != 0) {
        EXPECT_EQ(k.requests().size(), before);  // nothing sent
        EXPECT_TRUE(logged("AllowPlainPasswordLogin"));
    } else {
        EXPECT_TRUE(loggedAs("wants login type 1", LOG_WARNING));
    }
    // The warning about the unencrypted channel is written once for the whole run of session and
    // login, and not at all with encryption. The count is checked here and the class of the line
    // below.
    EXPECT_EQ(logged("EncryptCommunication is off"), c.encrypt ? 0u : 1u);
    EXPECT_EQ(loggedAs("EncryptCommunication is off", LOG_WARNING), !c.encrypt);
}
INSTANTIATE_TEST_SUITE_P(V3, Type1Policy, ::testing::ValuesIn(kPolicy),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(V3Orders, ProjectIdsAndConnectResult)
{
    start();
    V3SimKind &k = kind(GetParam());
    // Sets the object's time stamp as if symbols of the present project had been loaded. One step
    // further on the controller's side is enough for -513, so the values are compared for
    // equality.
    k.m_ulConfigChangedTimestamp = responder.projectTimestamp;
    EXPECT_EQ(k.CheckProjectIds(), 0);
    responder.projectTimestamp++;
    EXPECT_EQ(k.CheckProjectIds(), -513);
    // A result other than 0 in tag 20 is handed to the caller as it is, here 5, and the reply has
    // no time stamp to compare.
    responder.script(9, 7, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x89, 7);
        w.u16(20, 5);
        return w.finish();
    });
    EXPECT_EQ(k.CheckProjectIds(), 5);

    EXPECT_EQ(k.CheckConnectResult(), 0);  // no resolution ran
    // The outcome depends on how many nodes answered the name search: none gives -1, exactly one
    // gives 0, and two give -526, as the name then does not lead to a single controller. The
    // fields are set directly, and again before each call, because no real search runs here.
    for (int answered : {0, 1, 2}) {
        k.m_DetectAddressState = 2;
        k.m_iNumNodesAnswered = answered;
        EXPECT_EQ(k.CheckConnectResult(), answered == 0 ? -1 : answered == 1 ? 0 : -526) << answered;
    }
    // A resolve timeout of 0 means that no search is wanted, so the check ends at once with 0 and
    // says so in the log. The mark makes sure that the line comes from this call.
    k.m_ulResolveNodenameTimeout = 0;
    markLog();
    EXPECT_EQ(k.CheckConnectResult(), 0);
    EXPECT_TRUE(logged("CPLCComBase3: <-CheckConnectResult() not needed"));
}

TEST_P(V3Orders, RawServiceInItsThreeBufferModes)
{
    start();
    V3SimKind &k = kind(GetParam());
    Bytes request = V3Writer(GetParam(), 0, 1, 1).finish();
    // First mode: with no place for the reply, the service runs and only the length of its reply
    // comes back. The next two modes compare their lengths with this one.
    uint32_t ulSize = 0;
    EXPECT_EQ(k.SendService(request.data(), static_cast<uint32_t>(request.size()), nullptr, &ulSize), 0);
    const uint32_t ulReply = ulSize;
    EXPECT_GT(ulReply, 20u);

    // Second mode: a pointer that is null on entry asks the client to allocate the buffer. It
    // belongs to the caller afterwards and is released with delete[], as it is below.
    unsigned char *pbyNew = nullptr;
    ulSize = 0;
    EXPECT_EQ(k.SendService(request.data(), static_cast<uint32_t>(request.size()), &pbyNew, &ulSize), 0);
    ASSERT_NE(pbyNew, nullptr);
    EXPECT_EQ(ulSize, ulReply);
    V3Request reply = parsed(Bytes(pbyNew, pbyNew + ulSize));
    EXPECT_EQ(reply.group, 0x81);
    delete[] pbyNew;

    // Third mode: the caller's buffer, with its capacity in ulSize on entry and the true length on
    // return. The vector has 8 bytes more than the reply, filled with 0xEE, and the first of them
    // must still be there after the call.
    std::vector<unsigned char> own(ulReply + 8, 0xEE);
    unsigned char *pbyOwn = own.data();
    ulSize = static_cast<uint32_t>(own.size());
    EXPECT_EQ(k.SendService(request.data(), static_cast<uint32_t>(request.size()), &pbyOwn, &ulSize), 0);
    EXPECT_EQ(ulSize, ulReply);
    EXPECT_EQ(own[ulReply], 0xEE);

    // Too small: nothing past its capacity, the needed length, -517.
    std::vector<unsigned char> small(40, 0xEE);
    unsigned char *pbySmall = small.data();
    ulSize = 32;
    EXPECT_EQ(k.SendService(request.data(), static_cast<uint32_t>(request.size()), &pbySmall, &ulSize), -517);
    EXPECT_EQ(ulSize, ulReply);
    EXPECT_EQ(small[32], 0xEE);
    // Without a size pointer the capacity of the given buffer is unknown, so the call is refused.
    EXPECT_EQ(k.SendService(request.data(), static_cast<uint32_t>(request.size()), &pbySmall, nullptr), -517);
}

// ---- malformed replies ----

struct ShortCase
{
    const char *name;
    uint16_t group, service;
    std::function<void(V3Writer &)> tags;
    std::function<long(V3SimKind &)> call;
    // Whether a good session is opened before the reply is replaced. The login rows need one; the
    // session rows must not have one, since the session is what they break.
    bool afterSession;
};

long session(V3SimKind &k)
{
    return k.CreateSession(nullptr, nullptr, nullptr, 0);
}
long loginAfterSession(V3SimKind &k)
{
    return k.Login();
}

// Each row breaks one tag, by announcing more than it holds or by holding fewer bytes than its
// value needs. The text row announces 40 bytes and sends 2; the address row announces 2 entries,
// 16 bytes, and sends 8. The numbers are typed in little-endian order, so the test has to use a
// little-endian client.
const ShortCase kShort[] = {
    {"ident_tag1_short", 1, 1, [](V3Writer &w) { w.u32s(1, {1, 2}); }, session, false},
    {"ident_text_beyond_tag", 1, 1, [](V3Writer &w) { w.blob(2, {40, 0, 0, 0, 'a', 0}); }, session, false},
    {"ident_text_length_short", 1, 1, [](V3Writer &w) { w.unpadded(3, {4, 0}); }, session, false},
    {"ident_serial_beyond_tag", 1, 1, [](V3Writer &w) { w.blob(9, {9, 0, 'A', 'B'}); }, session, false},
    {"ident_serial_no_length", 1, 1, [](V3Writer &w) { w.unpadded(9, {9}); }, session, false},
    {"ident_addresses_beyond_tag", 1, 1, [](V3Writer &w) { w.blob(10, {2, 0, 1, 2, 3, 4, 5, 6, 7, 8}); }, session, false},
    {"ident_core_short", 1, 1, [](V3Writer &w) { w.unpadded(6, {1, 2}); }, session, false},
    {"session_auth_short", 1, 10, [](V3Writer &w) { w.unpadded(0x46, {1, 0}); }, session, false},
    {"session_id_short", 1, 10, [](V3Writer &w) { w.unpadded(0x21, {1}); }, session, false},
    {"session_result_short", 1, 10, [](V3Writer &w) { w.unpadded(0xFF7F, {1}); }, session, false},
    {"login_result_short", 1, 2,
     [](V3Writer &w) {
         w.open(0xFF82);
         w.unpadded(0x20, {0});
         w.close(0xFF82);
     },
     loginAfterSession, true},
    {"login_session_short", 1, 2,
     [](V3Writer &w) {
         // The result that follows in the same container says success, yet the session id before
         // it has 2 of its 4 bytes. The login must fail as a whole and not go on with a partial
         // id.
         w.open(0xFF82);
         w.unpadded(0x21, {1, 2});
         w.u16(0x20, 0);
         w.close(0xFF82);
     },
     loginAfterSession, true},
    {"project_ids_short", 9, 7, [](V3Writer &w) { w.unpadded(58, {1, 2}); },
     [](V3SimKind &k) { return k.CheckProjectIds(); }, false},
};

class ShortTags : public V3, public ::testing::WithParamInterface<ShortCase>
{
};

TEST_P(ShortTags, RefuseTheReply)
{
    start("1");
    const ShortCase &c = GetParam();
    V3SimKind &k = kind(false);
    // The session has to come before the script is set, so that it is opened with the responder's
    // own replies and only the call under test meets the broken one.
    if (c.afterSession) {
        ASSERT_EQ(session(k), 0);
    }
    responder.script(c.group, c.service, [&](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, static_cast<uint16_t>(c.group + 0x80), c.service);
        c.tags(w);
        return w.finish();
    });
    EXPECT_EQ(c.call(k), -1);
    // There are two wordings, one for a tag too short for its value and one for a reply that
    // cannot be taken apart; either shows that the failure came from the content and not from the
    // transport.
    EXPECT_TRUE(logged("does not hold its content") || logged("malformed reply"));
}
INSTANTIATE_TEST_SUITE_P(V3, ShortTags, ::testing::ValuesIn(kShort),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(V3, Type2KeyOrNonceOutsideTheReplyNeverRead)
{
    start();
    responder.authType = 2;
    V3SimKind &k = kind(false);
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    ASSERT_EQ(session(k), 0);
    // A key that is no key: the login stops before its second step.
    responder.script(1, 2, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x81, 2);
        w.text(0x27, "-----BEGIN PUBLIC KEY-----\nAAAA\n");
        w.blob(0x26, {1, 2, 3});
        return w.finish();
    });
    const size_t before = k.requests().size();
    EXPECT_EQ(k.Login(), -1);
    EXPECT_EQ(k.requests().size(), before + 1);
}

// ---- encryption: the exchange on the object's own task ----

TEST_F(V3, EncryptedExchangesRunOnTheTaskAndASilentResponderEndsWithinTheBound)
{
    start();
    V3SimKind &k = kind(false, {{"EncryptCommunication", "1"}});
    // The encrypted object is ready for use once kind() returns: it has its TLS context and its
    // task. If the context could not be made, the status would be the one that the cipher test
    // below expects.
    ASSERT_EQ(k.GetStatus(), PLCCOMSTATUS_NOT_INITIALIZED);  // context and task are there
    ASSERT_NE(k.m_hTlsContext, RTS_INVALID_HANDLE);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    for (std::thread::id id : k.senders())
        EXPECT_NE(id, std::this_thread::get_id());

    // A responder that keeps silent until released.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> held{false};
    // The hook runs on the object's task, in the middle of the exchange, and holds it there.
    // Waiting on the condition gives up the lock, so the test thread can take it to set the
    // release flag.
    k.beforeReply = [&] {
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    // Timeout and number of tries together set how long a caller waits. With 1000 ms and 2 tries
    // the caller is still waiting after 3999 ms and has given up after 4001 ms.
    k.m_ulTimeout = 1000;
    k.m_ulTries = 2;
    // From here on the time is moved by hand, so the test covers four seconds without spending
    // them, and the border can be hit to the millisecond.
    rtstest::ManualClock clock;
    // 1 is neither of the results used here, so as long as it stands the call has not returned.
    std::atomic<long> result{1};
    std::thread caller([&] { result = k.CheckConnection(); });
    {
        // The clock may be moved only when the task is known to be inside the exchange; moved
        // earlier, the time would pass before the caller's wait had begun and the bound would not
        // be reached.
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held.load(); });
    }
    clock.advanceMs(3999);
    EXPECT_EQ(result.load(), 1);  // still within the bound
    clock.advanceMs(2);
    caller.join();
    EXPECT_EQ(result.load(), -1);
    {
        // The flag is set under the lock that the waiting hook uses. Set without it, the change
        // could fall between the hook's test of the flag and its sleep, and the wake-up would be
        // lost.
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    // The late reply is dropped; the next exchange gets its own (the hook lets it through now).
    EXPECT_EQ(k.CheckProjectIds(), -513);
}

// A caller that stopped waiting leaves the task inside its exchange; Close takes the transport
// down only once the task is out of it.
TEST_F(V3, CloseWaitsForTheTaskToLeaveAnExchangeItsCallerGaveUp)
{
    start();
    V3SimKind &k = kind(false, {{"EncryptCommunication", "1"}});
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    std::mutex m;
    std::condition_variable cv;
    bool release = false, held = false, inside = false;
    // The flag inside is true exactly while the task is held in the hook. It is what the closing
    // thread looks at to tell whether Close came back too early.
    k.beforeReply = [&] {
        std::unique_lock<std::mutex> lock(m);
        held = inside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        inside = false;  // the rest of the exchange runs without the test's lock: close enough
    };
    k.m_ulTimeout = 1000;
    k.m_ulTries = 1;
    rtstest::ManualClock clock;
    std::atomic<long> result{1};
    std::thread caller([&] { result = k.CheckConnection(); });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }
    // With one try the bound is lower than in the test above: 2001 ms are enough for the caller to
    // give up.
    clock.advanceMs(2001);
    caller.join();
    ASSERT_EQ(result.load(), -1);  // the caller gave up, the task is still inside
    bool closing = false, closed = false, insideAtClose = false;
    // Tells the test that Close has begun. Without this signal the look for an early return could
    // be over before the closing thread had even started, and would prove nothing.
    k.beforeClose = [&] {
        std::lock_guard<std::mutex> lock(m);
        closing = true;
        cv.notify_all();
    };
    std::thread closer([&] {
        // Close runs on a thread of its own because it is expected to block. As soon as it
        // returns, the thread records whether the task was still held, and this is judged after
        // the join.
        k.Close();
        std::lock_guard<std::mutex> lock(m);
        insideAtClose = inside;
        closed = true;
        cv.notify_all();
    });
    {
        // Close may not get through while the task is held: it has not closed 300 ms of looks
        // later.
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return closing; });
    }
    // Here the wait is expected to run out: in 300 ms of looking, Close must not have returned.
    // The lock is taken for each look and not over the whole time, because the closing thread
    // needs it to report.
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
}

// A test changes a hook while another thread exchanges, as a handler's keep-alive check still
// in flight from its connect does: each exchange runs one whole hook, the old or the new.
TEST_F(V3, AHookChangesWhileAnotherThreadExchanges)
{
    start();
    V3SimKind &k = kind(false);
    std::atomic<bool> stop{false};
    std::atomic<int> exchanges{0};
    // A second thread that exchanges without pause, so that each change of the hook below falls at
    // some arbitrary point of an exchange. The counter goes up after an exchange is complete.
    std::thread sender([&] {
        while (!stop) {
            EXPECT_EQ(k.CheckConnection(), 0);
            ++exchanges;
        }
    });
    std::atomic<int> latest{-1};
    for (int i = 0; i < 300; ++i) {
        // The number is captured by value, so each hook writes its own number, and the value found
        // in latest tells which hook ran last.
        k.beforeReply = [&latest, i] { latest = i; };
        // The next exchange that begins runs this one.
        const int begun = exchanges.load();
        // Two more completed exchanges are needed. The first may have begun before the hook was
        // changed and have run the old one; the second began after the first ended and so must
        // have run the new one.
        while (exchanges.load() < begun + 2)
            std::this_thread::yield();
        EXPECT_EQ(latest.load(), i);
    }
    // The thread uses the client object and the local counters, so it is stopped and joined before
    // they go out of scope.
    stop = true;
    sender.join();
}

TEST_F(V3, ATlsContextThatCannotBeMadeLeavesNoEncryptionPossible)
{
    start();
    // The cipher name does not exist, so the TLS context cannot be made. The object is still
    // constructed and opened; its status tells the application that encryption was asked for and
    // is not possible, and the reason is logged once.
    V3SimKind &k = kind(false, {{"EncryptCommunication", "1"}, {"CipherSuite", "NO-SUCH-CIPHER"}});
    EXPECT_EQ(k.GetStatus(), PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE);
    EXPECT_STREQ(k.m_pszCipherList, "NO-SUCH-CIPHER");
    EXPECT_EQ(logged("failed to create the TLS context. No encrypted communication possible."), 1u);
}

// ---- the certificate check ----

struct VerifyRecord
{
    long answer = 0;
    int calls = 0;
    std::string cert;
    long verifyResult = 0;
};

// Stands in for the application's certificate check: it writes down what it was given and returns
// the answer that the test chose, where 0 accepts and any other value refuses. The certificate is
// copied by its length and not up to a zero.
long recordVerify(void *pUser, const char *pszCert, unsigned long ulSize, long lVerifyResult)
{
    auto *rec = static_cast<VerifyRecord *>(pUser);
    rec->calls++;
    rec->cert.assign(pszCert, ulSize);
    rec->verifyResult = lVerifyResult;
    return rec->answer;
}

struct VerifyCase
{
    const char *name;
    bool withCallback;
    long answer;
    RTS_RESULT preVerify;
    RTS_RESULT expected;
    const char *line;  // null: none expected
    RTS_I32 lineClass;
};

class TlsVerify : public V3, public ::testing::WithParamInterface<VerifyCase>
{
};

// With no check set the connection is refused with 1845, even when the pre-verification found
// nothing wrong. With one set, its answer is final in both directions: its own code 7 is passed
// on, and an accepted certificate gives 0 although the pre-verification failed with 1818, which
// the log shows as 0x71A in a warning.
const VerifyCase kVerify[] = {
    {"no_callback", false, 0, 0, 1845, "no certificate check is set", LOG_ERROR},
    {"accepted", true, 0, 0, 0, nullptr, LOG_ERROR},
    {"refused", true, 7, 0, 7, "application did not accept certificate. Verify code: 0x7", LOG_ERROR},
    {"accepted_failure_warns", true, 0, 1818, 0,
     "application accepted a certificate the pre-verification refused. Verify code: 0x71A", LOG_WARNING},
};

TEST_P(TlsVerify, TheApplicationDecides)
{
    start();
    const VerifyCase &c = GetParam();
    const std::string key = dir.file("k.pem"), crt = dir.file("c.pem");
    // Makes a new self-signed certificate for each run with the command line tool. Its error
    // output is thrown away, so a tool that is not installed shows up as an empty file at the
    // assertion below.
    cryptotest::run("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=plc -days 2 -keyout " + key + " -out " + crt +
                    " 2>/dev/null");
    std::string pem = plchtest::readFile(crt);
    ASSERT_FALSE(pem.empty());
    // Describes the text to the parser without copying it: the length, the same value as capacity,
    // and a pointer into pem. The string must not be changed or moved while the structure is in
    // use.
    RtsByteString bytes{static_cast<RTS_UI32>(pem.size()), static_cast<RTS_UI32>(pem.size()),
                        reinterpret_cast<RTS_UI8 *>(&pem[0]), 0};
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE hCert = X509ParseCertificate(&bytes, RTS_ENCODING_PEM, &r);
    ASSERT_EQ(r, static_cast<RTS_RESULT>(ERR_OK));
    VerifyRecord rec;
    rec.answer = c.answer;
    V3SimKind &k = kind(false, {}, c.withCallback ? recordVerify : nullptr, &rec);
    markLog();
    // The callback is called directly, with the handle and the code that the TLS library would
    // pass, so each outcome can be set up without a handshake. The last argument is the client
    // object, through which the application's check is found.
    EXPECT_EQ(CPLCComBase3::TlsVerifyCallback(hCert, c.preVerify, &k), c.expected);
    EXPECT_EQ(rec.calls, c.withCallback ? 1 : 0);
    if (c.withCallback) {
        // The application gets the certificate as PEM text, identical to the file that was parsed,
        // so it can show or store it as it is.
        EXPECT_EQ(rec.cert, pem);
        EXPECT_EQ(rec.verifyResult, c.preVerify);
    }
    if (c.line != nullptr) {
        EXPECT_TRUE(logged(c.line)) << c.line << "\n" << logText();
        EXPECT_TRUE(loggedAs(c.line, c.lineClass)) << c.line;
    }
    // Without a client object there is no check to ask, and the certificate is refused with the
    // same 1845 as when none is set.
    EXPECT_EQ(CPLCComBase3::TlsVerifyCallback(hCert, 0, nullptr), 1845);
    X509CertClose(hCert);
}
INSTANTIATE_TEST_SUITE_P(V3, TlsVerify, ::testing::ValuesIn(kVerify),
                         [](const auto &info) { return std::string(info.param.name); });

// The same decisions in a real TLS 1.2 handshake with the simulator's end, whose certificate
// nothing on this side trusts: the pre-verification refuses it and the application decides.
struct SecureCase
{
    const char *name;
    bool withCallback;
    long answer;
    long session;
    const char *line;
    RTS_I32 lineClass;
};

class SecureSession : public V3, public ::testing::WithParamInterface<SecureCase>
{
};

// The refused rows give -547, the code for an encrypted channel that could not be used. The
// certificate check's own code is seen only in the log and not by the caller of CreateSession.
const SecureCase kSecure[] = {
    {"no_callback", false, 0, -547, "no certificate check is set", LOG_ERROR},
    {"refused", true, 7, -547, "application did not accept certificate. Verify code: 0x7", LOG_ERROR},
    {"accepted", true, 0, 0, "application accepted a certificate the pre-verification refused", LOG_WARNING},
};

TEST_P(SecureSession, TheCertificateCheckDecidesTheHandshake)
{
    const SecureCase &c = GetParam();
    start();
    const std::string pki = QV_TESTPKI_DIR;
    ctlsim::SecureChannelServer::Options options;
    options.certFile = pki + "/server/server.pem";
    options.keyFile = pki + "/server/server.key";
    // The server is a local variable and is gone before TearDown destroys the client object, which
    // keeps a reference to it. The destructor of SecureSimKind therefore may clean up its channel
    // but must not touch the server.
    ctlsim::SecureChannelServer server(options);
    responder.authType = 1;  // type 1 goes over TLS without the switch
    responder.users = {{"admin", "secret"}};
    VerifyRecord rec;
    rec.answer = c.answer;
    // The cast is right only because a server was passed: then kind() makes a SecureSimKind,
    // otherwise a plain V3SimKind.
    auto &k = static_cast<SecureSimKind &>(
        kind(false, {{"EncryptCommunication", "1"}}, c.withCallback ? recordVerify : nullptr, &rec, &server));
    ASSERT_EQ(k.GetStatus(), PLCCOMSTATUS_NOT_INITIALIZED);
    k.SetDeviceCredentials("admin", 64, "secret", 64);
    // The handshake runs inside the first exchange, so a refused certificate appears as a failed
    // CreateSession. Open has already succeeded at this point.
    EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), c.session);
    EXPECT_TRUE(loggedAs(c.line, c.lineClass)) << c.line << "\n" << logText();
    EXPECT_EQ(rec.calls, c.withCallback ? 1 : 0);
    if (c.session != 0) {
        // After a refusal the handshake is incomplete on the server's side too and it has
        // decrypted nothing, so the identification request did not leave the client.
        EXPECT_FALSE(server.handshakeDone());
        EXPECT_TRUE(server.plaintexts().empty());
        return;
    }
    EXPECT_EQ(server.protocol(), "TLSv1.2");
    EXPECT_NE(rec.verifyResult, 0);
    // The certificate that the application saw has to be the server's own. It is searched for in
    // the file because the file may hold more than this one.
    EXPECT_NE(plchtest::readFile(options.certFile).find(rec.cert), std::string::npos);
    // Formats the code as the log does, in capital hexadecimal digits without leading zeros. The
    // value comes from the TLS library and is taken from the record, not fixed in the test.
    EXPECT_TRUE(loggedAs("Verify code: 0x" + [&] {
        char sz[16];
        std::snprintf(sz, sizeof(sz), "%X", static_cast<unsigned>(rec.verifyResult));
        return std::string(sz);
    }(), LOG_WARNING));
    EXPECT_EQ(k.Login(), 0);
    EXPECT_EQ(server.plaintexts().size(), 3u);  // identification, session, login
    EXPECT_EQ(u32(parsed(server.plaintexts()[1]).find(0x46), false), 3u);
    for (std::thread::id id : k.secureSenders())
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(k.m_violations.empty());
}
INSTANTIATE_TEST_SUITE_P(V3, SecureSession, ::testing::ValuesIn(kSecure),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- application services ----

class Applications : public V3, public ::testing::WithParamInterface<bool>
{
protected:
    // Starts the runtime, puts three running applications on the controller and opens a session.
    // The device session is not one of the application sessions that TearDown counts.
    V3SimKind &ready()
    {
        start();
        for (const char *name : {"App1", "App2", "App3"}) {
            ctlsim::V3Application a;
            a.name = name;
            responder.applications.push_back(a);
        }
        V3SimKind &k = kind(GetParam());
        EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
        return k;
    }
    void TearDown() override
    {
        // Checked before the base class takes the objects down, while the responder's state is
        // still that of the test. A test with this fixture that logs into an application has to
        // log out again, or it fails here.
        EXPECT_EQ(responder.openAppSessions(), 0u);  // every call closes its session
        V3::TearDown();
    }
};
INSTANTIATE_TEST_SUITE_P(V3, Applications, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "big" : "little"); });

TEST_P(Applications, ListStoresAtMost25Names)
{
    V3SimKind &k = ready();
    char **ppsz = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetApplicationList(&ppsz, &n), 0);
    ASSERT_EQ(n, 3u);
    EXPECT_STREQ(ppsz[2], "App3");
    // Brings the controller to 30 applications, 5 more than the client stores.
    for (int i = 4; i <= 30; i++) {
        ctlsim::V3Application a;
        a.name = "App" + std::to_string(i);
        responder.applications.push_back(a);
    }
    // With more names than fit, the list is still filled with the first 25 and can be used; -518
    // says that it is not complete. Asked for the number alone, with a null list, the call gives
    // the true 30 and no error.
    EXPECT_EQ(k.GetApplicationList(&ppsz, &n), -518);
    EXPECT_EQ(n, 25u);
    EXPECT_STREQ(ppsz[24], "App25");
    EXPECT_EQ(k.GetApplicationList(nullptr, &n), 0);
    EXPECT_EQ(n, 30u);
    EXPECT_EQ(k.GetApplicationList(&ppsz, nullptr), -517);
}

TEST_P(Applications, LoginResults)
{
    V3SimKind &k = ready();
    uint32_t ulSession = 0;
    RTS_GUID code{}, data{};
    ASSERT_EQ(k.ApplicationLogin("App1", &ulSession, &code, &data), 0);
    EXPECT_EQ(std::memcmp(&code, responder.applications[0].codeGuid.data(), 16), 0);
    EXPECT_EQ(std::memcmp(&data, responder.applications[0].dataGuid.data(), 16), 0);
    EXPECT_EQ(k.ApplicationLogout(ulSession), 0);
    // The id is no longer known to the controller, so the second logout fails. This shows that the
    // first one really closed the session.
    EXPECT_EQ(k.ApplicationLogout(ulSession), -1);  // no longer open
    // 0x500 and 0x501 from the controller both become -515, the same code that an unknown
    // application name gives below. Any other result, here 7, becomes the general -530. The two
    // GUID pointers are null because they are optional.
    for (auto c : {std::make_pair(0x500, -515L), std::make_pair(0x501, -515L), std::make_pair(7, -530L)}) {
        responder.appLoginResult = static_cast<int16_t>(c.first);
        EXPECT_EQ(k.ApplicationLogin("App1", &ulSession, nullptr, nullptr), c.second) << c.first;
    }
    // In container 0xFF82 the numbers 20 and 25 stand for refused credentials and give -548, as at
    // the device login; 3 has no such meaning and falls back to -530.
    for (int16_t credentials : {20, 25, 3}) {
        responder.script(2, 1, [credentials](const V3Request &r) {
            V3Writer w(r.bigEndian, r.sessionId, 0x82, 1);
            w.open(0xFF82);
            w.u16(32, static_cast<uint16_t>(credentials));
            w.close(0xFF82);
            return w.finish();
        });
        EXPECT_EQ(k.ApplicationLogin("App1", &ulSession, nullptr, nullptr), credentials == 3 ? -530 : -548);
    }
    EXPECT_EQ(k.ApplicationLogin(nullptr, &ulSession, nullptr, nullptr), -517);
}

TEST_P(Applications, StartStopResetAndState)
{
    V3SimKind &k = ready();
    size_t mark = k.requests().size();
    // Stopping at a breakpoint is a state that can be read but not set, so the request is refused
    // on the client and nothing is sent.
    EXPECT_EQ(k.SetApplicationStatus(PLC_STATE_STOP_ON_BP, "App1"), -517);
    EXPECT_EQ(k.requests().size(), mark);
    EXPECT_EQ(k.SetApplicationStatus(PLC_STATE_STOP, ""), 0);  // the controller's run state: all applications
    ASSERT_GT(k.requests().size(), mark);
    // An empty name means all applications, so the client first asks for the list, service 24 of
    // group 2, before it can address them one by one.
    EXPECT_EQ(sentServices(k, mark).front(), (std::pair<uint16_t, uint16_t>(2, 24)));
    for (const ctlsim::V3Application &a : responder.applications)
        EXPECT_EQ(a.state, 2u) << a.name;
    mark = k.requests().size();
    ASSERT_EQ(k.SetApplicationStatus(PLC_STATE_STOP, "App2"), 0);
    EXPECT_EQ(responder.applications[1].state, 2u);
    // A change for one application takes three requests: login to it, the stop, and the logout.
    // The list is not read because the name is known.
    EXPECT_EQ(sentServices(k, mark), (std::vector<std::pair<uint16_t, uint16_t>>{{2, 1}, {2, 17}, {2, 2}}));
    EXPECT_EQ(k.SetApplicationStatus(PLC_STATE_RUNNNING, "App2"), 0);
    EXPECT_EQ(responder.applications[1].state, 1u);

    ASSERT_EQ(k.ResetApplication(PLC_RESET_COLD, "App3"), 0);
    ASSERT_EQ(responder.resets.size(), 1u);
    EXPECT_EQ(responder.resets[0].second, 1);
    // The reply has a correct header and no tags, so nothing in it confirms the reset. That must
    // count as a failure and not as a result of 0.
    responder.script(2, 18, [](const V3Request &r) { return V3Writer(r.bigEndian, r.sessionId, 0x82, 18).finish(); });
    EXPECT_EQ(k.ResetApplication(PLC_RESET_WARM, "App3"), -1);

    PLC_STATUS state = PLC_STATE_RUNNNING;
    // The controller's states 1, 2 and 3 have a counterpart; a number outside them, here 7, is
    // reported as unknown with the call itself still succeeding.
    for (auto c : {std::make_pair(1u, PLC_STATE_RUNNNING), std::make_pair(2u, PLC_STATE_STOP),
                   std::make_pair(3u, PLC_STATE_STOP_ON_BP), std::make_pair(7u, PLC_STATE_UNKNOWN)}) {
        responder.applications[0].state = c.first;
        EXPECT_EQ(k.GetApplicationStatus(&state, "App1"), 0);
        EXPECT_EQ(state, c.second) << c.first;
    }
    EXPECT_EQ(k.GetApplicationStatus(nullptr, "App1"), -517);
    EXPECT_EQ(k.GetApplicationStatus(&state, "Unknown"), -515);
}

TEST_P(Applications, ForcesBootApplicationsAndFiles)
{
    V3SimKind &k = ready();
    EXPECT_EQ(k.CheckForces("App1"), 0);
    responder.applications[0].forced = true;
    EXPECT_EQ(k.CheckForces("App1"), -545);
    EXPECT_EQ(k.CheckForces(nullptr), -517);

    long lResult = 0;
    EXPECT_EQ(k.BootAppRegister("App2", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_TRUE(responder.applications[1].bootRegistered);
    size_t mark = k.requests().size();
    // The services with a result pointer report a bad argument there and return 0, unlike
    // CheckForces above, which returns -517 itself. In both cases nothing is sent.
    EXPECT_EQ(k.BootAppRegister(nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.requests().size(), mark);
    EXPECT_EQ(k.BootprojectReload(&lResult), 0);
    EXPECT_EQ(lResult, 0);
    // Reloading the boot project names no application, so the request has no tags and the
    // controller takes it for all of them.
    EXPECT_TRUE(lastRequest(k).tags.empty());
    EXPECT_EQ(k.BootAppReload("Missing", &lResult), 0);
    EXPECT_EQ(lResult, -1);

    long lBoot = 0, lArchive = 0;
    // Two separate results come back: 3 for the boot project becomes -401 and 12 for the archive
    // becomes -2, while the service as such succeeded with 0. Distinct numbers are used so that
    // swapped outputs would show.
    responder.applications[0].archiveResult = 12;
    responder.applications[0].bootProjectResult = 3;
    EXPECT_EQ(k.CheckAppFileConsistency(&lResult, "App1", &lBoot, &lArchive), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(lBoot, -401);
    EXPECT_EQ(lArchive, -2);
    // Now the login to the application fails before the check can run. The cause is in lResult,
    // and the other two are set to -1 so that they do not keep values from the previous call.
    responder.appLoginResult = 7;
    EXPECT_EQ(k.CheckAppFileConsistency(&lResult, "App1", &lBoot, &lArchive), 0);
    EXPECT_EQ(lResult, -530);
    EXPECT_EQ(lBoot, -1);
    EXPECT_EQ(lArchive, -1);
}

TEST_P(Applications, ProjectAndApplicationRecords)
{
    V3SimKind &k = ready();
    ProjectInfoTag *pPrj = nullptr;
    ASSERT_EQ(k.GetPrjInfo(&pPrj), 0);
    EXPECT_TRUE(lastRequest(k).tags.empty());
    EXPECT_EQ(lastRequest(k).service, 49);
    ASSERT_NE(pPrj, nullptr);
    EXPECT_STREQ(pPrj->pszTitle, "Title");
    ApplicationInfoTag2 *pApp = nullptr;
    ASSERT_EQ(k.GetAppInfo("App2", &pPrj, &pApp), 0);
    ASSERT_NE(pApp, nullptr);
    EXPECT_STREQ(pApp->pszProfile, "Profile");
    EXPECT_EQ(pApp->ulLastChanges, 0x11223344u);
    EXPECT_EQ(std::memcmp(&pApp->DataGuid, responder.applications[1].dataGuid.data(), 16), 0);

    // Without tag 9 the GUIDs come from an application login.
    responder.applications[1].codeGuid.assign(16, 0x42);
    // Replaces the information reply with one that has a title but no tag 9, so the client has to
    // get the GUIDs in another way.
    responder.script(2, 41, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x82, 41);
        w.open(135);
        w.text(1, "P");
        w.close(135);
        return w.finish();
    });
    size_t mark = k.requests().size();
    ASSERT_EQ(k.GetAppInfo("App2", nullptr, &pApp), 0);
    // The order shows the fallback: the information request, then a login that delivers the GUIDs,
    // then the logout. The login is made only for the GUIDs and is not left open.
    EXPECT_EQ(sentServices(k, mark), (std::vector<std::pair<uint16_t, uint16_t>>{{2, 41}, {2, 1}, {2, 2}}));
    EXPECT_EQ(std::memcmp(&pApp->CodeGuid, responder.applications[1].codeGuid.data(), 16), 0);
    EXPECT_EQ(k.GetAppInfo(nullptr, nullptr, &pApp), -517);
}

struct HostileAppCase
{
    const char *name;
    uint16_t service;
    std::function<void(V3Writer &)> tags;
    // The group written into the reply's header. 0x82 is right for these services, so 0x83 gives a
    // well-formed reply that belongs to something else.
    uint16_t replyGroup;  // 0: no reply, the exchange fails
    std::function<long(V3SimKind &)> call;
};

// The consistency check reports on two levels, and this helper joins them to one number for the
// table: the return value if the exchange failed, otherwise the service's result.
long consistency(V3SimKind &k)
{
    long lResult = 0, lBoot = 0, lArchive = 0;
    const long lOnline = k.CheckAppFileConsistency(&lResult, "App1", &lBoot, &lArchive);
    return lOnline != 0 ? lOnline : lResult;
}

// Each row breaks one service of an otherwise working controller and all must end in -1. In the
// logout rows the stop has to succeed although its own logout is broken, or the row gives -9; the
// logout called afterwards then fails. That separates a lost logout from a lost command.
const HostileAppCase kHostileApps[] = {
    {"login_container_without_guids", 1,
     [](V3Writer &w) {
         w.open(129);
         w.blob(16, {0, 0, 1, 0, 0, 0, 9, 9});
         w.close(129);
     },
     0x82, [](V3SimKind &k) { uint32_t s = 0; return k.ApplicationLogin("App1", &s, nullptr, nullptr); }},
    {"logout_wrong_header", 2, [](V3Writer &) {}, 0x83,
     [](V3SimKind &k) { return k.SetApplicationStatus(PLC_STATE_STOP, "App1") == 0 ? k.ApplicationLogout(0x7001) : -9L; }},
    {"status_wrong_header", 17, [](V3Writer &) {}, 0x83,
     [](V3SimKind &k) { return k.SetApplicationStatus(PLC_STATE_STOP, "App1"); }},
    {"state_wrong_header", 20, [](V3Writer &) {}, 0x83,
     [](V3SimKind &k) { PLC_STATUS s; return k.GetApplicationStatus(&s, "App1"); }},
    {"forces_wrong_header", 33, [](V3Writer &) {}, 0x83, [](V3SimKind &k) { return k.CheckForces("App1"); }},
    {"state_short", 20,
     [](V3Writer &w) {
         w.open(130);
         w.blob(19, {0, 0});
         w.close(130);
     },
     0x82, [](V3SimKind &k) { PLC_STATUS s; return k.GetApplicationStatus(&s, "App1"); }},
    {"unterminated_text", 49,
     [](V3Writer &w) {
         w.open(136);
         w.unpadded(1, {'a', 'b', 'c', 'd'});
         w.close(136);
     },
     0x82, [](V3SimKind &k) { ProjectInfoTag *p = nullptr; return k.GetPrjInfo(&p); }},
    {"guids_short", 41,
     [](V3Writer &w) {
         // The tag should hold two GUIDs of 16 bytes, 32 in all, and has 20. The first would fit,
         // but the record must be refused as a whole.
         w.open(135);
         w.blob(9, Bytes(20, 1));
         w.close(135);
     },
     0x82, [](V3SimKind &k) { ApplicationInfoTag2 *p = nullptr; return k.GetAppInfo("App1", nullptr, &p); }},
    {"consistency_results_short", 40, [](V3Writer &w) { w.unpadded(2, {0, 0}); }, 0x82, consistency},
    {"logout_no_reply", 2, [](V3Writer &) {}, 0,
     [](V3SimKind &k) { return k.SetApplicationStatus(PLC_STATE_STOP, "App1") == 0 ? k.ApplicationLogout(0x7001) : -9L; }},
    {"status_no_reply", 16, [](V3Writer &) {}, 0,
     [](V3SimKind &k) { return k.SetApplicationStatus(PLC_STATE_RUNNNING, "App1"); }},
    {"state_no_reply", 20, [](V3Writer &) {}, 0,
     [](V3SimKind &k) { PLC_STATUS s; return k.GetApplicationStatus(&s, "App1"); }},
    {"forces_no_reply", 33, [](V3Writer &) {}, 0, [](V3SimKind &k) { return k.CheckForces("App1"); }},
};

class HostileApplications : public V3, public ::testing::WithParamInterface<HostileAppCase>
{
};

TEST_P(HostileApplications, EndInAFailure)
{
    V3SimKind &k = oneApplication(false);
    const HostileAppCase &c = GetParam();
    responder.script(2, c.service, [&](const V3Request &r) {
        if (c.replyGroup == 0)
            return Bytes{};
        V3Writer w(r.bigEndian, r.sessionId, c.replyGroup, c.service);
        c.tags(w);
        return w.finish();
    });
    EXPECT_EQ(c.call(k), -1);
    // The login and logout rows are left out because their scripts stand in for the part of the
    // responder that keeps the sessions, so the number of open ones says nothing there.
    if (c.service != 1 && c.service != 2) {
        EXPECT_EQ(responder.openAppSessions(), 0u);  // logged out whatever the reply was
    }
}
INSTANTIATE_TEST_SUITE_P(V3, HostileApplications, ::testing::ValuesIn(kHostileApps),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- device services ----

using Services = std::vector<std::pair<uint16_t, uint16_t>>;

TEST_P(Applications, ControllerRunStateLeavesSymbolApplicationsOut)
{
    V3SimKind &k = ready();
    // Leaves one running and one stopped application. No single state describes both, so the
    // controller as a whole is reported as unknown.
    responder.applications.resize(2);
    responder.applications[1].state = 2;
    PLC_STATUS state = PLC_STATE_RUNNNING;
    EXPECT_EQ(k.GetPlcStatus(&state), 0);
    EXPECT_EQ(state, PLC_STATE_UNKNOWN);
    // The stopped application now has the name of a generated symbol application. Such names do
    // not count, so the one that is left decides and the controller is reported as running.
    responder.applications[1].name = "App2.__Symbols";
    EXPECT_EQ(k.GetPlcStatus(&state), 0);
    EXPECT_EQ(state, PLC_STATE_RUNNNING);
    EXPECT_EQ(k.SetPlcStatus(PLC_STATE_STOP), 0);
    EXPECT_EQ(responder.applications[0].state, 2u);
    EXPECT_EQ(responder.applications[1].state, 2u);  // untouched, it was stopped
    EXPECT_EQ(k.GetPlcStatus(nullptr), -517);
}

TEST_P(Applications, OriginResetTakesTheFirstApplicationUntilNoneIsLeft)
{
    V3SimKind &k = ready();
    size_t mark = k.requests().size();
    EXPECT_EQ(k.ResetPlc(PLC_RESET_ORIGIN), 0);
    EXPECT_TRUE(responder.applications.empty());
    // After each reset the list is read again, because the controller removes the application.
    // Three applications therefore need three resets and four lists, the last of which comes back
    // empty and ends the loop.
    size_t lists = 0, resets = 0;
    for (const auto &s : sentServices(k, mark)) {
        lists += s == std::make_pair<uint16_t, uint16_t>(2, 24);
        resets += s == std::make_pair<uint16_t, uint16_t>(2, 18);
    }
    EXPECT_EQ(resets, 3u);
    EXPECT_EQ(lists, 4u);
}

TEST_P(Applications, OriginResetOfAControllerThatKeepsItsApplicationsEnds)
{
    V3SimKind &k = ready();
    // The controller confirms the reset but goes on listing the application. Taking the first
    // entry again and again would never end, so the client stops after the first one that survives
    // and returns -1.
    responder.originResetKeepsApplications = true;
    EXPECT_EQ(k.ResetPlc(PLC_RESET_ORIGIN), -1);
    EXPECT_EQ(responder.resets.size(), 1u);
    EXPECT_TRUE(logged("survived its origin reset"));
}

// A controller that lists a name without characters (no bytes, or only zero bytes): that is
// no application, and what runs over all applications must not take it for "all" again.
class BlankApplicationName : public Applications
{
protected:
    V3SimKind &readyWithBlank(const std::string &blank)
    {
        V3SimKind &k = ready();
        ctlsim::V3Application a;
        a.name = blank;
        // The blank entry goes between App1 and App2, not to the end, so a client that stopped at
        // it would lose the applications behind it. On the controller App2 thus has index 2, while
        // in the client's list it keeps index 1.
        responder.applications.insert(responder.applications.begin() + 1, a);
        return k;
    }
};
// The flag selects the kind of blank name, but ready() reads the same parameter as the byte order.
// The zero_bytes run is therefore big endian and the no_bytes run little endian.
INSTANTIATE_TEST_SUITE_P(V3, BlankApplicationName, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "zero_bytes" : "no_bytes"); });

TEST_P(BlankApplicationName, IsNoApplication)
{
    V3SimKind &k = readyWithBlank(GetParam() ? std::string(3, '\0') : std::string());
    char **ppsz = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetApplicationList(&ppsz, &n), 0);
    ASSERT_EQ(n, 3u);
    EXPECT_STREQ(ppsz[1], "App2");
    EXPECT_EQ(k.GetApplicationList(nullptr, &n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(k.SetPlcStatus(PLC_STATE_STOP), 0);
    EXPECT_EQ(responder.applications[2].state, 2u);
    EXPECT_EQ(k.SetApplicationStatus(PLC_STATE_RUNNNING, ""), 0);
    EXPECT_EQ(responder.applications[2].state, 1u);
    PLC_STATUS state = PLC_STATE_UNKNOWN;
    EXPECT_EQ(k.GetPlcStatus(&state), 0);
    EXPECT_EQ(state, PLC_STATE_RUNNNING);
    EXPECT_EQ(k.ResetPlc(PLC_RESET_WARM), 0);
    // Three resets for four entries on the controller: the blank one is passed over. Its name is
    // also the one that stands for "all", so using it would have started the run over all
    // applications once more. The second call brings the number to 6.
    EXPECT_EQ(responder.resets.size(), 3u);
    EXPECT_EQ(k.ResetApplication(PLC_RESET_COLD, ""), 0);
    EXPECT_EQ(responder.resets.size(), 6u);
    EXPECT_EQ(k.ResetPlc(PLC_RESET_ORIGIN), 0);
    ASSERT_EQ(responder.applications.size(), 1u);  // only the blank entry is left
    EXPECT_EQ(k.GetApplicationList(&ppsz, &n), 0);
    EXPECT_EQ(n, 0u);
}

TEST_P(Applications, OperationModeChanges)
{
    V3SimKind &k = ready();
    long lAnswer = 0;
    responder.opMode = DEVICE_OPMODE_OPERATIONAL;
    size_t mark = k.requests().size();
    // From the operational mode the controller cannot be locked directly, so the answer is -535.
    // The client finds this out by reading the present mode with service 7 and does not send the
    // change.
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_LOCKED, &lAnswer), 0);
    EXPECT_EQ(lAnswer, -535);
    EXPECT_EQ(sentServices(k, mark), (Services{{1, 7}}));
    mark = k.requests().size();
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_OPERATIONAL, &lAnswer), 0);  // the same mode
    EXPECT_EQ(lAnswer, 0);
    EXPECT_EQ(sentServices(k, mark), (Services{{1, 7}}));

    // Going from debug to operational needs all applications running and none with forced values.
    // The steps below violate one condition at a time: a stopped application gives -534, a forced
    // one -545, and only then does the change succeed and reach the controller.
    responder.opMode = DEVICE_OPMODE_DEBUG;
    responder.applications[2].state = 2;
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_OPERATIONAL, &lAnswer), 0);
    EXPECT_EQ(lAnswer, -534);
    responder.applications[2].state = 1;
    responder.applications[1].forced = true;
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_OPERATIONAL, &lAnswer), 0);
    EXPECT_EQ(lAnswer, -545);
    responder.applications[1].forced = false;
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_OPERATIONAL, &lAnswer), 0);
    EXPECT_EQ(lAnswer, 0);
    EXPECT_EQ(responder.opMode, static_cast<uint32_t>(DEVICE_OPMODE_OPERATIONAL));
    EXPECT_EQ(k.SetDeviceOpMode(DEVICE_OPMODE_DEBUG, nullptr), -517);
}

TEST_P(Applications, OriginDeviceResetAndItsConfiguration)
{
    V3SimKind &k = ready();
    long lAnswer = 1;
    uint32_t ulResults = 1;
    responder.hasOpModes = false;  // still reset, as in debug mode
    EXPECT_EQ(k.ResetOriginDevice(5, &ulResults, &lAnswer), 0);
    EXPECT_EQ(lAnswer, 0);
    EXPECT_EQ(ulResults, 0u);
    // The options value 5 arrives at the controller unchanged. The list counts the resets that
    // were really carried out, so its size shows below that the locked device was not reset.
    EXPECT_EQ(responder.originResets, (std::vector<uint32_t>{5}));
    responder.hasOpModes = true;
    responder.opMode = DEVICE_OPMODE_LOCKED;
    EXPECT_EQ(k.ResetOriginDevice(5, &ulResults, &lAnswer), 0);
    EXPECT_EQ(lAnswer, -535);
    EXPECT_EQ(responder.originResets.size(), 1u);

    uint32_t ulOptions = 0, ulRights = 0;
    char **ppsz = nullptr;
    EXPECT_EQ(k.GetResetOriginDeviceConfig(&ulOptions, &ulRights, &ppsz, &lAnswer), 0);
    EXPECT_EQ(lAnswer, 0);
    EXPECT_EQ(ulOptions, 7u);
    ASSERT_NE(ppsz, nullptr);
    EXPECT_STREQ(ppsz[2], "Certificates");
}

struct ConfigFallbackCase
{
    const char *name;
    uint32_t core;
    uint32_t options;
    const char *first;
};

class ResetConfigFallback : public V3, public ::testing::WithParamInterface<ConfigFallbackCase>
{
};

// A controller that lacks the configuration service is judged by its version. From 0x03050C00,
// 3.5.12, on the client assumes the one option for the user management; below that it assumes
// none.
const ConfigFallbackCase kConfigFallback[] = {
    {"from_3_5_12", 0x03050C00, 1, "User Management"},
    {"before_3_5_12", 0x03050B00, 0, nullptr},
};

TEST_P(ResetConfigFallback, FollowsTheCoreVersion)
{
    start();
    responder.hasResetConfig = false;
    responder.identity.coreVersion = GetParam().core;
    V3SimKind &k = kind(false);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    // The values start at 9 and 1, which are not among the expected ones, so each result checked
    // below must have been written by the call.
    uint32_t ulOptions = 9, ulRights = 9;
    char **ppsz = nullptr;
    long lAnswer = 1;
    EXPECT_EQ(k.GetResetOriginDeviceConfig(&ulOptions, &ulRights, &ppsz, &lAnswer), 0);
    EXPECT_EQ(lAnswer, 0);
    EXPECT_EQ(ulOptions, GetParam().options);
    EXPECT_EQ(ulRights, 0u);
    // The list is there even when there are no options; it ends with a null pointer, so an empty
    // list is one whose first entry is null. Callers can loop over it without a separate check.
    ASSERT_NE(ppsz, nullptr);
    if (GetParam().first != nullptr) {
        EXPECT_STREQ(ppsz[0], GetParam().first);
    } else {
        EXPECT_EQ(ppsz[0], nullptr);
    }
}
INSTANTIATE_TEST_SUITE_P(V3, ResetConfigFallback, ::testing::ValuesIn(kConfigFallback),
                         [](const auto &info) { return std::string(info.param.name); });

// Widens each character by itself and adds the terminating zero that the interface needs. This is
// meant for ASCII text; a test that wants another character puts it in afterwards.
std::vector<RTS_WCHAR> wide(const std::string &s)
{
    std::vector<RTS_WCHAR> w(s.begin(), s.end());
    w.push_back(0);
    return w;
}

TEST_P(V3Orders, RenameAndItsSettingsFallback)
{
    start();
    V3SimKind &k = kind(GetParam());
    ASSERT_EQ(k.RenamePlc(wide("Press7").data()), 0);
    EXPECT_EQ(responder.identity.nodeName, "Press7");
    size_t mark = k.requests().size();
    // A name of 50 characters is too long and is refused with -532 before a request goes out.
    EXPECT_EQ(k.RenamePlc(wide(std::string(50, 'n')).data()), -532);
    EXPECT_EQ(k.requests().size(), mark);

    responder.hasRename = false;
    std::vector<RTS_WCHAR> umlaut = wide("Pr?sse");
    // 0xE4 lies outside ASCII. The rename service is tried first, and only when the controller
    // does not know it does the client find that the fallback cannot take such a name, hence -531
    // after exactly one request.
    umlaut[2] = 0xE4;
    EXPECT_EQ(k.RenamePlc(umlaut.data()), -531);
    EXPECT_EQ(k.requests().size(), mark + 1);  // the rename request only

    mark = k.requests().size();
    ASSERT_EQ(k.RenamePlc(wide("Line-3").data()), 0);  // "NodeNameUnicode" is not there: 16
    std::vector<std::string> keys;
    // Writes each request as group/service, followed by the text of tag 17 if it has one, so the
    // whole fallback can be compared as one list. The order matters: the Unicode setting is tried
    // before the plain one, and the plain one is used because the first does not exist.
    for (size_t i = mark; i < k.requests().size(); i++) {
        V3Request r = parsed(k.requests()[i]);
        const ctlsim::V3Tag *key = r.find(17);
        keys.push_back(std::to_string(r.group) + "/" + std::to_string(r.service) +
                       (key != nullptr ? " " + std::string(reinterpret_cast<const char *>(key->content.data())) : ""));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1/9", "6/5 NodeNameUnicode", "6/5 NodeName", "6/4 NodeName"}));
    EXPECT_EQ(responder.settings["SysTarget.NodeName"], "Line-3");
}

// ---- retain data ----

TEST_P(Applications, RetainSaveAndRestore)
{
    V3SimKind &k = ready();
    char szFile[64] = "";
    long lResult = 1;
    ASSERT_EQ(k.RetainSave(szFile, sizeof(szFile), "App2", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_STREQ(szFile, "App2.ret");
    ASSERT_EQ(k.RetainRestore(szFile, sizeof(szFile), "App2", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    // A null file name with an application given means the default file of that application. App3
    // has none yet, so the result is -401 while the call itself returns 0.
    EXPECT_EQ(k.RetainRestore(nullptr, 0, "App3", &lResult), 0);
    EXPECT_EQ(lResult, -401);  // nothing saved for it yet

    ASSERT_EQ(k.RetainSave(nullptr, 0, nullptr, &lResult), 0);  // all applications
    EXPECT_EQ(lResult, 0);
    // The files are in the order in which they were first saved: App2 from the call at the top,
    // then App1 and App3 from the run over all. Saving App2 again did not add a second entry.
    EXPECT_EQ(responder.retainFiles, (std::vector<std::string>{"App2.ret", "App1.ret", "App3.ret"}));
    ASSERT_EQ(k.RetainRestore(nullptr, 0, nullptr, &lResult), 0);
    EXPECT_EQ(lResult, 0);

    // A name of lBufferLen - 1 characters does not fit.
    responder.retainReplyName = std::string(9, 'r');
    // The buffer has 10 bytes. A name of 9 characters is refused with -402 and the old text "keep"
    // stays; with 8 characters the name is stored.
    char szSmall[10] = "keep";
    EXPECT_EQ(k.RetainSave(szSmall, sizeof(szSmall), "App1", &lResult), 0);
    EXPECT_EQ(lResult, -402);
    EXPECT_STREQ(szSmall, "keep");
    responder.retainReplyName = std::string(8, 'r');
    // Without a buffer the length of the file name does not matter, so the same save succeeds with
    // no place to return it.
    EXPECT_EQ(k.RetainSave(nullptr, 0, "App1", &lResult), 0);
    EXPECT_EQ(k.RetainSave(szSmall, sizeof(szSmall), "App1", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_STREQ(szSmall, "rrrrrrrr");

    size_t mark = k.requests().size();
    // A given file name needs an application to go with it. With none named, a single file would
    // stand for all applications, so both calls are refused before anything is sent.
    char szNamed[16] = "given.ret";
    EXPECT_EQ(k.RetainSave(szNamed, sizeof(szNamed), nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.RetainRestore(szNamed, sizeof(szNamed), nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.requests().size(), mark);
}

TEST_P(V3Orders, RetainForABackupAndWithoutApplications)
{
    start();
    V3SimKind &k = kind(GetParam());
    long lResult = 1;
    // The backup state 1 goes out as tag 20, and it is the only tag: neither a file nor an
    // application is named.
    EXPECT_EQ(k.RetainSaveInternal(nullptr, 0, nullptr, 1, &lResult), 0);
    EXPECT_EQ(lResult, 0);
    V3Request save = lastRequest(k);
    ASSERT_EQ(save.tags.size(), 1u);
    EXPECT_EQ(save.tags[0].id, 20u);

    // No application at all: the restore names it.
    responder.retainFiles.push_back("Lost.ret");
    // No application is on the controller, so there is none to log into; the request carries the
    // name itself in tag 112. The save that follows has no name and nothing to run over, and ends
    // with -515.
    EXPECT_EQ(k.RetainRestore(nullptr, 0, "Lost", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    V3Request restore = lastRequest(k);
    ASSERT_NE(restore.find(112), nullptr);
    EXPECT_EQ(restore.service, 55);
    EXPECT_EQ(k.RetainSave(nullptr, 0, nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -515);

    responder.script(2, 54, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x82, 54);
        w.u16(0xFF7F, 770);
        return w.finish();
    });
    // A service that the controller does not know, 770, gives -2, which a caller can tell from the
    // -1 for a reply that does not belong to the request.
    EXPECT_EQ(k.RetainSaveInternal(nullptr, 0, nullptr, 2, &lResult), 0);
    EXPECT_EQ(lResult, -2);
    responder.script(2, 54, [](const V3Request &r) { return V3Writer(r.bigEndian, r.sessionId, 0x83, 54).finish(); });
    EXPECT_EQ(k.RetainSaveInternal(nullptr, 0, nullptr, 2, &lResult), 0);
    EXPECT_EQ(lResult, -1);  // a foreign reply is no success
}

// ---- files and directories ----

TEST_P(V3Orders, SingleRequestFileServices)
{
    start();
    V3SimKind &k = kind(GetParam());
    responder.files["a.txt"] = Bytes{1, 2, 3};
    long lResult = 1;
    EXPECT_EQ(k.FileRename("a.txt", "b.txt", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(responder.files.count("b.txt"), 1u);
    EXPECT_EQ(k.FileDelete("b.txt", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    // The same delete again: the controller answers that it failed, so the call returns 0 and
    // lResult is -1.
    EXPECT_EQ(k.FileDelete("b.txt", &lResult), 0);  // missing now
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(k.CreateDirectory("dir", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(k.RenameDirectory("dir", "dir2", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(responder.directories, (std::set<std::string>{"dir2"}));
    EXPECT_EQ(k.DeleteDirectory("dir2", &lResult), 0);
    EXPECT_EQ(lResult, 0);
    const size_t mark = k.requests().size();
    EXPECT_EQ(k.FileRename("x", nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.FileDelete(nullptr, &lResult), 0);
    EXPECT_EQ(lResult, -517);
    EXPECT_EQ(k.requests().size(), mark);
    // The reply belongs to group 8 but names service 15 instead of 14. Here the exchange itself is
    // at fault, so the call returns -1 as well, unlike the delete of a file that is not there.
    responder.script(8, 14, [](const V3Request &r) { return V3Writer(r.bigEndian, r.sessionId, 0x88, 15).finish(); });
    EXPECT_EQ(k.FileDelete("c", &lResult), -1);  // a reply of another service
    EXPECT_EQ(lResult, -1);
}

TEST_P(V3Orders, DirectoryListingOverSeveralReplies)
{
    start();
    V3SimKind &k = kind(GetParam());
    responder.directories = {"dir", "dir/sub"};
    for (const char *f : {"dir/a", "dir/b", "dir/c", "dir/d", "dir/e", "top"})
        responder.files[f] = Bytes{1};
    responder.listPage = 2;  // three replies for five entries
    CDirInfo *pdi = nullptr;
    long lResult = 1;
    ASSERT_EQ(k.ReadDirectory(&pdi, "dir", &lResult), 0);
    ASSERT_EQ(lResult, 0);
    ASSERT_NE(pdi, nullptr);
    std::vector<std::string> names;
    // The list belongs to the caller, who deletes it. Its entries have their names without the
    // directory, and GetEntry answers 1 when the index is valid. Directories come before files in
    // the expected list.
    for (long i = 0; i < pdi->GetNumOfEntries(); i++) {
        char *psz = nullptr;
        int bDir = 0;
        ASSERT_EQ(pdi->GetEntry(&psz, &bDir, i), 1);
        names.push_back(std::string(psz) + (bDir ? "/" : ""));
    }
    delete pdi;
    EXPECT_EQ(names, (std::vector<std::string>{"sub/", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(lastRequest(k).find(12) != nullptr, true);

    responder.listPage = 0;
    pdi = nullptr;
    ASSERT_EQ(k.ReadDirectory(&pdi, nullptr, &lResult), 0);
    EXPECT_EQ(lastRequest(k).find(11), nullptr);  // no base directory, no tag 11
    ASSERT_NE(pdi, nullptr);
    // Only what lies directly in the root counts: the entries below "dir" are left out, so of
    // seven files and directories with a path, "dir" and "top" remain.
    EXPECT_EQ(pdi->GetNumOfEntries(), 2);  // "dir" and "top"
    delete pdi;

    // A controller that always says more follows: bounded, discarded, -1.
    responder.endlessListing = true;
    pdi = nullptr;
    // Counts the requests of the endless listing. The client must stop after at most four and
    // throw away what it has collected, so the pointer stays null and the caller has nothing to
    // delete.
    const size_t mark = k.requests().size();
    EXPECT_EQ(k.ReadDirectory(&pdi, "dir", &lResult), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(pdi, nullptr);
    EXPECT_LE(k.requests().size() - mark, 4u);
    EXPECT_EQ(k.ReadDirectory(nullptr, "dir", &lResult), 0);
    EXPECT_EQ(lResult, -517);
}

struct HostileFileCase
{
    const char *name;
    uint16_t group, service;
    std::function<void(V3Writer &)> tags;
};

// Wraps one entry as the controller does: container 141 for the listing and 144 for the entry
// inside it. The caller adds just the tags that its case breaks.
void listingEntry(V3Writer &w, const std::function<void(V3Writer &)> &entry)
{
    w.open(141);
    w.open(144);
    entry(w);
    w.close(144);
    w.close(141);
}

// Each row breaks one field, and the tags around it are good: 16 bytes of file data where the
// other rows send 20, a name without its zero, an extra tag of 2 bytes. Single bytes and zeros are
// used so that the rows read the same in the big-endian message that the test sends.
const HostileFileCase kHostileFiles[] = {
    {"listing_flags_short", 8, 12,
     [](V3Writer &w) {
         listingEntry(w, [](V3Writer &e) {
             e.text(14, "a");
             e.blob(15, Bytes(16, 2));
         });
     }},
    {"listing_name_unterminated", 8, 12,
     [](V3Writer &w) {
         listingEntry(w, [](V3Writer &e) {
             e.unpadded(14, {'a', 'b', 'c', 'd'});
             e.blob(15, Bytes(20, 0));
         });
     }},
    {"listing_extra_short", 8, 12,
     [](V3Writer &w) {
         listingEntry(w, [](V3Writer &e) {
             e.text(14, "a");
             e.blob(15, Bytes(20, 0));
             e.unpadded(17, {1, 2});
         });
     }},
    {"retain_name_unterminated", 2, 54, [](V3Writer &w) { w.unpadded(19, {'a', 'b', 'c', 'd'}); }},
    {"retain_result_short", 2, 55, [](V3Writer &w) { w.unpadded(1, {0}); }},
};

class HostileFiles : public V3, public ::testing::WithParamInterface<HostileFileCase>
{
};

TEST_P(HostileFiles, EndInAFailure)
{
    V3SimKind &k = oneApplication(true);
    const HostileFileCase &c = GetParam();
    responder.script(c.group, c.service, [&](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, static_cast<uint16_t>(c.group + 0x80), c.service);
        c.tags(w);
        return w.finish();
    });
    long lResult = 0;
    // Serves as the output buffer of the save and as the given name of the restore. After a
    // refused reply the text must still be the old one.
    char szFile[64] = "keep";
    if (c.group == 8) {
        CDirInfo *pdi = nullptr;
        EXPECT_EQ(k.ReadDirectory(&pdi, nullptr, &lResult), 0);
        EXPECT_EQ(pdi, nullptr);
    } else if (c.service == 54) {
        EXPECT_EQ(k.RetainSave(szFile, sizeof(szFile), "App1", &lResult), 0);
    } else {
        EXPECT_EQ(k.RetainRestore(szFile, sizeof(szFile), "App1", &lResult), 0);
    }
    EXPECT_EQ(lResult, -1);
    EXPECT_STREQ(szFile, "keep");
    EXPECT_EQ(responder.openAppSessions(), 0u);
}
INSTANTIATE_TEST_SUITE_P(V3, HostileFiles, ::testing::ValuesIn(kHostileFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// Reads the file without any translation of line ends. A file that cannot be opened gives an empty
// result, so a comparison with real content fails.
Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(V3Orders, TransfersInBothDirections)
{
    start();
    V3SimKind &k = kind(GetParam());
    k.bufferSize = 512;  // a file of several blocks
    // kind() has already opened the object with the usual buffer; the smaller size takes effect
    // only by opening it again.
    ASSERT_EQ(k.Open(), 0);
    // The shift by i >> 3 changes the pattern from one 256-byte stretch to the next, so blocks
    // that were swapped, repeated or left out would make the contents differ.
    Bytes content(3000);
    for (size_t i = 0; i < content.size(); i++)
        content[i] = static_cast<uint8_t>((i * 131) ^ (i >> 3));
    const std::string hostFile = dir.file("down.bin");
    {
        std::ofstream out(hostFile, std::ios::binary);
        out.write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    long lResult = 1;
    size_t mark = k.requests().size();
    EXPECT_EQ(k.DownloadFile(hostFile.c_str(), "plc/down.bin", &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(responder.files["plc/down.bin"], content);
    // The first request of the transfer is the start, whose tag 2 has the CRC-32 of the whole file
    // followed by its size. The sum is worked out here with zlib, independently of the client.
    V3Request startRequest = parsed(k.requests()[mark]);
    const ctlsim::V3Tag *info = startRequest.find(2);
    ASSERT_NE(info, nullptr);
    const uint32_t zlibCrc = static_cast<uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size())));
    EXPECT_EQ(u32(info, GetParam()), zlibCrc);
    // Builds a tag from the bytes after the first four, so that u32, which reads only the start of
    // a content, gives the second word, the size.
    const ctlsim::V3Tag size{info->parent, 2, Bytes(info->content.begin() + 4, info->content.end())};
    EXPECT_EQ(u32(&size, GetParam()), 3000u);
    size_t blocks = 0;
    for (size_t i = mark; i < k.requests().size(); i++) {
        V3Request r = parsed(k.requests()[i]);
        // Counts the data requests, service 4. No request may be larger than the 512-byte buffer,
        // and 3000 bytes at less than 512 each need at least 6 of them, since 5 x 512 is only
        // 2560.
        blocks += r.service == 4;
        EXPECT_LE(k.requests()[i].size(), 512u);
    }
    EXPECT_GE(blocks, 6u);
    EXPECT_EQ(responder.transferEnds.back(), 8);

    // Through the configured paths the file layer gives the CRC-32: the same transfer.
    EXPECT_EQ(k.DownloadFile(hostFile.c_str(), "plc/std.bin", &lResult, true), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(responder.files["plc/std.bin"], content);

    // An empty file: start and finish.
    const std::string emptyFile = dir.write("empty.bin", "");
    mark = k.requests().size();
    // There is no block to send, so the start is followed directly by the finish. With no name
    // given for the controller's side the transfer is still accepted.
    EXPECT_EQ(k.DownloadFile(emptyFile.c_str(), nullptr, &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(sentServices(k, mark), (std::vector<std::pair<uint16_t, uint16_t>>{{8, 2}, {8, 8}}));

    const std::string upFile = dir.file("up.bin");
    responder.uploadBlock = 400;  // blocks that fit the buffer
    EXPECT_EQ(k.UploadFile("plc/down.bin", upFile.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, 0);
    EXPECT_EQ(fileBytes(upFile), content);
    EXPECT_EQ(responder.transferEnds.back(), 8);

    mark = k.requests().size();
    // The host file is opened before the controller is asked. When the folder does not exist
    // nothing is sent, and no transfer is left open on the controller.
    EXPECT_EQ(k.UploadFile("plc/down.bin", dir.file("no/such/folder/up.bin").c_str(), &lResult, false), -1);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(k.requests().size(), mark);  // nothing sent
    // A source file that cannot be read is reported in lResult with a return value of 0, unlike
    // the upload above, where the call itself returns -1. In both cases nothing has been sent.
    EXPECT_EQ(k.DownloadFile(dir.file("missing.bin").c_str(), "x", &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(k.requests().size(), mark);

    // A controller that sends blocks without data: aborted after a few rounds.
    responder.uploadWithoutData = true;
    mark = k.requests().size();
    EXPECT_EQ(k.UploadFile("plc/down.bin", upFile.c_str(), &lResult, false), 0);
    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(responder.transferEnds.back(), 9);
    EXPECT_LE(k.requests().size() - mark, 5u);
    EXPECT_EQ(responder.openTransfers(), 0u);
}

// A cancel ends each transfer of many rounds at its next one: the start or first request
// goes out, then the transfer is told to end (abort) and fails; resumed, the next one runs.
TEST_P(V3Orders, ACancelEndsEachTransferAtItsNextRound)
{
    start();
    V3SimKind &k = kind(GetParam());
    k.bufferSize = 512;  // files and listings of several rounds
    ASSERT_EQ(k.Open(), 0);
    responder.files["plc/big.bin"] = Bytes(5000, 7);
    responder.directories = {"dir"};
    for (const char *f : {"dir/a", "dir/b", "dir/c", "dir/d", "dir/e"})
        responder.files[f] = Bytes{1};
    responder.listPage = 2;
    responder.uploadBlock = 400;
    const std::string hostFile = dir.write("down.bin", std::string(3000, 'd'));
    const struct
    {
        const char *name;
        std::function<bool()> run;  // whether it succeeded
        // The requests that may still go out once the cancel is set. Upload and download send
        // their start and then the abort, service 9. The listing has no open transfer on the
        // controller, so it simply stops after its first request.
        std::vector<std::pair<uint16_t, uint16_t>> cancelled;
    } cases[] = {
        {"upload",
         [&] {
             long l = 1;
             k.UploadFile("plc/big.bin", dir.file("up.bin").c_str(), &l, false);
             return l == 0;
         },
         {{8, 5}, {8, 9}}},
        {"download",
         [&] {
             long l = 1;
             k.DownloadFile(hostFile.c_str(), "plc/down.bin", &l, false);
             return l == 0;
         },
         {{8, 2}, {8, 9}}},
        {"listing",
         [&] {
             CDirInfo *pdi = nullptr;
             long l = 1;
             k.ReadDirectory(&pdi, "dir", &l);
             const bool bOk = l == 0 && pdi != nullptr && pdi->GetNumOfEntries() == 5;
             delete pdi;
             return bOk;
         },
         {{8, 12}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cancel is set before the transfer starts and stays set until ResumeTransfers; it is
        // not used up by the transfer that it ends.
        k.CancelTransfers();
        size_t mark = k.requests().size();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(sentServices(k, mark), c.cancelled);
        k.ResumeTransfers();
        mark = k.requests().size();
        EXPECT_TRUE(c.run());
        // More than two requests show that the transfer really takes several rounds, so the
        // cancelled run ended early and not because there was nothing more to do.
        EXPECT_GT(k.requests().size() - mark, 2u);
    }
    EXPECT_EQ(responder.openTransfers(), 0u);
}

// A block the controller announces longer than it sends cannot be taken, whatever follows in
// the same reply, and whatever size the start announced (all ones included).
TEST_P(V3Orders, AnUploadBlockThatCannotBeTakenFailsTheTransfer)
{
    start();
    V3SimKind &k = kind(GetParam());
    std::vector<uint16_t> ends;
    // Runs once with a size of all ones and once with 200. A client that took all ones as "size
    // unknown" or compared sizes only at the end would differ between the two; both must fail in
    // the same way.
    for (uint32_t announced : {0xFFFFFFFFu, 200u}) {
        ends.clear();
        responder.script(8, 5, [announced](const V3Request &r) {
            V3Writer w(r.bigEndian, r.sessionId, 0x88, 5);
            w.open(132);
            w.u32s(2, {0, announced});
            w.u32(3, 0x33);
            w.u16(8, 0);
            w.close(132);
            return w.finish();
        });
        // The first block announces 100 bytes and brings 4; after it comes an empty last block
        // that looks like a regular end. The client must fail at the first and not let the second
        // one turn the transfer into a success.
        responder.script(8, 7, [](const V3Request &r) {
            V3Writer w(r.bigEndian, r.sessionId, 0x88, 7);
            w.u32(6, 100);
            w.blob(5, Bytes(4, 'x'));  // 100 announced, 4 sent
            w.u32(6, 0);
            w.blob(7, Bytes{});  // an empty last block
            w.u16(8, 0);
            return w.finish();
        });
        responder.script(8, 8, [&ends](const V3Request &r) {
            ends.push_back(8);
            V3Writer w(r.bigEndian, r.sessionId, 0x88, 8);
            w.u16(7, 0);
            return w.finish();
        });
        responder.script(8, 9, [&ends](const V3Request &r) {
            ends.push_back(9);
            V3Writer w(r.bigEndian, r.sessionId, 0x88, 9);
            w.u16(7, 0);
            return w.finish();
        });
        long lResult = 0;
        const std::string upFile = dir.file("broken.bin");
        k.UploadFile("plc/x.bin", upFile.c_str(), &lResult, false);
        EXPECT_EQ(lResult, -1) << announced;
        // The list collects which of the two ending services was called. One 9 alone means that
        // the transfer was aborted once and never reported as finished.
        EXPECT_EQ(ends, std::vector<uint16_t>{9}) << announced;  // aborted, not finished
    }
}

} // namespace

// ---- tags a service does not know ----

namespace {

struct UnknownTagsCase
{
    const char *name;
    // What the service gave, as text, so the outcome with and without the tags compares.
    std::function<std::string(V3SimKind &, const std::string &folder)> call;
    // Device parameters of the kind; "$folder" stands for the case's folder.
    std::vector<std::pair<std::string, std::string>> rows = {};
    // What the controller holds beyond the applications, directories and file of every case.
    std::function<void(V3Responder &)> prepare = nullptr;
};

std::string said(long l) { return std::to_string(l); }

// Each case turns its results into one text, which the test compares between a run with and a run
// without the extra tags. The text must begin with the return value of a call that succeeds, as
// the test checks that its first character is 0. Results start at 9, so one that is not written
// shows.
const UnknownTagsCase kUnknownTags[] = {
    {"session",
     [](V3SimKind &k, const std::string &) {
         const long l = k.CreateSession(nullptr, nullptr, nullptr, 0);
         return said(l) + " " + said(static_cast<long>(k.GetSessionId()));
     }},
    {"login",
     [](V3SimKind &k, const std::string &) {
         k.SetDeviceCredentials("admin", 64, "secret", 64);
         return said(k.Login());
     }},
    {"echo",
     [](V3SimKind &k, const std::string &) {
         uint32_t ulSend = 16, ulReceive = 16;
         long lResult = 9;
         const long l = k.SendEcho(&ulSend, &ulReceive, &lResult);
         return said(l) + " " + said(lResult);
     }},
    {"application_list",
     [](V3SimKind &k, const std::string &) {
         char **ppsz = nullptr;
         uint32_t n = 0;
         std::string out = said(k.GetApplicationList(&ppsz, &n));
         for (uint32_t i = 0; i < n; i++)
             out += std::string(" ") + ppsz[i];
         return out;
     }},
    {"application_state",
     [](V3SimKind &k, const std::string &) {
         PLC_STATUS state = PLC_STATE_UNKNOWN;
         const long lGet = k.GetApplicationStatus(&state, "App1");
         const long lSet = k.SetApplicationStatus(PLC_STATE_STOP, "App1");
         return said(lGet) + " " + said(state) + " " + said(lSet);
     }},
    {"project_information",
     [](V3SimKind &k, const std::string &) {
         ProjectInfoTag *p = nullptr;
         const long l = k.GetPrjInfo(&p);
         return said(l) + " " + (p != nullptr && p->pszProject != nullptr ? p->pszProject : "-");
     }},
    {"device_mode",
     [](V3SimKind &k, const std::string &) {
         DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_UNKNOWN;
         const long l = k.GetDeviceOpMode(&mode);
         return said(l) + " " + said(mode);
     }},
    {"directory",
     [](V3SimKind &k, const std::string &) {
         CDirInfo *pdi = nullptr;
         long lResult = 9;
         const long l = k.ReadDirectory(&pdi, "dir", &lResult);
         std::string out = said(l) + " " + said(lResult);
         if (pdi != nullptr) {
             for (long i = 0; i < pdi->GetNumOfEntries(); i++) {
                 char *psz = nullptr;
                 int bDir = 0;
                 pdi->GetEntry(&psz, &bDir, i);
                 out += std::string(" ") + psz;
             }
         }
         delete pdi;
         return out;
     }},
    {"file_transfer",
     [](V3SimKind &k, const std::string &folder) {
         long lUp = 9, lDown = 9;
         // The file that was just uploaded is the source of the download, so the two directions
         // are covered with one file, and its content is added to the text.
         const std::string host = folder + "/up.bin";
         const long lCallUp = k.UploadFile("dir/a", host.c_str(), &lUp, false);
         const long lCallDown = k.DownloadFile(host.c_str(), "dir/copy", &lDown, false);
         return said(lCallUp) + " " + said(lUp) + " " + said(lCallDown) + " " + said(lDown) + " " +
                plchtest::readFile(host);
     }},
    {"retain",
     [](V3SimKind &k, const std::string &) {
         char szFile[64] = "";
         long lResult = 9;
         const long l = k.RetainSave(szFile, sizeof(szFile), "App1", &lResult);
         return said(l) + " " + said(lResult) + " " + szFile;
     }},
    // The monitoring services' write (27/2) and read (27/1), with the symbols of a local file.
    {"monitoring",
     [](V3SimKind &k, const std::string &folder) {
         // The symbol file must be in place before LoadSymbols. It is named after the application
         // in the rows below, and those rows point the symbol path at this folder.
         std::ofstream(folder + "/App.xml") << plchtest::readFile(std::string(QV_SYMBOL_FIXTURES) + "/monitoring.xml");
         const long lLoad = k.LoadSymbols();
         // The names and values are passed as pointers that may be written to, so they are kept in
         // local arrays and not given as literals.
         char d[] = "App.d";
         char *names[] = {d};
         uint32_t value = 0x11223344;
         unsigned char *values[] = {reinterpret_cast<unsigned char *>(&value)};
         const long lWrite = k.WriteVars(names, 1, values, nullptr);
         long r = 9;
         HVARLIST h = k.DefineVarList(names, 1, 0, 0x1, &r);
         std::string out = said(lLoad) + " " + said(lWrite) + " " + said(r);
         if (h != nullptr) {
             int bSync = 0;
             // The value written above is read back through a list: define it, send it, then fetch
             // the values. Each value is added as four byte numbers, so an extra tag that shifted
             // the data would change the text.
             out += " " + said(k.SendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &bSync, 0, nullptr));
             PlcVarValue **v = nullptr;
             uint32_t n = 0;
             out += " " + said(k.GetValues(h, &v, &n));
             for (uint32_t i = 0; i < n; i++)
                 for (int b = 0; b < 4; b++)
                     out += " " + said(v[i]->byData[b]);
             out += " " + said(k.DeleteVarList(h, 0));
         }
         return out;
     },
     {{"UseMonitoringServices", "1"}, {"SymbolFilePath", "$folder"}, {"ApplicationName", "App"}}},
    {"device_reset",
     [](V3SimKind &k, const std::string &) {
         uint32_t ulOptions = 0, ulRights = 0, ulResults = 9;
         char **ppsz = nullptr;
         long lConfig = 9, lReset = 9;
         const long lGet = k.GetResetOriginDeviceConfig(&ulOptions, &ulRights, &ppsz, &lConfig);
         std::string out = said(lGet) + " " + said(lConfig) + " " + said(ulOptions) + " " + said(ulRights);
         // The list of names ends with a null pointer and may itself be null, so both are checked.
         for (uint32_t i = 0; ppsz != nullptr && ppsz[i] != nullptr; i++)
             out += std::string(" ") + ppsz[i];
         const long lOrigin = k.ResetOriginDevice(5, &ulResults, &lReset);
         out += " " + said(lOrigin) + " " + said(lReset) + " " + said(ulResults);
         out += " " + said(k.ResetPlc(PLC_RESET_WARM));
         return out;
     }},
    {"rename",
     [](V3SimKind &k, const std::string &) { return said(k.RenamePlc(u"Press7")); }},
    {"backup",
     [](V3SimKind &k, const std::string &folder) {
         long lResult = 9;
         const long l = k.ApplicationsBackup(folder.c_str(), 0, 0, &lResult);
         return said(l) + " " + said(lResult) + " " + plchtest::readFile(folder + "/meta.info");
     },
     {},
     [](V3Responder &r) {
         // The applications are stopped, and each gets a directory with a boot file and a retain
         // file, so the backup has something to collect.
         for (ctlsim::V3Application &a : r.applications)
             a.state = 2;
         for (const std::string app : {"App1", "App2"}) {
             r.files["$PlcLogic$/" + app + "/" + app + ".app"] = Bytes{'b', 'o', 'o', 't'};
             r.files["$PlcLogic$/" + app + "/" + app + ".ret"] = Bytes{'r', 'e', 't'};
             r.directories.insert("$PlcLogic$/" + app);
         }
     }},
};

class UnknownTags : public V3, public ::testing::WithParamInterface<std::tuple<UnknownTagsCase, bool>>
{
protected:
    // Runs the case once on a fresh controller and returns its text. Both runs must start from the
    // same state, so everything that could differ is set up here again; only the extra tags may
    // make a difference.
    std::string outcome(bool bWithUnknown)
    {
        const UnknownTagsCase &c = std::get<0>(GetParam());
        const bool big = std::get<1>(GetParam());
        // Assigns a new state to the same object instead of making another one, because client
        // objects from the first run still hold a reference to it.
        responder = V3Responder();
        for (const char *name : {"App1", "App2"}) {
            ctlsim::V3Application a;
            a.name = name;
            responder.applications.push_back(a);
        }
        // The application whose symbols the rows name runs too.
        for (const auto &row : c.rows) {
            if (row.first == "ApplicationName") {
                ctlsim::V3Application a;
                a.name = row.second;
                responder.applications.push_back(a);
            }
        }
        responder.directories = {"dir", "dir/sub"};
        responder.files["dir/a"] = Bytes{'a', 'b', 'c'};
        if (c.prepare)
            c.prepare(responder);
        // Each run has its own folder, so the second does not find files that the first wrote.
        const std::string folder = dir.file(bWithUnknown ? "with" : "without");
        mkdir(folder.c_str(), 0700);
        std::vector<std::pair<std::string, std::string>> rows = c.rows;
        // The table is built before the temporary directory exists, so it holds a placeholder,
        // which is replaced in a copy and not in the shared table.
        for (auto &row : rows)
            if (row.second == "$folder")
                row.second = folder;
        V3SimKind &k = kind(big, rows);
        if (bWithUnknown) {
            const Bytes tags = plchtest::unknownContainers(big);
            // The tags go in front of the reply's own. If their size were not a multiple of four,
            // the tags behind them would lose their alignment, and the test would measure that
            // instead.
            EXPECT_EQ(tags.size() % 4, 0u);
            // Set before the session is opened, so the identification and session replies carry
            // the unknown tags as well. The lambda keeps its own copy of the tags because it
            // outlives this function.
            k.alterReply = [tags, big](Bytes &reply) { plchtest::prependTags(reply, tags, big); };
        }
        // The session case opens the session itself, and that is what it tests; the other cases
        // need one that is already open.
        if (std::string(c.name) != "session") {
            EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
        }
        return c.call(k, folder);
    }
};

} // namespace

TEST_P(UnknownTags, AreSkippedAtAnyDepth)
{
    start("1");  // the responder's login type 1
    const std::string plain = outcome(false);
    // Guards the comparison below: if the service failed already without the extra tags, two equal
    // failures would look like a pass.
    EXPECT_EQ(plain.substr(0, 1), "0") << plain;  // the service works with the responder
    markLog();
    EXPECT_EQ(outcome(true), plain);
    EXPECT_EQ(logged("malformed"), 0u);
}
INSTANTIATE_TEST_SUITE_P(V3, UnknownTags, ::testing::Combine(::testing::ValuesIn(kUnknownTags), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_big" : "_little");
                         });

// Inside a container a service knows, a container it does not know is passed over with all
// it holds; the tags after it are still read.
TEST_F(V3, AContainerInsideAKnownContainerIsSkipped)
{
    start();
    responder.script(2, 24, [](const V3Request &r) {
        V3Writer w(r.bigEndian, r.sessionId, 0x82, 24);
        w.open(129);
        w.u16(1, 0);
        w.blob(3, Bytes{'A', 'p', 'p', '1'});
        // The inner container 130 holds the same tag numbers as the outer one, a name in tag 3 and
        // a result in tag 1. A client that read them as its own would list a third application or
        // take 0x303 as an error. App2 stands after it and shows that the reading goes on.
        w.open(130);
        w.blob(3, Bytes{'G', 'h', 'o', 's'});
        w.u16(1, 0x303);
        w.close(130);
        w.blob(3, Bytes{'A', 'p', 'p', '2'});
        w.close(129);
        return w.finish();
    });
    V3SimKind &k = kind(false);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    char **ppsz = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(k.GetApplicationList(&ppsz, &n), 0);
    ASSERT_EQ(n, 2u);
    EXPECT_STREQ(ppsz[0], "App1");
    EXPECT_STREQ(ppsz[1], "App2");
}

// ---- the wire, byte for byte ----

namespace {

// Requests and replies typed by hand from the service layouts (header: protocol id 0xCD55,
// header length 16, group, service, session, tag bytes, customer id and reserved word; tags:
// id, length field padded so the content starts at its alignment, content, zero fill), so a
// mistake the responder shares with the client's tag library shows here.
class WireKind : public CPLCComBase3Selector
{
public:
    WireKind() : CPLCComBase3Selector(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RTS_INVALID_HANDLE)
    {
        // The object is not opened, so the fields that Open and a session would fill are set by
        // hand. Their values appear in the typed messages: session 0x44332211 as 11 22 33 44 and
        // time stamp 0x5A5A0001 as 01 00 5A 5A, both low byte first. The login type 0 gives a
        // login without tags.
        m_bMotorola = 0;
        m_ulBufferSize = 0x1000;
        // The send buffer is made of 32-bit words for its alignment: 0x1000 / 4 = 1024 words.
        m_send.assign(m_ulBufferSize / 4, 0);
        m_SendPdu.pData = reinterpret_cast<RTS_UI8 *>(m_send.data());
        m_ulSessionID = 0x44332211;
        m_ulConfigChangedTimestamp = 0x5A5A0001;
        m_ulAuthType = 0;
    }
    ~WireKind() override
    {
        m_pSymbols = nullptr;  // the table is the test's
        m_ulSymbols = 0;
    }
    // The monitoring services' state a symbol file load leaves: the application "App1", its
    // session 0x0A0B0C0D and data GUID bytes 0x10 to 0x1F, and the symbols of kMoniSymbols.
    void monitoring(PlcSymbolDesc *pSymbols, uint32_t ulSymbols)
    {
        // The object owns this text, so the old one is released and the new one is allocated with
        // new[]; it must not point to a literal. The 5 bytes include the zero.
        delete[] m_pszSymbolAppName;
        m_pszSymbolAppName = new char[5];
        std::memcpy(m_pszSymbolAppName, "App1", 5);
        m_ulSymbolAppSessionId = 0x0A0B0C0D;
        for (uint8_t i = 0; i < 16; i++)
            reinterpret_cast<uint8_t *>(&m_SymbolAppDataGUID)[i] = static_cast<uint8_t>(0x10 + i);
        // Sets the state in which the symbols are known to belong to the running project, as a
        // load from a matching file would have left it.
        m_bSymbolFileDataGuidMatched = 1;
        m_pSymbols = pSymbols;
        m_ulSymbols = ulSymbols;
    }
    Bytes reply, sent;
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override
    {
        // Keeps the request for the comparison and answers with the typed reply, whatever was
        // asked. Each call overwrites sent, so after several exchanges only the last request
        // remains.
        sent.assign(pduSend.pData, pduSend.pData + pduSend.ulCount);
        m_reply.assign((reply.size() + 3) / 4, 0);
        std::memcpy(m_reply.data(), reply.data(), reply.size());
        if (bUseExternalRxBuffer) {
            // ulCount is the capacity of the caller's buffer on entry; a reply that does not fit
            // fails without being copied.
            if (ppduRecv->ulCount < reply.size())
                return -1;
            std::memcpy(ppduRecv->pData, reply.data(), reply.size());
        } else {
            ppduRecv->pData = reinterpret_cast<RTS_UI8 *>(m_reply.data());
        }
        ppduRecv->ulCount = static_cast<RTS_UI32>(reply.size());
        return 0;
    }

private:
    std::vector<uint32_t> m_send, m_reply;
};

// The 20 header bytes of a little-endian message of session 0x44332211.
Bytes wireHeader(uint16_t group, uint16_t service, uint32_t tagBytes)
{
    // Numbers are written low byte first, so a tag size of 28 becomes 1C 00. Only the low 16 bits
    // of the size are filled in, which limits a typed message to 65535 bytes of tags. The size
    // must match the tags that follow, since it is typed and not counted.
    return Bytes{0x55, 0xCD, 0x10, 0x00, static_cast<uint8_t>(group), static_cast<uint8_t>(group >> 8),
                 static_cast<uint8_t>(service), static_cast<uint8_t>(service >> 8), 0x11, 0x22, 0x33, 0x44,
                 static_cast<uint8_t>(tagBytes), static_cast<uint8_t>(tagBytes >> 8), 0, 0, 0, 0, 0, 0};
}

Bytes joined(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sorted by name, as the symbol file's parser leaves them: a 2-byte variable at offset 0x10 of
// area 1, a 4-byte one at 0x204 of area 4, an 8-byte one at 0x12345 of area 2.
PlcSymbolDesc *moniSymbols()
{
    // Names and table are static because the object keeps a pointer to them after this function
    // has returned. Each call writes the same values again, so the cases do not influence each
    // other.
    static char szA[] = "App1.a", szB[] = "App1.b", szC[] = "App1.c";
    static PlcSymbolDesc a[3];
    const struct
    {
        char *pszName;
        uint32_t ulTypeId;
        uint16_t usRefId;
        uint32_t ulOffset, ulSize;
    } rows[] = {{szA, 6, 1, 0x10, 2}, {szB, 8, 4, 0x204, 4}, {szC, 10, 2, 0x12345, 8}};
    for (int i = 0; i < 3; i++) {
        a[i].pszName = rows[i].pszName;
        a[i].ulTypeId = rows[i].ulTypeId;
        a[i].usRefId = rows[i].usRefId;
        a[i].ulOffset = rows[i].ulOffset;
        a[i].ulSize = rows[i].ulSize;
        a[i].szAccess[0] = 'b';
        a[i].szAccess[1] = '\0';
        // The swap size equals the size of the variable because all three are single numbers, not
        // structures of several members.
        a[i].bySwapSize = static_cast<RTS_UI8>(rows[i].ulSize);
    }
    return a;
}

// Tag 1 of every monitoring request: the application session, then the data GUID.
Bytes moniSession()
{
    // After the id 1 comes the length in groups of seven bits, where a set top bit says that
    // another byte follows: 94 80 00 is 0x14 = 20, padded to three bytes so that the content
    // starts at a multiple of four. The content is the 4-byte session and the 16-byte GUID, 24
    // bytes in all with id and length.
    Bytes b{0x01, 0x94, 0x80, 0x00, 0x0D, 0x0C, 0x0B, 0x0A};
    for (uint8_t i = 0; i < 16; i++)
        b.push_back(static_cast<uint8_t>(0x10 + i));
    return b;
}

// The reply of the project check: container 135 with tag 9 (the code GUID, then the data GUID
// whose first byte is given), then tag 65407 with the 16-bit error, zero filled.
Bytes moniProjectReply(uint8_t byFirstDataGuid, uint16_t usError)
{
    // Numbers above 127 take more than one byte in the same seven-bit form: 87 01 is 7 + 1 x 128 =
    // 135. The container's length A4 is 36, made of 4 bytes for the head of tag 9 and the 32 bytes
    // of the two GUIDs.
    Bytes b = {0x87, 0x01, 0xA4, 0x00, 0x09, 0xA0, 0x80, 0x00};
    for (uint8_t i = 0; i < 16; i++)
        b.push_back(0xC0);
    // The first byte decides the case: 0x10 makes the data GUID equal to the one that monitoring()
    // stores, and any other value makes it that of another project.
    b.push_back(byFirstDataGuid);
    for (uint8_t i = 1; i < 16; i++)
        b.push_back(static_cast<uint8_t>(0x10 + i));
    // FF FE 03 is the id 65407 in seven-bit groups: 127 + 126 x 128 + 3 x 16384. The error is a
    // 16-bit number, and two zeros fill the content to four bytes.
    const Bytes error{0xFF, 0xFE, 0x03, 0x04, static_cast<uint8_t>(usError), static_cast<uint8_t>(usError >> 8), 0, 0};
    b.insert(b.end(), error.begin(), error.end());
    return joined(wireHeader(0x82, 41, static_cast<uint32_t>(b.size())), b);
}

// The write of 0x12345678 to App1.b by name.
const Bytes kMoniWriteRequest = joined(
    wireHeader(27, 2, 68),
    joined(moniSession(),
           {0x03, 0xA8, 0x80, 0x00,                          // tag 3: one write entry, 40 bytes
            0x00, 0x00, 0x04, 0x00, 0x00, 0x00,              // 16-bit 0, the size
            0x78, 0x56, 0x34, 0x12,                          // the value
            0x1C, 0x00,                                      // the write byte code's length, 28
            0x15, 0x0C, 0x00, 0x02, 0x04, 0x02, 0x06, 0x04,  // its offset and area
            0x17, 0x0C, 0x09, 0x04, 0x1B, 0x06, 0x00, 0x01, 0x00, 0x00, 0x17, 0x04, 0x09, 0x04, 0x17, 0x08,
            0x09, 0x04, 0x04, 0x00}));

std::string moniWrite(WireKind &k)
{
    k.monitoring(moniSymbols(), 3);
    char szName[] = "App1.b";
    char *apsz[] = {szName};
    // The value 0x12345678 as a little-endian controller stores it. The same four bytes appear in
    // the same order in the typed request, so no swapping may take place.
    uint8_t abyValue[] = {0x78, 0x56, 0x34, 0x12};
    unsigned char *apValue[] = {abyValue};
    uint32_t aulSize[] = {4};
    return std::to_string(k.MONIWriteVars(apsz, 1, apValue, aulSize));
}

struct WireCase
{
    const char *name;
    Bytes request, reply;
    // The call, and what it read from the reply as text.
    std::function<std::string(WireKind &)> call;
    // The text that the call has to give. It holds the return value and what was read from the
    // reply, so a wrong request and a wrongly read reply are reported separately.
    std::string read;
};

// The table uses kMoniWriteRequest and so has to stand after it: globals of one source file are
// initialized in the order in which they are written, and an earlier place would copy an empty
// request. All messages are little endian, as WireKind is set up.
const WireCase kWire[] = {
    {"session_echo",
     // tag 0x51: the send length; 0x52: the receive length; 0x53: bytes i mod 256, zero filled
     joined(wireHeader(1, 5, 28), {0x51, 0x84, 0x80, 0x00, 5, 0, 0, 0, 0x52, 0x84, 0x80, 0x00, 4, 0, 0, 0,
                                   0x53, 0x88, 0x80, 0x00, 0, 1, 2, 3, 4, 0, 0, 0}),
     joined(wireHeader(0x81, 5, 24), {0x01, 0x84, 0x80, 0x00, 0, 0, 0, 0, 0x52, 0x84, 0x80, 0x00, 4, 0, 0, 0,
                                      0x53, 0x84, 0x80, 0x00, 0, 1, 2, 3}),
     [](WireKind &k) {
         // Five bytes are sent, 0 to 4, and filled with zeros to 8, while tag 0x51 still says 5.
         // The tags make 8 + 8 + 12 = 28 bytes, the size in the header.
         uint32_t ulSend = 5, ulReceive = 4;
         long lResult = 9;
         const long l = k.SendEcho(&ulSend, &ulReceive, &lResult);
         return std::to_string(l) + " " + std::to_string(lResult) + " " + std::to_string(ulSend) + " " +
                std::to_string(ulReceive);
     },
     "0 0 5 4"},
    {"login_without_user_management", wireHeader(1, 2, 0),
     // container 0x82: tag 0x21 the new session id, tag 0x20 the login result 0
     joined(wireHeader(0x81, 2, 20), {0x82, 0x01, 0x90, 0x00, 0x21, 0x84, 0x80, 0x00, 0x88, 0x77, 0x66, 0x55,
                                      0x20, 0x84, 0x80, 0x00, 0, 0, 0, 0}),
     [](WireKind &k) {
         // The reply holds the new session id as 88 77 66 55, which is 0x55667788 read low byte
         // first. It replaces the id that the object started with.
         const long l = k.Login();
         char szId[16];
         std::snprintf(szId, sizeof(szId), "%08X", static_cast<unsigned>(k.GetSessionId()));
         return std::to_string(l) + " " + szId;
     },
     "0 55667788"},
    {"retain_save_for_a_backup",
     // tag 20, align 4/2: backup state 1
     joined(wireHeader(2, 54, 4), {0x14, 0x02, 0x01, 0x00}),
     // tag 1: result 0; tag 19: the file the controller saved into
     joined(wireHeader(0x82, 54, 24), {0x01, 0x84, 0x80, 0x00, 0, 0, 0, 0, 0x13, 0x8C, 0x80, 0x00, 'B', 'a', 'c', 'k',
                                       'u', 'p', '1', '.', 'r', 'e', 't', 0x00}),
     [](WireKind &k) {
         char szFile[32] = "";
         long lResult = 9;
         const long l = k.RetainSaveInternal(szFile, sizeof(szFile), nullptr, 1, &lResult);
         return std::to_string(l) + " " + std::to_string(lResult) + " " + szFile;
     },
     "0 0 Backup1.ret"},
    {"variable_list_definition",
     // tag 19: the new list's flags 0x10048; tag 58: the time stamp; tag 24: one name;
     // tag 25, align 4/2: the name's length with its zero, then the name
     joined(wireHeader(9, 1, 32), {0x13, 0x84, 0x80, 0x00, 0x48, 0x00, 0x01, 0x00, 0x3A, 0x84, 0x80, 0x00, 0x01, 0x00,
                                   0x5A, 0x5A, 0x18, 0x84, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x19, 0x06, 0x04, 0x00,
                                   'a', '.', 'b', 0x00}),
     // tag 16: the handle; 19: the flags; 20: result 0; 27: class 7, 2 bytes, variable handle 1
     joined(wireHeader(0x89, 1, 40), {0x10, 0x84, 0x80, 0x00, 0x77, 0, 0, 0, 0x13, 0x84, 0x80, 0x00, 0x48, 0x00, 0x01,
                                      0x00, 0x14, 0x84, 0x80, 0x00, 0, 0, 0, 0, 0x1B, 0x8C, 0x80, 0x00, 7, 0, 0, 0, 2,
                                      0, 0, 0, 1, 0, 0, 0}),
     [](WireKind &k) {
         // The time stamp that the object was set up with goes out with the definition, and the
         // reply gives the variable a size of 2 bytes. GetValueLengths must return this size,
         // although the client has no symbols for "a.b".
         char szName[] = "a.b";
         char *apsz[] = {szName};
         long lResult = 9;
         HVARLIST h = k.DefineVarList(apsz, 1, 0, 0, &lResult);
         uint32_t ulLength = 0;
         if (h != nullptr)
             k.GetValueLengths(h, &ulLength, 1, 0);
         const std::string out = std::string(h != nullptr ? "list" : "none") + " " + std::to_string(lResult) + " " +
                                 std::to_string(ulLength);
         if (h != nullptr)
             k.DeleteVarList(h, 1);
         return out;
     },
     "list 0 2"},
    {"symbols_project_ids", wireHeader(9, 7, 0),
     // tag 20: result 0; tag 58: the configuration time stamp the symbols were loaded with
     joined(wireHeader(0x89, 7, 16), {0x14, 0x84, 0x80, 0x00, 0, 0, 0, 0, 0x3A, 0x84, 0x80, 0x00, 0x01, 0x00, 0x5A, 0x5A}),
     [](WireKind &k) { return std::to_string(k.CheckProjectIds()); }, "0"},
    {"symbols_project_ids_changed", wireHeader(9, 7, 0),
     joined(wireHeader(0x89, 7, 16), {0x14, 0x84, 0x80, 0x00, 0, 0, 0, 0, 0x3A, 0x84, 0x80, 0x00, 0x02, 0x00, 0x5A, 0x5A}),
     [](WireKind &k) { return std::to_string(k.CheckProjectIds()); }, "-513"},
    {"device_operation_mode", wireHeader(1, 7, 0),
     joined(wireHeader(0x81, 7, 8), {0x54, 0x84, 0x80, 0x00, 0x02, 0x00, 0x00, 0x00}),  // tag 84: 2
     [](WireKind &k) {
         DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_UNKNOWN;
         const long l = k.GetDeviceOpMode(&mode);
         return std::to_string(l) + " " + std::to_string(mode);
     },
     "0 2"},
    {"application_list",
     // tag 1, align 4/0: first index 0, at most 25 names
     joined(wireHeader(2, 24, 12), {0x01, 0x88, 0x80, 0x00, 0, 0, 0, 0, 25, 0, 0, 0}),
     joined(wireHeader(0x82, 24, 28),
            {0x81, 0x01, 0x98, 0x00,                                // container 129, 24 bytes
             0x01, 0x84, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,        // tag 1: result 0
             0x03, 0x84, 0x80, 0x00, 'A', 'p', 'p', '1',            // tag 3: the whole content
             0x03, 0x84, 0x80, 0x00, 'T', 'w', 'o', 0x00}),        // tag 3: zero filled
     [](WireKind &k) {
         char **ppsz = nullptr;
         uint32_t n = 0;
         // "App1" fills its tag completely and has no zero in the message, so the client has to
         // end the name by the length of the tag. "Two" has one zero as fill, which must not
         // become part of the name.
         std::string out = std::to_string(k.GetApplicationList(&ppsz, &n));
         for (uint32_t i = 0; i < n; i++)
             out += std::string(" ") + ppsz[i];
         return out;
     },
     "0 App1 Two"},
    {"file_delete",
     // tag 1, align 4/2: the name with its zero, the tag ending on a multiple of 4
     joined(wireHeader(8, 14, 8), {0x01, 0x06, 'a', '.', 't', 'x', 't', 0x00}),
     joined(wireHeader(0x88, 14, 8), {0x08, 0x84, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}),  // tag 8: 0
     [](WireKind &k) {
         long lResult = 9;
         const long l = k.FileDelete("a.txt", &lResult);
         return std::to_string(l) + " " + std::to_string(lResult);
     },
     "0 0"},
    {"monitoring_read",
     joined(wireHeader(27, 1, 64),
            joined(moniSession(),
                   {0x02, 0xA4, 0x80, 0x00,                    // tag 2: three read entries, 36 bytes
                    0x00, 0x80, 0x06, 0x00,                    // 2 bytes at position 0, code length 6
                    0x02, 0x10, 0x00, 0x06, 0x01, 0x00,        // offset 0x10, area 1, odd length filled
                    0x01, 0xC0, 0x06, 0x00,                    // 4 bytes at position 1
                    0x02, 0x04, 0x02, 0x06, 0x04, 0x00,        // offset 0x204, area 4
                    0x02, 0x00, 0x08, 0x00, 0x00, 0x00,        // other size at position 2: 8 bytes
                    0x08, 0x00,                                // code length 8
                    0x03, 0x45, 0x23, 0x01, 0x00, 0x06, 0x02, 0x00})),  // 32-bit offset 0x12345, area 2
     // tag 64: each value after its entry's word, then the zero fill; tag 65: error 0
     joined(wireHeader(0x9B, 1, 36),
            {0x40, 0x98, 0x80, 0x00, 0x00, 0x80, 0x34, 0x12, 0x01, 0xC0, 0x78, 0x56, 0x34, 0x12,
             0x02, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x00, 0x00,
             0x41, 0x84, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}),
     [](WireKind &k) {
         k.monitoring(moniSymbols(), 3);
         char szA[] = "App1.a", szB[] = "App1.b", szC[] = "App1.c";
         char *apsz[] = {szA, szB, szC};
         long lResult = 9;
         // The path of a monitored read: define a list from the symbols, send it, which is the one
         // exchange, and take the values out. The definition works on the local symbol table
         // alone, so its failure is reported at once with the reason.
         HVARLIST h = k.MONIDefineVarList(apsz, 3, 0, 0, &lResult);
         if (h == nullptr)
             return "define " + std::to_string(lResult);
         int bSync = 0;
         std::string out = std::to_string(k.MONISendVarList(h, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &bSync, 0,
                                                            nullptr));
         PlcVarValue **ppValues = nullptr;
         uint32_t n = 0;
         k.MONIGetValues(h, &ppValues, &n);
         const uint32_t aulSize[] = {2, 4, 8};
         // Each value is printed byte by byte in memory order, so 0x1234 appears as 3412. The
         // second bound keeps the index within the three sizes, whatever count the call returns.
         for (uint32_t i = 0; i < n && i < 3; i++) {
             out += " " + std::to_string(ppValues[i]->bQuality) + ":";
             char szByte[4];
             for (uint32_t b = 0; b < aulSize[i]; b++) {
                 std::snprintf(szByte, sizeof(szByte), "%02X", ppValues[i]->byData[b]);
                 out += szByte;
             }
         }
         k.MONIDeleteVarList(h, 0);
         return out;
     },
     "0 1:3412 1:78563412 1:0102030405060708"},
    {"monitoring_write", kMoniWriteRequest,
     joined(wireHeader(0x9B, 2, 8), {0x41, 0x84, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}), moniWrite, "0"},
    {"monitoring_write_error_7", kMoniWriteRequest,
     joined(wireHeader(0x9B, 2, 8), {0x41, 0x84, 0x80, 0x00, 0x07, 0x00, 0x00, 0x00}), moniWrite, "-528"},
    // container 129 with tag 16, align 4/2: the application name with its zero, zero filled
    {"monitoring_project_check",
     joined(wireHeader(2, 41, 12), {0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 'A', 'p', 'p', '1', 0x00, 0x00}),
     moniProjectReply(0x10, 0),
     [](WireKind &k) {
         // The data GUID from monitoring() begins with 0x10, as does the one in the reply, so the
         // project is unchanged. The code GUID in the reply is all 0xC0 and has no influence on
         // the result.
         k.monitoring(moniSymbols(), 3);
         return std::to_string(k.MONICheckProjectIds());
     },
     "0"},
    {"monitoring_project_check_other_data",
     joined(wireHeader(2, 41, 12), {0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 'A', 'p', 'p', '1', 0x00, 0x00}),
     moniProjectReply(0x11, 0),
     [](WireKind &k) {
         // One byte of the data GUID differs, 0x11 instead of 0x10, and that is enough for -513,
         // the code for symbols that no longer fit the project.
         k.monitoring(moniSymbols(), 3);
         return std::to_string(k.MONICheckProjectIds());
     },
     "-513"},
    {"monitoring_project_check_application_missing",
     joined(wireHeader(2, 41, 12), {0x81, 0x01, 0x88, 0x00, 0x10, 0x06, 'A', 'p', 'p', '1', 0x00, 0x00}),
     moniProjectReply(0x10, 1281),
     [](WireKind &k) {
         // The GUIDs in the reply match, but error 1281, which is 0x501, comes along with them.
         // The error must take precedence and gives -503.
         k.monitoring(moniSymbols(), 3);
         return std::to_string(k.MONICheckProjectIds());
     },
     "-503"},
};

class Wire : public V3, public ::testing::WithParamInterface<WireCase>
{
};

} // namespace

TEST_P(Wire, RequestAndReplyAsTheLayoutSays)
{
    start();
    const WireCase &c = GetParam();
    // The object is local to the test body and is destroyed before TearDown ends the runtime that
    // start() set up.
    WireKind k;
    k.reply = c.reply;
    // The call has to come first, as it fills k.sent. The request is compared as a whole, so a
    // wrong fill byte or length shows even if the reply was read well; only the last request of
    // the call is there to compare.
    EXPECT_EQ(c.call(k), c.read);
    EXPECT_EQ(k.sent, c.request);
}
INSTANTIATE_TEST_SUITE_P(V3, Wire, ::testing::ValuesIn(kWire), [](const auto &info) { return std::string(info.param.name); });
