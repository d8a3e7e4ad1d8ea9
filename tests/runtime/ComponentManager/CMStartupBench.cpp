// Start-up and shutdown of the real component manager over the runtime's service
// components, a cost every process and every runtime test pays. A CRC over 4 KiB runs in
// the same binary as the anchor for the ratio.
#include "CmpChecksum.h"
#include "CmpEventMgr.h"
#include "CmpLog.h"
#include "CmpMemPool.h"
#include "CmpMgr.h"
#include "CmpSettings.h"
#include "SysCpuHandling.h"
#include "SysDir.h"
#include "SysFile.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"
#include "SysTimeRtc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

RTS_RESULT QuietSink(RTS_HANDLE, CMPID, RTS_I32, RTS_RESULT, RTS_I32, const char *, va_list *)
{
    return ERR_OK;
}

const StaticComponent kRows[] = {
    {"SysMem", SysMem__Entry, 0},         {"CmpMemPool", CmpMemPool__Entry, 0},
    {"SysSem", SysSem__Entry, 0},         {"SysTime", SysTime__Entry, 0},
    {"CmpLog", CmpLog__Entry, 0},         {"CmpSettings", CmpSettings__Entry, 0},
    {"SysCpuHandling", SysCpuHandling__Entry, 0}, {"SysTimeRtc", SysTimeRtc__Entry, 0},
    {"CmpEventMgr", CmpEventMgr__Entry, 0}, {"CmpChecksum", CmpChecksum__Entry, 0},
    {"SysFile", SysFile__Entry, 0},       {"SysDir", SysDir__Entry, 0},
    {"", nullptr, 0},
};

void BM_CmStartStop(benchmark::State &state)
{
    PF_RTS_LOG_SINK old = RtsLogSetSink(QuietSink);
    for (auto _ : state) {
        if (CMInit3(nullptr, kRows, CM_INIT_SETTINGS_OPTIONAL) != ERR_OK) {
            state.SkipWithError("CMInit3 failed");
            break;
        }
        CMExit();
    }
    RtsLogSetSink(old);
}
BENCHMARK(BM_CmStartStop)->Unit(benchmark::kMicrosecond);

void BM_Crc32Anchor(benchmark::State &state)
{
    std::vector<RTS_UI8> data(4096, 0x5A);
    for (auto _ : state) {
        RTS_UI32 crc = CRC32Update(CRC32Init(), data.data(), data.size());
        benchmark::DoNotOptimize(crc);
    }
}
BENCHMARK(BM_Crc32Anchor)->Unit(benchmark::kMicrosecond);

} // namespace
