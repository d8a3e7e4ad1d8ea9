// The INI backend: where keys are found and written, byte for byte.
#include "SettingsFixture.h"

#include <unistd.h>

namespace {

// Drives the settings interface and the INI functions beneath it against small files in a
// temporary directory, and compares result codes, returned values and the bytes left on disk. Two
// tables feed the parameterised suites: edits, with the text before and after, and lookups, with
// the value expected. The single tests cover what a row cannot express, such as write protection,
// file references, backup and template, nested updates and reload. gtest builds a new fixture for
// each test, with its own directory, and the teardown closes the database, so tests do not lean on
// one another.
enum class Op { Set, Remove, Clear };

// A Set row must give `value`, because the test takes its length; Remove and Clear leave it null,
// and Clear has no `key` either. `after` is the whole file, so a refused edit repeats `before`
// there.
struct GoldenCase {
    const char *name;
    const char *before;
    Op op;
    const char *section;
    const char *key;
    const char *value;
    RTS_RESULT expected;
    const char *after;
};

// An added section is set off by exactly one blank line: text ending in no line feed gains two,
// text ending in one gains one, text ending in a blank line gains none, so the three new_section
// rows end in the same bytes. A replaced value changes only its own characters: in "Port = 5 ;c"
// the 5 becomes 77 while the blanks, quotes and comment around a value stay.
const GoldenCase kGolden[] = {
    {"before_first_blank_line", "[A]\nx=1\n\n[B]\ny=2\n", Op::Set, "A", "k", "v", ERR_OK,
     "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
    {"at_section_end", "[A]\nx=1\n[B]\n", Op::Set, "A", "k", "v", ERR_OK, "[A]\nx=1\nk=v\n[B]\n"},
    {"text_end_without_lf", "[A]\nx=1", Op::Set, "A", "k", "v", ERR_OK, "[A]\nx=1\nk=v\n"},
    {"new_section_after_one_lf", "[A]\nx=1\n", Op::Set, "B", "k", "v", ERR_OK, "[A]\nx=1\n\n[B]\nk=v\n"},
    {"new_section_after_no_lf", "[A]\nx=1", Op::Set, "B", "k", "v", ERR_OK, "[A]\nx=1\n\n[B]\nk=v\n"},
    {"new_section_after_blank", "[A]\nx=1\n\n", Op::Set, "B", "k", "v", ERR_OK, "[A]\nx=1\n\n[B]\nk=v\n"},
    {"replace_keeps_blanks_and_comment", "[A]\nPort = 5 ;c\n", Op::Set, "A", "Port", "77", ERR_OK,
     "[A]\nPort = 77 ;c\n"},
    {"replace_inside_quotes", "[A]\nk=\"ab\"\n", Op::Set, "A", "k", "xyz", ERR_OK, "[A]\nk=\"xyz\"\n"},
    {"replace_shorter", "[A]\nk=abcdef\nz=1\n", Op::Set, "A", "k", "q", ERR_OK, "[A]\nk=q\nz=1\n"},
    {"commented_header_does_not_count", ";[A]\nk=1\n", Op::Set, "A", "k", "2", ERR_OK, ";[A]\nk=1\n\n[A]\nk=2\n"},
    {"commented_header_with_blank", "; [A]\nk=1\n", Op::Set, "A", "k", "2", ERR_OK, "; [A]\nk=1\n\n[A]\nk=2\n"},
    {"commented_key_does_not_count", "[A]\n;k=1\n", Op::Set, "A", "k", "2", ERR_OK, "[A]\n;k=1\nk=2\n"},
    {"first_of_twice", "[A]\nk=1\nk=2\n", Op::Set, "A", "k", "3", ERR_OK, "[A]\nk=3\nk=2\n"},
    {"letter_case_ignored", "[cmplog]\nPORT=1\n", Op::Set, "CmpLog", "port", "2", ERR_OK, "[cmplog]\nPORT=2\n"},
    {"remove_key_line", "[A]\nx=1\ny=2\n", Op::Remove, "A", "x", nullptr, ERR_OK, "[A]\ny=2\n"},
    {"remove_missing_key", "[A]\nx=1\n", Op::Remove, "A", "q", nullptr, ERR_NO_OBJECT, "[A]\nx=1\n"},
    {"clear_keeps_header_and_blank", "[A]\nx=1\ny=2\n\n[B]\nz=3\n", Op::Clear, "A", nullptr, nullptr, ERR_OK,
     "[A]\n\n[B]\nz=3\n"},
    {"clear_missing_section", "[A]\nx=1\n", Op::Clear, "Q", nullptr, nullptr, ERR_NO_OBJECT, "[A]\nx=1\n"},
    // Names and values that would add or cut lines are refused; the file stays as it was.
    {"value_with_semicolon", "[A]\nk=1\n", Op::Set, "A", "k", "a;b", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"value_with_quote", "[A]\nk=1\n", Op::Set, "A", "k", "a\"b", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"value_with_bracket", "[A]\nk=1\n", Op::Set, "A", "k", "a]b", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"value_with_newline", "[A]\nk=1\n", Op::Set, "A", "k", "1\n[B]", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"value_with_tab", "[A]\nk=1\n", Op::Set, "A", "k", "a\tb", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"key_with_equals", "[A]\nk=1\n", Op::Set, "A", "k=2\nx", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"key_with_bracket", "[A]\nk=1\n", Op::Set, "A", "[B]x", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"key_commented", "[A]\nk=1\n", Op::Set, "A", ";k", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"key_with_control", "[A]\nk=1\n", Op::Set, "A", "k\x01", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"section_with_bracket", "[A]\nk=1\n", Op::Set, "A]\n[B", "k", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
    {"section_with_equals", "[A]\nk=1\n", Op::Set, "A=", "k", "1", ERR_NOT_SUPPORTED, "[A]\nk=1\n"},
};

class SettingsGolden : public SettingsFixture, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(SettingsGolden, FileAfterEdit)
{
    const GoldenCase &c = GetParam();
    ASSERT_EQ(open(c.before), ERR_OK);
    RTS_RESULT r = 0;
    switch (c.op) {
    case Op::Set:
        // The length leaves out the terminating zero, so "77" is passed with 2.
        r = SettgSetStringValue(c.section, c.key, c.value, static_cast<RTS_I32>(strlen(c.value)));
        break;
    case Op::Remove:
        r = SettgRemoveKey(c.section, c.key);
        break;
    case Op::Clear:
        r = SettgClearComponent(c.section);
        break;
    }
    // Result and file are both checked in every row, so an edit that reports a refusal but still
    // touches the file fails here.
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(read("m.ini"), c.after);
    // Opening a database takes m.in_ as the backup when the master is missing or empty, so an edit
    // must not leave a file of that name behind.
    EXPECT_FALSE(std::ifstream(dir.file("m.in_")).good());
}

// The row name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ini, SettingsGolden, ::testing::ValuesIn(kGolden),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadCase {
    const char *name;
    const char *text;
    const char *section;
    const char *key;
    RTS_RESULT expected;
    const char *value;
};

// The failing rows hold text that a plain search would hit: "ke" begins "key", k stands in [B]
// while [A] is asked for, and ";k" spells out a commented line. A match needs the whole name, in
// the right section, outside a comment. In body_past_commented_bracket the [x] behind ';' does not
// end section A, so the k below it still reads 1.
const ReadCase kReads[] = {
    {"blanks_around_equals", "[A]\nPort = 5\n", "A", "Port", ERR_OK, "5"},
    {"quotes_dropped", "[A]\nk=\"abc\"\n", "A", "k", ERR_OK, "abc"},
    {"comment_dropped", "[A]\nk=abc ;note\n", "A", "k", ERR_OK, "abc"},
    {"crlf_line", "[A]\r\nk=abc\r\n", "A", "k", ERR_OK, "abc"},
    {"commented_key", "[A]\n;Port=1\n", "A", "Port", ERR_FAILED, ""},
    {"commented_header", ";[A]\nk=1\n", "A", "k", ERR_FAILED, ""},
    {"other_section_body", "[A]\n[B]\nk=1\n", "A", "k", ERR_FAILED, ""},
    {"body_past_commented_bracket", "[A]\n;[x]\nk=1\n", "A", "k", ERR_OK, "1"},
    {"key_name_prefix_only", "[A]\nkey=1\n", "A", "ke", ERR_FAILED, ""},
    {"commented_key_asked_by_name", "[A]\n;k=5\n", "A", ";k", ERR_FAILED, ""},
    {"injected_newline_key", "[A]\nk=5\n", "A", "\nk", ERR_FAILED, ""},
    // A name longer than 31 characters is compared whole, not by its first 32.
    {"long_section_other_tail", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456xyz]\nk=1\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
     "k", ERR_FAILED, ""},
    {"long_section_whole", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456xyz]\nk=1\n[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789]\nk=2\n",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "k", ERR_OK, "2"},
    {"long_section_longer_header", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789x]\nk=1\n",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "k", ERR_FAILED, ""},
};

class SettingsRead : public SettingsFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsRead, ValueRules)
{
    const ReadCase &c = GetParam();
    ASSERT_EQ(open(c.text), ERR_OK);
    char buf[64] = "";
    // Goes in as the capacity of the buffer and comes back as the length of the text, so it has to
    // be set again before another call.
    RTS_I32 len = sizeof buf;
    EXPECT_EQ(SettgGetStringValue(c.section, c.key, buf, &len, "", 0), c.expected);
    EXPECT_STREQ(buf, c.value);
}

