// The gateway: its logic in process against hand-typed fixtures, and behind its loopback
// listener for a raw client that exchanges versions, opens a channel and sends on it.
#include "Fixture.h"
#include "ctlsim/Gateway.h"
#include "ctlsim/GatewayShm.h"
#include "ctlsim/V3Responder.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>

using ctlsim::Bytes;
using ctlsim::GatewayRequest;
using ctlsim::GatewayServer;

namespace {

const Bytes kNode = ctlsim::tcpNodeAddress(11740);

Bytes feed(GatewayServer &g, const Bytes &in, std::vector<std::string> &v)
{
    Bytes out;
    EXPECT_TRUE(g.feed(in.data(), in.size(), out, v));
    return out;
}

Bytes u32le(std::uint32_t a, std::uint32_t b = 0, bool two = false)
{
    Bytes out;
    for (std::uint32_t x : two ? std::vector<std::uint32_t>{a, b} : std::vector<std::uint32_t>{a})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    return out;
}

TEST(SimGateway, FixturesAndTheVersionExchange)
{
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeGatewayRequest({1, 1, 0x0837217D, {2, 0, 0, 0}})),
              ctlsim::hex(fixture("gw_version_request.hex")));
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeGatewayOpen(kNode, 0x1000, "ab")), ctlsim::hex(fixture("gw_open_channel.hex")));

    struct Case
    {
        const char *what;
        std::function<void(GatewayServer::Script &)> script;
        Bytes versionReply;
        Bytes secondReply;
    } cases[] = {
        {"2.0", [](GatewayServer::Script &) {}, fixture("gw_version_reply.hex"),
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"0.5", [](GatewayServer::Script &s) { s.major = 0, s.minor = 5; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {0, 0, 5, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"2.1 with a refused second step", [](GatewayServer::Script &s) { s.minor = 1, s.secondStepResult = 7; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {2, 0, 1, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 7, {})},
        {"3 bytes", [](GatewayServer::Script &s) { s.wrongVersionSize = true; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {2, 0, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"refused", [](GatewayServer::Script &s) { s.versionResult = 4; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 4, {2, 0, 0, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GatewayServer g;
        c.script(g.script());
        std::vector<std::string> v;
        EXPECT_EQ(ctlsim::hex(feed(g, fixture("gw_version_request.hex"), v)), ctlsim::hex(c.versionReply));
        EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({1, 2, 0x0837217D, {}}), v)),
                  ctlsim::hex(c.secondReply));
        EXPECT_TRUE(feed(g, ctlsim::encodeGatewayRequest({1, 16, 9, {}}), v).empty());  // keepalive
        EXPECT_TRUE(v.empty());
    }
}

TEST(SimGateway, OpensSendsToTheNodeAndClosesAChannel)
{
    GatewayServer g;
    g.script().bigEndianNode = true;
    ctlsim::V3Responder node;
    g.setMessageHandler([&](const Bytes &address, const Bytes &m) {
        EXPECT_EQ(address, kNode);
        std::vector<std::string> ignored;
        return node.handle(m, ignored);
    });
    std::vector<std::string> v;
    // Requests split across feeds arrive whole.
    Bytes open = ctlsim::encodeGatewayRequest({3, 1, 5, fixture("gw_open_channel.hex")});
    Bytes out;
    EXPECT_TRUE(g.feed(open.data(), 10, out, v));
    EXPECT_TRUE(out.empty());
    out = feed(g, Bytes(open.begin() + 10, open.end()), v);
    Bytes granted = u32le(0x100, 0x1000, true);
    granted.insert(granted.end(), {1, 0, 0, 0});
    EXPECT_EQ(ctlsim::hex(out), ctlsim::hex(ctlsim::encodeGatewayReply(5, 1, 0, granted)));

    EXPECT_EQ(g.openChannels(), 1u);

    ctlsim::V3Writer w(true, 0, 1, 1);
    Bytes request = w.finish();
    Bytes send = u32le(0x100, static_cast<std::uint32_t>(request.size()), true);
    send.insert(send.end(), request.begin(), request.end());
    std::vector<std::string> ignored;
    ctlsim::V3Responder same;
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 3, 6, send}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(6, 1, 0, same.handle(request, ignored))));
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 2, 7, u32le(0x100)}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(7, 1, 0, {})));
    EXPECT_EQ(g.openChannels(), 0u);
    EXPECT_TRUE(v.empty());
    // The channel is gone: a send on it is refused and reported.
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 3, 8, send}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(8, 1, 1, {})));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].rfind("channel request for an unknown channel", 0), 0u);
}

