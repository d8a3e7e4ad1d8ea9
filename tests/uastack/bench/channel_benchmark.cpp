// Round trips of synchronous Reads against the node-opcua test server (started
// here), beside a node-opcua client doing the same awaited reads on the same server.
// The figure to compare is reads per second of client CPU time (per_cpu_second):
// the server paces both clients, so wall-clock rates say little.

#include <qvtest/stackbench.h>
#include <uastack/opcua.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using qvbench::processCpuSeconds;

qvbench::TestServer& server()
{
    // Constructed on the first call and kept until the process ends, so both benchmarks use the
    // same server.
    static qvbench::TestServer s;
    return s;
}

// A connected channel with an anonymous session.
class Client
{
public:
    explicit Client(const std::string& url)
    {
        // The platform layer comes first, then the stub, then the channel; the destructor takes
        // them down in reverse.
        OpcUa_P_Initialize();
        OpcUa_ProxyStubConfiguration cfg;
        OpcUa_ProxyStub_InitConfiguration(&cfg);
        OpcUa_ProxyStub_Initialize(&cfg);
        OpcUa_Channel_Create(&m_channel, OpcUa_Channel_SerializerType_Binary);
        OpcUa_String policy;
        OpcUa_String_Initialize(&policy);
        OpcUa_String_AttachCopy(&policy, OpcUa_SecurityPolicy_None);
        m_status = OpcUa_Channel_Connect(m_channel, url.c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, &policy, 600000,
                                         OpcUa_MessageSecurityMode_None, nullptr, nullptr, 10000);
        OpcUa_String_Clear(&policy);
        // m_status holds the result of the last step reached, so ok() means connected and with an
        // open session.
        if (OpcUa_IsGood(m_status))
            m_status = qvbench::openAnonymousSession(m_channel, url, qvbench::ClientIdentity(), &m_token);
    }
    ~Client()
    {
        if (ok())   // the server keeps only a few sessions
            qvbench::closeSession(m_channel, m_token);
        OpcUa_Channel_Delete(&m_channel);
        OpcUa_NodeId_Clear(&m_token);
        OpcUa_ProxyStub_Clear();
        OpcUa_P_Clean();
    }
    bool ok() const { return OpcUa_IsGood(m_status); }
    // The handle is raised before use, so requests are numbered from 1 and do not repeat a number.
    bool read(const std::vector<OpcUa_ReadValueId>& ids) { return qvbench::readValues(m_channel, m_token, ++m_handle, ids); }

private:
    OpcUa_Channel m_channel = nullptr;
    OpcUa_StatusCode m_status = OpcUa_Bad;
    OpcUa_NodeId m_token{};
    OpcUa_UInt32 m_handle = 0;
};

void stackRead(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    Client client(server().url());
    if (!client.ok()) {
        state.SkipWithError("cannot open a session");
        return;
    }
    std::vector<OpcUa_ReadValueId> ids(static_cast<std::size_t>(nodes));
    // All entries ask for the same attribute of the same node, so the two runs differ in request
    // size alone.
    for (auto& id : ids) {
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId.Identifier.Numeric = 2258;
        id.AttributeId = 13;
    }
    // Warm-up reads, taken before the CPU clock is sampled so that connecting and first-call costs
    // stay out of the figure.
    for (int i = 0; i < 20; ++i)
        client.read(ids);
    const double cpu0 = processCpuSeconds();
    std::int64_t reads = 0;
    for (auto _ : state) {
        if (!client.read(ids)) {
            state.SkipWithError("read failed");
            // Leaves the loop but still reports the reads done so far.
            break;
        }
        ++reads;
    }
    const double cpu = processCpuSeconds() - cpu0;
    // A read is one request however many nodes it asks for: 30000 reads in 1.5 CPU seconds give
    // 20000.
    state.counters["per_cpu_second"] = cpu > 0 ? double(reads) / cpu : 0;
    state.SetItemsProcessed(reads);
}
// Timed by wall clock because the client mostly waits; measured by CPU time, the minimum of 3
// seconds would take far longer to reach.
BENCHMARK(stackRead)->Arg(1)->Arg(1000)->UseRealTime()->MinTime(3.0);

void nodeClientRead(benchmark::State& state)
{
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_READ_CLIENT_SCRIPT + "\" "
                            + server().url() + " " + std::to_string(state.range(0)) + " 3";
    double reads = 0, cpu = 0;
    for (auto _ : state) {
        // Accepts a line only when both numbers convert, as in {"reads":30000,"cpuSeconds":1.5};
        // other output gives a count below 2.
        if (!qvbench::runNodeClient(cmd, [&](const char* line) {
                return std::sscanf(line, "{\"reads\":%lf,\"cpuSeconds\":%lf}", &reads, &cpu) == 2;
            })) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["per_cpu_second"] = cpu > 0 ? reads / cpu : 0;
}
// One iteration is enough, since the external client does its own repeated reads and reports their
// total.
BENCHMARK(nodeClientRead)->Arg(1)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