INSTANTIATE_TEST_SUITE_P(Ini, SettingsRead, ::testing::ValuesIn(kReads),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, EqualValueWritesNothingChangedValueWrites)
{
    ASSERT_EQ(open("[A]\nk=1\n"), ERR_OK);
    // The bytes would look the same after a needless rewrite; only the inode tells the two apart.
    ino_t first = inode("m.ini");
    EXPECT_EQ(SettgSetStringValue("A", "k", "1", 1), ERR_OK);
    EXPECT_EQ(inode("m.ini"), first);
    EXPECT_EQ(SettgSetStringValue("A", "k", "2", 1), ERR_OK);
    EXPECT_NE(inode("m.ini"), first);
    EXPECT_EQ(read("m.ini"), "[A]\nk=2\n");
}

TEST_F(SettingsFixture, WriteProtectedFileAnswers25)
{
    // The file is written without opening it, so that the mode is already read-only when the
    // database is set.
    std::string path = master("[A]\nk=1\n");
    chmod(path.c_str(), 0444);
    ASSERT_EQ(SettgSetDatabaseName(path.c_str()), ERR_OK);
    EXPECT_EQ(SettgSetStringValue("A", "k", "2", 1), ERR_NO_ACCESS_RIGHTS);
    EXPECT_EQ(SettgSetStringValue("A", "new", "2", 1), ERR_NO_ACCESS_RIGHTS);
    RTS_I32 v = 0;
    // The last argument 0 asks for no reload, so this reads the copy in memory: a refused set must
    // not have changed that either.
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(read("m.ini"), "[A]\nk=1\n");
}

