// The certificate services over crafted bin-tag requests: exact reply bytes (expected replies
// spelled out by hand for every service with a fixed answer), the access check
// of the changing services, import, export, delete and move, paged listings, use cases, the
// self-signed creation's refusals and status records.
#include "CertFixture.h"

#include "CmpBinTagUtil.h"
#include "CmpMgr.h"
#include "RorIredOZEServices.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using certtest::Bytes;

const BTAG_ALIGNMENT a40 = {4, 0};

// A request: top-level data tags in order.
struct Request
{
    std::vector<std::pair<RTS_UI32, Bytes>> tags;
    Request &tag(RTS_UI32 id, Bytes content)
    {
        tags.emplace_back(id, std::move(content));
        return *this;
    }
    Request &u32(RTS_UI32 id, RTS_UI32 v)
    {
        Bytes b(4);
        std::memcpy(b.data(), &v, 4);
        return tag(id, b);
    }
    Bytes bytes() const
    {
        alignas(4) static RTS_UI8 buf[65536];
        BINTAGWRITER w;
        EXPECT_EQ(BTagWriterInit(&w, buf, sizeof buf), (RTS_RESULT)ERR_OK);
        for (const auto &t : tags) {
            EXPECT_EQ(BTagWriterStartTag(&w, t.first, a40, 0), (RTS_RESULT)ERR_OK);
            if (!t.second.empty()) {
                EXPECT_EQ(BTagWriterAppendBlob(&w, t.second.data(), (RTS_UI32)t.second.size()), (RTS_RESULT)ERR_OK);
            }
            EXPECT_EQ(BTagWriterAppendFillBytes(&w, 0, a40), (RTS_RESULT)ERR_OK);
            EXPECT_EQ(BTagWriterEndTag(&w, t.first), (RTS_RESULT)ERR_OK);
        }
        RTS_UI8 *p;
        RTS_UI32 n;
        EXPECT_EQ(BTagWriterFinish(&w, &p, &n), (RTS_RESULT)ERR_OK);
        return Bytes(p, p + n);
    }
};

struct Reply
{
    Bytes raw;
    RTS_I16 result = -999;
    std::vector<std::pair<RTS_UI32, Bytes>> tags; // after the result tag, with their parent
    std::vector<RTS_UI32> parents;
};

std::map<RTS_UI32, int> g_allowed; // channel -> allowed

RTS_RESULT accessCheck(RTS_UI32 channel, RTS_UI16)
{
    return g_allowed.count(channel) != 0 ? ERR_OK : ERR_NO_ACCESS_RIGHTS;
}

class Services : public certtest::CertFixture
{
protected:
    void SetUp() override
    {
        CertFixture::SetUp();
        g_allowed = {{7, 1}};
        X509ServiceSetAccessCheck(accessCheck);
    }
    void TearDown() override
    {
        X509ServiceSetAccessCheck(nullptr);
        CertFixture::TearDown();
    }
    Reply call(RTS_UI16 service, const Bytes &request, RTS_UI32 channel = 7, RTS_UI32 room = 8192)
    {
        HEADER_TAG h{0xCD55, 16, 0x1F, service, 1, (RTS_UI32)request.size()};
        Bytes req = request.empty() ? Bytes(4, 0) : request;
        PROTOCOL_DATA_UNIT in{req.data(), (RTS_UI32)request.size()};
        std::vector<RTS_UI32> space(room / 4 + 1);
        PROTOCOL_DATA_UNIT out{reinterpret_cast<RTS_UI8 *>(space.data()), room};
        EXPECT_EQ(X509ServiceHandler(channel, &h, in, &out), (RTS_RESULT)ERR_OK);
        Reply r;
        r.raw.assign(out.pData, out.pData + out.ulCount);
        BINTAGREADER rd;
        BTagReaderInit(&rd, r.raw.data(), (RTS_UI32)r.raw.size());
        RTS_UI32 top, tag, size;
        RTS_RESULT res;
        RTS_UI8 *p = BTagReaderGetFirstTag(&rd, &top, &tag, &size, &res);
        if (res == ERR_OK && tag == X509_SERVICE_RESULT_TAG && size == 2) {
            std::memcpy(&r.result, p, 2);
            for (p = BTagReaderGetNextTag(&rd, &top, &tag, &size, &res); res == ERR_OK;
                 p = BTagReaderGetNextTag(&rd, &top, &tag, &size, &res)) {
                r.tags.emplace_back(tag, Bytes(p, p + size));
                r.parents.push_back(top);
            }
        }
        return r;
    }
    Bytes thumb(X509 *c)
    {
        unsigned char d[20];
        unsigned n = 0;
        X509_digest(c, EVP_sha1(), d, &n);
        return Bytes(d, d + 20);
    }
    // A self-signed certificate of its own name, with a key shared by all of them.
    X509 *extra(int i)
    {
        certtest::CertSpec spec;
        spec.subject = "/CN=extra" + std::to_string(i);
        spec.serial = 100 + i;
        return certtest::makeCert(spec, certtest::pki().otherKey, nullptr, nullptr);
    }
};

