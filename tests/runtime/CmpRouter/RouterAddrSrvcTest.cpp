// The address service (requests, 42-byte notifications, the own address derived from them) and
// the block-size cache.
#include "RouterFixture.h"

#include <string>
#include <vector>

using namespace rtstest;

namespace {

// A notification from parent 0001 for subnet 20, as its router sends it on the subnet.
Bytes notification(RTS_UI8 major = 1, RTS_UI8 minor = 1, size_t size = 42)
{
    Bytes n(42, 0);
    n[0] = major;
    n[1] = minor;
    n[2] = 4;
    n[3] = 1;
    n[4] = 0x00;
    n[5] = 0x01;
    n[34] = 0x20;
    n[38] = 4;
    n[39] = 12;
    n.resize(size);
    return n;
}

// Relative, offset at its end: how a notification arrives from the parent's subnet.
Bytes notificationPackage(const Bytes &content)
{
    PackageSpec spec;
    spec.protocol = PID_ADDRESSNOTIFICATION;
    spec.relative = true;
    spec.hops = 1;
    spec.receiver = {0x20, 0xFF};
    spec.content = content;
    return buildPackage(spec);
}

const Bytes kParentDevice = {0x01};

class RouterAddrSrvc : public RouterFixture
{
};

struct DeriveCase
{
    const char *name;
    int bits;
    Bytes device;
    Bytes parentDevice;
    Bytes own;
};

const DeriveCase kDerive[] = {
    {"bits8", 8, {0x05}, {0x01}, {0x00, 0x01, 0x20, 0x05}},
    {"bits12_combines_subnet_and_device", 12, {0x0A, 0xBC}, {0x00, 0x01}, {0x00, 0x01, 0x2A, 0xBC}},
};

class RouterAddrDerive : public RouterFixture, public ::testing::WithParamInterface<DeriveCase>
{
};

TEST_P(RouterAddrDerive, NotificationGivesOwnAddressBelowTheParent)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, GetParam().bits, GetParam().device);
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ASSERT_EQ(shm.inject(notificationPackage(notification()), GetParam().parentDevice), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress()), GetParam().own);
    NODEADDRESS parent{};
    ASSERT_EQ(RouterGetParentAddress(nullptr, &parent), ERR_OK);
    EXPECT_EQ(bytesOf(parent), (Bytes{0x00, 0x01}));
    EXPECT_EQ(bytesOf(g_rtr.instances.pInstance[0].naParent), GetParam().parentDevice);
    RTS_UI8 bits = 0;
    ASSERT_EQ(RouterGetAvailableSubnetBits(nullptr, &bits), ERR_OK);
    EXPECT_EQ(bits, 12) << "the parent's announced bits";

    // With a parent known, packages for nodes not below go to it.
    ProtocolRecorder layer4(PID_LAYER4);
    ASSERT_EQ(send({0x00, 0x01, 0x30, 0x07}, PID_LAYER4, {1}), ERR_OK);
    auto sent = shm.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().to, GetParam().parentDevice);
}

INSTANTIATE_TEST_SUITE_P(Router, RouterAddrDerive, ::testing::ValuesIn(kDerive),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterAddrSrvc, MalformedNotificationsChangeNothing)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    Bytes tooLong = notification();
    tooLong[3] = 15;  // 15 parent components leave no room for ours
    Bytes beyondTheField = notification();
    beyondTheField[3] = 200;
    for (const Bytes &content : {notification(2), notification(1, 1, 41), tooLong, beyondTheField})
        ASSERT_EQ(shm.inject(notificationPackage(content), kParentDevice), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{0x00, 0x05}));
    NODEADDRESS parent{};
    ASSERT_EQ(RouterGetParentAddress(nullptr, &parent), ERR_OK);
    EXPECT_EQ(parent.nLength, 0u);

    // An older sender (minor version 0): the announced bits are not taken.
    ASSERT_EQ(shm.inject(notificationPackage(notification(1, 0)), kParentDevice), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{0x00, 0x01, 0x20, 0x05}));
    EXPECT_EQ(g_rtr.instances.pInstance[0].nAvailParentSubnetBits, 0);
}

// What no router sends is not taken: a notification always comes one hop down from the parent,
// relative to the subnet, with 4 subnet bits and the parent's own address.
struct UnsentCase
{
    const char *name;
    Bytes package;
};

Bytes notificationWith(size_t at, RTS_UI8 value)
{
    Bytes n = notification();
    n[at] = value;
    return n;
}

Bytes absoluteNotification(const Bytes &receiver)
{
    PackageSpec spec;
    spec.protocol = PID_ADDRESSNOTIFICATION;
    spec.hops = 1;
    spec.receiver = receiver;
    spec.sender = {0x00, 0x01};
    spec.content = notification();
    return buildPackage(spec);
}

class RouterAddrUnsent : public RouterFixture, public ::testing::WithParamInterface<UnsentCase>
{
};

