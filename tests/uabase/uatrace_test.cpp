// The SDK trace: header, line format, rotation and backups, buffering, hooks,
// the error file, and writers on several threads.

// GCC 12 warns inside <regex> at -O1 with sanitizers (a false maybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <fstream>
#include <uabase/uatrace.h>

#include "uafiles_fixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

using namespace uafilestest;

namespace {

// Matches a whole line such as "12:00:00.000Z|3|1A2B* text": time, level 1 to 7, four or more
// upper-case hex digits, then the message. The Z is optional, so UTC and local lines both pass,
// but a line with a date in front does not.
const std::regex kLine(R"(^\d\d:\d\d:\d\d\.\d{3}Z?\|[1-7]\|[0-9A-F]{4,}\* .*)");

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line feed and yields no extra line for a final one: "a\nb\n" gives 2
    // lines, so callers can compare exact counts.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The header ends with the "**" line.
std::vector<std::string> bodyLines(const std::string& text)
{
    std::vector<std::string> lines = splitLines(text);
    // Only a line that is exactly "**" counts. Header lines such as "** Host: test" go on after
    // the stars and are passed over, so the tests' line counts do not depend on how long the
    // header is.
    auto end = std::find(lines.begin(), lines.end(), "**");
    // Text without a header end yields no lines at all, so a file holding only "previous run" adds
    // nothing to a count.
    if (end == lines.end())
        return {};
    return std::vector<std::string>(end + 1, lines.end());
}

// Holds its own copy of the text, so a recorded line stays readable after the hook call has
// returned.
struct Recorded
{
    OpcUa_Int32 level;
    std::string text;
};

// Collects what the trace hands to a hook. The mutex guards m_lines because
// WritersOnSeveralThreads has four threads calling traceOutput on one object.
class RecordingHook : public UaTraceHook
{
public:
    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved) override
    {
        EXPECT_EQ(reserved, 0);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({level, text});
    }
    std::vector<Recorded> lines()
    {
        // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
        // Each call copies again, and a later trace line does not show up in an earlier result.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<Recorded> m_lines;
};

// The trace is static state shared by the whole process, so a setting left behind by one test
// would change the next. Every test that opens a trace therefore runs on this fixture.
class Trace : public TempDirTest
{
protected:
    // Hooks go first because the tests register objects on their own stack, which are already gone
    // by now: nothing may trace between the end of a test body and these two calls. The trace is
    // closed before the base class tears down, so no log is still open at that point.
    void TearDown() override
    {
        UaTrace::setTraceHook(nullptr);
        UaTrace::setErrorTraceHook(nullptr);
        UaTrace::setHookOnly(OpcUa_False);
        UaTrace::setBufferedTrace(OpcUa_False, 0);
        UaTrace::setLocalTimeStamps(OpcUa_False);
        UaTrace::setDateInTimeStamps(OpcUa_False);
        UaTrace::setMaxBufferedLines(100);
        UaTrace::closeTrace();
        TempDirTest::TearDown();
    }
    UaString file(const std::string& relative) const { return UaString(path(relative).c_str()); }
    // Names of the entries directly in the test folder. directory_iterator gives no fixed order,
    // so they are sorted before being compared with a list.
    std::vector<std::string> traceFiles() const
    {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(m_root))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Pins the complete file text: 6 header lines and 8 trace lines make the 14 expected. The header
// is written when the trace opens, so the product version and the extra lines are set before
// initTrace.
TEST_F(Trace, GoldenHeaderAndLineFormat)
{
    UaTrace::setProductVersion("1.4.2");
    UaTrace::addHeaderLine("Host: test");
    UaTrace::addHeaderLine("Second line");
    ASSERT_EQ(UaTrace::initTrace(7, 1000, 5, file("trace.log"), "quenvale"), 0);
    EXPECT_TRUE(UaTrace::isTraceActive());
    EXPECT_EQ(UaTrace::getTraceLevel(), 7);
    UaTrace::traceError("error %d", 1);
    UaTrace::traceWarning("warning");
    UaTrace::traceInfo("info");
    UaTrace::traceInterfaceCall("call");
    UaTrace::traceCtorDtor("ctor");
    UaTrace::traceProgramFlow("flow");
    UaTrace::traceData("data %s", "x");
    UaTrace::writeTrace(3, "written", 0, OpcUa_False);

    // The trace is still open here, so this also requires each line to have reached the file by
    // the time its call returned.
    const std::vector<std::string> lines = splitLines(readFile("trace.log"));
    ASSERT_EQ(lines.size(), 14U);
    EXPECT_EQ(lines[0], "** quenvale: start trace");
    EXPECT_EQ(lines[1], "** Product version: 1.4.2");
    EXPECT_EQ(lines[2], "** Host: test");
    EXPECT_EQ(lines[3], "** Second line");
    // The day changes from run to run, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(\*\* Date: \d{4}-\d\d-\d\d)"))) << lines[4];
    EXPECT_EQ(lines[5], "**");
    const char* texts[] = {"error 1", "warning", "info", "call", "ctor", "flow", "data x", "written"};
    // The level each call above must write, in call order. The last entry is the 3 passed to
    // writeTrace.
    const int levels[] = {1, 2, 3, 4, 5, 6, 7, 3};
    for (int i = 0; i < 8; ++i) {
        const std::string& line = lines[6 + i];
        EXPECT_TRUE(std::regex_match(line, kLine)) << line;
        EXPECT_NE(line.find("|" + std::to_string(levels[i]) + "|"), std::string::npos) << line;
        // The first "* " in a line ends the prefix, so the rest is the bare message.
        EXPECT_EQ(line.substr(line.find("* ") + 2), texts[i]);
    }
    // With a trace already open, a second initTrace is refused; moving to another file is the job
    // of changeTrace.
    EXPECT_EQ(UaTrace::initTrace(7, 1000, 5, file("other.log"), "again"), -1);
}

// Both switches act on the next line without reopening the file. The four lines cover every
// combination: a T joins date and time, and Z marks UTC only. regex_match needs the whole line to
// fit, so a stray Z on a local line would fail.
TEST_F(Trace, TimeStampForms)
{
    ASSERT_EQ(UaTrace::initTrace(3, 1000, 5, file("t.log"), "app"), 0);
    UaTrace::traceInfo("utc");
    UaTrace::setDateInTimeStamps(OpcUa_True);
    UaTrace::traceInfo("utc with date");
    UaTrace::setLocalTimeStamps(OpcUa_True);
    UaTrace::traceInfo("local with date");
    UaTrace::setDateInTimeStamps(OpcUa_False);
    UaTrace::traceInfo("local");
    const std::vector<std::string> body = bodyLines(readFile("t.log"));
    ASSERT_EQ(body.size(), 4U);
    const std::string thread = R"(\|3\|[0-9A-F]{4,}\* )";
    EXPECT_TRUE(std::regex_match(body[0], std::regex(R"(\d\d:\d\d:\d\d\.\d{3}Z)" + thread + "utc"))) << body[0];
    EXPECT_TRUE(std::regex_match(body[1], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)" + thread + "utc with date")))
        << body[1];
    EXPECT_TRUE(std::regex_match(body[2], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})" + thread + "local with date")))
        << body[2];
    EXPECT_TRUE(std::regex_match(body[3], std::regex(R"(\d\d:\d\d:\d\d\.\d{3})" + thread + "local"))) << body[3];
}

TEST_F(Trace, TenEntriesHoldHeaderAndEightLines)
{
    writeFile("trace.log", "previous run\n");
    ASSERT_EQ(UaTrace::initTrace(3, 10, 5, file("trace.log"), "app"), 0);
    // Opening the trace already counts as a rotation: the file left by the previous run becomes
    // backup 1 instead of being overwritten.
    EXPECT_EQ(readFile("trace_1.log"), "previous run\n");
    for (int i = 1; i <= 9; ++i)
        UaTrace::traceInfo("line %d", i);
    const std::vector<std::string> first = bodyLines(readFile("trace_1.log"));
    ASSERT_EQ(first.size(), 8U);
    EXPECT_NE(first.back().find("line 8"), std::string::npos);
    // The second rotation moves the old backup 1 to 2 before the full file takes its place as 1.
    EXPECT_EQ(readFile("trace_2.log"), "previous run\n");
    const std::vector<std::string> current = bodyLines(readFile("trace.log"));
    ASSERT_EQ(current.size(), 1U);
    EXPECT_NE(current[0].find("line 9"), std::string::npos);
}

// 200 lines at 8 a file fill 25 files, far more than the live one and 5 backups can hold, so the
// oldest must be deleted along the way.
TEST_F(Trace, ManyRotationsKeepFiveBackups)
{
    ASSERT_EQ(UaTrace::initTrace(3, 10, 5, file("trace.log"), "app"), 0);
    for (int i = 0; i < 200; ++i)
        UaTrace::traceInfo("line %d", i);
    const std::vector<std::string> expected = {"trace.log",   "trace_1.log", "trace_2.log",
                                               "trace_3.log", "trace_4.log", "trace_5.log"};
    EXPECT_EQ(traceFiles(), expected);
    // Backup 1 is the newest.
    const std::vector<std::string> newest = bodyLines(readFile("trace_1.log"));
    ASSERT_FALSE(newest.empty());
    const std::vector<std::string> oldest = bodyLines(readFile("trace_5.log"));
    ASSERT_FALSE(oldest.empty());
    // The number after the last space tells which line it was. Each backup holds 8 lines in a row,
    // so the last numbers of backups 5 and 1 lie 4 * 8 = 32 apart, with the smaller in backup 5.
    EXPECT_LT(std::stoi(oldest.back().substr(oldest.back().rfind(' ') + 1)),
              std::stoi(newest.back().substr(newest.back().rfind(' ') + 1)));
}

// The file name and backup number go in; backup is the name that must come out.
struct BackupCase { const char* name; const char* file; unsigned n; const char* backup; };
// "_n" goes before the last dot of the last path component, so "a.b.log" with 5 gives "a.b_5.log".
// A name without a dot gets ".log" added, and the dot in a folder such as ".config" must not be
// taken for an extension.
const BackupCase kBackups[] = {
    {"extension", "trace.log", 3, "trace_3.log"},
    {"folder_and_extension", "/var/log/trace.txt", 1, "/var/log/trace_1.txt"},
    {"dotless", "trace", 2, "trace_2.log"},
    {"dotless_below_dotted_folder", "/home/u/.config/trace", 4, "/home/u/.config/trace_4.log"},
    {"two_dots", "a.b.log", 5, "a.b_5.log"},
};
class BackupNames : public ::testing::TestWithParam<BackupCase> {};
// Works on names alone and touches no file, so the rows may use absolute paths.
TEST_P(BackupNames, SplitInTheLastComponent)
{
    EXPECT_STREQ(UaTrace::backupFileName(GetParam().file, GetParam().n).toUtf8(), GetParam().backup);
}
// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Trace, BackupNames, ::testing::ValuesIn(kBackups),
                         [](const auto& info) { return std::string(info.param.name); });

// The live file keeps its dotless name while its backups gain ".log", all in the same folder.
TEST_F(Trace, DotlessNameBelowDottedFolderRotatesBeside)
{
    // The folder has to exist first: initTrace fails when it is missing, as UnopenableFileFails
    // shows.
    std::filesystem::create_directories(path("my.config"));
    ASSERT_EQ(UaTrace::initTrace(3, 10, 2, file("my.config/trace"), "app"), 0);
    for (int i = 0; i < 30; ++i)
        UaTrace::traceInfo("line %d", i);
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(path("my.config")))
        inFolder.push_back(entry.path().filename().string());
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{"trace", "trace_1.log", "trace_2.log"}));
    // Three full files take 24 of the 30 lines and leave 6 in the live file. With 2 backups
    // allowed, the first of the three has been deleted.
    EXPECT_EQ(bodyLines(readFile("my.config/trace")).size(), 30U - 3 * 8);
}

