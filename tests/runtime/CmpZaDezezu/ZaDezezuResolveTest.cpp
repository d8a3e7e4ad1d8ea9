// Name resolution through a gateway: the packages per gateway version, the refusals, the node
// records of the replies (checked before use) and the three callback generations.
#include "ZaDezezuFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zdtest {
namespace {

void putLe(Bytes &b, RTS_UI32 v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<RTS_UI8>(v >> (8 * i)));
}

void putName(Bytes &b, const std::u16string &s)
{
    for (char16_t c : s)
        putLe(b, c, 2);
    putLe(b, 0, 2);
}

enum class Fmt { Info1, Info2, Info3 };

// One node record as a gateway sends it; sizes follow the strings unless overridden.
struct Rec
{
    Fmt fmt = Fmt::Info3;
    RTS_UI16 nodeAddr = 2, parentAddr = 1;
    RTS_UI32 channels = 4, type = 0x1001, id = 0x2002, version = 0x3003;
    std::u16string node = u"plc", second = u"dev", vendor = u"ven";  // second: target or device name
    std::string serial = "SN1";
    Bytes oem = {0xA1, 0xA2};
    RTS_UI32 flags = 0x55, intel = 1;
    RTS_UI16 rtsBlk = 2, gwBlk = 3, nsVersion = 0x103;
    long long size = -1;       // dwSize override
    long long nodeLen = -1;    // node name length override

    Bytes bytes() const
    {
        Bytes b(4, 0);
        putLe(b, channels, 4);
        putLe(b, nodeAddr, 2);
        for (int i = 0; i < 15; ++i)
            putLe(b, i < nodeAddr ? 0x0100u + static_cast<RTS_UI32>(i) : 0u, 2);
        putLe(b, parentAddr, 2);
        for (int i = 0; i < 15; ++i)
            putLe(b, i < parentAddr ? 0x0200u + static_cast<RTS_UI32>(i) : 0u, 2);
        RTS_UI32 n = nodeLen >= 0 ? static_cast<RTS_UI32>(nodeLen) : static_cast<RTS_UI32>(node.size());
        if (fmt == Fmt::Info1) {
            putLe(b, id, 4);
            putLe(b, n, 4);
            putLe(b, static_cast<RTS_UI32>(second.size()), 4);
            putName(b, node);
            putName(b, second);
        } else {
            putLe(b, type, 4);
            putLe(b, id, 4);
            putLe(b, version, 4);
            putLe(b, n, 4);
            putLe(b, static_cast<RTS_UI32>(second.size()), 4);
            putLe(b, static_cast<RTS_UI32>(vendor.size()), 4);
            if (fmt == Fmt::Info3) {
                putLe(b, static_cast<RTS_UI32>(serial.size()), 4);
                putLe(b, static_cast<RTS_UI32>(oem.size()), 4);
                putLe(b, flags, 4);
                b.push_back(static_cast<RTS_UI8>(intel));
                b.push_back(0);
                putLe(b, rtsBlk, 2);
                putLe(b, gwBlk, 2);
                putLe(b, nsVersion, 2);
            }
            putName(b, node);
            putName(b, second);
            putName(b, vendor);
            if (fmt == Fmt::Info3) {
                b.insert(b.end(), serial.begin(), serial.end());
                b.push_back(0);
                b.insert(b.end(), oem.begin(), oem.end());
            }
        }
        RTS_UI32 s = size >= 0 ? static_cast<RTS_UI32>(size) : static_cast<RTS_UI32>(b.size());
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<RTS_UI8>(s >> (8 * i));
        return b;
    }
};

