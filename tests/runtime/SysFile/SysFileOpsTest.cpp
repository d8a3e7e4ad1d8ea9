// File operations through the configured paths, the file map and the checksums.
#include "CmpChecksum.h"
#include "CmpEventMgr.h"
#include "SysFileRuntime.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bitwise reflected CRC-32 register without the complements: the test's own oracle.
RTS_UI32 plainCrc(RTS_UI32 reg, const std::string &data)
{
    for (unsigned char c : data) {
        reg ^= c;
        for (int k = 0; k < 8; ++k)
            reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
    }
    return reg;
}
RTS_UI32 standardCrc(const std::string &data) { return ~plainCrc(0xFFFFFFFFu, data); }

// Opens of the file under test (the settings open their own file as well).
int g_opens = 0;
std::string g_watched;
void countOpen(EventParam *p)
{
    auto *o = static_cast<EVTPARAM_SysFileOpen *>(p->pParameter);
    if (g_watched.empty() || g_watched == o->pszPath)
        ++g_opens;
}

class SysFileOps : public SysFileRuntime
{
protected:
    void start(const std::string &lines = "")
    {
        mkdirs("std");
        startWith("FilePath=" + stdDir() + "\n" + lines);
        RTS_RESULT r;
        hOpen = EventOpen(EVT_SysFileOpen, CMPID_SysFile, &r);
        ASSERT_EQ(r, ERR_OK);
        ASSERT_EQ(EventRegisterCallbackFunction(hOpen, countOpen, 0), ERR_OK);
        g_opens = 0;
        g_watched.clear();
    }
    void TearDown() override
    {
        if (!RTS_HANDLE_IS_BAD(hOpen)) {
            EventUnregisterCallbackFunction(hOpen, countOpen);
            EventClose(hOpen);
        }
        SysFileOsSeamReset();
        SysFileRuntime::TearDown();
    }
    std::string mapValue(const std::string &path)
    {
        char v[100] = "";
        RTS_I32 len = sizeof v;
        if (SettgGetStringValue("SysFileMap", path.c_str(), v, &len, "", 0) != ERR_OK)
            return "<none>";
        return v;
    }
    RTS_HANDLE hOpen = RTS_INVALID_HANDLE;
};

TEST_F(SysFileOps, WriteCreatesMissingDirectoriesExceptBelowVolatile)
{
    start("PlaceholderFilePath=" + stdDir() + "ram, $ram$\nPlaceholderFilePath.Volatile=1\n");
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen("a/b/f.txt", AM_WRITE, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(g_opens, 1);
    SysFileClose(h);
    EXPECT_TRUE(exists(stdDir() + "a/b/f.txt"));
    h = SysFileOpen("$ram$/sub/f.txt", AM_WRITE, &r);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(h));
    EXPECT_FALSE(exists(stdDir() + "ram"));
    h = SysFileOpen("c/f.txt", AM_APPEND, &r); // append never creates
    EXPECT_EQ(r, ERR_NO_OBJECT);
    EXPECT_FALSE(exists(stdDir() + "c"));
}

TEST_F(SysFileOps, RenameRefusesAnExistingTarget)
{
    start();
    dir.write("std/a.txt", "a");
    dir.write("std/b.txt", "b");
    EXPECT_EQ(SysFileRename("a.txt", "b.txt"), ERR_DUPLICATE);
    EXPECT_EQ(read(stdDir() + "a.txt"), "a");
    EXPECT_EQ(read(stdDir() + "b.txt"), "b");
    EXPECT_EQ(SysFileRename("missing.txt", "c.txt"), ERR_NO_OBJECT);
    EXPECT_EQ(SysFileRename("a.txt", "c.txt"), ERR_OK);
    EXPECT_EQ(read(stdDir() + "c.txt"), "a");
    EXPECT_EQ(SysFileRename("", "c.txt"), ERR_PARAMETER);
}

TEST_F(SysFileOps, NamesAndSizesGoThroughTheStandardDirectory)
{
    start();
    dir.write("std/s.bin", "12345");
    RTS_RESULT r;
    EXPECT_EQ(SysFileGetSize("s.bin", &r), 5u);
    EXPECT_EQ(r, ERR_OK);
    SYS_FILETIME ft;
    EXPECT_EQ(SysFileGetTime("s.bin", &ft), ERR_OK);
    RTS_SIZE copied = 0;
    EXPECT_EQ(SysFileCopy("t.bin", "s.bin", &copied), ERR_OK);
    EXPECT_EQ(copied, 5u);
    EXPECT_EQ(SysFileBaseCopy("u.bin", "s.bin", &copied), ERR_OK);
    EXPECT_EQ(read(stdDir() + "u.bin"), "12345");
    EXPECT_EQ(SysFileDelete("t.bin"), ERR_OK);
    EXPECT_FALSE(exists(stdDir() + "t.bin"));
}

