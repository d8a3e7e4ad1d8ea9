// Data change notifications of one subscription with 1000 monitored items on the
// test server's counters (all 1000 count up every 50 ms, 20,000 changes a second),
// counted per second of client CPU time (per_cpu_second), beside a node-opcua
// client subscribed to the same items on the same server. The server paces both
// clients; cpu_ms_per_s shows how busy the client was, vcsw_per_response the
// voluntary context switches per Publish response with data changes (and, with
// alloccount preloaded, allocs_per_response its heap allocations). Three repetitions each:
// compare the medians.

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include <uabase/uaplatformsetup.h>

#include <benchmark/benchmark.h>
#include <qvtest/stackbench.h>

#include "../counteritems.h"
#include "alloccount.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <sys/resource.h>

using namespace UaClientSdk;

namespace {

const int kItems = 1000;
const char* const kCounterPeriod = "50"; // ms
const double kPublishingInterval = 100;  // ms
const int kSeconds = 3;

qvbench::TestServer& server()
{
    static qvbench::TestServer s({"--counters", std::to_string(kItems), "--counter-period", kCounterPeriod});
    return s;
}

// Counts what arrives, as a light application would.
class Counter : public UaSessionCallback, public UaSubscriptionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        notifications += items.length();
        ++responses;
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    std::atomic<std::uint64_t> notifications{0};
    std::atomic<std::uint64_t> responses{0};
};

double voluntarySwitches()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_nvcsw);
}

void sessionSubscription(benchmark::State& state)
{
    UaPlatformSetup::init();
    Counter counter;
    {
        UaSession session;
        SessionConnectInfo info;
        info.SessionName = "subscriptionbench";
        SessionSecurityInfo security;
        ServiceSettings settings;
        SubscriptionSettings parameters{};
        parameters.publishingInterval = kPublishingInterval;
        parameters.lifetimeCount = 1000;
        parameters.maxKeepAliveCount = 10;
        UaSubscription* subscription = nullptr;
        const UaMonitoredItemCreateRequests items = qvtest::counterItems(OpcUa_UInt32(kItems), 10, OpcUa_True);
        UaMonitoredItemCreateResults created;
        if (!session.connect(server().url().c_str(), info, security, &counter).isGood()
            || !session.createSubscription(settings, &counter, 1, parameters, OpcUa_True, &subscription).isGood()
            || !subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, items, created).isGood()) {
            state.SkipWithError("cannot subscribe");
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(4)); // warm-up, as long as the node client's
            for (auto _ : state) {
                const std::uint64_t n0 = counter.notifications;
                const std::uint64_t r0 = counter.responses;
                const double cpu0 = qvbench::processCpuSeconds();
                const double switches0 = voluntarySwitches();
                const double allocations0 = qvbench::allocationsSoFar();
                std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
                const double cpu = qvbench::processCpuSeconds() - cpu0;
                const double n = double(counter.notifications - n0);
                const double r = double(counter.responses - r0);
                // less the sleeping thread's own switch
                state.counters["vcsw_per_response"] = r > 0 ? (voluntarySwitches() - switches0 - 1) / r : 0;
                if (allocations0 >= 0)
                    state.counters["allocs_per_response"] =
                        r > 0 ? (qvbench::allocationsSoFar() - allocations0) / r : 0;
                state.counters["notifications"] = n;
                state.counters["cpu_ms_per_s"] = cpu * 1000 / kSeconds;
                state.counters["per_cpu_second"] = cpu > 0 ? n / cpu : 0;
            }
        }
        session.disconnect(settings, OpcUa_True);
    }
    UaPlatformSetup::cleanup();
}
BENCHMARK(sessionSubscription)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kSecond);

void nodeClientSubscription(benchmark::State& state)
{
    const std::string cmd = std::string("\"") + QV_NODE_EXECUTABLE + "\" \"" + QV_SUBSCRIBE_CLIENT_SCRIPT + "\" "
                            + server().url() + " " + std::to_string(kItems) + " " + std::to_string(kSeconds) + " "
                            + std::to_string(int(kPublishingInterval));
    double notifications = 0, cpu = 0;
    for (auto _ : state) {
        if (!qvbench::runNodeClient(cmd, [&](const char* line) {
                return std::sscanf(line, "{\"notifications\":%lf,\"cpuSeconds\":%lf}", &notifications, &cpu) == 2;
            })) {
            state.SkipWithError("the node-opcua client failed");
            return;
        }
    }
    state.counters["notifications"] = notifications;
    state.counters["cpu_ms_per_s"] = cpu * 1000 / kSeconds;
    state.counters["per_cpu_second"] = cpu > 0 ? notifications / cpu : 0;
}
BENCHMARK(nodeClientSubscription)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