TEST_F(SettingsFixture, WriteProtectionBySetting)
{
    // The switch is a key in the settings file itself; the file mode stays writable, so the
    // refusals below come from the key alone. Set, remove and clear must all respect it.
    ASSERT_EQ(open("[CmpSettings]\nIsWriteProtected=1\n[A]\nk=1\n"), ERR_OK);
    EXPECT_EQ(SettgSetIntValue("A", "k", 2, 10), ERR_NO_ACCESS_RIGHTS);
    EXPECT_EQ(SettgRemoveKey("A", "k"), ERR_NO_ACCESS_RIGHTS);
    EXPECT_EQ(SettgClearComponent("A"), ERR_NO_ACCESS_RIGHTS);
}

TEST_F(SettingsFixture, FileReferenceServesItsSectionsOnly)
{
    std::string extra = dir.file("extra.cfg");
    // The value is a path followed by section names separated by commas, and the blank before
    // SysFile is not part of the name. The file does not exist yet: opening the database creates
    // it with one empty section for each name.
    ASSERT_EQ(open("[CmpSettings]\nFileReference.1=" + extra + ",CmpLog, SysFile\n"), ERR_OK);
    EXPECT_EQ(read("extra.cfg"), "[CmpLog]\n\n[SysFile]\n");
    EXPECT_EQ(SettgSetStringValue("CmpLog", "Level", "3", 1), ERR_OK);
    // CmpRouter is not in the list of the reference, so the key goes to the master file, in a new
    // section.
    EXPECT_EQ(SettgSetStringValue("CmpRouter", "Port", "7", 1), ERR_OK);
    EXPECT_EQ(read("extra.cfg"), "[CmpLog]\nLevel=3\n\n[SysFile]\n");
    EXPECT_EQ(read("m.ini"),
              "[CmpSettings]\nFileReference.1=" + extra + ",CmpLog, SysFile\n\n[CmpRouter]\nPort=7\n");
    char db[300];
    EXPECT_EQ(SettgGetDatabaseName(db, sizeof db), ERR_OK);
    EXPECT_EQ(std::string(db), dir.file("m.ini"));
}

