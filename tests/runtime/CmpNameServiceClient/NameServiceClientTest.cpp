// The name service client against the router and a fake TCP block driver: requests as they
// leave, replies from simulated nodes (the simulator's identification writer), the reply
// checks, the record conversions and the time-outs on a manual clock.
#include "CmpCommunicationLib.h"
#include "CmpNameServiceClient.h"
#include "Fixture.h"
#include "NameServiceInternal.h"
#include "ctlsim/NameService.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/StackKit.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using rtstest::Bytes;

namespace {

const Bytes kOwnTcp = {192, 168, 1, 10, 0x2D, 0xDC};
const Bytes kNodeA = {192, 168, 1, 20, 0x2D, 0xDC};
const Bytes kNodeB = {192, 168, 1, 30, 0x2D, 0xDC};

// One callback, whatever its record version.
struct Call
{
    RTS_RESULT result;
    Bytes node;
    int record;  // 0: none, else its version
    Bytes info;  // the record's fixed part and what follows, as far as the tests look
    RTS_UI16 version;
    RTS_UI8 blkDrvType;
    RTS_HANDLE handle;
    RTS_BOOL complete;
};

std::vector<Call> g_calls;

Bytes nodeBytes(const NODEADDRESS &a)
{
    return Bytes(reinterpret_cast<const RTS_UI8 *>(a.address), reinterpret_cast<const RTS_UI8 *>(a.address) + 2 * a.nLength);
}

template <typename T> Bytes recordBytes(const T *p, size_t size)
{
    return p == nullptr ? Bytes{} : Bytes(reinterpret_cast<const RTS_UI8 *>(p), reinterpret_cast<const RTS_UI8 *>(p) + size);
}

void onReply1(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED *p, RTS_UI16 v, RTS_HANDLE h, RTS_BOOL c)
{
    g_calls.push_back({r, nodeBytes(a), p ? 1 : 0, recordBytes(p, 64), v, 0, h, c});
}
void onReply2(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED2 *p, RTS_UI16 v, RTS_HANDLE h, RTS_BOOL c)
{
    g_calls.push_back({r, nodeBytes(a), p ? 2 : 0, recordBytes(p, 64), v, 0, h, c});
}
void onReply3(RTS_RESULT r, NODEADDRESS a, NODEINFOPACKED3 *p, RTS_UI16 v, RTS_UI8 t, RTS_HANDLE h, RTS_BOOL c)
{
    g_calls.push_back({r, nodeBytes(a), p ? 3 : 0, recordBytes(p, 96), v, t, h, c});
}

RTS_HANDLE handleOf(uintptr_t v)
{
    return reinterpret_cast<RTS_HANDLE>(v);
}

class NameService : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override { g_calls.clear(); }

    RTS_RESULT start(const std::string &scanTime = "")
    {
        std::vector<StaticComponent> rows = rtstest::coreComponents();
        rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
        rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
        rows.push_back({"CmpNameServiceClient", CmpNameServiceClient__Entry, 0});
        std::string path;
        if (!scanTime.empty()) {
            rtstest::IniWriter ini;
            ini.section("CmpNameServiceClient");
            ini.key("ScanTimeSeconds", scanTime);
            path = ini.writeTo(m_dir, "ns.cfg");
        }
        RTS_RESULT r = startCm(rows, CM_INIT_SETTINGS_OPTIONAL, path.empty() ? nullptr : path.c_str());
        return r == ERR_OK ? tcp.registerWithRouter() : r;
    }

    void TearDown() override
    {
        tcp.unregister();
        CmRuntimeFixture::TearDown();
        g_calls.clear();
    }

    // The naming requests the driver was asked to send, with where they went.
    struct Request
    {
        Bytes to;
        ctlsim::RouterPackage package;
        ctlsim::NameRequest request;
    };
    std::vector<Request> sentRequests()
    {
        std::vector<Request> out;
        for (const auto &s : tcp.sent()) {
            Request q;
            q.to = s.to;
            EXPECT_EQ(ctlsim::parsePackage(s.package, q.package), "");
            if (q.package.protocol == PID_NAMINGREQUEST) {
                EXPECT_EQ(ctlsim::parseNameRequest(q.package.content, q.request), "");
            }
            out.push_back(q);
        }
        tcp.clearSent();
        return out;
    }

