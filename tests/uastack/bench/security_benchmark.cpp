// Secured channels against the node-opcua test server (started here with the test
// PKI, all policies): Read of 1000 nodes under Basic256Sha256 SignAndEncrypt beside
// the same under None, and the time of Connect (HEL, ACK, OPN) under Basic256Sha256
// beside a node-opcua client's connect in the same run.
// Figures: per_cpu_second and of_none (secured read rate over the None rate, both per
// second of client CPU time); ms_per_connect and node_over_ours (node-opcua's connect
// time over ours).

#include <qvtest/stackbench.h>
#include <uastack/opcua.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qvbench::processCpuSeconds;

// Reads raw bytes, as DER files must not pass through text conversion. A path that cannot be
// opened gives an empty vector.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pki(const std::string& rel) { return std::string(QV_BENCH_PKI_DIR) + "/" + rel; }

// The test PKI and one server for the whole run.
qvbench::TestServer& server()
{
    // Has to come before the server below, whose arguments name files this script makes. If the
    // script fails, the exception leaves the static uninitialised, so the next call tries again.
    static const bool pkiMade = [] {
        const std::string make = std::string("bash \"") + QV_TESTPKI_SCRIPT + "\" \"" + QV_BENCH_PKI_DIR + "\"";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("the test PKI was not made");
        return true;
    }();
    (void)pkiMade;
    static qvbench::TestServer s({"--all-policies", "--certificate", pki("server/server.pem"), "--private-key",
                                  pki("server/server.key"), "--trust", pki("client/client.der"), "--issuer",
                                  pki("ca/ca.pem"), "--crl", pki("ca/ca.crl.pem")});
    return s;
}

// The caller owns the returned string and must clear it, as connect does with its policy.
OpcUa_String text(const char* s)
{
    OpcUa_String r;
    OpcUa_String_Initialize(&r);
    OpcUa_String_AttachCopy(&r, s);
    return r;
}

// One platform for the whole run.
struct Platform
{
    Platform()
    {
        OpcUa_P_Initialize();
        OpcUa_ProxyStubConfiguration cfg;
        OpcUa_ProxyStub_InitConfiguration(&cfg);
        OpcUa_ProxyStub_Initialize(&cfg);
    }
    // The local static runs the constructor once, with the first Client; later calls do nothing.
    static void ensure() { static Platform p; }
};

// A channel under one policy; with a session when asked.
class Client
{
public:
    explicit Client(bool secured) : m_secured(secured)
    {
        Platform::ensure();
        m_cert = readFile(pki("client/client.der"));
        m_key = readFile(pki("client/client.key.der"));
        m_server = readFile(pki("server/server.der"));
        OpcUa_Channel_Create(&m_channel, OpcUa_Channel_SerializerType_Binary);
    }
    ~Client()
    {
        // The session is closed over the channel, so this has to precede the channel's delete. It
        // is skipped when no session was opened.
        if (m_session)
            qvbench::closeSession(m_channel, m_token);
        OpcUa_Channel_Delete(&m_channel);
        OpcUa_NodeId_Clear(&m_token);
    }

    OpcUa_StatusCode connect()
    {
        // These ByteStrings borrow the members' buffers without a copy, so they must not be
        // cleared.
        OpcUa_ByteString cert{OpcUa_Int32(m_cert.size()), m_cert.data()};
        OpcUa_ByteString serverCert{OpcUa_Int32(m_server.size()), m_server.data()};
        OpcUa_Key key;
        key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
        key.Key = OpcUa_ByteString{OpcUa_Int32(m_key.size()), m_key.data()};
        // Policy, credentials and security mode all follow m_secured, so they cannot disagree;
        // None passes null for the certificates and the key.
        OpcUa_String policy = text(m_secured ? OpcUa_SecurityPolicy_Basic256Sha256 : OpcUa_SecurityPolicy_None);
        const OpcUa_StatusCode s = OpcUa_Channel_Connect(
            m_channel, server().url().c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
            m_secured ? &cert : nullptr, m_secured ? &key : nullptr, m_secured ? &serverCert : nullptr, nullptr, &policy,
            600000, m_secured ? OpcUa_MessageSecurityMode_SignAndEncrypt : OpcUa_MessageSecurityMode_None, nullptr,
            nullptr, 10000);
        OpcUa_String_Clear(&policy);
        return s;
    }
    // Keeps the channel object, so connect can be called on it again, as stackConnect does.
    void disconnect() { OpcUa_Channel_Disconnect(m_channel); }

