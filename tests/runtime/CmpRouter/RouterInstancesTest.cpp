// Router instances: settings keys and their clamps, the split of the 4-bit index space, node
// addresses of devices and packages crossing to a parallel instance.
#include "RouterFixture.h"

#include <string>
#include <vector>

using namespace rtstest;

namespace {

class RouterInstances : public RouterFixture
{
};

TEST_F(RouterInstances, WithoutSettingsSixteenInstancesOneConfigured)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    EXPECT_EQ(g_rtr.instances.nAlloc, 16);
    EXPECT_EQ(g_rtr.instances.nConfigured, 1);
    EXPECT_EQ(g_rtr.nFirstParallelRouter, 0);
    EXPECT_EQ(g_rtr.i32EnableParallelRouting, 2);
    EXPECT_TRUE(g_rtr.bEnableLoopDetection);
    EXPECT_TRUE(log.contains(
        "<instances>16</instances> router instances configured, first parallel router offset <offset>0</offset>"));
    char name[20];
    EXPECT_EQ(RouterGetName(reinterpret_cast<RTS_HANDLE>(&g_rtr.instances.pInstance[15]), name, sizeof name), ERR_OK);
    EXPECT_STREQ(name, "Router15");
}

struct ConfigCase
{
    const char *name;
    std::vector<std::pair<std::string, std::string>> keys;
    RTS_I32 instances;
    RTS_I32 configured;
    int firstParallel;
    const char *logLine;  // null: none expected
};

const ConfigCase kConfigs[] = {
    {"twelve_subnets_leave_four_instances", {{"0.NumSubnets", "12"}}, 4, 1, 12,
     "Number of router instances is reduced to <instances>4</instances>."},
    {"subnets_above_15_are_clamped", {{"0.NumSubnets", "20"}}, 1, 1, 15,
     "Number of <subnets>20</subnets> subnets for router <instance>0</instance> exceeds the maximum number."},
    {"few_instances_keep_index_8", {{"MaxRouters", "3"}, {"0.NumSubnets", "2"}}, 3, 1, 8, nullptr},
    {"an_empty_main_net_ends_the_count", {{"0.MainNet", "a"}, {"2.MainNet", "c"}}, 16, 1, 0, nullptr},
    {"configured_names_count", {{"0.MainNet", "a"}, {"1.MainNet", "b"}, {"MaxRouters", "0x4"}}, 4, 2, 8, nullptr},
    {"max_routers_clamped", {{"MaxRouters", "40"}, {"EnableParallelRouting", "7"}}, 16, 1, 0, nullptr},
};

class RouterConfig : public RouterFixture, public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P(RouterConfig, SplitsTheIndexSpace)
{
    const ConfigCase &c = GetParam();
    ASSERT_EQ(startRouter(c.keys), ERR_OK);
    EXPECT_EQ(g_rtr.instances.nAlloc, c.instances);
    EXPECT_EQ(g_rtr.instances.nConfigured, c.configured);
    EXPECT_EQ(g_rtr.nFirstParallelRouter, c.firstParallel);
    EXPECT_LE(g_rtr.i32EnableParallelRouting, 2);
    if (c.logLine != nullptr) {
        EXPECT_TRUE(log.contains(c.logLine));
    }
    EXPECT_LE(g_rtr.instances.pInstance[0].nNumSubnets, 15);
}

