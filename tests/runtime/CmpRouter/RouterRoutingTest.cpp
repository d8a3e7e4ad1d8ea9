// Registration, routing, local delivery, broadcasts, the send queues and the queries, with fake
// block drivers under the real component manager and a hand-driven clock.
#include "RouterFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

// Each test starts the router, registers fake drivers and checks what comes back: the result code,
// the handle, the derived address and the log line. Registration decides which instance and slot a
// driver gets from its name, so the names and the order of the registrations are part of each
// test.
class RouterRegistration : public RouterFixture
{
};

TEST_F(RouterRegistration, DerivesTheOwnAddressFromTheFirstMainNet)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver shm("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    ASSERT_EQ(shm.registerWithRouter(), ERR_OK);
    // Addresses are made of two-byte components, so the single byte 05 of this 8-bit net is padded
    // in front to 00 05. The six TCP bytes further down fill three components and need no padding.
    EXPECT_EQ(bytesOf(hostAddress()), (Bytes{0x00, 0x05}));
    EXPECT_TRUE(log.contains("Network interface <interface>shm0</interface> at router <instance>0</instance> registered"));

    // The next driver with another name takes the next never-used instance.
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    // The upper 16 bits of a handle hold the instance, the lower 16 the slot, and a main net has
    // FFFF as its slot. Instance 1 with its main net therefore gives 0x1FFFF.
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(tcp.handle()), 0x1FFFFu);
    RTS_HANDLE second = RTS_INVALID_HANDLE;
    ASSERT_EQ(RouterGetInstanceByName(const_cast<char *>("Router1"), &second), ERR_OK);
    EXPECT_EQ(bytesOf(hostAddress(second)), kTcpA) << "three components equal to the six bytes";
    RTS_UI8 type = 0;
    EXPECT_EQ(RouterGetBlkDrvType(tcp.handle(), &type), ERR_OK);
    EXPECT_EQ(type, RTR_BLKDRV_TYPE_TCP);

    // The same name again: 18 and the registered interface's handle.
    FakeBlockDriver again("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpPeer);
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    EXPECT_EQ(RouterRegisterNetworkInterface2(&again.info(), &h), ERR_DUPLICATE);
    EXPECT_EQ(h, tcp.handle());

    // After unregistration the name finds its slot again.
    ASSERT_EQ(tcp.unregister(), ERR_OK);
    // The number in h is still well formed, but its slot is empty now, and that gives ERR_FAILED.
    // Callers that keep a handle past the unregistration have to expect this answer.
    EXPECT_EQ(RouterGetBlkDrvType(h, &type), ERR_FAILED);
    ASSERT_EQ(again.registerWithRouter(), ERR_OK);
    EXPECT_EQ(again.handle(), h);
    // Read as a handle, 0x70000 is instance 7, slot 0, where this test registered nothing.
    // RTS_INVALID_HANDLE is refused earlier, with ERR_PARAMETER.
    EXPECT_EQ(RouterUnregisterNetworkInterface(reinterpret_cast<RTS_HANDLE>(0x70000)), ERR_NO_OBJECT);
    EXPECT_TRUE(log.contains("Tried to unregister an invalid network interface <interface>0x70000</interface>"));
}

// One address the router has to refuse. The bit size and the number of bytes are given separately
// so that they can contradict each other. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct BadAddressCase
{
    const char *name;
    RTS_UI16 type;
    int bits;
    Bytes address;
};

