// Access checks and path services: online access, the blacklist, the run-time IEC directory,
// placeholder registration, the PlcLogic prefix and volatile directories.
#include "SysFileRuntime.h"

namespace {

struct OnlineCase
{
    const char *name;
    const char *switches;
    const char *path;
    RTS_RESULT denied; // 0 denied, 1 allowed
};

const OnlineCase kOnline[] = {
    {"forced_default_outside", "", "/etc/passwd", ERR_OK},
    {"forced_default_inside", "", "/opt/rt/x.txt", ERR_FAILED},
    {"forced_default_climb", "", "a/../../x", ERR_OK},
    {"forced_default_cfg", "", "DARAVURIrivuzo.cfg", ERR_OK},
    {"unforced_outside", "ForceOnlineFilePath=0\n", "/etc/passwd", ERR_FAILED},
    {"unforced_cfg", "ForceOnlineFilePath=0\n", "sub/DARAVURIrivuzo.cfg", ERR_OK},
    {"unforced_cfg_backup", "ForceOnlineFilePath=0\n", "DARAVURIrivuzo.cf_", ERR_OK},
    {"cfg_allowed", "ForceOnlineFilePath=0\nDenyOnlineAccessCfgFile=0\n", "DARAVURIrivuzo.cfg", ERR_FAILED},
    {"everything_allowed", "ForceOnlineFilePath=0\nDenyOnlineAccessCfgFile=0\n", "/etc/passwd", ERR_FAILED},
    {"force_overrides_online_off", "ForceOnlineFilePath=0\nForceFilePath=1\n", "/etc/passwd", ERR_OK},
};

class SysFileOnline : public SysFileRuntime, public ::testing::WithParamInterface<OnlineCase>
{
};

TEST_P(SysFileOnline, Decides)
{
    startWith(std::string("FilePath=/opt/rt/\n") + GetParam().switches);
    EXPECT_EQ(SysFileIsOnlineAccessDenied(GetParam().path), GetParam().denied);
}
INSTANTIATE_TEST_SUITE_P(Rows, SysFileOnline, ::testing::ValuesIn(kOnline),
                         [](const auto &info) { return std::string(info.param.name); });

class SysFileAccess : public SysFileRuntime
{
};

TEST_F(SysFileAccess, ModifyAccessOnlyInPlaceholderDirectories)
{
    startWith("FilePath=/opt/rt/\nPlaceholderFilePath=/var/ram/, $ram$\n");
    EXPECT_EQ(SysFileIsOnlineModifyAccessDenied("/opt/rt/sub"), ERR_OK); // general list does not count
    EXPECT_EQ(SysFileIsOnlineModifyAccessDenied("/var/ram/sub"), ERR_FAILED);
    EXPECT_EQ(SysFileIsOnlineModifyAccessDenied("/var/ram"), ERR_OK);    // itself: not temporary
    EXPECT_EQ(SysFileIsOnlineModifyAccessDenied(nullptr), ERR_PARAMETER);
}

TEST_F(SysFileAccess, BlacklistCatchesEverySpelling)
{
    mkdirs("std");
    startWith("FilePath=" + stdDir() + "\nPlaceholderFilePath=" + stdDir() + "tmp, $tmpdir$\n");
    EXPECT_EQ(SysFileAddToBlacklist(""), ERR_PARAMETER);
    EXPECT_EQ(SysFileAddToBlacklist(std::string(255, 'a').c_str()), ERR_NOBUFFER);
    EXPECT_EQ(SysFileIsBlacklisted("tmp/x"), ERR_FAILED);
    ASSERT_EQ(SysFileAddToBlacklist("tmp/x"), ERR_OK);
    for (const char *spelling : {"tmp/x", "/a/b/tmp/x.txt", "tmp\\x", "tmp//x", "./tmp/./x", "$tmpdir$/x"})
        EXPECT_EQ(SysFileIsBlacklisted(spelling), ERR_OK) << spelling;
    EXPECT_EQ(SysFileIsBlacklisted("tmp/y"), ERR_FAILED);
    EXPECT_EQ(SysFileIsBlacklisted(""), ERR_PARAMETER);

    // The IEC file twins refuse it with 39 and the invalid handle.
    RTS_RESULT r = ERR_OK;
    std::string name = "$tmpdir$/x";
    sysfileopen_struct op{const_cast<char *>(name.c_str()), AM_WRITE, &r, nullptr};
    sysfileopen(&op);
    EXPECT_EQ(r, ERR_NOT_ALLOWED);
    EXPECT_EQ(op.SysFileOpen, RTS_INVALID_HANDLE);
    EXPECT_FALSE(exists(stdDir() + "tmp/x"));
    sysfileopen_struct empty{const_cast<char *>(""), AM_READ, &r, nullptr};
    sysfileopen(&empty);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    // The directory twins test it too.
    sysdircreate2_struct cr{const_cast<char *>("tmp//x"), 1, 0};
    sysdircreate2(&cr);
    EXPECT_EQ(cr.SysDirCreate2, ERR_NOT_ALLOWED);
    EXPECT_FALSE(exists(stdDir() + "tmp/x"));
}

TEST_F(SysFileAccess, SetIecPath)
{
    mkdirs("std/iec");
    startWith("FilePath=" + stdDir() + "\n");
    char buf[255];
    EXPECT_EQ(SysFileSetIecPath("missing"), ERR_NO_OBJECT);
    ASSERT_EQ(SysFileGetIecPath2("", SYSFILE_OPT_DIRECTORY, buf, sizeof buf), ERR_OK);
    EXPECT_EQ(std::string(buf), stdDir());
    EXPECT_EQ(SysFileSetIecPath("iec"), ERR_OK);
    ASSERT_EQ(SysFileGetIecPath2("a.txt", SYSFILE_OPT_FULL, buf, sizeof buf), ERR_OK);
    EXPECT_EQ(std::string(buf), stdDir() + "iec/a.txt");
    EXPECT_EQ(resolve("$IecFilePath$/b.txt"), stdDir() + "iec/b.txt");
    EXPECT_EQ(SysFileSetIecPath(""), ERR_OK); // back to the standard IEC directory
    ASSERT_EQ(SysFileGetIecPath2("a.txt", SYSFILE_OPT_FULL, buf, sizeof buf), ERR_OK);
    EXPECT_EQ(std::string(buf), stdDir() + "a.txt");
}

TEST_F(SysFileAccess, RegisterPlaceholder)
{
    startWith("FilePath=/opt/rt/\n");
    EXPECT_EQ(SysFileRegisterPlaceholder("$visu$", "/x", 0), ERR_DUPLICATE);
    EXPECT_EQ(SysFileRegisterPlaceholder("$ram$", "/tmp/ram", 0xF2), ERR_OK);
    EXPECT_EQ(SysFileRegisterPlaceholder("$ram$", "/tmp/ram2", 0), ERR_DUPLICATE);
    EXPECT_EQ(entries().back(), "$ram$=/tmp/ram/");
    EXPECT_EQ(g_sf.pPlaceholders->pTail->fp.visible, FP_VOLATILE); // high bits dropped
    EXPECT_EQ(resolve("$ram$/f"), "/tmp/ram/f");
    // Volatile: the directory itself and below it, not a longer name.
    EXPECT_EQ(IsNotPlaceholderVolatile("/tmp/ram"), ERR_OK);
    EXPECT_EQ(IsNotPlaceholderVolatile("/tmp/ram/x"), ERR_OK);
    EXPECT_EQ(IsNotPlaceholderVolatile("/tmp/ramdisk"), ERR_FAILED);
}

TEST_F(SysFileAccess, PlcLogicPrefixNames)
{
    startWith("FilePath=/opt/rt/\nPlcLogicPrefix=1\n");
    char buf[255];
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, sizeof buf, "app", "Application", ".crc"), ERR_OK);
    EXPECT_STREQ(buf, "$PlcLogic$/app/Application.crc");
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, sizeof buf, "app", "x/Application", ".crc"), ERR_OK);
    EXPECT_STREQ(buf, "x/Application.crc");
    // The extension keeps its full length; the name is cut.
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, 20, "", "Application", ".crc"), ERR_OK);
    EXPECT_STREQ(buf, "$PlcLogic$/Appl.crc");
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, 4, "", "A", ".crc"), ERR_BUFFERSIZE);
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, 0, "", "A", ".crc"), ERR_PARAMETER);
}

