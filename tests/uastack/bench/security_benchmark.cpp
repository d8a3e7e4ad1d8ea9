// Secured channels against the node-opcua test server (started here with the test
// PKI, all policies): Read of 1000 nodes under Basic256Sha256 SignAndEncrypt beside
// the same under None, and the time of Connect (HEL, ACK, OPN) under Basic256Sha256
// beside a node-opcua client's connect in the same run.
// Figures: per_cpu_second and of_none (secured read rate over the None rate, both per
// second of client CPU time); ms_per_connect and node_over_ours (node-opcua's connect
// time over ours).

#include <uastack/opcua.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pki(const std::string& rel) { return std::string(QV_BENCH_PKI_DIR) + "/" + rel; }

// The test PKI and one server for the whole run.
class Server
{
public:
    static Server& instance()
    {
        static Server s;
        return s;
    }
    const std::string& url() const { return m_url; }
    ~Server()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    Server()
    {
        const std::string make = std::string("bash \"") + QV_TESTPKI_SCRIPT + "\" \"" + QV_BENCH_PKI_DIR + "\"";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("the test PKI was not made");
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string parent = std::to_string(::getppid());
            const std::string cert = pki("server/server.pem"), key = pki("server/server.key"),
                              trust = pki("client/client.der"), ca = pki("ca/ca.pem"), crl = pki("ca/ca.crl.pem");
            ::execl(QV_NODE_EXECUTABLE, "node", QV_SERVER_SCRIPT, "--parent-pid", parent.c_str(), "--all-policies",
                    "--certificate", cert.c_str(), "--private-key", key.c_str(), "--trust", trust.c_str(),
                    "--issuer", ca.c_str(), "--crl", crl.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[256];
        while (f && std::fgets(line, sizeof(line), f)) {
            if (std::strncmp(line, "READY ", 6) == 0) {
                m_url = line + 6;
                while (!m_url.empty() && (m_url.back() == '\n' || m_url.back() == '\r'))
                    m_url.pop_back();
                break;
            }
        }
        if (m_url.empty())
            throw std::runtime_error("the test server did not start");
    }
    pid_t m_pid = -1;
    std::string m_url;
};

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
        if (m_session) {
            OpcUa_RequestHeader h;
            OpcUa_RequestHeader_Initialize(&h);
            h.AuthenticationToken = m_token;
            h.TimeoutHint = 10000;
            OpcUa_ResponseHeader rh;
            OpcUa_ClientApi_CloseSession(m_channel, &h, OpcUa_True, &rh);
            OpcUa_ResponseHeader_Clear(&rh);
        }
        OpcUa_Channel_Delete(&m_channel);
        OpcUa_NodeId_Clear(&m_token);
    }

    OpcUa_StatusCode connect()
    {
        OpcUa_ByteString cert{OpcUa_Int32(m_cert.size()), m_cert.data()};
        OpcUa_ByteString server{OpcUa_Int32(m_server.size()), m_server.data()};
        OpcUa_Key key;
        key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
        key.Key = OpcUa_ByteString{OpcUa_Int32(m_key.size()), m_key.data()};
        OpcUa_String policy = text(m_secured ? OpcUa_SecurityPolicy_Basic256Sha256 : OpcUa_SecurityPolicy_None);
        const OpcUa_StatusCode s = OpcUa_Channel_Connect(
            m_channel, Server::instance().url().c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
            m_secured ? &cert : nullptr, m_secured ? &key : nullptr, m_secured ? &server : nullptr, nullptr, &policy,
            600000, m_secured ? OpcUa_MessageSecurityMode_SignAndEncrypt : OpcUa_MessageSecurityMode_None, nullptr,
            nullptr, 10000);
        OpcUa_String_Clear(&policy);
        return s;
    }
    void disconnect() { OpcUa_Channel_Disconnect(m_channel); }

    bool openSession()
    {
        OpcUa_RequestHeader h;
        OpcUa_RequestHeader_Initialize(&h);
        h.TimeoutHint = 10000;
        OpcUa_ApplicationDescription client;
        OpcUa_ApplicationDescription_Initialize(&client);
        OpcUa_String_AttachCopy(&client.ApplicationUri, "urn:quenvale:test:client");
        client.ApplicationType = OpcUa_ApplicationType_Client;
        OpcUa_String endpoint = text(Server::instance().url().c_str()), name = text("securitybench");
        OpcUa_ByteString nonce;
        nonce.Length = 32;
        nonce.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(32));
        std::random_device random;
        for (int i = 0; i < 32; ++i)
            nonce.Data[i] = OpcUa_Byte(random());
        OpcUa_ByteString cert{OpcUa_Int32(m_cert.size()), m_cert.data()};
        OpcUa_ResponseHeader rh;
        OpcUa_NodeId sessionId;
        OpcUa_Double timeout;
        OpcUa_ByteString serverNonce, serverCert;
        OpcUa_Int32 ne = 0, nc = 0;
        OpcUa_EndpointDescription* endpoints = nullptr;
        OpcUa_SignedSoftwareCertificate* certs = nullptr;
        OpcUa_SignatureData sig;
        OpcUa_UInt32 maxRequest;
        OpcUa_StatusCode s = OpcUa_ClientApi_CreateSession(
            m_channel, &h, &client, nullptr, &endpoint, &name, &nonce, m_secured ? &cert : nullptr, 600000.0, 0, &rh,
            &sessionId, &m_token, &timeout, &serverNonce, &serverCert, &ne, &endpoints, &nc, &certs, &sig,
            &maxRequest);
        if (OpcUa_IsGood(s))
            s = rh.ServiceResult;
        std::string policyId = "anonymous";
        for (OpcUa_Int32 i = 0; i < ne; ++i) {
            const char* uri = endpoints[i].SecurityPolicyUri.strContent;
            if (uri && std::strcmp(uri, m_secured ? OpcUa_SecurityPolicy_Basic256Sha256 : OpcUa_SecurityPolicy_None) == 0)
                for (OpcUa_Int32 k = 0; k < endpoints[i].NoOfUserIdentityTokens; ++k)
                    if (endpoints[i].UserIdentityTokens[k].TokenType == OpcUa_UserTokenType_Anonymous
                        && endpoints[i].UserIdentityTokens[k].PolicyId.strContent)
                        policyId = endpoints[i].UserIdentityTokens[k].PolicyId.strContent;
            OpcUa_EndpointDescription_Clear(&endpoints[i]);
        }
        OpcUa_Memory_Free(endpoints);
        for (OpcUa_Int32 i = 0; i < nc; ++i)
            OpcUa_SignedSoftwareCertificate_Clear(&certs[i]);
        OpcUa_Memory_Free(certs);
        OpcUa_SignatureData_Clear(&sig);
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_NodeId_Clear(&sessionId);
        OpcUa_ByteString_Clear(&nonce);
        OpcUa_String_Clear(&endpoint);
        OpcUa_String_Clear(&name);
        OpcUa_ApplicationDescription_Clear(&client);

        OpcUa_SignatureData clientSignature;
        OpcUa_SignatureData_Initialize(&clientSignature);
        if (OpcUa_IsGood(s) && m_secured) {   // signature over the server's certificate and nonce
            OpcUa_CryptoProvider provider{};
            OpcUa_CryptoProvider_Create(OpcUa_SecurityPolicy_Basic256Sha256, &provider);
            std::vector<unsigned char> data(serverCert.Data, serverCert.Data + std::max(serverCert.Length, 0));
            data.insert(data.end(), serverNonce.Data, serverNonce.Data + std::max(serverNonce.Length, 0));
            OpcUa_Key key;
            key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
            key.Key = OpcUa_ByteString{OpcUa_Int32(m_key.size()), m_key.data()};
            OpcUa_ByteString toSign{OpcUa_Int32(data.size()), data.data()};
            OpcUa_Crypto_AsymmetricSign(&provider, toSign, &key, &clientSignature.Signature);
            clientSignature.Signature.Data =
                static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(clientSignature.Signature.Length)));
            s = OpcUa_Crypto_AsymmetricSign(&provider, toSign, &key, &clientSignature.Signature);
            const OpcUa_CharA* algorithm = nullptr;
            OpcUa_Crypto_GetSignatureAlgorithmUri(&provider, &algorithm);
            clientSignature.Algorithm = text(algorithm);
            OpcUa_CryptoProvider_Delete(&provider);
        }
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_ByteString_Clear(&serverCert);
        if (OpcUa_IsBad(s)) {
            OpcUa_SignatureData_Clear(&clientSignature);
            return false;
        }
        OpcUa_ExtensionObject identity;
        OpcUa_ExtensionObject_Initialize(&identity);
        void* body = nullptr;
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_AnonymousIdentityToken_EncodeableType, &identity, &body);
        OpcUa_String_AttachCopy(&static_cast<OpcUa_AnonymousIdentityToken*>(body)->PolicyId, policyId.c_str());
        h.AuthenticationToken = m_token;
        OpcUa_SignatureData empty;
        OpcUa_SignatureData_Initialize(&empty);
        OpcUa_Int32 nr = 0, nd = 0;
        OpcUa_StatusCode* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        s = OpcUa_ClientApi_ActivateSession(m_channel, &h, &clientSignature, 0, nullptr, 0, nullptr, &identity, &empty,
                                            &rh, &serverNonce, &nr, &results, &nd, &diags);
        if (OpcUa_IsGood(s))
            s = rh.ServiceResult;
        OpcUa_SignatureData_Clear(&clientSignature);
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ExtensionObject_Clear(&identity);
        m_session = OpcUa_IsGood(s);
        return m_session;
    }

    bool read(const std::vector<OpcUa_ReadValueId>& ids)
    {
        OpcUa_RequestHeader h;
        OpcUa_RequestHeader_Initialize(&h);
        h.AuthenticationToken = m_token;
        h.TimeoutHint = 10000;
        h.RequestHandle = ++m_handle;
        OpcUa_ResponseHeader rh;
        OpcUa_Int32 n = 0, nd = 0;
        OpcUa_DataValue* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        const OpcUa_StatusCode s = OpcUa_ClientApi_Read(m_channel, &h, 0.0, OpcUa_TimestampsToReturn_Neither,
                                                        OpcUa_Int32(ids.size()), ids.data(), &rh, &n, &results, &nd,
                                                        &diags);
        const bool good = OpcUa_IsGood(s) && OpcUa_IsGood(rh.ServiceResult) && n == OpcUa_Int32(ids.size());
        for (OpcUa_Int32 i = 0; i < n; ++i)
            OpcUa_DataValue_Clear(&results[i]);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ResponseHeader_Clear(&rh);
        return good;
    }

