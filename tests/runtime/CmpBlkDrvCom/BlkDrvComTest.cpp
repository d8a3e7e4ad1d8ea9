// The serial-line block driver on pseudo-terminals: frames against goldens, the receive rules,
// the settings and their write-backs, the send function's refusals, the port's life.
#include "BlkDrvComFixture.h"

#include <algorithm>
#include <cstring>

using namespace rtstest;

namespace {

// Both extensions are switched off explicitly so that the port carries plain block frames from the
// start. With half duplex on, the port would first negotiate and refuse blocks, as port 2 does in
// SendFunctionRefusals.
const Keys kBasicPort1 = {{"Com.0.Port", "1"}, {"Com.0.EnableAutoAddressing", "0"},
                          {"Com.0.HalfDuplexAutoNegotiate", "0"}};

class ComDriver : public BlkDrvComFixture
{
protected:
    // A layer-4 package addressed to this node, of the given size in all.
    Bytes packageToHost(size_t size)
    {
        // The router must be running to answer with its address, so a test may call this only
        // after startDriver.
        NODEADDRESS host{};
        EXPECT_EQ(RouterGetHostAddress(nullptr, &host), ERR_OK);
        PackageSpec spec;
        spec.receiver = bytesOf(host);
        spec.sender = {0x00, 0x01};
        Bytes p = buildPackage(spec);
        // Padding follows the built header and addresses; a size below their length returns them
        // unpadded. As 7 is odd, 256 pad bytes run through every byte value: i = 78 gives 547,
        // which is 0x23 in a byte, so the 512-byte case also covers stuffing.
        for (size_t i = 0; p.size() < size; ++i)
            p.push_back(static_cast<RTS_UI8>(i * 7 + 1));
        return p;
    }
};

TEST_F(ComDriver, BlocksLeaveAsStuffedFramesWithTheirCrc)
{
    ASSERT_EQ(startDriver(kBasicPort1), ERR_OK);
    ASSERT_EQ(port().pendingOp, CPOP_ACTIVE);
    // Pins the reference CRC to a fixed value for the digits 1 to 9 before any frame is compared.
    EXPECT_EQ(referenceCrc16({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xE5CC);
    // A frame is 0x23 '<', the stuffed content, the CRC and 0x23 '>'. In the second pair 0x11
    // becomes 0x23 0x31, 0x23 becomes 0x23 0x5F and 0x13 becomes 0x23 0x32, followed by the CRC
    // bytes 0x14 0xB8.
    const std::vector<std::pair<Bytes, Bytes>> goldens = {
        {{'a', 'b', 'c'}, {0x23, 0x3C, 0x61, 0x62, 0x63, 0x8C, 0xDA, 0x23, 0x3E}},
        {{0x11, 0x23, 0x13}, {0x23, 0x3C, 0x23, 0x31, 0x23, 0x5F, 0x23, 0x32, 0x14, 0xB8, 0x23, 0x3E}},
    };
    for (const auto &g : goldens) {
        ASSERT_EQ(sendBlock(g.first), ERR_OK);
        cycles(1);
        EXPECT_EQ(ptys[0].read(), g.second);
        // Holds the helper to the same goldens, because the large block below and the receive
        // cases rely on it for their expected or sent bytes.
        EXPECT_EQ(blockFrame(g.first), g.second);
    }
    // 512 bytes is the largest block the send function takes. Every third byte, 171 in all, is
    // 0x23 and doubles on the line, so the frame is far longer than the block.
    Bytes big(512);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<RTS_UI8>(i % 3 == 0 ? 0x23 : i);
    ASSERT_EQ(sendBlock(big), ERR_OK);
    Bytes out;
    // The frame need not leave in one pass, so the pieces are collected. The limit of 20 passes
    // turns a stalled send into a failed comparison instead of a hang.
    for (int i = 0; i < 20 && out.size() < blockFrame(big).size(); ++i) {
        cycles(1);
        Bytes part = ptys[0].read();
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out, blockFrame(big));
}

TEST_F(ComDriver, SendFunctionRefusals)
{
    ASSERT_EQ(startDriver({{"Com.0.Port", "1"}, {"Com.0.EnableAutoAddressing", "0"},
                           {"Com.0.HalfDuplexAutoNegotiate", "0"}, {"Com.1.Port", "7"},
                           {"Com.2.Port", "2"}, {"Com.2.HalfDuplexAutoNegotiate", "1"}}),
              ERR_OK);
    ASSERT_EQ(g_com.nNumPorts, 3u);
    EXPECT_EQ(port(1).pendingOp, CPOP_NONE) << "port 7 has no device";
    // Index 3 lies past the three entries and is a parameter error, while index 1 exists but its
    // port is not open, which gives ERR_FAILED.
    EXPECT_EQ(sendBlock({1, 2, 3}, 3), ERR_PARAMETER);
    EXPECT_EQ(sendBlock({1, 2, 3}, 1), ERR_FAILED);
    EXPECT_EQ(sendBlock(Bytes(513, 1), 0), ERR_PARAMETER);
    // The refused 513 bytes must not have occupied the buffer, or this block would fail. It then
    // stays there, as no cycle runs before the next send.
    EXPECT_EQ(sendBlock(Bytes(512, 1), 0), ERR_OK);
    EXPECT_EQ(sendBlock({1}, 0), ERR_NOBUFFER) << "the buffer holds one frame";
    cycles(1);
    EXPECT_EQ(port(2).ui32ProtocolExtensionType, (RTS_UI32)COM_EXT_HALFDUPLEX);
    EXPECT_EQ(port(2).pendingOp, CPOP_HDX_INIT);
    EXPECT_EQ(sendBlock({1, 2, 3}, 2), ERR_NOBUFFER) << "still negotiating";
}

// The line is a function because the package contains the host address, known only once the driver
// runs. A null logged means that the driver may not log anything during the case.
struct ReceiveCase
{
    const char *name;
    Bytes (*line)(const Bytes &package);
    size_t packageSize;
    size_t delivered;  // bytes of the package that reach the router, 0 for none
    const char *logged;
};

Bytes asBlock(const Bytes &p)
{
    return blockFrame(p);
}
// Ignores the package: one or two bytes leave no room for data beside a two-byte CRC.
Bytes tinyFrames(const Bytes &)
{
    Bytes a = framed('<', {0x42}, '>');
    Bytes b = framed('<', {0x42, 0x43}, '>');
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The line reads 0x23 0x23 '<': the second hash is logged, yet still pairs with the '<' to open
// the frame.
Bytes doubleHash(const Bytes &p)
{
    Bytes out = {0x23};
    Bytes f = blockFrame(p);
    out.insert(out.end(), f.begin(), f.end());
    return out;
}
Bytes endsWithTelegramEnd(const Bytes &p)
{
    Bytes f = blockFrame(p);
    f.back() = 't';
    return f;
}
Bytes noiseOutside(const Bytes &p)
{
    Bytes out = {0x55, 0x66, 0x77};
    Bytes f = blockFrame(p);
    out.insert(out.end(), f.begin(), f.end());
    return out;
}
Bytes endWithoutStart(const Bytes &p)
{
    Bytes out = {0x23, '>'};
    Bytes f = blockFrame(p);
    out.insert(out.end(), f.begin(), f.end());
    return out;
}
// The CRC is right for all 520 bytes, so only the length, above 512, can be the reason for the
// drop.
Bytes overlong(const Bytes &p)
{
    Bytes content = p;
    content.resize(520, 0x5A);
    return framed('<', withCrc(content), '>');
}
// The bit is flipped before framing, so the stuffing stays valid and only the CRC check can fail.
Bytes badCrc(const Bytes &p)
{
    Bytes content = withCrc(p);
    content.back() ^= 0x01;
    return framed('<', content, '>');
}
// The 'H' frame gets no end delimiter; the next start delimiter has to discard it and begin anew.
Bytes unfinishedAddressFirst(const Bytes &p)
{
    Bytes out = {0x23, 'H', 0x05};
    Bytes f = blockFrame(p);
    out.insert(out.end(), f.begin(), f.end());
    return out;
}
// Offset 4 is two bytes past the start delimiter, so the invalid pair lands inside the open frame.
Bytes brokenStuffing(const Bytes &p)
{
    Bytes f = blockFrame(p);
    f.insert(f.begin() + 4, {0x23, 'x'});
    return f;
}

const ReceiveCase kReceive[] = {
    {"block", asBlock, 40, 40, nullptr},
    {"one_or_two_bytes_dropped_silently", tinyFrames, 40, 0, nullptr},
    {"largest_block", asBlock, 512, 512, nullptr},
    {"two_hashes_still_open_a_frame", doubleHash, 40, 40, "ReadToReceiveBuffer: Two consecutive #s received"},
    {"any_end_delimiter", endsWithTelegramEnd, 40, 40, nullptr},
    {"bytes_outside_a_frame_dropped", noiseOutside, 40, 40, nullptr},
    {"end_without_start", endWithoutStart, 40, 40,
     "ReadToReceiveBuffer: End delimiter without start delimiter received"},
    {"overlong", overlong, 40, 0, "ReadToReceiveBuffer: Received block exceeded max. block size"},
    {"bad_crc", badCrc, 40, 0, "CRC error"},
    {"unfinished_address_frame_then_block", unfinishedAddressFirst, 40, 40, nullptr},
    {"broken_stuffing", brokenStuffing, 40, 0, nullptr},
};

class ComReceive : public ComDriver, public ::testing::WithParamInterface<ReceiveCase>
{
};

TEST_P(ComReceive, FramesFromTheLine)
{
    const ReceiveCase &c = GetParam();
    ASSERT_EQ(startDriver(kBasicPort1), ERR_OK);
    ProtocolRecorder layer4(PID_LAYER4);
    // A finished frame first, so that no frame is open when the case starts.
    ptys[0].write(framed('<', {0x01}, '>'));
    cycles(2);
    // Starting the driver logs the opened interface, which the check of every driver entry below
    // would otherwise reject.
    log.clear();
    Bytes package = packageToHost(c.packageSize);
    ptys[0].write(c.line(package));
    // Outside a frame one byte is dropped per pass, so the three noise bytes alone use up three of
    // these.
    cycles(6);
    std::vector<Delivery> got = layer4.deliveries();
    if (c.delivered == 0) {
        EXPECT_TRUE(got.empty());
    } else {
        ASSERT_EQ(got.size(), 1u);
        // The recorder gets the content without the package header, so it is compared with the
        // package's tail of the same length.
        Bytes expected(package.end() - static_cast<long>(got[0].content.size()), package.end());
        EXPECT_EQ(got[0].content, expected);
        EXPECT_EQ(package.size(), c.delivered);
    }
    for (const LogLine &l : log.lines()) {
        if (l.cmpId == CMPID_CmpBlkDrvCom) {
            EXPECT_TRUE(c.logged != nullptr && l.text == c.logged) << l.text;
        }
    }
    if (c.logged != nullptr) {
        EXPECT_EQ(log.count(c.logged), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Line, ComReceive, ::testing::ValuesIn(kReceive),
                         [](const auto &info) { return std::string(info.param.name); });

// Hostile lines from a peer: whatever came before, a good frame afterwards is received.
struct HostileLineCase
{
    const char *name;
    Bytes (*line)();
    const char *logged;  // an entry the hostile bytes leave
};

// The content stays within 0x30 to 0x6F, so no hash can end or restart the frame.
Bytes endlessFrame()
{
    Bytes out = {0x23, '<'};
    for (size_t i = 0; i < 20000; ++i)
        out.push_back(static_cast<RTS_UI8>(0x30 + i % 64));
    return out;
}
// The line ends on a lone 0x23. The expected entry about two hashes arises only when the good
// frame follows with its own 0x23, which is why the test looks at the log last.
Bytes stuffingAtTheEnd()
{
    Bytes out = framed('<', withCrc({1, 2, 3}), '>');
    out.resize(out.size() - 2);  // the end delimiter cut off after its '#'
    out.insert(out.end(), {0x23, '<', 0x41, 0x23});
    return out;
}
Bytes frame64k()
{
    Bytes content(64 * 1024);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<RTS_UI8>(i * 13 + 5);  // stuffed bytes among them
    return framed('<', withCrc(content), '>');
}
// Each 0x11 takes two bytes on the line, so 32 KiB of content make 64 KiB of traffic.
Bytes stuffed64k()
{
    return framed('<', Bytes(32 * 1024, 0x11), '>');
}
Bytes hashes64k()
{
    return Bytes(64 * 1024, 0x23);
}

const HostileLineCase kHostileLines[] = {
    {"endless_frame", endlessFrame, "ReadToReceiveBuffer: Received block exceeded max. block size"},
    {"stuffing_at_the_end", stuffingAtTheEnd, "ReadToReceiveBuffer: Two consecutive #s received"},
    {"frame_of_64_kib", frame64k, "ReadToReceiveBuffer: Received block exceeded max. block size"},
    {"stuffed_frame_of_64_kib", stuffed64k, "ReadToReceiveBuffer: Received block exceeded max. block size"},
    {"hashes_only", hashes64k, "ReadToReceiveBuffer: Two consecutive #s received"},
};

class ComHostileLine : public ComDriver, public ::testing::WithParamInterface<HostileLineCase>
{
protected:
    // Writes the bytes in pieces the pseudo-terminal takes, with passes of the driver between:
    // outside a frame the driver drops one byte per pass.
    void feed(const Bytes &bytes)
    {
        size_t at = 0;
        while (at < bytes.size()) {
            size_t n = std::min<size_t>(1024, bytes.size() - at);
            ssize_t written = ::write(ptys[0].master, bytes.data() + at, n);
            if (written > 0)
                at += static_cast<size_t>(written);
            // Allows a pass for each byte of the piece, the worst case, plus four. If the write
            // took nothing, these passes drain the line before the same bytes are tried again.
            cycles(static_cast<int>(n) + 4);
        }
    }
};

TEST_P(ComHostileLine, AGoodFrameAfterwardsIsReceived)
{
    ASSERT_EQ(startDriver(kBasicPort1), ERR_OK);
    ProtocolRecorder layer4(PID_LAYER4);
    feed(GetParam().line());
    EXPECT_TRUE(layer4.deliveries().empty());
    EXPECT_TRUE(ComPortIsOpen(&port())) << "the port stays open";
    Bytes package = packageToHost(40);
    feed(blockFrame(package));
    cycles(8);
    std::vector<Delivery> got = layer4.deliveries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].content, Bytes(package.end() - static_cast<long>(got[0].content.size()), package.end()));
    EXPECT_LE(port().rec.nPos, COM_REC_BUFFER);
    // Long input can raise the same entry repeatedly, so at least one is asked for, not exactly
    // one.
    EXPECT_GE(log.count(GetParam().logged), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lines, ComHostileLine, ::testing::ValuesIn(kHostileLines),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