TEST(SysFileNoPrefix, PrefixInactiveGivesNameAndExtension)
{
    char buf[255];
    EXPECT_EQ(SysFilePlcLogicPrefix(buf, sizeof buf, "app", "Application", ".crc"), ERR_OK);
    EXPECT_STREQ(buf, "Application.crc");
}

TEST_F(SysFileAccess, IterationWithoutViewListsNothing)
{
    startWith("FilePath=/opt/rt/\n");
    RTS_RESULT r;
    char path[255], ph[100];
    RTS_HANDLE h = SysFileGetFirstConfiguredPath(path, sizeof path, ph, sizeof ph, &r);
    EXPECT_EQ(r, ERR_END_OF_OBJECT);
    EXPECT_EQ(h, RTS_INVALID_HANDLE);
    SysFileGetNextConfiguredPath(h, path, sizeof path, ph, sizeof ph, &r);
    EXPECT_EQ(r, ERR_PARAMETER);
    // A cut copy keeps its place and reports 15.
    h = SysFileGetFirstConfiguredPath(nullptr, 0, nullptr, 0, &r);
    h = SysFileGetNextConfiguredPath2(h, path, 3, ph, sizeof ph, 1, &r);
    EXPECT_EQ(r, ERR_BUFFERSIZE);
    EXPECT_NE(h, RTS_INVALID_HANDLE);
}