Bytes content(RTS_UI32 count, const std::vector<Bytes> &records)
{
    Bytes b;
    putLe(b, count, 4);
    for (const Bytes &r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

// What one node callback received.
struct Seen
{
    int generation = 0;
    RTS_UINTPTR user = 0;
    Bytes node, parent;
    RTS_I32 channels = 0;
    RTS_UI32 type = 0, id = 0, version = 0;
    std::u16string name, second, vendor;
    std::string serial;
    bool oemNull = true;
    Bytes oem;
    ZADEZEZUNODEINFO info{};
    int completionsBefore = 0;
};
std::vector<Seen> g_seen;
std::atomic<int> *g_done = nullptr;

Bytes addrBytes(NODEADDRESS_OLD a)
{
    const RTS_UI8 *p = reinterpret_cast<const RTS_UI8 *>(a.pAddress);
    return Bytes(p, p + 2 * a.nLength);
}

Seen seenCommon(int gen, RTS_UINTPTR user, NODEADDRESS_OLD node, NODEADDRESS_OLD parent)
{
    Seen s;
    s.generation = gen;
    s.user = user;
    s.node = addrBytes(node);
    s.parent = addrBytes(parent);
    s.completionsBefore = g_done != nullptr ? g_done->load() : 0;
    return s;
}

void onNode1(RTS_UINTPTR u, NODEADDRESS_OLD n, NODEADDRESS_OLD p, RTS_I32 ch, RTS_UI32 id, RTS_WCHAR *name,
             RTS_WCHAR *target)
{
    Seen s = seenCommon(1, u, n, p);
    s.channels = ch;
    s.id = id;
    s.name = name;
    s.second = target;
    g_seen.push_back(s);
}

void onNode2(RTS_UINTPTR u, NODEADDRESS_OLD n, NODEADDRESS_OLD p, RTS_I32 ch, RTS_UI32 type, RTS_UI32 id,
             RTS_UI32 version, RTS_WCHAR *name, RTS_WCHAR *device, RTS_WCHAR *vendor)
{
    Seen s = seenCommon(2, u, n, p);
    s.channels = ch;
    s.type = type;
    s.id = id;
    s.version = version;
    s.name = name;
    s.second = device;
    s.vendor = vendor;
    g_seen.push_back(s);
}

void onNode3(RTS_UINTPTR u, NODEADDRESS_OLD n, NODEADDRESS_OLD p, ZADEZEZUNODEINFO *info, RTS_WCHAR *name,
             RTS_WCHAR *device, RTS_WCHAR *vendor, char *serial, RTS_UI8 *oem, RTS_UI32 oemLength)
{
    Seen s = seenCommon(3, u, n, p);
    s.info = *info;
    s.name = name;
    s.second = device;
    s.vendor = vendor;
    s.serial = serial;
    s.oemNull = oem == nullptr;
    if (oem != nullptr)
        s.oem.assign(oem, oem + oemLength);
    g_seen.push_back(s);
}

// Walks one reply content as the dispatch does.
void walk(Fmt fmt, RTS_UI32 gwVersion, const Bytes &c, int generation)
{
    cReplyMessage reply;
    reply.m_replyHeader.dwContentSize = static_cast<RTS_UI32>(c.size());
    reply.m_pBuffer = static_cast<RTS_UI8 *>(Allocate(c.size()));
    std::copy(c.begin(), c.end(), reply.m_pBuffer);
    reply.m_dwHeaderReceived = 16;
    reply.m_dwBufferReceived = static_cast<RTS_UI32>(c.size());
    PFNODEINFOCALLBACK pf = generation == 1 ? onNode1 : nullptr;
    PFNODEINFOCALLBACK2 pf2 = generation == 2 ? onNode2 : nullptr;
    PFNODEINFOCALLBACK3 pf3 = generation == 3 ? onNode3 : nullptr;
    // Each format through the walk that takes it at this version.
    if (fmt == Fmt::Info2 || (fmt == Fmt::Info3 && gwVersion > 0x1FFFF))
        CallResolveAddrAndBlkAddrCallbacks(&reply, gwVersion, 0x77, pf, pf2, pf3);
    else
        CallResolveAllCallbacks(&reply, gwVersion, 0x77, pf, pf2, pf3);
}

RTS_UI32 versionFor(Fmt f)
{
    return f == Fmt::Info1 ? 0x5u : f == Fmt::Info2 ? 0x10000u : 0x20000u;
}

class NodeRecords : public ::testing::Test
{
protected:
    void SetUp() override { g_seen.clear(); }
};

struct WalkCase
{
    const char *name;
    Fmt fmt;
    RTS_UI32 count;
    std::vector<Rec> records;
    size_t delivered;
};

Rec fmtRec(Fmt f)
{
    Rec r;
    r.fmt = f;
    return r;
}

Rec badName(Fmt f)
{
    Rec r = fmtRec(f);
    r.nodeLen = 2;  // the terminator is not where the length says
    return r;
}

Rec larger(Fmt f)
{
    Rec r = fmtRec(f);
    r.size = static_cast<long long>(fmtRec(f).bytes().size()) + 6;
    return r;
}

Rec addrSize(Fmt f, RTS_UI16 n)
{
    Rec r = fmtRec(f);
    r.nodeAddr = n;
    return r;
}

const WalkCase kWalks[] = {
    {"bad_second_of_three", Fmt::Info3, 3, {fmtRec(Fmt::Info3), badName(Fmt::Info3), fmtRec(Fmt::Info3)}, 1},
    {"bad_second_of_three_v1", Fmt::Info1, 3, {fmtRec(Fmt::Info1), badName(Fmt::Info1), fmtRec(Fmt::Info1)}, 1},
    {"count_above_records", Fmt::Info2, 5, {fmtRec(Fmt::Info2), fmtRec(Fmt::Info2)}, 2},
    {"count_below_records", Fmt::Info2, 1, {fmtRec(Fmt::Info2), fmtRec(Fmt::Info2)}, 1},
    {"larger_size_info1", Fmt::Info1, 2, {larger(Fmt::Info1), fmtRec(Fmt::Info1)}, 2},
    {"larger_size_info2", Fmt::Info2, 1, {larger(Fmt::Info2)}, 0},
    {"larger_size_info3", Fmt::Info3, 1, {larger(Fmt::Info3)}, 0},
    {"addr_minus_one_info1", Fmt::Info1, 1, {addrSize(Fmt::Info1, 0xFFFF)}, 0},
    {"addr_minus_one_info2", Fmt::Info2, 1, {addrSize(Fmt::Info2, 0xFFFF)}, 0},
    {"addr_16_info3", Fmt::Info3, 1, {addrSize(Fmt::Info3, 16)}, 0},
    {"addr_15_info3", Fmt::Info3, 1, {addrSize(Fmt::Info3, 15)}, 1},
};

class RecordWalk : public NodeRecords, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(RecordWalk, DeliversOnlyCheckedRecords)
{
    const WalkCase &c = GetParam();
    std::vector<Bytes> recs;
    for (const Rec &r : c.records)
        recs.push_back(r.bytes());
    Bytes body = content(c.count, recs);
    if (std::string(c.name) == "larger_size_info1")
        body.insert(body.begin() + 4 + static_cast<std::ptrdiff_t>(recs[0].size()), 6, 0xEE);  // the padding
    walk(c.fmt, versionFor(c.fmt), body, 3);
    EXPECT_EQ(g_seen.size(), c.delivered);
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NodeRecords, TruncatedRecordsAreNeverReadPastTheContent)
{
    for (Fmt f : {Fmt::Info1, Fmt::Info2, Fmt::Info3}) {
        Bytes full = content(1, {fmtRec(f).bytes()});
        for (size_t cut = 4; cut < full.size(); ++cut) {
            g_seen.clear();
            walk(f, versionFor(f), Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)), 3);
            EXPECT_TRUE(g_seen.empty()) << "cut at " << cut;
        }
    }
}

