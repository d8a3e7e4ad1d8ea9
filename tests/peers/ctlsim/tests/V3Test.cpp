// The service responder in process against hand-typed replies, in both byte orders, and
// behind a channel of the node over loopback.
#include "Fixture.h"
#include "ctlsim/ControllerNode.h"
#include "ctlsim/V3Responder.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <functional>

using ctlsim::Bytes;
using ctlsim::V3Request;
using ctlsim::V3Responder;
using ctlsim::V3Writer;

namespace {

V3Responder smallResponder()
{
    V3Responder r;
    r.identity.deviceName = "Sim";
    r.identity.vendorName = "V";
    r.identity.nodeName = "n1";
    return r;
}

Bytes request(bool big, std::uint32_t session, std::uint16_t group, std::uint16_t service,
              const std::function<void(V3Writer &)> &tags = {})
{
    V3Writer w(big, session, group, service);
    if (tags)
        tags(w);
    return w.finish();
}

TEST(SimV3, RepliesMatchTheHandTypedFixtures)
{
    V3Responder r = smallResponder();
    std::vector<std::string> v;
    EXPECT_EQ(ctlsim::hex(r.handle(request(false, 0, 1, 1), v)), ctlsim::hex(fixture("v3_reply_identification.hex")));
    EXPECT_EQ(ctlsim::hex(r.handle(request(false, 0, 1, 10), v)), ctlsim::hex(fixture("v3_reply_session.hex")));
    EXPECT_EQ(ctlsim::hex(r.handle(request(true, 0x2001, 9, 7), v)),
              ctlsim::hex(fixture("v3_reply_project_ids_be.hex")));
    EXPECT_TRUE(v.empty());

    // The fixtures read back with the responder's own reader.
    V3Request reply;
    ASSERT_EQ(ctlsim::parseV3(fixture("v3_reply_project_ids_be.hex"), reply), "");
    EXPECT_TRUE(reply.bigEndian);
    EXPECT_EQ(reply.group, 0x89);
    EXPECT_EQ(reply.sessionId, 0x2001u);
    ASSERT_EQ(reply.tags.size(), 2u);
    EXPECT_EQ(reply.tags[1].id, 58u);
    EXPECT_EQ(reply.tags[1].content, (Bytes{0x5A, 0x5A, 0x00, 0x01}));
}

std::int16_t loginResult(const Bytes &reply)
{
    V3Request r;
    EXPECT_EQ(ctlsim::parseV3(reply, r), "");
    const ctlsim::V3Tag *t = r.find(0x20);
    if (!t || t->parent != 0xFF82 || t->content.size() < 2)
        return -1;
    return static_cast<std::int16_t>(r.bigEndian ? (t->content[0] << 8) | t->content[1]
                                                 : t->content[0] | (t->content[1] << 8));
}

TEST(SimV3, SessionLoginAndLogoutInBothByteOrders)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        V3Responder r;
        std::vector<std::string> v;
        r.handle(request(big, 0, 1, 10), v);
        std::uint32_t session = r.session();
        ASSERT_NE(session, 0u);
        struct Case
        {
            std::uint32_t type;
            const char *user;
            const char *password;
            std::int16_t result;
        } cases[] = {{0, "", "", 0}, {1, "admin", "secret", 0}, {1, "admin", "Secret", 25}, {1, "nobody", "secret", 25}};
        for (const Case &c : cases) {
            Bytes login = request(big, session, 1, 2, [&](V3Writer &w) {
                if (c.type == 0)
                    return;
                w.u32(0x22, 1);
                w.u32(0x23, 0x12345678);
                w.open(0x81);
                w.text(0x10, c.user, 2);
                w.blob(0x11, ctlsim::scramblePassword(c.password, 0x12345678));
                w.close(0x81);
            });
            EXPECT_EQ(loginResult(r.handle(login, v)), c.result) << c.user << " " << c.password;
        }
        // Logout: a wrong session is refused, the right one ends it.
        for (std::uint32_t id : {session + 1, session}) {
            V3Request reply;
            ASSERT_EQ(ctlsim::parseV3(r.handle(request(big, session, 1, 3, [&](V3Writer &w) { w.u32(1, id); }), v),
                                      reply),
                      "");
            EXPECT_EQ(reply.group, 0x81);
            ASSERT_NE(reply.find(0), nullptr);
            EXPECT_EQ(reply.find(0)->content[big ? 1 : 0], id == session ? 0 : 1);
        }
        EXPECT_EQ(r.session(), 0u);
        EXPECT_TRUE(v.empty());
    }
}

