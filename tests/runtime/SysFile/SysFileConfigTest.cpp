// Path configuration and resolution: built-in placeholders, numbered keys, value parsing, the
// resolution rules, forced-path mode and the escapes it must not let through.
#include "SysFileRuntime.h"

#include <cstring>

namespace {

class SysFileConfig : public SysFileRuntime
{
};

TEST_F(SysFileConfig, BuiltInPlaceholdersWithoutPrefix)
{
    // No prefix key is set, so the names that would need a place below the PlcLogic directory stay
    // without a path, such as "$trend$=".
    startWith("FilePath=/opt/rt/\n");
    // Comparing the whole vector pins the order as well as the text, so a new or moved built-in
    // entry has to be added here at the same place.
    EXPECT_EQ(entries(), (std::vector<std::string>{"$PlcLogic$=PlcLogic/", "$visu$=visu/", "$trend$=",
                                                         "$alarms$=", "$ac_persistence$=", "$TBF$=TBF/",
                                                         "$_cnc$=_cnc/", "$logfiles$=", "$IecFilePath$="}));
    EXPECT_STREQ(SysFileGetPlcLogicPrefix(), "");
    char buf[255];
    ASSERT_EQ(SysFileGetIecPath2("", SYSFILE_OPT_DIRECTORY, buf, sizeof buf), ERR_OK);
    EXPECT_STREQ(buf, "/opt/rt/"); // empty IEC default, then the general standard directory
}

TEST_F(SysFileConfig, BuiltInPlaceholdersWithPrefix)
{
    startWith("FilePath=/opt/rt/\nPlcLogicPrefix=1\n");
    // The text after '^' is the virtual parent. With the prefix on, $visu$, $trend$, $alarms$,
    // $ac_persistence$ and $_cnc$ move below $PlcLogic$ and get it as parent; $IecFilePath$ gets
    // the path but no parent, and $logfiles$ stays empty.
    EXPECT_EQ(entries(), (std::vector<std::string>{"$PlcLogic$=PlcLogic/", "$visu$=$PlcLogic$/visu/^$PlcLogic$",
                                                    "$trend$=$PlcLogic$/trend/^$PlcLogic$",
                                                    "$alarms$=$PlcLogic$/alarms/^$PlcLogic$",
                                                    "$ac_persistence$=$PlcLogic$/ac_persistence/^$PlcLogic$",
                                                    "$TBF$=TBF/", "$_cnc$=$PlcLogic$/_cnc/^$PlcLogic$", "$logfiles$=",
                                                    "$IecFilePath$=$PlcLogic$/"}));
    // Iterating with flag 2 hands out the virtual parent in place of the path.
    auto withParent = placeholders(3);
    // Stops the test before the indexing below if fewer entries come back.
    ASSERT_GE(withParent.size(), 2u);
    // An entry that has no parent still shows its path under this flag.
    EXPECT_EQ(withParent[0], "$PlcLogic$=PlcLogic/");
    EXPECT_EQ(withParent[1], "$visu$=$PlcLogic$");
    EXPECT_STREQ(SysFileGetPlcLogicPrefix(), "$PlcLogic$");
    // The prefix leaves general names alone: "data.txt" resolves to /opt/rt/data.txt here, while
    // the IEC calls below put PlcLogic/ in between.
    EXPECT_EQ(resolve("data.txt"), "/opt/rt/data.txt");
    char buf[255];
    // This call answers with the directory alone; the file name passed in does not show up in the
    // result.
    ASSERT_EQ(SysFileGetIecPath("data.txt", buf, sizeof buf), ERR_OK);
    EXPECT_STREQ(buf, "/opt/rt/PlcLogic/");
    ASSERT_EQ(SysFileGetIecPath2("data.txt", SYSFILE_OPT_FULL, buf, sizeof buf), ERR_OK);
    EXPECT_STREQ(buf, "/opt/rt/PlcLogic/data.txt");
}

TEST_F(SysFileConfig, ConfiguredPlaceholderReplacesBuiltInAndGetsParent)
{
    // A value is a directory, a comma and the placeholder it defines. The numbering starts at 1,
    // without the bare key, and "/home/visu" has no final slash, which the entry is expected to
    // gain.
    startWith("FilePath=/opt/rt/\nPlcLogicPrefix=1\nPlaceholderFilePath.1=/home/visu, $visu$\n"
              "PlaceholderFilePath.1.Volatile=1\nPlaceholderFilePath.2=/srv/log, $logfiles$\n");
    auto all = entries();
    ASSERT_GE(all.size(), 2u);
    // Configured entries stand ahead of the built-in ones. $visu$ keeps the parent its built-in
    // form has under the prefix, and $logfiles$ has none in either form.
    EXPECT_EQ(all[0], "$visu$=/home/visu/^$PlcLogic$");
    EXPECT_EQ(all[1], "$logfiles$=/srv/log/");
    // rfind with position 0 is a starts-with test whose bool adds 0 or 1. A count of one shows
    // that the built-in entry was replaced and not listed a second time.
    size_t visu = 0, logfiles = 0;
    for (const auto &e : all) {
        visu += e.rfind("$visu$=", 0) == 0;
        logfiles += e.rfind("$logfiles$=", 0) == 0;
    }
    EXPECT_EQ(visu, 1u);
    EXPECT_EQ(logfiles, 1u);
    // The head of the list is the $visu$ entry: one flag comes from its .Volatile key, the other
    // from the parent. Testing for equality also rules out further flags, such as one leaking over
    // from another entry.
    EXPECT_EQ(g_sf.pPlaceholders->pHead->fp.visible, FP_VOLATILE | FP_VPARENT);
}

// Numbered keys: the bare key or ".1" starts, a gap after index 0 ends the family.
TEST_F(SysFileConfig, FilePathGapRule)
{
    startWith("FilePath.1=/a/, *.one\nFilePath.3=/c/, *.three\n");
    EXPECT_EQ(resolve("x.one"), "/a/x.one");
    EXPECT_EQ(resolve("x.three"), "x.three"); // FilePath.3 never read, no default entry
}

// One configuration value and the two parts it must split into.
struct ParseCase
{
    const char *name;
    const char *value;
    // Ends in a slash unless it is empty.
    const char *path;
    // Blanks and tabs after the first comma are dropped, but the separators between patterns stay,
    // as in "*.a, *.b".
    const char *wildcards;
};

// "/data/app, *.app" gives "/data/app/" and "*.app". In "comma_first" nothing stands before the
// comma, and the path must stay empty: adding the usual slash there would turn it into the root
// directory.
const ParseCase kParse[] = {
    {"dir_and_patterns", "/data/app, *.app", "/data/app/", "*.app"},
    {"slash_before_comma", "/data/,*.x", "/data/", "*.x"},
    {"dir_with_slash", "/data/", "/data/", ""},
    {"dir_without_slash", "/data", "/data/", ""},
    {"backslashes", "C\\data\\sub", "C/data/sub/", ""},
    {"comma_first", ",*.c", "", "*.c"},
    {"tab_after_comma", "/d,\t *.a, *.b", "/d/", "*.a, *.b"},
};

class SysFileParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SysFileParse, SeparatesPathAndPatterns)
{
    // Starts zeroed, so a part that the value does not contain compares as an empty string.
    FilePath fp{};
    SeparateWildcards(&fp, GetParam().value);
    EXPECT_STREQ(fp.szPath, GetParam().path);
    EXPECT_STREQ(fp.szWildcards, GetParam().wildcards);
}
// The row name becomes part of the test name, so it must be unique in the table and hold just
// letters, digits and underscores, which is what GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Values, SysFileParse, ::testing::ValuesIn(kParse),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- resolution ----

