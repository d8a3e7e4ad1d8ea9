// Synchronous UaSession::read of 1 and of 1000 nodes against the node-opcua test
// server (started here), beside a node-opcua client doing the same awaited reads
// on the same server. Compare reads per second of client CPU time
// (per_cpu_second): the server paces both clients.

#include <clientsdk/uasession.h>

#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua.h>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace UaClientSdk;

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One server for the whole run.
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
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string parent = std::to_string(::getppid());
            ::execl(QV_NODE_EXECUTABLE, "node", QV_SERVER_SCRIPT, "--parent-pid", parent.c_str(), nullptr);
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

// A session whose channel and activated session are opened with the layer's
// calls and attached to the SDK's session state, as connect will do.
class Client
{
public:
    explicit Client(const std::string& url)
    {
        UaPlatformSetup::init();
        m_state = new UaSessionPrivate;
        m_channel = m_state->m_hChannel;
        OpcUa_String policy;
        OpcUa_String_Initialize(&policy);
        OpcUa_String_AttachCopy(&policy, OpcUa_SecurityPolicy_None);
        m_status = OpcUa_Channel_Connect(m_channel, url.c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, &policy, 600000,
                                         OpcUa_MessageSecurityMode_None, nullptr, nullptr, 10000);
        OpcUa_String_Clear(&policy);
        if (OpcUa_IsGood(m_status))
            openSession(url);
        if (ok()) {
            m_state->attachActivatedSession(UaNodeId(m_token));
            m_session.reset(new UaSession(m_state));
        }
    }
    ~Client()
    {
        if (ok()) { // the server keeps only a few sessions
            OpcUa_RequestHeader h;
            OpcUa_RequestHeader_Initialize(&h);
            h.AuthenticationToken = m_token;
            h.TimeoutHint = 10000;
            OpcUa_ResponseHeader rh;
            OpcUa_ClientApi_CloseSession(m_channel, &h, OpcUa_True, &rh);
            OpcUa_ResponseHeader_Clear(&rh);
        }
        m_session.reset();
        m_state->release();
        OpcUa_NodeId_Clear(&m_token);
        UaPlatformSetup::cleanup();
    }
    bool ok() const { return OpcUa_IsGood(m_status); }
    UaSession& session() { return *m_session; }

private:
    void openSession(const std::string& url)
    {
        OpcUa_RequestHeader h;
        OpcUa_RequestHeader_Initialize(&h);
        h.TimeoutHint = 10000;
        OpcUa_ApplicationDescription client;
        OpcUa_ApplicationDescription_Initialize(&client);
        OpcUa_String_AttachCopy(&client.ApplicationUri, "urn:quenvale:stackbench");
        client.ApplicationType = OpcUa_ApplicationType_Client;
        OpcUa_String endpoint, name;
        OpcUa_String_Initialize(&endpoint);
        OpcUa_String_Initialize(&name);
        OpcUa_String_AttachCopy(&endpoint, url.c_str());
        OpcUa_String_AttachCopy(&name, "stackbench");
        OpcUa_ByteString nonce;
        nonce.Length = 32;
        nonce.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(32));
        std::random_device random;
        for (int i = 0; i < 32; ++i)
            nonce.Data[i] = OpcUa_Byte(random());
        OpcUa_ResponseHeader rh;
        OpcUa_NodeId sessionId;
        OpcUa_Double timeout;
        OpcUa_ByteString serverNonce, serverCert;
        OpcUa_Int32 ne = 0, nc = 0;
        OpcUa_EndpointDescription* endpoints = nullptr;
        OpcUa_SignedSoftwareCertificate* certs = nullptr;
        OpcUa_SignatureData sig;
        OpcUa_UInt32 maxRequest;
        m_status = OpcUa_ClientApi_CreateSession(m_channel, &h, &client, nullptr, &endpoint, &name, &nonce, nullptr,
                                                 600000.0, 0, &rh, &sessionId, &m_token, &timeout, &serverNonce,
                                                 &serverCert, &ne, &endpoints, &nc, &certs, &sig, &maxRequest);
        if (OpcUa_IsGood(m_status))
            m_status = rh.ServiceResult;
        std::string policyId = "anonymous";
        for (OpcUa_Int32 i = 0; i < ne; ++i) {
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
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_ByteString_Clear(&serverCert);
        OpcUa_ByteString_Clear(&nonce);
        OpcUa_String_Clear(&endpoint);
        OpcUa_String_Clear(&name);
        OpcUa_ApplicationDescription_Clear(&client);
        if (OpcUa_IsBad(m_status))
            return;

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
        m_status = OpcUa_ClientApi_ActivateSession(m_channel, &h, &empty, 0, nullptr, 0, nullptr, &identity, &empty,
                                                   &rh, &serverNonce, &nr, &results, &nd, &diags);
        if (OpcUa_IsGood(m_status))
            m_status = rh.ServiceResult;
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_ByteString_Clear(&serverNonce);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ExtensionObject_Clear(&identity);
    }

    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    OpcUa_Channel m_channel = nullptr;
    OpcUa_StatusCode m_status = OpcUa_Bad;
    OpcUa_NodeId m_token{};
};

void sessionRead(benchmark::State& state)
{
    const OpcUa_UInt32 nodes = static_cast<OpcUa_UInt32>(state.range(0));
    Client client(Server::instance().url());
    if (!client.ok()) {
        state.SkipWithError("cannot open a session");
        return;
    }
    UaReadValueIds ids;
    ids.create(nodes);
    for (OpcUa_UInt32 i = 0; i < nodes; ++i) {
        ids[i].NodeId.Identifier.Numeric = 2258;
        ids[i].AttributeId = 13;
    }
    ServiceSettings settings;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    for (int i = 0; i < 20; ++i)
        client.session().read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    const double cpu0 = processCpuSeconds();
    std::int64_t reads = 0;
    for (auto _ : state) {
        const UaStatus status =
            client.session().read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
        if (!status.isGood() || values.length() != nodes) {
            state.SkipWithError("read failed");
            break;
        }
        ++reads;
    }
    const double cpu = processCpuSeconds() - cpu0;
    state.counters["per_cpu_second"] = cpu > 0 ? double(reads) / cpu : 0;
    state.SetItemsProcessed(reads);
}
BENCHMARK(sessionRead)->Arg(1)->Arg(1000)->UseRealTime()->MinTime(3.0);

void nodeClientRead(benchmark::State& state)
{
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_READ_CLIENT_SCRIPT + "\" "
                            + Server::instance().url() + " " + std::to_string(state.range(0)) + " 3";
    double reads = 0, cpu = 0;
    for (auto _ : state) {
        // The node client now and then dies on a socket error of its own: try again.
        bool ok = false;
        for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
            FILE* p = ::popen(cmd.c_str(), "r");
            char line[256] = {};
            ok = p && std::fgets(line, sizeof(line), p)
                 && std::sscanf(line, "{\"reads\":%lf,\"cpuSeconds\":%lf}", &reads, &cpu) == 2;
            if (p)
                ::pclose(p);
        }
        if (!ok) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["per_cpu_second"] = cpu > 0 ? reads / cpu : 0;
}
BENCHMARK(nodeClientRead)->Arg(1)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
