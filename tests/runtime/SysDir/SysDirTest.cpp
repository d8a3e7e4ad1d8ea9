// Directories through the configured paths, under the real component manager: listings with
// placeholder entries, creation with parents, recursive delete and copy, the IEC twins and the
// reset of all applications.
#include "CmpEventMgr.h"
#include "SysFileRuntime.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

using rtstest::probe;
using rtstest::probeEntry;
using rtstest::probeName;

class SysDirRuntime : public SysFileRuntime
{
protected:
    // Creates the standard directory first and then starts with FilePath pointing at it, so
    // relative names in the tests resolve below it.
    void start(const std::string &lines = "")
    {
        mkdirs("std");
        startWith("FilePath=" + stdDir() + "\n" + lines);
    }
    // Returns the names without "." and "..", with a slash added to directories. It also checks
    // what a read past the end answers and closes the handle.
    std::vector<std::string> list(const std::string &name, RTS_RESULT *pEnd = nullptr)
    {
        std::vector<std::string> out;
        char entry[255];
        DirInfo info;
        RTS_RESULT r;
        RTS_HANDLE h = SysDirOpen(name.c_str(), entry, sizeof entry, &info, &r);
        EXPECT_FALSE(RTS_HANDLE_IS_BAD(h)) << name;
        // The failed expectation is already recorded. Going on would read with a bad handle.
        if (RTS_HANDLE_IS_BAD(h))
            return out;
        while (r == ERR_OK) {
            if (strcmp(entry, ".") != 0 && strcmp(entry, "..") != 0)
                out.push_back(std::string(entry) + (info.ulFlags == DF_DIRECTORY ? "/" : ""));
            r = SysDirRead(h, entry, sizeof entry, &info);
        }
        // The code that ended the loop, saved before the extra read below.
        if (pEnd != nullptr)
            *pEnd = r;
        // Past the end: a listing with placeholder entries has lost its place (2), a plain one
        // answers 21 again.
        bool placeholders = name.empty() || name[0] == '$';
        EXPECT_EQ(SysDirRead(h, entry, sizeof entry, &info), placeholders ? ERR_PARAMETER : ERR_END_OF_OBJECT);
        EXPECT_EQ(SysDirClose(h), ERR_OK);
        return out;
    }
};

// Real entries come first, then the placeholders in a fixed order. One real file keeps the exact
// comparison independent of the order in which the file system returns names.
TEST_F(SysDirRuntime, StandardListingAddsViewPlaceholders)
{
    start("PlaceholderFilePath.All.View=1\n");
    dir.write("std/real.txt", "x");
    RTS_RESULT end;
    auto all = list("", &end);
    EXPECT_EQ(end, ERR_END_OF_OBJECT);
    EXPECT_EQ(all, (std::vector<std::string>{"real.txt", "$PlcLogic$/", "$visu$/", "$trend$/", "$alarms$/",
                                             "$ac_persistence$/", "$_cnc$/", "$logfiles$/", "$IecFilePath$/"}));
    // "." lists only the real entries; "$TBF$" appears once its folder exists.
    EXPECT_EQ(list("."), (std::vector<std::string>{"real.txt"}));
    mkdirs("std/TBF");
    auto withTbf = list("");
    // Searched instead of compared as a whole, because the folder now adds a second real entry and
    // the order of the two is up to the file system.
    EXPECT_NE(std::find(withTbf.begin(), withTbf.end(), "$TBF$/"), withTbf.end());
}

TEST_F(SysDirRuntime, HiddenPlaceholdersAreNotListed)
{
    start();
    dir.write("std/real.txt", "x");
    EXPECT_EQ(list(""), (std::vector<std::string>{"real.txt"}));
}

// With the prefix on, the placeholders that live below PlcLogic are shown as its children, while
// $logfiles$ and $PlcLogic$ itself are not among them.
TEST_F(SysDirRuntime, PlcLogicListingShowsItsChildren)
{
    start("PlcLogicPrefix=1\n");
    dir.write("std/PlcLogic/app.app", "x");
    EXPECT_EQ(list("$PlcLogic$"), (std::vector<std::string>{"app.app", "$visu$/", "$trend$/", "$alarms$/",
                                                            "$ac_persistence$/", "$_cnc$/", "$IecFilePath$/"}));
}