TEST_F(NodeRecords, HugeLengthsDoNotWrapTheSizeSum)
{
    Rec r = fmtRec(Fmt::Info3);
    Bytes b = r.bytes();
    // Lengths whose 32-bit sum with the fixed part wraps to the record's real size.
    RTS_UI32 wrap = 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        b[100 + i] = static_cast<RTS_UI8>(wrap >> (8 * i));
    walk(Fmt::Info3, 0x20000, content(1, {b}), 3);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(NodeRecords, ReversedSizeOfAnOlderRecordIsTurnedRound)
{
    Rec r = fmtRec(Fmt::Info1);
    r.size = 0x00010000;  // bytes 00 00 01 00: 256 the other way round
    Bytes rec = r.bytes();
    ASSERT_LE(rec.size(), 256u);
    rec.resize(256, 0xEE);
    walk(Fmt::Info1, 5, content(1, {rec}), 1);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].name, u"plc");
}

TEST_F(NodeRecords, OemDataAndSerialNumber)
{
    Rec noOem = fmtRec(Fmt::Info3);
    noOem.oem.clear();
    Rec noSerial = fmtRec(Fmt::Info3);
    noSerial.serial.clear();
    walk(Fmt::Info3, 0x20000, content(2, {noOem.bytes(), noSerial.bytes()}), 3);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_TRUE(g_seen[0].oemNull);
    EXPECT_EQ(g_seen[0].serial, "SN1");
    EXPECT_EQ(g_seen[1].serial, "");
    EXPECT_FALSE(g_seen[1].oemNull);
    EXPECT_EQ(g_seen[1].oem, (Bytes{0xA1, 0xA2})) << "one byte behind the vendor name's terminator";
}

