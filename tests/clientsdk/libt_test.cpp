// The SDK trace front end: its switch and levels, the cut of long lines, and the
// stack's lines routed in with their masks, level map, prefix and bounds.

#include <clientsdk/libt.h>
#include <qvtest/tracerecorder.h>

#include "libt_p.h"

#include <uastack/opcua_trace.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using UaClientSdk::LibT;

namespace {

using Line = qvtest::TraceRecorder::Line;
using RecordingHook = qvtest::TraceRecorder;

// Sends trace lines into m_hook. Level, hook and switches are process-wide, so a test that
// installs a hook of its own must put m_hook back before it ends.
class LibTTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UaTrace::setBufferedTrace(OpcUa_False, 3);
        UaTrace::setTraceHook(&m_hook);
        UaTrace::setHookOnly(OpcUa_True);
        LibT::setTraceActive(true);
    }
    void TearDown() override
    {
        LibT::setStackTraceActive(false);
        UaClientSdk::setLibtStackFormatter(nullptr);
        LibT::setTraceActive(false);
        UaTrace::setTraceHook(nullptr);
        UaTrace::setHookOnly(OpcUa_False);
    }
    static void setLevel(OpcUa_Int32 level) { UaTrace::setBufferedTrace(OpcUa_False, level); }

    RecordingHook m_hook;
};

using Entry = void (*)(const char*, ...);
// The order matters: the entry at index i writes at level i + 1, from traceError at 1 to traceData
// at 7, and the tests count on it.
const Entry kEntries[] = {LibT::traceError,         LibT::traceWarning,   LibT::traceInfo, LibT::traceInterfaceCall,
                          LibT::traceCtorDtor,      LibT::traceProgramFlow, LibT::traceData};

TEST_F(LibTTest, EachEntryWritesAtItsLevelWhenTheLevelReachesIt)
{
    for (OpcUa_Int32 level = 1; level <= 7; ++level) {
        setLevel(level);
        // A new hook per level starts the count at zero.
        RecordingHook hook;
        UaTrace::setTraceHook(&hook);
        for (int entry = 0; entry < 7; ++entry)
            kEntries[entry]("line %d", entry + 1);
        std::vector<Line> lines = hook.lines();
        // Must stop the test on a mismatch, since the loop below indexes up to level - 1.
        ASSERT_EQ(lines.size(), static_cast<size_t>(level)) << "level " << level;
        for (OpcUa_Int32 n = 1; n <= level; ++n) {
            EXPECT_EQ(lines[n - 1].level, n);
            EXPECT_EQ(lines[n - 1].text, "line " + std::to_string(n));
        }
    }
    // The last local hook is gone by now, so the global pointer goes back to the fixture's.
    UaTrace::setTraceHook(&m_hook);
}

TEST_F(LibTTest, SwitchedOffWritesNothingButStackLinesStillPass)
{
    setLevel(7);
    LibT::setTraceActive(false);
    EXPECT_FALSE(LibT::isTraceActive());
    for (Entry entry : kEntries)
        entry("silent");
    // Stack lines have their own switch. Turned on at level 7 it lets every stack level through,
    // although the SDK switch is off.
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "stack %s\n", "fault");
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 1);
    EXPECT_EQ(lines[0].text, "[uastack] stack fault");
}

TEST_F(LibTTest, LongTextIsCutTo1899Characters)
{
    setLevel(3);
    const std::string text(3000, 'x');
    LibT::traceError("%s", text.c_str());
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, text.substr(0, 1899));
}

TEST(LibTTables, StackMaskPerSdkLevel)
{
    // Indexed by SDK level. Level 2 gives 48 = 0x20 + 0x10, errors and warnings; level 3 adds 0x08
    // and 0x04 for 60. Levels outside 1 to 7 give 0.
    const OpcUa_UInt32 expected[] = {0, 32, 48, 60, 62, 62, 63, 0xFFFFFFFFu, 0};
    for (OpcUa_Int32 level = 0; level <= 8; ++level)
        EXPECT_EQ(LibT::stackMaskForLevel(level), expected[level]) << "level " << level;
    EXPECT_EQ(LibT::stackMaskForLevel(-1), 0u);
}

