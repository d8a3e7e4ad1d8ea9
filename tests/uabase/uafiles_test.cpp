// File engine, UaDir and UaFile in a fresh temporary folder.

#include <uabase/uaatomicfile.h>
#include <uabase/uadir.h>
#include <uabase/uafile.h>
#include <uabase/uafileengine.h>

#include "uafiles_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace uafilestest;

namespace {

// Collects the lines of the stack's trace while it lives.
class StackTraceCapture
{
public:
    // The line store is static and shared, so it is emptied first. Hook and level are in place
    // before tracing is switched on. Two captures alive at once would share one store, and the
    // second would wipe the lines of the first.
    StackTraceCapture()
    {
        s_lines.clear();
        g_OpcUa_P_TraceHook = &StackTraceCapture::hook;
        OpcUa_Trace_ChangeTraceLevel(0xFFFFFFFF);
        OpcUa_Trace_Toggle(OpcUa_True);
    }
    // Undoes the constructor in reverse: tracing stops before the hook goes, so the stack has no
    // trace call left to make through it. The level ends at 0x30 whatever it was before the
    // capture.
    ~StackTraceCapture()
    {
        OpcUa_Trace_Toggle(OpcUa_False);
        OpcUa_Trace_ChangeTraceLevel(0x30);
        g_OpcUa_P_TraceHook = nullptr;
    }
    const std::vector<std::string>& lines() const { return s_lines; }
    bool contains(const std::string& text) const
    {
        return std::any_of(s_lines.begin(), s_lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

private:
    // Static because the stack's hook is a plain function pointer without an object. The text is
    // formatted at once, as the argument list is valid during the call only. A line longer than
    // 511 characters is cut to fit the buffer.
    static void hook(OpcUa_UInt32, const OpcUa_CharA* format, va_list args)
    {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, format, args);
        s_lines.push_back(buf);
    }
    static std::vector<std::string> s_lines;
};
std::vector<std::string> StackTraceCapture::s_lines;

// Asks for the instance on each call instead of keeping a pointer, so it stays right after a test
// has called deleteInstance().
UaFileEngine& engine()
{
    return *UaFileEngine::instance();
}

class Files : public TempDirTest
{
};

// ---------------------------------------------------------------- UaDir paths

TEST(UaDirPaths, ConstructionAndSeparators)
{
    // An empty path and no path differ: the first becomes ".", while a default-constructed UaDir
    // keeps a null path.
    EXPECT_EQ(S(UaDir(W("")).path()), ".");
    EXPECT_TRUE(UaDir().path().isNull());
    // "\" is an ordinary file-name character here.
    EXPECT_EQ(S(UaDir(W("a\\b/c")).path()), "a\\b/c");
    EXPECT_EQ(S(UaDir::toNativeSeparators(W("a/b\\c"))), "a/b\\c");
    EXPECT_EQ(S(UaDir::fromNativeSeparators(W("a/b\\c"))), "a/b\\c");
    EXPECT_TRUE(UaDir::separator() == "/");
    EXPECT_TRUE(engine().isRelative(W("a/b")));
    // A leading backslash does not make a path absolute; "/" at the start does.
    EXPECT_TRUE(engine().isRelative(W("\\a")));
    EXPECT_FALSE(engine().isRelative(W("/a")));
    EXPECT_FALSE(engine().falseQuery());
}

struct ParentCase { const char* name; const char* path; const char* parent; };
// Without a slash the path comes back unchanged, so a loop climbing with parentPath() needs its
// own end condition. "/abc" is cut to an empty string, whereas an empty input gives the text S()
// shows for a null string. A trailing slash costs just itself: "a/b/" becomes "a/b".
const ParentCase kParent[] = {
    {"nested", "a/b/c", "a/b"},
    {"no_slash", "abc", "abc"},
    {"root_child", "/abc", ""},
    {"trailing_slash", "a/b/", "a/b"},
    {"empty", "", "<null>"},
};
class ParentPath : public ::testing::TestWithParam<ParentCase> {};
TEST_P(ParentPath, CutsAtLastSlash)
{
    EXPECT_EQ(S(UaDir::parentPath(W(GetParam().path))), GetParam().parent);
}
INSTANTIATE_TEST_SUITE_P(Files, ParentPath, ::testing::ValuesIn(kParent),
                         [](const auto& info) { return std::string(info.param.name); });

struct CanonicalCase { const char* name; const char* path; const char* expected; bool relative; };
// For rows marked relative, the expected text is what follows the working directory, not the whole
// result. The row "relative_up" is the exception, since its second ".." also removes the last part
// of that directory.
const CanonicalCase kCanonical[] = {
    {"absolute_plain", "/usr/lib", "/usr/lib", false},
    {"dot_segments", "/a/./b/../c", "/a/c", false},
    {"above_root", "/../..", "/", false},
    {"double_slashes", "//a///b/", "/a/b", false},
    {"relative", "x/y", "x/y", true},
    {"relative_up", "x/../../z", "z", true},
    {"dot", ".", "", true},
};
class CanonicalPath : public TempDirTest, public ::testing::WithParamInterface<CanonicalCase> {};
TEST_P(CanonicalPath, ResolvesDotsAsText)
{
    // The working directory belongs to the whole process, so it is remembered here and put back
    // once the result has been taken.
    const std::filesystem::path saved = std::filesystem::current_path();
    ASSERT_TRUE(engine().setCurrent(W(path(""))));
    // Read back from the system rather than taken from path(""): the reported directory has links
    // resolved and may be spelled differently from the temporary folder's name.
    const std::string cwd = std::filesystem::current_path().string();
    const std::string got = S(engine().canonicalPath(W(GetParam().path)));
    std::filesystem::current_path(saved);
    if (!GetParam().relative) {
        EXPECT_EQ(got, GetParam().expected);
    } else if (std::string(GetParam().path) == "x/../../z") {
        // "x/.." cancels out, and the second ".." takes one part off the working directory: from
        // /tmp/t the result is /tmp/z.
        EXPECT_EQ(got, std::filesystem::path(cwd).parent_path().string() + "/z");
    } else {
        // For "." nothing is left to append, so the result must be the working directory itself
        // without a trailing slash.
        EXPECT_EQ(got, std::string(GetParam().expected).empty() ? cwd : cwd + "/" + GetParam().expected);
    }
}
INSTANTIATE_TEST_SUITE_P(Files, CanonicalPath, ::testing::ValuesIn(kCanonical),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, CanonicalPathKeepsLinksAndNullForEmpty)
{
    ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(path("real").c_str(), path("link").c_str()), 0);
    // Resolved as text, "link/.." cancels out and the second "link" remains. Asking the file
    // system would give the folder "real" instead, so this check fails if links start being
    // followed.
    EXPECT_EQ(S(engine().canonicalPath(W(path("link/../link/./")))), path("link"));
    EXPECT_TRUE(engine().canonicalPath(W("")).isNull());
    EXPECT_EQ(S(UaDir(W(path("real/..")).toUtf16()).canonicalPath()), m_root);
}

// ---------------------------------------------------------------- mkpath, rmpath

struct MkpathCase { const char* name; std::vector<std::string> before; const char* path; bool result;
                    std::vector<std::string> after; };
// Entries in "before" are made in the order given, so a parent must come ahead of its child. The
// ending ":file" asks for a file instead of a folder. "after" names folders that must exist once
// mkpath() is done, and may list just the interesting ones.
const MkpathCase kMkpath[] = {
    {"existing", {"a"}, "a", true, {"a"}},
    {"three_levels", {}, "a/b/c", true, {"a", "a/b", "a/b/c"}},
    {"one_missing", {"a", "a/b"}, "a/b/c", true, {"a/b/c"}},
    {"doubled_slashes", {}, "a//b/", true, {"a/b"}},
    {"below_a_file", {"f:file"}, "f/x/y", false, {}},
    {"empty", {}, "", false, {}},
};
class Mkpath : public TempDirTest, public ::testing::WithParamInterface<MkpathCase> {};
TEST_P(Mkpath, CreatesFromTheTop)
{
    for (const std::string& p : GetParam().before) {
        // The length test keeps at least one character for the name: "f:file" has six characters,
        // and cutting five leaves "f".
        if (p.size() > 5 && p.substr(p.size() - 5) == ":file")
            writeFile(p.substr(0, p.size() - 5), "x");
        else
            ASSERT_EQ(::mkdir(path(p).c_str(), 0755), 0);
    }
    // The empty case is passed on as it is. path("") names the temporary folder, which exists, so
    // the call would succeed and test something else.
    const std::string target = std::string(GetParam().path).empty() ? "" : path(GetParam().path);
    // The targets are absolute, so the folder the UaDir stands for plays no part here. For
    // "below_a_file" the parent "f" is a file, and no folder can be made under it.
    EXPECT_EQ(UaDir(W(m_root)).mkpath(W(target)), GetParam().result);
    for (const std::string& p : GetParam().after)
        EXPECT_TRUE(isDir(p)) << p;
}
INSTANTIATE_TEST_SUITE_P(Files, Mkpath, ::testing::ValuesIn(kMkpath),
                         [](const auto& info) { return std::string(info.param.name); });

struct RmpathCase { const char* name; const char* fileIn; const char* path; bool relative; bool result;
                    std::vector<std::string> gone; std::vector<std::string> kept; };
// Each row starts from the folders t, t/a and t/a/b. The result tells about the deepest folder:
// with t/a/keep present, t/a/b goes, t/a stays and the call still succeeds. With t/a/b/keep
// present, the first removal fails and so does the call. A relative target stops below the dir's
// own folder, so "t" is kept although it is empty by then.
const RmpathCase kRmpath[] = {
    {"whole_chain", nullptr, "t/a/b", false, true, {"t"}, {}},
    {"stops_at_busy_parent", "t/a/keep", "t/a/b", false, true, {"t/a/b"}, {"t/a"}},
    {"deepest_not_empty", "t/a/b/keep", "t/a/b", false, false, {}, {"t/a/b"}},
    {"missing", nullptr, "t/a/zz", false, false, {}, {"t/a/b"}},
    {"relative_below_dir", nullptr, "a/b", true, true, {"t/a"}, {"t"}},
    {"relative_missing", nullptr, "b", true, false, {}, {"t/a/b"}},
};
class Rmpath : public TempDirTest, public ::testing::WithParamInterface<RmpathCase> {};
TEST_P(Rmpath, RemovesDeepestFirst)
{
    // The sentinel stops the walk at the temporary root.
    writeFile("sentinel", "x");
    std::filesystem::create_directories(path("t/a/b"));
    if (GetParam().fileIn)
        writeFile(GetParam().fileIn, "x");
    // For relative rows the UaDir stands for "t" and the target is looked up below it; the other
    // rows pass a full path.
    const UaDir dir(W(GetParam().relative ? path("t") : m_root));
    const std::string target = GetParam().relative ? GetParam().path : path(GetParam().path);
    EXPECT_EQ(dir.rmpath(W(target)), GetParam().result);
    for (const std::string& p : GetParam().gone)
        EXPECT_FALSE(exists(p)) << p;
    for (const std::string& p : GetParam().kept)
        EXPECT_TRUE(isDir(p)) << p;
    EXPECT_TRUE(exists("sentinel"));
}
INSTANTIATE_TEST_SUITE_P(Files, Rmpath, ::testing::ValuesIn(kRmpath),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaDirPaths, EmptyPathsAreRefusedWithTrace)
{
    StackTraceCapture trace;
    EXPECT_FALSE(UaDir().mkpath(W("")));
    // mkpath() above gets an empty string and rmpath() a null one; both kinds are refused with the
    // same wording.
    EXPECT_FALSE(UaDir().rmpath(UaWideString()));
    EXPECT_TRUE(trace.contains("UaDir::mkpath: Empty or null file name(s)!"));
    EXPECT_TRUE(trace.contains("UaDir::rmpath: Empty or null file name(s)!"));
}

// ---------------------------------------------------------------- listings

class Listing : public TempDirTest
{
protected:
    // The base class comes first because the files are placed in its folder. The names mix upper
    // and lower case so that a byte-wise order and one ignoring case give different lists. ro.txt
    // loses its write permission to stand apart under the writable filter.
    void SetUp() override
    {
        TempDirTest::SetUp();
        writeFile("b.txt", "1");
        writeFile("A.txt", "2");
        writeFile("ro.txt", "3");
        ::chmod(path("ro.txt").c_str(), 0444);
        ::mkdir(path("c").c_str(), 0755);
        ::mkdir(path("D").c_str(), 0755);
    }
    // entryList() returns each entry with the listed folder in front. That prefix is checked and
    // then cut off, the slash included, so the tables can hold bare names.
    std::vector<std::string> list(int filters, int sort)
    {
        std::vector<std::string> out = names(UaDir().entryList(W(m_root), filters, sort));
        for (std::string& e : out) {
            EXPECT_EQ(e.rfind(m_root + "/", 0), 0U) << e;
            e = e.substr(m_root.size() + 1);
        }
        return out;
    }
};

struct FilterCase { const char* name; int filters; std::vector<std::string> expected; };
// As the rows show, 0x01 asks for folders, 0x02 for files, 0x10 leaves out "." and "..", and 0x40
// keeps writable entries. Naming neither kind gives the same as naming both. 0x2C is 0x04, 0x08
// and 0x20 together, which change nothing. Expected lists stand in byte order, capitals before
// small letters.
const FilterCase kFilters[] = {
    {"everything", 0x00, {".", "..", "A.txt", "D", "b.txt", "c", "ro.txt"}},
    {"no_dots", 0x10, {"A.txt", "D", "b.txt", "c", "ro.txt"}},
    {"dirs_without_dots", 0x11, {"D", "c"}},
    {"dirs_with_dots", 0x01, {".", "..", "D", "c"}},
    {"files", 0x02, {"A.txt", "b.txt", "ro.txt"}},
    {"both_kinds", 0x13, {"A.txt", "D", "b.txt", "c", "ro.txt"}},
    {"files_writable", 0x42, {"A.txt", "b.txt"}},
    {"other_bits_ignored", 0x2C | 0x10, {"A.txt", "D", "b.txt", "c", "ro.txt"}},
};
class EntryFilters : public Listing, public ::testing::WithParamInterface<FilterCase> {};
TEST_P(EntryFilters, SelectsKinds)
{
    std::vector<std::string> got = list(GetParam().filters, 0);
    // Sort 0 returns entries in whatever order the file system gives them, so they are brought
    // into the table's byte order before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Files, EntryFilters, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

struct SortCase { const char* name; int sort; const char* trace; };
// 2 and 4 are reported as unhandled, 3 and -1 as invalid. Either way the listing still comes back,
// in the platform's order.
const SortCase kSorts[] = {
    {"none", 0, nullptr},
    {"by_name", 1, nullptr},
    {"unhandled_2", 2, "UaFileEngine::entryList: Unhandled sort!!!"},
    {"invalid_3", 3, "UaFileEngine::entryList: Invalid sort!!!"},
    {"unhandled_4", 4, "UaFileEngine::entryList: Unhandled sort!!!"},
    {"invalid_negative", -1, "UaFileEngine::entryList: Invalid sort!!!"},
};
class EntrySorts : public Listing, public ::testing::WithParamInterface<SortCase> {};
TEST_P(EntrySorts, SortsOnlyByName)
{
    StackTraceCapture trace;
    // An unsorted listing of the same folder serves as reference. This relies on the folder not
    // changing between the two calls.
    const std::vector<std::string> platformOrder = list(0x10, 0);
    std::vector<std::string> expected = platformOrder;
    // The order by name ignores case: "c" comes before "D", where a byte-wise comparison would put
    // "D" ahead of "b.txt".
    if (GetParam().sort == 1)
        expected = {"A.txt", "b.txt", "c", "D", "ro.txt"};
    // Counted after the reference listing, so whatever that call traced does not disturb the check
    // of the second one.
    const size_t before = trace.lines().size();
    EXPECT_EQ(list(0x10, GetParam().sort), expected);
    if (GetParam().trace) {
        // Exactly one new line is demanded, and the test stops here otherwise, because back()
        // needs a line to return. The captured text keeps the newline that ends the trace message.
        ASSERT_EQ(trace.lines().size(), before + 1);
        EXPECT_EQ(trace.lines().back(), std::string(GetParam().trace) + "\n");
    } else {
        EXPECT_EQ(trace.lines().size(), before);
    }
}
INSTANTIATE_TEST_SUITE_P(Files, EntrySorts, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, CountsAndMissingFolders)
{
    StackTraceCapture trace;
    // An empty folder already counts 2, for "." and "..".
    EXPECT_EQ(UaDir().count(W(m_root)), 2);
    writeFile("x", "");
    ::mkdir(path("y").c_str(), 0755);
    writeFile("y/z", "");
    // Two more entries, the file x and the folder y. The file inside y is not seen, as count()
    // does not descend.
    EXPECT_EQ(UaDir().count(W(m_root)), 4);
    // The recursive count takes files alone: x and y/z make 2, while the folder y and the dot
    // entries add nothing.
    EXPECT_EQ(UaDir::fileCountRecursive(W(m_root)), 2);

    EXPECT_EQ(UaDir().count(W(path("missing"))), 0);
    // The number in the message is the errno value, 2 being ENOENT. The caller sees a plain 0, so
    // the trace is what tells a missing folder from other results.
    EXPECT_TRUE(trace.contains("UaFileEngine::count: Invalid File Handle. GetLastError reports 2"));
    EXPECT_EQ(UaDir().entryList(W(path("missing")), 0, 0).count(), 0U);
    EXPECT_TRUE(trace.contains("UaFileEngine::entryList: Invalid File Handle. GetLastError reports 2"));
}

TEST_F(Files, RecursiveCountSkipsLinkLoops)
{
    ::mkdir(path("a").c_str(), 0755);
    writeFile("a/f", "");
    // The link leads back to the top of the tree. If the count followed it, a/f would be met again
    // on each round; the expected 1 also shows that the link itself is not counted as a file.
    ASSERT_EQ(::symlink(m_root.c_str(), path("a/loop").c_str()), 0);
    EXPECT_EQ(UaDir::fileCountRecursive(W(m_root)), 1);
}

TEST_F(Files, CountsStopAt65535)
{
    for (int i = 0; i < 65540; ++i) {
        // Opened and closed one at a time, as so many descriptors held at once would run into the
        // usual limit of a process.
        const int fd = ::open(path("f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // Without the limit the results would be 65542, dot entries included, and 65540 for the
    // recursive count. Both stop at 65535 instead of wrapping round to a small number.
    EXPECT_EQ(UaDir().count(W(m_root)), 65535);
    EXPECT_EQ(UaDir::fileCountRecursive(W(m_root)), 65535);
}

// ---------------------------------------------------------------- single files

TEST_F(Files, CreateCopyRenameLinkRemove)
{
    StackTraceCapture trace;
    const UaDir dir(W(m_root));
    EXPECT_TRUE(dir.createFile(W(m_root), W("new")));
    EXPECT_TRUE(exists("new"));
    // Creating is exclusive: an existing file makes the call fail with 17, EEXIST, rather than
    // being opened or emptied.
    EXPECT_FALSE(dir.createFile(W(m_root), W("new")));
    EXPECT_TRUE(trace.contains("UaFileEngine::createFile: Invalid File Handle. GetLastError reports 17"));
    // A bare name is looked up in the folder of the UaDir, and a full path is taken as it stands.
    EXPECT_TRUE(dir.exists(W("new")));
    EXPECT_TRUE(dir.exists(W(path("new"))));
    EXPECT_FALSE(dir.exists(W("old")));

    writeFile("src", "source");
    // The target is longer than the source on purpose. Without truncation the copy would read
    // "sourceand longer".
    writeFile("dst", "older and longer");
    EXPECT_TRUE(dir.copy(W(path("src")), W(path("dst"))));
    EXPECT_EQ(readFile("dst"), "source");
    EXPECT_FALSE(dir.copy(W(path("none")), W(path("dst"))));
    EXPECT_TRUE(trace.contains("UaFileEngine::copy: Could not write into the ini file!"));

    EXPECT_TRUE(dir.rename(W(path("dst")), W(path("moved"))));
    EXPECT_FALSE(exists("dst"));
    EXPECT_TRUE(dir.link(W(path("moved")), W(path("hard"))));
    struct stat info;
    ASSERT_EQ(::stat(path("moved").c_str(), &info), 0);
    // Two names for one inode prove a hard link; a copy would leave the count at 1.
    EXPECT_EQ(info.st_nlink, 2U);
    EXPECT_FALSE(dir.link(W(path("none")), W(path("hard2"))));

    EXPECT_TRUE(dir.remove(W(path("hard"))));
    EXPECT_FALSE(dir.remove(W(path("hard"))));
    EXPECT_TRUE(trace.contains("UaFileEngine::remove: Invalid File Handle. GetLastError reports 2"));
    EXPECT_TRUE(dir.mkdir(W(path("d"))));
    EXPECT_FALSE(dir.mkdir(W(path("d"))));
    EXPECT_TRUE(trace.contains("UaFileEngine::mkdir: Invalid File Handle. GetLastError reports 17"));
    EXPECT_TRUE(dir.rmdir(W(path("d"))));
    EXPECT_FALSE(dir.rmdir(W(path("d"))));
    EXPECT_TRUE(trace.contains("UaFileEngine::rmdir: Invalid File Handle. GetLastError reports 2"));
    // Six bytes is the length of "source": the data went from dst through the rename unharmed, and
    // neither the failed copy nor removing the second name touched it.
    EXPECT_EQ(engine().size(W(path("moved"))), 6);
    EXPECT_EQ(engine().size(W(path("none"))), -1);
}

TEST_F(Files, RefusedSeekKeepsThePosition)
{
    writeFile("f", "0123456789");
    FILE* f = engine().open(W(path("f")), W("rb"));
    ASSERT_NE(f, nullptr);
    // The last argument picks the origin: 0 is the start, 1 the current position and 2 the end.
    ASSERT_TRUE(engine().seek(4, f, 0));
    // From position 4 this would land at -16, before the start, so the call is refused and the
    // position must still be 4.
    EXPECT_FALSE(engine().seek(-20, f, 1));
    EXPECT_EQ(engine().pos(f), 4);
    EXPECT_FALSE(engine().seek(0, f, 3));
    EXPECT_EQ(engine().pos(f), 4);
    // Counted from the end of ten bytes, -2 gives position 8.
    EXPECT_TRUE(engine().seek(-2, f, 2));
    EXPECT_EQ(engine().pos(f), 8);
    EXPECT_TRUE(engine().close(f));
    // A null stream gets the failure value of each call instead of being handed on to the C
    // library, where it would be undefined behaviour.
    EXPECT_FALSE(engine().seek(0, nullptr, 0));
    EXPECT_EQ(engine().pos(nullptr), -1);
    EXPECT_FALSE(engine().flush(nullptr));
    EXPECT_FALSE(engine().close(nullptr));
    EXPECT_EQ(engine().readLine(nullptr, 10, nullptr), -1);
}

TEST_F(Files, SparseFileBeyondFourGiB)
{
    const OpcUa_Int64 fiveGiB = 5LL << 30;
    // The marker sits at 4294967306. An offset cut to 32 bits would become 10, where the hole
    // reads as zero, so finding 'M' proves that the full offset is used.
    const OpcUa_Int64 marker = (1LL << 32) + 10;
    const int fd = ::open(path("big").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    // Extending with ftruncate leaves a hole, so on file systems with sparse files the 5 GiB take
    // up hardly any disk space.
    ASSERT_EQ(::ftruncate(fd, fiveGiB), 0);
    ASSERT_EQ(::pwrite(fd, "M", 1, marker), 1);
    ::close(fd);

    EXPECT_EQ(engine().size(W(path("big"))), fiveGiB);
    UaFile file(UaString(path("big").c_str()));
    ASSERT_TRUE(file.open(0x01));
    EXPECT_EQ(file.size(), fiveGiB);
    ASSERT_TRUE(file.seek(marker, 0));
    EXPECT_EQ(file.pos(), marker);
    char c = 0;
    EXPECT_EQ(file.read(&c, 1), 1);
    EXPECT_EQ(c, 'M');
    ASSERT_TRUE(file.seek(-1, 2));
    EXPECT_EQ(file.pos(), fiveGiB - 1);
}

// ---------------------------------------------------------------- special folders

struct FolderCase
{
    const char* name;
    // For the three input columns nullptr means the variable is unset, which is a different case
    // from an empty value. The last three columns hold the expected folders.
    const char* home;
    const char* configHome;
    const char* configDirs;
    const char* homePath;
    const char* appData;
    const char* commonAppData;
};
// XDG values count only when they are absolute; unset, empty and relative ones fall back to
// ".config" below HOME and to /etc/xdg. Of a list such as "/etc/a:/etc/b" the first entry is used.
// Without HOME and a usable XDG_CONFIG_HOME there is no application data folder, and the result is
// null.
const FolderCase kFolders[] = {
    {"all_set", "/home/u", "/cfg", "/etc/a:/etc/b", "/home/u", "/cfg", "/etc/a"},
    {"xdg_unset", "/home/u", nullptr, nullptr, "/home/u", "/home/u/.config", "/etc/xdg"},
    {"xdg_empty", "/home/u", "", "", "/home/u", "/home/u/.config", "/etc/xdg"},
    {"xdg_relative", "/home/u", "cfg", "etc/a", "/home/u", "/home/u/.config", "/etc/xdg"},
    {"nothing_set", nullptr, nullptr, nullptr, "<null>", "<null>", "/etc/xdg"},
    {"only_xdg", nullptr, "/cfg", "/d1", "<null>", "/cfg", "/d1"},
};
class SpecialFolders : public ::testing::TestWithParam<FolderCase>
{
protected:
    void SetUp() override
    {
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            const char* value = std::getenv(v);
            // The one-character text "\x01" marks a variable that was not set. An empty string
            // could not do so, because a variable may be set and empty.
            m_saved.emplace_back(v, value ? std::string(value) : std::string("\x01"));
        }
    }
    // The environment is shared by the whole process, so each variable gets its old value back or
    // is unset again. Otherwise later tests would run with the folders of the last row.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value == "\x01")
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    static void set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::string>> m_saved;
};
TEST_P(SpecialFolders, FollowTheEnvironment)
{
    set("HOME", GetParam().home);
    set("XDG_CONFIG_HOME", GetParam().configHome);
    set("XDG_CONFIG_DIRS", GetParam().configDirs);
    EXPECT_EQ(S(UaDir::homePath()), GetParam().homePath);
    EXPECT_EQ(S(UaDir::applicationDataPath()), GetParam().appData);
    EXPECT_EQ(S(UaDir::commonApplicationDataPath()), GetParam().commonAppData);
}
INSTANTIATE_TEST_SUITE_P(Files, SpecialFolders, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- UaFile

struct ModeCase
{
    const char* name;
    int mode;
    bool existing;       // the file holds "content" before
    bool opens;
    bool readable;       // read() gives data rather than -1
    const char* after;   // content right after open (nullptr: no file)
    OpcUa_Int64 pos;     // position after open
};
// The rows show the bits: 0x01 read, 0x02 write, 0x04 truncate, 0x08 append, and 0x10 added for
// text. Writing creates a missing file, reading alone does not. Truncating needs the write bit, so
// 0x05 is refused and leaves the content alone. Appending starts at 7, the length of "content".
const ModeCase kModes[] = {
    {"none", 0x00, true, false, false, "content", -1},
    {"read_truncate", 0x05, true, false, false, "content", -1},
    {"read_missing", 0x01, false, false, false, nullptr, -1},
    {"read_existing", 0x01, true, true, true, "content", 0},
    {"write_missing_creates", 0x02, false, true, false, "", 0},
    {"write_keeps", 0x02, true, true, false, "content", 0},
    {"readwrite_missing_creates", 0x03, false, true, true, "", 0},
    {"readwrite_keeps", 0x03, true, true, true, "content", 0},
    {"write_truncate", 0x06, true, true, false, "", 0},
    {"readwrite_truncate", 0x07, true, true, true, "", 0},
    {"write_append", 0x0A, true, true, false, "content", 7},
    {"readwrite_append_text", 0x1B, true, true, true, "content", 7},
};
class FileModes : public TempDirTest, public ::testing::WithParamInterface<ModeCase> {};
TEST_P(FileModes, OpenAsTheModeSays)
{
    const ModeCase& c = GetParam();
    if (c.existing)
        writeFile("f", "content");
    UaFile file(UaString(path("f").c_str()));
    EXPECT_EQ(file.open(c.mode), c.opens);
    // Asked before any read or write, so it shows where opening alone puts the position. A file
    // that did not open reports -1.
    EXPECT_EQ(file.pos(), c.pos);
    if (c.after)
        EXPECT_EQ(readFile("f"), c.after);
    else
        EXPECT_FALSE(exists("f"));
    char buf[16];
    if (c.opens) {
        // The append rows stand at the end after opening. Going back to the start lets the read
        // return the whole content.
        ASSERT_TRUE(file.seek(0, 0));
        const OpcUa_Int64 n = file.read(buf, sizeof buf);
        // The expected count is the content length after opening, which is 0 for a truncated file.
        // Reading a file opened for writing alone gives -1, so an empty file and a missing read
        // permission can be told apart.
        if (c.readable)
            EXPECT_EQ(n, static_cast<OpcUa_Int64>(std::string(c.after).size()));
        else
            EXPECT_EQ(n, -1);
    } else {
        // Without an open file each operation has to report failure by itself, since a caller may
        // have ignored the result of open().
        EXPECT_EQ(file.read(buf, sizeof buf), -1);
        EXPECT_EQ(file.write("x", 1), -1);
        EXPECT_EQ(file.size(), -1);
        EXPECT_FALSE(file.seek(0, 0));
        EXPECT_FALSE(file.flush());
    }
}
INSTANTIATE_TEST_SUITE_P(Files, FileModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, AppendWritesAtTheEnd)
{
    writeFile("f", "content");
    UaFile file(UaString(path("f").c_str()));
    ASSERT_TRUE(file.open(0x0A));
    EXPECT_EQ(file.write("+more", 5), 5);
    file.close();
    EXPECT_EQ(readFile("f"), "content+more");
}

// A C stream opened for both directions needs a flush or a seek between reading and writing. The
// test does neither itself, so UaFile has to. Three bytes are read, "ab" replaces "34", and the
// next read goes on at position 5 with "56".
TEST_F(Files, SwitchingBetweenReadAndWriteFlushes)
{
    writeFile("f", "0123456789");
    UaFile file(UaString(path("f").c_str()));
    ASSERT_TRUE(file.open(0x03));
    char buf[8] = {};
    EXPECT_EQ(file.read(buf, 3), 3);
    EXPECT_EQ(file.write("ab", 2), 2);
    EXPECT_EQ(file.read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "56");
    file.close();
    EXPECT_EQ(readFile("f"), "012ab56789");
}

TEST_F(Files, WritesReadLinesAndSizes)
{
    UaFile file(UaString(path("f").c_str()));
    ASSERT_TRUE(file.open(0x06));
    // Null data and a negative length are errors, while a length of 0 is a valid write of nothing.
    EXPECT_EQ(file.write(nullptr, 10), -1);
    EXPECT_EQ(file.write("x", 0), 0);
    EXPECT_EQ(file.write("x", -1), -1);
    // The text has 21 characters, so a length of 22 also writes the terminating zero into the
    // file.
    EXPECT_EQ(file.write("line one\nline two\nend", 22), 22);
    // Size on disk: the buffered bytes are not there yet.
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(file.flush());
    EXPECT_EQ(file.size(), 22);
    file.close();
    EXPECT_EQ(file.pos(), -1);

    ASSERT_TRUE(file.open(0x01));
    char buf[64];
    EXPECT_EQ(file.readLine(buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "line one\n");
    // A size of 5 leaves room for four characters and the terminating zero. The rest of the line,
    // " two" and its newline, comes with the next call and makes its 5.
    EXPECT_EQ(file.readLine(buf, 5), 4);
    EXPECT_STREQ(buf, "line");
    EXPECT_EQ(file.readLine(buf, sizeof buf), 5);
    // Four bytes are left, "end" and the zero written with it. The returned length ends at the
    // zero, and the next call finds nothing more and gives -1.
    EXPECT_EQ(file.readLine(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "end");
    EXPECT_EQ(file.readLine(buf, sizeof buf), -1);
    EXPECT_EQ(file.read(buf, -5), -1);
    // The file is open for reading alone here. Writing then returns 0, unlike the -1 for a file
    // that is not open.
    EXPECT_EQ(file.write("x", 1), 0);
}

// A name is used byte for byte or not at all: ill-formed UTF-8 would otherwise
// reach the disk changed and name another file.
struct NameCase
{
    const char* name;
    const char* fileName;
    bool opens;
};
// Some literals are split in two because a hex escape takes in all the hex digits that follow:
// "\x80b" would be read as one escape, not as a byte and a letter.
const NameCase kNames[] = {
    {"ascii", "plain", true},
    {"umlaut", "\xC3\xA4rger", true},
    {"beyond_bmp", "\xF0\x9F\x98\x80", true},
    {"stray_continuation", "a\x80" "b", false},
    {"fe_byte", "\xFE" "c", false},
    {"cut_sequence", "ab\xE2\x82", false},
    {"overlong", "\xC0\xAF" "x", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"five_byte", "\xF8\x88\x80\x80\x80", false},
};
class FileNames : public TempDirTest, public ::testing::WithParamInterface<NameCase> {};
TEST_P(FileNames, WriteTheNamedFileOrNone)
{
    const NameCase& c = GetParam();
    UaFile file(UaString(path(c.fileName).c_str()));
    // This mode creates missing files, so a name that was altered instead of refused would leave a
    // file in the folder.
    ASSERT_EQ(file.open(0x06), c.opens);
    if (c.opens) {
        EXPECT_EQ(file.write("data", 4), 4);
        file.close();
        EXPECT_EQ(readFile(c.fileName), "data");
    } else {
        EXPECT_EQ(file.size(), -1);
    }
    // The iterator leaves out "." and "..". One entry after success and none after a refusal show
    // that no file appeared under another name.
    const auto entries = std::distance(std::filesystem::directory_iterator(m_root), {});
    EXPECT_EQ(entries, c.opens ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Files, FileNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- UaAtomicFile

TEST_F(Files, AtomicReplaceSetsContentAndAccess)
{
    writeFile("f", "old content");
    // The old file is readable by others, so 0600 afterwards must come from the requested access
    // and not from the file being replaced.
    chmod(path("f").c_str(), 0644);
    ASSERT_EQ(UaAtomicFile::replace(UaString(path("f").c_str()), "new", 3, UaAtomicFile::OwnerOnly), 0);
    EXPECT_EQ(readFile("f"), "new");
    struct stat st;
    ASSERT_EQ(stat(path("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The umask is set to a known value, as it could take bits away from 0644, and is put back
    // because it holds for the whole process. This part also covers a target that does not exist
    // yet and content of length 0.
    const mode_t previous = umask(022);
    EXPECT_EQ(UaAtomicFile::replace(UaString(path("g").c_str()), "", 0, UaAtomicFile::Readable), 0);
    umask(previous);
    ASSERT_EQ(stat(path("g").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_size, 0);
}

// A failed replace leaves the target as it was and no temporary file behind.
TEST_F(Files, AtomicReplaceFailuresLeaveNothingBehind)
{
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0700), 0);
    writeFile("dir/inside", "x");
    // A file cannot take the place of a folder. The check asks for any error, not one particular
    // code.
    EXPECT_NE(UaAtomicFile::replace(UaString(path("dir").c_str()), "new", 3, UaAtomicFile::Readable), 0);
    EXPECT_EQ(readFile("dir/inside"), "x");
    EXPECT_EQ(UaAtomicFile::replace(UaString(path("missing/f").c_str()), "new", 3, UaAtomicFile::Readable), ENOENT);
    EXPECT_EQ(UaAtomicFile::replace(UaString(), "new", 3, UaAtomicFile::Readable), EINVAL);
    // Null data with a length above 0 is refused. The same goes for a null name, before anything
    // is created.
    EXPECT_EQ(UaAtomicFile::replace(UaString(path("f").c_str()), nullptr, 3, UaAtomicFile::Readable), EINVAL);
    const auto entries = std::distance(std::filesystem::directory_iterator(m_root), {});
    // The one entry is "dir". A leftover working file from one of the failed calls would raise the
    // number.
    EXPECT_EQ(entries, 1);
}

// Content written in parts lands at the commit only; a writer ended before it leaves the
// target as it was and no working file, and a link at the target is replaced, not followed.
TEST_F(Files, AtomicWriterInPartsCommitsOrLeavesTheTarget)
{
    writeFile("f", "old");
    {
        UaAtomicFile::Writer writer;
        ASSERT_EQ(writer.begin(UaString(path("f").c_str()), UaAtomicFile::Readable), 0);
        EXPECT_EQ(writer.append("ab", 2), 0);
        EXPECT_EQ(writer.append("cd", 2), 0);
        // Until the commit the parts live in a working file beside the target, so a reader still
        // sees the old content.
        EXPECT_EQ(readFile("f"), "old");
        // Ended without a commit.
    }
    EXPECT_EQ(readFile("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), {}), 1);

    UaAtomicFile::Writer writer;
    ASSERT_EQ(writer.begin(UaString(path("f").c_str()), UaAtomicFile::Readable), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(writer.append("xyz", 3), 0);
    ASSERT_EQ(writer.commit(), 0);
    EXPECT_EQ(readFile("f"), "xyzxyzxyz");
    // A commit ends the writer: more data or a second commit gives EINVAL until begin() starts a
    // new round. The same object is used again below.
    EXPECT_EQ(writer.append("x", 1), EINVAL);
    EXPECT_EQ(writer.commit(), EINVAL);

    writeFile("outside", "precious");
    ASSERT_EQ(::symlink(path("outside").c_str(), path("link").c_str()), 0);
    // The new file takes the place of the link itself. Writing through it would have changed
    // "outside", which must still read "precious".
    ASSERT_EQ(writer.begin(UaString(path("link").c_str()), UaAtomicFile::Readable), 0);
    ASSERT_EQ(writer.append("new", 3), 0);
    ASSERT_EQ(writer.commit(), 0);
    EXPECT_EQ(readFile("outside"), "precious");
    EXPECT_EQ(readFile("link"), "new");

    // The seam is asked at each step, and answering true makes that step fail, here the rename,
    // which comes back as EIO. It is set for the class and not for one writer, so it has to be
    // removed again or later tests would fail too.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Rename; });
    ASSERT_EQ(writer.begin(UaString(path("f").c_str()), UaAtomicFile::Readable), 0);
    ASSERT_EQ(writer.append("lost", 4), 0);
    EXPECT_EQ(writer.commit(), EIO);
    UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    EXPECT_EQ(readFile("f"), "xyzxyzxyz");
    // The three entries are f, outside and link; the failed commit has cleaned up its working
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), {}), 3);
}

// Published, the working file takes the target's name and stays open for appends; a failed
// publish leaves the target as it was, no working file and an ended writer.
TEST_F(Files, AtomicWriterPublishedGoesOnAppendingAtTheTarget)
{
    writeFile("log", "old");
    UaAtomicFile::Writer writer;
    ASSERT_EQ(writer.begin(UaString(path("log").c_str()), UaAtomicFile::Readable), 0);
    ASSERT_EQ(writer.append("head\n", 5), 0);
    EXPECT_EQ(readFile("log"), "old");
    ASSERT_EQ(writer.publish(), 0);
    EXPECT_EQ(readFile("log"), "head\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), {}), 1);
    // The writer now appends to the file under its final name. The text can be read there at once,
    // with no further publish or commit.
    ASSERT_EQ(writer.append("line\n", 5), 0);
    EXPECT_EQ(readFile("log"), "head\nline\n");
    // Publishing works once per begin(). The refusal does not harm the file that is already in
    // place.
    EXPECT_EQ(writer.publish(), EINVAL);
    writer.abort(); // only closes it now
    EXPECT_EQ(readFile("log"), "head\nline\n");
    EXPECT_EQ(writer.append("x", 1), EINVAL);

    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Rename; });
    ASSERT_EQ(writer.begin(UaString(path("log").c_str()), UaAtomicFile::Readable), 0);
    ASSERT_EQ(writer.append("new", 3), 0);
    EXPECT_EQ(writer.publish(), EIO);
    UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    // After the failed publish the writer has ended, so data appended later is refused rather than
    // written into a file nobody will find.
    EXPECT_EQ(writer.append("x", 1), EINVAL);
    EXPECT_EQ(readFile("log"), "head\nline\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), {}), 1);
}

// Working files a crash left behind are ours by their name (<target>.<16 hex digits>~)
// and their age; anything else, a fresh one, a link or a folder of that name stays.
TEST_F(Files, StaleWorkingFilesOfOurPatternAreRemoved)
{
    // Sets both file times back by the given seconds. AT_SYMLINK_NOFOLLOW makes the link itself
    // old; without it the file "outside" would be aged, and the link would stay for being fresh
    // instead of for being a link.
    const auto age = [this](const std::string& name, int seconds) {
        const struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    writeFile("key.pem", "key");
    writeFile("key.pem.0123456789abcdef~", "half");
    age("key.pem.0123456789abcdef~", 3600);
    // The name fits the pattern, but its times are left as they are: a file this young may belong
    // to a writer still at work.
    writeFile("a.ini.fedcba9876543210~", "writing now");
    writeFile("notes.0123456789ABCDEF~", "upper case: not ours");
    age("notes.0123456789ABCDEF~", 3600);
    writeFile("x.0123456789abcde~", "15 digits");
    age("x.0123456789abcde~", 3600);
    writeFile("outside", "precious");
    ASSERT_EQ(::symlink(path("outside").c_str(), path("l.0123456789abcdef~").c_str()), 0);
    age("l.0123456789abcdef~", 3600);
    ASSERT_EQ(::mkdir(path("d.0123456789abcdef~").c_str(), 0700), 0);
    age("d.0123456789abcdef~", 3600);

    // The limit of 600 seconds lies well between the aged files at 3600 and the fresh one. The
    // result is the number removed, here key.pem.0123456789abcdef~ alone.
    EXPECT_EQ(UaAtomicFile::removeStale(UaString(m_root.c_str()), 600), 1);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_root))
        left.push_back(entry.path().filename().string());
    // Directory order is not defined, so the names are sorted before being compared with the list.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.ini.fedcba9876543210~", "d.0123456789abcdef~", "key.pem",
                                              "l.0123456789abcdef~", "notes.0123456789ABCDEF~", "outside",
                                              "x.0123456789abcde~"}));
    EXPECT_EQ(readFile("outside"), "precious");
    EXPECT_EQ(UaAtomicFile::removeStale(UaString(path("missing").c_str()), 600), 0);
}

TEST(FileEngineInstance, DeleteAndCreateAgain)
{
    UaFileEngine* first = UaFileEngine::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UaFileEngine::instance(), first);
    UaFileEngine::deleteInstance();
    // A second delete finds no instance and must do nothing.
    UaFileEngine::deleteInstance();
    // The new address is not compared with the old one, since the allocator may hand out the same
    // memory again.
    EXPECT_NE(UaFileEngine::instance(), nullptr);
}

} // namespace