    bool openSession()
    {
        OpcUa_ByteString cert{OpcUa_Int32(m_cert.size()), m_cert.data()};
        OpcUa_Key key;
        key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
        key.Key = OpcUa_ByteString{OpcUa_Int32(m_key.size()), m_key.data()};
        qvbench::ClientIdentity client;
        client.applicationUri = "urn:quenvale:test:client";
        if (m_secured) {
            client.policyUri = OpcUa_SecurityPolicy_Basic256Sha256;
            client.certificate = &cert;
            client.privateKey = &key;
        }
        // Recorded only on success, so the destructor does not close a session that never opened.
        m_session = OpcUa_IsGood(qvbench::openAnonymousSession(m_channel, server().url(), client, &m_token));
        return m_session;
    }

    // The handle is raised before use, so a client's requests are numbered 1, 2, 3 and so on.
    bool read(const std::vector<OpcUa_ReadValueId>& ids) { return qvbench::readValues(m_channel, m_token, ++m_handle, ids); }

private:
    bool m_secured;
    std::vector<unsigned char> m_cert, m_key, m_server;
    OpcUa_Channel m_channel = nullptr;
    OpcUa_NodeId m_token{};
    bool m_session = false;
    OpcUa_UInt32 m_handle = 0;
};

// These carry a result to a later benchmark: the None read rate to the secured run, our connect
// time to nodeClientConnect. 0 means not measured, for example because of a filter, and the ratio
// is then left out.
double g_noneReadRate = 0;
double g_ourConnectMs = 0;

// Arg 0: None; arg 1: Basic256Sha256 SignAndEncrypt. 1000 nodes per Read.
void secureRead(benchmark::State& state)
{
    const bool secured = state.range(0) == 1;
    Client client(secured);
    if (OpcUa_IsBad(client.connect()) || !client.openSession()) {
        state.SkipWithError("cannot open a session");
        return;
    }
    std::vector<OpcUa_ReadValueId> ids(1000);
    for (auto& id : ids) {
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId.Identifier.Numeric = 2258;
        id.AttributeId = 13;
    }
    // Untimed reads to warm up; cpu0 is taken after them, so they do not enter the rate.
    for (int i = 0; i < 20; ++i)
        client.read(ids);
    const double cpu0 = processCpuSeconds();
    std::int64_t reads = 0;
    for (auto _ : state) {
        if (!client.read(ids)) {
            state.SkipWithError("read failed");
            break;
        }
        ++reads;
    }
    const double cpu = processCpuSeconds() - cpu0;
    // 600 reads in 1.5 s of CPU time give 400; with 800 under None, of_none becomes 0.5.
    const double rate = cpu > 0 ? double(reads) / cpu : 0;
    state.counters["per_cpu_second"] = rate;
    if (!secured)
        g_noneReadRate = rate;
    else if (g_noneReadRate > 0)
        state.counters["of_none"] = rate / g_noneReadRate;
    // An item is one Read call, not one node.
    state.SetItemsProcessed(reads);
}
// Arg 0 must stay before arg 1, which divides by the rate that arg 0 leaves behind.
BENCHMARK(secureRead)->Arg(0)->Arg(1)->UseRealTime()->MinTime(3.0);

// Connect (HEL, ACK, OPN) under Basic256Sha256 SignAndEncrypt; Disconnect untimed.
void stackConnect(benchmark::State& state)
{
    Client client(true);
    for (int i = 0; i < 2; ++i) {   // warm-up
        client.connect();
        client.disconnect();
    }
    double totalMs = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const OpcUa_StatusCode s = client.connect();
        // Seconds as a double, the unit SetIterationTime takes; the running total is in
        // milliseconds.
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (OpcUa_IsBad(s)) {
            state.SkipWithError("connect failed");
            break;
        }
        state.SetIterationTime(took.count());
        totalMs += took.count() * 1000;
        ++n;
        // The channel must be down before the next connect. The time was taken above, so this is
        // not counted.
        client.disconnect();
    }
    // The mean over the connects that succeeded; 0 if there were none, which suppresses
    // node_over_ours.
    g_ourConnectMs = n ? totalMs / double(n) : 0;
    state.counters["ms_per_connect"] = g_ourConnectMs;
}
BENCHMARK(stackConnect)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void nodeClientConnect(benchmark::State& state)
{
    // Asks for 30 connects, as many as stackConnect runs, so both means rest on equal samples.
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_CONNECT_CLIENT_SCRIPT + "\" "
                            + server().url() + " \"" + QV_BENCH_PKI_DIR + "\" 30 2>/dev/null";
    double connects = 0, ms = 0;
    for (auto _ : state) {
        if (!qvbench::runNodeClient(cmd, [&](const char* line) {
                // True only when both numbers were read: {"connects":30,"msPerConnect":12.5} sets
                // ms to 12.5, and against 5 ms of ours the ratio is 2.5.
                return std::sscanf(line, "{\"connects\":%lf,\"msPerConnect\":%lf}", &connects, &ms) == 2;
            })) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["ms_per_connect"] = ms;
    if (g_ourConnectMs > 0)
        state.counters["node_over_ours"] = ms / g_ourConnectMs;
}
BENCHMARK(nodeClientConnect)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