// The IEC twins: the IEC list first, the blacklist on every name, results in the record.
TEST_F(SysFileOps, IecTwins)
{
    start("IecFilePath=" + stdDir() + "iec/\n");
    mkdirs("std/iec");
    dir.write("std/iec/a.txt", "abc");
    ASSERT_EQ(SysFileAddToBlacklist("secret"), ERR_OK);

    RTS_RESULT r = 99;
    sysfilegetsize_struct gs{const_cast<char *>("a.txt"), &r, 0};
    sysfilegetsize(&gs);
    EXPECT_EQ(gs.SysFileGetSize, 3u);
    EXPECT_EQ(r, ERR_OK);
    sysfilegetsize_struct bl{const_cast<char *>("secret.txt"), &r, 7};
    sysfilegetsize(&bl);
    EXPECT_EQ(bl.SysFileGetSize, 0u);
    EXPECT_EQ(r, ERR_NOT_ALLOWED);

    sysfilerename_struct rn{const_cast<char *>("a.txt"), const_cast<char *>("secret.txt"), 0};
    sysfilerename(&rn);
    EXPECT_EQ(rn.SysFileRename, ERR_NOT_ALLOWED);
    EXPECT_TRUE(exists(stdDir() + "iec/a.txt"));

    RTS_IEC_XWORD copied = 0;
    sysfilecopy_struct cp{const_cast<char *>("b.txt"), const_cast<char *>("a.txt"), &copied, 99};
    sysfilecopy(&cp);
    EXPECT_EQ(cp.SysFileCopy, ERR_OK);
    EXPECT_EQ(copied, 3u);
    EXPECT_EQ(read(stdDir() + "iec/b.txt"), "abc");

    char path[255];
    sysfilegetpath_struct gp{const_cast<char *>("a.txt"), path, sizeof path, 99};
    sysfilegetpath(&gp);
    EXPECT_EQ(gp.SysFileGetPath, ERR_OK);
    EXPECT_EQ(std::string(path), stdDir() + "iec/");

    RTS_IEC_XWORD pos = 0;
    sysfilegetpos_struct bad{RTS_INVALID_HANDLE, &pos, 0};
    sysfilegetpos(&bad);
    EXPECT_EQ(bad.SysFileGetPos, ERR_PARAMETER);
    EXPECT_EQ(pos, ~static_cast<RTS_IEC_XWORD>(0));

    sysfiledelete_struct del{const_cast<char *>("b.txt"), 99};
    sysfiledelete(&del);
    EXPECT_EQ(del.SysFileDelete, ERR_OK);
    EXPECT_FALSE(exists(stdDir() + "iec/b.txt"));
}

TEST(SysFileInvisible, Names)
{
    EXPECT_EQ(SysFileIsInvisible("a/.x"), ERR_OK);
    EXPECT_EQ(SysFileIsInvisible("a/x"), ERR_FAILED);
    EXPECT_EQ(SysFileIsInvisible("..y"), ERR_FAILED);
    EXPECT_EQ(SysFileIsInvisible("."), ERR_FAILED);
    EXPECT_EQ(SysFileIsInvisible(nullptr), ERR_PARAMETER);
}

// ---- file map and checksums ----

TEST_F(SysFileOps, ChecksumIsRememberedInTheMap)
{
    start();
    std::string path = dir.write("std/a.txt", "abc");
    g_watched = path;
    RTS_UI32 crc = 0;
    ASSERT_EQ(SysFileGenerateCRC3_(path.c_str(), 0, &crc, 1), ERR_OK);
    EXPECT_EQ(crc, 0x352441C2u);
    EXPECT_EQ(mapValue(path), "0x3, 0x352441C2, 352441C2.txt");
    EXPECT_EQ(g_opens, 1);
    crc = 0;
    ASSERT_EQ(SysFileGenerateCRC3_(path.c_str(), 3, &crc, 1), ERR_OK); // from the map
    EXPECT_EQ(crc, 0x352441C2u);
    EXPECT_EQ(g_opens, 1);
    ASSERT_EQ(SysFileGenerateCRC3_(path.c_str(), 0, &crc, 1), ERR_OK); // whole file: read again
    EXPECT_EQ(g_opens, 2);
    crc = 0;
    ASSERT_EQ(SysFileGenerateCRC("a.txt", 0, &crc), ERR_OK);
    EXPECT_EQ(crc, 0x352441C2u);
    ASSERT_EQ(SysFileGenerateCRC2("a.txt", 100, &crc), ERR_OK); // larger than the file: whole file
    EXPECT_EQ(crc, 0x352441C2u);
}

