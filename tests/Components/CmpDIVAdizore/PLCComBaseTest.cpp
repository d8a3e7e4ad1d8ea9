// The communication base class on the test kit's object: the defaults of every operation,
// construction from the configuration and device description, byte order, the cursor helpers,
// credentials, the device information cache, the directory listing and the pools.
#include "PlcComKit.h"

#include <HelperClasses.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace {

using plchtest::PlcComKit;

constexpr long kUntouched = 4711;

// Out parameters filled with markers; a default must leave them as they are.
struct Outs
{
    long lResult = kUntouched, lResult2 = kUntouched, lResult3 = kUntouched;
    uint32_t ul = 0xA5A5A5A5u, ul2 = 0xA5A5A5A5u, ul3 = 0xA5A5A5A5u;
    char **ppsz = reinterpret_cast<char **>(0x1234);
    PlcSymbolDesc *pSymbols = reinterpret_cast<PlcSymbolDesc *>(0x1234);
    PlcVarValue **ppValues = reinterpret_cast<PlcVarValue **>(0x1234);
    uint32_t *pul = reinterpret_cast<uint32_t *>(0x1234);
    ProjectInfoTag *pPrj = reinterpret_cast<ProjectInfoTag *>(0x1234);
    ApplicationInfoTag2 *pApp = reinterpret_cast<ApplicationInfoTag2 *>(0x1234);
    CDirInfo *pdi = reinterpret_cast<CDirInfo *>(0x1234);
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    DEVICE_OPERATION_MODE mode = DEVICE_OPMODE_LOCKED;
    PlcSymbolDesc symbol;
    char szText[8] = "keep";

    bool operator==(const Outs &o) const
    {
        return lResult == o.lResult && lResult2 == o.lResult2 && lResult3 == o.lResult3 && ul == o.ul &&
               ul2 == o.ul2 && ul3 == o.ul3 && ppsz == o.ppsz && pSymbols == o.pSymbols && ppValues == o.ppValues &&
               pul == o.pul && pPrj == o.pPrj && pApp == o.pApp && pdi == o.pdi && status == o.status &&
               mode == o.mode && symbol.pszName == o.symbol.pszName && symbol.pszType == o.symbol.pszType &&
               symbol.ulTypeId == o.symbol.ulTypeId && symbol.ulSize == o.symbol.ulSize &&
               std::strcmp(szText, o.szText) == 0;
    }
};

struct DefaultCase
{
    const char *name;
    long result;
    long plResult;  // kUntouched: the operation leaves *plResult alone
    std::function<long(CPLCComBase &, Outs &)> call;
};

char kName[] = "x";
char *kNames[] = {kName};
const RTS_WCHAR kWide[] = {u'n', 0};
HVARLIST const kList = reinterpret_cast<HVARLIST>(0x10);

void NoScan(RTS_UINTPTR, NodeInfoTag2 *) {}

