// Settings files as a hostile or careless hand leaves them: zero bytes inside the text, long
// bracket runs in comments, links planted beside the file, names too long for the record, and
// writes that fail half way.
#include "SettingsFixture.h"

#include "SysFile.h"

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

size_t entries(const std::string &dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A zero byte is an ordinary character: nothing behind it is hidden, and a set of a key found
// there replaces its value instead of adding a header per attempt.
struct ZeroCase {
    const char *name;
    std::string before;
    const char *section;
    const char *key;
    const char *readBefore;
    std::string after;
};

const ZeroCase kZero[] = {
    {"section_behind_zero", std::string("[A]\nk=1\n\0\n[B]\nj=1\n", 18), "B", "j", "1",
     std::string("[A]\nk=1\n\0\n[B]\nj=7\n", 18)},
    {"key_behind_zero", std::string("[A]\n\0\nk=1\n", 10), "A", "k", "1", std::string("[A]\n\0\nk=7\n", 10)},
    {"zero_inside_value", std::string("[A]\nk=a\0b\nz=1\n", 14), "A", "k", nullptr, "[A]\nk=7\nz=1\n"},
    {"new_key_after_zero", std::string("[A]\nk=1\n\0", 9), "A", "n", nullptr, std::string("[A]\nk=1\n\0\nn=7\n", 14)},
};

class SettingsZero : public SettingsFixture, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(SettingsZero, SetIsStableAndNeverGrows)
{
    const ZeroCase &c = GetParam();
    ASSERT_EQ(open(c.before), ERR_OK);
    if (c.readBefore != nullptr) {
        char buf[16] = "";
        RTS_I32 len = sizeof buf;
        EXPECT_EQ(SettgGetStringValue(c.section, c.key, buf, &len, "", 0), ERR_OK);
        EXPECT_STREQ(buf, c.readBefore);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SettgSetStringValue(c.section, c.key, "7", 1), ERR_OK) << "attempt " << i;
    EXPECT_EQ(read("m.ini"), c.after);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue(c.section, c.key, &v, 0, 1), ERR_OK);
    EXPECT_EQ(v, 7);
}

INSTANTIATE_TEST_SUITE_P(Ini, SettingsZero, ::testing::ValuesIn(kZero),
                         [](const auto &info) { return std::string(info.param.name); });

// A comment line of a mebibyte of '[' costs one pass, not one walk back per bracket.
TEST_F(SettingsFixture, BracketCommentLineIsReadInOnePass)
{
    ASSERT_EQ(open("[A]\n;" + std::string(1 << 20, '[') + "\nk=5\n"), ERR_OK);
    for (int i = 0; i < 20; ++i) {
        RTS_I32 v = 0;
        ASSERT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
        ASSERT_EQ(v, 5);
    }
}

// A write that fails changes nothing on disk: not the file, not its section list.
TEST_F(SettingsFixture, FailedSetLeavesTheFileAsItWas)
{
    ASSERT_EQ(open("[A]\nk=1\n"), ERR_OK);
    g_sysFileOs.rename = [](const char *, const char *) { return -1; };
    EXPECT_NE(SettgSetStringValue("A", "k", "2", 1), ERR_OK);
    EXPECT_NE(SettgSetStringValue("B", "j", "2", 1), ERR_OK);
    SysFileOsSeamReset();
    EXPECT_EQ(read("m.ini"), "[A]\nk=1\n");
    EXPECT_EQ(entries(dir.path()), 1u); // no temporary file left behind
}

// Links planted where the writer works: the settings file, the old fixed temporary name and a
// referenced file. Each write lands in a regular file of the settings name; no target changes.
enum class Plant { Master, OldTemporary, Reference };

struct LinkCase {
    const char *name;
    Plant where;
    bool victimExists;
};

const LinkCase kLinks[] = {
    {"at_master", Plant::Master, true},
    {"at_old_temporary_name", Plant::OldTemporary, true},
    {"dangling_at_old_temporary_name", Plant::OldTemporary, false},
    {"dangling_at_reference", Plant::Reference, false},
    {"empty_victim_at_reference", Plant::Reference, true},
};