TEST_F(Services, RepliesStartWithTheResultTagAtRemainderTwo)
{
    start();
    // An export with a tag it does not take: the reply is the result tag alone.
    Reply r = call(2, Request().u32(9, 1).bytes());
    EXPECT_EQ(r.raw, (Bytes{0xFF, 0xFE, 0x03, 0x82, 0x80, 0x00, 0x02, 0x00}));
    EXPECT_EQ(r.result, ERR_PARAMETER);

    // Service 8 and unknown ones: no reply at all.
    EXPECT_TRUE(call(8, Request().u32(1, 2).bytes()).raw.empty());
    EXPECT_TRUE(call(42, Bytes()).raw.empty());

    // Tags inside a container are refused.
    Bytes nested{0x81, 0x01, 0x08, 0x01, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
    nested.resize(11);
    EXPECT_EQ(call(5, nested).result, ERR_PARAMETER);
}

TEST_F(Services, ChangingTheStoreNeedsTheChannelsPermission)
{
    start();
    Bytes leaf = certtest::der(certtest::pki().leaf);
    Bytes req = Request().u32(1, 2).tag(5, leaf).bytes();
    X509ServiceSetAccessCheck(nullptr);
    for (RTS_UI16 svc : {1, 3, 4, 7})
        EXPECT_EQ(call(svc, req).result, ERR_NO_ACCESS_RIGHTS) << svc;
    EXPECT_TRUE(files("pki/trusted/cert").empty());
    X509ServiceSetAccessCheck(accessCheck);
    EXPECT_EQ(call(1, req, 8).result, ERR_NO_ACCESS_RIGHTS);
    EXPECT_EQ(call(1, req, 7).result, ERR_OK);
    EXPECT_EQ(files("pki/trusted/cert").size(), 1u);
    EXPECT_EQ(call(1, req).result, ERR_DUPLICATE);
    // Reading needs no permission.
    EXPECT_EQ(call(5, Request().u32(1, 2).bytes(), 8).result, ERR_OK);
}

TEST_F(Services, ImportExportMoveAndDelete)
{
    start();
    const auto &k = certtest::pki();
    Bytes leaf = certtest::der(k.leaf);
    EXPECT_EQ(call(1, Request().tag(5, leaf).bytes()).result, ERR_PARAMETER);           // level 5 refused
    EXPECT_EQ(call(1, Request().u32(1, 2).tag(5, leaf).tag(5, leaf).bytes()).result, ERR_PARAMETER);
    EXPECT_EQ(call(1, Request().u32(1, 9).tag(5, leaf).bytes()).result, ERR_PARAMETER); // no such level
    ASSERT_EQ(call(1, Request().u32(1, 2).tag(5, leaf).bytes()).result, ERR_OK);

    Reply r = call(2, Request().u32(1, 2).tag(4, thumb(k.leaf)).bytes());
    EXPECT_EQ(r.result, ERR_OK);
    ASSERT_EQ(r.tags.size(), 1u);
    EXPECT_EQ(r.tags[0].first, 5u);
    // The DER form, then zero bytes up to a multiple of 4.
    Bytes padded = leaf;
    padded.resize((leaf.size() + 3) / 4 * 4, 0);
    EXPECT_EQ(r.tags[0].second, padded);
    EXPECT_EQ(r.raw.size() % 4, 0u);
    EXPECT_NE(call(2, Request().u32(1, 1).tag(4, thumb(k.leaf)).bytes()).result, ERR_OK); // not untrusted

    // Move needs its destination; then the certificate changes folder.
    EXPECT_EQ(call(4, Request().u32(1, 2).tag(4, thumb(k.leaf)).bytes()).result, ERR_PARAMETER);
    EXPECT_EQ(files("pki/trusted/cert").size(), 1u);
    EXPECT_EQ(call(4, Request().u32(1, 2).u32(7, 1).tag(4, thumb(k.leaf)).bytes()).result, ERR_OK);
    EXPECT_TRUE(files("pki/trusted/cert").empty());
    EXPECT_EQ(files("pki/untrusted").size(), 1u);
    EXPECT_EQ(call(3, Request().u32(1, 1).tag(4, thumb(k.leaf)).bytes()).result, ERR_OK);
    EXPECT_TRUE(files("pki/untrusted").empty());
}

TEST_F(Services, ListingsArePagedByWholePairs)
{
    start();
    std::vector<X509 *> certs;
    for (int i = 0; i < 12; i++) {
        certs.push_back(extra(i));
        ASSERT_EQ(call(1, Request().u32(1, 2).tag(5, certtest::der(certs.back())).bytes()).result, ERR_OK);
    }
    std::vector<Bytes> seen;
    Bytes last;
    int pages = 0;
    for (;;) {
        Request q;
        q.u32(1, 2);
        if (!last.empty())
            q.tag(4, last);
        Reply r = call(5, q.bytes(), 7, 1600);
        pages++;
        ASSERT_EQ(r.tags.size() % 2, 0u);
        for (size_t i = 0; i < r.tags.size(); i += 2) {
            EXPECT_EQ(r.tags[i].first, 5u);
            EXPECT_EQ(r.tags[i + 1].first, 4u);
            seen.push_back(r.tags[i + 1].second);
            last = r.tags[i + 1].second;
        }
        if (r.result == ERR_OK)
            break;
        ASSERT_EQ(r.result, ERR_LIST_CUT);
        ASSERT_FALSE(r.tags.empty());
        ASSERT_LT(pages, 20);
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(seen.size(), certs.size());
    for (X509 *c : certs) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), thumb(c)), seen.end());
        X509_free(c);
    }
}