TEST(SimGateway, BrokenStreamsAreViolationsThatEndTheConnection)
{
    Bytes badMagic = fixture("gw_version_request.hex");
    badMagic[3] = 0xB7;
    Bytes oversized = ctlsim::encodeGatewayRequest({1, 1, 1, {}});
    oversized[14] = 0x20;  // 0x200000 content bytes announced
    struct Case
    {
        Bytes bytes;
        const char *violation;
    } cases[] = {{badMagic, "gateway request with the magic 6B 6A 77 B7"},
                 {oversized, "gateway request with 2097152 content bytes"}};
    for (const Case &c : cases) {
        GatewayServer g;
        std::vector<std::string> v;
        Bytes out;
        EXPECT_FALSE(g.feed(c.bytes.data(), c.bytes.size(), out, v));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(v, std::vector<std::string>{c.violation});
    }
}

TEST(SimGateway, AnswersARawClientOverTcp)
{
    ctlsim::GatewayTcp gateway([](GatewayServer &g) { g.script().commBuffer = 0x800; });
    int fd = connectTo(gateway.port());
    auto exchange = [&](const Bytes &request, std::size_t expected) {
        writeAll(fd, request);
        return ctlsim::hex(readFor(fd, expected));
    };
    EXPECT_EQ(exchange(fixture("gw_version_request.hex"), 20), ctlsim::hex(fixture("gw_version_reply.hex")));
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({1, 2, 0x0837217D, {}}), 16),
              ctlsim::hex(ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})));
    Bytes granted = u32le(0x100, 0x800, true);
    granted.insert(granted.end(), {0, 0, 0, 0});
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({3, 1, 2, fixture("gw_open_channel.hex")}), 28),
              ctlsim::hex(ctlsim::encodeGatewayReply(2, 1, 0, granted)));
    Bytes send = u32le(0x100, 3, true);
    send.insert(send.end(), {'a', 'b', 'c'});
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({3, 3, 3, send}), 19),
              ctlsim::hex(ctlsim::encodeGatewayReply(3, 1, 0, {'a', 'b', 'c'})));
    ::close(fd);
    EXPECT_TRUE(gateway.violations().empty());
}


// ---- name service ----

ctlsim::GatewayNode fixtureNode(int format)
{
    ctlsim::GatewayNode n;
    n.maxChannels = 4;
    n.address = {0x2D, 0xDC, 0x7F, 0x00, 0x00, 0x01};
    n.targetId = 0x12345678;
    n.nodeName = u"ab";
    if (format == 1) {
        n.deviceName = u"T";
        return n;
    }
    n.targetType = 0x1006;
    n.targetVersion = 0x03050F00;
    n.deviceName = u"D";
    n.vendorName = u"V";
    if (format == 3) {
        n.parent = {0x00, 0x01};
        n.serialNumber = "S1";
        n.oemData = {0xAA, 0xBB};
        n.flags = 0x11;
        n.intelByteOrder = true;
        n.rtsBlkDrvType = 2;
        n.gwBlkDrvType = 2;
        n.gwRtsNsVersion = 0x0400;
    }
    return n;
}