// A plain "visu" is treated like its placeholder, yet the listing shows just the real file because
// the name does not begin with a dollar sign.
TEST_F(SysDirRuntime, VisuNameOpensThePlaceholderDirectory)
{
    start();
    dir.write("std/visu/pic.png", "x");
    EXPECT_EQ(list("visu"), (std::vector<std::string>{"pic.png"}));
    char cur[255];
    EXPECT_EQ(SysDirGetCurrent(cur, sizeof cur), ERR_OK);
    EXPECT_EQ(std::string(cur), stdDir());
    // The current directory can be read but not set through this function; the IEC twin further
    // down does change its own directory.
    EXPECT_EQ(SysDirSetCurrent(dir.path().c_str()), ERR_NOTIMPLEMENTED);
}

// The second argument asks for missing parents to be created. It does not make an existing
// directory acceptable: both forms answer ERR_DUPLICATE.
TEST_F(SysDirRuntime, CreateWithParents)
{
    start();
    EXPECT_EQ(SysDirCreate2("a/b/c", 0), ERR_NO_OBJECT);
    EXPECT_EQ(SysDirCreate2("a/b/c", 1), ERR_OK);
    EXPECT_TRUE(exists(stdDir() + "a/b/c"));
    EXPECT_EQ(SysDirCreate2("a/b/c", 1), ERR_DUPLICATE);
    EXPECT_EQ(SysDirCreate2("a/b/c", 0), ERR_DUPLICATE);
    EXPECT_EQ(SysDirRename("a", ""), ERR_PARAMETER);
    EXPECT_EQ(SysDirRename("a", "z"), ERR_OK);
    EXPECT_TRUE(exists(stdDir() + "z/b/c"));
    EXPECT_EQ(SysDirDelete("z"), ERR_NO_OBJECT); // not empty
}

// A row name for the test suffix and the spelling handed to the recursive delete.
struct RefuseCase
{
    const char *name;
    const char *dir;
};

// Root and the standard directory in any spelling are never deleted recursively.
const RefuseCase kRefuse[] = {
    {"root", "/"},          {"empty", ""},           {"backslash", "\\"},     {"root_dot", "/."},
    {"double_slash", "//"}, {"dotdot", "/tmp/.."},   {"standard", "."},       {"empty_placeholder", "$trend$"},
};

class SysDirRefuse : public SysDirRuntime, public ::testing::WithParamInterface<RefuseCase>
{
};

TEST_P(SysDirRefuse, RecursiveDeleteRefused)
{
    start();
    // A witness in the standard directory. It would vanish if a spelling that resolves there were
    // accepted.
    dir.write("std/keep.txt", "x");
    // Refused with the top directory to be removed and with it to be kept. Some rows name the real
    // root, so the check has to come before the first file is deleted.
    EXPECT_EQ(SysDirDelete2(GetParam().dir, 1, 0), ERR_PARAMETER);
    EXPECT_EQ(SysDirDelete2(GetParam().dir, 1, 1), ERR_PARAMETER);
    EXPECT_TRUE(exists(stdDir() + "keep.txt"));
}
INSTANTIATE_TEST_SUITE_P(Rows, SysDirRefuse, ::testing::ValuesIn(kRefuse),
                         [](const auto &info) { return std::string(info.param.name); });

// The third argument keeps the emptied top directory when it is 1 and removes it when it is 0.
// Links inside the tree are removed as links, so their targets outside survive.
TEST_F(SysDirRuntime, RecursiveDeleteKeepsOrRemovesTheTopAndNeverFollowsLinks)
{
    start();
    dir.write("outside/precious.txt", "keep me");
    dir.write("std/tree/a.txt", "a");
    dir.write("std/tree/sub/b.txt", "b");
    // One link to a directory and one to a file, both leading to precious.txt. Following either
    // would delete or damage it.
    ASSERT_EQ(symlink(dir.file("outside").c_str(), (stdDir() + "tree/sub/out").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("outside/precious.txt").c_str(), (stdDir() + "tree/file-link").c_str()), 0);

    EXPECT_EQ(SysDirDelete2("tree", 1, 1), ERR_OK);
    EXPECT_TRUE(exists(stdDir() + "tree"));
    EXPECT_EQ(list("tree"), std::vector<std::string>{});
    EXPECT_EQ(read(dir.file("outside/precious.txt")), "keep me");

    dir.write("std/tree/c.txt", "c");
    EXPECT_EQ(SysDirDelete2("tree", 1, 0), ERR_OK);
    EXPECT_FALSE(exists(stdDir() + "tree"));
    // The tree is gone after the previous call, and a missing directory is an error rather than a
    // success.
    EXPECT_EQ(SysDirDelete2("tree", 1, 0), ERR_NO_OBJECT);
    // Without recursion only an empty directory goes.
    mkdirs("std/e/f");
    EXPECT_EQ(SysDirDelete2("e", 0, 1), ERR_NO_OBJECT);
    // Without recursion the 1 for keeping the top does not stop the removal, and the empty
    // directory goes.
    EXPECT_EQ(SysDirDelete2("e/f", 0, 1), ERR_OK);
}

