// Shared copies against an atomic increment plus decrement, arg against snprintf,
// a deep array copy against memcpy: each pair runs in the same process.

#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Pairs each measured operation with a plain anchor loop whose time it is read against. Inputs are
// built before the timed loop, and copies made inside it are destroyed in the same iteration, so a
// copy's time includes its drop. The last pair shares kElements, so both sides move the same
// number of doubles.
void BM_AnchorAtomicIncDec(benchmark::State& state)
{
    std::atomic<int32_t> count{1};
    for (auto _ : state) {
        count.fetch_add(1, std::memory_order_relaxed);
        // fetch_sub returns the value before the decrement: each pass takes the count from 1 to 2
        // and back to 1, and hands over 2.
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_acq_rel));
    }
}
BENCHMARK(BM_AnchorAtomicIncDec);

void BM_UaStringCopyDrop(benchmark::State& state)
{
    const UaString text("a shared text of moderate length");
    for (auto _ : state) {
        UaString copy(text);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_UaStringCopyDrop);

void BM_UaNodeIdCopyDrop(benchmark::State& state)
{
    const UaNodeId id(UaString("Pump.Speed"), 2);
    for (auto _ : state) {
        UaNodeId copy(id);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_UaNodeIdCopyDrop);

const char kText[] = "The value of the selected variable on the server is %1 now.";  // 60 bytes

void BM_AnchorSnprintf(benchmark::State& state)
{
    char buffer[128];
    for (auto _ : state) {
        // The text must stay the same as kText apart from the placeholder. With 42.5 filled in it
        // has 59 - 2 + 4 = 61 characters plus the terminator, so the 128-byte buffer never cuts
        // it.
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof(buffer), "The value of the selected variable on the server is %s now.",
                          "42.5"));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnchorSnprintf);

void BM_UaStringArg(benchmark::State& state)
{
    const UaString text(kText);
    const UaString value("42.5");
    for (auto _ : state) {
        UaString result = text.arg(value);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_UaStringArg);

const int kElements = 1000000;

void BM_AnchorMemcpyDoubles(benchmark::State& state)
{
    std::vector<double> source(kElements, 1.5);
    // Allocated and zeroed before timing, so the loop pays for moving 8,000,000 bytes and not for
    // allocation.
    std::vector<double> target(kElements);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kElements * sizeof(double));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnchorMemcpyDoubles);

void BM_UaDoubleArrayDeepCopy(benchmark::State& state)
{
    UaDoubleArray source;
    source.create(kElements);
    for (OpcUa_UInt32 i = 0; i < source.length(); ++i)
        source[i] = 1.5;
    for (auto _ : state) {
        UaDoubleArray copy(source);
        benchmark::DoNotOptimize(copy.rawData());
    }
}
BENCHMARK(BM_UaDoubleArrayDeepCopy);

} // namespace