// All ones is judged over the declared bits, not over whole bytes: with 12 bits, 0F FF has every
// usable bit set. Sixteen bits need two bytes, so a single 01 is too short. In the last row 72
// bits and nine bytes agree with each other, and only the size is too large.
const BadAddressCase kBadAddresses[] = {
    {"all_ones_8_bits", RTR_BLKDRV_TYPE_SHM, 8, {0xFF}},
    {"all_ones_12_bits", RTR_BLKDRV_TYPE_SHM, 12, {0x0F, 0xFF}},
    {"serial_all_ones", RTR_BLKDRV_TYPE_COM, 8, {0xFF}},
    {"too_short_for_its_bits", RTR_BLKDRV_TYPE_SHM, 16, {0x01}},
    {"nine_bytes", RTR_BLKDRV_TYPE_SHM, 72, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

class RouterBadAddress : public RouterFixture, public ::testing::WithParamInterface<BadAddressCase>
{
};

TEST_P(RouterBadAddress, IsRefusedWithTheLogLine)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    const BadAddressCase &c = GetParam();
    FakeBlockDriver drv("bad0", c.type, c.bits, {});
    // Nine bytes do not fit the record's array: the length alone claims them.
    std::copy(c.address.begin(), c.address.begin() + std::min<size_t>(8, c.address.size()),
              drv.info().addrDevice.address);
    // The length is set by hand to the size in the table, so in the last row it says 9 although
    // only eight bytes were copied.
    drv.info().addrDevice.nLength = static_cast<RTS_UI32>(c.address.size());
    // Null is not a neutral start value: handle 0 is instance 0, slot 0. A refused registration
    // therefore has to overwrite it with RTS_INVALID_HANDLE, which the check below relies on.
    RTS_HANDLE h = nullptr;
    EXPECT_EQ(RouterRegisterNetworkInterface2(&drv.info(), &h), ERR_PARAMETER);
    EXPECT_EQ(h, RTS_INVALID_HANDLE);
    auto lines = log.lines();
    bool found = false;
    // The whole log is searched, since other lines may stand before this one. Id, class and text
    // must match in the same entry.
    for (const auto &l : lines)
        found |= l.infoId == 11 && l.classId == LOG_ERROR &&
                 l.text == "Tried to register network interface <interface>bad0</interface> with invalid address";
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Router, RouterBadAddress, ::testing::ValuesIn(kBadAddresses),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterRegistration, RefusesBadArgumentsAndWorksOnlyWhenStarted)
{
    FakeBlockDriver drv("shm0", RTR_BLKDRV_TYPE_SHM, 8, {0x05});
    RTS_HANDLE h = nullptr;
    // This call has to come before startRouter(): the same record and pointer are acceptable
    // later, so only the missing start can explain the answer.
    EXPECT_EQ(RouterRegisterNetworkInterface2(&drv.info(), &h), ERR_NOTINITIALIZED);
    ASSERT_EQ(startRouter(), ERR_OK);
    EXPECT_EQ(RouterRegisterNetworkInterface2(nullptr, &h), ERR_PARAMETER);
    EXPECT_EQ(RouterRegisterNetworkInterface2(&drv.info(), nullptr), ERR_PARAMETER);
    // The record stays without its send function from here on, so this case comes after those that
    // need an otherwise valid record.
    drv.info().pfBDSend = nullptr;
    EXPECT_EQ(RouterRegisterNetworkInterface2(&drv.info(), &h), ERR_PARAMETER);
    EXPECT_EQ(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(RouterUnregisterNetworkInterface(RTS_INVALID_HANDLE), ERR_PARAMETER);
}

TEST_F(RouterRegistration, TcpIsNotAllowedAsSubnet)
{
    // The number in front of a key is the instance. Here instance 0 expects shm0 as its main net
    // and tcp0 as its subnet 0, so the name alone sends the driver below to a subnet slot.
    ASSERT_EQ(startRouter({{"0.MainNet", "shm0"}, {"0.NumSubnets", "1"}, {"0.Subnet.0.Interface", "tcp0"}}), ERR_OK);
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    EXPECT_EQ(tcp.registerWithRouter(), ERR_ROUTER_TCP_NOT_SUBNET);
    EXPECT_TRUE(log.contains("Network interface <interface>tcp0</interface> is not allowed as subnet"));
    // Same name, other type: the refused TCP driver must not have used up the slot, or this
    // registration could not get slot 0. The log writes the place as instance.slot, hence 0.0.
    FakeBlockDriver com("tcp0", RTR_BLKDRV_TYPE_COM, 8, {0x07});
    ASSERT_EQ(com.registerWithRouter(), ERR_OK);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(com.handle()), 0u) << "instance 0, slot 0";
    EXPECT_TRUE(log.contains("Network interface <interface>tcp0</interface> at router <instance>0.0</instance> registered"));
}

TEST_F(RouterRegistration, NoInstanceLeftIsLogged)
{
    // With one instance, tcp0 takes the only main net. tcp1 has another name and no configured
    // subnet, so no place is left for it.
    ASSERT_EQ(startRouter({{"MaxRouters", "1"}}), ERR_OK);
    FakeBlockDriver a("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    FakeBlockDriver b("tcp1", RTR_BLKDRV_TYPE_TCP, 48, kTcpPeer);
    ASSERT_EQ(a.registerWithRouter(), ERR_OK);
    EXPECT_EQ(b.registerWithRouter(), ERR_NO_OBJECT);
    EXPECT_TRUE(log.contains("No router instance found to assign network interface <interface>tcp1</interface>"));
}

// ---- sending, delivery and queries ----

class RouterSending : public RouterFixture
{
};

TEST_F(RouterSending, PayloadMustFitBehindTheHeader)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver udp("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5});
    ASSERT_EQ(udp.registerWithRouter(), ERR_OK);
    ASSERT_EQ(hostAddress().nLength, 2u);
    const Bytes peer = {10, 0, 0, 9};
    // The header and the two four-byte addresses take 16 bytes of the 512-byte block, which leaves
    // 496 for content. 500 bytes would make 516, and the send is refused before the driver sees a
    // package, as the count of one further down shows.
    EXPECT_EQ(send(peer, PID_LAYER4, Bytes(500, 0x11)), ERR_MSGSIZE);
    RTS_UI16 max = 0;
    EXPECT_EQ(RouterGetMaxMessageSize(firstRouter(), absolutePeer(peer), &max), ERR_OK);
    EXPECT_EQ(max, 496);
    // A null router handle gives the same result here as firstRouter() does above.
    EXPECT_EQ(RouterGetMaxMessageSizeByAddressLength(nullptr, 4, &max), ERR_OK);
    EXPECT_EQ(max, 496);

    ASSERT_EQ(send(peer, PID_LAYER4, Bytes(496, 0x11)), ERR_OK);
    auto sent = udp.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, peer) << "no parent: the receiver is on the main net";
    EXPECT_EQ(sent[0].package.size(), 512u);
    // addressesOf() gives the receiver first and the sender second.
    EXPECT_EQ(addressesOf(sent[0].package), std::make_pair(peer, Bytes{10, 0, 0, 5}));

    RTS_UI8 maxAddr = 0;
    EXPECT_EQ(RouterGetMaxAddressSize(nullptr, absolutePeer(peer), &maxAddr), ERR_OK);
    EXPECT_EQ(maxAddr, 4);
}

TEST_F(RouterSending, BroadcastsOnlyForNamingRequests)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    ProtocolRecorder naming(PID_NAMINGREQUEST);
    // An empty receiver address means broadcast. Protocol PID_LAYER4 is refused with it, and since
    // the driver has exactly one package afterwards, the refused one never went out.
    EXPECT_EQ(send({}, PID_LAYER4, {1, 2}), ERR_PARAMETER);
    EXPECT_EQ(send({}, PID_NAMINGREQUEST, {1, 2}), ERR_OK);
    auto sent = tcp.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].to.empty());
    // The low three bits of the second header byte tell the kind of address, the upper five hold
    // the hop count, which the forwarding tests read with a shift by 3.
    EXPECT_EQ(sent[0].package[1] & 7, 4) << "broadcast header";
    EXPECT_EQ(naming.deliveries().size(), 1u) << "a broadcast reaches this node too";
}

