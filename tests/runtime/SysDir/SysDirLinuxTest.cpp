// The Linux half of the directory component on real directories.
#include "SysDir.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lists a directory into a map by name and checks the end of the listing on the way. bufSize must
// not exceed the 255 bytes of entry.
std::map<std::string, DirInfo> listAll(const std::string &path, RTS_I32 bufSize = 255)
{
    std::map<std::string, DirInfo> out;
    char entry[255];
    DirInfo info;
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen_(path.c_str(), entry, bufSize, &info, &r);
    EXPECT_FALSE(RTS_HANDLE_IS_BAD(h));
    // Opening already delivers the first entry, so it is stored before the next read. Reading
    // first would lose it.
    while (r == ERR_OK) {
        out[entry] = info;
        r = SysDirRead_(h, entry, bufSize, &info);
    }
    EXPECT_EQ(r, ERR_END_OF_OBJECT);
    EXPECT_EQ(SysDirRead_(h, entry, bufSize, &info), ERR_END_OF_OBJECT); // 21 repeats
    EXPECT_EQ(SysDirClose_(h), ERR_OK);
    return out;
}

TEST(SysDirLinux, EntriesWithKindSizeAndLinkTarget)
{
    rtstest::TempDir dir;
    dir.write("f.txt", "12345");
    ASSERT_EQ(SysDirCreate_(dir.file("sub").c_str()), ERR_OK);
    ASSERT_EQ(symlink(dir.file("f.txt").c_str(), dir.file("link").c_str()), 0);
    auto all = listAll(dir.path());
    // Checked before the map is indexed, since operator[] would add a missing name with an empty
    // record.
    ASSERT_EQ(all.count("."), 1u);
    ASSERT_EQ(all.count(".."), 1u);
    EXPECT_EQ(all["sub"].ulFlags, DF_DIRECTORY);
    EXPECT_EQ(all["sub"].ulSize, 0u);
    EXPECT_EQ(all["f.txt"].ulFlags, DF_FILE);
    EXPECT_EQ(all["f.txt"].ulSize, 5u);
    EXPECT_EQ(all["link"].ulSize, 5u); // a link to a file reports the file's size
    EXPECT_NE(all["f.txt"].dft.ulLastModification, 0u);
}

TEST(SysDirLinux, NamesAreCutToTheBuffer)
{
    rtstest::TempDir dir;
    dir.write("abcdefgh", "");
    // The size includes the terminating zero, so 5 leaves four characters of the name.
    auto all = listAll(dir.path(), 5);
    EXPECT_EQ(all.count("abcd"), 1u);
}

TEST(SysDirLinux, EmptyPathListsTheWorkingDirectory)
{
    rtstest::TempDir dir;
    dir.write("marker", "");
    char old[255];
    // The working directory belongs to the whole process. It is saved here and restored at the
    // end, or later tests would run in a deleted directory.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(SysDirSetCurrent_(dir.path().c_str()), ERR_OK);
    auto all = listAll("");
    EXPECT_EQ(all.count("marker"), 1u);
    char now[255];
    EXPECT_EQ(SysDirGetCurrent_(now, sizeof now), ERR_OK);
    EXPECT_EQ(std::string(now), dir.path());
    // Two bytes cannot hold the path, and the call must fail rather than cut it.
    EXPECT_EQ(SysDirGetCurrent_(now, 2), ERR_NO_OBJECT);
    ASSERT_EQ(chdir(old), 0);
}

// The steps build on each other: "a" is created, filled so that it cannot be deleted, and then
// renamed, which makes the second rename fail for lack of a source.
TEST(SysDirLinux, CreateDeleteRename)
{
    rtstest::TempDir dir;
    EXPECT_EQ(SysDirCreate_(dir.file("a").c_str()), ERR_OK);
    EXPECT_EQ(SysDirCreate_(dir.file("a").c_str()), ERR_DUPLICATE);
    // The parent "x" does not exist, and this function does not create parents.
    EXPECT_EQ(SysDirCreate_(dir.file("x/y").c_str()), ERR_NO_OBJECT);
    EXPECT_EQ(SysDirCreate_(""), ERR_PARAMETER);
    dir.write("a/f", "");
    EXPECT_EQ(SysDirDelete_(dir.file("a").c_str()), ERR_NO_OBJECT); // not empty
    EXPECT_EQ(SysDirRename_(dir.file("a").c_str(), dir.file("b").c_str()), ERR_OK);
    EXPECT_EQ(SysDirRename_(dir.file("a").c_str(), dir.file("c").c_str()), ERR_FAILED);
    RTS_RESULT r;
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(SysDirOpen_(dir.file("missing").c_str(), nullptr, 0, nullptr, &r)));
    EXPECT_EQ(r, ERR_FAILED);
    EXPECT_EQ(SysDirRead_(RTS_INVALID_HANDLE, nullptr, 0, nullptr), ERR_PARAMETER);
    EXPECT_EQ(SysDirClose_(nullptr), ERR_PARAMETER);
}

TEST(SysDirLinux, OpenOfEmptyDirectoryReports21)
{
    rtstest::TempDir dir;
    ASSERT_EQ(SysDirCreate_(dir.file("e").c_str()), ERR_OK);
    char entry[255];
    RTS_RESULT r;
    // The info pointer may be null when only names are wanted.
    RTS_HANDLE h = SysDirOpen_(dir.file("e").c_str(), entry, sizeof entry, nullptr, &r);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    int n = 0;
    while (r == ERR_OK) { // "." and ".." only
        ++n;
        r = SysDirRead_(h, entry, sizeof entry, nullptr);
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(r, ERR_END_OF_OBJECT);
    SysDirClose_(h);
}

} // namespace