    // The id of the only request sent since the last look.
    RTS_UI32 lastRequestId()
    {
        auto sent = sentRequests();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? 0 : sent.back().request.requestId;
    }

    void reply(const Bytes &from, const Bytes &content)
    {
        ctlsim::RouterPackage p;
        p.protocol = PID_NAMINGRESPONSE;
        p.receiver = kOwnTcp;
        p.sender = from;
        p.content = content;
        ASSERT_EQ(tcp.inject(ctlsim::encodePackage(p), from), ERR_OK);
    }

    void reply(const Bytes &from, RTS_UI32 id, const ctlsim::NodeIdentity &who = {})
    {
        reply(from, ctlsim::encodeIdentification(id, who));
    }

    // Time passes in cycles of 10 ms.
    void cycles(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advanceMs(10);
            commCycle();
        }
    }

    rtstest::FakeBlockDriver tcp{"tcp0", RTR_BLKDRV_TYPE_TCP, 48, kOwnTcp};

private:
    rtstest::TempDir m_dir;
};

TEST_F(NameService, ResolveNameSendsTheBroadcastAsTheFixtureShows)
{
    clock.setNs(0x1233ull * 1000000ull);  // ids start at the tick
    ASSERT_EQ(start(), ERR_OK);
    RTS_WCHAR name[] = u"abc";
    ASSERT_EQ(NSResolveName(name, handleOf(7), onReply1), ERR_OK);
    auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].to.empty());
    EXPECT_TRUE(sent[0].package.receiver.empty());
    EXPECT_EQ(sent[0].package.protocol, PID_NAMINGREQUEST);
    EXPECT_EQ(sent[0].package.content, fixture("ns_resolve_name.hex"));
}

TEST_F(NameService, ReplyChecks)
{
    const Bytes v400 = fixture("ns_identification_0400.hex");
    const Bytes v101 = fixture("ns_identification_0101.hex");
    auto with = [](Bytes b, size_t at, RTS_UI8 v) {
        b[at] = v;
        return b;
    };
    Bytes v102 = fixture("ns_identification_0103.hex");
    v102[2] = 0x01;
    v102[3] = 0x02;  // 0x0201 on the wire
    Bytes longer = v400;
    longer.push_back(0);
    Bytes bigParent = with(v400, 12, 16);
    struct Row
    {
        const char *what;
        Bytes pkg;
        RTS_RESULT result;
        RTS_UI16 version;
    } rows[] = {
        {"the 61-byte 0x0400 package", v400, ERR_OK, 0x0400},
        {"0x0201 taken as 0x0102", v102, ERR_OK, 0x0102},
        {"0x0301 taken as 0x0103", with(with(fixture("ns_identification_0103.hex"), 2, 0x01), 3, 0x03), ERR_OK, 0x0103},
        {"version 0x0200", with(with(v400, 2, 0x00), 3, 0x02), ERR_ROUTER_VERSION, 0},
        {"type 0xC281", with(v400, 0, 0x81), ERR_ROUTER_UNHANDLED, 0},
        {"62 bytes", longer, ERR_ROUTER_MALFORMED, 0},
        {"60 bytes", Bytes(v400.begin(), v400.end() - 1), ERR_ROUTER_MALFORMED, 0},
        {"byByte 1", with(v400, 39, 1), ERR_ROUTER_MALFORMED, 0},
        {"ulDWord2 not 0", with(v400, 47, 1), ERR_ROUTER_MALFORMED, 0},
        {"name without its terminator", with(v400, 54, 0x64), ERR_ROUTER_MALFORMED, 0},
        {"name with an inner zero", with(v400, 50, 0), ERR_ROUTER_MALFORMED, 0},
        {"serial number without terminator", with(v400, 60, 0x31), ERR_ROUTER_MALFORMED, 0},
        {"16 parent components", bigParent, ERR_ROUTER_MALFORMED, 0},
        {"name length that wraps", with(with(v400, 14, 0xFF), 15, 0xFF), ERR_ROUTER_MALFORMED, 0},
        {"7 bytes", Bytes(v400.begin(), v400.begin() + 7), ERR_ROUTER_MALFORMED, 0},
        {"0x0101 below its minimum", Bytes(v101.begin(), v101.begin() + 23), ERR_ROUTER_MALFORMED, 0},
        {"the 0x0101 fixture", v101, ERR_OK, 0x0101},
    };
    for (auto &row : rows) {
        NSIDENTIFICATION id;
        PROTOCOL_DATA_UNIT pdu{row.pkg.data(), static_cast<RTS_UI32>(row.pkg.size())};
        EXPECT_EQ(CheckAndSwapIdentificationPkg(pdu, &id), row.result) << row.what;
        if (row.result == ERR_OK) {
            EXPECT_EQ(id.wVersion, row.version) << row.what;
        }
    }
}