TEST(SimGatewayNodes, RecordFixturesEncodedAndDecoded)
{
    const char *files[] = {"gw_nsnodeinfo.hex", "gw_nsnodeinfo2.hex", "gw_nsnodeinfo3.hex"};
    for (int format = 1; format <= 3; ++format) {
        SCOPED_TRACE(format);
        Bytes expected = fixture(files[format - 1]);
        EXPECT_EQ(ctlsim::hex(ctlsim::encodeNodeInfo(fixtureNode(format), format)), ctlsim::hex(expected));
        ctlsim::GatewayNode decoded;
        size_t size = 0;
        ASSERT_EQ(ctlsim::decodeNodeInfo(expected, 0, format, decoded, size), "");
        EXPECT_EQ(size, expected.size());
        EXPECT_TRUE(decoded == fixtureNode(format));
        // A name that does not end at its length, or a record cut short, is refused.
        Bytes broken = expected;
        broken[format == 1 ? 76 : 84] = 3;
        EXPECT_NE(ctlsim::decodeNodeInfo(broken, 0, format, decoded, size), "");
        Bytes cut(expected.begin(), expected.end() - 1);
        EXPECT_NE(ctlsim::decodeNodeInfo(cut, 0, format, decoded, size), "");
    }
}

struct GwReply
{
    std::uint32_t id;
    std::uint16_t type;
    std::uint16_t result;
    Bytes content;
};

std::vector<GwReply> replies(const Bytes &stream)
{
    std::vector<GwReply> out;
    size_t at = 0;
    while (at + 16 <= stream.size()) {
        auto le32 = [&](size_t p) {
            return stream[p] | (stream[p + 1] << 8) | (stream[p + 2] << 16) | (std::uint32_t(stream[p + 3]) << 24);
        };
        std::uint32_t size = le32(at + 12);
        out.push_back({le32(at + 4), static_cast<std::uint16_t>(stream[at + 8] | (stream[at + 9] << 8)),
                       static_cast<std::uint16_t>(stream[at + 10] | (stream[at + 11] << 8)),
                       Bytes(stream.begin() + at + 16, stream.begin() + at + 16 + size)});
        at += 16 + size;
    }
    EXPECT_EQ(at, stream.size());
    return out;
}

// The records of a resolve reply's content, decoded.
std::vector<ctlsim::GatewayNode> nodesOf(const Bytes &content, int format)
{
    std::vector<ctlsim::GatewayNode> out;
    size_t at = 4;
    while (at < content.size()) {
        ctlsim::GatewayNode n;
        size_t size = 0;
        EXPECT_EQ(ctlsim::decodeNodeInfo(content, at, format, n, size), "");
        if (size == 0)
            break;
        out.push_back(n);
        at += size;
    }
    return out;
}

struct ResolveCase
{
    const char *name;
    std::uint16_t major, minor;
    std::uint16_t sub;
    std::function<Bytes(std::uint32_t version)> content;
    std::vector<std::u16string> expected;  // node names found
    int format;
};