TEST_F(RouterSending, LocalDeliveryByProtocol)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    // Empty slots answer 289; protocol 3 has nobody above.
    EXPECT_EQ(send(kTcpA, PID_NAMINGRESPONSE, {1}), ERR_ROUTER_UNHANDLED);
    EXPECT_EQ(send(kTcpA, PID_NAMINGREQUEST, {1}), ERR_ROUTER_UNHANDLED);
    EXPECT_EQ(send(kTcpA, 77, {1}), ERR_ROUTER_UNHANDLED);
    EXPECT_EQ(RouterSetProtocolHandler(77, nullptr), ERR_PARAMETER);

    ProtocolRecorder layer4(PID_LAYER4, 1234);
    // The receiver is the node's own address, so the handler runs inside the send call. That is
    // how its result, 1234, can be the result of send(), and why the driver sees no package.
    EXPECT_EQ(send(kTcpA, PID_LAYER4, {9, 8, 7}), 1234u) << "the handler's result comes back";
    auto d = layer4.deliveries();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].hInterface, RTS_INVALID_HANDLE) << "sent by this node";
    EXPECT_EQ(d[0].hRouter, firstRouter());
    EXPECT_EQ(d[0].content, (Bytes{9, 8, 7}));
    EXPECT_EQ(d[0].sender, kTcpA);
    EXPECT_EQ(d[0].receiver, kTcpA);
    EXPECT_TRUE(tcp.sent().empty());
}