TEST_F(NameService, RefusedRepliesComeBackFromTheHandlerWithoutCallback)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAll2(handleOf(1), onReply2), ERR_OK);
    RTS_UI32 id = lastRequestId();
    Bytes bad = ctlsim::encodeIdentification(id, {});
    bad[39] = 1;
    PEERADDRESS none{AT_ABSOLUTE, 0, 0, nullptr};
    PROTOCOL_DATA_UNIT pdu{bad.data(), static_cast<RTS_UI32>(bad.size())};
    EXPECT_EQ(NSClientHandleData(nullptr, RTS_INVALID_HANDLE, PID_NAMINGRESPONSE, 0, none, none, pdu, 0),
              ERR_ROUTER_MALFORMED);
    EXPECT_EQ(NSClientHandleData(nullptr, RTS_INVALID_HANDLE, PID_NAMINGREQUEST, 0, none, none, pdu, 0),
              ERR_ROUTER_UNHANDLED);
    reply(kNodeA, bad);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(NameService, ConvertsAVersion3ReplyWithAddressDifferenceForTheSecondRecord)
{
    ASSERT_EQ(start(), ERR_OK);
    NODEADDRESS to = rtstest::nodeAddress(kNodeA);
    ASSERT_EQ(NSResolveAddress2(to, handleOf(9), onReply2), ERR_OK);
    auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].package.receiver, kNodeA);
    ctlsim::NodeIdentity who;
    who.version = 0x0103;
    who.addrDifference = 1;
    who.parentAddress = {0x00, 0x02, 0x00, 0x03, 0x00, 0x04};
    who.nodeName = "n";
    who.deviceName = "d";
    who.vendorName = "v";
    reply(kNodeA, sent[0].request.requestId, who);
    ASSERT_EQ(g_calls.size(), 1u);
    const Call &c = g_calls[0];
    EXPECT_EQ(c.result, ERR_OK);
    EXPECT_EQ(c.node, kNodeA);
    EXPECT_EQ(c.version, 0x0103);
    EXPECT_TRUE(c.complete);
    EXPECT_EQ(c.handle, handleOf(9));
    NODEINFOPACKED2 r;
    std::memcpy(&r, c.info.data(), sizeof r);
    EXPECT_EQ(r.byAddrDifference, 0);
    ASSERT_EQ(r.wParentAddrSize, 2);
    const size_t at = offsetof(NODEINFOPACKED2, addrParent);
    EXPECT_EQ(Bytes(c.info.begin() + at, c.info.begin() + at + 4), Bytes(kNodeA.begin(), kNodeA.begin() + 4));
    // the names follow the new parent address
    EXPECT_EQ(Bytes(c.info.begin() + at + 4, c.info.begin() + at + 16), (Bytes{'n', 0, 0, 0, 'd', 0, 0, 0, 'v', 0, 0, 0}));
}