TEST(SimV3, ScriptsReplaceRepliesAndUnknownServicesAnswer770)
{
    V3Responder r;
    r.script(1, 10, [](const V3Request &req) {
        V3Writer w(req.bigEndian, req.sessionId, 0x81, 10);
        w.u16(0xFF7F, 770);
        return w.finish();
    });
    std::vector<std::string> v;
    for (auto gs : {std::pair<int, int>{1, 10}, {2, 99}}) {
        V3Request reply;
        ASSERT_EQ(ctlsim::parseV3(r.handle(request(false, 0, static_cast<std::uint16_t>(gs.first),
                                                   static_cast<std::uint16_t>(gs.second)),
                                           v),
                                  reply),
                  "");
        EXPECT_EQ(reply.group, gs.first + 0x80);
        ASSERT_EQ(reply.tags.size(), 1u);
        EXPECT_EQ(reply.tags[0].id, 0xFF7Fu);
        EXPECT_EQ(reply.tags[0].content[0] | (reply.tags[0].content[1] << 8), 770);
    }
    EXPECT_EQ(r.session(), 0u);  // the scripted reply opened no session
}

TEST(SimV3, ReportsMalformedRequests)
{
    Bytes good = request(false, 0, 1, 1);
    Bytes badTag = good;
    badTag[0] = 0x56;
    Bytes badLength = good;
    badLength.push_back(0);
    Bytes badStream = request(false, 0, 1, 1, [](V3Writer &w) { w.u32(1, 7); });
    badStream[21] = 0xFF;  // the tag's length runs past the stream
    struct Case
    {
        Bytes message;
        const char *violation;
    } cases[] = {{Bytes(good.begin(), good.begin() + 19), "service shorter than its header"},
                 {badTag, "service header tag is not 0xCD55"},
                 {badLength, "service length 0 does not match 1"},
                 {badStream, "malformed tag stream"}};
    for (const Case &c : cases) {
        V3Responder r;
        std::vector<std::string> v;
        EXPECT_TRUE(r.handle(c.message, v).empty());
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].rfind(c.violation, 0), 0u) << v[0];
    }
}

TEST(SimV3, LoginScramblingLengths)
{
    struct Case
    {
        std::string password;
        std::size_t length;
    } cases[] = {{"abcde", 32}, {std::string(31, 'x'), 32}, {std::string(32, 'x'), 36}, {std::string(70, 'x'), 64}};
    for (const Case &c : cases) {
        Bytes s = ctlsim::scramblePassword(c.password, 0xAB);
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(ctlsim::unscramblePassword(s, 0xAB), c.password.substr(0, 63));
    }
    // First byte: 'a' ^ (0xAB + 'K').
    EXPECT_EQ(ctlsim::scramblePassword("a", 0xAB)[0], static_cast<std::uint8_t>('a' ^ ((0xAB + 'K') & 0xFF)));
}

TEST(SimV3, AnswersOverAChannelOfTheNodeAsInProcess)
{
    V3Responder served = smallResponder();
    ctlsim::ControllerNode node;
    node.useV3Responder(&served);
    FrameClient client(node.port(), node.address());
    client.send(ctlsim::encodeOpenRequest(1, 0x1000, 2));
    auto opened = client.receive(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].size(), 24u);
    client.send(ctlsim::cutMessage(true, 1, 1, 0, request(false, 0, 1, 1), 492)[0]);
    auto blocks = client.receive(1);
    ASSERT_EQ(blocks.size(), 1u);
    Bytes block = blocks[0];
    ASSERT_GE(block.size(), 20u);
    V3Responder inProcess = smallResponder();
    std::vector<std::string> v;
    EXPECT_EQ(ctlsim::hex(Bytes(block.begin() + 20, block.end())),
              ctlsim::hex(inProcess.handle(request(false, 0, 1, 1), v)));
    EXPECT_TRUE(node.violations().empty());
}