// The content is everything behind the addresses, the error code included; delivered is what must
// be left for the handler. The error value decides only for contents shorter than two bytes, as
// the test reads longer ones from the bytes themselves.
struct ErrorPrefixCase
{
    const char *name;
    Bytes content;
    RTS_RESULT error;
    Bytes delivered;
};

// With two or more bytes the first two are the code: 22 01 is 0x0122 on a little-endian machine,
// and AA BB CC remain. With fewer there is no complete code, so the handler gets error 1 and no
// content, and the lone 05 is not passed on as data.
const ErrorPrefixCase kErrorPrefix[] = {
    {"code_then_content", {0x22, 0x01, 0xAA, 0xBB, 0xCC}, 0x0122, {0xAA, 0xBB, 0xCC}},
    {"code_only", {0x05, 0x00}, 5, {}},
    {"one_byte", {0x05}, 1, {}},
    {"nothing", {}, 1, {}},
};

class RouterErrorPrefix : public RouterFixture, public ::testing::WithParamInterface<ErrorPrefixCase>
{
};

TEST_P(RouterErrorPrefix, HandlerGetsTheCodeAndExactlyTheBytesAfterIt)
{
    ASSERT_EQ(startRouter(), ERR_OK);
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    ProtocolRecorder layer4(PID_LAYER4);
    PackageSpec spec;
    spec.errorPrefix = true;
    spec.receiver = kTcpA;
    spec.sender = kTcpPeer;
    spec.content = GetParam().content;
    // code in host order
    ASSERT_EQ(tcp.inject(buildPackage(spec), kTcpPeer), ERR_OK);
    auto d = layer4.deliveries();
    // The handler is called in all four rows, also when no content is left, because the error
    // itself is the message.
    ASSERT_EQ(d.size(), 1u);
    // Copying the two bytes into the integer follows the byte order of the machine running the
    // test, so the expectation also holds where 22 01 reads as 0x2201.
    RTS_UI16 expected = static_cast<RTS_UI16>(GetParam().error);
    if (GetParam().content.size() >= 2)
        std::memcpy(&expected, GetParam().content.data(), 2);
    EXPECT_EQ(d[0].routerError, expected);
    EXPECT_EQ(d[0].content, GetParam().delivered);
    EXPECT_EQ(d[0].hInterface, tcp.handle());
}

