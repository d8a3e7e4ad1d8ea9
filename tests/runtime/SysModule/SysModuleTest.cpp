// Loading a CMake-built library, finding its symbol, and the loader's refusals with their log.
#include "SysModule.h"
#include "SysModuleLinux.h"

#include "rtstest/LogCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kFailed = ERR_FAILED;
constexpr RTS_RESULT kParam = ERR_PARAMETER;

TEST(SysModule, BuiltLibraryLoadsByFileAndByNameAndItsSymbolResolves)
{
    rtstest::LogCapture log;
    for (int byName = 0; byName < 2; ++byName)
    {
        RTS_RESULT r = 99;
        RTS_HANDLE h = byName ? SysModuleLoad("rtsprobe", &r) : SysModuleLoad2("Probe", RTS_PROBE_FILE, &r);
        ASSERT_EQ(r, kOk) << (log.lines().empty() ? "" : log.lines().back().text);
        ASSERT_NE(h, RTS_INVALID_HANDLE);
        RTS_VOID_FCTPTR fn = nullptr;
        ASSERT_EQ(SysModuleGetFunctionPointer(h, "RtsProbeAnswer", &fn), kOk);
        ASSERT_NE(fn, nullptr);
        EXPECT_EQ(reinterpret_cast<int (*)()>(fn)(), 42);
        EXPECT_EQ(SysModuleUnload(h), kOk);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(SysModule, MissingLibraryAnswers1WithOneErrorEntry)
{
    rtstest::LogCapture log;
    RTS_RESULT r = 99;
    EXPECT_EQ(SysModuleLoad("rtsos_no_such_module", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kFailed);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].cmpId, static_cast<CMPID>(CMPID_SysModule));
    EXPECT_EQ(lines[0].classId, LOG_ERROR);
    EXPECT_EQ(lines[0].errorId, 1u);
    EXPECT_NE(lines[0].text.find("librtsos_no_such_module.so"), std::string::npos) << lines[0].text;
}

TEST(SysModule, UnknownSymbolWritesNullAndLogsLoaderText)
{
    rtstest::LogCapture log;
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysModuleLoad2("Probe", RTS_PROBE_FILE, &r);
    ASSERT_EQ(r, kOk);
    RTS_VOID_FCTPTR fn = reinterpret_cast<RTS_VOID_FCTPTR>(&SysModuleUnload);
    EXPECT_EQ(SysModuleGetFunctionPointer(h, "NoSuchFunction", &fn), kFailed);
    EXPECT_EQ(fn, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("dlsym:", 0), 0u) << log.lines()[0].text;
    EXPECT_EQ(SysModuleGetFunctionPointer(h, "", &fn), kParam);
    EXPECT_EQ(SysModuleGetFunctionPointer(h, "RtsProbeAnswer", nullptr), kParam);
    EXPECT_EQ(SysModuleUnload(h), kOk);
}

struct NameCase
{
    const char *name;
    const char *module;
};
const NameCase kRefusedNames[] = {
    {"parent_dir", "../x"},
    {"absolute", "/tmp/x"},
    {"sub_dir", "a/b"},
    {"dots_inside", "x..y"},
    {"empty", ""},
};

class SysModuleName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SysModuleName, RefusedWith2WithoutLoadingOrLogging)
{
    rtstest::LogCapture log;
    RTS_RESULT r = 99;
    EXPECT_EQ(SysModuleLoad(GetParam().module, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);
    EXPECT_TRUE(log.lines().empty());
}
INSTANTIATE_TEST_SUITE_P(Load, SysModuleName, ::testing::ValuesIn(kRefusedNames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SysModule, ArgumentErrorsAnswer2)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysModuleLoad2(nullptr, RTS_PROBE_FILE, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(SysModuleUnload(nullptr), kParam);
    EXPECT_EQ(SysModuleUnload(RTS_INVALID_HANDLE), kParam);
}

int g_lastFlags = -1;
void *recordOpen(const char *, int flags)
{
    g_lastFlags = flags;
    return nullptr;
}
char *fixedError()
{
    return const_cast<char *>("seam");
}

TEST(SysModule, LoadsBindNowLocallyAndDeepExceptUnderSanitizers)
{
    const SysModuleOsCalls seam = {recordOpen, dlsym, dlclose, fixedError};
    const SysModuleOsCalls *old = SysModuleOsSetCalls(&seam);
    rtstest::LogCapture log;
    RTS_RESULT r = 99;
    SysModuleLoad("anything", &r);
    SysModuleOsSetCalls(old);
    EXPECT_EQ(r, kFailed);
    EXPECT_EQ(log.count("seam"), 1u);
    EXPECT_EQ(g_lastFlags & RTLD_NOW, RTLD_NOW);
    EXPECT_EQ(g_lastFlags & RTLD_GLOBAL, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_EQ(g_lastFlags & RTLD_DEEPBIND, 0);
#else
    EXPECT_EQ(g_lastFlags & RTLD_DEEPBIND, RTLD_DEEPBIND);
#endif
}

} // namespace