TEST(SimGatewayNodes, ResolvesByKindAndVersion)
{
    ctlsim::GatewayNode a = fixtureNode(3), b = fixtureNode(3), c = fixtureNode(3);
    b.nodeName = u"other";
    b.address = {0x00, 0x07};
    b.blkDrvAddress = {0xC0, 0xA8, 0x01, 0x0A};
    c.address = {0x00, 0x09};
    const ResolveCase cases[] = {
        {"scan_20", 2, 0, 1, [](std::uint32_t v) { return ctlsim::encodeResolveAll(v, 500); }, {u"ab", u"other", u"ab"}, 3},
        {"scan_10", 1, 0, 1, [](std::uint32_t v) { return ctlsim::encodeResolveAll(v, 0); }, {u"ab", u"other", u"ab"}, 2},
        {"scan_05", 0, 5, 1, [](std::uint32_t v) { return ctlsim::encodeResolveAll(v, 0); }, {u"ab", u"other", u"ab"}, 1},
        {"name_first_20", 2, 0, 2, [](std::uint32_t v) { return ctlsim::encodeResolveName(v, u"ab", true, 0); }, {u"ab"}, 3},
        {"name_all_20", 2, 0, 2, [](std::uint32_t v) { return ctlsim::encodeResolveName(v, u"ab", false, 0); }, {u"ab", u"ab"}, 3},
        {"name_10", 1, 0, 2, [](std::uint32_t v) { return ctlsim::encodeResolveName(v, u"other", false, 0); }, {u"other"}, 1},
        {"address_20", 2, 0, 3, [](std::uint32_t v) { return ctlsim::encodeResolveAddress(v, {0x00, 0x07}, 0); }, {u"other"}, 3},
        {"address_05", 0, 5, 3, [](std::uint32_t v) { return ctlsim::encodeResolveAddress(v, {0x00, 0x09}, 0); }, {u"ab"}, 2},
        {"blkdrv_20", 2, 0, 5, [](std::uint32_t v) { return ctlsim::encodeResolveBlkDrvAddress(v, 1, 0, 32, {0xC0, 0xA8, 0x01, 0x0A}, 9); }, {u"other"}, 3},
        {"blkdrv_10_none", 1, 0, 5, [](std::uint32_t v) { return ctlsim::encodeResolveBlkDrvAddress(v, 1, 0, 32, {1, 2, 3, 4}, 0); }, {}, 2},
    };
    for (const auto &rc : cases) {
        SCOPED_TRACE(rc.name);
        for (size_t perPartial : {size_t{0}, size_t{1}}) {
            GatewayServer g;
            g.script().major = rc.major;
            g.script().minor = rc.minor;
            g.script().nodes = {a, b, c};
            g.script().nodesPerPartial = perPartial;
            g.script().progressReply = perPartial == 1;
            std::vector<std::string> v;
            auto out = replies(feed(g, ctlsim::encodeGatewayRequest({257, rc.sub, 42, rc.content(g.version())}), v));
            EXPECT_TRUE(v.empty()) << v.front();
            ASSERT_FALSE(out.empty());
            std::vector<std::u16string> names;
            for (size_t i = 0; i < out.size(); ++i) {
                EXPECT_EQ(out[i].id, 42u);
                EXPECT_EQ(out[i].result, 0);
                if (out[i].type == ctlsim::kGwProgress) {
                    EXPECT_EQ(i, 0u);
                    EXPECT_EQ(out[i].content, ctlsim::encodeGatewayStatus(0, static_cast<std::int32_t>(rc.expected.size()), 32, 0));
                    continue;
                }
                EXPECT_EQ(out[i].type, i + 1 == out.size() ? ctlsim::kGwFinal : ctlsim::kGwPartial);
                for (const auto &n : nodesOf(out[i].content, rc.format))
                    names.push_back(n.nodeName);
            }
            EXPECT_EQ(names, rc.expected);
        }
    }
}

TEST(SimGatewayNodes, ScriptedResultsRefusalsAndNotifications)
{
    GatewayServer g;
    std::vector<std::string> v;
    g.script().resolveResult = 0x0106;
    auto out = replies(feed(g, ctlsim::encodeGatewayRequest({257, 1, 7, ctlsim::encodeResolveAll(0x20000, 0)}), v));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].result, 0x0106);
    EXPECT_TRUE(v.empty());

    // Content of the wrong size for the version is a violation answered with 1.
    out = replies(feed(g, ctlsim::encodeGatewayRequest({257, 1, 8, ctlsim::encodeResolveAll(0x10000, 0)}), v));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].result, 1);
    EXPECT_EQ(v.size(), 1u);

    // Adjusting is a 2.0 service; a notification goes out ahead of the next reply.
    v.clear();
    g.notify(3, 4, {9, 9});
    Bytes adjust = {7, 0, 0, 0, 0x10, 0x27, 0, 0};
    Bytes stream = feed(g, ctlsim::encodeGatewayRequest({257, 6, 9, adjust}), v);
    out = replies(stream);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(ctlsim::hex(Bytes(stream.begin(), stream.begin() + 18)),
              "6B 6A 77 B6 00 00 00 00 01 01 03 04 02 00 00 00 09 09");
    EXPECT_EQ(out[1].id, 9u);
    EXPECT_EQ(out[1].type, ctlsim::kGwFinal);
    EXPECT_TRUE(out[1].content.empty());
    EXPECT_TRUE(v.empty());
    g.script().major = 1;
    replies(feed(g, ctlsim::encodeGatewayRequest({257, 6, 10, adjust}), v));
    EXPECT_EQ(v.size(), 1u);

    // Per-test scripts answer in place of the name service.
    g.script().resolveReplies = [](const GatewayRequest &r) {
        return std::vector<Bytes>{ctlsim::encodeGatewayReply(r.requestId, ctlsim::kGwFinal, 0, {1, 0, 0, 0, 5})};
    };
    out = replies(feed(g, ctlsim::encodeGatewayRequest({257, 1, 11, {0}}), v));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].content, (Bytes{1, 0, 0, 0, 5}));
}


