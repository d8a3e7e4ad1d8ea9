// A block from a pool and back, against malloc and free of the same size, on one thread.
#include "CmpMemPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void poolGetPut(benchmark::State &state, RTS_UI32 options)
{
    const RTS_SIZE size = static_cast<RTS_SIZE>(state.range(0));
    MemPoolConfiguration cfg{};
    cfg.options = MEM_POOL_DYNAMIC | options;
    cfg.config.dynamic = {"Bench", 16, size};
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreate(&cfg, &r);
    for (auto _ : state)
    {
        void *p = MemPoolGetBlock(h, nullptr);
        benchmark::DoNotOptimize(p);
        MemPoolPutBlock(p);
    }
    MemPoolDelete(h, "Bench");
}

void BM_MemPoolGetPut(benchmark::State &state)
{
    poolGetPut(state, MEM_POOL_NO_SEMAPHORE);
}

// The same with the pool's own lock, as pools have once the component is up.
void BM_MemPoolGetPutLocked(benchmark::State &state)
{
    INIT_STRUCT init{};
    CmpMemPool__Entry(&init);
    init.pfHookFunction(CH_INIT_SYSTEM, 0, 0);
    poolGetPut(state, 0);
    init.pfHookFunction(CH_EXIT, 0, 0);
    init.pfHookFunction(CH_EXIT_SYSTEM, 0, 0);
}

void BM_MallocFree(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void *p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}

BENCHMARK(BM_MemPoolGetPut)->Arg(64)->Arg(512);
BENCHMARK(BM_MemPoolGetPutLocked)->Arg(64)->Arg(512);
BENCHMARK(BM_MallocFree)->Arg(64)->Arg(512);

} // namespace