// A path that outgrows the component's buffer must end the delete with an error, and the top
// directory must remain.
TEST_F(SysDirRuntime, TooDeepTreeEndsWith15)
{
    start();
    std::string rel = "deep";
    std::string seg(60, 'd');
    // Adds 61 characters per round until the path has at least 300. Each name stays at 60, which
    // the file system accepts, so the length of the whole path is what fails.
    while ((stdDir() + rel).size() < 300)
        rel += "/" + seg;
    mkdirs("std/" + rel);
    EXPECT_EQ(SysDirDelete2("deep", 1, 0), ERR_BUFFERSIZE);
    EXPECT_TRUE(exists(stdDir() + "deep"));
}

// The two switches of the copy and what they should leave behind: f1 shows whether an existing
// file is replaced, subCopied whether subdirectories are entered.
struct CopyCase
{
    const char *name;
    bool recursive;
    bool overwrite;
    const char *f1;     // destination f1 after the copy ("old" was there)
    bool subCopied;
};

const CopyCase kCopy[] = {
    {"plain", false, false, "old", false},
    {"overwrite", false, true, "new1", false},
    {"recursive", true, false, "old", true},
    {"recursive_overwrite", true, true, "new1", true},
};

class SysDirCopyRows : public SysDirRuntime, public ::testing::WithParamInterface<CopyCase>
{
};

// f2 is missing in the destination and so arrives in every row. Not overwriting spares the
// existing f1 but does not stop the rest of the copy or turn it into an error.
TEST_P(SysDirCopyRows, CopiesTheTree)
{
    start();
    dir.write("std/src/f1", "new1");
    dir.write("std/src/f2", "new2");
    dir.write("std/src/sub/f3", "new3");
    dir.write("std/dst/f1", "old");
    // The destination comes first and the source second.
    ASSERT_EQ(SysDirCopy("dst", "src", GetParam().recursive, GetParam().overwrite), ERR_OK);
    EXPECT_EQ(read(stdDir() + "dst/f1"), GetParam().f1);
    EXPECT_EQ(read(stdDir() + "dst/f2"), "new2");
    EXPECT_EQ(exists(stdDir() + "dst/sub/f3"), GetParam().subCopied);
}
INSTANTIATE_TEST_SUITE_P(Rows, SysDirCopyRows, ::testing::ValuesIn(kCopy),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SysDirRuntime, CopyCreatesAMissingDestination)
{
    start();
    dir.write("std/src/f", "x");
    // Both levels of the destination are created, although neither recursion nor overwriting is
    // asked for.
    EXPECT_EQ(SysDirCopy("new/deep", "src", 0, 0), ERR_OK);
    EXPECT_EQ(read(stdDir() + "new/deep/f"), "x");
    EXPECT_EQ(SysDirCopy("x", "missing", 0, 0), ERR_NO_OBJECT);
}

