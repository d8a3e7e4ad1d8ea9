// A 1,000,000-element Int32 array variant written and read back through the data
// stream on an in-memory device, against memcpy of the same bytes there and back.

#include <uabase/uadatastream.h>
#include <uabase/uavariant.h>

#include "../uamemorydevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Sends one large Int32 array variant through a write and a read on the same memory device, once
// per byte order, and sets two memcpy calls beside it. bigArray builds the input once per run, and
// dataStreamThereAndBack holds the loop that both stream benchmarks share.
const int kCount = 1000000;

UaVariant bigArray()
{
    UaVariant value;
    OpcUa_Variant& v = *value.toOpcUaVariant();
    v.Datatype = OpcUa_Types_Int32;
    v.ArrayType = OpcUa_VariantArrayType_Array;
    v.Value.Array.Length = kCount;
    // The variant owns this block and frees it with the stack's allocator, so it has to come from
    // OpcUa_Memory_Alloc, not from new. The largest element is 999,999 * 7 = 6,999,993, which fits
    // an Int32.
    v.Value.Array.Value.Int32Array = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(kCount * 4));
    for (int i = 0; i < kCount; ++i)
        v.Value.Array.Value.Int32Array[i] = i * 7;
    return value;
}

void BM_AnchorMemcpyThereAndBack(benchmark::State& state)
{
    std::vector<char> source(kCount * 4 + 6, 1);
    std::vector<char> device(source.size());
    std::vector<char> back(source.size());
    for (auto _ : state) {
        std::memcpy(device.data(), source.data(), source.size());
        std::memcpy(back.data(), device.data(), device.size());
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_AnchorMemcpyThereAndBack);

void dataStreamThereAndBack(benchmark::State& state, int byteOrder)
{
    const UaVariant value = bigArray();
    UaMemoryDevice device;
    device.reserve(kCount * 4 + 16);
    for (auto _ : state) {
        device.clearData();
        UaDataStream stream(&device);
        stream.setByteOrder(byteOrder);
        stream << value;
        // Writing and reading share one device, so it goes back to the start before the read;
        // clearData at the top of the pass drops the previous pass's bytes.
        device.rewind();
        UaVariant back;
        stream >> back;
        if (stream.hasFailed())
            state.SkipWithError("stream failed");
        benchmark::DoNotOptimize(back.toOpcUaVariant());
    }
}

void BM_DataStreamInt32ArrayLittle(benchmark::State& state)
{
    dataStreamThereAndBack(state, 0);
}
BENCHMARK(BM_DataStreamInt32ArrayLittle);

void BM_DataStreamInt32ArrayBig(benchmark::State& state)
{
    dataStreamThereAndBack(state, 1);
}
BENCHMARK(BM_DataStreamInt32ArrayBig);

} // namespace
