// File operations of the Linux half and the portable pass-through names.
#include "SysFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory of its own. Several tests count its entries to prove that no
// stray or temporary file is left, so helpers must not put extra files there.
class SysFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/sysfile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // g_sysFileOs is global, so a replaced function would reach the next test. Resetting it
        // here also covers a test that ends early on a failed ASSERT.
        SysFileOsSeamReset();
        fs::remove_all(dir);
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    void write(const std::string &name, const std::string &text) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next call looks at it.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string; whether it exists has to be checked
    // separately.
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

struct OpenCase {
    const char *name;
    bool exists;
    // Applied only when the file exists beforehand.
    unsigned perms;
    RTS_UI32 mode;
    RTS_RESULT expected;
    // Tells a refused open from one that fails but leaves an empty file behind.
    bool existsAfter;
};

// On a missing file AM_READ, AM_APPEND and AM_READ_PLUS are refused and create nothing, while
// AM_WRITE, AM_WRITE_PLUS and AM_APPEND_PLUS create it. AM_APPEND thus differs from "a" in C's
// fopen, which would create the file. With mode 0444 AM_READ is the one mode that opens.
const OpenCase kOpen[] = {
    {"read_missing", false, 0644, AM_READ, ERR_NO_OBJECT, false},
    {"append_missing_creates_nothing", false, 0644, AM_APPEND, ERR_NO_OBJECT, false},
    {"readplus_missing", false, 0644, AM_READ_PLUS, ERR_NO_OBJECT, false},
    {"write_missing_creates", false, 0644, AM_WRITE, ERR_OK, true},
    {"writeplus_missing_creates", false, 0644, AM_WRITE_PLUS, ERR_OK, true},
    {"appendplus_missing_creates", false, 0644, AM_APPEND_PLUS, ERR_OK, true},
    {"readonly_read", true, 0444, AM_READ, ERR_OK, true},
    {"readonly_readplus", true, 0444, AM_READ_PLUS, ERR_NO_WRITE_PERMISSION, true},
    {"readonly_write", true, 0444, AM_WRITE, ERR_NO_WRITE_PERMISSION, true},
    {"readonly_append", true, 0444, AM_APPEND, ERR_NO_WRITE_PERMISSION, true},
    {"bad_mode", true, 0644, 6, ERR_PARAMETER, true},
};

class SysFileOpenTable : public SysFileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SysFileOpenTable, ModesAndPermissions)
{
    const OpenCase &c = GetParam();
    // The read-only rule for root is the layer's own; pretend to be root.
    g_sysFileOs.geteuid = [] { return 0u; };
    if (c.exists) {
        write("f", "data");
        // Follows the write, because an ordinary user could not fill a file that is already
        // read-only.
        chmod(path("f").c_str(), c.perms);
    }
    // A start value that makes a call which forgets to set the result stand out.
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysFileOpen_(path("f").c_str(), c.mode, &r);
    EXPECT_EQ(r, c.expected);
    // Handle and result must agree: a valid handle comes with ERR_OK and with nothing else.
    EXPECT_EQ(h != RTS_INVALID_HANDLE, c.expected == ERR_OK);
    if (h != RTS_INVALID_HANDLE) {
        EXPECT_EQ(SysFileClose_(h), ERR_OK);
    }
    EXPECT_EQ(fs::exists(path("f")), c.existsAfter);
}