TEST_F(Services, UseCasesAreListedAfterAnIdAndCreationRefusals)
{
    start();
    certtest::Name a{{"2.5.4.3", "device"}, {"2.5.4.10", "maker"}};
    RtsX509CertInfo wanted;
    X509CertInfoInit(&wanted, sizeof wanted);
    wanted.subject = a.name;
    RtsX509AltName alt[2];
    std::memset(alt, 0, sizeof alt);
    alt[0].valueType = RTS_X509_ALTNAME_DNS;
    alt[0].value.pDnsName = const_cast<char *>("plc.local");
    alt[1].valueType = RTS_X509_ALTNAME_IP;
    alt[1].value.ipAddress.S_un.S_addr = htonl(0x0A000001);
    wanted.numOfAltNames = 2;
    wanted.pAltNames = alt;
    wanted.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
    RTS_RESULT r;
    CertApplication *u1 = static_cast<CertApplication *>(X509CertStoreRegister(store, 0x3001, &wanted, &r));
    ASSERT_NE(u1, nullptr);
    wanted.numOfAltNames = 0;
    wanted.pAltNames = nullptr;
    CertApplication *u2 = static_cast<CertApplication *>(X509CertStoreRegister(store, 0x3002, &wanted, &r));
    wanted.subject = RtsX509CertName{0, nullptr};

    Reply all = call(6, Bytes());
    EXPECT_EQ(all.result, ERR_OK);
    std::vector<std::pair<RTS_UI32, std::string>> first;
    for (size_t i = 0; i < all.tags.size(); i++) {
        EXPECT_EQ(all.parents[i], 0x81u);
        first.emplace_back(all.tags[i].first, std::string(all.tags[i].second.begin(), all.tags[i].second.end()));
    }
    auto text = [&](RTS_UI32 tag, size_t nth = 0) {
        for (auto &t : first)
            if (t.first == tag && nth-- == 0)
                return std::string(t.second.c_str());
        return std::string("<none>");
    };
    char cmpName[33] = {};
    ASSERT_EQ(CMGetCmpName(0x3001, cmpName, 32), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(text(22), cmpName);
    EXPECT_EQ(text(12), "2.5.4.3");
    EXPECT_EQ(text(13), "device");
    EXPECT_EQ(text(12, 1), "2.5.4.10");
    EXPECT_EQ(text(15), "plc.local");
    EXPECT_EQ(text(18), "10.0.0.1");
    EXPECT_EQ(text(10), "<none>"); // no name, no tag
    Reply after = call(6, Request().u32(3, u1->ui32ID).bytes());
    EXPECT_EQ(after.result, ERR_OK);
    ASSERT_FALSE(after.tags.empty());
    EXPECT_EQ(after.tags[0].first, 3u);
    RTS_UI32 id;
    std::memcpy(&id, after.tags[0].second.data(), 4);
    EXPECT_EQ(id, u2->ui32ID);
    EXPECT_EQ(call(6, Bytes{0x03, 0x02, 0x01, 0x02}).result, ERR_PARAMETER); // a last id of 2 bytes

    // A creation already running answers 10; one that cannot start leaves the use case free.
    u1->bGeneratingSelfSigned = 1;
    EXPECT_EQ(call(7, Request().u32(3, u1->ui32ID).u32(9, 2048).bytes()).result, ERR_PENDING);
    u1->bGeneratingSelfSigned = 0;
    Reply started = call(7, Request().u32(3, u1->ui32ID).u32(9, 2048).bytes());
    EXPECT_NE(started.result, ERR_OK); // no job runner in this system
    EXPECT_FALSE(u1->bGeneratingSelfSigned);
    EXPECT_EQ(X509ServiceOperationCount(), 0);
    EXPECT_EQ(call(7, Request().u32(3, 999).bytes()).result, ERR_OK); // no such use case

    EXPECT_EQ(call(9, Request().u32(27, 0).u32(28, 7).bytes()).result, ERR_INVALID_HANDLE);
    EXPECT_EQ(call(9, Bytes{0x1B, 0x01, 0x01}).result, ERR_PARAMETER); // a status handle of 1 byte
    EXPECT_EQ(X509CertStoreUnregister(store, u1), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(X509CertStoreUnregister(store, u2), (RTS_RESULT)ERR_OK);
}


// ---- exact reply bytes, spelled out from the tag layout ----
//
// The expected replies are built here byte by byte, not by the writer under test: a tag id as
// its minimal multi-byte number (bit 7 marks a following byte), the length stretched so the
// content lands on its alignment, the content with zeros up to a multiple of 4.

namespace exact {

// A data tag with a one-byte id and content at remainder 0: the length takes 3 bytes and
// counts the fill bytes, which belong to the content.
Bytes tag(RTS_UI8 id, const Bytes &content)
{
    RTS_UI32 n = ((RTS_UI32)content.size() + 3) / 4 * 4;
    Bytes b{id, (RTS_UI8)(0x80 | (n & 0x7F)), (RTS_UI8)(0x80 | ((n >> 7) & 0x7F)), (RTS_UI8)(n >> 14)};
    b.insert(b.end(), content.begin(), content.end());
    b.resize(4 + n, 0);
    return b;
}

Bytes text(RTS_UI8 id, const std::string &s)
{
    return tag(id, Bytes(s.begin(), s.end()));
}

Bytes u32(RTS_UI8 id, RTS_UI32 v)
{
    return tag(id, Bytes{(RTS_UI8)v, (RTS_UI8)(v >> 8), (RTS_UI8)(v >> 16), (RTS_UI8)(v >> 24)});
}

// The result tag: id 0xFF7F in 3 bytes, a 3-byte length of 2 so the result sits at remainder 2.
Bytes result(RTS_I16 r)
{
    return Bytes{0xFF, 0xFE, 0x03, 0x82, 0x80, 0x00, (RTS_UI8)r, (RTS_UI8)((RTS_UI16)r >> 8)};
}

// Container 0x81: a 2-byte id and a 2-byte length bring its content to remainder 0; a length
// field that had to make room for a full buffer is 4 bytes wider.
Bytes container(const Bytes &content, size_t width = 2)
{
    RTS_UI32 n = (RTS_UI32)content.size();
    Bytes b{0x81, 0x01};
    for (size_t i = 0; i < width; i++, n >>= 7)
        b.push_back((RTS_UI8)(i + 1 < width ? 0x80 | (n & 0x7F) : n));
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace exact

// What the rows are built from: the test PKI's leaf and a registered use case.
struct ExactEnv
{
    Bytes leaf, leafThumb, ownThumb;
    RTS_UI32 useCase = 0;
    std::string cmpName;
};

struct ExactCase
{
    const char *name;
    bool importLeaf;   // the leaf in the trusted folder first
    bool withUseCase;  // a use case registered first
    bool ownCert;      // an own certificate with its key that suits the use case
    RTS_UI16 service;
    RTS_UI32 room;     // reply buffer; 0: 8192
    RTS_UI32 channel;  // 8 is not allowed to change the store
    Bytes (*request)(const ExactEnv &);
    Bytes (*expected)(const ExactEnv &);
};

using namespace exact;

const ExactCase kExact[] = {
    {"import", false, false, false, 1, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(5, e.leaf); },
     [](const ExactEnv &) { return result(0); }},
    {"import_duplicate", true, false, false, 1, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(5, e.leaf); },
     [](const ExactEnv &) { return result(18); }},
    // The store refuses the certificate that did not parse.
    {"import_unparsable", false, false, false, 1, 0, 7,
     [](const ExactEnv &) { return u32(1, 2) + tag(5, Bytes{0x30, 0x00}); },
     [](const ExactEnv &) { return result(20); }},
    {"import_refused", false, false, false, 1, 0, 8, [](const ExactEnv &e) { return u32(1, 2) + tag(5, e.leaf); },
     [](const ExactEnv &) { return result(25); }},
    {"export", true, false, false, 2, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(4, e.leafThumb); },
     [](const ExactEnv &e) { return result(0) + tag(5, e.leaf); }},
    {"export_missing", false, false, false, 2, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(16); }},
    {"delete", true, false, false, 3, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(0); }},
    {"delete_wrong_level", true, false, false, 3, 0, 7,
     [](const ExactEnv &e) { return u32(1, 1) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(16); }},
    {"move", true, false, false, 4, 0, 7,
     [](const ExactEnv &e) { return u32(1, 2) + u32(7, 4) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(0); }},
    {"move_bad_destination", true, false, false, 4, 0, 7,
     [](const ExactEnv &e) { return u32(1, 2) + u32(7, 5) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(2); }},
    {"list", true, false, false, 5, 0, 7, [](const ExactEnv &) { return u32(1, 2); },
     [](const ExactEnv &e) { return result(0) + tag(5, e.leaf) + tag(4, e.leafThumb); }},
    {"list_empty_level", true, false, false, 5, 0, 7, [](const ExactEnv &) { return u32(1, 1); },
     [](const ExactEnv &) { return result(0); }},
    {"list_after_last", true, false, false, 5, 0, 7, [](const ExactEnv &e) { return u32(1, 2) + tag(4, e.leafThumb); },
     [](const ExactEnv &) { return result(0); }},
    // Room for the result tag and little more: the pair is left out whole.
    {"list_cut", true, false, false, 5, 64, 7, [](const ExactEnv &) { return u32(1, 2); },
     [](const ExactEnv &) { return result(27); }},
    {"use_cases", false, true, false, 6, 0, 7, [](const ExactEnv &) { return Bytes(); },
     [](const ExactEnv &e) {
         return result(0) + container(u32(3, e.useCase) + text(22, e.cmpName) + text(12, "2.5.4.3") +
                                      text(13, "device") + text(15, "plc.local") + text(18, "10.0.0.1") +
                                      u32(20, RTS_X509_KU_DIGITAL_SIGNATURE));
     }},
    {"use_cases_with_own_cert", false, true, true, 6, 0, 7, [](const ExactEnv &) { return Bytes(); },
     [](const ExactEnv &e) {
         return result(0) + container(u32(3, e.useCase) + text(22, e.cmpName) + text(12, "2.5.4.3") +
                                      text(13, "device") + text(15, "plc.local") + text(18, "10.0.0.1") +
                                      u32(20, RTS_X509_KU_DIGITAL_SIGNATURE) + tag(4, e.ownThumb));
     }},
    // The thumbprint is reserved in place: with more than 16383 bytes free the container's length
    // field is first widened as for a full buffer.
    {"use_cases_with_own_cert_in_a_large_reply", false, true, true, 6, 32768, 7,
     [](const ExactEnv &) { return Bytes(); },
     [](const ExactEnv &e) {
         return result(0) + container(u32(3, e.useCase) + text(22, e.cmpName) + text(12, "2.5.4.3") +
                                          text(13, "device") + text(15, "plc.local") + text(18, "10.0.0.1") +
                                          u32(20, RTS_X509_KU_DIGITAL_SIGNATURE) + tag(4, e.ownThumb),
                                      6);
     }},
    {"use_cases_after_the_last", false, true, false, 6, 0, 7, [](const ExactEnv &e) { return u32(3, e.useCase); },
     [](const ExactEnv &) { return result(0); }},
    {"status_unknown", false, false, false, 9, 0, 7, [](const ExactEnv &) { return u32(27, 0) + u32(28, 7); },
     [](const ExactEnv &) { return result(20); }},
};

