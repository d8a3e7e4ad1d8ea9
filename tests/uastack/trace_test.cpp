// The trace: which levels each mask lets through, the hook receiving every
// line exactly once from several threads, and stderr without a hook.
#include <uastack/opcua_string.h>
#include <uastack/opcua_trace.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The mutex covers additions made by several threads at once. Tests read the lines without it,
// which is correct only once the tracing threads have been joined.
struct Received
{
    std::mutex mutex;
    std::vector<std::pair<OpcUa_UInt32, std::string>> lines;
};

Received g_received;

// Expands the text before taking the lock, so threads hold it only for the append. Lines of 256
// characters or more would be cut.
OpcUa_Void recordingHook(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list args)
{
    char text[256];
    OpcUa_StringA_vsnprintf(text, sizeof(text), format, args);
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.lines.emplace_back(level, text);
}

class Trace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is global and still holds the lines of the test before.
        g_received.lines.clear();
        g_OpcUa_P_TraceHook = recordingHook;
        // Switched on after the hook is in place, so no line can slip out to stderr.
        OpcUa_Trace_Toggle(OpcUa_True);
    }
    void TearDown() override
    {
        g_OpcUa_P_TraceHook = nullptr;
        OpcUa_Trace_Toggle(OpcUa_False);
        OpcUa_Trace_ChangeTraceLevel(0x30);
    }
};

const OpcUa_UInt32 kLevels[] = {OPCUA_TRACE_LEVEL_ERROR, OPCUA_TRACE_LEVEL_WARNING, OPCUA_TRACE_LEVEL_SYSTEM,
                                OPCUA_TRACE_LEVEL_INFO,  OPCUA_TRACE_LEVEL_DEBUG,   OPCUA_TRACE_LEVEL_CONTENT};

struct MaskCase
{
    const char* name;
    OpcUa_UInt32 mask;
    // Differs from the mask in the "all" row: the test sends just six levels, whose bits together
    // make 0x3F, so the higher bits of 0xFFFFFFFF have nothing to let through.
    OpcUa_UInt32 emitted;   // the level bits that get through
};

// The masks the SDK sets.
const MaskCase kMasks[] = {
    {"errors", 0x20, 0x20},   {"warnings", 0x30, 0x30}, {"system", 0x38, 0x38},       {"info", 0x3C, 0x3C},
    {"debug", 0x3E, 0x3E},    {"content", 0x3F, 0x3F},  {"all", 0xFFFFFFFF, 0x3F},    {"none", 0, 0},
};

// Adds only the parameter interface. TestWithParam would bring in a second ::testing::Test base
// beside the one of the fixture.
class TraceMask : public Trace, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(TraceMask, EmitsTheLevelsOfTheMask)
{
    OpcUa_Trace_ChangeTraceLevel(GetParam().mask);
    for (OpcUa_UInt32 level : kLevels) {
        OpcUa_Trace_Imp(level, "level %u\n", level);
    }
    OpcUa_UInt32 emitted = 0;
    for (const auto& line : g_received.lines) {
        EXPECT_EQ(line.second, "level " + std::to_string(line.first) + "\n");
        // Checked before the OR, which would hide a repeated level.
        EXPECT_EQ(emitted & line.first, 0u) << "each line once";
        emitted |= line.first;
    }
    EXPECT_EQ(emitted, GetParam().emitted);
}

INSTANTIATE_TEST_SUITE_P(Core, TraceMask, ::testing::ValuesIn(kMasks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Trace, OffEmitsNothing)
{
    // Lets all levels through, so only the switch can be what hides the line.
    OpcUa_Trace_ChangeTraceLevel(0xFFFFFFFF);
    EXPECT_EQ(OpcUa_Trace_Toggle(OpcUa_False), OpcUa_Good);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "hidden\n");
    EXPECT_TRUE(g_received.lines.empty());
    EXPECT_EQ(OpcUa_Trace_Toggle(OpcUa_True), OpcUa_Good);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "shown\n");
    EXPECT_EQ(g_received.lines.size(), 1u);
}

TEST_F(Trace, HookGetsEveryLineOnceFromSeveralThreads)
{
    OpcUa_Trace_ChangeTraceLevel(0x3F);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // Thread and line number make each text unique, so the map below shows both kinds
                // of error: a lost line lowers the 800 distinct entries, and a repeated one has a
                // count above 1.
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "thread %d line %d\n", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::map<std::string, int> counts;
    for (const auto& line : g_received.lines) {
        ++counts[line.second];
    }
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const auto& entry : counts) {
        EXPECT_EQ(entry.second, 1) << entry.first;
    }
}

OpcUa_Void reentrantHook(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list args)
{
    // The hook may call back into the layer: no layer lock is held while it runs.
    OpcUa_Trace_ChangeTraceLevel(0x3F);
    // Only an error traces again, and it does so as a warning. The nested call therefore skips
    // this branch and the recursion ends after one level.
    if (level == OPCUA_TRACE_LEVEL_ERROR) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "nested\n");
    }
    // Recorded after the nested call has returned, so "nested" comes before "outer". The order
    // also means the non-recursive mutex is never locked twice by one thread.
    recordingHook(level, format, args);
}

TEST_F(Trace, HookMayCallTheLayer)
{
    // Replaces the hook set by SetUp; TearDown removes whichever is installed.
    g_OpcUa_P_TraceHook = reentrantHook;
    OpcUa_Trace_ChangeTraceLevel(0x3F);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "outer\n");
    ASSERT_EQ(g_received.lines.size(), 2u);
    EXPECT_EQ(g_received.lines[0].second, "nested\n");
    EXPECT_EQ(g_received.lines[1].second, "outer\n");
}

TEST_F(Trace, WithoutHookLinesGoToStderr)
{
    g_OpcUa_P_TraceHook = nullptr;
    // Only errors pass, so the info line must be missing from the captured text.
    OpcUa_Trace_ChangeTraceLevel(0x20);
    ::testing::internal::CaptureStderr();
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "connection %s lost\n", "opc.tcp://x");
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "filtered\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "connection opc.tcp://x lost\n");
}

} // namespace