TEST(LibTTables, SdkLevelPerStackLevelBit)
{
    const struct
    {
        OpcUa_UInt32 bit;
        // Only the six single bits from 0x01 to 0x20 have a level of their own; an unknown bit, a
        // combination such as 0x03 and 0 all count as errors, level 1.
        OpcUa_Int32 level;
    } rows[] = {{0x01, 7}, {0x02, 6}, {0x04, 4}, {0x08, 4}, {0x10, 2}, {0x20, 1}, {0x40, 1}, {0x03, 1}, {0, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(LibT::sdkLevelForStackLevel(row.bit), row.level) << "bit " << row.bit;
}

// The mask the stack receives, seen through which of its lines get through.
TEST_F(LibTTest, StackTraceOnSetsTheMaskOfTheSdkLevelAtThatMoment)
{
    for (OpcUa_Int32 level = 1; level <= 7; ++level) {
        setLevel(level);
        ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
        setLevel(1); // a later change leaves the mask alone
        RecordingHook hook;
        UaTrace::setTraceHook(&hook);
        OpcUa_UInt32 passed = 0;
        // Tries all 32 bits one by one; the loop ends when the shift pushes the last bit out and
        // leaves 0.
        for (OpcUa_UInt32 bit = 1; bit != 0; bit <<= 1) {
            const size_t before = hook.lines().size();
            OpcUa_Trace_Imp(bit, "bit\n");
            if (hook.lines().size() > before)
                passed |= bit;
        }
        EXPECT_EQ(passed, LibT::stackMaskForLevel(level)) << "level " << level;
        ASSERT_EQ(LibT::setStackTraceActive(false), OpcUa_Good);
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "after off\n");
        // One line came through per bit of the mask, so an unchanged count proves the line after
        // switching off was dropped. For level 3, mask 60, that is four lines.
        EXPECT_EQ(hook.lines().size(), static_cast<size_t>(__builtin_popcount(passed)));
        EXPECT_EQ(g_OpcUa_P_TraceHook, nullptr);
    }
    UaTrace::setTraceHook(&m_hook);
}

TEST_F(LibTTest, StackLinesArePrefixedMappedAndLoseTheirLastCharacter)
{
    setLevel(7);
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    setLevel(1); // stack lines are forced past the base level
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "warn %d\n", 1);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "system\n");
    // The last character goes whatever it is: a newline normally, but the "r" here, and a lone
    // newline leaves just the prefix.
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "error");
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_CONTENT, "\n");
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, 2);
    EXPECT_EQ(lines[0].text, "[uastack] warn 1");
    EXPECT_EQ(lines[1].level, 4);
    EXPECT_EQ(lines[1].text, "[uastack] system");
    EXPECT_EQ(lines[2].level, 1);
    EXPECT_EQ(lines[2].text, "[uastack] erro");
    EXPECT_EQ(lines[3].level, 7);
    EXPECT_EQ(lines[3].text, "[uastack] ");
}

TEST_F(LibTTest, LongStackTextKeeps1789Characters)
{
    setLevel(7);
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    // Longer than the buffer, so the cut falls before the newline and the character dropped at the
    // end is an "s".
    const std::string text(2500, 's');
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "%s\n", text.c_str());
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 1u);
    // 1789 stored by the formatter, the last of them dropped.
    EXPECT_EQ(lines[0].text, "[uastack] " + text.substr(0, 1788));
}

OpcUa_Int32 overclaimingFormatter(OpcUa_CharA* buffer, OpcUa_UInt32 size, const OpcUa_CharA*, va_list)
{
    // strncpy fills the rest of the buffer with zeros, so the real text ends after "abc" whatever
    // length is reported.
    std::strncpy(buffer, "abc", size);
    return 100000; // far past the buffer
}

OpcUa_Int32 failingFormatter(OpcUa_CharA* buffer, OpcUa_UInt32, const OpcUa_CharA*, va_list)
{
    // Leaves a character behind to show that text from a failed call is not used.
    buffer[0] = 'q';
    return -1;
}

TEST_F(LibTTest, FormatterReportBeyondTheBufferWritesNothingOutsideIt)
{
    setLevel(7);
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    UaClientSdk::setLibtStackFormatter(overclaimingFormatter);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "ignored\n");
    UaClientSdk::setLibtStackFormatter(failingFormatter);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "ignored\n");
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 2u);
    // The last character is taken off the real text, not at the claimed length: "abc" becomes
    // "ab".
    EXPECT_EQ(lines[0].text, "[uastack] ab");
    EXPECT_EQ(lines[1].text, "[uastack] ");
}

TEST_F(LibTTest, LinesOfSeveralThreadsStayWhole)
{
    setLevel(7);
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Four threads write 50 SDK lines and 50 stack lines each, which makes the 400
            // expected below.
            for (int i = 0; i < 50; ++i) {
                LibT::traceData("sdk %d %d", t, i);
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "stack %d %d\n", t, i);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<Line> lines = m_hook.lines();
    ASSERT_EQ(lines.size(), 400u);
    // Checks only how each line begins, as the order between threads is not fixed.
    for (const Line& line : lines)
        EXPECT_TRUE(line.text.rfind("sdk ", 0) == 0 || line.text.rfind("[uastack] stack ", 0) == 0) << line.text;
}

} // namespace