TEST_F(NameService, ConvertsAVersion1ReplyForTheThirdRecord)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAddress3(rtstest::nodeAddress(kNodeA), 0, handleOf(3), onReply3), ERR_OK);
    ctlsim::NodeIdentity who;
    who.version = 0x0101;
    who.targetId = 0x10000001;
    who.nodeName = "ab";
    who.deviceName = "X";
    reply(kNodeA, lastRequestId(), who);
    ASSERT_EQ(g_calls.size(), 1u);
    const Call &c = g_calls[0];
    EXPECT_EQ(c.version, 0x0101);
    EXPECT_EQ(c.blkDrvType, RTR_BLKDRV_TYPE_TCP);
    NODEINFOPACKED3 r;
    std::memcpy(&r, c.info.data(), sizeof r);
    EXPECT_EQ(r.ulTargetId, 0x10000001u);
    EXPECT_EQ(r.ulTargetType, 0u);
    EXPECT_EQ(r.wVendorNameLength, 0);
    EXPECT_EQ(r.bySerialNumberLength, 0);
    EXPECT_EQ(r.wNodeNameLength, 2);
    EXPECT_EQ(r.wDeviceNameLength, 1);
    const size_t at = offsetof(NODEINFOPACKED3, addrParent) + 2u * r.wParentAddrSize;
    // ab, X, the empty vendor name, the empty serial number
    EXPECT_EQ(Bytes(c.info.begin() + at, c.info.begin() + at + 13),
              (Bytes{'a', 0, 'b', 0, 0, 0, 'X', 0, 0, 0, 0, 0, 0}));
}

TEST_F(NameService, ScanReportsEveryReplyAndEndsWithItsTimeout)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAll2(handleOf(5), onReply2), ERR_OK);
    auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].package.receiver.empty());
    EXPECT_EQ(sent[0].request.type, ctlsim::kNsResolveAddress);
    RTS_UI32 id = sent[0].request.requestId;
    reply(kNodeA, id);
    reply(kNodeB, id);
    reply(kNodeB, id);  // over a second interface: not de-duplicated
    ASSERT_EQ(g_calls.size(), 3u);
    for (const auto &c : g_calls) {
        EXPECT_EQ(c.result, ERR_OK);
        EXPECT_FALSE(c.complete);
    }
    EXPECT_EQ(g_calls[0].node, kNodeA);
    EXPECT_EQ(g_calls[1].node, kNodeB);
    cycles(999);
    EXPECT_EQ(g_calls.size(), 3u);
    cycles(2);
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[3].result, ERR_TIMEOUT);
    EXPECT_TRUE(g_calls[3].complete);
    EXPECT_EQ(g_calls[3].record, 0);
    EXPECT_TRUE(g_calls[3].node.empty());
    EXPECT_EQ(g_calls[3].handle, handleOf(5));
}

TEST_F(NameService, AddressRequestEndsWithItsFirstReply)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAddress(rtstest::nodeAddress(kNodeA), handleOf(2), onReply1), ERR_OK);
    RTS_UI32 id = lastRequestId();
    reply(kNodeA, id);
    reply(kNodeA, id);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].complete);
    EXPECT_EQ(g_calls[0].record, 1);
    cycles(1100);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(NameService, NameRequestFinishingWithTheFirstNode)
{
    ASSERT_EQ(start(), ERR_OK);
    RTS_WCHAR name[] = u"ctlsim";
    ASSERT_EQ(NSResolveName3(name, 500, 1, handleOf(4), onReply3), ERR_OK);
    RTS_UI32 id = lastRequestId();
    reply(kNodeA, id);
    reply(kNodeB, id);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].complete);
    EXPECT_EQ(g_calls[0].version, 0x0400);
}

TEST_F(NameService, OneTimeoutPerCycle)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAll3(100, handleOf(1), onReply3), ERR_OK);
    ASSERT_EQ(NSResolveAll3(100, handleOf(2), onReply3), ERR_OK);
    clock.advanceMs(200);
    commCycle();
    ASSERT_EQ(g_calls.size(), 1u);
    commCycle();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_NE(g_calls[0].handle, g_calls[1].handle);
    EXPECT_EQ(g_calls[1].result, ERR_TIMEOUT);
}