INSTANTIATE_TEST_SUITE_P(Router, RouterErrorPrefix, ::testing::ValuesIn(kErrorPrefix),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RouterSending, QueriesBeforeStartAnswer3)
{
    NODEADDRESS a;
    RTS_UI16 max;
    // The 9 makes the check further down meaningful: the type is set to 0 even when the query is
    // refused.
    RTS_UI8 type = 9;
    char name[20];
    EXPECT_EQ(RouterGetHostAddress(nullptr, &a), ERR_NOTINITIALIZED);
    EXPECT_EQ(RouterGetMaxMessageSize(nullptr, PEERADDRESS{}, &max), ERR_NOTINITIALIZED);
    EXPECT_EQ(RouterGetName(nullptr, name, sizeof name), ERR_NOTINITIALIZED);
    EXPECT_EQ(RouterGetBlkDrvType(nullptr, &type), ERR_NOTINITIALIZED);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(RouterHandleData(nullptr, NETWORKADDRESS{}, PROTOCOL_DATA_UNIT{}, 0), ERR_NOTINITIALIZED);
    ASSERT_EQ(startRouter({{"0.Name", "Cell"}}), ERR_OK);
    RTS_HANDLE h = firstRouter();
    EXPECT_EQ(RouterGetName(h, name, sizeof name), ERR_OK);
    EXPECT_STREQ(name, "Cell");
    // Three bytes hold two characters and the terminating zero. The name is cut to fit and still
    // terminated, and the result code tells the caller that it is incomplete.
    EXPECT_EQ(RouterGetName(h, name, 3), ERR_BUFFERSIZE);
    EXPECT_STREQ(name, "Ce");
    EXPECT_EQ(RouterGetName(RTS_INVALID_HANDLE, name, sizeof name), ERR_PARAMETER);
    EXPECT_EQ(RouterGetInstanceByName(const_cast<char *>("Nobody"), &h), ERR_FAILED);
    // A failed lookup overwrites the handle, so h no longer names the first router after this.
    EXPECT_EQ(h, RTS_INVALID_HANDLE);

    // The lower-case entries take one struct with inputs and return value together. The handle
    // found here is read from the struct's return field and goes into the next call. Router1
    // exists although no interface is registered, and it keeps its default name while instance 0
    // is called Cell.
    routergetinstancebyname_struct byName{const_cast<char *>("Router1"), nullptr, nullptr};
    RTS_IEC_UDINT result = 99;
    byName.pResult = &result;
    routergetinstancebyname(&byName);
    EXPECT_EQ(result, ERR_OK);
    RTR_NodeAddress iec;
    routergethostaddress_struct host{byName.RouterGetInstanceByName, &iec, 77};
    routergethostaddress(&host);
    EXPECT_EQ(host.RouterGetHostAddress, ERR_OK);
    EXPECT_EQ(iec.nAddrComponentCount, 1u) << "one zero component before a main net registers";
}

// ---- received packages ----

class RouterForwarding : public RouterFixture
{
protected:
    void SetUp() override
    {
        // The clock starts 5000 before the tick counter wraps. The broadcast test advances it by
        // 9999 ms and so compares times from both sides of the wrap, where a plain greater-than
        // would fail.
        tickBeforeWrap(5000);
        // The names decide the roles of the two drivers below: tcp0 becomes the main net, com0
        // subnet 0. The drivers are members and exist before SetUp(), but they can register only
        // once the router runs.
        ASSERT_EQ(startRouter({{"0.MainNet", "tcp0"}, {"0.NumSubnets", "1"}, {"0.Subnet.0.Interface", "com0"}}),
                  ERR_OK);
        ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
        ASSERT_EQ(com.registerWithRouter(), ERR_OK);
    }
    // A node on the serial subnet, below this router: own address, slot 0, device 07.
    Bytes below() const
    {
        Bytes b = kTcpA;
        // The added component has the subnet index in its upper bits and the device address in the
        // lower eight, as com0 has 8-bit addresses. When the package goes out on com0, only the 07
        // is left as its target.
        b.insert(b.end(), {0x00, 0x07});
        return b;
    }
    // The sender is kTcpPeer whichever interface the package is injected on, so a test can change
    // the way in without changing the package.
    Bytes unicast(const Bytes &receiver, int hops)
    {
        PackageSpec spec;
        spec.hops = hops;
        spec.receiver = receiver;
        spec.sender = kTcpPeer;
        spec.content = {1, 2, 3, 4};
        return buildPackage(spec);
    }
    FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA};
    FakeBlockDriver com{"com0", RTR_BLKDRV_TYPE_COM, 8, {0x01}};
};