// A name refused by forced-path mode is the twin's result; nothing is touched.
TEST_F(SysDirRuntime, TwinRefusalTouchesNothing)
{
    // In this mode names that lead out of the configured directory are refused.
    start("ForceFilePath=1\n");
    dir.write("outside/f", "x");
    std::string outside = dir.file("outside");

    sysdirdelete2_struct del{const_cast<char *>(outside.c_str()), 1, 0, 0};
    sysdirdelete2(&del);
    EXPECT_EQ(del.SysDirDelete2, ERR_NOT_ALLOWED);
    EXPECT_TRUE(exists(outside + "/f"));

    std::string created = outside + "/new";
    sysdircreate2_struct cr{const_cast<char *>(created.c_str()), 1, 0};
    sysdircreate2(&cr);
    EXPECT_EQ(cr.SysDirCreate2, ERR_NOT_ALLOWED);
    EXPECT_FALSE(exists(created));

    // Opening reports through two outputs, the code behind the pointer and the returned handle.
    // Both start with other values, so the refusal must set them.
    RTS_RESULT r = ERR_OK;
    char entry[255];
    sysdiropen_struct op{const_cast<char *>(outside.c_str()), entry, sizeof entry, nullptr, &r, nullptr};
    sysdiropen(&op);
    EXPECT_EQ(r, ERR_NOT_ALLOWED);
    EXPECT_EQ(op.SysDirOpen, RTS_INVALID_HANDLE);

    // The destination is allowed and just the source climbs out. The copy must be refused before
    // it creates the destination directory.
    std::string climb = "../outside";
    sysdircopy_struct cp{const_cast<char *>("copy"), const_cast<char *>(climb.c_str()), 1, 1, 0};
    sysdircopy(&cp);
    EXPECT_EQ(cp.SysDirCopy, ERR_NOT_ALLOWED);
    EXPECT_FALSE(exists(stdDir() + "copy"));

    // The counter-check: a relative name that stays inside is still accepted, so the refusals
    // above are not a general failure of the twins.
    std::string rel = "inside";
    sysdircreate2_struct ok{const_cast<char *>(rel.c_str()), 1, 0};
    sysdircreate2(&ok);
    EXPECT_EQ(ok.SysDirCreate2, ERR_OK);
    EXPECT_TRUE(exists(stdDir() + "inside"));
}

TEST_F(SysDirRuntime, TwinRecursiveDeleteOfRootRefused)
{
    start();
    // The twin must apply the same protection as the direct call, even when the top directory is
    // to be kept.
    sysdirdelete2_struct del{const_cast<char *>("/"), 1, 1, 0};
    sysdirdelete2(&del);
    EXPECT_EQ(del.SysDirDelete2, ERR_PARAMETER);
}

TEST_F(SysDirRuntime, TwinsSetAndGetTheIecDirectory)
{
    start();
    mkdirs("std/iec");
    sysdirsetcurrent_struct set{const_cast<char *>("iec"), 0};
    sysdirsetcurrent(&set);
    EXPECT_EQ(set.SysDirSetCurrent, ERR_OK);
    char cur[255];
    sysdirgetcurrent_struct get{cur, sizeof cur, 0};
    sysdirgetcurrent(&get);
    EXPECT_EQ(get.SysDirGetCurrent, ERR_OK);
    // The name set as "iec" comes back as an absolute path below the standard directory, with a
    // slash at the end.
    EXPECT_EQ(std::string(cur), stdDir() + "iec/");
}

// ---- reset of all applications ----

RTS_HANDLE g_resetEvent = RTS_INVALID_HANDLE;
RTS_HANDLE g_transferEvent = RTS_INVALID_HANDLE;

// Adds the events the directory component reacts to. The probe plays their owner, so no
// application or file transfer component is needed.
class SysDirReset : public SysDirRuntime
{
protected:
    // Starts the components with a reset event, a transfer event and one entry in the file map.
    // The lines follow FilePath in [SysFile] and must end with a line break, or the [SysFileMap]
    // heading would be glued to them.
    void startWithResetEvent(const std::string &lines)
    {
        probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            RTS_RESULT r = ERR_OK;
            // The events are created in this phase and deleted in CH_EXIT2, within the lifetime of
            // the manager that owns their handles.
            if (hook == CH_INIT2) {
                g_resetEvent = EventCreate(EVT_ResetAllApplications, CMPID_CmpApp, &r);
                g_transferEvent = EventCreate(EVT_CmpFileTransfer, CMPID_CmpFileTransfer, &r);
            }
            if (hook == CH_EXIT2) {
                for (RTS_HANDLE *h : {&g_resetEvent, &g_transferEvent}) {
                    if (!RTS_HANDLE_IS_BAD(*h))
                        EventDelete(*h);
                    *h = RTS_INVALID_HANDLE;
                }
            }
            return ERR_OK;
        };
        mkdirs("std");
        ini = dir.write("rt.cfg", "[SysFile]\nFilePath=" + stdDir() + "\n" + lines + "[SysFileMap]\n/x/a.txt=0x3, 0x1, 1.txt\n");
        // Static, because the row keeps a bare pointer to the characters and not the string.
        static const std::string name = probeName(0);
        auto rows = rtstest::coreComponents();
        rows.push_back({name.c_str(), probeEntry(0), 0});
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
        ASSERT_FALSE(RTS_HANDLE_IS_BAD(g_resetEvent));
    }
    void post(RTS_UI16 option)
    {
        EVTPARAM_CmpAppReset p{option};
        EXPECT_EQ(EventPost2(g_resetEvent, 1, 1, &p), ERR_OK);
    }
};

