// Package headers: building, parsing, the routing check, the broadcast-address test, header
// sizes and the address helpers of CmpCommunicationLib.
#include "CmpCommunicationLib.h"
#include "RouterInternal.h"
#include "rtstest/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<RTS_UI8>;

ROUTERINSTANCE routerWith(const Bytes &address)
{
    ROUTERINSTANCE r;
    std::memset(&r, 0, sizeof r);
    r.addrRouter.nLength = static_cast<RTS_UI32>(address.size() / 2);
    std::memcpy(r.addrRouter.address, address.data(), address.size());
    return r;
}

PEERADDRESS peer(ADDRESSTYPE type, RTS_I32 offset, Bytes &components)
{
    return PEERADDRESS{type, offset, static_cast<RTS_UI32>(components.size() / 2),
                       reinterpret_cast<ADDRESSCOMPONENT *>(components.data())};
}

struct HeaderCase
{
    const char *name;
    Bytes router;
    ADDRESSTYPE type;
    RTS_I32 offset;
    Bytes receiver;
    RTS_RESULT result;
    Bytes expected;  // the header up to the data offset
};

const HeaderCase kHeaders[] = {
    {"absolute_2_from_2", {0x00, 0x01, 0x00, 0x02}, AT_ABSOLUTE, 0, {0x12, 0x34, 0x56, 0x78}, ERR_OK,
     {0xC5, 0x7B, 0x40, 0x40, 0x09, 0x22, 0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}},
    {"absolute_1_from_2_unpadded", {0x00, 0x01, 0x00, 0x02}, AT_ABSOLUTE, 0, {0xAB, 0xCD}, ERR_OK,
     {0xC5, 0x7B, 0x40, 0x40, 0x09, 0x21, 0xAB, 0xCD, 0x00, 0x01, 0x00, 0x02}},
    {"relative_4_offset_2", {0x00, 0x01}, AT_RELATIVE, 2, {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04}, ERR_OK,
     {0xC5, 0x03, 0x50, 0x40, 0x09, 0x02, 0x03, 0x03, 0x04, 0x04, 0x00, 0x00}},
    {"relative_1_offset_2", {0x00, 0x01}, AT_RELATIVE, 2, {0x01, 0x01}, ERR_ROUTER_OUT_OF_RANGE, {}},
    {"relative_negative_takes_own_tail", {0x00, 0x01, 0x00, 0x02, 0x00, 0x03}, AT_RELATIVE, -2, {0x20, 0x05},
     ERR_OK, {0xC5, 0xF3, 0x50, 0x40, 0x09, 0x21, 0x20, 0x05, 0x00, 0x02, 0x00, 0x03}},
    {"relative_negative_beyond_own_address", {0x00, 0x01}, AT_RELATIVE, -2, {0x20, 0x05}, ERR_ROUTER_OUT_OF_RANGE,
     {}},
};

class Header : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(Header, BuildsUnicastHeader)
{
    const HeaderCase &c = GetParam();
    ROUTERINSTANCE router = routerWith(c.router);
    Bytes receiver = c.receiver;
    PEERADDRESS rcv = peer(c.type, c.offset, receiver);
    RTS_UI8 buf[ROUTER_MAX_PACKAGE_SIZE];
    std::memset(buf, 0xEE, sizeof buf);
    RTS_UI32 dataOffset = 0;
    PEERADDRESS sender{};
    ASSERT_EQ(InitializeHeader(buf, &router, &rcv, PID_LAYER4, 9, RPRIO_NORMAL, &dataOffset, &sender), c.result);
    if (c.result != ERR_OK) {
        EXPECT_EQ(buf[6], 0xEE) << "no address written";
        return;
    }
    EXPECT_EQ(Bytes(buf, buf + dataOffset), c.expected);

    // The parser reads back what was written.
    PEERADDRESS r{}, s{};
    RTS_I32 parsedOffset = -1;
    ASSERT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{buf, dataOffset}, &r, &s, &parsedOffset), ERR_OK);
    EXPECT_EQ(parsedOffset, static_cast<RTS_I32>(dataOffset));
    EXPECT_EQ(s.nLength, sender.nLength);
    EXPECT_EQ(std::memcmp(s.pAddress, sender.pAddress, 2 * s.nLength), 0);
    if (c.type == AT_RELATIVE) {
        EXPECT_EQ(r.nAddrOffset, c.offset > 0 ? 0 : c.offset);
    }
}

