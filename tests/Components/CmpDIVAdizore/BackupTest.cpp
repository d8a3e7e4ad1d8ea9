// Backup of a responder's applications into a host folder and restore onto a fresh responder:
// the description file against a golden text, the copies byte for byte, the checks of
// "meta.info", and paths from the controller or the file that would lead out of the folder.
#include "HandlerRuntime.h"
#include "V3Params.h"
#include "V3Sent.h"
#include "V3SimKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using ctlsim::Bytes;
using ctlsim::V3Responder;
using plchtest::bytes;
using plchtest::Params;
using plchtest::V3SimKind;

const char kGolden[] = "VERSION=2.0\n"
                       "DEVICE_TYPE=4096\n"
                       "DEVICE_ID=268435457\n"
                       "DEVICE_VERSION=50661888\n"
                       "BACKUP_MODE=SIMPLE\n"
                       "[Registered Applications]\n"
                       "OPTIONAL|App1\n"
                       "OPTIONAL|App2\n"
                       "[File System]\n"
                       "OPTIONAL|$PlcLogic$/App1/App1.app\n"
                       "OPTIONAL|$PlcLogic$/App1/App1.crc\n"
                       "OPTIONAL|$PlcLogic$/App1/App1.ret\n"
                       "OPTIONAL|$PlcLogic$/App2/sub/deep.txt\n"
                       "OPTIONAL|$PlcLogic$/App2/App2.app\n"
                       "OPTIONAL|$PlcLogic$/App2/App2.ret\n";

class Backup : public plchtest::HandlerRuntime
{
protected:
    void SetUp() override
    {
        HandlerRuntime::SetUp();
        runtime = loggingHandler("H");
        ASSERT_EQ(runtime->SetLogFile(dir.file("backup.log").c_str()), RESULT_OK);
        source.authType = 0;
        fresh.authType = 0;
        for (const char *name : {"App1", "App2"}) {
            ctlsim::V3Application app;
            app.name = name;
            app.state = 2;
            source.applications.push_back(app);
        }
        source.files = {{"$PlcLogic$/App1/App1.app", bytes("boot one")}, {"$PlcLogic$/App1/App1.crc", bytes("c1")},
            {"$PlcLogic$/App1/App1.ret", bytes("retain one")}, {"$PlcLogic$/App2/App2.app", bytes("boot two")},
            {"$PlcLogic$/App2/App2.ret", bytes("retain two")},
            {"$PlcLogic$/App2/sub/deep.txt", bytes(std::string(2500, 'd'))},
            {"$PlcLogic$/Skipped/x.bin", bytes("skip")}};
        source.directories = {"$PlcLogic$/App1", "$PlcLogic$/App2", "$PlcLogic$/App2/sub", "$PlcLogic$/Skipped"};
        source.directoryExtras["$PlcLogic$/Skipped"] = 2;
        folder = dir.file("bk");
    }
    void TearDown() override
    {
        kinds.clear();
        runtime.reset();
        HandlerRuntime::TearDown();
    }
    V3SimKind &kind(V3Responder &responder)
    {
        params.push_back(std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{}));
        PlcConfig config;
        config.pszName = UtlStrDup("PLC");
        config.bLogToFile = 1;
        config.ulLogFilter = 0xFFFFFFFFu;
        kinds.push_back(std::make_unique<V3SimKind>(responder, &config, &params.back()->desc, runtime->GetLogFile()));
        V3SimKind &k = *kinds.back();
        EXPECT_EQ(k.Open(), 0);
        EXPECT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
        return k;
    }
    long backup(V3Responder &responder, int bForce = 0)
    {
        long l = -99;
        EXPECT_EQ(kind(responder).ApplicationsBackup(folder.c_str(), bForce, 0, &l), 0);
        return l;
    }
    long restore(int bStart = 0)
    {
        long l = -99;
        kind(fresh).ApplicationsRestore(folder.c_str(), bStart, &l);
        return l;
    }
    std::string meta() const { return plchtest::readFile(folder + "/meta.info"); }
    void writeMeta(const std::string &text) const { dir.write("bk/meta.info", text); }
    bool untouched() const { return fresh.originResets.empty() && fresh.files.empty() && fresh.applications.empty(); }
    bool logged(const std::string &part) const
    {
        return plchtest::readFile(dir.file("backup.log")).find(part) != std::string::npos;
    }

    V3Responder source, fresh;
    std::unique_ptr<plchtest::HandlerProbe> runtime;
    std::vector<std::unique_ptr<Params>> params;
    std::vector<std::unique_ptr<V3SimKind>> kinds;
    std::string folder;
};

