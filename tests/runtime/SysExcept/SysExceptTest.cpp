// Exceptions: texts and the signal map, try regions on the start-up chain, the handler list and
// its events, and real faults in tasks (forked children: fault handlers belong to the process).
#include "SysExcept.h"
#include "SysTask.h"
#include "TaskTestSupport.h"

#include "rtstest/Process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;

#define REQUIRE(cond)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "child: %s failed at line %d\n", #cond, __LINE__);                         \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

struct TextCase
{
    const char *name;
    RTS_UI32 code;
    int bufferSize;
    const char *text;
    RTS_RESULT result;
};
const TextCase kTexts[] = {
    {"access_violation", 0x51, 64, "AccessViolation", ERR_OK},
    {"fpu_text_with_space", 0x152, 64, "FPU DivisionByZero", ERR_OK},
    {"vendor_base", 0x2000, 64, "VendorException", ERR_OK},
    {"vendor_numbered", 0x2005, 64, "VendorException 5", ERR_OK},
    {"unknown", 0x1FFF, 64, "UNKNOWN", ERR_PARAMETER},
    {"cut_to_buffer", 0x51, 7, "Access", ERR_OK},
};

class ExceptText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ExceptText, ConvertsCodeToText)
{
    char buf[64];
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_EQ(SysExceptConvertToString(GetParam().code, buf, GetParam().bufferSize), GetParam().result);
    EXPECT_STREQ(buf, GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Table, ExceptText, ::testing::ValuesIn(kTexts),
                         [](const auto &info) { return std::string(info.param.name); });

struct MapCase
{
    const char *name;
    RTS_UI32 os;
    RTS_UI32 code;
};
const MapCase kMap[] = {
    {"fpe_int_overflow", 0x20008, 0x103},   {"fpe_int_div", 0x10008, 0x102},
    {"fpe_flt_div", 0x30008, 0x152},        {"fpe_flt_invalid", 0x70008, 0x154},
    {"fpe_without_code", 8, 0x150},         {"fpe_code_too_big", 0x80008, 0x150},
    {"segv", 11, 0x51},                     {"bus", 7, 0x51},
    {"ill", 4, 0x50},                       {"abrt", 6, 0x104},
    {"other", 15, 0x7FFFFFFF},
};

class ExceptMap : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(ExceptMap, MapsSignalToCode)
{
    EXPECT_EQ(SysExceptMapException(GetParam().os), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Signals, ExceptMap, ::testing::ValuesIn(kMap),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the start-up chain and the handler list, without signal handlers ----

std::vector<RTS_UI32> g_seen;
template <int N>
RTS_RESULT recordingHandler(RTS_HANDLE, RTS_UI32 code, RegContext)
{
    g_seen.push_back(static_cast<RTS_UI32>(N * 0x10000) | code);
    return N == 6 ? ERR_TASK_SUSPENDED : ERR_OK;
}

class StartPhase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_seen.clear();
        ASSERT_EQ(driver.start({rtstest::FakeEventMgr::info(), &SysExcept__Info}, false), kOk);
        driver.callHook(CH_INIT_SYSTEM);
        driver.callHook(CH_INIT2);
    }
    rtstest::FakeEventMgr events;
    rtstest::FrameDriver driver;
};

TEST(ExceptBeforeStart, GenerateAndRegisterAnswer3)
{
    rtstest::FrameDriver driver;
    ASSERT_EQ(driver.start({&SysExcept__Info}, false), kOk);
    EXPECT_EQ(SysExceptGenerateException(RTS_INVALID_HANDLE, {0x51, 0}, RegContext{}),
              static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));
    EXPECT_EQ(SysExceptRegisterInterface(recordingHandler<1>), static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));
}