INSTANTIATE_TEST_SUITE_P(Router, RouterConfig, ::testing::ValuesIn(kConfigs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterInstances, EtherWildcardAndIntervalsFromSettings)
{
    ASSERT_EQ(startRouter({{"0.MainNet", "ether x"},
                           {"0.MainNet.AddressUpdateInterval", "5"},
                           {"1.MainNet", "shm0"},
                           {"1.MainNet.AddressUpdateInterval", "0"}}),
              ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    FakeBlockDriver eth("ether 2", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ASSERT_EQ(eth.registerWithRouter(), ERR_OK);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(shm.handle()), 0x1FFFFu) << "its configured instance";
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(eth.handle()), 0xFFFFu) << "\"ether x\" takes any ether interface";
    EXPECT_EQ(g_rtr.instances.pInstance[0].Mainnet.ulAddressUpdateInterval, 5000u) << "even for TCP when configured";
    EXPECT_EQ(g_rtr.instances.pInstance[1].Mainnet.ulAddressUpdateInterval, 0u);
}

TEST_F(RouterInstances, PrintsAddressesAndMissingMainNets)
{
    ASSERT_EQ(startRouter({{"0.MainNet", "tcp0"}}), ERR_OK);
    EXPECT_TRUE(log.contains("Network interface for mainnet=<mainnet>tcp0</mainnet> not found"));
    EXPECT_TRUE(log.contains("Setting router <instance>0</instance> address to <address>(0000)</address>"));
    // From then on a registration logs the new address.
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    EXPECT_TRUE(log.contains("Setting router <instance>0</instance> address to <address>(c0a8:010a:2ddc)</address>"));
}

// ---- node addresses ----

// tcp0 on instance 0 and a second driver on instance 1.
class TwoMainNets : public RouterFixture
{
protected:
    TwoMainNets(const char *name, RTS_UI16 type, int bits, const Bytes &address) : b(name, type, bits, address) {}
    void SetUp() override
    {
        ASSERT_EQ(startRouter(), ERR_OK);
        ASSERT_EQ(a.registerWithRouter(), ERR_OK);
        ASSERT_EQ(b.registerWithRouter(), ERR_OK);
    }
    FakeBlockDriver a{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA};
    FakeBlockDriver b;
};

class RouterNodeAddress : public TwoMainNets
{
protected:
    RouterNodeAddress() : TwoMainNets("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5}) {}
};

struct NodeAddrCase
{
    const char *name;
    RTS_UI16 type;
    RTS_UI8 bits;
    Bytes network;
    RTS_RESULT result;
    Bytes node;
};

const NodeAddrCase kNodeAddrs[] = {
    {"own_address_for_type_0", 0, 0, {}, ERR_OK, kTcpA},
    {"first_main_net", RTR_BLKDRV_TYPE_TCP, 48, {192, 168, 1, 20, 0x2D, 0xDC}, ERR_OK, {192, 168, 1, 20, 0x2D, 0xDC}},
    {"first_main_net_odd_length", RTR_BLKDRV_TYPE_TCP, 48, {1, 2, 3}, ERR_OK, {0, 1, 2, 3}},
    // Instance 1 (index 1 at offset 0), 32 bits: no room left in the component, so a separate one.
    {"second_instance", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 9},
     ERR_OK, {192, 168, 1, 10, 0x2D, 0xDC, 0x10, 0x00, 10, 0, 0, 9}},
    {"second_instance_odd_length_pads_in_front", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 9},
     ERR_OK, {192, 168, 1, 10, 0x2D, 0xDC, 0x10, 0x00, 0, 10, 0, 9}},
    {"other_bit_size", RTR_BLKDRV_TYPE_UDP, 16, {10, 0, 0, 9}, ERR_FAILED, {}},
    {"no_such_network", RTR_BLKDRV_TYPE_SHM, 8, {5}, ERR_FAILED, {}},
    {"no_network_address", RTR_BLKDRV_TYPE_TCP, 48, {}, ERR_PARAMETER, {}},
};

class RouterNodeAddr : public RouterNodeAddress, public ::testing::WithParamInterface<NodeAddrCase>
{
};

TEST_P(RouterNodeAddr, AsTheFirstInstanceSeesIt)
{
    const NodeAddrCase &c = GetParam();
    NETWORKADDRESS na = networkAddress(c.network);
    NODEADDRESS node{};
    EXPECT_EQ(RouterCalculateNodeAddr(c.type, c.bits, &na, &node), c.result);
    if (c.result == ERR_OK) {
        EXPECT_EQ(bytesOf(node), c.node);
    }
}