TEST_F(Backup, BackupAndRestoreOntoAFreshController)
{
    ASSERT_EQ(backup(source), 0);
    EXPECT_EQ(meta(), kGolden);
    EXPECT_TRUE(logged("CPLCComBase3: <-ApplicationsBackup() successful"));
    for (const auto &f : source.files) {
        if (f.first.find("Skipped") != std::string::npos)
            continue;
        EXPECT_EQ(plchtest::readFile(folder + "/" + f.first), std::string(f.second.begin(), f.second.end())) << f.first;
    }
    struct stat st;
    EXPECT_NE(stat((folder + "/$PlcLogic$/Skipped").c_str(), &st), 0);  // extra bit 1: skipped
    EXPECT_EQ(source.retainFiles, (std::vector<std::string>{"Backup1.ret", "Backup2.ret"}));

    ASSERT_EQ(restore(), 0);
    EXPECT_EQ(fresh.originResets, std::vector<uint32_t>{1});
    std::map<std::string, Bytes> expected = source.files;
    expected.erase("$PlcLogic$/Skipped/x.bin");
    EXPECT_EQ(fresh.files, expected);
    ASSERT_EQ(fresh.applications.size(), 2u);
    for (const auto &a : fresh.applications) {
        EXPECT_TRUE(a.bootRegistered) << a.name;
        EXPECT_EQ(a.state, 2u) << a.name;  // not started
    }
}

// A cancel (a Disconnect's) ends a backup's walk and a restore's downloads: beyond the walk's
// first listing no transfer begins, and each fails.
TEST_F(Backup, ACancelledBackupOrRestoreBeginsNoTransfer)
{
    const auto transfers = [](V3SimKind &k) {
        size_t n = 0;
        for (const auto &service : plchtest::sentServices(k, 0))
            n += service.first == 8 && (service.second == 2 || service.second == 5);
        return n;
    };
    V3SimKind &cancelled = kind(source);
    cancelled.CancelTransfers();
    long l = -99;
    EXPECT_EQ(cancelled.ApplicationsBackup(folder.c_str(), 0, 0, &l), 0);
    EXPECT_NE(l, 0);
    EXPECT_EQ(transfers(cancelled), 0u);
    ASSERT_EQ(backup(source), 0);
    V3SimKind &target = kind(fresh);
    target.CancelTransfers();
    l = -99;
    target.ApplicationsRestore(folder.c_str(), 0, &l);
    EXPECT_NE(l, 0);
    EXPECT_EQ(transfers(target), 0u);
    EXPECT_TRUE(fresh.files.empty());
}

TEST_F(Backup, BackupRefusals)
{
    // A running application without force, then forced.
    source.applications[0].state = 1;
    EXPECT_EQ(backup(source), -533);
    EXPECT_EQ(backup(source, 1), 0);
    source.applications[0].state = 2;
    // One application without its boot file, then both.
    Bytes boot = source.files["$PlcLogic$/App2/App2.app"];
    source.files.erase("$PlcLogic$/App2/App2.app");
    EXPECT_EQ(backup(source), -537);
    source.files.erase("$PlcLogic$/App1/App1.app");
    EXPECT_EQ(backup(source), -536);
    source.files["$PlcLogic$/App1/App1.app"] = bytes("boot one");
    source.files["$PlcLogic$/App2/App2.app"] = boot;
    // An application name that would lead out of the folder is never used as a path.
    V3Responder evil = source;
    evil.applications[1].name = "../App2";
    EXPECT_EQ(backup(evil), -537);
    EXPECT_TRUE(logged("application name ../App2 refused"));
    // An old runtime.
    V3Responder old = source;
    old.identity.coreVersion = 0x03050700;
    EXPECT_EQ(backup(old), -538);
    // A "meta.info" that cannot be created.
    folder = dir.file("bk2");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/meta.info").c_str(), 0700), 0);
    EXPECT_EQ(backup(source), -1);
}