// ---- shared memory ----

// The driver's side of the service channel and one slot's data memories, written by hand.
class ShmWriter
{
public:
    explicit ShmWriter(const std::string &name) : m_name("/" + name)
    {
        m_service = static_cast<std::uint32_t *>(map(m_name, ctlsim::GatewayShm::kServiceSize, false));
    }
    ~ShmWriter()
    {
        if (m_service != nullptr)
            ::munmap(m_service, ctlsim::GatewayShm::kServiceSize);
        for (auto &m : m_data) {
            ::munmap(m.second, ctlsim::GatewayShm::kDataSize);
            ::shm_unlink(m.first.c_str());
        }
    }
    static void *map(const std::string &name, size_t size, bool create)
    {
        int fd = ::shm_open(name.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return nullptr;
        if (create && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            ADD_FAILURE() << "cannot size " << name;
        void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return p == MAP_FAILED ? nullptr : p;
    }
    std::uint32_t &at(size_t offset) { return m_service[offset / 4]; }
    std::uint32_t &slot(int n, size_t offset) { return at(16 + 28 * static_cast<size_t>(n) + offset); }
    std::uint8_t *createData(int n, const char *direction)
    {
        std::string name = m_name + "_" + std::to_string(n) + "_" + direction;
        auto *p = static_cast<std::uint8_t *>(map(name, ctlsim::GatewayShm::kDataSize, true));
        m_data.emplace_back(name, p);
        return p;
    }
    bool ok() const { return m_service != nullptr; }

private:
    std::string m_name;
    std::uint32_t *m_service = nullptr;
    std::vector<std::pair<std::string, std::uint8_t *>> m_data;
};

std::string shmName(const char *what)
{
    return "ctlsim_test_" + std::to_string(::getpid()) + "_" + what;
}

TEST(SimGatewayShm, WriterWalksASlotThroughBothHandshakes)
{
    const std::string name = shmName("walk");
    ctlsim::GatewayShm gw(name, [](GatewayServer &g) { g.script().major = 1, g.script().minor = 0; }, false);
    ShmWriter w(name);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.at(0), ctlsim::GatewayShm::kMagic1);
    EXPECT_EQ(w.at(4), ctlsim::GatewayShm::kMagic2);
    const int n = 3;
    w.slot(n, 24) = 1;  // requested: the gateway waits for the memories
    gw.poll();
    EXPECT_EQ(gw.slotState(n), 1u);
    std::uint8_t *toGw = w.createData(n, "ToGateway");
    std::uint8_t *toZa = w.createData(n, "ToZaDezezu");
    ASSERT_NE(toGw, nullptr);
    ASSERT_NE(toZa, nullptr);
    w.slot(n, 24) = 2;
    gw.poll();
    EXPECT_EQ(gw.slotState(n), 3u) << "accepted";

    // Driver to gateway: data, length, offset, then ready.
    Bytes request = ctlsim::encodeGatewayRequest({1, 1, 0x0837217D, {2, 0, 0, 0}});
    std::memcpy(toGw, request.data(), request.size());
    w.slot(n, 4) = static_cast<std::uint32_t>(request.size());
    w.slot(n, 8) = 0;
    w.slot(n, 0) = 1;
    gw.poll();
    EXPECT_EQ(w.slot(n, 0), 0u) << "taken";
    EXPECT_EQ(w.slot(n, 8), request.size());
    // Gateway to driver, read in two pieces.
    ASSERT_EQ(w.slot(n, 12), 1u);
    Bytes expected = ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {1, 0, 0, 0});
    ASSERT_EQ(w.slot(n, 16), expected.size());
    EXPECT_EQ(w.slot(n, 20), 0u);
    EXPECT_EQ(Bytes(toZa, toZa + expected.size()), expected);
    w.slot(n, 20) = 10;
    gw.poll();
    EXPECT_EQ(w.slot(n, 12), 1u) << "the driver has not taken everything";
    w.slot(n, 12) = 0;