// When the old log cannot be moved out of the way, opening still succeeds and its content must
// survive, with new lines added at the end.
TEST_F(Trace, LiveFileThatCannotMoveIsAppended)
{
    writeFile("trace.log", "kept line\n");
    // Backup 1 cannot be deleted or replaced: a folder that is not empty.
    std::filesystem::create_directories(path("trace_1.log/x"));
    ASSERT_EQ(UaTrace::initTrace(3, 100, 1, file("trace.log"), "app"), 0);
    UaTrace::traceInfo("new line");
    const std::vector<std::string> lines = splitLines(readFile("trace.log"));
    // The header may stand between the two lines, so only a lower bound is checked.
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[0], "kept line");
    EXPECT_NE(lines.back().find("new line"), std::string::npos);
}

// Lines traced before a file is open are kept in memory and written out once one opens.
TEST_F(Trace, BufferedLinesKeepTheLastTenAfterTheHeader)
{
    UaTrace::setBufferedTrace(OpcUa_True, 3);
    // Asks for 4 lines, yet 10 are kept below: smaller values are raised to a minimum of 10.
    UaTrace::setMaxBufferedLines(4);
    for (int i = 1; i <= 12; ++i)
        UaTrace::traceInfo("buffered %d", i);
    // Level 4 is above the buffer's level 3, so this line must not push out one of the ten.
    UaTrace::traceInterfaceCall("above the level");
    EXPECT_EQ(UaTrace::bufferedTrace().size(), 10U);
    ASSERT_EQ(UaTrace::initTrace(3, 1000, 5, file("trace.log"), "app"), 0);
    EXPECT_TRUE(UaTrace::bufferedTrace().empty());
    UaTrace::traceInfo("after");
    const std::vector<std::string> body = bodyLines(readFile("trace.log"));
    ASSERT_EQ(body.size(), 11U);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(std::regex_match(body[i], kLine)) << body[i];
        EXPECT_EQ(body[i].substr(body[i].find("* ") + 2), "buffered " + std::to_string(i + 3));
    }
}