class ExactReplies : public Services, public ::testing::WithParamInterface<ExactCase>
{
};

TEST_P(ExactReplies, AreByteForByte)
{
    const ExactCase &c = GetParam();
    start();
    ExactEnv e;
    e.leaf = certtest::der(certtest::pki().leaf);
    e.leafThumb = thumb(certtest::pki().leaf);
    if (c.importLeaf) {
        ASSERT_EQ(call(1, u32(1, 2) + tag(5, e.leaf)).raw, result(0));
    }
    if (c.ownCert) {
        certtest::CertSpec spec{"/CN=device", {{NID_key_usage, "critical,digitalSignature"}}, -2, 365, 12};
        X509 *own = certtest::makeCert(spec, certtest::pki().leafKey, nullptr, nullptr);
        e.ownThumb = thumb(own);
        Bytes c12 = certtest::p12(certtest::pki().leafKey, own, "p");
        RtsByteString b{(RTS_UI32)c12.size(), (RTS_UI32)c12.size(), c12.data(), 0};
        RTS_RESULT r = ERR_FAILED;
        keep(X509CertStoreRestoreP12(store, RTS_INVALID_HANDLE, &b, "p", 0, &r));
        X509_free(own);
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    }
    certtest::Name subject{{"2.5.4.3", "device"}};
    RtsX509AltName alt[2];
    std::memset(alt, 0, sizeof alt);
    alt[0].valueType = RTS_X509_ALTNAME_DNS;
    alt[0].value.pDnsName = const_cast<char *>("plc.local");
    alt[1].valueType = RTS_X509_ALTNAME_IP;
    alt[1].value.ipAddress.S_un.S_addr = htonl(0x0A000001);
    CertApplication *u = nullptr;
    if (c.withUseCase) {
        RtsX509CertInfo wanted;
        X509CertInfoInit(&wanted, sizeof wanted);
        wanted.subject = subject.name;
        wanted.numOfAltNames = 2;
        wanted.pAltNames = alt;
        wanted.keyUsage = RTS_X509_KU_DIGITAL_SIGNATURE;
        RTS_RESULT r;
        u = static_cast<CertApplication *>(X509CertStoreRegister(store, 0x3001, &wanted, &r));
        ASSERT_NE(u, nullptr);
        e.useCase = u->ui32ID;
        char name[33] = {};
        ASSERT_EQ(CMGetCmpName(0x3001, name, 32), (RTS_RESULT)ERR_OK);
        e.cmpName = name;
    }
    Reply r = call(c.service, c.request(e), c.channel, c.room != 0 ? c.room : 8192);
    EXPECT_EQ(r.raw, c.expected(e));
    if (u != nullptr) {
        EXPECT_EQ(X509CertStoreUnregister(store, u), (RTS_RESULT)ERR_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Services, ExactReplies, ::testing::ValuesIn(kExact),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