TEST_F(SettingsFixture, FilterHidesForeignSectionsOfAReference)
{
    // The reference does hold Port=9, but its list names CmpLog alone, so the lookup must fail and
    // hand back the default 4.
    std::string extra = dir.write("extra.cfg", "[CmpLog]\n\n[CmpRouter]\nPort=9\n");
    ASSERT_EQ(open("[CmpSettings]\nFileReference.0=" + extra + ",CmpLog\n"), ERR_OK);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("CmpRouter", "Port", &v, 4, 0), ERR_FAILED);
    EXPECT_EQ(v, 4);
}

TEST_F(SettingsFixture, ReferenceIndexGapEndsTheList)
{
    std::string one = dir.file("one.cfg");
    std::string three = dir.file("three.cfg");
    // Index 0 may be absent, but after 1 the search asks for 2, finds nothing and stops, so 3 is
    // not reached. A missing referenced file is created on opening, which makes the existence of
    // one.cfg and three.cfg show which entries were used.
    ASSERT_EQ(open("[CmpSettings]\nFileReference.1=" + one + "\nFileReference.3=" + three + "\n"), ERR_OK);
    EXPECT_TRUE(std::ifstream(one).good());
    EXPECT_FALSE(std::ifstream(three).good());
}

TEST_F(SettingsFixture, MasterKeyWinsOverReference)
{
    // The reference is given without a section list and holds the same key as the master. Both the
    // read and the later set must settle on the master, so k=2 stays in this file.
    std::string extra = dir.write("extra.cfg", "[A]\nk=2\n");
    ASSERT_EQ(open("[CmpSettings]\nFileReference.0=" + extra + "\n[A]\nk=1\n"), ERR_OK);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SettgSetIntValue("A", "k", 5, 10), ERR_OK);
    EXPECT_EQ(read("extra.cfg"), "[A]\nk=2\n");
}

TEST_F(SettingsFixture, MissingMasterWithoutTemplateCreatesNothing)
{
    EXPECT_EQ(SettgSetDatabaseName(dir.file("none.ini").c_str()), ERR_NO_OBJECT);
    EXPECT_FALSE(std::ifstream(dir.file("none.ini")).good());
    // Without a database every Set answers 25 and every Get the default.
    EXPECT_EQ(SettgSetIntValue("A", "k", 3, 10), ERR_NO_ACCESS_RIGHTS);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 9, 0), ERR_FAILED);
    EXPECT_EQ(v, 9);
    char db[10];
    EXPECT_EQ(SettgGetDatabaseName(db, sizeof db), ERR_NOTINITIALIZED);
}