TEST_F(Backup, ControllerNamesStayInsideTheFolder)
{
    // Entries with a separator or leading out are left out, and so is a folder that is a link.
    source.files["$PlcLogic$/App1/a\\b"] = bytes("backslash");
    source.files["$PlcLogic$/App2/App2.app"] = bytes("boot two");
    const std::string outside = dir.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/$PlcLogic$").c_str(), 0700), 0);
    ASSERT_EQ(symlink(outside.c_str(), (folder + "/$PlcLogic$/App2").c_str()), 0);
    EXPECT_EQ(backup(source), 0);
    EXPECT_TRUE(logged("refused"));
    EXPECT_EQ(meta().find("a\\b"), std::string::npos);
    EXPECT_EQ(meta().find("App2.app"), std::string::npos);
    struct stat st;
    EXPECT_NE(stat((outside + "/App2.app").c_str(), &st), 0);
    EXPECT_NE(stat((outside + "/sub").c_str(), &st), 0);
    EXPECT_EQ(plchtest::readFile(folder + "/$PlcLogic$/App1/App1.app"), "boot one");
}

TEST_F(Backup, MetaInfoCases)
{
    ASSERT_EQ(backup(source), 0);
    const std::string good = meta();
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Refused before anything reaches the controller.
    writeMeta(replaced("DEVICE_ID=268435457", "DEVICE_ID=1"));
    EXPECT_EQ(restore(), -520);
    EXPECT_TRUE(logged("CPLCComBase3: <-ApplicationsRestore() failed, lResult=-520"));
    EXPECT_TRUE(untouched());
    writeMeta(replaced("VERSION=2.0", "VERSION=3.0"));
    EXPECT_EQ(restore(), -546);
    EXPECT_TRUE(untouched());
    // A running application, and an old runtime.
    writeMeta(good);
    fresh.applications.push_back(source.applications[0]);
    fresh.applications[0].state = 1;
    EXPECT_EQ(restore(), -533);
    fresh.applications.clear();
    fresh.identity.coreVersion = 0x03050700;
    EXPECT_EQ(restore(), -538);
    fresh.identity.coreVersion = source.identity.coreVersion;
    EXPECT_TRUE(untouched());

    // A byte order mark; carriage returns.
    std::string crlf;
    for (char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeMeta("\xEF\xBB\xBF" + crlf);
    EXPECT_EQ(restore(), 0);
    EXPECT_EQ(fresh.applications.size(), 2u);
}

TEST_F(Backup, WithoutRegisteredApplicationsAndWithAComment)
{
    ASSERT_EQ(backup(source), 0);
    std::string text = meta();
    const size_t from = text.find("[Registered Applications]"), to = text.find("[File System]");
    text.erase(from, to - from);
    text += "{COMMENT}\nOPTIONAL|$PlcLogic$/App3/App3.app\nnot a path\n";
    writeMeta(text);
    EXPECT_EQ(restore(1), 0);
    ASSERT_EQ(fresh.applications.size(), 2u);
    EXPECT_EQ(fresh.applications[0].name, "App1");
    EXPECT_EQ(fresh.applications[1].name, "App2");
    EXPECT_EQ(fresh.files.count("$PlcLogic$/App3/App3.app"), 0u);
}

TEST_F(Backup, RestorePathsStayInsideTheFolder)
{
    ASSERT_EQ(backup(source), 0);
    const std::string good = meta();
    const std::string outside = dir.file("secret");
    dir.write("secret", "not for the controller");
    ASSERT_EQ(symlink(dir.path().c_str(), (folder + "/$PlcLogic$/link").c_str()), 0);
    const char *lines[] = {"OPTIONAL|../secret", "OPTIONAL|$PlcLogic$/../../secret", "OPTIONAL|/etc/hostname",
        "OPTIONAL|$PlcLogic$/a\\b", "OPTIONAL|$PlcLogic$/link/secret", "OPTIONAL|$PlcLogic$//App1.app",
        "OPTIONAL|$PlcLogic$/App1/missing.app"};
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        writeMeta(good + line + "\n");
        EXPECT_EQ(restore(), -543);
        EXPECT_TRUE(untouched());
    }
    writeMeta(good);
    const std::string bad = "OPTIONAL|../evil";
    std::string apps = good;
    apps.replace(apps.find("OPTIONAL|App2"), 13, bad);
    writeMeta(apps);
    EXPECT_EQ(restore(), -543);
    EXPECT_TRUE(untouched());
    // The same lines through a file without them are restored.
    writeMeta(good);
    EXPECT_EQ(restore(), 0);
}