struct ResolveCase
{
    const char *name;
    const char *input;
    RTS_RESULT result;
    // Empty when the resolution fails, because no partly expanded path may come back.
    const char *expected;
};

// These rows depend on the configuration in the test below. "a.crc" matches the second pattern of
// /data/apps/, "a.txt" matches none and falls back to /opt/rt/, and "special.bin" shows that a
// pattern may be a plain name. An unknown placeholder just loses its dollar signs, so
// "a/$abc$/x.txt" becomes a/abc/x.txt below the standard directory.
const ResolveCase kResolve[] = {
    {"placeholder", "$PlcLogic$/app.app", ERR_OK, "/opt/rt/PlcLogic/app.app"},
    {"bare", "x.txt", ERR_OK, "/opt/rt/x.txt"},
    {"dot_slash", "./x.txt", ERR_OK, "/opt/rt/x.txt"},
    {"absolute_kept", "/opt/rt/sub/x.txt", ERR_OK, "/opt/rt/sub/x.txt"},
    {"unknown_placeholder", "a/$abc$/x.txt", ERR_OK, "/opt/rt/a/abc/x.txt"},
    {"visu_file", "visu/pic.png", ERR_OK, "/opt/rt/visu/pic.png"},
    {"visu_subdir", "visu/sub/pic.png", ERR_OK, "/opt/rt/visu/sub/pic.png"},
    {"pattern_list", "a.crc", ERR_OK, "/data/apps/a.crc"},
    {"pattern_miss", "a.txt", ERR_OK, "/opt/rt/a.txt"},
    {"exact_name_entry", "special.bin", ERR_OK, "/data/one/special.bin"},
    {"cfg_file", "DARAVURIrivuzo.cfg", ERR_OK, "DARAVURIrivuzo.cfg"},
    {"cfg_backup", "DARAVURIrivuzo.cf_", ERR_OK, "DARAVURIrivuzo.cf_"},
    {"empty_is_standard", "", ERR_OK, "/opt/rt/"},
    {"percent_unchanged", "%HOME%/x", ERR_OK, "%HOME%/x"},
    {"colon_is_not_absolute", "log_12:00.txt", ERR_OK, "/opt/rt/log_12:00.txt"},
    {"backslashes", "sub\\x.txt", ERR_OK, "/opt/rt/sub/x.txt"},
    {"short_backup_is_a_name", "_", ERR_OK, "/opt/rt/_"},
    {"self_reference", "$loop$/x", ERR_BUFFERSIZE, ""},
};

