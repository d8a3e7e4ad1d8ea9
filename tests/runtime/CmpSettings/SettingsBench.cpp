// Key lookup through the settings interface when a section holds a comment line of ';' and n
// '[' characters (Arg: n). The anchor is the same lookup over a comment line of n plain
// letters: with one pass over the body both grow linearly, so the bracket figure stays close to
// the anchor and 100k costs about ten times 10k.
#include "SettingsBackend.h"
#include "rtstest/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void lookup(benchmark::State &state, char fill)
{
    rtstest::TempDir dir;
    std::string text = "[A]\n;" + std::string(static_cast<size_t>(state.range(0)), fill) + "\nk=5\n";
    if (SettgSetDatabaseName(dir.write("m.ini", text).c_str()) != ERR_OK) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        RTS_I32 v = 0;
        benchmark::DoNotOptimize(SettgGetIntValue("A", "k", &v, 0, 0));
        if (v != 5) {
            state.SkipWithError("key not found");
            break;
        }
    }
    SettgBeExit();
}

void BM_LookupPastBracketComment(benchmark::State &state)
{
    lookup(state, '[');
}

void BM_LookupPastPlainComment(benchmark::State &state)
{
    lookup(state, 'x');
}

BENCHMARK(BM_LookupPastPlainComment)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPastBracketComment)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
