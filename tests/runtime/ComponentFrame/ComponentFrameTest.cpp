// The frame that every component shares: one generic test walks every component's entry,
// export tables and hooks; the runtime fixture starts and stops them all.
#include "CmpFrame.h"
#include "rtstest/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ComponentInfos.inc"

namespace {

struct ComponentRow
{
    const char *name;
    const RTS_COMPONENT_INFO *info;
    CMPID id;        // from the frame's id table
    bool linuxHalf;  // a hook nobody handles must reach the Linux half
};

// Every component the build registers.
const ComponentRow kComponents[] = {
#include "ComponentRows.inc"
};

const ComponentRow &row(const std::string &name)
{
    auto it = std::find_if(std::begin(kComponents), std::end(kComponents),
                           [&](const ComponentRow &r) { return name == r.name; });
    if (it == std::end(kComponents))
        throw std::runtime_error("no component " + name);
    return *it;
}

// Started together by the runtime test below: components without tasks, signal handlers or
// peers, whose start-up is the same in every process.
std::vector<const RTS_COMPONENT_INFO *> allComponents()
{
    std::vector<const RTS_COMPONENT_INFO *> v;
    for (const char *name : {"SysMem", "SysSem", "SysTime", "SysCpuHandling", "CmpChecksum", "CmpMemPool", "SysDir",
                             "CmpCommunicationLib", "CmpRouter"})
        v.push_back(row(name).info);
    return v;
}

std::vector<std::pair<CMPID, RTS_UI32>> g_osHooks;
void recordOsHook(CMPID id, RTS_UI32 hook)
{
    g_osHooks.emplace_back(id, hook);
}

std::string withCase(const char *s, bool upper)
{
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(upper || (i % 2) ? std::toupper(static_cast<unsigned char>(out[i]))
                                                   : std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

class Component : public ::testing::TestWithParam<ComponentRow>
{
};

TEST_P(Component, EntryFillsInitRecordAndReportsVersion)
{
    const ComponentRow &row = GetParam();
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    ASSERT_EQ(row.info->pfEntry(&init), 0);
    EXPECT_EQ(init.CmpId, row.id);
    EXPECT_EQ(row.info->cmpId, row.id);
    EXPECT_STREQ(row.info->pszName, row.name);
    ASSERT_NE(init.pfExportFunctions, nullptr);
    ASSERT_NE(init.pfImportFunctions, nullptr);
    ASSERT_NE(init.pfGetVersion, nullptr);
    ASSERT_NE(init.pfCreateInstance, nullptr);
    ASSERT_NE(init.pfDeleteInstance, nullptr);
    ASSERT_NE(init.pfHookFunction, nullptr);
    EXPECT_EQ(init.pfGetVersion(), row.info->version);
    EXPECT_EQ(init.pfImportFunctions(), 0);
}

TEST_P(Component, ExportWithoutRegistrationFunctionAnswers3)
{
    INIT_STRUCT init;
    std::memset(&init, 0, sizeof(init));
    ASSERT_EQ(GetParam().info->pfEntry(&init), 0);
    EXPECT_EQ(init.pfExportFunctions(), ERR_NOTINITIALIZED);
}

TEST_P(Component, TablesHaveUniqueNamedRows)
{
    const ComponentRow &row = GetParam();
    std::set<std::string> names;
    for (const CMP_EXT_FUNCTION_REF *t : {row.info->pExternals, row.info->pInterface})
    {
        for (; t->pfExtCall != nullptr; ++t)
        {
            ASSERT_NE(t->pszExtCallName, nullptr);
            EXPECT_GT(std::strlen(t->pszExtCallName), 0u);
            EXPECT_TRUE(names.insert(t->pszExtCallName).second) << t->pszExtCallName;
        }
        EXPECT_STREQ(t->pszExtCallName, "") << "table end row";
    }
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pInterface; t->pfExtCall != nullptr; ++t)
    {
        EXPECT_EQ(t->signature, 0u) << t->pszExtCallName;
        EXPECT_EQ(t->version, 0u) << t->pszExtCallName;
    }
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pExternals; t->pfExtCall != nullptr; ++t)
    {
        EXPECT_TRUE(t->version == RTS_EXT_VERSION || t->version == 0) << t->pszExtCallName;
        for (const char *c = t->pszExtCallName; *c; ++c)
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(*c))) << t->pszExtCallName;
    }
}