// The callback matrix: every record format to every generation.
struct MatrixCase
{
    const char *name;
    Fmt fmt;
    int generation;
};

const MatrixCase kMatrix[] = {
    {"info1_gen1", Fmt::Info1, 1}, {"info1_gen2", Fmt::Info1, 2}, {"info1_gen3", Fmt::Info1, 3},
    {"info2_gen1", Fmt::Info2, 1}, {"info2_gen2", Fmt::Info2, 2}, {"info2_gen3", Fmt::Info2, 3},
    {"info3_gen1", Fmt::Info3, 1}, {"info3_gen2", Fmt::Info3, 2}, {"info3_gen3", Fmt::Info3, 3},
};

class CallbackMatrix : public NodeRecords, public ::testing::WithParamInterface<MatrixCase>
{
};

TEST_P(CallbackMatrix, HandsOnTheFieldsTheRecordHas)
{
    const MatrixCase &c = GetParam();
    walk(c.fmt, versionFor(c.fmt), content(1, {fmtRec(c.fmt).bytes()}), c.generation);
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen &s = g_seen[0];
    EXPECT_EQ(s.generation, c.generation);
    EXPECT_EQ(s.user, 0x77u);
    EXPECT_EQ(s.node, (Bytes{0x00, 0x01, 0x01, 0x01}));
    EXPECT_EQ(s.parent, (Bytes{0x00, 0x02}));
    EXPECT_EQ(s.name, u"plc");
    EXPECT_EQ(s.second, u"dev") << "target or device name";
    bool has2 = c.fmt != Fmt::Info1, has3 = c.fmt == Fmt::Info3;
    if (c.generation == 1) {
        EXPECT_EQ(s.channels, 4);
        EXPECT_EQ(s.id, 0x2002u);
    } else if (c.generation == 2) {
        EXPECT_EQ(s.type, has2 ? 0x1001u : 0u);
        EXPECT_EQ(s.version, has2 ? 0x3003u : 0u);
        EXPECT_EQ(s.vendor, has2 ? u"ven" : u"");
    } else {
        EXPECT_EQ(s.info.dwRtsMaxChannels, 4u);
        EXPECT_EQ(s.info.dwTargetId, 0x2002u);
        EXPECT_EQ(s.info.dwTargetType, has2 ? 0x1001u : 0u);
        EXPECT_EQ(s.info.dwTargetVersion, has2 ? 0x3003u : 0u);
        EXPECT_EQ(s.info.dwFlags, has3 ? 0x55u : 0u);
        EXPECT_EQ(s.info.byIntelByteOrder, has3 ? 1 : 255);
        EXPECT_EQ(s.info.byByte, 0);
        EXPECT_EQ(s.info.wRtsBlkDrvType, has3 ? 2 : 0);
        EXPECT_EQ(s.info.wGwBlkDrvType, has3 ? 3 : 0);
        EXPECT_EQ(s.info.wGwRtsNsVersion, has3 ? 0x103 : 0);
        EXPECT_EQ(s.info.dwZaDezezuGwVersion, versionFor(c.fmt));
        EXPECT_EQ(s.vendor, has2 ? u"ven" : u"");
        EXPECT_EQ(s.serial, has3 ? "SN1" : "");
        EXPECT_EQ(s.oemNull, !has3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CallbackMatrix, ::testing::ValuesIn(kMatrix),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NodeRecords, RecordsAtOddPositionsAreDeliveredAligned)
{
    Rec odd = fmtRec(Fmt::Info3);
    odd.serial = "SN12";  // an odd record size puts the next one at an odd offset
    Rec next = fmtRec(Fmt::Info3);
    next.node = u"second";
    ASSERT_EQ(odd.bytes().size() % 2, 1u);
    walk(Fmt::Info3, 0x20000, content(2, {odd.bytes(), next.bytes()}), 3);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].name, u"second");
}

TEST_F(NodeRecords, AnOlderRecordAtAnOddPositionClaimingMoreThanTheReplyHoldsIsCopiedOnlyAsFarAsItGoes)
{
    // The first record's odd size puts the second at an odd offset; the second claims 200
    // bytes more than are left. Both are delivered, and nothing is read past the content.
    Rec first = fmtRec(Fmt::Info1);
    first.size = static_cast<long long>(fmtRec(Fmt::Info1).bytes().size()) + 1;
    Bytes firstBytes = first.bytes();
    firstBytes.push_back(0);
    Rec second = fmtRec(Fmt::Info1);
    second.node = u"second";
    second.size = static_cast<long long>(second.bytes().size()) + 200;
    walk(Fmt::Info1, 0x5, content(2, {firstBytes, second.bytes()}), 1);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].name, u"second");
}