TEST_F(StartPhase, GeneratedExceptionInARegionIsCaughtOnce)
{
    SEHContext ctx;
    int passes = 0;
    SYSEXCEPT_REGION(ctx)
    {
        ++passes;
        SysExceptGenerateException(RTS_INVALID_HANDLE, {0x51, 0}, RegContext{1, 2, 3});
        ADD_FAILURE() << "a caught exception does not return";
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(ctx.ui32ExceptionCode, 0x51u);
    EXPECT_EQ(ctx.context.IP, 1u);
    EXPECT_EQ(SysExceptCatchException(&ctx, 0x50), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysExceptCatch(&ctx), kOk);
    EXPECT_EQ(SysExceptCatch(&ctx), static_cast<RTS_RESULT>(ERR_FAILED)) << "taken once";
    EXPECT_TRUE(g_seen.empty()) << "handlers do not run for a caught exception";

    SEHContext quiet;
    SYSEXCEPT_REGION(quiet)
    {
        ++passes;
    }
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(SysExceptCatch(&quiet), static_cast<RTS_RESULT>(ERR_FAILED));
    // Both regions unlinked: the next exception reaches the handlers instead of a stale region.
    SysExceptRegisterInterface(recordingHandler<1>);
    EXPECT_EQ(SysExceptGenerateException(RTS_INVALID_HANDLE, {0x51, 0}, RegContext{}), kOk);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(StartPhase, SixthHandlerGrowsTheListAndIsCalled)
{
    EXPECT_EQ(SysExceptHandlerCapacity(), 5u);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<1>), kOk);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<2>), kOk);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<3>), kOk);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<4>), kOk);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<5>), kOk);
    ASSERT_EQ(SysExceptRegisterInterface(recordingHandler<6>), kOk);
    EXPECT_EQ(SysExceptHandlerCapacity(), 10u);
    EXPECT_EQ(SysExceptGenerateException(RTS_INVALID_HANDLE, {0x10, 0}, RegContext{}),
              static_cast<RTS_RESULT>(ERR_TASK_SUSPENDED));
    ASSERT_EQ(g_seen.size(), 6u);
    EXPECT_EQ(g_seen[5], 0x60010u);
    EXPECT_EQ(events.count(EVT_EXCPT_GenerateException, CMPID_SysExcept), 1u);
    EXPECT_EQ(events.count(EVT_EXCPT_ExceptionNotHandled, CMPID_SysExcept), 1u);
    EXPECT_EQ(events.posted().back().version, 2);
    EXPECT_EQ(SysExceptUnregisterInterface(recordingHandler<3>), kOk);
    EXPECT_EQ(SysExceptUnregisterInterface(recordingHandler<3>), static_cast<RTS_RESULT>(ERR_FAILED));
}

TEST_F(StartPhase, AnnouncedOnlyExceptionsPostOneEventAndReachNoHandler)
{
    SysExceptRegisterInterface(recordingHandler<1>);
    EXPECT_EQ(SysExceptGenerateException(RTS_INVALID_HANDLE, {11, 2}, RegContext{}), kOk);
    EXPECT_TRUE(g_seen.empty());
    ASSERT_EQ(events.posted().size(), 1u);
    EXPECT_EQ(events.posted()[0].eventId, EVT_EXCPT_GenerateException);
    sysexceptenableseh_struct en{99};
    sysexceptenableseh(&en);
    EXPECT_EQ(en.SysExceptEnableSEH, static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED));
}

// ---- real faults, in forked children ----

struct FaultResult
{
    RTS_UI32 code = 0;
    RTS_RESULT first = 99;
    RTS_RESULT second = 99;
    void *headBefore = reinterpret_cast<void *>(1);
    void *headAfter = reinterpret_cast<void *>(1);
    std::atomic<bool> done{false};
};
FaultResult g_fault;

// The fault itself: a store through a null pointer, kept from the undefined-behaviour checker,
// which would report it before the processor faults.
__attribute__((noinline, no_sanitize("undefined"))) void storeThrough(void *p)
{
    *static_cast<volatile int *>(p) = 1;
}

void faultingInRegion(SYS_TASK_PARAM *tp)
{
    auto *t = static_cast<SYS_TASK_INFO *>(tp->hTask);
    g_fault.headBefore = t->pSEHContextHead;
    SEHContext ctx;
    SYSEXCEPT_REGION(ctx)
    {
        storeThrough(tp->pParam);
    }
    g_fault.code = ctx.ui32ExceptionCode;
    g_fault.first = SysExceptCatch(&ctx);
    g_fault.second = SysExceptCatch(&ctx);
    g_fault.headAfter = t->pSEHContextHead;
    g_fault.done = true;
}

std::atomic<RTS_UI32> g_handlerCode{0};
RTS_RESULT taskHandler(RTS_HANDLE, RTS_UI32 code, RegContext)
{
    g_handlerCode = code;
    return ERR_OK;
}

