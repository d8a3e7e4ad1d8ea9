// The read test's timing of a Read of 1, 100 and 1,000 nodes against the test
// server (QvelActionRead in cycles mode, 100 cycles), beside two independent
// timings of the same Read requests in the same run: the benchmark's own clock
// around direct UaSession::read calls (the anchor, interleaved with the test) and
// node-opcua's read client making the same awaited reads. "vs_direct" is each
// mean over the anchor's.
#include <benchmark/benchmark.h>
#include <qvtest/stackbench.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastructurearrays.h>

#include <clientsdk/uasession.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "qvelactionread.h"
#include "qvelnodemodel.h"

using namespace UaClientSdk;

namespace {

const int kCycles = 100;

qvbench::TestServer& server()
{
    static qvbench::TestServer instance({"--perf-variables", "1000"});
    return instance;
}

// One session for the whole run, as the program keeps one per server.
UaSession& session()
{
    static UaSession* live = [] {
        auto* made = new UaSession;
        SessionConnectInfo info;
        info.SessionName = "performance-benchmark";
        SessionSecurityInfo security;
        if (!made->connect(server().url().c_str(), info, security, nullptr).isGood())
            std::fprintf(stderr, "cannot connect to %s\n", server().url().c_str());
        return made;
    }();
    return *live;
}

UaNodeId perf(int i)
{
    return UaNodeId(UaString(("Perf." + std::to_string(i)).c_str()), 1);
}

// Mean ms of one Read of n nodes by the direct calls, per n.
std::map<int, double>& directMeans()
{
    static std::map<int, double> means;
    return means;
}

// The direct anchor: the same request as the read test's, timed by this clock.
class DirectRead
{
public:
    explicit DirectRead(int nodes)
    {
        m_ids.create(OpcUa_UInt32(nodes));
        for (int i = 0; i < nodes; ++i) {
            perf(i).copyTo(&m_ids[OpcUa_UInt32(i)].NodeId);
            m_ids[OpcUa_UInt32(i)].AttributeId = OpcUa_Attributes_Value;
        }
    }
    // ms of one call; negative when it failed.
    double once()
    {
        const auto t0 = std::chrono::steady_clock::now();
        const UaStatus status =
            session().read(m_settings, 0.0, OpcUa_TimestampsToReturn_Neither, m_ids, m_values, m_diagnostics);
        m_values.clear();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return status.isGood() ? ms : -1.0;
    }

private:
    UaReadValueIds m_ids;
    ServiceSettings m_settings;
    UaDataValues m_values;
    UaDiagnosticInfos m_diagnostics;
};

// Each iteration runs the read test (100 cycles) and then 100 direct calls, so the
// load of a shared machine and the server's pace weigh on both alike.
void readTest(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::vector<std::unique_ptr<QvelNodeItem>> items;
    QvelActionSetup setup;
    setup.session = &session();
    setup.mode = 0;
    setup.cycles = kCycles;
    setup.nodeCounts = {nodes};
    for (int i = 0; i < nodes; ++i) {
        items.emplace_back(new QvelNodeItem);
        items.back()->nodeId = perf(i);
        setup.nodes.append(items.back().get());
    }
    DirectRead direct(nodes);
    for (int i = 0; i < 20; ++i)
        direct.once();
    double actionTotal = 0, directTotal = 0;
    long calls = 0;
    for (auto _ : state) {
        QvelActionRead action(nullptr, setup, false);
        const QList<QvelActionResult> results = action.run();
        if (results.size() != 1 || results.first().values.size() != kCycles) {
            state.SkipWithError("the read test failed");
            return;
        }
        for (double value : results.first().values)
            actionTotal += value;
        for (int k = 0; k < kCycles; ++k) {
            const double ms = direct.once();
            if (ms < 0) {
                state.SkipWithError("a direct read failed");
                return;
            }
            directTotal += ms;
        }
        calls += kCycles;
    }
    const double actionMean = actionTotal / double(calls);
    const double directMean = directTotal / double(calls);
    directMeans()[nodes] = directMean;
    state.counters["test_ms"] = actionMean;
    state.counters["direct_ms"] = directMean;
    state.counters["vs_direct"] = actionMean / directMean;
}
BENCHMARK(readTest)->Arg(1)->Arg(100)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(readTest)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

void nodeOpcuaRead(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::string ids;
    for (int i = 0; i < nodes; ++i)
        ids += (i ? ",ns=1;s=Perf." : "ns=1;s=Perf.") + std::to_string(i);
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_READ_CLIENT_SCRIPT + "\" "
                            + server().url() + " " + std::to_string(nodes) + " 2 \"" + ids + "\"";
    double reads = 0, cpu = 0, mean = 0;
    for (auto _ : state) {
        if (!qvbench::runNodeClient(cmd, [&](const char* line) {
                return std::sscanf(line, "{\"reads\":%lf,\"cpuSeconds\":%lf,\"averageMs\":%lf}", &reads, &cpu,
                                   &mean) == 3;
            })) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["mean_ms"] = mean;
    const auto direct = directMeans().find(nodes);
    if (direct != directMeans().end() && direct->second > 0)
        state.counters["vs_direct"] = mean / direct->second;
}
BENCHMARK(nodeOpcuaRead)->Arg(1)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    UaPlatformSetup::init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (session().isConnected()) {
        ServiceSettings settings;
        session().disconnect(settings, OpcUa_True);
    }
    UaPlatformSetup::cleanup();
    return 0;
}
