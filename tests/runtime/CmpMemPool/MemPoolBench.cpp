// A block from a pool and back, against malloc and free of the same size, on one thread.
//
// Pools have their semaphore once the component is up, so BM_MemPoolGetPut measures that; the
// variant without one is for comparison. Built twice: as it stands (a process with one thread)
// and with a second thread kept waiting for the whole run, so that every lock takes its
// multi-threaded path (the "_threads" executable).
#include "CmpMemPool.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

#ifdef MEMPOOL_BENCH_SECOND_THREAD
struct SecondThread
{
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::thread t{[this] {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [this] { return stop; });
    }};
    ~SecondThread()
    {
        {
            std::lock_guard<std::mutex> l(m);
            stop = true;
        }
        cv.notify_one();
        t.join();
    }
} g_secondThread;
#endif

void poolGetPut(benchmark::State &state, RTS_UI32 options)
{
    INIT_STRUCT init{};
    CmpMemPool__Entry(&init);
    init.pfHookFunction(CH_INIT_SYSTEM, 0, 0);
    const RTS_SIZE size = static_cast<RTS_SIZE>(state.range(0));
    MemPoolConfiguration cfg{};
    cfg.options = MEM_POOL_DYNAMIC | options;
    cfg.config.dynamic = {"Bench", 16, size};
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreate(&cfg, &r);
    if (h == RTS_INVALID_HANDLE || ((options & MEM_POOL_NO_SEMAPHORE) == 0) == (MemPoolLock(h) != ERR_OK))
        state.SkipWithError("pool not as asked");
    MemPoolUnlock(h);
    for (auto _ : state)
    {
        void *p = MemPoolGetBlock(h, nullptr);
        benchmark::DoNotOptimize(p);
        MemPoolPutBlock(p);
    }
    MemPoolDelete(h, "Bench");
    init.pfHookFunction(CH_EXIT, 0, 0);
    init.pfHookFunction(CH_EXIT_SYSTEM, 0, 0);
}

void BM_MemPoolGetPut(benchmark::State &state)
{
    poolGetPut(state, 0);
}

void BM_MemPoolGetPutNoSemaphore(benchmark::State &state)
{
    poolGetPut(state, MEM_POOL_NO_SEMAPHORE);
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

// What a get and a put must write in any case: the zero fill and the 0xAA fill of the block.
void BM_FillsOnly(benchmark::State &state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void *p = std::malloc(size);
    for (auto _ : state)
    {
        std::memset(p, 0, size);
        benchmark::ClobberMemory();
        std::memset(p, 0xAA, size);
        benchmark::ClobberMemory();
    }
    std::free(p);
}

BENCHMARK(BM_MemPoolGetPut)->Arg(64)->Arg(512);
BENCHMARK(BM_MemPoolGetPutNoSemaphore)->Arg(64)->Arg(512);
BENCHMARK(BM_MallocFree)->Arg(64)->Arg(512);
BENCHMARK(BM_FillsOnly)->Arg(64)->Arg(512);

} // namespace
