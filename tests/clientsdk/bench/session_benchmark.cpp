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
#include <qvtest/stackbench.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace UaClientSdk;

namespace {

using qvbench::processCpuSeconds;

qvbench::TestServer& server()
{
    static qvbench::TestServer s;
    return s;
}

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
            m_status = qvbench::openAnonymousSession(m_channel, url, qvbench::ClientIdentity(), &m_token);
        if (ok()) {
            m_state->attachActivatedSession(UaNodeId(m_token));
            m_session.reset(new UaSession(m_state));
        }
    }
    ~Client()
    {
        if (ok()) // the server keeps only a few sessions
            qvbench::closeSession(m_channel, m_token);
        m_session.reset();
        m_state->release();
        OpcUa_NodeId_Clear(&m_token);
        UaPlatformSetup::cleanup();
    }
    bool ok() const { return OpcUa_IsGood(m_status); }
    UaSession& session() { return *m_session; }

private:
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    OpcUa_Channel m_channel = nullptr;
    OpcUa_StatusCode m_status = OpcUa_Bad;
    OpcUa_NodeId m_token{};
};

void sessionRead(benchmark::State& state)
{
    const OpcUa_UInt32 nodes = static_cast<OpcUa_UInt32>(state.range(0));
    Client client(server().url());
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
                            + server().url() + " " + std::to_string(state.range(0)) + " 3";
    double reads = 0, cpu = 0;
    for (auto _ : state) {
        if (!qvbench::runNodeClient(
                cmd,
                [&](const char* line) {
                    return std::sscanf(line, "{\"reads\":%lf,\"cpuSeconds\":%lf}", &reads, &cpu) == 2;
                },
                5)) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["per_cpu_second"] = cpu > 0 ? reads / cpu : 0;
}
BENCHMARK(nodeClientRead)->Arg(1)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
