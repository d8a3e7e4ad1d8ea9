// Reading a list of 100 DINT through the V3 object against the in-process service responder,
// against an echo (1/5) whose reply is as long as the read's, through the same object. The
// list read should reach at least half the echo's rate.
#include "V3BenchList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVariables = 100;

struct Bench : plchtest::V3BenchList
{
    size_t readReply = 0;

    Bench() : V3BenchList(kVariables)
    {
        PlcVarValue **ppValues = nullptr;
        uint32_t n = 0;
        if (hList != nullptr && kind->GetVarList(hList, &ppValues, &n) == 0) {
            std::vector<std::string> violations;
            readReply = responder.handle(kind->requests().back(), violations).size();
        }
        // The echo answers with a reply of the read's length.
        const size_t length = readReply;
        responder.script(1, 5, [length](const ctlsim::V3Request &r) {
            ctlsim::V3Writer w(r.bigEndian, r.sessionId, 0x81, 5);
            w.u16(1, 0);
            const size_t data = length > 36 ? ((length - 36) & ~size_t(3)) : 0;
            w.u32(0x52, static_cast<uint32_t>(data));
            w.blob(0x53, ctlsim::Bytes(data, 0x5A));
            return w.finish();
        });
    }
};

void BM_ListRead100Dint(benchmark::State &state)
{
    Bench b;
    b.readEachIteration(state);
    state.counters["reply_bytes"] = static_cast<double>(b.readReply);
}
BENCHMARK(BM_ListRead100Dint);

void BM_EchoOfTheSameLength(benchmark::State &state)
{
    Bench b;
    for (auto _ : state) {
        uint32_t ulSend = 16, ulReceive = static_cast<uint32_t>(b.readReply > 36 ? (b.readReply - 36) & ~size_t(3) : 0);
        long lResult = 0;
        if (b.kind->SendEcho(&ulSend, &ulReceive, &lResult) != 0) {
            state.SkipWithError("echo failed");
            break;
        }
        benchmark::DoNotOptimize(lResult);
    }
}
BENCHMARK(BM_EchoOfTheSameLength);

// The same read with the simulator answering a recorded reply: nearly all of it is the
// client's.
void BM_ListRead100DintRecordedReply(benchmark::State &state)
{
    Bench b;
    const auto requests = b.kind->requests();
    if (b.hList == nullptr || requests.empty()) {
        state.SkipWithError("no list");
        return;
    }
    std::vector<std::string> violations;
    const ctlsim::Bytes reply = b.responder.handle(requests.back(), violations);
    b.responder.script(9, 3, [&reply](const ctlsim::V3Request &) { return reply; });
    b.readEachIteration(state);
}
BENCHMARK(BM_ListRead100DintRecordedReply);

// What the simulator's own answers cost in the two runs above: the client's share is the
// difference.
void BM_SimulatorAnswersTheRead(benchmark::State &state)
{
    Bench b;
    const auto requests = b.kind->requests();
    if (b.hList == nullptr || requests.empty()) {
        state.SkipWithError("no list");
        return;
    }
    // The last request the set-up sent is the read.
    const ctlsim::Bytes read = requests.back();
    std::vector<std::string> violations;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.responder.handle(read, violations));
}
BENCHMARK(BM_SimulatorAnswersTheRead);

void BM_SimulatorAnswersTheEcho(benchmark::State &state)
{
    Bench b;
    uint32_t ulSend = 16, ulReceive = static_cast<uint32_t>(b.readReply > 36 ? (b.readReply - 36) & ~size_t(3) : 0);
    long lResult = 0;
    if (b.kind->SendEcho(&ulSend, &ulReceive, &lResult) != 0) {
        state.SkipWithError("echo failed");
        return;
    }
    const ctlsim::Bytes echo = b.kind->requests().back();
    std::vector<std::string> violations;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.responder.handle(echo, violations));
}
BENCHMARK(BM_SimulatorAnswersTheEcho);

} // namespace
