// The frames of the manager's own services: entry, export tables, lookups through the real manager.
#include "CmpEventMgr.h"
#include "CmpLog.h"
#include "CmpSettings.h"
#include "SysTimeRtc.h"
#include "rtstest/CmRuntime.h"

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

} // namespace