TEST_F(Trace, BufferSwitchedOffDropsLines)
{
    UaTrace::setBufferedTrace(OpcUa_True, 3);
    UaTrace::traceInfo("one");
    UaTrace::traceInfo("two");
    EXPECT_EQ(UaTrace::bufferedTrace().size(), 2U);
    UaTrace::clearBufferedTrace();
    EXPECT_TRUE(UaTrace::bufferedTrace().empty());
    UaTrace::traceInfo("three");
    // One line is waiting here, so the check below shows that switching off discards it rather
    // than keeping it for a later file.
    UaTrace::setBufferedTrace(OpcUa_False, 3);
    EXPECT_TRUE(UaTrace::bufferedTrace().empty());
}

// The two hooks filter differently: the trace hook follows the trace level and the force flag,
// while the error hook takes levels 1 to 3 even with no trace open.
TEST_F(Trace, LevelsReachHooksAndFiles)
{
    RecordingHook hook;
    RecordingHook errorHook;
    UaTrace::setTraceHook(&hook);
    UaTrace::setErrorTraceHook(&errorHook);
    // No trace level yet: the error hook still sees levels 1 to 3.
    UaTrace::traceError("early error");
    UaTrace::traceData("early data");
    EXPECT_TRUE(hook.lines().empty());
    ASSERT_EQ(errorHook.lines().size(), 1U);
    EXPECT_EQ(errorHook.lines()[0].level, 1);
    EXPECT_EQ(errorHook.lines()[0].text, "early error");

    ASSERT_EQ(UaTrace::initTrace(3, 1000, 5, file("trace.log"), "app"), 0);
    UaTrace::traceInfo("info");
    UaTrace::traceInterfaceCall("not written");
    // Level 6 is above the trace level 3; the last argument forces the line through to the file
    // and the trace hook.
    UaTrace::writeTrace(6, "forced", 0, OpcUa_True);
    ASSERT_EQ(hook.lines().size(), 2U);
    EXPECT_EQ(hook.lines()[1].text, "forced");
    // "early error" and "info" make two. The forced line does not reach the error hook, because
    // its level is 6.
    EXPECT_EQ(errorHook.lines().size(), 2U);
    const std::vector<std::string> body = bodyLines(readFile("trace.log"));
    ASSERT_EQ(body.size(), 2U);
    EXPECT_NE(body[1].find("|6|"), std::string::npos);

    UaTrace::setHookOnly(OpcUa_True);
    EXPECT_EQ(UaTrace::hookOnly(), OpcUa_True);
    UaTrace::traceInfo("hooks only");
    EXPECT_EQ(hook.lines().back().text, "hooks only");
    // Still the two lines from before: with hook-only set, the file gets nothing.
    EXPECT_EQ(bodyLines(readFile("trace.log")).size(), 2U);

    std::string longText(3000, 'x');
    UaTrace::setHookOnly(OpcUa_False);
    UaTrace::traceInfo("%s", longText.c_str());
    // The 3000 characters arrive cut to 1899. The hook receives the message without the time and
    // level prefix, so this is the limit on the text itself.
    EXPECT_EQ(hook.lines().back().text.size(), 1899U);
}