INSTANTIATE_TEST_SUITE_P(Linux, SysFileOpenTable, ::testing::ValuesIn(kOpen),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SysFileTest, ReadOnlyFileRefusedForRealRoot)
{
    // The kernel lets root write to a 0444 file, so under uid 0 the refusal can come only from the
    // layer. For other users the kernel itself would refuse, and the test would prove nothing.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs uid 0";
    write("f", "x");
    chmod(path("f").c_str(), 0444);
    RTS_RESULT r;
    EXPECT_EQ(SysFileOpen(path("f").c_str(), AM_READ_PLUS, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_NO_WRITE_PERMISSION);
}

TEST_F(SysFileTest, FolderIsNoFile)
{
    RTS_RESULT r = 0;
    // On Linux fopen can open a directory for reading, so success of the open is not enough to
    // tell a file from a folder.
    EXPECT_EQ(SysFileOpen(dir.c_str(), AM_READ, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    // This mode creates a missing file, yet a folder of that name must still be refused.
    EXPECT_EQ(SysFileOpen(dir.c_str(), AM_APPEND_PLUS, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_NO_OBJECT);
}

TEST_F(SysFileTest, EofOnlyAfterReadingPastTheEnd)
{
    write("f", "abc");
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen(path("f").c_str(), AM_READ, &r);
    ASSERT_EQ(r, ERR_OK);
    // ERR_OK means the end was reached and ERR_FAILED that it was not, so a freshly opened file
    // answers ERR_FAILED.
    EXPECT_EQ(SysFileEOF(h), ERR_FAILED);
    unsigned char buf[8];
    // Asks for 8 bytes where 3 exist. The short read is no error, and it is what sets the end mark
    // tested below.
    EXPECT_EQ(SysFileRead(h, buf, sizeof buf, &r), 3u);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(SysFileEOF(h), ERR_OK);
    EXPECT_EQ(SysFileClose(h), ERR_OK);
}

TEST_F(SysFileTest, HandleArgumentsRefused)
{
    RTS_RESULT r = 0;
    unsigned char b = 0;
    // The cast gives both list elements the same type, which the loop over a braced list needs.
    for (RTS_HANDLE h : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)}) {
        EXPECT_EQ(SysFileRead(h, &b, 1, &r), 0u);
        EXPECT_EQ(r, ERR_PARAMETER);
        EXPECT_EQ(SysFileWrite(h, &b, 1, &r), 0u);
        EXPECT_EQ(r, ERR_PARAMETER);
        EXPECT_EQ(SysFileClose(h), ERR_PARAMETER);
        EXPECT_EQ(SysFileEOF(h), ERR_PARAMETER);
        EXPECT_EQ(SysFileFlush(h), ERR_PARAMETER);
        EXPECT_EQ(SysFileSetPos(h, 0), ERR_PARAMETER);
        // Here the return value is a status, so the reason for the refusal arrives through r
        // instead.
        EXPECT_EQ(SysFileGetStatus(h, &r), ERR_FAILED);
        EXPECT_EQ(r, ERR_PARAMETER);
    }
    RTS_HANDLE h = SysFileOpen(path("w").c_str(), AM_WRITE, &r);
    ASSERT_EQ(r, ERR_OK);
    // The handle is good this time: a length of zero is refused by itself, unlike in SysFileSave_,
    // which accepts an empty text.
    EXPECT_EQ(SysFileWrite(h, &b, 0, &r), 0u);
    EXPECT_EQ(r, ERR_PARAMETER);
    SysFileClose(h);
}

TEST_F(SysFileTest, FullDeviceAnswers41)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen(path("w").c_str(), AM_WRITE, &r);
    ASSERT_EQ(r, ERR_OK);
    // A lambda without captures converts to the plain function pointer stored there. Setting errno
    // matters, since the result code is derived from it: ENOSPC must come out as ERR_DEVICE_FULL.
    g_sysFileOs.fwrite = [](const void *, size_t, size_t, void *) -> size_t {
        errno = ENOSPC;
        return 0;
    };
    const unsigned char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(SysFileWrite(h, data, sizeof data, &r), 0u);
    EXPECT_EQ(r, ERR_DEVICE_FULL);
    SysFileClose(h);
}

TEST_F(SysFileTest, SizesAndPositionsBeyondFourGiB)
{
    // 5 GiB plus 7 is 5368709127. Cut to 32 bits it would be 1073741831, so a narrowed size or
    // offset shows at once. The cast comes before the shift, which would overflow in int.
    const RTS_SIZE big = (RTS_SIZE(5) << 30) + 7;
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen(path("sparse").c_str(), AM_WRITE_PLUS, &r);
    ASSERT_EQ(r, ERR_OK);
    // Growing the file this way leaves a hole, so the test does not need 5 GiB of disk space.
    ASSERT_EQ(SysFileTruncate(h, big), ERR_OK);
    EXPECT_EQ(SysFileGetSizeByHandle(h, &r), big);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(SysFileGetSize(path("sparse").c_str(), &r), big);
    ASSERT_EQ(SysFileSetPos(h, big - 1), ERR_OK);
    RTS_SIZE pos = 0;
    EXPECT_EQ(SysFileGetPos(h, &pos), ERR_OK);
    EXPECT_EQ(pos, big - 1);
    SysFileClose(h);
}

TEST_F(SysFileTest, SizeOfDirectoryOrMissingFile)
{
    RTS_RESULT r = 0;
    // A size of 0 is also right for an empty file, so callers have to look at the result to tell
    // the cases apart.
    EXPECT_EQ(SysFileGetSize(dir.c_str(), &r), 0u);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    EXPECT_EQ(SysFileGetSize(path("none").c_str(), &r), 0u);
    EXPECT_EQ(r, ERR_NO_OBJECT);
}

TEST_F(SysFileTest, RenameRefusesExistingTarget)
{
    write("a", "A");
    write("b", "B");
    // POSIX rename would silently replace "b"; the layer has to look for the target first.
    EXPECT_EQ(SysFileRename(path("a").c_str(), path("b").c_str()), ERR_DUPLICATE);
    EXPECT_EQ(SysFileRename(path("none").c_str(), path("c").c_str()), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileRename("", path("c").c_str()), ERR_PARAMETER);
    // Comes last because it uses up "a". The refused calls above must have left that file in place
    // for this to work.
    EXPECT_EQ(SysFileRename(path("a").c_str(), path("c").c_str()), ERR_OK);
    EXPECT_EQ(read("c"), "A");
    EXPECT_FALSE(fs::exists(path("a")));
}

TEST_F(SysFileTest, DeleteAndTimes)
{
    // An empty name and a missing file give different codes on delete: ERR_NO_OBJECT here,
    // ERR_FAILED below.
    EXPECT_EQ(SysFileDelete(""), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileDelete(path("none").c_str()), ERR_FAILED);
    write("f", "x");
    // Zeroed first, so a non-zero time proves that the call filled it in.
    SYS_FILETIME ft{};
    EXPECT_EQ(SysFileGetTime(path("f").c_str(), &ft), ERR_OK);
    EXPECT_NE(ft.tLastModification, 0u);
    EXPECT_EQ(SysFileGetTime(path("none").c_str(), &ft), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileDelete(path("f").c_str()), ERR_OK);
}

// Names that a shell would have interpreted: each copies exactly that file.
const char *const kShellNames[] = {"dollar$HOME", "quote\"x", "back`id`tick", "semi;rm -rf x", "trail\\",
                                   "space name"};

class SysFileCopyNames : public SysFileTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(SysFileCopyNames, CopiesExactlyThatFile)
{
    const std::string name = GetParam();
    write(name, "payload");
    // A bystander: the name "semi;rm -rf x" would delete it if it ever reached a shell.
    write("x", "keep");
    RTS_SIZE copied = 0;
    EXPECT_EQ(SysFileCopy(path(name + ".copy").c_str(), path(name).c_str(), &copied), ERR_OK);
    EXPECT_EQ(copied, 7u);
    EXPECT_EQ(read(name + ".copy"), "payload");
    EXPECT_EQ(read("x"), "keep");
    // Source, copy and "x" make three; a fourth entry would be a leftover or a wrongly named file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// Numbered by index, since the names themselves hold characters that GoogleTest does not accept in
// a test name.
INSTANTIATE_TEST_SUITE_P(Linux, SysFileCopyNames, ::testing::ValuesIn(kShellNames),
                         [](const auto &info) { return "name" + std::to_string(info.index); });

TEST_F(SysFileTest, CopyReplacesDestinationAndChecksArguments)
{
    write("src", "new text");
    // Longer than the source (19 characters against 8), so a copy that wrote over it without
    // truncating would leave a visible tail.
    write("dst", "old and longer text");
    RTS_SIZE copied = 0;
    EXPECT_EQ(SysFileCopy(path("dst").c_str(), path("src").c_str(), &copied), ERR_OK);
    EXPECT_EQ(read("dst"), "new text");
    EXPECT_EQ(SysFileCopy(path("dst").c_str(), path("none").c_str(), &copied), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileCopy(path("dst").c_str(), dir.c_str(), &copied), ERR_NO_OBJECT);
    // 256 characters with the slash, which is refused as a bad argument before it counts as a
    // missing directory.
    const std::string longName = "/" + std::string(255, 'a');
    EXPECT_EQ(SysFileCopy(longName.c_str(), path("src").c_str(), &copied), ERR_PARAMETER);
    // Onto itself: the source survives.
    EXPECT_EQ(SysFileCopy(path("src").c_str(), path("src").c_str(), &copied), ERR_OK);
    EXPECT_EQ(read("src"), "new text");
}

TEST_F(SysFileTest, ShortCopyFailsAndLeavesNoPartialFile)
{
    write("src", std::string(20000, 'z'));
    // Writes half of what is asked and returns that short count. errno is not set here, so the
    // copy reports the general ERR_FAILED.
    g_sysFileOs.fwrite = [](const void *p, size_t s, size_t n, void *f) -> size_t {
        return fwrite(p, s, n / 2, static_cast<FILE *>(f));
    };
    // The byte count is optional: a null pointer is passed for it.
    EXPECT_EQ(SysFileCopy(path("dst").c_str(), path("src").c_str(), nullptr), ERR_FAILED);
    EXPECT_FALSE(fs::exists(path("dst")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A copy that fails keeps the old destination as it was: readers never see a part of it.
TEST_F(SysFileTest, FailedCopyKeepsTheOldDestination)
{
    write("src", std::string(20000, 'z'));
    write("dst", "old");
    g_sysFileOs.fwrite = [](const void *p, size_t s, size_t n, void *f) -> size_t {
        return fwrite(p, s, n / 2, static_cast<FILE *>(f));
    };
    EXPECT_EQ(SysFileCopy(path("dst").c_str(), path("src").c_str(), nullptr), ERR_FAILED);
    EXPECT_EQ(read("dst"), "old");
    // The source and the old destination; the partly written data must be gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}


// What stands at the name before a whole-file save; the bytes land in a regular file of that
// name and nowhere else.
enum class Before { Nothing, OldFile, LinkToVictim, DanglingLink };

struct SaveCase {
    const char *name;
    Before before;
    // Asks for a file that its owner alone can read and write.
    bool bPrivate;
    // The permission bits expected afterwards, under the umask of 022 that the save test sets.
    unsigned mode;
};

// A link at the name is replaced by a regular file, with or without a target. The private form
// must give 0600 in that case too, and take nothing over from the file the link points to.
const SaveCase kSave[] = {
    {"new_file", Before::Nothing, false, 0644},
    {"replaces_old_file", Before::OldFile, false, 0644},
    {"replaces_link_not_its_target", Before::LinkToVictim, false, 0644},
    {"dangling_link_creates_no_target", Before::DanglingLink, false, 0644},
    {"private_new_file", Before::Nothing, true, 0600},
    {"private_over_link", Before::LinkToVictim, true, 0600},
};

// Puts what a case names at "f" before the write, and checks afterwards that the bytes landed
// in a regular file of that name and nowhere else, with `others` files beside it.
class SysFileLanding : public SysFileTest, public ::testing::WithParamInterface<SaveCase>
{
protected:
    // An ASSERT in here leaves just this helper, not the calling test.
    void plant(Before before)
    {
        switch (before) {
        case Before::Nothing:
            break;
        case Before::OldFile:
            write("f", "old text that is longer");
            break;
        case Before::LinkToVictim:
            write("victim", "victim");
            ASSERT_EQ(symlink(path("victim").c_str(), path("f").c_str()), 0);
            break;
        case Before::DanglingLink:
            // The target is not created, so a write through the link would show up as a new
            // "victim" file.
            ASSERT_EQ(symlink(path("victim").c_str(), path("f").c_str()), 0);
            break;
        }
    }
    void expectLanded(Before before, long others)
    {
        struct stat st{};
        // lstat looks at the name itself. stat would follow a link that is still there and report
        // its target as a regular file.
        ASSERT_EQ(lstat(path("f").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The callers have to write exactly this text, which is why the copy test gives its source
        // the same content.
        EXPECT_EQ(read("f"), "new");
        if (before == Before::LinkToVictim) {
            EXPECT_EQ(read("victim"), "victim");
        }
        if (before == Before::DanglingLink) {
            EXPECT_FALSE(fs::exists(path("victim")));
        }
        // no temporary file is left
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
                  1 + others + (before == Before::LinkToVictim ? 1 : 0));
    }
};

using SysFileSaveTable = SysFileLanding;

TEST_P(SysFileSaveTable, LandsInARegularFileOfThatName)
{
    const SaveCase &c = GetParam();
    // Fixes the mask so that the expected mode does not depend on the environment: 0666 without
    // 022 is 0644. The mask belongs to the whole process and is put back right after the save.
    mode_t old = umask(022);
    plant(c.before);
    EXPECT_EQ(SysFileSave_(path("f").c_str(), "new", 3, c.bPrivate), ERR_OK);
    umask(old);
    struct stat st{};
    ASSERT_EQ(lstat(path("f").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    expectLanded(c.before, 0);
}

INSTANTIATE_TEST_SUITE_P(Linux, SysFileSaveTable, ::testing::ValuesIn(kSave),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy writes its destination the same way as a whole-file save: a link planted at the
// destination is replaced, never written through.
using SysFileCopyTable = SysFileLanding;

TEST_P(SysFileCopyTable, LandsInARegularFileOfThatName)
{
    write("src", "new");
    plant(GetParam().before);
    RTS_SIZE copied = 0;
    EXPECT_EQ(SysFileCopy(path("f").c_str(), path("src").c_str(), &copied), ERR_OK);
    EXPECT_EQ(copied, 3u);
    // The one other file is the source "src".
    expectLanded(GetParam().before, 1);
}

// A copy has no private form: the rows without it.
INSTANTIATE_TEST_SUITE_P(Linux, SysFileCopyTable, ::testing::Values(kSave[0], kSave[1], kSave[2], kSave[3]),
                         [](const auto &info) { return std::string(info.param.name); });

// A save that fails anywhere leaves the old file as it was and no temporary file behind.
TEST_F(SysFileTest, FailedSaveKeepsTheOldFile)
{
    write("f", "old");
    g_sysFileOs.fwrite = [](const void *, size_t, size_t, void *) -> size_t {
        errno = ENOSPC;
        return 0;
    };
    EXPECT_EQ(SysFileSave_(path("f").c_str(), "new", 3, 0), ERR_DEVICE_FULL);
    // Takes the failing write away, so that the next save gets its bytes out and fails at the
    // rename alone.
    SysFileOsSeamReset();
    g_sysFileOs.rename = [](const char *, const char *) { return -1; };
    EXPECT_EQ(SysFileSave_(path("f").c_str(), "new", 3, 0), ERR_FAILED);
    SysFileOsSeamReset();
    EXPECT_EQ(read("f"), "old");
    // Counted before the folder "d" is made below: just "f" may exist, so neither failure left a
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    fs::create_directory(path("d"));
    // A folder at the name and a missing parent folder both answer ERR_NO_OBJECT, while null
    // pointers are argument errors.
    EXPECT_EQ(SysFileSave_(path("d").c_str(), "new", 3, 0), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileSave_(path("none/f").c_str(), "new", 3, 0), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileSave_(nullptr, "new", 3, 0), ERR_PARAMETER);
    EXPECT_EQ(SysFileSave_(path("f").c_str(), nullptr, 3, 0), ERR_PARAMETER);
    // Zero bytes are a valid save and produce an empty file.
    EXPECT_EQ(SysFileSave_(path("e").c_str(), "", 0, 0), ERR_OK);
    EXPECT_EQ(read("e"), "");
}

} // namespace
