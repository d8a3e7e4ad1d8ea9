// The frames of the manager's own services: entry, export tables, lookups through the real manager.
#include "CmpEventMgr.h"
#include "CmpLog.h"
#include "CmpSettings.h"
#include "SysTimeRtc.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

using namespace rtstest;

extern "C" const RTS_COMPONENT_INFO CM__Info;

namespace {

struct FrameRow {
    const char *name;
    const RTS_COMPONENT_INFO *info;
    CMPID id;
    RTS_UI32 version;
};

const FrameRow kFrames[] = {
    {"CM", &CM__Info, 1, 0x03051114},
    {"CmpLog", &CmpLog__Info, 19, 0x0305110A},
    {"CmpSettings", &CmpSettings__Info, 26, 0x0305110A},
    {"CmpEventMgr", &CmpEventMgr__Info, 91, 0x0305110A},
    {"SysTimeRtc", &SysTimeRtc__Info, 295, 0x0305110A},
};

class ServiceFrame : public CmRuntimeFixture, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(ServiceFrame, EntryTablesAndLookups)
{
    const FrameRow &row = GetParam();
    INIT_STRUCT bare;
    std::memset(&bare, 0, sizeof bare);
    ASSERT_EQ(row.info->pfEntry(&bare), 0);
    EXPECT_EQ(bare.CmpId, row.id);
    EXPECT_EQ(bare.pfGetVersion(), row.version);
    EXPECT_EQ(bare.pfExportFunctions(), ERR_NOTINITIALIZED);

    ASSERT_EQ(startCm(coreComponents()), ERR_OK);
    std::set<std::string> names;
    RTS_VOID_FCTPTR fn = nullptr;
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pInterface; t->pfExtCall != nullptr; ++t) {
        EXPECT_TRUE(names.insert(t->pszExtCallName).second) << t->pszExtCallName;
        EXPECT_EQ(CMGetAPI(t->pszExtCallName, &fn, 0), ERR_OK) << t->pszExtCallName;
        EXPECT_EQ(fn, t->pfExtCall) << t->pszExtCallName;
    }
    for (const CMP_EXT_FUNCTION_REF *t = row.info->pExternals; t->pfExtCall != nullptr; ++t) {
        EXPECT_TRUE(names.insert(t->pszExtCallName).second) << t->pszExtCallName;
        std::string upper = t->pszExtCallName;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CMGetAPI2(upper.c_str(), &fn, CM_IMPORT_EXTERNAL_LIB, t->signature, t->version), ERR_OK) << upper;
        EXPECT_EQ(fn, t->pfExtCall) << upper;
    }
}

INSTANTIATE_TEST_SUITE_P(CM, ServiceFrame, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

class ServiceTwins : public CmRuntimeFixture {};

TEST_F(ServiceTwins, RecordsReachTheFunctions)
{
    TempDir dir;
    std::string ini = IniWriter().section("A").key("k", "0x10").writeTo(dir, "twins.ini");
    ASSERT_EQ(startCm(coreComponents(), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), ERR_OK);

    RTS_IEC_DINT v = 0;
    settggetintvalue_struct get{const_cast<char *>("A"), const_cast<char *>("k"), &v, 3, 0, 99};
    settggetintvalue(&get);
    EXPECT_EQ(get.SettgGetIntValue, ERR_OK);
    EXPECT_EQ(v, 16);
    settgbeginupdate_struct begin{99};
    settgbeginupdate(&begin);
    EXPECT_EQ(begin.SettgBeginUpdate, ERR_OK);
    settgendupdate_struct end{99};
    settgendupdate(&end);
    EXPECT_EQ(end.SettgEndUpdate, ERR_OK);

    RTS_RESULT r = 99;
    logopen_struct open{const_cast<char *>("PlcLog"), &r, nullptr};
    logopen(&open);
    EXPECT_EQ(r, ERR_OK);
    logadd2_struct add{open.LogOpen, 0x10, LOG_ERROR, 5, 6, const_cast<char *>("from a twin 100%"), 99};
    logadd2(&add);
    EXPECT_EQ(add.LogAdd2, ERR_OK);
    EXPECT_TRUE(log.contains("from a twin 100%"));

    eventcreate_struct create{0x10050, 0x77, &r, nullptr};
    eventcreate(&create);
    ASSERT_EQ(r, ERR_OK);
    eventpost2_struct post{create.EventCreate, 1, 1, nullptr, 99};
    eventpost2(&post);
    EXPECT_EQ(post.EventPost2, ERR_OK);
    eventdelete_struct del{create.EventCreate, 99};
    eventdelete(&del);
    EXPECT_EQ(del.EventDelete, ERR_OK);
}

} // namespace