TEST(SimV3, LoginOfTypeTwoWithTheControllersKey)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        V3Responder r;
        r.authType = 2;
        std::vector<std::string> v;
        V3Request session;
        ASSERT_EQ(ctlsim::parseV3(r.handle(request(big, 0, 1, 10), v), session), "");
        ASSERT_NE(session.find(0x46), nullptr);
        EXPECT_EQ(session.find(0x46)->content[big ? 3 : 0], 2);
        std::uint32_t id = r.session();
        struct Case
        {
            const char *user;
            const char *password;
            std::int16_t result;
        } cases[] = {{"admin", "secret", 0}, {"admin", "secreT", 25}, {"nobody", "secret", 25}};
        for (const Case &c : cases) {
            V3Request step1;
            Bytes reply = r.handle(request(big, id, 1, 2, [](V3Writer &w) {
                w.u32(0x22, 2);
                w.u32(0x25, 1);
            }), v);
            ASSERT_EQ(ctlsim::parseV3(reply, step1), "");
            EXPECT_EQ(loginResult(reply), 0);
            ASSERT_NE(step1.find(0x27), nullptr);
            ASSERT_NE(step1.find(0x26), nullptr);
            std::string pem(step1.find(0x27)->content.begin(), step1.find(0x27)->content.end());
            pem = pem.c_str();
            EXPECT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
            Bytes encrypted = ctlsim::encryptLoginPassword(pem, c.password, step1.find(0x26)->content);
            ASSERT_EQ(encrypted.size(), 256u);
            Bytes login = request(big, id, 1, 2, [&](V3Writer &w) {
                w.u32(0x22, 2);
                w.u32(0x25, 2);
                w.open(0x81);
                w.text(0x10, c.user, 2);
                w.blob(0x11, encrypted);
                w.close(0x81);
            });
            EXPECT_EQ(loginResult(r.handle(login, v)), c.result) << c.user << " " << c.password;
        }
        EXPECT_TRUE(v.empty()) << v.front();
        // Bytes the key does not open are a violation.
        Bytes junk = request(big, id, 1, 2, [](V3Writer &w) {
            w.u32(0x22, 2);
            w.u32(0x25, 2);
            w.open(0x81);
            w.text(0x10, "admin", 2);
            w.blob(0x11, Bytes(256, 7));
            w.close(0x81);
        });
        EXPECT_EQ(loginResult(r.handle(junk, v)), 25);
        EXPECT_EQ(v.size(), 1u);
    }
}


// ---- the variable store ----

std::uint32_t num(const Bytes &b, bool big, size_t at = 0, size_t n = 4)
{
    std::uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v |= std::uint32_t(b[at + (big ? n - 1 - i : i)]) << (8 * i);
    return v;
}

void symbol(V3Writer &w, bool big, const std::string &name)
{
    Bytes content;
    std::uint16_t n = static_cast<std::uint16_t>(name.size() + 1);
    content.push_back(static_cast<std::uint8_t>(big ? n >> 8 : n));
    content.push_back(static_cast<std::uint8_t>(big ? n : n >> 8));
    content.insert(content.end(), name.begin(), name.end());
    content.push_back(0);
    w.blob(25, content);
}

Bytes sizedPiece(bool big, const Bytes &data)
{
    Bytes b;
    std::uint32_t n = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(n >> (8 * (big ? 3 - i : i))));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

V3Request parsed(const Bytes &reply)
{
    V3Request r;
    EXPECT_EQ(ctlsim::parseV3(reply, r), "");
    return r;
}

std::vector<const ctlsim::V3Tag *> all(const V3Request &r, std::uint32_t id)
{
    std::vector<const ctlsim::V3Tag *> out;
    for (const auto &t : r.tags)
        if (t.id == id)
            out.push_back(&t);
    return out;
}