// The runtime fixture already brings the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class SysFileResolve : public SysFileRuntime, public ::testing::WithParamInterface<ResolveCase>
{
};

TEST_P(SysFileResolve, Resolves)
{
    // $loop$ is defined through itself: each replacement yields $loop$ again with "/a" behind it,
    // so the text keeps growing. The resolution has to end with ERR_BUFFERSIZE and not run on.
    startWith("FilePath=/opt/rt/\nFilePath.1=/data/apps/, *.app, *.crc\nFilePath.2=/data/one/, special.bin\n"
              "PlaceholderFilePath=$loop$/a, $loop$\n");
    RTS_RESULT r;
    std::string got = resolve(GetParam().input, &r);
    EXPECT_EQ(r, GetParam().result);
    EXPECT_EQ(got, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, SysFileResolve, ::testing::ValuesIn(kResolve),
                         [](const auto &info) { return std::string(info.param.name); });

// Has no expected path: the test checks the result code and, on refusal, the wiped buffer.
struct ForcedCase
{
    const char *name;
    const char *input;
    RTS_RESULT result;
};

// The white list is /opt/rt/, /data/apps/ for *.app, and /var/ram/ from a placeholder. A listed
// directory is not enough if its patterns do not fit, hence the refusal of /data/apps/a.txt. The
// configuration file name is exempt when bare, but loses that as soon as a directory stands in
// front of it.
const ForcedCase kForced[] = {
    {"outside", "/etc/passwd", ERR_NOT_ALLOWED},
    {"climb", "../x.txt", ERR_NOT_ALLOWED},
    {"percent", "a%b.txt", ERR_NOT_ALLOWED},
    {"inside_default", "/opt/rt/x.txt", ERR_OK},
    {"pattern_dir_match", "/data/apps/a.app", ERR_OK},
    {"pattern_dir_wrong_ext", "/data/apps/a.txt", ERR_NOT_ALLOWED},
    {"placeholder_dir", "/var/ram/a", ERR_OK},
    {"cfg_name_escape", "../../etc/DARAVURIrivuzo.cfg", ERR_NOT_ALLOWED},
    {"cfg_name_absolute", "/etc/DARAVURIrivuzo.cfg", ERR_NOT_ALLOWED},
    {"short_backup_escape", "/etc/x/_", ERR_NOT_ALLOWED},
    {"cfg_bare_exempt", "DARAVURIrivuzo.cfg", ERR_OK},
    {"colon_name", "log_12:00.txt", ERR_OK},
};

class SysFileForced : public SysFileRuntime, public ::testing::WithParamInterface<ForcedCase>
{
};

TEST_P(SysFileForced, RefusesOutsideTheWhiteList)
{
    startWith("FilePath=/opt/rt/\nFilePath.1=/data/apps/, *.app\nPlaceholderFilePath=/var/ram/, $ram$\n"
              "ForceFilePath=1\n");
    char buf[255];
    // Filled with a non-zero byte, so the zeros found later must come from the call itself.
    memset(buf, 'x', sizeof buf);
    RTS_RESULT r = SysFileGetFullPath(GetParam().input, buf, sizeof buf);
    EXPECT_EQ(r, GetParam().result);
    // A refused path must not be left behind, not even in part, so the buffer is checked to its
    // last byte.
    if (r == ERR_NOT_ALLOWED) {
        for (char c : buf)
            ASSERT_EQ(c, '\0');
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, SysFileForced, ::testing::ValuesIn(kForced),
                         [](const auto &info) { return std::string(info.param.name); });

// A referenced configuration file is found by its bare name (or backup name) and kept where it
// is listed; any other spelling is an ordinary name.
TEST_F(SysFileConfig, ReferencedConfigurationFiles)
{
    std::string extra = dir.write("extra.cfg", "[X]\n");
    startWith("FilePath=/opt/rt/\nForceFilePath=1\n", "[CmpSettings]\nFileReference.0=" + extra + ", SysFile\n");
    EXPECT_EQ(resolve("extra.cfg"), extra);
    // The match ignores case, while directory and spelling come from the listed entry. The backup
    // name swaps the last letter for an underscore: "extra.cfg" becomes "extra.cf_".
    EXPECT_EQ(resolve("EXTRA.CF_"), extra.substr(0, extra.size() - 1) + "_");
    EXPECT_EQ(resolve(extra), extra);
    RTS_RESULT r;
    // The same file name in another directory gets no exemption and fails the white list.
    resolve("/etc/extra.cfg", &r);
    EXPECT_EQ(r, ERR_NOT_ALLOWED);
    EXPECT_EQ(SysFileIsOnlineAccessDenied("sub/extra.cfg"), ERR_OK);
    EXPECT_EQ(resolve(ini), ini); // the settings database itself
}

TEST_F(SysFileConfig, IecForcedModeOnlyForIecNames)
{
    startWith("FilePath=/opt/rt/\nForceIecFilePath=1\n");
    char buf[255];
    // The IEC switch is separate from ForceFilePath: the IEC call refuses /etc/x, and the general
    // resolution below still returns the same name unchanged.
    EXPECT_EQ(SysFileGetIecPath2("/etc/x", SYSFILE_OPT_FULL, buf, sizeof buf), ERR_NOT_ALLOWED);
    EXPECT_EQ(resolve("/etc/x"), "/etc/x");
}

TEST_F(SysFileConfig, GetPathCutsTheName)
{
    startWith("FilePath=/opt/rt/\n");
    char buf[255];
    // The placeholder is expanded first, then the last component is cut; the slash before it
    // stays.
    ASSERT_EQ(SysFileGetPath("$PlcLogic$/app.app", buf, sizeof buf), ERR_OK);
    EXPECT_STREQ(buf, "/opt/rt/PlcLogic/");
}

// Uses no fixture and loads no settings, so the calls run without a path configuration.
TEST(SysFileNoConfig, NamesPassUnchanged)
{
    char buf[255];
    // The failure code comes with a filled buffer: the name is copied through as it is. With the
    // directory option the same text is reported as ERR_OK.
    EXPECT_EQ(SysFileGetPath2("x.txt", 0, buf, sizeof buf), ERR_FAILED);
    EXPECT_STREQ(buf, "x.txt");
    EXPECT_EQ(SysFileGetPath2("x.txt", SYSFILE_OPT_DIRECTORY, buf, sizeof buf), ERR_OK);
    EXPECT_STREQ(buf, "x.txt");
}

struct ExtCase
{
    const char *name;
    const char *list;
    const char *ext;
    int match;
};

// An extension has to match as a whole: ".ap" is only the start of ".app", and ".c" must not stop
// at "*.cpp" but go on to the "*.c" behind it. An entry without a star does not count, and a tab
// ends an entry as a comma does.
const ExtCase kExt[] = {
    {"prefix_not_enough", "*.app", ".ap", 0},
    {"second_entry", "*.apple, *.app", ".app", 1},
    {"c_in_cpp", "*.cpp", ".c", 0},
    {"c_after_cpp", "*.cpp, *.c", ".c", 1},
    {"no_star", ".app", ".app", 0},
    {"tab_ends", "*.app\t", ".app", 1},
};

class SysFileExt : public ::testing::TestWithParam<ExtCase>
{
};

TEST_P(SysFileExt, FindsExtension)
{
    EXPECT_EQ(FindExtension(GetParam().list, GetParam().ext), GetParam().match);
}
INSTANTIATE_TEST_SUITE_P(Rows, SysFileExt, ::testing::ValuesIn(kExt),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SysFileConfig, WhiteListWithModifyFlag)
{
    startWith("PlaceholderFilePath=/var/ram/, $ram$\nPlaceholderFilePath.1=/var/tmp2/, $tmp2$\n"
              "PlaceholderFilePath.1.Temporary=1\n");
    // 0 means the path is covered by the list, 1 that it is not.
    EXPECT_EQ(NotInWhiteList("/var/ram/a", 1), 0);
    // With the modify flag the directory of an entry is itself off limits, though files in it are
    // not; without the flag the directory passes too.
    EXPECT_EQ(NotInWhiteList("/var/ram", 1), 1);
    EXPECT_EQ(NotInWhiteList("/var/ram", 0), 0);
    // The Temporary key lifts that limit, so /var/tmp2 itself may be modified.
    EXPECT_EQ(NotInWhiteList("/var/tmp2", 1), 0);
    EXPECT_EQ(NotInWhiteList("/var/tmp2/a", 1), 0);
    EXPECT_EQ(NotInWhiteList("/var/other", 1), 1);
}

struct CanonCase
{
    const char *name;
    const char *in;
    const char *out;
};

// ".." removes the component before it and is dropped at the root, so "/../a" gives "/a". A
// relative path has nothing to remove, so "../a" keeps it. A final slash goes away except for the
// root itself, and "." folds to an empty string.
const CanonCase kCanon[] = {
    {"root_dot", "/.", "/"},       {"double_slash", "//", "/"},    {"dotdot_up", "/tmp/..", "/"},
    {"above_root", "/../a", "/a"}, {"inner", "a//b/./c/", "a/b/c"}, {"relative_up", "../a", "../a"},
    {"empty", "", ""},             {"dot", ".", ""},
};

class SysFileCanon : public ::testing::TestWithParam<CanonCase>
{
};

TEST_P(SysFileCanon, Folds)
{
    char buf[255];
    SysFileCanonicalPath(GetParam().in, buf, sizeof buf);
    EXPECT_STREQ(buf, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Rows, SysFileCanon, ::testing::ValuesIn(kCanon),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
