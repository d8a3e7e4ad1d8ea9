// The controller node driven by the landed client side: the real router sends through the
// TCP block driver, and the node's echo comes back to the layer-4 handler.
#include "BlkDrvTcpPeer.h"
#include "ctlsim/ControllerNode.h"

#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class SimNodeUnderRouter : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        auto rows = bdtcptest::driverRows();
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        ASSERT_EQ(startCm(rows), (RTS_RESULT)ERR_OK);
        bdtcptest::enterDriver(loader);
        ASSERT_NE(s_bdtcp.hDriverHandle, RTS_INVALID_HANDLE);
    }
};

TEST_F(SimNodeUnderRouter, EchoesPackagesSentThroughTheDriver)
{
    ctlsim::ControllerNode node;
    node.useEcho();
    rtstest::ProtocolRecorder layer4(PID_LAYER4);
    ctlsim::Bytes to = node.address();
    PEERADDRESS receiver{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(to.data())};
    RTS_HANDLE hRouter = RTS_INVALID_HANDLE;
    ASSERT_EQ(RouterGetInstanceByName(nullptr, &hRouter), (RTS_RESULT)ERR_OK);
    // The driver holds one frame per connection: each send waits for the echo of the last.
    const ctlsim::Bytes payloads[] = {ctlsim::Bytes(1, 0xA1), ctlsim::Bytes(492, 0xA2)};
    for (RTS_UI8 id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        ctlsim::Bytes payload = payloads[id];
        PROTOCOL_DATA_UNIT pdu{payload.data(), static_cast<RTS_UI32>(payload.size())};
        ASSERT_EQ(RouterSend2(hRouter, receiver, PID_LAYER4, id, RPRIO_NORMAL, pdu, 0), (RTS_RESULT)ERR_OK);
        ASSERT_TRUE(node.waitReceived(id + 1u));
        ctlsim::RouterPackage got = node.received()[id];
        EXPECT_EQ(got.messageId, id);
        EXPECT_EQ(got.receiver, to);
        EXPECT_EQ(got.content, payload);
        for (int i = 0; i < 400 && layer4.deliveries().size() < id + 1u; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto d = layer4.deliveries();
        ASSERT_EQ(d.size(), id + 1u);
        EXPECT_EQ(d[id].messageId, id);
        EXPECT_EQ(d[id].sender, to);
        EXPECT_EQ(d[id].content, payload);
    }
    EXPECT_EQ(node.acceptedConnections(), 1);
    EXPECT_TRUE(node.violations().empty());
}

TEST_F(SimNodeUnderRouter, AnswersAResolveAddressRequestSentThroughTheDriver)
{
    ctlsim::ControllerNode node;
    rtstest::ProtocolRecorder responses(PID_NAMINGRESPONSE);
    ctlsim::Bytes to = node.address();
    PEERADDRESS receiver{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(to.data())};
    ctlsim::Bytes request = ctlsim::encodeNameRequest({ctlsim::kNsResolveAddress, 0x0400, 0x55, {}});
    PROTOCOL_DATA_UNIT pdu{request.data(), static_cast<RTS_UI32>(request.size())};
    RTS_HANDLE hRouter = RTS_INVALID_HANDLE;
    ASSERT_EQ(RouterGetInstanceByName(nullptr, &hRouter), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(RouterSend2(hRouter, receiver, PID_NAMINGREQUEST, 0, RPRIO_NORMAL, pdu, 0), (RTS_RESULT)ERR_OK);
    for (int i = 0; i < 400 && responses.deliveries().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto d = responses.deliveries();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].sender, to);
    EXPECT_EQ(d[0].content, ctlsim::encodeIdentification(0x55, node.identity()));
    EXPECT_TRUE(node.violations().empty());
}

} // namespace