void faultingOutsideRegion(SYS_TASK_PARAM *tp)
{
    storeThrough(tp->pParam);
}

struct sigaction currentSegv()
{
    struct sigaction sa;
    sigaction(SIGSEGV, nullptr, &sa);
    return sa;
}

void expectChildPassed(const rtstest::ChildResult &c)
{
    ASSERT_TRUE(c.exited) << "child signal " << c.signal;
    EXPECT_EQ(c.code, 0);
}

TEST(ExceptFaults, NullDereferenceInATaskRegionIsCaughtOnceAndTheChainIsRestored)
{
    expectChildPassed(rtstest::runForked([] {
        rtstest::FakeSettings settings;
        rtstest::FakeEventMgr events;
        rtstest::FrameDriver driver;
        settings.set("SysExcept", "EnableFirstLevelHandling", 1);
        REQUIRE(driver.start({rtstest::FakeSettings::info(), rtstest::FakeEventMgr::info(), &SysTask__Info,
                              &SysExcept__Info}) == ERR_OK);
        RTS_HANDLE h = SysTaskCreate("fault", faultingInRegion, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_fault.done.load(); }));
        REQUIRE(g_fault.code == RTSEXCPT_ACCESS_VIOLATION);
        REQUIRE(g_fault.first == ERR_OK);
        REQUIRE(g_fault.second == ERR_FAILED);
        REQUIRE(g_fault.headBefore == nullptr);
        REQUIRE(g_fault.headAfter == nullptr);
        REQUIRE(SysTaskExit(h, 2000) == ERR_OK);
        return 0;
    }));
}

TEST(ExceptFaults, FaultOutsideARegionReachesTheTasksHandlerAndSuspendsIt)
{
    expectChildPassed(rtstest::runForked([] {
        rtstest::FakeSettings settings;
        rtstest::FakeEventMgr events;
        rtstest::FrameDriver driver;
        settings.set("SysExcept", "EnableFirstLevelHandling", 1);
        REQUIRE(driver.start({rtstest::FakeSettings::info(), rtstest::FakeEventMgr::info(), &SysTask__Info,
                              &SysExcept__Info}) == ERR_OK);
        RTS_HANDLE h = SysTaskCreate("fault", faultingOutsideRegion, nullptr, 200, 0, 0, taskHandler, nullptr);
        auto *t = static_cast<SYS_TASK_INFO *>(h);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([t] {
            return (__atomic_load_n(&t->iState, __ATOMIC_ACQUIRE) & (TASKSTATE_SUSPENDED | TASKSTATE_EXCEPTION)) ==
                   (TASKSTATE_SUSPENDED | TASKSTATE_EXCEPTION);
        }));
        REQUIRE(g_handlerCode.load() == RTSEXCPT_ACCESS_VIOLATION);
        REQUIRE(events.count(EVT_EXCPT_ExceptionNotHandled, CMPID_SysExcept) == 1);
        REQUIRE(SysTaskExit(h, 50) == ERR_TIMEOUT);
        REQUIRE(!rtstest::isListed(h));
        return 0;
    }));
}

struct InstallCase
{
    const char *name;
    const char *setting;
    bool installs;
};
const InstallCase kInstall[] = {
    {"default_installs_nothing", nullptr, false},
    {"zero_installs_nothing", "0", false},
    {"one_installs", "1", true},
};

class ExceptInstall : public ::testing::TestWithParam<InstallCase>
{
};

TEST_P(ExceptInstall, FaultHandlersFollowTheSetting)
{
    const InstallCase c = GetParam();
    expectChildPassed(rtstest::runForked([c] {
        struct sigaction before = currentSegv();
        rtstest::FakeSettings settings;
        rtstest::FrameDriver driver;
        if (c.setting != nullptr)
            settings.set("SysExcept", "EnableFirstLevelHandling", c.setting);
        REQUIRE(driver.start({rtstest::FakeSettings::info(), &SysExcept__Info}) == ERR_OK);
        struct sigaction after = currentSegv();
        bool changed = after.sa_sigaction != before.sa_sigaction;
        REQUIRE(changed == c.installs);
        return 0;
    }));
}
INSTANTIATE_TEST_SUITE_P(Setting, ExceptInstall, ::testing::ValuesIn(kInstall),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