TEST_P(RouterAddrUnsent, ChangesNothing)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ASSERT_EQ(shm.inject(GetParam().package, kParentDevice), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{0x00, 0x05}));
    NODEADDRESS parent{};
    ASSERT_EQ(RouterGetParentAddress(nullptr, &parent), ERR_OK);
    EXPECT_EQ(parent.nLength, 0u);
}

const UnsentCase kUnsent[] = {
    {"no_subnet_bits", notificationPackage(notificationWith(38, 0))},
    {"eight_subnet_bits", notificationPackage(notificationWith(38, 8))},
    {"thirty_two_subnet_bits", notificationPackage(notificationWith(38, 32))},
    {"parent_without_address", notificationPackage(notificationWith(3, 0))},
    {"absolute_broadcast", absoluteNotification({})},
    {"absolute_to_this_node", absoluteNotification({0x00, 0x05})},
};

INSTANTIATE_TEST_SUITE_P(Router, RouterAddrUnsent, ::testing::ValuesIn(kUnsent),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterAddrSrvc, NewAddressIsLogged)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 12, {0x03, 0xA0});
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ASSERT_EQ(shm.inject(notificationPackage(notification()), kParentDevice), ERR_OK);
    EXPECT_EQ(log.count("Setting router <instance>0</instance> address to <address>(0001:23a0)</address>"), 1u);
    // The same notification again changes nothing and logs nothing.
    ASSERT_EQ(shm.inject(notificationPackage(notification()), kParentDevice), ERR_OK);
    EXPECT_EQ(log.count("Setting router <instance>0</instance> address to <address>(0001:23a0)</address>"), 1u);
}

TEST_F(RouterAddrSrvc, NotificationsOnlyFromTheMainNetAndOnlyWithAddressService)
{
    ASSERT_EQ(startRouter({{"0.MainNet", "udp0"}, {"0.NumSubnets", "1"}, {"0.Subnet.0.Interface", "shm1"}}), ERR_OK);
    FakeBlockDriver udp("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5});
    FakeBlockDriver shm("shm1", RTR_BLKDRV_TYPE_SHM, 8, {0x01});
    ASSERT_EQ(udp.registerWithRouter(), ERR_OK);
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ASSERT_EQ(udp.inject(notificationPackage(notification()), {10, 0, 0, 1}), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{10, 0, 0, 5})) << "UDP has no address service";
    ASSERT_EQ(shm.inject(notificationPackage(notification()), {0x02}), ERR_OK);
    EXPECT_TRUE(log.contains(
        "Received an addressnotification from subnet <name>shm1</name>. => Multiple parent nodes in this subnet!"));
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{10, 0, 0, 5}));
}

TEST_F(RouterAddrSrvc, PassAsksForTheParentAndAnnouncesItselfOnSubnets)
{
    tickBeforeWrap(500);
    ASSERT_EQ(startRouter({{"0.MainNet", "shm0"}, {"0.NumSubnets", "3"}, {"0.Subnet.2.Interface", "shm1"}}), ERR_OK);
    FakeBlockDriver main("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    FakeBlockDriver sub("shm1", RTR_BLKDRV_TYPE_SHM, 8, {0x01});
    ASSERT_EQ(main.registerWithRouter(), ERR_OK);
    ASSERT_EQ(sub.registerWithRouter(), ERR_OK);
    commCycle();

    auto up = main.sent();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_TRUE(up[0].to.empty());
    EXPECT_EQ(up[0].package, (Bytes{0xC5, 0x0B, 0x40, 0x01, 0x00, 0x10, 0x00, 0x05}))
        << "an address request, one hop, from 0005";

    auto down = sub.sent();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].to, Bytes{0xFF}) << "the subnet's all-ones device address";
    Bytes expected = {0xC5, 0x0B, 0x50, 0x02, 0x00, 0x01, 0x20, 0xFF};
    Bytes golden = {0x01, 0x01, 0x04, 0x01, 0x00, 0x05};
    golden.resize(34, 0);
    golden.insert(golden.end(), {0x20, 0x00, 0x00, 0x00, 0x04, 0x08, 0x00, 0x00});
    ASSERT_EQ(golden.size(), 42u);
    expected.insert(expected.end(), golden.begin(), golden.end());
    EXPECT_EQ(down[0].package, expected);

    // Nothing is due again before the period.
    main.clearSent();
    sub.clearSent();
    clock.advanceMs(1001);
    commCycle();
    EXPECT_TRUE(main.sent().empty());
    clock.advanceMs(60000);
    commCycle();
    EXPECT_EQ(main.sent().size(), 1u);
    EXPECT_EQ(sub.sent().size(), 1u);
}