TEST_F(RouterForwarding, HopCountBoundsForwardingButNotDelivery)
{
    ASSERT_EQ(tcp.inject(unicast(below(), 2), kTcpPeer), ERR_OK);
    auto sent = com.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, Bytes{0x07});
    EXPECT_EQ(sent[0].package[1] >> 3, 1) << "one hop used";

    com.clearSent();
    // The count is lowered first and tested afterwards: 2 becomes 1 and goes on, 1 becomes 0 and
    // stops here. inject() still answers ERR_OK, so the drop shows only in the empty list.
    ASSERT_EQ(tcp.inject(unicast(below(), 1), kTcpPeer), ERR_OK);
    EXPECT_TRUE(com.sent().empty()) << "count 0 after this router: not passed on";

    ProtocolRecorder layer4(PID_LAYER4);
    ASSERT_EQ(tcp.inject(unicast(kTcpA, 1), kTcpPeer), ERR_OK);
    EXPECT_EQ(layer4.deliveries().size(), 1u) << "count 0 is still delivered here";
}

TEST_F(RouterForwarding, MainNetInAndOutIsRefused)
{
    Bytes package = unicast({192, 168, 1, 30, 0x2D, 0xDC}, 15);
    // The receiver is another node of the main net, so the package would leave where it came in.
    // The receive entry answers ERR_OK all the same, which is why the refusal itself is read from
    // RoutePackage() below.
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    EXPECT_TRUE(tcp.sent().empty());

    // The routing result itself, under the lock as the receive entry takes it.
    PROTOCOL_DATA_UNIT pdu{package.data(), static_cast<RTS_UI32>(package.size())};
    PEERADDRESS r{}, s{};
    RTS_I32 offset = 0;
    ASSERT_EQ(RouterGetBlkAddresses(pdu, &r, &s, &offset), ERR_OK);
    ROUTERINSTANCE *router = nullptr;
    // The lookup gives pointers into the router's own records, so finding them and using them stay
    // under one lock. It is released before the next inject(), whose receive path takes it again.
    RouterLock();
    NETWORKINTERFACE *in = RouterInterfaceFromHandle(tcp.handle(), &router);
    NETWORKADDRESS from = networkAddress(kTcpPeer);
    // This is an EXPECT because an ASSERT would leave the function on failure with the lock still
    // held.
    EXPECT_EQ(RoutePackage(router, in, &r, &s, &from, pdu, static_cast<RTS_UI32>(offset), 1), ERR_ROUTER_REFUSED);
    RouterUnlock();

    // From the subnet it may go up to the main net.
    ASSERT_EQ(com.inject(package, {0x07}), ERR_OK);
    ASSERT_EQ(tcp.sent().size(), 1u);
    EXPECT_EQ(tcp.sent()[0].to, (Bytes{192, 168, 1, 30, 0x2D, 0xDC}));
}

TEST_F(RouterForwarding, ReceiversShortOfTheirNextHopAreDropped)
{
    // A main net device address read from nSubnetBytes needs the receiver to hold it.
    ASSERT_EQ(tcp.inject(unicast({192, 168}, 15), {0x07}), ERR_OK);
    // The receiver has one component where a TCP device address needs three. It is tried from both
    // sides, since a package from the subnet would be allowed up to the main net.
    ASSERT_EQ(com.inject(unicast({192, 168}, 15), {0x07}), ERR_OK);
    EXPECT_TRUE(tcp.sent().empty());
    // This is the router's own address with 10 07 behind it: index 1 in the upper four bits,
    // device 07. Index 0 would be com0, as in below().
    ASSERT_EQ(tcp.inject(unicast({192, 168, 1, 10, 0x2D, 0xDC, 0x10, 0x07}, 15), kTcpPeer), ERR_OK);
    EXPECT_TRUE(com.sent().empty()) << "index 1 names instance 0 as parallel router: no slot";
}

