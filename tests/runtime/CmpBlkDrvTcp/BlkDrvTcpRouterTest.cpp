// The TCP block driver under the real router: a package sent with RouterSend2 leaves as a
// frame to the controller's address, and the controller's reply reaches the layer-4 handler
// with the connection's address as its sender.
#include "BlkDrvTcpPeer.h"

#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class BlkDrvTcpUnderRouter : public rtstest::CmRuntimeFixture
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
    bdtcptest::Listener peer;
};

TEST_F(BlkDrvTcpUnderRouter, CarriesAPackageThereAndAReplyBack)
{
    rtstest::ProtocolRecorder layer4(PID_LAYER4);
    NETWORKADDRESS controller = bdtcptest::loopback(peer.port());
    bdtcptest::Bytes to(controller.address, controller.address + 6);
    PEERADDRESS receiver{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(to.data())};
    bdtcptest::Bytes payload(492, 0x5C);
    PROTOCOL_DATA_UNIT pdu{payload.data(), static_cast<RTS_UI32>(payload.size())};
    RTS_HANDLE hRouter = RTS_INVALID_HANDLE;
    ASSERT_EQ(RouterGetInstanceByName(nullptr, &hRouter), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(RouterSend2(hRouter, receiver, PID_LAYER4, 7, RPRIO_NORMAL, pdu, 0), (RTS_RESULT)ERR_OK);

    ASSERT_TRUE(peer.accept());
    bdtcptest::Bytes f = peer.read(520);
    ASSERT_EQ(f.size(), 520u); // the largest package the interface takes
    EXPECT_EQ(bdtcptest::Bytes(f.begin(), f.begin() + 8), (bdtcptest::Bytes{0x00, 0x01, 0x17, 0xE8, 0x08, 0x02, 0, 0}));
    EXPECT_EQ(bdtcptest::Bytes(f.begin() + 8 + 6, f.begin() + 8 + 12), to);
    EXPECT_EQ(bdtcptest::Bytes(f.end() - 492, f.end()), payload);

    // The controller answers to the address it knows this node by; the driver puts in its own.
    rtstest::PackageSpec spec;
    spec.receiver = {0, 0, 1, 2, 3, 4};
    spec.sender = {9, 9, 9, 9, 9, 9};
    spec.content = {0xC1, 0xC2, 0xC3, 0xC4};
    peer.write(bdtcptest::frame(rtstest::buildPackage(spec)));
    for (int i = 0; i < 300 && layer4.deliveries().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto d = layer4.deliveries();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].content, spec.content);
    EXPECT_EQ(d[0].sender, to);
}

} // namespace