// changeTrace needs an open trace. Naming the current file keeps its content, while naming another
// one starts that file afresh.
TEST_F(Trace, ChangeTraceKeepsOrTruncates)
{
    EXPECT_EQ(UaTrace::changeTrace(3, 10, 5, file("trace.log")), -1);
    ASSERT_EQ(UaTrace::initTrace(3, 1000, 5, file("trace.log"), "app"), 0);
    UaTrace::traceInfo("first");
    ASSERT_EQ(UaTrace::changeTrace(5, 1000, 5, file("trace.log")), 0);
    EXPECT_EQ(UaTrace::getTraceLevel(), 5);
    UaTrace::traceCtorDtor("second");
    // "first" was written before the change and "second" after it, so 2 lines prove the same file
    // was continued.
    EXPECT_EQ(bodyLines(readFile("trace.log")).size(), 2U);

    writeFile("other.log", "old content\n");
    ASSERT_EQ(UaTrace::changeTrace(5, 1000, 5, file("other.log")), 0);
    UaTrace::traceInfo("third");
    const std::vector<std::string> lines = splitLines(readFile("other.log"));
    // The application name given to initTrace is used again, as changeTrace takes none.
    EXPECT_EQ(lines[0], "** app: start trace");
    EXPECT_EQ(bodyLines(readFile("other.log")).size(), 1U);
    // Unlike initTrace, changeTrace makes no backup: the old content of the new target is gone.
    EXPECT_FALSE(exists("other_1.log"));
    EXPECT_EQ(bodyLines(readFile("trace.log")).size(), 2U);

    UaTrace::closeTrace();
    EXPECT_FALSE(UaTrace::isTraceActive());
    EXPECT_EQ(UaTrace::getTraceLevel(), 0);
}