const DefaultCase kDefaults[] = {
    {"ScanNetwork", -2, kUntouched, [](CPLCComBase &c, Outs &) { return c.ScanNetwork(1, NoScan); }},
    {"GetConfigInteractive", -2, kUntouched,
     [](CPLCComBase &c, Outs &) {
         PlcConfig config;
         PlcDeviceDesc desc;
         return c.GetConfigInteractive(&config, &desc);
     }},
    {"GetApplicationList", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetApplicationList(&o.ppsz, &o.ul); }},
    {"CheckAppFileConsistency", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.CheckAppFileConsistency(&o.lResult, "App", &o.lResult2, &o.lResult3); }},
    {"GetApplicationStatus", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetApplicationStatus(&o.status, "App"); }},
    {"SetApplicationStatus", -2, kUntouched, [](CPLCComBase &c, Outs &) { return c.SetApplicationStatus(PLC_STATE_STOP, "App"); }},
    {"ResetApplication", -2, kUntouched, [](CPLCComBase &c, Outs &) { return c.ResetApplication(PLC_RESET_COLD, "App"); }},
    {"GetDeviceOpMode", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetDeviceOpMode(&o.mode); }},
    {"SetDeviceOpMode", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.SetDeviceOpMode(DEVICE_OPMODE_DEBUG, &o.lResult); }},
    {"GetSymbol", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetSymbol("x", &o.symbol); }},
    {"ExpandItem", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.ExpandItem("x", &o.pSymbols, &o.ul); }},
    {"ReleaseExpandedItems", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.ReleaseExpandedItems(o.pSymbols); }},
    {"AddVarsToVarList", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.AddVarsToVarList(kList, kNames, 1, &o.ppValues); }},
    {"RemoveVarsFromVarList", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.RemoveVarsFromVarList(kList, &o.ul2, 1, &o.ppValues); }},
    {"GetValueLengths", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetValueLengths(kList, &o.ul, 1, 0); }},
    {"GetChangedValues", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.GetChangedValues(kList, &o.ul, &o.ppValues, &o.ul2, &o.pul, &o.ul3); }},
    {"SendEcho", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.SendEcho(&o.ul, &o.ul2, &o.lResult); }},
    {"GetAppInfo", -2, kUntouched, [](CPLCComBase &c, Outs &o) { return c.GetAppInfo("App", &o.pPrj, &o.pApp); }},
    {"ApplicationsBackup", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.ApplicationsBackup("/tmp/b", 1, 1, &o.lResult); }},
    {"ApplicationsRestore", -2, kUntouched,
     [](CPLCComBase &c, Outs &o) { return c.ApplicationsRestore("/tmp/b", 1, &o.lResult); }},
    {"RenamePlc", -2, kUntouched, [](CPLCComBase &c, Outs &) { return c.RenamePlc(kWide); }},
    {"CreateDirectory", 0, -2, [](CPLCComBase &c, Outs &o) { return c.CreateDirectory("d", &o.lResult); }},
    {"RenameDirectory", 0, -2, [](CPLCComBase &c, Outs &o) { return c.RenameDirectory("d", "e", &o.lResult); }},
    {"DeleteDirectory", 0, -2, [](CPLCComBase &c, Outs &o) { return c.DeleteDirectory("d", &o.lResult); }},
    {"BootAppRegister", 0, -2, [](CPLCComBase &c, Outs &o) { return c.BootAppRegister("App", &o.lResult); }},
    {"BootAppReload", 0, -2, [](CPLCComBase &c, Outs &o) { return c.BootAppReload("App", &o.lResult); }},
    {"GetResetOriginDeviceConfig", 0, -2,
     [](CPLCComBase &c, Outs &o) { return c.GetResetOriginDeviceConfig(&o.ul, &o.ul2, &o.ppsz, &o.lResult); }},
    {"ResetOriginDevice", 0, -2, [](CPLCComBase &c, Outs &o) { return c.ResetOriginDevice(1, &o.ul, &o.lResult); }},
    {"CreateSession", 0, kUntouched, [](CPLCComBase &c, Outs &) { return c.CreateSession("HMI", "V", "1.0", 7); }},
    {"LinkToProject", 0, kUntouched, [](CPLCComBase &c, Outs &) { return c.LinkToProject("P"); }},
    {"CheckConnectResult", 0, kUntouched, [](CPLCComBase &c, Outs &) { return c.CheckConnectResult(); }},
    {"CheckConnection", 0, kUntouched, [](CPLCComBase &c, Outs &) { return c.CheckConnection(); }},
    {"GetSessionId", 0, kUntouched, [](CPLCComBase &c, Outs &) { return static_cast<long>(c.GetSessionId()); }},
    {"LoadSymbolsOffline", -1, kUntouched, [](CPLCComBase &c, Outs &) { return c.LoadSymbolsOffline(); }},
    // The services over the raw V2 exchange are tried against a scripted controller elsewhere.
};