// Interface 260 fills exactly its 17 slots; 22 is the log backend; others give nothing.
TEST_F(SysFileAccess, InstanceInterfaces)
{
    startWith("FilePath=/opt/rt/\n");
    RTS_RESULT r = 99;
    IBase *base = CMCreateInstance(SYSFILE_CLASS, &r);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(r, ERR_OK);
    struct Itf
    {
        IBase *pBase;
        void *slots[48];
    };
    auto *itf = static_cast<Itf *>(base->QueryInterface(base, SYSFILE_ITF, &r));
    ASSERT_NE(itf, nullptr);
    EXPECT_EQ(itf->pBase, base);
    const std::vector<std::pair<int, void *>> served = {
        {0, (void *)SysFileOpen},       {2, (void *)SysFileClose},          {4, (void *)SysFileGetStatus},
        {5, (void *)SysFileGetName},    {6, (void *)SysFileRead},           {7, (void *)SysFileWrite},
        {8, (void *)SysFileDelete},     {10, (void *)SysFileDeleteByHandle}, {11, (void *)SysFileRename},
        {13, (void *)SysFileSetPos},    {14, (void *)SysFileGetPos},        {15, (void *)SysFileGetSize},
        {17, (void *)SysFileGetSizeByHandle}, {18, (void *)SysFileGetTime}, {20, (void *)SysFileEOF},
        {21, (void *)SysFileCopy},      {23, (void *)SysFileGetPath}};
    int filled = 0;
    for (void *slot : itf->slots)
        filled += slot != nullptr;
    EXPECT_EQ(filled, 17);
    for (const auto &s : served)
        EXPECT_EQ(itf->slots[s.first], s.second) << s.first;
    auto *log = static_cast<ICmpLogBackend *>(base->QueryInterface(base, LOG_ITF_BACKEND, &r));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->ILogBackendAdd, LogBackendAdd);
    EXPECT_EQ(base->QueryInterface(base, 12345, &r), nullptr);
    EXPECT_EQ(base->iRefCount, 2);
    EXPECT_EQ(CMDeleteInstance2(SYSFILE_CLASS, base), ERR_OK);
    IBase *none = CMCreateInstance(0x7777, &r);
    EXPECT_EQ(none, nullptr);
}

} // namespace