// ---- resolves through the gateway ----

class Resolve : public ZaDezezu
{
protected:
    void SetUp() override
    {
        g_seen.clear();
        ASSERT_EQ(start(), ERR_OK);
        drv.bridge([this](ctlsim::GatewayServer &s) { s.script().major = m_major, s.script().minor = m_minor; });
        ASSERT_EQ(drv.registerDriver(), ERR_OK);
    }
    void TearDown() override
    {
        g_done = nullptr;
        ZaDezezu::TearDown();
    }

    RTS_HANDLE connected(RTS_UI16 major, RTS_UI16 minor = 0)
    {
        m_major = major;
        m_minor = minor;
        drv.holdReplies(false);
        RTS_HANDLE h = nullptr;
        EXPECT_EQ(connect(drv, &h), ERR_OK);
        drv.holdReplies(true);
        conn = drv.lastConnection();
        return h;
    }

    ASYNCRESULT *record()
    {
        rec = ASYNCRESULT{};
        rec.pUser = &done;
        rec.pfCallback = countCompletion;
        g_done = &done;
        return &rec;
    }

    // Ends a completed request of whatever kind.
    static RTS_RESULT endAny(ASYNCRESULT *a)
    {
        cRequest::REQUESTTYPE type;
        {
            cLock lock;
            cRequest *req = s_RequestList.GetRequest(a->ulRequestId);
            if (req == nullptr)
                return ERR_PARAMETER;
            type = req->GetType();
        }
        return EndRequest(a, type, nullptr, nullptr);
    }

    Bytes lastRequestContent() const
    {
        auto r = drv.requests(conn);
        return r.empty() ? Bytes{} : r.back().content;
    }

    FakeCommDriver drv;
    RTS_HANDLE conn = nullptr;
    ASYNCRESULT rec{};
    std::atomic<int> done{0};
    RTS_UI16 m_major = 2, m_minor = 0;
};

TEST_F(Resolve, PackagesFollowTheGatewayVersion)
{
    RTS_HANDLE v2 = connected(2);
    RTS_HANDLE conn2 = conn;
    RTS_HANDLE v1 = connected(1);
    RTS_HANDLE conn1 = conn;
    RTS_WCHAR name[] = u"plc";
    RTS_UI8 addr[30];
    for (int i = 0; i < 30; ++i)
        addr[i] = static_cast<RTS_UI8>(0x40 + i);
    RTS_UI8 ip[8] = {10, 0, 0, 7, 0x99, 0x99, 0x99, 0x99};
    struct Row
    {
        const char *name;
        std::function<RTS_RESULT(ASYNCRESULT *)> begin;
        RTS_HANDLE conn;
        Bytes expected;
    };
    Bytes nameV2 = {0, 1, 0, 0, 0, 0, 0, 0, 'p', 0, 'l', 0, 'c', 0, 0, 0};
    Bytes addrV1(34, 0), addrV2(40, 0);
    for (Bytes *b : {&addrV1, &addrV2}) {
        (*b)[0] = 15;
        std::copy(addr, addr + 30, b->begin() + 4);
    }
    addrV2[36] = 0x10;
    std::vector<Row> rows = {
        {"scan_v1", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveAllNodes3(v1, 0, 1, onNode3, a); },
         conn1, {0}},
        {"scan_v2", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveAllNodes3(v2, 5000, 1, onNode3, a); },
         conn2, {0, 0, 0, 0, 0x88, 0x13, 0, 0}},
        {"name_v1", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveName(name, v1, 1, onNode1, a); },
         conn1, {0, 0, 'p', 0, 'l', 0, 'c', 0, 0, 0}},
        {"name_v2_first_node",
         [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveName3(name, v2, 0, 1, 1, onNode3, a); }, conn2,
         nameV2},
        {"address_v1", [&](ASYNCRESULT *a) { return ZADezezuBeginResolveAddress(15, addr, v1, 1, onNode2, a); },
         conn1, addrV1},
        {"address_v2", [&](ASYNCRESULT *a) { return ZADezezuBeginResolveAddress3(15, addr, v2, 16, 1, onNode3, a); },
         conn2, addrV2},
        {"blkdrv_v1",
         [&](ASYNCRESULT *a) { return ZADezezuBeginResolveBlockDriverAddress(2, 1, 32, ip, v1, 1, onNode2, a); },
         conn1, {2, 1, 0, 32, 10, 0, 0, 7, 0, 0, 0, 0}},
        {"blkdrv_v2",
         [&](ASYNCRESULT *a) { return ZADezezuBeginResolveBlockDriverAddress3(2, 1, 32, ip, v2, 7, 1, onNode3, a); },
         conn2, {2, 1, 0, 32, 10, 0, 0, 7, 0, 0, 0, 0, 7, 0, 0, 0}},
    };
    std::vector<ASYNCRESULT> records;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASYNCRESULT a{};
        ASSERT_EQ(r.begin(&a), ERR_PENDING);
        records.push_back(a);
        conn = r.conn;
        EXPECT_EQ(lastRequestContent(), r.expected);
        EXPECT_EQ(drv.requests(conn).back().group, 257);
    }
    EXPECT_EQ(ZADezezuDisconnectFromGateway(v1), ERR_OK);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(v2), ERR_OK);
    for (ASYNCRESULT &a : records)
        EXPECT_EQ(endAny(&a), 456u);
}