TEST_F(SysFileOps, WriteDropsAndRenameMovesTheEntry)
{
    start();
    std::string a = dir.write("std/a.txt", "abc");
    RTS_UI32 crc;
    ASSERT_EQ(SysFileGenerateCRC2("a.txt", 0, &crc), ERR_OK);
    ASSERT_EQ(SysFileRename("a.txt", "b.txt"), ERR_OK);
    EXPECT_EQ(mapValue(a), "<none>");
    EXPECT_EQ(mapValue(stdDir() + "b.txt"), "0x3, 0x352441C2, 352441C2.txt");
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen("b.txt", AM_WRITE, &r);
    SysFileClose(h);
    EXPECT_EQ(mapValue(stdDir() + "b.txt"), "<none>");
}

TEST_F(SysFileOps, BrokenMapValuesAreMisses)
{
    start();
    std::string a = dir.write("std/a.txt", "abc");
    RTS_UI32 crc = 0;
    ASSERT_EQ(SettgSetStringValue("SysFileMap", a.c_str(), "0x3, 0x1", 9), ERR_OK);
    EXPECT_NE(SysFileMapGetCRCFromFileCache(a.c_str(), 3, &crc), ERR_OK);
    ASSERT_EQ(SysFileGenerateCRC3_(a.c_str(), 3, &crc, 1), ERR_OK);
    EXPECT_EQ(crc, 0x352441C2u);
    EXPECT_EQ(SysFileMapAddEntry("DARAVURIrivuzo.cfg", 1, 2), ERR_FAILED);
    EXPECT_EQ(SysFileMapAddEntry("/x/a=b.txt", 1, 2), ERR_FAILED); // a key the settings cannot hold
    EXPECT_EQ(SysFileMapAddEntry("/x/[a].txt", 1, 2), ERR_FAILED);
    EXPECT_EQ(SysFileMapAddEntry("/x/noext", 1, 0xAB), ERR_OK);
    EXPECT_EQ(mapValue("/x/noext"), "0x1, 0xAB, AB");
}

TEST_F(SysFileOps, Crc512Bytes)
{
    start();
    std::string data(512, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    std::string path = dir.write("std/blk.bin", data);
    RTS_UI32 crc3 = 0, crc = 0;
    ASSERT_EQ(SysFileGenerateCRC3_(path.c_str(), 0, &crc3, 0), ERR_OK);
    EXPECT_EQ(crc3, standardCrc(data));
    // The chained form complements after every read: two blocks, then the empty remainder.
    RTS_UI32 reg = ~plainCrc(0xFFFFFFFFu, data.substr(0, 256));
    reg = ~plainCrc(reg, data.substr(256));
    reg = ~reg;
    ASSERT_EQ(SysFileGenerateCRC(path.c_str(), 0, &crc), ERR_OK);
    EXPECT_EQ(crc, reg);
    EXPECT_NE(crc, crc3);
    // Shorter than a block both forms agree.
    std::string small = dir.write("std/small.bin", data.substr(0, 100));
    ASSERT_EQ(SysFileGenerateCRC(small.c_str(), 0, &crc), ERR_OK);
    EXPECT_EQ(crc, standardCrc(data.substr(0, 100)));
}

TEST_F(SysFileOps, FailedReadWritesNoEntry)
{
    start();
    std::string path = dir.write("std/big.bin", std::string(700, 'x'));
    static int calls;
    static std::string folder;
    calls = 0;
    folder = dir.path();
    // The second read meets a descriptor that cannot be read (a directory): a real read error.
    g_sysFileOs.fread = [](void *p, size_t s, size_t n, void *f) -> size_t {
        if (++calls == 2) {
            int d = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            dup2(d, fileno(static_cast<FILE *>(f)));
            close(d);
        }
        return fread(p, s, n, static_cast<FILE *>(f));
    };
    RTS_UI32 crc = 0xDEADBEEF;
    EXPECT_EQ(SysFileGenerateCRC3_(path.c_str(), 0, &crc, 1), ERR_FAILED);
    EXPECT_EQ(crc, 0xDEADBEEFu);
    EXPECT_EQ(calls, 2); // stopped at the failed read
    EXPECT_EQ(mapValue(path), "<none>");
}

} // namespace