private:
    bool m_secured;
    std::vector<unsigned char> m_cert, m_key, m_server;
    OpcUa_Channel m_channel = nullptr;
    OpcUa_NodeId m_token{};
    bool m_session = false;
    OpcUa_UInt32 m_handle = 0;
};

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
    const double rate = cpu > 0 ? double(reads) / cpu : 0;
    state.counters["per_cpu_second"] = rate;
    if (!secured)
        g_noneReadRate = rate;
    else if (g_noneReadRate > 0)
        state.counters["of_none"] = rate / g_noneReadRate;
    state.SetItemsProcessed(reads);
}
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
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (OpcUa_IsBad(s)) {
            state.SkipWithError("connect failed");
            break;
        }
        state.SetIterationTime(took.count());
        totalMs += took.count() * 1000;
        ++n;
        client.disconnect();
    }
    g_ourConnectMs = n ? totalMs / double(n) : 0;
    state.counters["ms_per_connect"] = g_ourConnectMs;
}
BENCHMARK(stackConnect)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void nodeClientConnect(benchmark::State& state)
{
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_CONNECT_CLIENT_SCRIPT + "\" "
                            + Server::instance().url() + " \"" + QV_BENCH_PKI_DIR + "\" 30 2>/dev/null";
    double connects = 0, ms = 0;
    for (auto _ : state) {
        bool ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            // Its warnings share standard output: the figures are the line that parses.
            FILE* p = ::popen(cmd.c_str(), "r");
            char line[1024];
            while (p && std::fgets(line, sizeof(line), p))
                ok = ok || std::sscanf(line, "{\"connects\":%lf,\"msPerConnect\":%lf}", &connects, &ms) == 2;
            if (p)
                ::pclose(p);
        }
        if (!ok) {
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