INSTANTIATE_TEST_SUITE_P(Router, Header, ::testing::ValuesIn(kHeaders),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HeaderBroadcast, ThreeComponentRouterPadsTo16AndCarriesANonZeroId)
{
    rtstest::ManualClock clock;
    ROUTERINSTANCE router = routerWith({0x00, 0x01, 0x20, 0x05, 0x30, 0x07});
    RTS_UI8 buf[ROUTER_MAX_PACKAGE_SIZE];
    RTS_UI32 dataOffset = 0;
    PEERADDRESS sender{};
    ASSERT_EQ(InitializeBroadcastHeader(buf, &router, nullptr, PID_NAMINGREQUEST, 3, RPRIO_HIGH, &dataOffset, &sender),
              ERR_OK);
    EXPECT_EQ(dataOffset, 16u);
    EXPECT_EQ(buf[5], 0x30);
    EXPECT_EQ(buf[1], 0x7C) << "hop count 15, header length 4";
    EXPECT_EQ(buf[2], 0x80);
    RTS_UI16 id = static_cast<RTS_UI16>(buf[6] << 8 | buf[7]);
    EXPECT_NE(id, 0);
    EXPECT_EQ(Bytes(buf + 8, buf + 16), (Bytes{0x00, 0x01, 0x20, 0x05, 0x30, 0x07, 0x00, 0x00}));
    EXPECT_EQ(sender.nLength, 3u);

    // The id hashes the tick with the address: another millisecond gives another id.
    clock.advanceMs(1);
    EXPECT_NE(CreateNewBroadcastID(&router), id);
    EXPECT_EQ(CreateNewBroadcastID(nullptr), 0);
}

struct ParseCase
{
    const char *name;
    Bytes package;
    RTS_RESULT result;
};

const ParseCase kParse[] = {
    {"header_length_2", {0xC5, 0x7A, 0x00, 0x40, 0x00, 0x11, 0x00, 0x01, 0x00, 0x02, 0, 0}, ERR_FAILED},
    {"marker_c4", {0xC4, 0x7B, 0x00, 0x40, 0x00, 0x11, 0x00, 0x01, 0x00, 0x02, 0, 0}, ERR_FAILED},
    {"shorter_than_6", {0xC5, 0x7B, 0x00, 0x40, 0x00}, ERR_FAILED},
    {"shorter_than_its_addresses", {0xC5, 0x7B, 0x00, 0x40, 0x00, 0xFF, 0x00, 0x01}, ERR_FAILED},
    {"well_formed", {0xC5, 0x7B, 0x00, 0x40, 0x00, 0x11, 0x00, 0x01, 0x00, 0x02, 0, 0}, ERR_OK},
};

class Parse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(Parse, RefusesMalformedPackages)
{
    // Copy into an exact-size heap block, so a read past the end is caught.
    Bytes pkg = GetParam().package;
    PEERADDRESS r{}, s{};
    EXPECT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{pkg.data(), static_cast<RTS_UI32>(pkg.size())}, &r, &s, nullptr),
              GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Router, Parse, ::testing::ValuesIn(kParse),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ParseLimits, RefusesNullArgumentsAndPackagesAbove512)
{
    Bytes pkg(513, 0);
    pkg[0] = 0xC5;
    pkg[1] = 0x7B;
    pkg[5] = 0x11;
    PEERADDRESS r{}, s{};
    EXPECT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{pkg.data(), 513}, &r, &s, nullptr), ERR_FAILED);
    EXPECT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{pkg.data(), 512}, &r, &s, nullptr), ERR_OK);
    EXPECT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{nullptr, 12}, &r, &s, nullptr), ERR_PARAMETER);
    EXPECT_EQ(RouterGetBlkAddresses(PROTOCOL_DATA_UNIT{pkg.data(), 512}, nullptr, &s, nullptr), ERR_PARAMETER);
}

struct CheckCase
{
    const char *name;
    Bytes package;
    RTS_RESULT result;
};

