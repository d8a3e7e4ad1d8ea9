// Variant deep copy against memcpy into a fresh buffer, toString of a huge array
// against a small one, data value copies against an atomic increment plus decrement.

#include <uabase/uadatavalue.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Measures copies of a large double array, text output of Int32 arrays and copies of a small data
// value. doubles() and int32s() build the source variants before timing starts. The memcpy and
// atomic loops give the cost to compare the copies with, while toString is compared with itself at
// two sizes.
const int kMillion = 1000000;

UaVariant doubles(int n)
{
    UaDoubleArray a;
    a.create(static_cast<OpcUa_UInt32>(n));
    for (int i = 0; i < n; ++i)
        a[static_cast<OpcUa_UInt32>(i)] = i * 0.5;
    UaVariant v;
    v.setDoubleArray(a, true);
    return v;
}

void BM_AnchorMemcpyFreshBuffer(benchmark::State& state)
{
    const UaVariant source = doubles(kMillion);
    const size_t bytes = kMillion * sizeof(OpcUa_Double);
    for (auto _ : state) {
        // Allocation and release stay inside the loop because a variant copy also obtains and
        // drops its own 8,000,000-byte block. A buffer kept across passes would make the anchor
        // look cheaper.
        void* copy = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes));
        std::memcpy(copy, source.toOpcUaVariant()->Value.Array.Value.Array, bytes);
        benchmark::DoNotOptimize(copy);
        OpcUa_Memory_Free(copy);
    }
}
BENCHMARK(BM_AnchorMemcpyFreshBuffer);

void BM_VariantCopyDoubleArray(benchmark::State& state)
{
    const UaVariant source = doubles(kMillion);
    for (auto _ : state) {
        UaVariant copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_VariantCopyDoubleArray);

UaVariant int32s(int n)
{
    UaInt32Array a;
    a.create(static_cast<OpcUa_UInt32>(n));
    for (int i = 0; i < n; ++i)
        a[static_cast<OpcUa_UInt32>(i)] = 100000 + i;
    UaVariant v;
    v.setInt32Array(a, true);
    return v;
}

void BM_ToStringInt32Array(benchmark::State& state)
{
    const UaVariant source = int32s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.toString());
}
// The argument is the element count: 100 gives the values 100000 to 100099, the other run ends at
// 1,099,999.
BENCHMARK(BM_ToStringInt32Array)->Arg(100)->Arg(kMillion);

void BM_AnchorAtomicIncDecDataValue(benchmark::State& state)
{
    std::atomic<int32_t> count{1};
    for (auto _ : state) {
        count.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(count.fetch_sub(1, std::memory_order_acq_rel));
    }
}
BENCHMARK(BM_AnchorAtomicIncDecDataValue);

void BM_DataValueCopyDrop(benchmark::State& state)
{
    UaDataValue value;
    UaVariant v(1.5);
    value.setValue(v, true, true);
    for (auto _ : state) {
        UaDataValue copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DataValueCopyDrop);

} // namespace