// The error file works without initTrace and has its own filter: levels 1 to 3 are written and the
// level 4 call is left out.
TEST_F(Trace, ErrorFileTakesLevelsOneToThree)
{
    writeFile("errors.log", "last run\n");
    writeFile("errors.log.bak", "older run\n");
    ASSERT_EQ(UaTrace::initErrorTrace(file("errors.log"), "app"), 0);
    // There is a single backup, named by adding ".bak"; the older one is overwritten.
    EXPECT_EQ(readFile("errors.log.bak"), "last run\n");
    EXPECT_EQ(UaTrace::initErrorTrace(file("errors.log"), "app"), -1);
    UaTrace::traceError("bad");
    UaTrace::traceInfo("note");
    UaTrace::traceInterfaceCall("call");
    const std::vector<std::string> body = bodyLines(readFile("errors.log"));
    ASSERT_EQ(body.size(), 2U);
    EXPECT_TRUE(std::regex_match(body[0], kLine));
    EXPECT_EQ(body[1].substr(body[1].find("* ") + 2), "note");
}

TEST_F(Trace, UnopenableFileFails)
{
    EXPECT_EQ(UaTrace::initTrace(3, 1000, 5, file("missing/trace.log"), "app"), -1);
    EXPECT_FALSE(UaTrace::isTraceActive());
    EXPECT_EQ(UaTrace::initErrorTrace(file("missing/errors.log"), "app"), -1);
}