TEST_F(SysDirReset, OptionThreeEmptiesAndRebuildsWithPrefix)
{
    // The key is present with the value 0. Its presence is enough for option 3 to turn the prefix
    // on and store 1.
    startWithResetEvent("PlcLogicPrefix=0\n");
    dir.write("std/visu/pic.png", "x");
    dir.write("std/PlcLogic/app/code.bin", "x");
    post(1); // another option changes nothing
    EXPECT_TRUE(exists(stdDir() + "visu/pic.png"));
    post(3);
    // The folder itself is there after the reset and its content is gone; the same holds for
    // PlcLogic.
    EXPECT_TRUE(exists(stdDir() + "visu"));
    EXPECT_FALSE(exists(stdDir() + "visu/pic.png"));
    EXPECT_TRUE(exists(stdDir() + "PlcLogic"));
    EXPECT_FALSE(exists(stdDir() + "PlcLogic/app"));
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("SysFile", "PlcLogicPrefix", &v, -1, 0), ERR_OK);
    EXPECT_EQ(v, 1);
    EXPECT_STREQ(SysFileGetPlcLogicPrefix(), "$PlcLogic$");
    // The new prefix takes effect without a restart: $visu$ now leads to a folder below PlcLogic.
    EXPECT_EQ(resolve("$visu$/a.png"), stdDir() + "PlcLogic/visu/a.png");
    RTS_UI32 crc;
    // The entry came from the configuration, so the reset must have emptied the file map too.
    EXPECT_NE(SysFileMapGetCRCFromFileCache("/x/a.txt", 3, &crc), ERR_OK);
}

TEST_F(SysDirReset, WithoutPrefixKeyOnlyEmpties)
{
    startWithResetEvent("");
    dir.write("std/visu/pic.png", "x");
    RTS_UI32 crc = 0;
    // Proves that the entry can be found before the reset, which gives the failing lookup at the
    // end its meaning.
    EXPECT_EQ(SysFileMapGetCRCFromFileCache("/x/a.txt", 3, &crc), ERR_OK);
    post(3);
    EXPECT_FALSE(exists(stdDir() + "visu/pic.png"));
    EXPECT_STREQ(SysFileGetPlcLogicPrefix(), "");
    RTS_I32 v = 0;
    // The reset must not create the key. Without it the prefix stays off, while files and map
    // entries are cleared all the same.
    EXPECT_NE(SettgGetIntValue("SysFile", "PlcLogicPrefix", &v, -1, 0), ERR_OK);
    EXPECT_NE(SysFileMapGetCRCFromFileCache("/x/a.txt", 3, &crc), ERR_OK);
}

// An ended transfer of type 1 feeds the map under the resolved name; others are ignored.
TEST_F(SysDirReset, FileTransferFeedsTheMap)
{
    startWithResetEvent("");
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(g_transferEvent));
    // The first value is the checksum and the second the size: the lookup below asks with 17 and
    // gets 0xCAFE.
    FileInfo info{0xCAFE, 17};
    // The fourth value separates the two posts. With 1 the transfer has just begun, so its
    // checksum must not enter the map yet.
    EVTPARAM_CmpFileTransfer begin{"t.bin", &info, 1, 1, nullptr};
    EXPECT_EQ(EventPost2(g_transferEvent, 1, 1, &begin), ERR_OK);
    RTS_UI32 crc = 0;
    EXPECT_NE(SysFileMapGetCRCFromFileCache((stdDir() + "t.bin").c_str(), 17, &crc), ERR_OK);
    EVTPARAM_CmpFileTransfer end{"t.bin", &info, 1, 0, nullptr};
    EXPECT_EQ(EventPost2(g_transferEvent, 1, 1, &end), ERR_OK);
    EXPECT_EQ(SysFileMapGetCRCFromFileCache((stdDir() + "t.bin").c_str(), 17, &crc), ERR_OK);
    EXPECT_EQ(crc, 0xCAFEu);
    // The size is part of the lookup. With 16 instead of 17 the stored checksum is not returned,
    // although the name matches.
    EXPECT_NE(SysFileMapGetCRCFromFileCache((stdDir() + "t.bin").c_str(), 16, &crc), ERR_OK);
}

} // namespace
