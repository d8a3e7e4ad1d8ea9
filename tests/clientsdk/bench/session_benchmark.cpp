// Synchronous UaSession::read of 1 and of 1000 nodes against the node-opcua test
// server (started here), beside a node-opcua client doing the same awaited reads
// on the same server, and beside a plain loopback socket exchanging messages of
// the same sizes (rawLoopback, the physical floor). Compare reads per second of
// client CPU time (per_cpu_second): the server paces every client. Run them with
// --benchmark_repetitions and --benchmark_enable_random_interleaving and compare
// medians. With the allocation counter preloaded
// (LD_PRELOAD=.../libqvbench_alloccount.so) allocs_per_read counts the heap
// allocations of each read. idleSession shows what a connected session costs
// while nobody calls it.

#include <clientsdk/uasession.h>

#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua.h>

#include <benchmark/benchmark.h>
#include <qvtest/stackbench.h>

#include "alloccount.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

using qvbench::processCpuSeconds;

// Voluntary context switches of every thread of this process so far.
double voluntarySwitches()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_nvcsw);
}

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
        m_channel = m_state->calls().hChannel;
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
    const double switches0 = voluntarySwitches();
    const double allocations0 = qvbench::allocationsSoFar();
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
    const double switches = voluntarySwitches() - switches0;
    const double allocations = qvbench::allocationsSoFar() - allocations0;
    state.counters["per_cpu_second"] = cpu > 0 ? double(reads) / cpu : 0;
    state.counters["vcsw_per_read"] = reads > 0 ? switches / double(reads) : 0;
    if (allocations0 >= 0)
        state.counters["allocs_per_read"] = reads > 0 ? allocations / double(reads) : 0;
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

// The bytes a Read of 1 and of 1000 nodes puts on the wire with this server
// (request, response), sent and received over a plain loopback TCP connection to
// a child process that answers each request at once.
void rawLoopback(benchmark::State& state)
{
    const std::size_t requestSize = std::size_t(state.range(0));
    const std::size_t responseSize = std::size_t(state.range(1));
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::vector<char> buffer(std::max(requestSize, responseSize), 'x');
    const auto exchange = [&](int fd, std::size_t send, std::size_t receive) {
        for (std::size_t done = 0; done < send;) {
            const ssize_t n = ::send(fd, buffer.data() + done, send - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        for (std::size_t done = 0; done < receive;) {
            const ssize_t n = ::recv(fd, buffer.data(), receive - done, 0);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    };
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::size_t got = 0;
        for (;;) { // answers every whole request
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                ::_exit(0);
            for (got += std::size_t(n); got >= requestSize; got -= requestSize)
                if (!exchange(fd, responseSize, 0))
                    ::_exit(0);
        }
    }
    ::close(listener);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        state.SkipWithError("cannot connect");
    } else {
        const double cpu0 = processCpuSeconds();
        const double switches0 = voluntarySwitches();
        std::int64_t calls = 0;
        for (auto _ : state) {
            if (!exchange(fd, requestSize, responseSize)) {
                state.SkipWithError("exchange failed");
                break;
            }
            ++calls;
        }
        const double cpu = processCpuSeconds() - cpu0;
        state.counters["per_cpu_second"] = cpu > 0 ? double(calls) / cpu : 0;
        state.counters["vcsw_per_read"] = calls > 0 ? (voluntarySwitches() - switches0) / double(calls) : 0;
    }
    ::close(fd);
    ::waitpid(child, nullptr, 0);
}
BENCHMARK(rawLoopback)->Args({112, 70})->Args({18094, 10060})->UseRealTime()->MinTime(3.0);

class QuietCallback : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
};

// A connected session with no calls and no subscriptions: its own threads only.
void idleSession(benchmark::State& state)
{
    UaPlatformSetup::init();
    QuietCallback callback;
    {
        UaSession session;
        SessionConnectInfo info;
        info.SessionName = "idlebench";
        SessionSecurityInfo security;
        ServiceSettings settings;
        if (!session.connect(server().url().c_str(), info, security, &callback).isGood()) {
            state.SkipWithError("cannot connect");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int seconds = 3;
            for (auto _ : state) {
                const double cpu0 = processCpuSeconds();
                const double switches0 = voluntarySwitches();
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                // less the one switch of this thread's own sleep
                state.counters["cpu_ms_per_s"] = (processCpuSeconds() - cpu0) * 1000 / seconds;
                state.counters["vcsw_per_s"] = (voluntarySwitches() - switches0 - 1) / seconds;
            }
        }
        session.disconnect(settings, OpcUa_True);
    }
    UaPlatformSetup::cleanup();
}
BENCHMARK(idleSession)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
