// The simulators' codec against hand-typed fixtures, both ways, and the inputs it refuses.
#include "Fixture.h"
#include "ctlsim/NameService.h"

#include <gtest/gtest.h>

using ctlsim::Bytes;
using ctlsim::FrameReader;
using ctlsim::RouterPackage;

namespace {

RouterPackage layer4Package()
{
    RouterPackage p;
    p.messageId = 7;
    p.receiver = ctlsim::tcpNodeAddress(11740);
    p.sender = {0, 0, 1, 2, 3, 4};
    p.content = {0xC1, 0xC2, 0xC3, 0xC4};
    return p;
}

TEST(SimCodec, FixturesDecodeAndEncodeAlike)
{
    RouterPackage broadcast;
    broadcast.protocol = ctlsim::kProtocolNamingRequest;
    broadcast.messageId = 1;
    broadcast.priority = 0;
    broadcast.broadcastHeader = true;
    broadcast.broadcastId = 0x1234;
    broadcast.sender = {0, 1, 0, 2, 0, 3};
    broadcast.content = {1, 2};

    RouterPackage shortUnicast;
    shortUnicast.protocol = ctlsim::kProtocolAddressNotification;
    shortUnicast.messageId = 0x22;
    shortUnicast.priority = 2;
    shortUnicast.hops = 1;
    shortUnicast.receiver = {0, 7};
    shortUnicast.sender = {0, 5, 0, 6};
    shortUnicast.content = {0xAA};

    struct Case
    {
        const char *file;
        RouterPackage package;
    } cases[] = {{"package_naming_broadcast.hex", broadcast}, {"package_short_unicast.hex", shortUnicast}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Bytes wire = fixture(c.file);
        RouterPackage parsed;
        ASSERT_EQ(ctlsim::parsePackage(wire, parsed), "");
        EXPECT_TRUE(parsed == c.package);
        EXPECT_EQ(ctlsim::hex(ctlsim::encodePackage(c.package)), ctlsim::hex(wire));
    }

    Bytes frame = fixture("frame_layer4.hex");
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeFrame(ctlsim::encodePackage(layer4Package()))), ctlsim::hex(frame));
    FrameReader reader;
    reader.feed(frame.data(), frame.size());
    Bytes pkg;
    ASSERT_EQ(reader.next(pkg), FrameReader::Status::Frame);
    RouterPackage parsed;
    ASSERT_EQ(ctlsim::parsePackage(pkg, parsed), "");
    EXPECT_TRUE(parsed == layer4Package());
    EXPECT_EQ(reader.next(pkg), FrameReader::Status::NeedMore);
}

TEST(SimCodec, RelativeOffsetIsSigned)
{
    RouterPackage p = layer4Package();
    p.relative = true;
    p.hops = -2;
    Bytes wire = ctlsim::encodePackage(p);
    EXPECT_EQ(wire[1], 0xF3);  // -2 in the top five bits, 3 header words
    EXPECT_EQ(wire[2], 0x50);
    RouterPackage back;
    ASSERT_EQ(ctlsim::parsePackage(wire, back), "");
    EXPECT_EQ(back.hops, -2);
    EXPECT_TRUE(back.relative);
}