TEST(SimV3, VariableStoreDefinesReadsWritesAndDeletes)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        V3Responder r;
        r.variables = {{"PLC_PRG.a", 8, {1, 0, 0, 0}}, {"PLC_PRG.b", 7, {2, 0}}, {"PLC_PRG.big", 26, Bytes(0x5000, 3)}};
        r.maxReadBytes = 0x1000;
        std::vector<std::string> v;

        // Define: two known symbols and an unknown one.
        V3Request def = parsed(r.handle(request(big, 1, 9, 1, [&](V3Writer &w) {
            w.u32(19, 0x10048);
            w.u32(58, 0x5A5A0001);
            w.u32(24, 3);
            symbol(w, big, "PLC_PRG.a");
            symbol(w, big, "nope");
            symbol(w, big, "PLC_PRG.b");
        }), v));
        EXPECT_EQ(def.group, 0x89);
        ASSERT_NE(def.find(16), nullptr);
        std::uint32_t list = num(def.find(16)->content, big);
        EXPECT_EQ(num(def.find(19)->content, big), 0x10048u | 0x210u);
        EXPECT_EQ(num(def.find(20)->content, big, 0, 2), 0u);
        auto accepted = all(def, 27);
        ASSERT_EQ(accepted.size(), 2u);
        EXPECT_EQ(num(accepted[0]->content, big, 0), 8u);
        EXPECT_EQ(num(accepted[0]->content, big, 4), 4u);
        EXPECT_EQ(num(accepted[0]->content, big, 8), 1u);
        EXPECT_EQ(num(accepted[1]->content, big, 8), 2u);
        ASSERT_EQ(all(def, 28).size(), 1u);
        EXPECT_EQ(num(all(def, 28)[0]->content, big, 0, 2), 16u);

        // Read: both values; then only changed ones, announced by handle.
        auto read = [&](std::uint32_t flags, std::uint32_t from = 0, std::uint32_t offset = 0) {
            return parsed(r.handle(request(big, 1, 9, 3, [&](V3Writer &w) {
                if (flags != 0)
                    w.u32(19, flags);
                if (from != 0)
                    w.u32(37, from);
                if (offset != 0)
                    w.u32(69, offset);
                w.u32(16, list);
            }), v));
        };
        V3Request values = read(0);
        auto got = all(values, 29);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0]->content, (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
        EXPECT_EQ(Bytes(got[1]->content.begin(), got[1]->content.begin() + 6), (Bytes{0, 0, 0, 0, 2, 0}));

        // Write the list: both values in list order from the first handle.
        Bytes reply = r.handle(request(big, 1, 9, 4, [&](V3Writer &w) {
            w.u32(19, 0x10258);
            w.u32(16, list);
            w.u32(31, 1);
            w.blob(30, sizedPiece(big, {9, 9, 9, 9}));
            w.blob(30, sizedPiece(big, {7, 7}));
        }), v);
        V3Request written = parsed(reply);
        ASSERT_EQ(all(written, 32).size(), 2u);
        EXPECT_EQ(num(all(written, 32)[1]->content, big, 0, 2), 0u);
        EXPECT_EQ(r.variables[0].value, (Bytes{9, 9, 9, 9}));
        EXPECT_EQ(r.variables[1].value, (Bytes{7, 7}));
        r.variables[1].value = {2, 0};
        V3Request changed = read(0x10258 | 0x4);
        ASSERT_EQ(all(changed, 31).size(), 1u);
        EXPECT_EQ(num(all(changed, 31)[0]->content, big), 1u) << "only the changed variable";

        // A write by name of the wrong size is refused with 15.
        written = parsed(r.handle(request(big, 1, 9, 4, [&](V3Writer &w) {
            w.u32(19, 0);
            w.text(33, "PLC_PRG.b");
            w.blob(30, sizedPiece(big, {1, 2, 3, 4}));
        }), v));
        EXPECT_EQ(num(all(written, 32)[0]->content, big, 0, 2), 15u);

        // A large value goes in pieces both ways.
        V3Request ext = parsed(r.handle(request(big, 1, 9, 1, [&](V3Writer &w) {
            w.u32(16, list);
            w.u32(24, 1);
            symbol(w, big, "PLC_PRG.big");
        }), v));
        EXPECT_EQ(all(ext, 27).size(), 1u);
        V3Request first = read(0, 3);
        EXPECT_EQ(num(first.find(20)->content, big, 0, 2), 27u);
        ASSERT_NE(first.find(70), nullptr);
        std::uint32_t piece = num(first.find(70)->content, big);
        EXPECT_LT(piece, 0x1000u);
        EXPECT_EQ(first.find(29)->content.size() - 4, piece);
        V3Request second = read(0, 3, piece);
        EXPECT_EQ(num(second.find(70)->content, big), piece);
        r.maxPieceTaken = 100;
        written = parsed(r.handle(request(big, 1, 9, 4, [&](V3Writer &w) {
            w.u32(19, 0);
            w.text(33, "PLC_PRG.big");
            w.u32(69, 0x10);
            w.blob(30, sizedPiece(big, Bytes(200, 5)));
        }), v));
        EXPECT_EQ(num(written.find(70)->content, big), 100u) << "took part of the piece";
        EXPECT_EQ(r.variables[2].value[0x10 + 99], 5);
        EXPECT_EQ(r.variables[2].value[0x10 + 100], 3);

        // Delete: the list is gone; a second delete is refused.
        EXPECT_EQ(num(parsed(r.handle(request(big, 1, 9, 2, [&](V3Writer &w) { w.u32(16, list); }), v)).find(20)->content, big, 0, 2), 0u);
        EXPECT_EQ(r.lists(), 0u);
        EXPECT_EQ(num(parsed(r.handle(request(big, 1, 9, 2, [&](V3Writer &w) { w.u32(16, list); }), v)).find(20)->content, big, 0, 2), 16u);
        EXPECT_TRUE(v.empty()) << v.front();
    }
}

} // namespace