    // The driver closes; the gateway frees the slot.
    w.slot(n, 24) = 4;
    gw.poll();
    EXPECT_EQ(gw.slotState(n), 0u);
    EXPECT_TRUE(gw.violations().empty());
}

TEST(SimGatewayShm, ScriptedAnswersAndFaults)
{
    const std::string name = shmName("faults");
    ctlsim::GatewayShm gw(name, {}, false);
    ShmWriter w(name);
    ASSERT_TRUE(w.ok());
    auto prepare = [&](int n) {
        w.createData(n, "ToGateway");
        w.createData(n, "ToZaDezezu");
        w.slot(n, 24) = 2;
        gw.poll();
    };
    ctlsim::GatewayShm::Script s;
    s.answer = ctlsim::GatewayShm::ConnectAnswer::Refuse;
    gw.setScript(s);
    prepare(0);
    EXPECT_EQ(gw.slotState(0), 5u);
    s.answer = ctlsim::GatewayShm::ConnectAnswer::Silent;
    gw.setScript(s);
    prepare(1);
    gw.poll();
    EXPECT_EQ(gw.slotState(1), 2u) << "no answer";

    // Out-of-range lengths and offsets towards the driver, one reply each.
    s.answer = ctlsim::GatewayShm::ConnectAnswer::Accept;
    s.lengthBeyondMemory = true;
    gw.setScript(s);
    prepare(2);
    ASSERT_EQ(gw.slotState(2), 3u);
    Bytes request = ctlsim::encodeGatewayRequest({1, 2, 5, {}});
    std::uint8_t *toGw = static_cast<std::uint8_t *>(ShmWriter::map("/" + name + "_2_ToGateway", 10000, false));
    std::memcpy(toGw, request.data(), request.size());
    w.slot(2, 4) = static_cast<std::uint32_t>(request.size());
    w.slot(2, 0) = 1;
    gw.poll();
    EXPECT_EQ(w.slot(2, 12), 1u);
    EXPECT_EQ(w.slot(2, 16), 10001u);
    ::munmap(toGw, 10000);

    // A driver handshake out of range is a violation and closes the slot.
    w.slot(2, 4) = 10001;
    w.slot(2, 0) = 1;
    gw.poll();
    EXPECT_EQ(gw.slotState(2), 5u);
    EXPECT_EQ(gw.violations().size(), 1u);
    gw.closeSlot(1);
    EXPECT_EQ(gw.slotState(1), 5u);

    // A service channel with a wrong magic word.
    ctlsim::GatewayShm wrong(shmName("magic"), {}, false, true);
    ShmWriter m(shmName("magic"));
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.at(0), ctlsim::GatewayShm::kMagic1);
    EXPECT_NE(m.at(4), ctlsim::GatewayShm::kMagic2);
}

TEST(SimGatewayShm, ThreadAnswersWithoutPolling)
{
    const std::string name = shmName("thread");
    ctlsim::GatewayShm gw(name);
    ShmWriter w(name);
    ASSERT_TRUE(w.ok());
    w.createData(0, "ToGateway");
    w.createData(0, "ToZaDezezu");
    __atomic_store_n(&w.slot(0, 24), 2u, __ATOMIC_RELEASE);
    for (int i = 0; i < 2000 && gw.slotState(0) != 3u; ++i)
        ::usleep(1000);
    EXPECT_EQ(gw.slotState(0), 3u);
}

} // namespace
