// Lock rules of local delivery: the channel manager's handler (protocol 64) runs without the
// router's lock, so another thread gets through the router meanwhile; the name service's
// handler (protocol 4) runs with it held, so another thread waits until it returns.
#include "RouterFixture.h"

#include <chrono>
#include <future>

using namespace rtstest;

namespace {

using namespace std::chrono_literals;

RTS_HANDLE g_interface = RTS_INVALID_HANDLE;
std::chrono::milliseconds g_wait;
std::future<RTS_RESULT> g_other;
std::future_status g_statusInHandler = std::future_status::deferred;

// In the handler: another thread asks the router something that takes its lock.
RTS_RESULT handlerAskingFromAnotherThread(RTS_HANDLE, RTS_HANDLE, RTS_UI8, RTS_UI8, PEERADDRESS, PEERADDRESS,
                                          PROTOCOL_DATA_UNIT, RTS_RESULT)
{
    g_other = std::async(std::launch::async, [] {
        RTS_UI8 type = 0;
        return RouterGetBlkDrvType(g_interface, &type);
    });
    g_statusInHandler = g_other.wait_for(g_wait);
    return ERR_OK;
}

std::future<void> g_exit;

// In the handler, with a delivery under way: another thread stops the router.
RTS_RESULT handlerExitingFromAnotherThread(RTS_HANDLE, RTS_HANDLE, RTS_UI8, RTS_UI8, PEERADDRESS, PEERADDRESS,
                                           PROTOCOL_DATA_UNIT, RTS_RESULT)
{
    g_exit = std::async(std::launch::async, [] { RouterExit(); });
    g_statusInHandler = g_exit.wait_for(g_wait);
    return ERR_OK;
}

class RouterLockRules : public RouterFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(startRouter(), ERR_OK);
        ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
        g_interface = tcp.handle();
    }
    void TearDown() override
    {
        RouterSetProtocolHandler(PID_LAYER4, nullptr);
        RouterSetProtocolHandler(PID_NAMINGRESPONSE, nullptr);
        RouterFixture::TearDown();
    }
    FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA};
};

TEST_F(RouterLockRules, Layer4HandlerRunsWithoutTheLock)
{
    g_wait = 10s;
    ASSERT_EQ(RouterSetProtocolHandler(PID_LAYER4, handlerAskingFromAnotherThread), ERR_OK);
    ASSERT_EQ(send(kTcpA, PID_LAYER4, {1}), ERR_OK);
    EXPECT_EQ(g_statusInHandler, std::future_status::ready);
    EXPECT_EQ(g_other.get(), ERR_OK);
}

TEST_F(RouterLockRules, NamingResponseHandlerRunsUnderTheLock)
{
    g_wait = 100ms;
    ASSERT_EQ(RouterSetProtocolHandler(PID_NAMINGRESPONSE, handlerAskingFromAnotherThread), ERR_OK);
    ASSERT_EQ(send(kTcpA, PID_NAMINGRESPONSE, {1}), ERR_OK);
    EXPECT_EQ(g_statusInHandler, std::future_status::timeout);
    EXPECT_EQ(g_other.get(), ERR_OK) << "gets through once the handler returned";
}

// A block driver may still deliver while the router stops: the stop waits for the delivery
// under way instead of freeing the interfaces it walks.
TEST_F(RouterLockRules, ExitWaitsForADeliveryUnderWay)
{
    g_wait = 100ms;
    ASSERT_EQ(RouterSetProtocolHandler(PID_NAMINGRESPONSE, handlerExitingFromAnotherThread), ERR_OK);
    ASSERT_EQ(send(kTcpA, PID_NAMINGRESPONSE, {1}), ERR_OK);
    EXPECT_EQ(g_statusInHandler, std::future_status::timeout);
    g_exit.get();
    EXPECT_EQ(send(kTcpA, PID_NAMINGRESPONSE, {1}), ERR_NOTINITIALIZED) << "a late delivery finds the router gone";
}

} // namespace
