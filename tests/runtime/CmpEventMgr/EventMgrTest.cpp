// Events: creation, callbacks in order, deferred removal, wildcards and limits.
#include "CmpEventMgr.h"
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rtstest;

namespace {

std::vector<std::string> g_calls;
RTS_HANDLE g_event = RTS_INVALID_HANDLE;
RTS_RESULT g_selfResult = 0;

void cbA(EventParam *) { g_calls.push_back("A"); }
void cbB(EventParam *) { g_calls.push_back("B"); }
void cbC(EventParam *) { g_calls.push_back("C"); }
void cbUser(EventParam *p) { g_calls.push_back(static_cast<const char *>(p->pUserParameter)); }
void cbSelf(EventParam *)
{
    g_calls.push_back("self");
    g_selfResult = EventUnregisterCallbackFunction(g_event, cbSelf);
}
void cbProvider(EventParam *p) { g_calls.push_back(std::to_string(p->CmpIdProvider)); }

constexpr RTS_UI32 kId = 0x10042;
constexpr CMPID kProvider = 0x4711;

class EventMgr : public CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        ASSERT_EQ(startCm(coreComponents()), ERR_OK);
        RTS_RESULT r;
        g_event = EventCreate(kId, kProvider, &r);
        ASSERT_EQ(r, ERR_OK);
    }
    void TearDown() override
    {
        g_event = RTS_INVALID_HANDLE;
        CmRuntimeFixture::TearDown();
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }
};

TEST_F(EventMgr, NewestCallbackFirst)
{
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbA, 0), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbB, 0), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbC, 0), ERR_OK);
    EXPECT_EQ(EventPost2(g_event, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "B", "A"}));
    RTS_RESULT r;
    EXPECT_EQ(EventRegisteredCallbacks(g_event, &r), 3u);
}

TEST_F(EventMgr, SelfUnregisterIsDeferredAndGoneAfterThePost)
{
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbA, 0), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbSelf, 0), ERR_OK);
    EXPECT_EQ(EventPost2(g_event, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(g_selfResult, ERR_PENDING);
    RTS_RESULT r;
    EXPECT_EQ(EventRegisteredCallbacks(g_event, &r), 1u);
    g_calls.clear();
    EXPECT_EQ(EventPost2(g_event, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(g_calls, std::vector<std::string>{"A"});
    EXPECT_EQ(EventUnregisterCallbackFunction(g_event, cbSelf), ERR_NO_OBJECT);
}

TEST_F(EventMgr, WildcardProviderReceivesEveryProvider)
{
    RTS_RESULT r;
    RTS_HANDLE any = EventOpen(kId, 0xFFFFFFFFu, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(any, cbProvider, 0), ERR_OK);
    RTS_HANDLE other = EventCreate(kId, 0x99, &r);
    ASSERT_EQ(r, ERR_OK);
    RTS_HANDLE otherId = EventCreate(kId + 1, 0x99, &r);
    EXPECT_EQ(EventPost2(g_event, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(EventPost2(other, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(EventPost2(otherId, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{std::to_string(kProvider), "153"}));
    EXPECT_EQ(EventDelete(other), ERR_OK);
    EXPECT_EQ(EventDelete(otherId), ERR_OK);
}

TEST_F(EventMgr, LimitDuplicatesAndUserParameters)
{
    RTS_RESULT r;
    RTS_HANDLE one = EventCreate2(kId + 2, kProvider, 1, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(one, cbA, 0), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(one, cbB, 0), ERR_OVERFLOW);
    EXPECT_EQ(EventCreate(kId + 2, kProvider, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_DUPLICATE);
    static char u1[] = "u1", u2[] = "u2";
    EXPECT_EQ(EventRegisterCallbackFunction2(g_event, cbUser, 0, u1), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction2(g_event, cbUser, 0, u1), ERR_DUPLICATE);
    EXPECT_EQ(EventRegisterCallbackFunction2(g_event, cbUser, 0, u2), ERR_OK);
    EXPECT_EQ(EventPost2(g_event, 1, 1, nullptr), ERR_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(EventUnregisterCallbackFunction2(g_event, cbUser, u1), ERR_OK);
    EXPECT_EQ(EventUnregisterCallbackFunction2(g_event, cbUser, u1), ERR_NO_OBJECT);
    EXPECT_EQ(EventDelete(one), ERR_OK);
}

TEST_F(EventMgr, OpenUnknownAndBadHandles)
{
    RTS_RESULT r;
    EXPECT_EQ(EventOpen(0x10099, kProvider, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_NO_OBJECT);
    EXPECT_EQ(EventOpen(kId, kProvider, &r), g_event);
    EXPECT_EQ(EventClose(g_event), ERR_OK);
    EXPECT_EQ(EventPost2(RTS_INVALID_HANDLE, 1, 1, nullptr), ERR_PARAMETER);
    EXPECT_EQ(EventRegisterCallbackFunction(nullptr, cbA, 0), ERR_PARAMETER);
    EXPECT_EQ(EventGetEvent(0x00030004), 4);
    EXPECT_EQ(EventGetClass(0x00030004), 3);
}

TEST_F(EventMgr, DeleteWithCallbacksLeavesNoLeakAndRefusesLaterPosts)
{
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbA, 0), ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(g_event, cbB, 0), ERR_OK);
    RTS_HANDLE gone = g_event;
    EXPECT_EQ(EventDelete(gone), ERR_OK);
    g_event = RTS_INVALID_HANDLE;
    EXPECT_EQ(log.count("Pool leak"), 0u);
    // The freed block is never read: the handle is checked against the live events.
    EXPECT_EQ(EventPost2(gone, 1, 1, nullptr), ERR_PARAMETER);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(EventDelete(gone), ERR_PARAMETER);
    EXPECT_TRUE(log.contains("EventDelete() is called with an invalid event handle or invalid event pool"));
}

TEST_F(EventMgr, IecCallersAreRefused)
{
    EventOptions noIec = {0xFFFFFFFFu, 1};
    RTS_RESULT r;
    RTS_HANDLE h = EventCreate3(kId + 3, kProvider, &noIec, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(h, cbA, 1), ERR_NOT_SUPPORTED);
    eventopen_struct rec{kId + 3, kProvider, &r, nullptr};
    eventopen(&rec);
    EXPECT_EQ(rec.EventOpen, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, ERR_NOT_SUPPORTED);
    eventregistercallbackfunction_struct reg{g_event, cbA, 0};
    eventregistercallbackfunction(&reg);
    EXPECT_EQ(reg.EventRegisterCallbackFunction, ERR_NOT_SUPPORTED);
    EXPECT_EQ(EventDelete(h), ERR_OK);
}

TEST_F(EventMgr, ManagerPostsCommCycleAndShutdownEvents)
{
    RTS_RESULT r;
    RTS_HANDLE cycle = EventOpen(EVT_EventCommCycle, CMPID_CmpEventMgr, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(cycle, cbA, 0), ERR_OK);
    commCycle(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(EventUnregisterCallbackFunction(cycle, cbA), ERR_OK);
    RTS_HANDLE shutdown = EventOpen(EVT_CmpMgr_PrepareShutdown, CMPID_CM, &r);
    ASSERT_EQ(r, ERR_OK);
    EXPECT_EQ(EventRegisterCallbackFunction(shutdown, cbB, 0), ERR_OK);
    g_calls.clear();
    stopCm();
    EXPECT_EQ(g_calls, std::vector<std::string>{"B"});
}

} // namespace