TEST_F(RouterAddrSrvc, RequestFromASubnetIsAnswered)
{
    ASSERT_EQ(startRouter({{"0.MainNet", "shm0"}, {"0.NumSubnets", "3"}, {"0.Subnet.2.Interface", "shm1"}}), ERR_OK);
    FakeBlockDriver main("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    FakeBlockDriver sub("shm1", RTR_BLKDRV_TYPE_SHM, 8, {0x01});
    ASSERT_EQ(main.registerWithRouter(), ERR_OK);
    ASSERT_EQ(sub.registerWithRouter(), ERR_OK);
    PackageSpec spec;
    spec.protocol = PID_ADDRESSREQUEST;
    spec.hops = 1;
    spec.sender = {0x00, 0x09};
    ASSERT_EQ(sub.inject(buildPackage(spec), {0x09}), ERR_OK);
    auto down = sub.sent();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].package[3], PID_ADDRESSNOTIFICATION);
    EXPECT_TRUE(main.sent().empty()) << "one hop only";
    // From the main net a request is not ours to answer.
    ASSERT_EQ(main.inject(buildPackage(spec), {0x09}), ERR_OK);
    EXPECT_TRUE(main.sent().empty());
}

TEST_F(RouterAddrSrvc, BroadcastToNetworkTakesOnlyAddressServicePackagesThatFit)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    ROUTERINSTANCE *router = &g_rtr.instances.pInstance[0];
    Bytes big(505, 0);
    PROTOCOL_DATA_UNIT fits{big.data(), 504}, tooBig{big.data(), 505};
    EXPECT_EQ(RouterBroadcastToNetwork2(router, &router->Mainnet, PID_NAMINGREQUEST, 0, RPRIO_NORMAL, fits, 0),
              ERR_PARAMETER);
    EXPECT_EQ(RouterBroadcastToNetwork2(router, &g_rtr.instances.pInstance[1].Mainnet, PID_ADDRESSREQUEST, 0,
                                        RPRIO_NORMAL, fits, 0),
              ERR_PARAMETER)
        << "not registered";
    EXPECT_EQ(RouterBroadcastToNetwork2(router, &router->Mainnet, PID_ADDRESSNOTIFICATION, 0, RPRIO_NORMAL, tooBig, 0),
              ERR_MSGSIZE);
    EXPECT_EQ(RouterBroadcastToNetwork2(router, &router->Mainnet, PID_ADDRESSNOTIFICATION, 0, RPRIO_NORMAL, fits, 0),
              ERR_OK);
    ASSERT_EQ(shm.sent().size(), 1u);
    EXPECT_EQ(shm.sent()[0].package.size(), 512u);
}

// ---- block-size cache ----

TEST(BlockSizeCache, KeepsMostRecentlyUsedOrderOverFiveLines)
{
    RouterReset();
    int routerTag = 0;
    RTS_HANDLE h = &routerTag;
    auto peerOf = [](NODEADDRESS &n) { return PEERADDRESS{AT_ABSOLUTE, 0, n.nLength, n.address}; };
    std::vector<NODEADDRESS> nodes;
    for (RTS_UI8 i = 1; i <= 6; ++i)
        nodes.push_back(nodeAddress({0x00, i}));
    for (int i = 0; i < 5; ++i)
        UpdateBlocksizeCache(h, nodes[i], 100 * (i + 1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[i])), 100 * (i + 1));
    // Used in order 0..4: node 0 is now the least recently used; refresh it, then add a sixth.
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[0])), 100);
    UpdateBlocksizeCache(h, nodes[5], 600);
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[1])), 512) << "the least recently used line went";
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[0])), 100);
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[5])), 600);
    UpdateBlocksizeCache(h, nodes[5], 256);
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(nodes[5])), 256) << "an update refreshes its line";

    NODEADDRESS unknown = nodeAddress({0x00, 0x77});
    EXPECT_EQ(GetMaxBlocksize(h, peerOf(unknown)), 512);
    EXPECT_EQ(GetMaxBlocksize(nullptr, peerOf(nodes[0])), 512);
    int otherTag = 0;
    EXPECT_EQ(GetMaxBlocksize(&otherTag, peerOf(nodes[0])), 512) << "lines belong to their router";
    RouterReset();
}

TEST(BlockSizeCache, RelativePeerIsMadeAbsolute)
{
    RouterReset();
    ROUTERINSTANCE router{};
    router.addrRouter = nodeAddress({0x00, 0x01, 0x20, 0x05});
    RTS_HANDLE h = &router;
    UpdateBlocksizeCache(h, nodeAddress({0x00, 0x01, 0x30, 0x07}), 128);
    ADDRESSCOMPONENT sibling[1] = {{{0x30, 0x07}}};
    EXPECT_EQ(GetMaxBlocksize(h, PEERADDRESS{AT_RELATIVE, -1, 1, sibling}), 128);
    ADDRESSCOMPONENT many[15] = {};
    EXPECT_EQ(GetMaxBlocksize(h, PEERADDRESS{AT_RELATIVE, 0, 15, many}), 0) << "more than 15 components";
    RouterReset();
}

} // namespace