class Default : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(Default, AnswersAndLeavesOutParameters)
{
    PlcComKit com;
    Outs outs;
    EXPECT_EQ(GetParam().call(com, outs), GetParam().result);
    Outs expected;
    expected.lResult = GetParam().plResult;
    EXPECT_TRUE(outs == expected);
}
INSTANTIATE_TEST_SUITE_P(PLCComBase, Default, ::testing::ValuesIn(kDefaults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PLCComBase, ResultThroughAMissingPointerIsDropped)
{
    PlcComKit com;
    EXPECT_EQ(com.GetResetOriginDeviceConfig(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(com.ResetOriginDevice(1, nullptr, nullptr), 0);
    EXPECT_EQ(com.CreateDirectory("d", nullptr), 0);
    EXPECT_EQ(com.RenameDirectory("d", "e", nullptr), 0);
    EXPECT_EQ(com.DeleteDirectory("d", nullptr), 0);
    EXPECT_EQ(com.BootAppRegister("App", nullptr), 0);
    EXPECT_EQ(com.BootAppReload("App", nullptr), 0);
}

TEST(PLCComBase, ConstructedWithoutConfiguration)
{
    PlcComKit com;
    EXPECT_EQ(com.GetStatus(), PLCCOMSTATUS_NOT_INITIALIZED);
    EXPECT_EQ(com.m_ulId, 0xFFFFFFFFu);
    EXPECT_EQ(com.GetChannel(), 0xFFFFFFFFu);
    EXPECT_EQ(com.GetTimeout(), 10000u);
    EXPECT_EQ(com.GetRetries(), 3u);
    EXPECT_EQ(com.GetSDBProjectID(), 0u);
    EXPECT_EQ(com.m_ulBufferSize, 0u);
    EXPECT_EQ(com.m_bMotorola, 0);
    EXPECT_EQ(com.m_bMotorolaHost, 0);  // the test machines are little-endian
    EXPECT_EQ(com.m_bPreCheckIdentity, 1);
    EXPECT_EQ(com.m_bLogging, 0);
    EXPECT_EQ(com.m_ulLogFilter, 0u);
    EXPECT_NE(com.m_pHashTableVarTypes, nullptr);
    EXPECT_EQ(com.GetType("ARRAY [0..9] OF INT", 20), 0x20004u);
    for (const char *psz : {com.m_pszProject, com.m_pszPlcName, com.m_pszDllDirectory, com.m_pszSymbolFilePath,
                            com.m_pszUser, com.m_pszPassword, com.m_pszUserBackup, com.m_pszPasswordBackup})
        EXPECT_EQ(psz, nullptr);
    EXPECT_EQ(com.m_pSymbols, nullptr);
    EXPECT_EQ(com.m_ulSymbols, 0u);

    EXPECT_EQ(com.SetTimeout(2500), 0);
    EXPECT_EQ(com.GetTimeout(), 2500u);
    EXPECT_EQ(com.SetMotorola(1), 0);
    EXPECT_EQ(com.m_bMotorola, 1);
    EXPECT_EQ(com.SetLogging(1, 0x41), 1);
    EXPECT_EQ(com.SetLogging(0, 0x10), 0);
    EXPECT_EQ(com.m_ulLogFilter, 0x10u);
    com.SetLogger(reinterpret_cast<RTS_HANDLE>(0x77));
    EXPECT_EQ(com.m_hLogger, reinterpret_cast<RTS_HANDLE>(0x77));
}

TEST(PLCComBase, ConstructedFromConfiguration)
{
    PlcConfig config;
    config.ulId = 12;
    config.pszName = UtlStrDup("Press 4");
    config.bMotorola = 1;
    config.bPreCheckIdentity = 0;
    config.ulBufferSize = 4096;
    config.ulTimeout = 7000;
    config.ulNumTries = 5;
    config.bLogToFile = 1;
    config.ulLogFilter = 0x51;
    config.pszProjectName = UtlStrDup("Line");
    config.pszDllDirectory = UtlStrDup("/opt/lib");
    PlcComKit com(&config);
    EXPECT_EQ(com.m_ulId, 12u);
    EXPECT_STREQ(com.m_pszPlcName, "Press 4");
    EXPECT_EQ(com.m_bMotorola, 1);
    EXPECT_EQ(com.m_bPreCheckIdentity, 0);
    EXPECT_EQ(com.m_ulBufferSize, 4096u);
    EXPECT_EQ(com.GetTimeout(), 7000u);
    EXPECT_EQ(com.GetRetries(), 5u);
    EXPECT_EQ(com.m_bLogging, 1);
    EXPECT_EQ(com.m_ulLogFilter, 0x51u);
    EXPECT_STREQ(com.m_pszProject, "Line");
    EXPECT_STREQ(com.m_pszDllDirectory, "/opt/lib");
    EXPECT_NE(com.m_pszProject, config.pszProjectName);  // own copies
    EXPECT_EQ(com.GetStatus(), PLCCOMSTATUS_NOT_INITIALIZED);
    EXPECT_EQ(com.m_pszUser, nullptr);  // credentials come with a device description
}

// A device description of string parameters, released as the handler releases its own.
class StringParams
{
public:
    StringParams(std::initializer_list<std::pair<const char *, const char *>> rows)
    {
        desc.ulNumParams = static_cast<uint32_t>(rows.size());
        desc.ppd = new PlcParameterDesc[rows.size()]();
        PlcParameterDesc *ppd = desc.ppd;
        for (const auto &row : rows) {
            ppd->pszName = UtlStrDup(row.first);
            ppd->pParameter = new PlcParameter{PLC_PT_STRING, {}};
            ppd->pParameter->Value.psz = UtlStrDup(row.second);
            ppd++;
        }
    }
    ~StringParams() { UtlDeletePlcDeviceDesc(&desc); }
    StringParams(const StringParams &) = delete;
    StringParams &operator=(const StringParams &) = delete;

    PlcDeviceDesc desc;
};

struct PathCase
{
    const char *name;
    const char *configured;  // null: no parameter
    const char *kept;        // null: no path
};

const PathCase kPaths[] = {
    {"ends_in_letter", "/var/sym", "/var/sym/"},
    {"ends_in_slash", "/var/sym/", "/var/sym/"},
    {"ends_in_backslash", "C:\\sym\\", "C:\\sym\\"},
    {"windows_letter", "C:\\sym", "C:\\sym/"},
    {"empty", "", ""},
    {"not_configured", nullptr, nullptr},
};

class SymbolPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SymbolPath, GetsOneTrailingSeparator)
{
    const PathCase &c = GetParam();
    StringParams device = c.configured != nullptr ? StringParams{{"User", "op"}, {"SymbolFilePath", c.configured}}
                                                  : StringParams{{"User", "op"}};
    PlcComKit com(nullptr, &device.desc);
    if (c.kept == nullptr)
        EXPECT_EQ(com.m_pszSymbolFilePath, nullptr);
    else
        EXPECT_STREQ(com.m_pszSymbolFilePath, c.kept);
}
INSTANTIATE_TEST_SUITE_P(PLCComBase, SymbolPath, ::testing::ValuesIn(kPaths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PLCComBase, EachObjectKeepsItsOwnSymbolPath)
{
    StringParams shortPath{{"SymbolFilePath", "/s"}};
    StringParams longPath{{"SymbolFilePath", "/a/much/longer/symbol/folder"}};
    PlcComKit first(nullptr, &longPath.desc);
    PlcComKit second(nullptr, &shortPath.desc);
    EXPECT_STREQ(first.m_pszSymbolFilePath, "/a/much/longer/symbol/folder/");
    EXPECT_STREQ(second.m_pszSymbolFilePath, "/s/");
}

TEST(PLCComBase, DeviceCredentialsComeFromTheDescription)
{
    const std::string longUser(300, 'u');
    StringParams device{{"User", longUser.c_str()}, {"Password", "pw%d"}};
    PlcComKit com(nullptr, &device.desc);
    EXPECT_EQ(std::string(com.m_pszUser), longUser.substr(0, 255));
    EXPECT_STREQ(com.m_pszPassword, "pw%d");

    StringParams none{{"Other", "x"}};
    PlcComKit plain(nullptr, &none.desc);
    EXPECT_STREQ(plain.m_pszUser, "");
    EXPECT_STREQ(plain.m_pszPassword, "");
}

struct CredentialCase
{
    const char *name;
    const char *user;
    uint32_t userSize;
    const char *stored;
};

const CredentialCase kCredentials[] = {
    {"fits", "admin", 256, "admin"},
    {"exact_fit", "admin", 6, "admin"},
    {"cut_to_size", "administrator", 6, "admin"},
    {"size_one", "admin", 1, ""},
    {"size_zero", "admin", 0, ""},
    {"null_text", nullptr, 256, ""},
};

class Credentials : public ::testing::TestWithParam<CredentialCase> {};

TEST_P(Credentials, AreCutToTheirBuffer)
{
    const CredentialCase &c = GetParam();
    StringParams device{{"User", "old"}, {"Password", "old"}};
    PlcComKit com(nullptr, &device.desc);
    EXPECT_EQ(com.SetDeviceCredentials(c.user, c.userSize, c.user, c.userSize), 0);
    EXPECT_STREQ(com.m_pszUser, c.stored);
    EXPECT_STREQ(com.m_pszPassword, c.stored);
}
INSTANTIATE_TEST_SUITE_P(PLCComBase, Credentials, ::testing::ValuesIn(kCredentials),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PLCComBase, CredentialsAreBackedUpAndRestored)
{
    StringParams device{{"User", "first"}, {"Password", "one"}};
    PlcComKit com(nullptr, &device.desc);
    EXPECT_EQ(com.RestoreDeviceCredentialsIfBackedUp(), 0);  // no backup: nothing changes
    EXPECT_STREQ(com.m_pszUser, "first");

    EXPECT_EQ(com.BackupDeviceCredentials(), 0);
    com.SetDeviceCredentials("second", 256, "two", 256);
    EXPECT_EQ(com.BackupDeviceCredentials(), 0);  // a newer backup replaces the older
    com.SetDeviceCredentials("third", 256, "three", 256);
    EXPECT_EQ(com.RestoreDeviceCredentialsIfBackedUp(), 0);
    EXPECT_STREQ(com.m_pszUser, "second");
    EXPECT_STREQ(com.m_pszPassword, "two");
    EXPECT_EQ(com.m_pszUserBackup, nullptr);
    EXPECT_EQ(com.m_pszPasswordBackup, nullptr);

    // Missing credentials are backed up as empty texts, which still restore.
    PlcComKit bare;
    bare.BackupDeviceCredentials();
    EXPECT_STREQ(bare.m_pszUserBackup, "");
    bare.SetDeviceCredentials("later", 256, "later", 256);
    bare.RestoreDeviceCredentialsIfBackedUp();
    EXPECT_STREQ(bare.m_pszUser, "");
    EXPECT_STREQ(bare.m_pszPassword, "");
}

TEST(PLCComBase, SwapOnlyWhenTheByteOrdersDiffer)
{
    PlcComKit com;
    unsigned char word[4] = {1, 2, 3, 4};
    EXPECT_EQ(com.Swap(word, 4), -1);
    EXPECT_EQ(com.Swap(word, 2, 2), -1);
    EXPECT_EQ(word[0], 1);
    EXPECT_EQ(com.Swap(static_cast<uint16_t>(0x1234)), 0x1234);
    EXPECT_EQ(com.Swap(static_cast<uint32_t>(0x12345678u)), 0x12345678u);

    com.SetMotorola(1);
    unsigned char byte = 7;
    EXPECT_EQ(com.Swap(&byte, 1), 0);
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(com.Swap(word, 4), 0);
    EXPECT_EQ(std::memcmp(word, "\4\3\2\1", 4), 0);
    unsigned char values[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(com.Swap(values, 2, 3), 0);
    EXPECT_EQ(std::memcmp(values, "\2\1\4\3\6\5", 6), 0);
    EXPECT_EQ(com.Swap(values, 2, 0), -1);
    EXPECT_EQ(com.Swap(nullptr, 2), -1);
    EXPECT_EQ(com.Swap(static_cast<uint16_t>(0x1234)), 0x3412);
    EXPECT_EQ(com.Swap(static_cast<int16_t>(-2)), static_cast<int16_t>(0xFEFF));
    EXPECT_EQ(com.Swap(static_cast<uint32_t>(0x12345678u)), 0x78563412u);
    EXPECT_EQ(com.Swap(static_cast<int32_t>(-2)), static_cast<int32_t>(0xFEFFFFFF));
}

TEST(PLCComBase, CursorHelpersCopyAndMoveOn)
{
    PlcComKit com;
    unsigned char buffer[8] = {};
    unsigned char *pCursor = buffer;
    const uint32_t ulValue = 0x01020304;
    EXPECT_EQ(com.WriteData(&pCursor, &ulValue, 4), 4u);
    EXPECT_EQ(com.WriteData(&pCursor, "ab", 2), 2u);
    EXPECT_EQ(pCursor, buffer + 6);

    pCursor = buffer;
    uint32_t ulRead = 0;
    char text[3] = {};
    EXPECT_EQ(com.ReadData(&ulRead, &pCursor, 4), 4u);
    EXPECT_EQ(com.ReadData(text, &pCursor, 2), 2u);
    EXPECT_EQ(ulRead, ulValue);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(pCursor, buffer + 6);
}

TEST(PLCComBase, DeviceInformationCache)
{
    PlcConfig config;
    config.bMotorola = 1;
    config.ulBufferSize = 1500;
    PlcComKit com(&config);
    EXPECT_EQ(com.GetDevInfo(nullptr), -517);

    DeviceInfoTag3 *pInfo = nullptr;
    EXPECT_EQ(com.GetDevInfo(&pInfo), 0);
    ASSERT_EQ(pInfo, &com.m_DeviceInfo3);
    EXPECT_EQ(pInfo->bMotorola, 1u);
    EXPECT_EQ(pInfo->ulBufferSize, 1500u);

    // What a kind fills in is released (a leak under AddressSanitizer otherwise).
    pInfo->pszNodeAddress = UtlStrDup("0001.2002");
    pInfo->pwszNodeName = new RTS_WCHAR[2]{u'n', 0};
    pInfo->pszTargetCoreVersion = UtlStrDup("3.5");
    pInfo->usNumOfIpAddresses = 2;
    pInfo->pIpAddressList = new IpInfoTag[2]();
    pInfo->ulSettings = 9;
    com.DeleteDevInfo();
    const unsigned char zero[sizeof(DeviceInfoTag3)] = {};
    EXPECT_EQ(std::memcmp(&com.m_DeviceInfo3, zero, sizeof(zero)), 0);

    pInfo->pszTargetVersion = UtlStrDup("left for the destructor");
}

struct NameCase
{
    const char *name;
    const char *text;
    uint32_t size;
    int valid;
};

const NameCase kProjectNames[] = {
    {"letters_digits", "Line4", 64, 1},
    {"blank_underscore_dot", "Line 4_a.b", 64, 1},
    {"empty", "", 64, 1},
    {"slash", "Line/4", 64, 0},
    {"percent", "50%", 64, 0},
    {"umlaut", "M\xC3\xBChle", 64, 0},
    {"bad_beyond_size", "Line/4", 4, 1},
    {"null", nullptr, 64, 0},
};

class ProjectName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProjectName, IsChecked)
{
    PlcComKit com;
    EXPECT_EQ(com.IsValidProjectName(GetParam().text, GetParam().size), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(PLCComBase, ProjectName, ::testing::ValuesIn(kProjectNames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DirInfo, ListsEntriesWithTheirFlagsAndExtraBits)
{
    CDirInfo listing;
    unsigned uiExtra = 0;
    EXPECT_EQ(listing.AddExtra(5), 0);
    EXPECT_EQ(listing.GetExtra(&uiExtra, 0), 0);

    EXPECT_EQ(listing.AddEntry("boot", 1), 1);
    EXPECT_EQ(listing.AddEntry("App.app", 0), 1);
    EXPECT_EQ(listing.AddExtra(0x3), 1);
    EXPECT_EQ(listing.AddEntry("PlcLogic", 2), 1);
    EXPECT_EQ(listing.AddExtra(0x100), 1);
    EXPECT_EQ(listing.GetNumOfEntries(), 3);

    char *pszEntry = nullptr;
    int bDirectory = -1;
    EXPECT_EQ(listing.GetEntry(&pszEntry, &bDirectory, 2), 1);
    EXPECT_STREQ(pszEntry, "PlcLogic");
    EXPECT_EQ(bDirectory, 2);  // the extra bits stay out of the flag
    EXPECT_EQ(listing.GetExtra(&uiExtra, 2), 1);
    EXPECT_EQ(uiExtra, 0x100u);
    EXPECT_EQ(listing.GetExtra(&uiExtra, 1), 1);
    EXPECT_EQ(uiExtra, 3u);
    EXPECT_EQ(listing.GetEntry(nullptr, nullptr, 0), 1);

    pszEntry = nullptr;
    bDirectory = -1;
    for (long lEntry : {3L, -1L}) {
        EXPECT_EQ(listing.GetEntry(&pszEntry, &bDirectory, lEntry), 0);
        EXPECT_EQ(listing.GetExtra(&uiExtra, lEntry), 0);
    }
    EXPECT_EQ(pszEntry, nullptr);
    EXPECT_EQ(bDirectory, -1);
}

class Pool : public CStringAllocator
{
public:
    using CStringAllocator::CStringAllocator;
    using CMemAllocator::m_iAllocationCount;
    using CMemAllocator::m_iAllocSize;
    using CMemAllocator::m_iFreeMemSize;

    int Blocks() const
    {
        int n = 0;
        for (BlockHeader *pBlock = m_pFirstBlock; pBlock != nullptr; pBlock = pBlock->pNext)
            n++;
        return n;
    }
};

TEST(MemAllocator, ItemsAreSmallerThanTheMinimumAndTheFreeSpace)
{
    Pool fresh(0, 64, 256);
    EXPECT_EQ(fresh.GetMem(64), nullptr);  // the first block holds exactly 64 bytes
    EXPECT_EQ(fresh.Blocks(), 1);

    Pool pool(0, 64, 256);
    EXPECT_EQ(pool.GetMem(0), nullptr);
    EXPECT_EQ(pool.GetMem(-1), nullptr);
    EXPECT_EQ(pool.GetMem(65), nullptr);
    EXPECT_EQ(pool.Blocks(), 0);
    char *pFirst = static_cast<char *>(pool.GetMem(63));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pool.Blocks(), 1);
    EXPECT_EQ(pool.m_iAllocSize, 128);
    EXPECT_EQ(pool.m_iFreeMemSize, 1);  // the block's last byte stays unused
    std::memset(pFirst, 0x5A, 63);

    char *pSecond = static_cast<char *>(pool.GetMem(10));
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pool.Blocks(), 2);
    EXPECT_EQ(pool.m_iAllocSize, 256);
    EXPECT_EQ(pSecond[0], 0);  // zero-filled
    EXPECT_EQ(pool.m_iAllocationCount, 2);
}

// A request as large as the rest of a block comes from a new block rather than failing as if
// memory had run out.
TEST(MemAllocator, RequestOfTheRemainingSizeTakesANewBlock)
{
    Pool pool(0, 64, 64);
    ASSERT_NE(pool.GetMem(40), nullptr);
    ASSERT_EQ(pool.m_iFreeMemSize, 24);
    EXPECT_NE(pool.GetMem(24), nullptr);
    EXPECT_EQ(pool.Blocks(), 2);
    EXPECT_EQ(pool.m_iAllocSize, 64);  // never above the maximum
}

TEST(StringAllocator, StoresWithAndWithoutDuplicates)
{
    Pool plain(0, 1024, 4096);
    char *pszA = plain.StoreString("INT");
    char *pszB = plain.StoreString("INT");
    ASSERT_NE(pszA, nullptr);
    ASSERT_NE(pszB, nullptr);
    EXPECT_NE(pszA, pszB);
    EXPECT_STREQ(pszB, "INT");
    EXPECT_EQ(plain.StoreString(nullptr), nullptr);

    Pool unique(1, 64, 4096);
    std::set<char *> addresses;
    // Enough names for three blocks; each is found again wherever it went.
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
        names.push_back("T" + std::string(static_cast<size_t>(i % 7), 'x') + std::to_string(i));
    for (const std::string &name : names) {
        char *psz = unique.StoreString(name.c_str());
        ASSERT_NE(psz, nullptr) << name;
        EXPECT_STREQ(psz, name.c_str());
        addresses.insert(psz);
    }
    EXPECT_GE(unique.Blocks(), 3);
    const int allocations = unique.m_iAllocationCount;
    for (const std::string &name : names) {
        const char *psz = unique.StoreString(name.c_str());
        EXPECT_EQ(addresses.count(const_cast<char *>(psz)), 1u) << name;
    }
    EXPECT_EQ(unique.m_iAllocationCount, allocations);

    // A prefix or an extension of a stored text is a text of its own.
    char *pszShort = unique.StoreString("T1");
    char *pszEmpty = unique.StoreString("");
    ASSERT_NE(pszShort, nullptr);
    ASSERT_NE(pszEmpty, nullptr);
    EXPECT_EQ(addresses.count(pszShort), 0u);
    EXPECT_STREQ(pszEmpty, "");
    EXPECT_EQ(unique.StoreString(""), pszEmpty);
    EXPECT_EQ(unique.StoreString(std::string(70, 'L').c_str()), nullptr);  // above the minimum
}

} // namespace