INSTANTIATE_TEST_SUITE_P(Router, RouterNodeAddr, ::testing::ValuesIn(kNodeAddrs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterInstances, TcpDeviceOnTheSecondInstance)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver udp("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5});
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(udp.registerWithRouter(), ERR_OK);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    NETWORKADDRESS na = networkAddress(kTcpB);
    NODEADDRESS node{};
    ASSERT_EQ(RouterCalculateNodeAddr(RTR_BLKDRV_TYPE_TCP, 48, &na, &node), ERR_OK);
    Bytes expected = {10, 0, 0, 5, 0x10, 0x00};
    expected.insert(expected.end(), kTcpB.begin(), kTcpB.end());
    EXPECT_EQ(bytesOf(node), expected);
}

TEST_F(RouterInstances, ParallelInstancesAreNotSearchedWhenParallelRoutingIsOff)
{
    ASSERT_EQ(startRouter({{"EnableParallelRouting", "0"}}), ERR_OK);
    FakeBlockDriver udp("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5});
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(udp.registerWithRouter(), ERR_OK);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    NETWORKADDRESS na = networkAddress(kTcpB);
    NODEADDRESS node{};
    EXPECT_EQ(RouterCalculateNodeAddr(RTR_BLKDRV_TYPE_TCP, 48, &na, &node), ERR_FAILED);
}

// ---- crossing to a parallel instance ----

class RouterParallel : public TwoMainNets
{
protected:
    RouterParallel() : TwoMainNets("tcp1", RTR_BLKDRV_TYPE_TCP, 48, kTcpB) {}
};

TEST_F(RouterParallel, UnicastCrossesWithRewrittenAddresses)
{
    // The device's node address as the first instance sees it, then a package to it.
    const Bytes device = {10, 0, 0, 2, 0x2D, 0xDC};
    Bytes receiver = kTcpA;
    receiver.insert(receiver.end(), {0x10, 0x00});
    receiver.insert(receiver.end(), device.begin(), device.end());
    ASSERT_EQ(send(receiver, PID_LAYER4, {0xAB}), ERR_OK);
    EXPECT_TRUE(a.sent().empty());
    auto sent = b.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, device);
    Bytes expectedSender = kTcpB;
    expectedSender.insert(expectedSender.end(), {0x00, 0x00});  // a zero component marked with index 0
    expectedSender.insert(expectedSender.end(), kTcpA.begin(), kTcpA.end());
    EXPECT_EQ(addressesOf(sent[0].package), std::make_pair(device, expectedSender));
    EXPECT_EQ(sent[0].package[1] & 7, 3);
    EXPECT_EQ(sent[0].package.back(), 0xAB);

    // A broadcast header crossing keeps no id bytes: it is written as the 6-byte unicast header.
    PackageSpec spec;
    spec.broadcastId = true;
    spec.id = 0x1234;
    spec.receiver = receiver;
    spec.sender = {192, 168, 1, 30, 0x2D, 0xDC};
    spec.content = {0xCD};
    b.clearSent();
    ASSERT_EQ(a.inject(buildPackage(spec), {192, 168, 1, 30, 0x2D, 0xDC}), ERR_OK);
    sent = b.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].package[1] & 7, 3);
    auto addrs = addressesOf(sent[0].package);
    EXPECT_EQ(addrs.first, device);
    EXPECT_EQ(sent[0].package.back(), 0xCD);
}

TEST_F(RouterParallel, OwnBroadcastReachesTheOtherInstance)
{
    ProtocolRecorder naming(PID_NAMINGREQUEST);
    ASSERT_EQ(send({}, PID_NAMINGREQUEST, {7}), ERR_OK);
    auto own = a.sent();
    ASSERT_EQ(own.size(), 1u);
    auto sent = b.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].to.empty());
    EXPECT_EQ(sent[0].package[1] & 7, 4) << "the id travels on";
    EXPECT_EQ(Bytes(sent[0].package.begin() + 6, sent[0].package.begin() + 8),
              Bytes(own[0].package.begin() + 6, own[0].package.begin() + 8));
    Bytes expectedSender = kTcpB;
    expectedSender.insert(expectedSender.end(), {0x00, 0x00});
    expectedSender.insert(expectedSender.end(), kTcpA.begin(), kTcpA.end());
    EXPECT_EQ(addressesOf(sent[0].package).second, expectedSender);

    // One received from outside stays on its instance in mode 2.
    b.clearSent();
    ASSERT_EQ(a.inject(namingBroadcast(0x0101, kTcpPeer), kTcpPeer), ERR_OK);
    EXPECT_TRUE(b.sent().empty());
}

} // namespace