TEST(SimCodec, FrameReaderSplitsAStreamByteByByteAndLosesSyncOnBadHeaders)
{
    Bytes one = ctlsim::encodeFrame({0x11});
    Bytes big = ctlsim::encodeFrame(Bytes(512, 0x22));
    Bytes stream = one;
    stream.insert(stream.end(), big.begin(), big.end());
    FrameReader reader;
    std::vector<Bytes> got;
    for (std::uint8_t b : stream) {
        reader.feed(&b, 1);
        Bytes pkg;
        while (reader.next(pkg) == FrameReader::Status::Frame)
            got.push_back(pkg);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Bytes{0x11});
    EXPECT_EQ(got[1], Bytes(512, 0x22));

    struct Case
    {
        Bytes bytes;
        FrameReader::Status status;
        std::uint32_t bad;
    } cases[] = {
        {ctlsim::encodeFrameRaw(0xE8170101, 9, {0}), FrameReader::Status::BadMagic, 0xE8170101},
        {ctlsim::encodeFrameRaw(ctlsim::kFrameMagic, 8, {}), FrameReader::Status::BadLength, 8},
        {ctlsim::encodeFrameRaw(ctlsim::kFrameMagic, 521, {}), FrameReader::Status::BadLength, 521},
        {ctlsim::encodeFrameRaw(ctlsim::kFrameMagic, 0xFFFFFFFF, {}), FrameReader::Status::BadLength, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        FrameReader r;
        r.feed(c.bytes.data(), c.bytes.size());
        Bytes pkg;
        EXPECT_EQ(r.next(pkg), c.status);
        EXPECT_EQ(r.badValue(), c.bad);
        r.feed(one.data(), one.size());  // a good frame behind it does not restore the stream
        EXPECT_EQ(r.next(pkg), c.status);
    }
}

TEST(SimCodec, RefusesMalformedPackages)
{
    Bytes good = ctlsim::encodePackage(layer4Package());
    struct Case
    {
        const char *what;
        Bytes wire;
    } cases[] = {
        {"short", Bytes(good.begin(), good.begin() + 5)},
        {"marker", [&] { Bytes b = good; b[0] = 0xC4; return b; }()},
        {"header words", [&] { Bytes b = good; b[1] = 0x7A; return b; }()},
        {"addresses beyond the end", Bytes(good.begin(), good.begin() + 19)},
        {"too long", [&] { Bytes b = good; b.resize(513); return b; }()},
    };
    for (const Case &c : cases) {
        RouterPackage p;
        EXPECT_NE(ctlsim::parsePackage(c.wire, p), "") << c.what;
    }
    RouterPackage headerOnly;
    EXPECT_EQ(ctlsim::parsePackage(Bytes(good.begin(), good.begin() + 20), headerOnly), "");
    EXPECT_TRUE(headerOnly.content.empty());
}

} // namespace

namespace {

TEST(SimNameService, RequestAndIdentificationsMatchTheFixtures)
{
    ctlsim::NameRequest req;
    ASSERT_EQ(ctlsim::parseNameRequest(fixture("ns_resolve_name.hex"), req), "");
    EXPECT_EQ(req.type, ctlsim::kNsResolveName);
    EXPECT_EQ(req.version, 0x0400);
    EXPECT_EQ(req.requestId, 0x1234u);
    EXPECT_EQ(req.name, "abc");
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeNameRequest(req)), ctlsim::hex(fixture("ns_resolve_name.hex")));

    ctlsim::NodeIdentity v4;
    v4.nodeName = "abc";
    v4.deviceName = v4.vendorName = "";
    ctlsim::NodeIdentity v1;
    v1.version = 0x0101;
    v1.maxChannels = 2;
    v1.intelByteOrder = false;
    v1.parentAddress = {0, 1};
    v1.nodeName = "ab";
    v1.deviceName = "X";
    ctlsim::NodeIdentity v3;
    v3.version = 0x0103;
    v3.maxChannels = 8;
    v3.addrDifference = 1;
    v3.parentAddress = {0, 2, 0, 3};
    v3.nodeName = "n";
    v3.deviceName = "d";
    v3.vendorName = "v";
    struct Case
    {
        const char *file;
        std::uint32_t requestId;
        ctlsim::NodeIdentity id;
        std::size_t size;
    } cases[] = {{"ns_identification_0400.hex", 0x1234, v4, 61},
                 {"ns_identification_0101.hex", 7, v1, 34},
                 {"ns_identification_0103.hex", 0x0A0B0C0D, v3, 48}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Bytes wire = fixture(c.file);
        EXPECT_EQ(wire.size(), c.size);
        EXPECT_EQ(ctlsim::hex(ctlsim::encodeIdentification(c.requestId, c.id)), ctlsim::hex(wire));
    }
    // Version 0x0102 is the 0x0103 layout without the address difference.
    v3.version = 0x0102;
    Bytes v2 = ctlsim::encodeIdentification(0x0A0B0C0D, v3);
    Bytes expected = fixture("ns_identification_0103.hex");
    expected[2] = 0x02;
    expected[11] = 0;
    EXPECT_EQ(ctlsim::hex(v2), ctlsim::hex(expected));
}

TEST(SimNameService, RefusesMalformedRequests)
{
    const char *cases[] = {
        "03 C2 00 04 01 00 00 00",                    // unknown type
        "02 C2 00 04 01 00",                          // short
        "02 C2 00 04 01 00 00 00 00 00",              // resolve-address with a tail
        "01 C2 00 04 01 00 00 00 61 00",              // name without terminator
        "01 C2 00 04 01 00 00 00 61 00 00 00 62 00",  // bytes behind the name
        "01 C2 00 04 01 00 00 00 61",                 // odd length
        "01 C2 00 04 01 00 00 00",                    // no name at all
    };
    for (const char *c : cases) {
        ctlsim::NameRequest r;
        EXPECT_NE(ctlsim::parseNameRequest(ctlsim::parseHex(c), r), "") << c;
    }
}

} // namespace