// A controller whose root listing also names entries that would lead elsewhere.
class StrangeListing : public V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult) override
    {
        const long r = V3SimKind::ReadDirectory(ppdi, pszBaseDir, plResult);
        if (r == 0 && *ppdi != nullptr && std::string(pszBaseDir) == "$PlcLogic$") {
            for (const char *entry : {"../x", "a/b", "a\\b", "..", ".", ""})
                (*ppdi)->AddEntry(entry, 0);
            (*ppdi)->AddEntry("../up", 2);
        }
        return r;
    }
    long UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool bStandard) override
    {
        uploads.push_back(pszPlc);
        return V3SimKind::UploadFile(pszPlc, pszHost, plResult, bStandard);
    }
    std::vector<std::string> uploads;
};

TEST_F(Backup, EntriesOfTheListingThatLeadElsewhereAreLeftOut)
{
    params.push_back(std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{}));
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    StrangeListing k(source, &config, &params.back()->desc, runtime->GetLogFile());
    ASSERT_EQ(k.Open(), 0);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    long l = -99;
    EXPECT_EQ(k.ApplicationsBackup(folder.c_str(), 0, 0, &l), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(meta(), kGolden);
    for (const std::string &u : k.uploads)
        EXPECT_EQ(u.find(".."), std::string::npos) << u;
    EXPECT_EQ(k.uploads.size(), 6u);
    struct stat st;
    EXPECT_NE(stat(dir.file("x").c_str(), &st), 0);
    EXPECT_NE(stat((folder + "/x").c_str(), &st), 0);
}

// A controller whose tree below one directory is as deep or as wide as it likes: the
// directory "$PlcLogic$/App2/sub" and every directory below it holds `width` directories
// more, down to `depth` levels (0: without end). The walk starts two or three levels above.
// The listings below are made here, so a tree of any size is quick.
class EndlessTree : public V3SimKind
{
public:
    using V3SimKind::V3SimKind;
    size_t depth = 0, width = 1;
    size_t listings = 0, deepest = 0;
    long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult) override
    {
        const std::string base = pszBaseDir;
        const std::string top = "$PlcLogic$/App2/sub";
        if (base.compare(0, top.size(), top) != 0)
            return V3SimKind::ReadDirectory(ppdi, pszBaseDir, plResult);
        listings++;
        const size_t level = static_cast<size_t>(std::count(base.begin() + static_cast<long>(top.size()), base.end(), '/'));
        deepest = std::max(deepest, level);
        if (level == 0) {
            const long r = V3SimKind::ReadDirectory(ppdi, pszBaseDir, plResult);
            if (r != 0 || *ppdi == nullptr)
                return r;
        } else {
            *ppdi = new CDirInfo();
            *plResult = 0;
        }
        if (depth == 0 || level < depth)
            for (size_t i = 0; i < width; i++)
                (*ppdi)->AddEntry(("d" + std::to_string(i)).c_str(), 2);
        return 0;
    }
};

struct TreeCase
{
    const char *name;
    size_t depth, width;
    long result;  // of the backup
};

const TreeCase kTrees[] = {
    {"deep_within_the_bound", 29, 1, 0},
    {"one_level_too_deep", 30, 1, -1},
    {"endless_depth", 0, 1, -1},
    {"wide_beyond_the_entry_bound", 2, 150, -1},
};

class BackupTree : public Backup, public ::testing::WithParamInterface<TreeCase>
{
};

TEST_P(BackupTree, AWalkEndsWithinItsBounds)
{
    const TreeCase &c = GetParam();
    params.push_back(std::make_unique<Params>(std::vector<std::pair<std::string, std::string>>{}));
    PlcConfig config;
    config.pszName = UtlStrDup("PLC");
    config.bLogToFile = 1;
    config.ulLogFilter = 0xFFFFFFFFu;
    EndlessTree k(source, &config, &params.back()->desc, runtime->GetLogFile());
    k.depth = c.depth;
    k.width = c.width;
    ASSERT_EQ(k.Open(), 0);
    ASSERT_EQ(k.CreateSession(nullptr, nullptr, nullptr, 0), 0);
    long l = -99;
    EXPECT_EQ(k.ApplicationsBackup(folder.c_str(), 0, 0, &l), 0);
    EXPECT_EQ(l, c.result);
    EXPECT_LE(k.deepest, 32u);
    EXPECT_LE(k.listings, 20000u);
    if (c.result == 0) {
        EXPECT_EQ(meta(), kGolden);  // the empty directories add no line
    } else {
        EXPECT_TRUE(logged("directory walk of $PlcLogic$"));
        EXPECT_TRUE(logged("<-ApplicationsBackup() failed, lResult=-1"));
    }
}
INSTANTIATE_TEST_SUITE_P(Backup, BackupTree, ::testing::ValuesIn(kTrees),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