TEST_F(Resolve, RefusalsLeaveNothingRegistered)
{
    RTS_HANDLE v2 = connected(2);
    RTS_HANDLE conn2 = conn;
    RTS_HANDLE v1 = connected(1);
    std::u16string longest(255, u'x'), tooLong(256, u'x');
    RTS_UI8 addr[32] = {};
    struct Row
    {
        const char *name;
        std::function<RTS_RESULT(ASYNCRESULT *)> begin;
        RTS_RESULT expected;
    };
    std::vector<Row> rows = {
        {"time_out_to_v1", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveAllNodes3(v1, 5000, 1, onNode3, a); }, 458},
        {"first_node_to_v1",
         [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveName3(longest.data(), v1, 0, 1, 1, onNode3, a); }, 458},
        {"name_256", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveName3(tooLong.data(), v2, 0, 0, 1, onNode3, a); }, 2},
        {"components_16", [&](ASYNCRESULT *a) { return ZADezezuBeginResolveAddress3(16, addr, v2, 0, 1, onNode3, a); }, 2},
        {"bits_65", [&](ASYNCRESULT *a) { return ZADezezuBeginResolveBlockDriverAddress3(2, 0, 65, addr, v2, 0, 1, onNode3, a); }, 2},
        {"no_callback", [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveAllNodes3(v2, 0, 1, nullptr, a); }, 2},
        {"no_record", [&](ASYNCRESULT *) { return ZADezezuBeginIncrementalResolveAllNodes3(v2, 0, 1, onNode3, nullptr); }, 2},
        {"unknown_gateway",
         [&](ASYNCRESULT *a) { return ZADezezuBeginIncrementalResolveAllNodes3(reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(5)), 0, 1, onNode3, a); }, 456},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASYNCRESULT a{};
        EXPECT_EQ(r.begin(&a), r.expected);
        EXPECT_EQ(s_RequestList.pFirst, nullptr);
    }
    ASYNCRESULT a{};
    ASSERT_EQ(ZADezezuBeginIncrementalResolveName3(longest.data(), v2, 0, 0, 1, onNode3, &a), ERR_PENDING);
    conn = conn2;
    EXPECT_EQ(lastRequestContent().size(), 2u * 255 + 10);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(v2), ERR_OK);
    EXPECT_EQ(ZADezezuEndIncrementalResolveName(&a), 456u);
}

TEST_F(Resolve, NodesOfTheFinalReplyComeBeforeTheCompletion)
{
    RTS_HANDLE gw = connected(2);
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(gw, 1000, 0x99, onNode3, record()), ERR_PENDING);
    Rec second = fmtRec(Fmt::Info3);
    second.node = u"other";
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 2, 0, content(1, {fmtRec(Fmt::Info3).bytes()})));
    commCycle();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(done.load(), 0) << "a partial reply keeps the resolve open";
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 1, 0, content(1, {second.bytes()})));
    commCycle();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].name, u"other");
    EXPECT_EQ(g_seen[1].user, 0x99u);
    EXPECT_EQ(g_seen[1].completionsBefore, 0);
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&rec), ERR_OK);
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&rec), ERR_PARAMETER) << "a second End";
}