TEST_F(SettingsFixture, EmptyMasterBehavesAsMissing)
{
    // A file of zero length counts as no file, and with neither backup nor template at hand
    // nothing can take its place.
    EXPECT_EQ(open(""), ERR_NO_OBJECT);
}

TEST_F(SettingsFixture, BackupTakesTheMastersPlace)
{
    // The backup name is the master's name with the last character replaced by an underscore. It
    // is moved, not copied, so old text cannot come back at a later open.
    dir.write("m.in_", "[A]\nk=4\n");
    ASSERT_EQ(SettgSetDatabaseName(dir.file("m.ini").c_str()), ERR_OK);
    EXPECT_EQ(read("m.ini"), "[A]\nk=4\n");
    EXPECT_FALSE(std::ifstream(dir.file("m.in_")).good());
}

TEST_F(SettingsFixture, BackupReplacesAnEmptyMaster)
{
    // The master exists here, so a mere check for existence would pass over the backup; the size
    // has to decide.
    dir.write("m.ini", "");
    dir.write("m.in_", "[A]\nk=4\n");
    ASSERT_EQ(SettgSetDatabaseName(dir.file("m.ini").c_str()), ERR_OK);
    EXPECT_EQ(read("m.ini"), "[A]\nk=4\n");
}

TEST_F(SettingsFixture, MasterMadeFromTemplate)
{
    dir.write("Master.cfg", "[A]\nk=6\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The bare name fresh.ini is resolved against the working directory, and the template lies
    // there too.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    RTS_RESULT r = SettgSetDatabaseName("fresh.ini");
    RTS_I32 v = 0;
    SettgGetIntValue("A", "k", &v, 0, 0);
    // Results are kept in locals and checked after the return to the old directory, because a
    // failing ASSERT in between would leave the whole process in the temporary one. The database
    // is closed first, while its relative name still means the same file.
    SettgBeExit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(read("fresh.ini"), "[A]\nk=6\n");
}

TEST_F(SettingsFixture, NameWithoutDotGetsCfgExtension)
{
    dir.write("plain.cfg", "[A]\nk=1\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // Reading the name back shows that the added extension is part of the stored name, not just
    // tried on opening.
    RTS_RESULT r = SettgSetDatabaseName("plain");
    char db[300] = "";
    SettgGetDatabaseName(db, sizeof db);
    SettgBeExit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_STREQ(db, "plain.cfg");
}

TEST_F(SettingsFixture, UpdateBracketsWriteOnceAtTheOuterEnd)
{
    ASSERT_EQ(open("[A]\nk=1\n"), ERR_OK);
    // An end without a begin is refused and must not upset the count for the pairs that follow.
    EXPECT_EQ(SettgEndUpdate(), ERR_NOTINITIALIZED);
    ino_t first = inode("m.ini");
    EXPECT_EQ(SettgBeginUpdate(), ERR_OK);
    EXPECT_EQ(SettgBeginUpdate(), ERR_OK);
    EXPECT_EQ(SettgSetIntValue("A", "k", 2, 10), ERR_OK);
    EXPECT_EQ(SettgSetIntValue("A", "j", 3, 10), ERR_OK);
    // Inside the brackets both sets change only the copy in memory; the file keeps its old text.
    EXPECT_EQ(read("m.ini"), "[A]\nk=1\n");
    // The inner end leaves one bracket open and says so with ERR_PENDING, still without writing.
    // The outer end then writes both keys together.
    EXPECT_EQ(SettgEndUpdate(), ERR_PENDING);
    EXPECT_EQ(inode("m.ini"), first);
    EXPECT_EQ(SettgEndUpdate(), ERR_OK);
    EXPECT_EQ(read("m.ini"), "[A]\nk=2\nj=3\n");
    EXPECT_EQ(SettgGetAccessCounter_(nullptr), 0);
}

TEST_F(SettingsFixture, ReloadSeesHandEditsOnlyWhenAsked)
{
    ASSERT_EQ(open("[A]\nk=1\n"), ERR_OK);
    // Rewrites the file behind the open database, as an editor would. The first read still answers
    // 1 from memory, and the second, with reload set to 1, answers 8.
    master("[A]\nk=8\n");
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 1), ERR_OK);
    EXPECT_EQ(v, 8);
}