class SettingsLinks : public SettingsFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsLinks, NoWriteGoesThroughALink)
{
    const LinkCase &c = GetParam();
    const std::string victimText = c.where == Plant::Master ? "[A]\nk=1\n" : "";
    std::string victim = dir.file("victim");
    if (c.victimExists)
        dir.write("victim", victimText);
    std::string at = c.where == Plant::Master         ? dir.file("m.ini")
                     : c.where == Plant::OldTemporary ? dir.file("m.in_")
                                                      : dir.file("ref.cfg");
    ASSERT_EQ(symlink(victim.c_str(), at.c_str()), 0);
    if (c.where == Plant::Master)
        ASSERT_EQ(SettgSetDatabaseName(dir.file("m.ini").c_str()), ERR_OK);
    else if (c.where == Plant::OldTemporary)
        ASSERT_EQ(open("[A]\nk=1\n"), ERR_OK);
    else
        ASSERT_EQ(open("[CmpSettings]\nFileReference.0=" + at + ",R\n[A]\nk=1\n"), ERR_OK);
    EXPECT_EQ(SettgSetStringValue("A", "k", "2", 1), ERR_OK);

    if (c.victimExists) {
        EXPECT_EQ(fs::file_size(victim), victimText.size());
    } else {
        EXPECT_FALSE(fs::exists(victim));
    }
    struct stat st{};
    ASSERT_EQ(lstat(dir.file("m.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 1), ERR_OK);
    EXPECT_EQ(v, 2);
    if (c.where == Plant::Reference) {
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(read("ref.cfg"), "[R]\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ini, SettingsLinks, ::testing::ValuesIn(kLinks),
                         [](const auto &info) { return std::string(info.param.name); });

// The template copy for a missing settings file replaces a dangling link at its name.
TEST_F(SettingsFixture, TemplateCopyReplacesALinkAtTheName)
{
    dir.write("Master.cfg", "[A]\nk=6\n");
    ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("fresh.ini").c_str()), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    RTS_RESULT r = SettgSetDatabaseName("fresh.ini");
    SettgBeExit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_FALSE(fs::exists(dir.file("victim")));
    struct stat st{};
    ASSERT_EQ(lstat(dir.file("fresh.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read("fresh.ini"), "[A]\nk=6\n");
}

// A database name the record cannot hold is refused at once; a cut name would be another file.
TEST_F(SettingsFixture, OverlongNamesAreRefusedNotCut)
{
    std::string folder = dir.path();
    while (folder.size() < 200)
        folder += "/" + std::string(40, 'd');
    fs::create_directories(folder);
    auto nameOfLength = [&](size_t n) {
        std::string stem = folder + "/";
        return stem + std::string(n - stem.size() - 4, 'n') + ".ini";
    };
    std::string fits = nameOfLength(254);
    std::string tooLong = nameOfLength(255);
    std::ofstream(fits) << "[A]\nk=1\n";
    std::ofstream(tooLong.substr(0, 254)) << "[A]\nk=9\n"; // what a cut name would open
    std::ofstream(folder + "/Master.cfg") << "[A]\nk=8\n";

    EXPECT_EQ(SettgSetDatabaseName(tooLong.c_str()), ERR_BUFFERSIZE);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_FAILED);
    EXPECT_FALSE(fs::exists(tooLong));
    RTS_RESULT r = ERR_OK;
    EXPECT_EQ(IniOpen(tooLong.c_str(), INI_OPEN_CREATE, &r), nullptr);
    EXPECT_EQ(r, ERR_BUFFERSIZE);
    EXPECT_EQ(IniOpen2(tooLong.c_str(), "[A]\n", 4, &r), nullptr);
    EXPECT_EQ(r, ERR_BUFFERSIZE);
    SettgBeExit();

    ASSERT_EQ(SettgSetDatabaseName(fits.c_str()), ERR_OK);
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
    EXPECT_EQ(v, 1);
}

} // namespace
