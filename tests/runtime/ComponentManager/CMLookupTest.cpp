// Lookup of exported functions by name, classes, late loading and the name queries.
#include "rtstest/CmRuntime.h"

#include "CmpMgrTwins.h"
#include "CMProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

void fnA() {}
void fnB() {}
#define FN(f) reinterpret_cast<RTS_VOID_FCTPTR>(f)

const std::string k63(63, 'n');
const std::string k64(64, 'n');

class CMLookup : public CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        probe(0).interfaceRows = {{FN(fnA), k63.c_str(), 0, 0},
                                  {FN(fnA), "SigRow", 0x1234, 0},
                                  {FN(fnA), "VerRow", 0, 0x03051100},
                                  {FN(fnA), "Twice", 0, 0},
                                  {FN(fnA), "SysTargetGetName", 0, 0}};
        probe(0).externalRows = {{FN(fnA), "probetwin", 0, 0x03051100}};
        probe(1).interfaceRows = {{FN(fnB), "Twice", 0, 0}, {FN(fnB), "SysTargetGetName", 0, 0}};
    }
};

struct LookupCase {
    const char *name;
    const char *api;
    int options;
    RTS_UI32 signature;
    RTS_UI32 version;
    RTS_RESULT expected;
    bool found;
};

const LookupCase kLookups[] = {
    {"name_63", "", 0, 0, 0, ERR_OK, true},
    {"signature_equal", "SigRow", 0, 0x1234, 0, ERR_OK, true},
    {"signature_other", "SigRow", 0, 0x9999, 0, ERR_SIGNATURE_MISMATCH, false},
    {"signature_zero_asked", "SigRow", 0, 0, 0, ERR_OK, true},
    {"version_same_major", "VerRow", 0, 0, 0x03050000, ERR_OK, true},
    {"version_other_major", "VerRow", 0, 0, 0x04000000, ERR_VERSION, false},
    {"version_major_zero_internal", "VerRow", 0, 0, 0x00010000, ERR_VERSION, false},
    {"external_any_case", "PROBETWIN", CM_IMPORT_EXTERNAL_LIB, 0, 0, ERR_OK, true},
    {"external_major_zero", "probetwin", CM_IMPORT_EXTERNAL_LIB, 0, 0x00010000, ERR_OK, true},
    {"internal_case_matters", "PROBETWIN", 0, 0, 0, ERR_FAILED, false},
    {"missing", "NoSuchFunction", 0, 0, 0, ERR_FAILED, false},
    {"missing_optional", "NoSuchFunction", CM_IMPORT_OPTIONAL, 0, 0, ERR_OK, false},
};

class CMLookupTable : public CMLookup, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CMLookupTable, FindsOrRefuses)
{
    const LookupCase &c = GetParam();
    ASSERT_EQ(startCm(probes(2)), ERR_OK);
    std::string api = c.api[0] != '\0' ? c.api : k63;
    RTS_VOID_FCTPTR fn = FN(fnB);
    EXPECT_EQ(CMGetAPI2(api.c_str(), &fn, c.options, c.signature, c.version), c.expected);
    EXPECT_EQ(fn != nullptr, c.found);
}

INSTANTIATE_TEST_SUITE_P(CM, CMLookupTable, ::testing::ValuesIn(kLookups),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CMLookup, MismatchReportsTheExportedValue)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    RTS_UI32 sig = 0x9999, ver = 0;
    RTS_VOID_FCTPTR fn;
    EXPECT_EQ(CMGetAPI3("SigRow", &fn, 0, &sig, &ver), ERR_SIGNATURE_MISMATCH);
    EXPECT_EQ(sig, 0x1234u);
    sig = 0;
    ver = 0x04000000;
    EXPECT_EQ(CMGetAPI3("VerRow", &fn, 0, &sig, &ver), ERR_VERSION);
    EXPECT_EQ(ver, 0x03051100u);
    EXPECT_TRUE(log.contains("Failed to resolve <name>VerRow</name>"));
}

TEST_F(CMLookup, NameOf64CharactersIsTooLong)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    RTS_VOID_FCTPTR fn = nullptr;
    EXPECT_EQ(CMGetAPI(k64.c_str(), &fn, 0), ERR_BUFFERSIZE);
    EXPECT_EQ(CMGetAPI(nullptr, &fn, 0), ERR_PARAMETER);
    API_RESOLVE_INFO info;
    EXPECT_EQ(CMGetAPIToResolve(&info), ERR_NOTINITIALIZED);
}