// The byte 0xFF never occurs in valid UTF-8, so such a name must be refused rather than converted
// into one that may belong to another file.
TEST_F(Trace, IllFormedNamesTouchNoFile)
{
    // The same bytes with a valid sequence in place of the bad one: a name that a
    // lossy conversion could have turned the ill-formed one into.
    std::ofstream(path("trace?.log")) << "kept";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // trace calls run.
    std::ofstream(path("trace\xff.log")) << "kept";
    const std::vector<std::string> before = traceFiles();
    EXPECT_EQ(UaTrace::initTrace(3, 1000, 5, file("trace\xff.log"), "app"), -1);
    EXPECT_EQ(UaTrace::initErrorTrace(file("trace\xff.log"), "app"), -1);
    ASSERT_EQ(UaTrace::initTrace(3, 1000, 5, file("trace.log"), "app"), 0);
    EXPECT_EQ(UaTrace::changeTrace(3, 1000, 5, file("trace\xff.log")), -1);
    UaTrace::closeTrace();
    std::vector<std::string> after = traceFiles();
    // trace.log comes from the valid initTrace above, so it is taken out before the lists are
    // compared.
    after.erase(std::remove(after.begin(), after.end(), "trace.log"), after.end());
    EXPECT_EQ(after, before);
    // Equal lists would not reveal a file that was emptied or appended to, so the contents are
    // checked as well.
    for (const char* name : {"trace?.log", "trace\xff.log"}) {
        std::ifstream in(path(name));
        std::string text;
        in >> text;
        EXPECT_EQ(text, "kept") << name;
    }
}

TEST_F(Trace, WritersOnSeveralThreads)
{
    RecordingHook errorHook;
    UaTrace::setErrorTraceHook(&errorHook);
    // 600 lines at no more than 50 a file need only a dozen or so files, well below the 100
    // backups, so rotation deletes none of the lines counted below. Level 7 lets traceData
    // through.
    ASSERT_EQ(UaTrace::initTrace(7, 50, 100, file("trace.log"), "app"), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 150; ++i) {
                if (i % 3 == 0)
                    UaTrace::traceError("thread %d error %d", t, i);
                else
                    UaTrace::traceData("thread %d data %d", t, i);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    size_t total = 0;
    for (const std::string& name : traceFiles()) {
        for (const std::string& line : bodyLines(readFile(name))) {
            EXPECT_TRUE(std::regex_match(line, kLine)) << line;
            ++total;
        }
    }
    // 4 threads with 150 lines each. The pattern check on each line also catches two writers mixed
    // into one line.
    EXPECT_EQ(total, 600U);
    // i % 3 == 0 holds for 50 of 150 values, so 4 threads send 200 errors; the level 7 data lines
    // must not reach this hook.
    EXPECT_EQ(errorHook.lines().size(), 200U);
}

} // namespace