// flag1 = hops << 3 | header length; flag2 bit 4 relative.
const CheckCase kCheck[] = {
    {"address_request_broadcast_hop_15", {0xC5, 0x7C, 0x00, 0x01, 0x00, 0x10, 0x12, 0x34, 0x00, 0x01, 0, 0},
     ERR_ROUTER_REFUSED},
    {"address_request_broadcast_hop_1", {0xC5, 0x0C, 0x00, 0x01, 0x00, 0x10, 0x12, 0x34, 0x00, 0x01, 0, 0}, ERR_OK},
    {"notification_broadcast_hop_2", {0xC5, 0x13, 0x00, 0x02, 0x00, 0x10, 0x00, 0x01, 0, 0}, ERR_ROUTER_REFUSED},
    {"naming_request_broadcast_hop_15", {0xC5, 0x7C, 0x00, 0x03, 0x00, 0x10, 0x12, 0x34, 0x00, 0x01, 0, 0}, ERR_OK},
    {"naming_request_broadcast_hop_0", {0xC5, 0x04, 0x00, 0x03, 0x00, 0x10, 0x12, 0x34, 0x00, 0x01, 0, 0}, ERR_OK},
    {"layer4_broadcast", {0xC5, 0x7B, 0x00, 0x40, 0x00, 0x10, 0x00, 0x01, 0, 0}, ERR_ROUTER_REFUSED},
    {"absolute_without_sender", {0xC5, 0x7B, 0x00, 0x40, 0x00, 0x01, 0x00, 0x01, 0, 0}, ERR_ROUTER_REFUSED},
    {"absolute_unicast", {0xC5, 0x7B, 0x00, 0x40, 0x00, 0x11, 0x00, 0x01, 0x00, 0x02, 0, 0}, ERR_OK},
    {"relative_notification_at_its_end", {0xC5, 0x0B, 0x10, 0x02, 0x00, 0x01, 0x20, 0xFF, 0, 0}, ERR_OK},
    {"relative_notification_before_its_end", {0xC5, 0x03, 0x10, 0x02, 0x00, 0x01, 0x20, 0xFF, 0, 0},
     ERR_ROUTER_REFUSED},
    {"relative_layer4", {0xC5, 0x0B, 0x10, 0x40, 0x00, 0x01, 0x20, 0xFF, 0, 0}, ERR_ROUTER_REFUSED},
};