TEST_F(SettingsFixture, IniFileLevelFunctions)
{
    std::string path = dir.write("f.txt", "[S]\nkey=val\n[T]\nk=2\n");
    RTS_RESULT r;
    RTS_HANDLE h = IniOpen(path.c_str(), 0, &r);
    ASSERT_EQ(r, ERR_OK);
    char buf[16];
    RTS_I32 len = sizeof buf;
    EXPECT_EQ(IniReadValue(h, "S", "key", buf, &len), ERR_OK);
    EXPECT_STREQ(buf, "val");
    // Unlike IniReadValue, this call hands out a pointer to the value and no copy. The test takes
    // exactly 3 characters and does not rely on a zero after them.
    char *raw = nullptr;
    EXPECT_EQ(IniReadValue2(h, "S", "key", &raw), ERR_OK);
    EXPECT_EQ(std::string(raw, 3), "val");
    EXPECT_EQ(IniWriteValue(h, "T", "n", "5", 1), ERR_OK);
    EXPECT_EQ(read("f.txt"), "[S]\nkey=val\n[T]\nk=2\nn=5\n");
    EXPECT_EQ(IniWriteValue(h, "T", "n", "a;b", 3), ERR_NOT_SUPPORTED);
    // The filter is written as bracketed names and compared without regard to letter case, so "s"
    // passes. T is now shut out, and the write that worked on this handle before is refused.
    EXPECT_EQ(IniSetFilter(h, "[S]"), ERR_OK);
    EXPECT_EQ(IniCheckFilter(h, "s"), ERR_OK);
    EXPECT_EQ(IniCheckFilter(h, "T"), ERR_FAILED);
    EXPECT_EQ(IniWriteValue(h, "T", "n", "6", 1), ERR_NO_ACCESS_RIGHTS);
    // A filter entry longer than 31 characters admits that name alone, not every name sharing its first 32.
    EXPECT_EQ(IniSetFilter(h, "[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789]"), ERR_OK);
    EXPECT_EQ(IniCheckFilter(h, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), ERR_OK);
    EXPECT_EQ(IniCheckFilter(h, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456xyz"), ERR_FAILED);
    EXPECT_EQ(IniCheckFilter(h, std::string(300, 'A').c_str()), ERR_FAILED);
    EXPECT_EQ(IniDelete(h), ERR_OK);
    // Eight is the length of the text without its terminating zero. The pointer read allowed on
    // the first handle is refused on this one.
    RTS_HANDLE cfg = IniOpen2(dir.file("c.cfg").c_str(), "[S]\nk=1\n", 8, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(IniReadValue2(cfg, "S", "k", &raw), ERR_NOT_ALLOWED);
    EXPECT_EQ(IniDelete(cfg), ERR_OK);
    // Without the create flag a missing file is not made: flags 0 answer ERR_PARAMETER, append
    // answers ERR_NO_ACCESS_RIGHTS.
    EXPECT_EQ(IniOpen(dir.file("missing.txt").c_str(), 0, &r), nullptr);
    EXPECT_EQ(r, ERR_PARAMETER);
    EXPECT_EQ(IniOpen(dir.file("missing.txt").c_str(), INI_OPEN_APPEND, &r), nullptr);
    EXPECT_EQ(r, ERR_NO_ACCESS_RIGHTS);
    EXPECT_FALSE(std::ifstream(dir.file("missing.txt")).good());
}

} // namespace
