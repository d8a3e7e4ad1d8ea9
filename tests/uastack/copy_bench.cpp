// Copying a 64-byte String and a Variant array of 10,000 Doubles, each beside
// its baseline: one allocation plus memcpy of the same bytes (and the free).
// After the run the ratios are printed; above 2 the program fails.
#include <uastack/opcua_builtintypes.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextBytes = 64;
constexpr OpcUa_Int32 kDoubles = 10000;

// The source is filled before the loop and so is not timed, while malloc, memcpy and free are,
// because the measured loops also include the Clear call of each copy. DoNotOptimize and
// ClobberMemory make the compiler treat the copied bytes as used; without them it could drop the
// allocation and the memcpy.
void baseline(benchmark::State& state, std::size_t bytes)
{
    std::vector<char> source(bytes, 'x');
    for (auto _ : state) {
        void* copy = std::malloc(bytes);
        std::memcpy(copy, source.data(), bytes);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
        std::free(copy);
    }
}

void BM_Baseline_String64(benchmark::State& state)
{
    baseline(state, kTextBytes + 1);   // the copy carries its terminating NUL
}

void BM_String64_CopyTo(benchmark::State& state)
{
    const std::string text(kTextBytes, 'x');
    OpcUa_String source;
    OpcUa_String_Initialize(&source);
    OpcUa_String_AttachCopy(&source, text.c_str());
    for (auto _ : state) {
        OpcUa_String copy;
        OpcUa_String_CopyTo(&source, &copy);
        benchmark::DoNotOptimize(copy.strContent);
        benchmark::ClobberMemory();
        OpcUa_String_Clear(&copy);
    }
    OpcUa_String_Clear(&source);
}

void BM_Baseline_Doubles10000(benchmark::State& state)
{
    // With 8-byte doubles this is 80,000 bytes, the elements alone; the Variant structure itself
    // sits on the stack in the measured loop.
    baseline(state, sizeof(OpcUa_Double) * kDoubles);
}

void BM_VariantDoubleArray10000_CopyTo(benchmark::State& state)
{
    OpcUa_Variant source;
    OpcUa_Variant_Initialize(&source);
    source.Datatype = OpcUa_Types_Double;
    source.ArrayType = OpcUa_VariantArrayType_Array;
    source.Value.Array.Length = kDoubles;
    // Datatype, ArrayType and Length have to agree with this block, since they are all that
    // describes it to CopyTo and Clear. The Clear call after the loop is its only release here.
    source.Value.Array.Value.DoubleArray =
        static_cast<OpcUa_Double*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Double) * kDoubles));
    for (OpcUa_Int32 i = 0; i < kDoubles; ++i) {
        source.Value.Array.Value.DoubleArray[i] = i * 0.5;
    }
    for (auto _ : state) {
        OpcUa_Variant copy;
        OpcUa_Variant_CopyTo(&source, &copy);
        benchmark::DoNotOptimize(copy.Value.Array.Value.Array);
        benchmark::ClobberMemory();
        OpcUa_Variant_Clear(&copy);
    }
    OpcUa_Variant_Clear(&source);
}

BENCHMARK(BM_Baseline_String64);
BENCHMARK(BM_String64_CopyTo);
BENCHMARK(BM_Baseline_Doubles10000);
BENCHMARK(BM_VariantDoubleArray10000_CopyTo);

// Keeps each run's time per iteration for the ratio check.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Repetitions also report aggregates such as mean and median, which are passed over
            // here. Repeated runs share one name, so the last one's time stays in the map.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // These strings are the lookup keys, so each must equal the registered function name exactly.
    // A renamed benchmark is skipped below instead of failing.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_String64_CopyTo", "BM_Baseline_String64"},
        {"BM_VariantDoubleArray10000_CopyTo", "BM_Baseline_Doubles10000"},
    };
    int result = 0;
    for (const auto& pair : pairs) {
        const auto subject = reporter.times.find(pair.first);
        const auto base = reporter.times.find(pair.second);
        if (subject == reporter.times.end() || base == reporter.times.end() || base->second <= 0) {
            continue;   // filtered out
        }
        const double ratio = subject->second / base->second;
        std::printf("%s / %s = %.2f (limit 2.00)\n", pair.first, pair.second, ratio);
        // The unrounded ratio decides: 150 ns against 70 ns gives 2.14 and exit code 1, exactly
        // 2.0 passes, and 2.004 fails although it prints as 2.00. The loop goes on after a
        // failure, so both ratios are printed.
        if (ratio > 2.0) {
            result = 1;
        }
    }
    return result;
}