TEST_P(Component, LookupFindsCNamesExactlyAndTwinsInAnyCase)
{
    const ComponentRow &row = GetParam();
    rtstest::FrameDriver driver;
    ASSERT_EQ(driver.start({row.info}, false), 0u);
    RTS_VOID_FCTPTR fn = nullptr;
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pInterface; t->pfExtCall != nullptr; ++t)
    {
        EXPECT_EQ(driver.getApi(t->pszExtCallName, &fn), 0u) << t->pszExtCallName;
        EXPECT_EQ(fn, t->pfExtCall) << t->pszExtCallName;
        std::string lower = withCase(t->pszExtCallName, false);
        if (lower != t->pszExtCallName)
        {
            EXPECT_EQ(driver.getApi(lower.c_str(), &fn), static_cast<RTS_RESULT>(ERR_FAILED)) << lower;
            EXPECT_EQ(fn, nullptr);
        }
    }
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pExternals; t->pfExtCall != nullptr; ++t)
    {
        for (bool upper : {true, false})
        {
            std::string asked = withCase(t->pszExtCallName, upper);
            EXPECT_EQ(driver.getApi(asked.c_str(), &fn, 1), 0u) << asked;
            EXPECT_EQ(fn, t->pfExtCall) << asked;
        }
        EXPECT_EQ(driver.getApi(t->pszExtCallName, &fn, 1, 0, RTS_EXT_VERSION), 0u);
    }
    driver.stop();
}

// Class ids a component creates when only entered, found by asking for every id in turn.
std::vector<CLASSID> classesOf(const INIT_STRUCT &init)
{
    std::vector<CLASSID> found;
    for (CLASSID cid = 1; cid < 0x1000; ++cid) {
        RTS_RESULT r = 0x5A5A;
        IBase *inst = init.pfCreateInstance(cid, &r);
        if (inst == nullptr) {
            EXPECT_EQ(r, 0x5A5Au) << "class " << cid << ": result untouched without an instance";
            continue;
        }
        found.push_back(cid);
        init.pfDeleteInstance(inst);
    }
    return found;
}

TEST_P(Component, HasNoClasses)
{
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    ASSERT_EQ(GetParam().info->pfEntry(&init), 0);
    RTS_RESULT result = 0x5A5A;
    EXPECT_EQ(init.pfCreateInstance(1, &result), nullptr);
    EXPECT_EQ(result, 0x5A5Au) << "result untouched";
    if (classesOf(init).empty())
    {
        EXPECT_EQ(init.pfDeleteInstance(nullptr), static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED));
    }
}

// Every class the frame writes: the base answers id 0, an unknown id answers null and leaves
// the count alone, and each instance has its own copy of every interface, pointing back at it.
TEST_P(Component, ClassesFollowTheFrame)
{
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    ASSERT_EQ(GetParam().info->pfEntry(&init), 0);
    std::vector<CLASSID> classes = classesOf(init);
    RecordProperty("classes", static_cast<int>(classes.size()));
    for (CLASSID cid : classes) {
        SCOPED_TRACE("class " + std::to_string(cid));
        RTS_RESULT r = ERR_FAILED;
        IBase *a = init.pfCreateInstance(cid, &r);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_OK));
        IBase *b = init.pfCreateInstance(cid, &r);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->ClassId, cid);
        ASSERT_NE(a->QueryInterface, nullptr);

        int refs = a->iRefCount;
        EXPECT_EQ(a->QueryInterface(a, 0, &r), a);
        EXPECT_EQ(a->iRefCount, refs + 1);
        EXPECT_EQ(a->Release(a), static_cast<RTS_UI32>(refs));

        for (ITFID unknown : {ITFID{0x7FFF}, ITFID{0xFFFFFFFF}}) {
            EXPECT_EQ(a->QueryInterface(a, unknown, &r), nullptr);
            EXPECT_EQ(a->iRefCount, refs) << "unknown id " << unknown;
        }

        int found = 0;
        for (ITFID iid = 1; iid < 0x400; ++iid) {
            void *ia = a->QueryInterface(a, iid, nullptr);
            if (ia == nullptr)
                continue;
            ++found;
            EXPECT_EQ(*static_cast<IBase **>(ia), a) << "interface " << iid;
            void *ib = b->QueryInterface(b, iid, nullptr);
            ASSERT_NE(ib, nullptr) << "interface " << iid;
            if (b != a) {
                EXPECT_NE(ia, ib) << "interface " << iid << " is the instance's own copy";
                EXPECT_EQ(*static_cast<IBase **>(ib), b) << "interface " << iid;
                EXPECT_EQ(*static_cast<IBase **>(ia), a) << "interface " << iid << " after the second instance";
            }
        }
        EXPECT_GT(found, 0);
        a->iRefCount = refs;
        if (b != a) {
            EXPECT_EQ(init.pfDeleteInstance(b), static_cast<RTS_RESULT>(ERR_OK));
        }
        EXPECT_EQ(init.pfDeleteInstance(a), static_cast<RTS_RESULT>(ERR_OK));
    }
}