TEST_F(RouterForwarding, BroadcastIsDeliveredOncePerTenSeconds)
{
    ProtocolRecorder naming(PID_NAMINGREQUEST);
    Bytes package = namingBroadcast(0x4711, kTcpPeer);
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    ASSERT_EQ(naming.deliveries().size(), 1u);
    EXPECT_EQ(com.sent().size(), 1u) << "passed on to the subnet";
    EXPECT_TRUE(tcp.sent().empty()) << "not back where it came from";
    clock.advanceMs(9999);
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    EXPECT_EQ(naming.deliveries().size(), 1u);
    // This is 20000 ms after the first package and 10001 ms after the repetition, so the id has
    // expired whether or not a repetition renews it.
    clock.advanceMs(10001);
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    EXPECT_EQ(naming.deliveries().size(), 2u);

    // A delivery that failed forgets the id, so a repetition is taken.
    naming.answer(ERR_FAILED);
    package = namingBroadcast(0x0815, kTcpPeer);
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    ASSERT_EQ(tcp.inject(package, kTcpPeer), ERR_OK);
    // The clock stood still between the last two packages, so only the forgotten id explains two
    // more deliveries, 2 + 2 = 4. The handler's failure does not reach the driver, whose inject()
    // got ERR_OK.
    EXPECT_EQ(naming.deliveries().size(), 4u);
}

class RouterNoLoopDetection : public RouterFixture
{
};

TEST_F(RouterNoLoopDetection, DeliversEveryRepetition)
{
    ASSERT_EQ(startRouter({{"EnableLoopDetection", "0"}}), ERR_OK);
    FakeBlockDriver tcp("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    ProtocolRecorder naming(PID_NAMINGREQUEST);
    // All three packages carry the same id at the same time. With loop detection on, only the
    // first would be delivered.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(tcp.inject(namingBroadcast(0x4711, kTcpPeer), kTcpPeer), ERR_OK);
    EXPECT_EQ(naming.deliveries().size(), 3u);
}

TEST(BroadcastIds, FullListReplacesTheOldestLiveId)
{
    ManualClock clock;
    // The id list outlives a test, and no fixture clears it here. It is reset before and after, so
    // ids neither come in from earlier tests nor stay for later ones.
    RouterReset();
    RouterClearBroadcastIds();
    for (RTS_UI16 id = 1; id <= ROUTER_BROADCAST_IDS; ++id) {
        EXPECT_EQ(VerifyBroadcastId(id), ERR_OK);
        // The steps give every id its own age; without them no id would be the oldest one.
        clock.advanceMs(10);
    }
    EXPECT_EQ(VerifyBroadcastId(5), ERR_DUPLICATE);
    EXPECT_EQ(VerifyBroadcastId(100), ERR_OK) << "replaces id 1, the oldest";
    // ERR_OK means that the id was not in the list. 100 pushed out 1, now 1 pushes out 2, and then
    // 2 is new again and pushes out 3. A list that replaced any other entry would answer
    // ERR_DUPLICATE on the way.
    EXPECT_EQ(VerifyBroadcastId(1), ERR_OK);
    EXPECT_EQ(VerifyBroadcastId(2), ERR_OK) << "id 1 came back in the place of id 2";
    RemoveBroadcastId(100);
    EXPECT_EQ(VerifyBroadcastId(100), ERR_OK);
    RouterReset();
}

// ---- send queues ----

class RouterQueues : public RouterFixture
{
protected:
    void SetUp() override
    {
        // The tests advance the clock by 500 ms or more, so the age of a queued block is always
        // computed across the wrap.
        tickBeforeWrap(296);
        ASSERT_EQ(startRouter(), ERR_OK);
        ASSERT_EQ(tcp.registerWithRouter(), ERR_OK);
    }
    FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA};
};