class Check : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(Check, AllowsOnlyRoutablePackages)
{
    Bytes pkg = GetParam().package;
    PROTOCOL_DATA_UNIT pdu{pkg.data(), static_cast<RTS_UI32>(pkg.size())};
    PEERADDRESS r{}, s{};
    ASSERT_EQ(RouterGetBlkAddresses(pdu, &r, &s, nullptr), ERR_OK);
    EXPECT_EQ(RouterCheckPackage(pdu, &r, &s), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Router, Check, ::testing::ValuesIn(kCheck),
                         [](const auto &info) { return std::string(info.param.name); });

struct BroadcastAddrCase
{
    const char *name;
    int bits;
    int type;
    Bytes address;
    RTS_RESULT result;
};

const BroadcastAddrCase kBroadcastAddr[] = {
    {"bits8_ff", 8, 4, {0xFF}, ERR_ROUTER_REFUSED},
    {"bits8_fe", 8, 4, {0xFE}, ERR_OK},
    {"bits12_0fff", 12, 4, {0x0F, 0xFF}, ERR_ROUTER_REFUSED},
    {"bits12_f7ff", 12, 4, {0xF7, 0xFF}, ERR_OK},
    {"bits12_0ffe", 12, 4, {0x0F, 0xFE}, ERR_OK},
    {"bits12_too_short", 12, 4, {0xFF}, ERR_ROUTER_REFUSED},
    {"empty_is_too_short", 8, 4, {}, ERR_ROUTER_REFUSED},
    {"serial_never", 8, 2, {0xFF}, ERR_OK},
    {"one_bit_never", 1, 4, {0xFF}, ERR_OK},
    {"udp_top_bits_do_not_count", 10, 5, {0x00, 0xFF}, ERR_ROUTER_REFUSED},
    {"tcp_48_all_ones", 48, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ERR_ROUTER_REFUSED},
    {"tcp_48_host", 48, 1, {192, 168, 0, 1, 0x2D, 0xDC}, ERR_OK},
};

class BroadcastAddr : public ::testing::TestWithParam<BroadcastAddrCase>
{
};

TEST_P(BroadcastAddr, TellsTheNetworksBroadcastAddress)
{
    const BroadcastAddrCase &c = GetParam();
    NETWORKADDRESS na{};
    na.nLength = static_cast<RTS_UI32>(c.address.size());
    std::copy(c.address.begin(), c.address.end(), na.address);
    EXPECT_EQ(SuppressLocalBroadcastAddresses(&na, c.bits, c.type), c.result);
}

INSTANTIATE_TEST_SUITE_P(Router, BroadcastAddr, ::testing::ValuesIn(kBroadcastAddr),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BroadcastAddrLimits, LengthBeyondTheRecordIsRefusedUnread)
{
    NETWORKADDRESS na{};
    na.nLength = 30;
    EXPECT_EQ(SuppressLocalBroadcastAddresses(&na, 8, 4), ERR_ROUTER_REFUSED);
    EXPECT_EQ(SuppressLocalBroadcastAddresses(nullptr, 8, 4), ERR_ROUTER_REFUSED);
}

TEST(HeaderSize, AddsBothAddressesAndPadsToFour)
{
    ROUTERINSTANCE router = routerWith({0x00, 0x01, 0x00, 0x02});
    Bytes two = {1, 2, 3, 4};
    PEERADDRESS abs2 = peer(AT_ABSOLUTE, 0, two);
    EXPECT_EQ(CalculateHeaderSize(&router, &abs2, 6), 16);
    Bytes one = {1, 2};
    PEERADDRESS abs1 = peer(AT_ABSOLUTE, 0, one);
    EXPECT_EQ(CalculateHeaderSize(&router, &abs1, 6), 12);
    PEERADDRESS relNeg = peer(AT_RELATIVE, -1, one);
    EXPECT_EQ(CalculateHeaderSize(&router, &relNeg, 6), 12) << "one receiver and one sender component";
    EXPECT_EQ(CalculateHeaderSizeByAddressLength(4, 6), 16);
    EXPECT_EQ(CalculateHeaderSizeByAddressLength(3, 6), 12);
}

TEST(Addresses, CompareByTypeOffsetAndComponents)
{
    Bytes a = {0, 1, 0, 2}, b = {0, 1, 0, 2}, c = {0, 1, 0, 3};
    PEERADDRESS pa = peer(AT_ABSOLUTE, 0, a), pb = peer(AT_ABSOLUTE, 0, b), pc = peer(AT_ABSOLUTE, 0, c);
    EXPECT_TRUE(RouterCompareAddresses(&pa, &pb));
    EXPECT_FALSE(RouterCompareAddresses(&pa, &pc));
    PEERADDRESS ra = peer(AT_RELATIVE, 1, a), rb = peer(AT_RELATIVE, 0, b);
    EXPECT_FALSE(RouterCompareAddresses(&pa, &ra)) << "types differ";
    EXPECT_FALSE(RouterCompareAddresses(&ra, &rb)) << "offsets differ";
    EXPECT_FALSE(RouterCompareAddresses(&pa, nullptr));
}

NODEADDRESS node(std::initializer_list<RTS_UI8> bytes, RTS_UI32 claimed = ~0u)
{
    NODEADDRESS n;
    std::memset(&n, 0, sizeof n);
    if (bytes.size() > 0)
        std::memcpy(n.address, bytes.begin(), bytes.size());
    n.nLength = claimed != ~0u ? claimed : static_cast<RTS_UI32>(bytes.size() / 2);
    return n;
}

TEST(CommunicationLib, AddrEqualsNeedsSameLengthOfAtMost15)
{
    EXPECT_TRUE(AddrEquals(node({0, 1, 0x20, 5}), node({0, 1, 0x20, 5})));
    EXPECT_FALSE(AddrEquals(node({0, 1, 0x20, 5}), node({0, 1, 0x20, 6})));
    EXPECT_FALSE(AddrEquals(node({0, 1}), node({0, 1, 0, 0})));
    EXPECT_FALSE(AddrEquals(node({}, 16), node({}, 16))) << "16 components cannot be a node address";
    NODEADDRESS n = node({0, 1, 0x20, 5});
    EXPECT_TRUE(AddrEqualsBuffer(n, n.address, 2));
    EXPECT_FALSE(AddrEqualsBuffer(n, nullptr, 2));
}

TEST(CommunicationLib, CopyAddrToBufferRespectsCapacity)
{
    NODEADDRESS src = node({1, 1, 2, 2, 3, 3, 4, 4});
    ADDRESSCOMPONENT dst[4];
    std::memset(dst, 0x5A, sizeof dst);
    RTS_UI32 cap = 3;
    EXPECT_EQ(CopyAddrToBuffer(dst, &cap, src.address, 4), ERR_PARAMETER);
    EXPECT_EQ(cap, 3u);
    EXPECT_EQ(dst[0].b[0], 0x5A) << "destination unchanged";
    cap = 4;
    EXPECT_EQ(CopyAddrToBuffer(dst, &cap, src.address, 4), ERR_OK);
    EXPECT_EQ(cap, 4u);
    EXPECT_EQ(std::memcmp(dst, src.address, 8), 0);
    EXPECT_EQ(CopyAddrToBuffer(nullptr, &cap, src.address, 1), ERR_PARAMETER);
}

} // namespace
