// The direct road end to end over loopback: the TCP block driver entered by name, the
// simulated controller resolved by its block-driver address, a channel opened to the node that
// answered, a 2 KB service echoed by a big-endian controller, the channel closed.
#include "CmpChannelClient.h"
#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "CmpNameServiceClient.h"
#include "ctlsim/ControllerNode.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/DirectPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

extern "C" int SysTask__Entry(INIT_STRUCT *pInit);
extern "C" int SysSocket__Entry(INIT_STRUCT *pInit);
extern "C" int SysEvent__Entry(INIT_STRUCT *pInit);

namespace {

using rtstest::Bytes;

class DirectPathEndToEnd : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysTask", SysTask__Entry, 0});
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        rows.push_back({"SysEvent", SysEvent__Entry, 0});
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpChannelMgr", CmpChannelMgr__Entry, 0});
        rows.push_back({"CmpChannelClient", CmpChannelClient__Entry, 0});
        rows.push_back({"CmpNameServiceClient", CmpNameServiceClient__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK), ERR_OK);
        ASSERT_EQ(rtstest::DirectPath::enterTcpDriver(loader), ERR_OK);
    }

    // The clock moves with the waits of the road, which also give the threads real time.
    void waitMs(RTS_UI32 ms)
    {
        clock.advanceMs(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

TEST_F(DirectPathEndToEnd, ResolveOpenEchoClose)
{
    ctlsim::ControllerNode node;
    ctlsim::Layer4Server::Script script;
    script.bigEndian = true;
    node.setLayer4Script(script);
    rtstest::DirectPath path([this](RTS_UI32 ms) { waitMs(ms); });

    NODEADDRESS controller{};
    ASSERT_EQ(path.resolve(node.port(), 0x7F000001, controller), ERR_OK);
    EXPECT_EQ(rtstest::bytesOf(controller), ctlsim::tcpNodeAddress(node.port()));

    RTS_UI16 handle = 0;
    RTS_BOOL bigEndian = 0;
    ASSERT_EQ(path.open(controller, 0x10000, handle, bigEndian), ERR_OK);
    EXPECT_TRUE(bigEndian);

    Bytes service(2048);
    for (size_t i = 0; i < service.size(); ++i)
        service[i] = static_cast<RTS_UI8>(i * 7);
    Bytes reply;
    ASSERT_EQ(path.exchange(handle, service, reply), ERR_OK);
    EXPECT_EQ(reply, service);
    EXPECT_EQ(path.close(handle), ERR_OK);
    EXPECT_TRUE(node.violations().empty()) << node.violations().front();
}

} // namespace