TEST_F(NameService, AdjustedTimeout)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAll2(handleOf(8), onReply2), ERR_OK);
    EXPECT_EQ(NSAdjustResolveTimeout(0, handleOf(99)), ERR_NO_OBJECT);
    clock.advanceMs(30);
    ASSERT_EQ(NSAdjustResolveTimeout(0, handleOf(8)), ERR_OK);
    commCycle();
    EXPECT_TRUE(g_calls.empty());  // the tick has not moved yet
    clock.advanceMs(1);
    commCycle();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].result, ERR_TIMEOUT);
}

TEST_F(NameService, ScanTimeSetting)
{
    struct Row
    {
        const char *value;
        RTS_UI32 ms;
    } rows[] = {{"0", 10000}, {"101", 10000}, {"100", 100000}, {"3", 3000}};
    for (const auto &row : rows) {
        g_calls.clear();
        ASSERT_EQ(start(row.value), ERR_OK) << row.value;
        ASSERT_EQ(NSResolveAll(handleOf(1), onReply1), ERR_OK);
        clock.advanceMs(row.ms);
        commCycle();
        EXPECT_TRUE(g_calls.empty()) << row.value;
        clock.advanceMs(1);
        commCycle();
        EXPECT_EQ(g_calls.size(), 1u) << row.value;
        tcp.unregister();
        stopCm();
    }
}

TEST_F(NameService, TableHoldsEightyRequests)
{
    ASSERT_EQ(start(), ERR_OK);
    for (int i = 0; i < NS_MAX_REQUESTS; ++i)
        ASSERT_EQ(NSResolveAll(handleOf(i + 1), onReply1), ERR_OK) << i;
    tcp.clearSent();
    EXPECT_EQ(NSResolveAll(handleOf(100), onReply1), 11);
    EXPECT_TRUE(tcp.sent().empty());
}

TEST_F(NameService, OversizedReplyEndsTheRequestWithAnError)
{
    ASSERT_EQ(start(), ERR_OK);
    ASSERT_EQ(NSResolveAddress2(rtstest::nodeAddress(kNodeA), handleOf(6), onReply2), ERR_OK);
    ctlsim::NodeIdentity who;
    who.nodeName = std::string(260, 'x');
    Bytes big = ctlsim::encodeIdentification(lastRequestId(), who);
    ASSERT_GT(big.size(), 512u);
    Bytes sender = kNodeA;
    PEERADDRESS from{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(sender.data())};
    PEERADDRESS none{AT_ABSOLUTE, 0, 0, nullptr};
    PROTOCOL_DATA_UNIT pdu{big.data(), static_cast<RTS_UI32>(big.size())};
    EXPECT_EQ(NSClientHandleData(nullptr, RTS_INVALID_HANDLE, PID_NAMINGRESPONSE, 0, from, none, pdu, 0), ERR_OK);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].result, ERR_ROUTER_MALFORMED);
    EXPECT_TRUE(g_calls[0].complete);
    EXPECT_TRUE(g_calls[0].node.empty());
    EXPECT_EQ(g_calls[0].record, 0);
    cycles(1100);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(NameService, BlockDriverAddresses)
{
    ASSERT_EQ(start(), ERR_OK);
    // the own node, answered at once
    ASSERT_EQ(NSResolveBlkDrvAddress3(0, 2, 0, nullptr, 0, handleOf(1), onReply3), ERR_OK);
    EXPECT_TRUE(tcp.sent().empty());
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].node, kOwnTcp);
    EXPECT_TRUE(g_calls[0].complete);
    EXPECT_EQ(g_calls[0].version, 0x0101);
    // a controller behind the TCP driver: port, then IPv4
    NETWORKADDRESS na = rtstest::networkAddress(kNodeA);
    ASSERT_EQ(NSResolveBlkDrvAddress2(RTR_BLKDRV_TYPE_TCP, 0, 48, &na, handleOf(2), onReply2), ERR_OK);
    auto sent = sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].package.receiver, kNodeA);
    reply(kNodeA, sent[0].request.requestId);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].node, kNodeA);
    EXPECT_TRUE(g_calls[1].complete);
    // an address request still open at the end frees its node address
    ASSERT_EQ(NSResolveBlkDrvAddress2(RTR_BLKDRV_TYPE_TCP, 0, 48, &na, handleOf(3), onReply2), ERR_OK);
}

} // namespace