TEST_F(Resolve, NameResolveThroughAnOlderGatewayReportsVersion5)
{
    RTS_HANDLE gw = connected(1);
    RTS_WCHAR name[] = u"plc";
    ASSERT_EQ(ZADezezuBeginIncrementalResolveName3(name, gw, 0, 0, 1, onNode3, record()), ERR_PENDING);
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 1, 0, content(1, {fmtRec(Fmt::Info1).bytes()})));
    commCycle();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].info.dwZaDezezuGwVersion, 5u);
    EXPECT_EQ(g_seen[0].info.byIntelByteOrder, 255);
    EXPECT_EQ(ZADezezuEndIncrementalResolveName(&rec), ERR_OK);
}

TEST_F(Resolve, ErrorRepliesAndEmptyFinalReply)
{
    RTS_HANDLE gw = connected(2);
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(gw, 0, 1, onNode3, record()), ERR_PENDING);
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 2, 0x0106, content(1, {fmtRec(Fmt::Info3).bytes()})));
    commCycle();
    EXPECT_EQ(log.count("ZaDezezu: Received a partial reply for resolve request with result=0x106. The reply is ignored."), 1u);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(done.load(), 0);
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 1, 0x0106, {}));
    commCycle();
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&rec), ERR_FAILED);

    done = 0;
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(gw, 0, 1, onNode3, record()), ERR_PENDING);
    drv.inject(conn, ctlsim::encodeGatewayReply(rec.ulRequestId, 1, 0, {}));
    commCycle();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&rec), ERR_OK);
}

TEST_F(Resolve, AdjustNamesTheAdjustRequestWhichItsReplyFrees)
{
    RTS_HANDLE v1 = connected(1);
    RTS_HANDLE v2 = connected(2);
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(v1, 0, 1, onNode3, record()), ERR_PENDING);
    ASYNCRESULT copy = rec;
    EXPECT_EQ(ZADezezuAdjustIncrementalResolveAllNodesTimeout(100, &copy), 459u);
    EXPECT_EQ(ZADezezuAdjustResolveAddressTimeout(100, &copy), 454u) << "another kind";
    EXPECT_EQ(ZADezezuAdjustIncrementalResolveAllNodesTimeout(100, nullptr), ERR_PARAMETER);

    ASYNCRESULT resolve{};
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(v2, 1000, 1, onNode3, &resolve), ERR_PENDING);
    ASYNCRESULT adjust = resolve;
    EXPECT_EQ(ZADezezuAdjustIncrementalResolveAllNodesTimeout(250, &adjust), ERR_OK);
    EXPECT_NE(adjust.ulRequestId, resolve.ulRequestId);
    Bytes expected;
    putLe(expected, resolve.ulRequestId, 4);
    putLe(expected, 250, 4);
    EXPECT_EQ(lastRequestContent(), expected);
    EXPECT_EQ(drv.requests(conn).back().sub, 6);
    drv.inject(conn, ctlsim::encodeGatewayReply(adjust.ulRequestId, 1, 0, {}));
    commCycle();
    {
        cLock lock;
        EXPECT_EQ(s_RequestList.GetRequest(adjust.ulRequestId), nullptr) << "freed by its reply";
    }
    drv.inject(conn, ctlsim::encodeGatewayReply(resolve.ulRequestId, 1, 0, {}));
    commCycle();
    EXPECT_EQ(ZADezezuAdjustIncrementalResolveAllNodesTimeout(100, &resolve), 454u) << "complete";
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&resolve), ERR_OK);

    // An adjust request whose gateway goes is freed, not left for an End nobody calls.
    ASSERT_EQ(ZADezezuBeginIncrementalResolveAllNodes3(v2, 1000, 1, onNode3, &resolve), ERR_PENDING);
    adjust = resolve;
    EXPECT_EQ(ZADezezuAdjustIncrementalResolveAllNodesTimeout(250, &adjust), ERR_OK);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(v2), ERR_OK);
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&resolve), 456u);
    {
        cLock lock;
        EXPECT_EQ(s_RequestList.GetRequest(adjust.ulRequestId), nullptr);
    }
    EXPECT_EQ(ZADezezuDisconnectFromGateway(v1), ERR_OK);
    EXPECT_EQ(ZADezezuEndIncrementalResolveAllNodes(&rec), 456u);
}

} // namespace
} // namespace zdtest