TEST_P(Component, UnhandledHookReachesLinuxHalfAndAnswers0)
{
    const ComponentRow &row = GetParam();
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    ASSERT_EQ(row.info->pfEntry(&init), 0);
    g_osHooks.clear();
    PF_RTS_OS_HOOK_PROBE old = RtsSetOSHookProbe(recordOsHook);
    EXPECT_EQ(init.pfHookFunction(CH_SAFEMODE, 0, 0), 0u);
    EXPECT_EQ(init.pfHookFunction(CH_ON_LOAD_COMPONENT, 1, 2), 0u);
    RtsSetOSHookProbe(old);
    if (row.linuxHalf)
    {
        ASSERT_EQ(g_osHooks.size(), 2u);
        EXPECT_EQ(g_osHooks[0], std::make_pair(row.id, static_cast<RTS_UI32>(CH_SAFEMODE)));
    }
    else
        EXPECT_TRUE(g_osHooks.empty());
}

INSTANTIATE_TEST_SUITE_P(All, Component, ::testing::ValuesIn(kComponents),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Frame, PackAndUnpackVersions)
{
    RTS_UI8 a, b, c, d;
    Unpack(0x03051114, &a, &b, &c, &d);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 17);
    EXPECT_EQ(d, 20);
    EXPECT_EQ(Pack(a, b, c, d), 0x03051114u);
    EXPECT_EQ(Pack(3, 5, 17, 10), 0x0305110Au);
    EXPECT_EQ(Pack(0x1FF, 0, 0, 0), 0xFF000000u) << "each part keeps its low byte";
}

TEST(Frame, InvalidHandleIsAllOnes)
{
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(RTS_INVALID_HANDLE), ~static_cast<RTS_UINTPTR>(0));
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(nullptr));
    EXPECT_EQ(sizeof(RTS_HANDLE), sizeof(void *));
    EXPECT_EQ(sizeof(RTS_IEC_XWORD), sizeof(void *));
    EXPECT_EQ(sizeof(RTS_WCHAR), 2u);
}

TEST(Frame, LogAddReachesTheSinkFormatted)
{
    rtstest::LogCapture log;
    EXPECT_EQ(LogAdd(nullptr, 30, LOG_DEBUG, 1, 7, "x=%d %s", 5, "five"), 0u);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].cmpId, 30u);
    EXPECT_EQ(lines[0].classId, LOG_DEBUG);
    EXPECT_EQ(lines[0].errorId, 1u);
    EXPECT_EQ(lines[0].infoId, 7);
    EXPECT_EQ(lines[0].text, "x=5 five");
}

TEST(Frame, ExportTableWithEmptyFirstRowRegistersNothing)
{
    rtstest::FrameDriver driver;
    INIT_STRUCT init;
    rtstest::FrameDriver::fillInit(init);
    const CMP_EXT_FUNCTION_REF empty[] = {RTS_TABLE_END};
    EXPECT_EQ(init.pfCMRegisterAPI(empty, 0, 0, 1), 0u);
}

class Runtime : public rtstest::RuntimeFixture
{
};

TEST_F(Runtime, StartsAndStopsEveryComponentTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        startRuntime(allComponents());
        commCycle(3);
        auto crc = api<RTS_UI32 (*)(void)>("CRC32Init");
        ASSERT_NE(crc, nullptr);
        EXPECT_EQ(crc(), 0xFFFFFFFFu);
        stopRuntime();
        EXPECT_TRUE(driver.failedHooks().empty());
    }
    EXPECT_FALSE(log.contains("Pool leak"));
}

} // namespace