TEST_F(RouterQueues, BusyDriverGetsThePackageOnALaterCycle)
{
    tcp.answer(ERR_NOBUFFER);
    EXPECT_EQ(send(kTcpPeer, PID_LAYER4, {1}), ERR_NOBUFFER) << "without the queue the answer comes back";
    EXPECT_EQ(send(kTcpPeer, PID_LAYER4, {1}, true), ERR_OK);
    EXPECT_EQ(send(kTcpPeer, PID_LAYER4, {2}, true), ERR_OK);
    EXPECT_EQ(send(kTcpPeer, PID_LAYER4, {3}, true), ERR_OK);
    EXPECT_EQ(send(kTcpPeer, PID_LAYER4, {4}, true), ERR_NOBUFFER) << "three blocks per interface";
    // The driver still refuses during this cycle, and the blocks must survive the failed try. 500
    // ms later they are also well below the limit of 3000 ms.
    commCycle();
    EXPECT_TRUE(tcp.sent().empty());
    tcp.answer(ERR_OK);
    clock.advanceMs(500);
    commCycle();
    auto sent = tcp.sent();
    // One cycle sends the whole queue, not one block per cycle. The fourth package was refused by
    // send() and never queued, so it does not turn up here.
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].package.back(), i + 1) << "oldest first";
    EXPECT_EQ(sent[0].to, kTcpPeer);
}

TEST_F(RouterQueues, BlockFailingFor3000MsIsDropped)
{
    tcp.answer(ERR_NOBUFFER);
    ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {1}, true), ERR_OK);
    clock.advanceMs(3000);
    commCycle();
    tcp.answer(ERR_OK);
    commCycle();
    EXPECT_EQ(tcp.sent().size(), 1u) << "3000 ms old: still kept";

    tcp.clearSent();
    tcp.answer(ERR_NOBUFFER);
    ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {2}, true), ERR_OK);
    // The block's age is judged in a cycle in which the driver still refuses. One millisecond over
    // the limit it is dropped, so the next cycle finds nothing, although the driver would take it
    // now.
    clock.advanceMs(3001);
    commCycle();
    tcp.answer(ERR_OK);
    commCycle();
    EXPECT_TRUE(tcp.sent().empty());
    // With an empty queue the package goes straight to the driver, without a cycle. A block left
    // over would show up as a second package or as a wait.
    ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {3}, true), ERR_OK);
    EXPECT_EQ(tcp.sent().size(), 1u) << "the queue is empty again";
}

TEST_F(RouterQueues, SharedPoolHoldsFiveBlocks)
{
    FakeBlockDriver udp("udp0", RTR_BLKDRV_TYPE_UDP, 32, {10, 0, 0, 5});
    ASSERT_EQ(udp.registerWithRouter(), ERR_OK);
    RTS_HANDLE second = RTS_INVALID_HANDLE;
    ASSERT_EQ(RouterGetInstanceByName(const_cast<char *>("Router1"), &second), ERR_OK);
    tcp.answer(ERR_NOBUFFER);
    udp.answer(ERR_NOBUFFER);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {1}, true), ERR_OK);
    EXPECT_EQ(send({10, 0, 0, 9}, PID_LAYER4, {1}, true, second), ERR_OK);
    EXPECT_EQ(send({10, 0, 0, 9}, PID_LAYER4, {1}, true, second), ERR_OK);
    // udp0 has only two blocks queued, fewer than its own limit of three. The pool is what runs
    // out: three blocks for tcp0 and two for udp0 make five.
    EXPECT_EQ(send({10, 0, 0, 9}, PID_LAYER4, {1}, true, second), ERR_NOBUFFER);
    // Unregistering empties the queue without sending; stopping with blocks queued leaks none.
    ASSERT_EQ(udp.unregister(), ERR_OK);
    udp.answer(ERR_OK);
    commCycle();
    EXPECT_TRUE(udp.sent().empty());
}

TEST_F(RouterQueues, StartsAndStopsTwiceWithBlocksQueued)
{
    tcp.answer(ERR_NOBUFFER);
    ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {1}, true), ERR_OK);
    stopCm();
    ASSERT_EQ(startRouter(), ERR_OK);
    // The member tcp was registered in the run that just ended, so the second run needs a
    // registration of its own before anything can be queued.
    FakeBlockDriver again("tcp0", RTR_BLKDRV_TYPE_TCP, 48, kTcpA);
    ASSERT_EQ(again.registerWithRouter(), ERR_OK);
    again.answer(ERR_NOBUFFER);
    ASSERT_EQ(send(kTcpPeer, PID_LAYER4, {1}, true), ERR_OK);
    stopCm();
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
