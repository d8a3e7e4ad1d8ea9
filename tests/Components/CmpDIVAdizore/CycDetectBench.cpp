// The change detection of a cyclic list (with the old values brought up to date) over 10,000
// DINT of which 1 % changed, against one read of the same list from the in-process service
// responder. The detection should take at most a tenth of the read.
#include "V3BenchList.h"

#include <DIVAdizore.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVariables = 10000;
constexpr uint32_t kChangedEvery = 100;

class Accepting : public CDIVAdizoreCallback
{
public:
    Accepting() : CDIVAdizoreCallback(RTS_INVALID_HANDLE, 0) {}
    long Notify(CDIVAdizore *, CallbackAddInfoTag) override { return 0; }
};

// As a controller does, whose reply to so many names would not fit one buffer.
struct Bench : plchtest::V3BenchList
{
    Bench() : V3BenchList(kVariables, 400) {}
};

void BM_ReadOf10000Dint(benchmark::State &state)
{
    Bench b;
    b.readEachIteration(state);
}
BENCHMARK(BM_ReadOf10000Dint)->Unit(benchmark::kMicrosecond);

void BM_DetectionOver10000DintOnePercentChanged(benchmark::State &state)
{
    Bench b;
    PlcVarValue **ppValues = nullptr;
    uint32_t n = 0;
    if (b.hList == nullptr || b.kind->GetVarList(b.hList, &ppValues, &n) != 0 || n != kVariables) {
        state.SkipWithError("no values");
        return;
    }
    CDIVAdizore handler(nullptr);
    Accepting callback;
    CycVarList list(&handler);
    list.hVarList = b.hList;
    list.ppValues = ppValues;
    list.ulNumOfValues = n;
    list.pDataChangeCallback = &callback;
    list.ppOldValues = new PlcVarValue *[n]();
    list.ppChangedValues = new PlcVarValue *[n]();
    list.pulChangedValuesIndex = new uint32_t[n]();
    list.pulValueLength = new uint32_t[n];
    for (uint32_t i = 0; i < n; i++)
        list.pulValueLength[i] = 4;
    handler.CycGenerateDatachangeCallback(&list); // every value is new once
    uint8_t flip = 0;
    for (auto _ : state) {
        flip ^= 0xFF;
        for (uint32_t i = 0; i < n; i += kChangedEvery)
            ppValues[i]->byData[0] = flip;
        if (!handler.CycGenerateDatachangeCallback(&list) || list.ulNumOfChangedValues != n / kChangedEvery) {
            state.SkipWithError("wrong detection");
            break;
        }
    }
    list.hVarList = nullptr;
    list.ppValues = nullptr;
}
BENCHMARK(BM_DetectionOver10000DintOnePercentChanged)->Unit(benchmark::kMicrosecond);

} // namespace