TEST_F(CMLookup, FirstExporterWinsUnlessOverloadable)
{
    ASSERT_EQ(startCm(probes(2)), ERR_OK);
    RTS_VOID_FCTPTR fn = nullptr;
    EXPECT_EQ(CMGetAPI("Twice", &fn, 0), ERR_OK);
    EXPECT_EQ(fn, FN(fnA));
    stopCm();

    char dir[] = "/tmp/cmlookup_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string ini = std::string(dir) + "/over.ini";
    FILE *f = fopen(ini.c_str(), "w");
    fputs("[ComponentManager]\nOverloadableFunctions=1\n", f);
    fclose(f);
    ASSERT_EQ(startCm(probes(2), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);
    EXPECT_EQ(CMGetAPI("Twice", &fn, 0), ERR_OK);
    EXPECT_EQ(fn, FN(fnB));
    // SysTarget functions are never overloaded, in any case of letters.
    EXPECT_EQ(CMGetAPI("SysTargetGetName", &fn, 0), ERR_OK);
    EXPECT_EQ(fn, FN(fnA));
    stopCm();
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

TEST_F(CMLookup, ManagerExportsItsOwnTables)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    RTS_VOID_FCTPTR fn = nullptr;
    EXPECT_EQ(CMGetAPI("CMGetComponentByName", &fn, 0), ERR_OK);
    EXPECT_EQ(fn, reinterpret_cast<RTS_VOID_FCTPTR>(CMGetComponentByName));
    EXPECT_EQ(CMGetAPI2("CMUTLSTRICMP", &fn, CM_IMPORT_EXTERNAL_LIB, 0, 0), ERR_OK);
    EXPECT_EQ(CMGetAPI2("CMUTLSTRICMP", &fn, CM_IMPORT_OPTIONAL, 0, 0), ERR_OK);
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(CMGetAPI2("cmgetcoreversion", &fn, CM_IMPORT_EXTERNAL_LIB, 0x83B57980, 0x03051100), ERR_OK);
    auto twin = reinterpret_cast<void (*)(RTS_UI32 **)>(fn);
    struct {
        RTS_UI32 *p;
        RTS_RESULT r;
    } rec;
    RTS_UI32 v = 0;
    rec.p = &v;
    twin(reinterpret_cast<RTS_UI32 **>(&rec));
    EXPECT_EQ(v, 0x03051114u);
    EXPECT_EQ(rec.r, ERR_OK);
}

struct NameCase {
    const char *name;
    CMPID id;
    RTS_RESULT expected;
    const char *text;
};

const NameCase kNamesById[] = {
    {"zero_is_cm", 0, ERR_OK, "CM"},
    {"iec_exact", 0x1000, ERR_OK, "IEC"},
    {"iec_other", 0x1234, ERR_OK, "IEC=0x00001234"},
    {"unknown", 77, ERR_FAILED, ""},
    {"logger", CMPID_CmpLog, ERR_OK, "CmpLog"},
    {"probe", kProbeIdBase, ERR_OK, "Probe0"},
};

class CMNames : public CmRuntimeFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CMNames, CmpNameById)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    char buf[32] = "";
    EXPECT_EQ(CMGetCmpName(GetParam().id, buf, sizeof buf), GetParam().expected);
    if (GetParam().expected == ERR_OK) {
        EXPECT_STREQ(buf, GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(CM, CMNames, ::testing::ValuesIn(kNamesById),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CMLookup, LateLoadingOnlyBuiltInNames)
{
    ASSERT_EQ(startCm(probes(1)), ERR_OK);
    loader.provide("CmpBlkDrvUdp", probeEntry(2));
    loader.provide("libevil", probeEntry(3));
    const std::vector<std::string> atStart = loader.asked();
    cmloadcomponent_struct rec{};
    RTS_RESULT r = 99;
    rec.pszComponent = const_cast<char *>("libevil");
    rec.pResult = &r;
    cmloadcomponent(&rec);
    EXPECT_EQ(rec.hComponent, RTS_INVALID_HANDLE);
    EXPECT_NE(r, ERR_OK);
    EXPECT_EQ(loader.asked(), atStart);
    EXPECT_TRUE(log.contains("*** Error: Component <cmp>libevil</cmp> NOT loaded"));

    int before = CMGetNumOfComponents();
    RTS_HANDLE h = CMLoadComponent("CmpBlkDrvUdp", &r);
    ASSERT_EQ(r, ERR_OK);
    ASSERT_EQ(loader.asked().size(), atStart.size() + 1);
    EXPECT_EQ(loader.asked().back(), "CmpBlkDrvUdp");
    EXPECT_EQ(CMGetNumOfComponents(), before + 1);
    EXPECT_EQ(CMLoadComponent("CmpBlkDrvUdp", &r), h);  // already there
    clearHookLog();
    EXPECT_EQ(CMInitComponent(h), ERR_OK);
    EXPECT_EQ(hooksOf(2), (std::vector<RTS_UI32>{CH_INIT, CH_INIT2, CH_PRE_INIT3, CH_INIT3, CH_INIT_SYSTEM_TASKS,
                                                 CH_INIT_TASKS, CH_INIT_COMM, CH_INIT_FINISHED, CH_ON_IMPORT}));
    EXPECT_EQ(CMInitComponent(h), ERR_FAILED);  // running already
    commCycle();
    EXPECT_EQ(hooksOf(2).back(), (RTS_UI32)CH_COMM_CYCLE);
    EXPECT_EQ(CMExitComponent(h), ERR_OK);
    EXPECT_EQ(CMUnloadComponent(h), ERR_OK);
    EXPECT_EQ(CMGetNumOfComponents(), before);
    EXPECT_EQ(CMGetComponentByName("CmpBlkDrvUdp", &r), RTS_INVALID_HANDLE);
}

TEST_F(CMLookup, FailingExportFailsLateLoad)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    probe(2).exportFails = true;
    loader.provide("CmpBlkDrvCom", probeEntry(2));
    RTS_RESULT r;
    EXPECT_EQ(CMLoadComponent("CmpBlkDrvCom", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_FAILED);
}

TEST_F(CMLookup, IecComponentsGetIdsFrom0x8000)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    RTS_UI32 id = 0;
    RTS_RESULT r = 99;
    cmaddcomponent2_struct rec{const_cast<char *>("MyLib"), 0x01000000, &id, &r, nullptr};
    cmaddcomponent2(&rec);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(id, 0x8000u);
    RTS_UI32 id2 = 0;
    cmaddcomponent2_struct again{const_cast<char *>("MyLib"), 0x01000000, &id2, &r, nullptr};
    cmaddcomponent2(&again);
    EXPECT_EQ(r, ERR_DUPLICATE);
    EXPECT_EQ(id2, 0x8000u);
    EXPECT_EQ(again.CMAddComponent2, rec.CMAddComponent2);
}

TEST_F(CMLookup, ListGrowsPastItsStaticRoomAndShutsDownClean)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("Lib" + std::to_string(i));
    int before = CMGetNumOfComponents();
    for (std::string &n : names) {
        RTS_UI32 id = 0;
        RTS_RESULT r = 99;
        cmaddcomponent2_struct rec{n.data(), 1, &id, &r, nullptr};
        cmaddcomponent2(&rec);
        ASSERT_EQ(r, ERR_OK) << n;
    }
    EXPECT_EQ(CMGetNumOfComponents(), before + 60);
    RTS_RESULT r;
    EXPECT_NE(CMGetComponentByName("Lib59", &r), RTS_INVALID_HANDLE);
    stopCm();
    EXPECT_EQ(CMGetNumOfComponents(), 0);
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

TEST_F(CMLookup, ClassesAndInstances)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    RTS_RESULT r = 77;
    EXPECT_EQ(CMCreateInstance(4242, &r), nullptr);
    EXPECT_EQ(r, 77u);
    EXPECT_EQ(CMDeleteInstance2(4242, nullptr), ERR_PARAMETER);
    // The logger registers class 21 at its entry.
    IBase *log21 = CMCreateInstance(21, &r);
    ASSERT_NE(log21, nullptr);
    EXPECT_EQ(r, ERR_OK);
    EXPECT_EQ(CMRegisterInstance(21, 5, log21), ERR_OK);
    EXPECT_EQ(CMGetInstance(21, 5, &r), log21);
    EXPECT_EQ(CMGetInstance(21, 6, &r), nullptr);
    EXPECT_EQ(r, ERR_FAILED);
    EXPECT_EQ(CMUnregisterInstance(log21), ERR_OK);
    EXPECT_EQ(CMUnregisterInstance(log21), ERR_FAILED);
    EXPECT_EQ(CMDeleteInstance2(21, log21), ERR_OK);
}

TEST_F(CMLookup, OperationDisablingQuery)
{
    ASSERT_EQ(startCm(probes(0)), ERR_OK);
    CMPID by = 5;
    EXPECT_EQ(CMIsOperationDisabled(1, 2, &by), ERR_FAILED);
    EXPECT_EQ(by, 0u);
}

} // namespace
