// syssock2accept asks the listening socket's class inside an exception region: a class slot that
// faults, answers an error or names no class gives the invalid handle and the reason, and no
// instance is made.
#include "SysExcept.h"
#include "SysSocket.h"

#include "FakeEventMgr.h"
#include "rtstest/FrameDriver.h"

#include <gtest/gtest.h>

namespace {

// Read by answeringClass at call time, so a test sets both values before accept(); SetUp does not
// reset them.
CLASSID g_answerClass;
RTS_RESULT g_answerResult;
int g_accepts;

CLASSID faultingClass(RTS_HANDLE, RTS_RESULT *)
{
    // Control is meant to leave through the exception region around the slot call, so the two
    // lines below run only if that jump does not happen.
    SysExceptGenerateException(RTS_INVALID_HANDLE, {RTSEXCPT_ACCESS_VIOLATION, 0}, RegContext{});
    ADD_FAILURE() << "a caught exception does not return";
    return SYSSOCKET_CLASS;
}

CLASSID answeringClass(RTS_HANDLE, RTS_RESULT *pResult)
{
    *pResult = g_answerResult;
    return g_answerClass;
}

RTS_HANDLE countingAccept(RTS_HANDLE, CLASSID, RTS_HANDLE, SOCKADDRESS *, int *, RTS_RESULT *)
{
    // The slot has to be filled for the tests to prove anything: a count of 0 then means that the
    // class answer stopped the call, not that the slot was empty.
    ++g_accepts;
    return RTS_INVALID_HANDLE;
}

class Accept : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_accepts = 0;
        // The event manager double and the exception component must be running before the hooks,
        // because a fault raised in a slot needs a working handler.
        ASSERT_EQ(driver.start({rtstest::FakeEventMgr::info(), &SysExcept__Info}, false), (RTS_RESULT)ERR_OK);
        driver.callHook(CH_INIT_SYSTEM);
        driver.callHook(CH_INIT2);
        base.hInstance = reinterpret_cast<RTS_HANDLE>(7);
        itf.pBase = &base;
        itf.ISysSock2Accept = countingAccept;
    }
    RTS_RESULT accept()
    {
        // 99 is a marker that no test expects, so an ERR_OK returned from here was really written
        // by the call.
        RTS_RESULT r = 99;
        SOCKADDRESS a{};
        RTS_IEC_DINT len = sizeof a;
        // The result handle starts as 0x55, so the check for RTS_INVALID_HANDLE passes only if the
        // call overwrote it.
        syssock2accept_struct p{&itf, &a, &len, &r, reinterpret_cast<RTS_HANDLE>(0x55)};
        syssock2accept(&p);
        EXPECT_EQ(p.SysSock2Accept, RTS_INVALID_HANDLE);
        return r;
    }
    rtstest::FakeEventMgr events;
    rtstest::FrameDriver driver;
    IBase base{};
    ISysSocket2 itf{};
};

TEST_F(Accept, AFaultingClassSlotGives20)
{
    itf.ISysSock2GetClassId = faultingClass;
    EXPECT_EQ(accept(), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(g_accepts, 0);
}

TEST_F(Accept, AnErrorOrNoClassIsPassedOn)
{
    itf.ISysSock2GetClassId = answeringClass;
    g_answerClass = SYSSOCKET_CLASS;
    g_answerResult = ERR_PARAMETER;
    EXPECT_EQ(accept(), (RTS_RESULT)ERR_PARAMETER);
    g_answerClass = 0;
    g_answerResult = ERR_OK;
    EXPECT_EQ(accept(), (RTS_RESULT)ERR_OK) << "class 0: the class's own answer";
    EXPECT_EQ(g_accepts, 0);
}

} // namespace
