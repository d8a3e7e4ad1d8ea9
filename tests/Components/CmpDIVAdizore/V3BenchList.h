// V3BenchList.h: for the benchmarks, a list of DINT variables "Prg.v<i>" defined through a V3
// object on the in-process service responder.
#pragma once

#include "V3Params.h"
#include "V3SimKind.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace plchtest {

struct V3BenchList
{
    ctlsim::V3Responder responder;
    Params params{{}};
    std::unique_ptr<V3SimKind> kind;
    HVARLIST hList = nullptr;

    // maxDefinePerReply as a controller answers that many names at most per request.
    explicit V3BenchList(uint32_t ulVariables, size_t maxDefinePerReply = 0)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < ulVariables; i++) {
            ctlsim::V3Variable v;
            v.name = "Prg.v" + std::to_string(i);
            v.value = ctlsim::Bytes(4, static_cast<uint8_t>(i));
            responder.variables.push_back(v);
            names.push_back(v.name);
        }
        responder.maxDefinePerReply = maxDefinePerReply;
        kind = std::make_unique<V3SimKind>(responder, nullptr, &params.desc);
        kind->Open();
        std::vector<char *> p;
        for (std::string &n : names)
            p.push_back(&n[0]);
        long lResult = 0;
        hList = kind->DefineVarList(p.data(), ulVariables, 0, 0, &lResult);
    }
    ~V3BenchList()
    {
        if (hList != nullptr)
            kind->DeleteVarList(hList, 1);
    }
    V3BenchList(const V3BenchList &) = delete;
    V3BenchList &operator=(const V3BenchList &) = delete;

    // One read of the whole list per iteration.
    void readEachIteration(benchmark::State &state)
    {
        if (hList == nullptr) {
            state.SkipWithError("no list");
            return;
        }
        PlcVarValue **ppValues = nullptr;
        uint32_t n = 0;
        for (auto _ : state) {
            if (kind->GetVarList(hList, &ppValues, &n) != 0) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(ppValues);
        }
    }
};

} // namespace plchtest
