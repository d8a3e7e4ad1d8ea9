// Loaded certificates and their contents: parse rows, DER and PEM sizes, the leaf's fields
// against "openssl x509 -text", alternative-name types, object identifiers and host checks.
#include "CertFixture.h"

#include <openssl/objects.h>

#include <cstring>
#include <ctime>
#include <sstream>

using namespace certtest;

namespace {

// Runs the certificate calls on a started runtime and compares what they return with a reference
// obtained another way. The base SetUp runs first, then start(). Tests take a certificate from
// pki(), turn it into a handle with parse or keep, and check the answers against der, pem or the
// openssl command. Records filled by X509CertGetContent go through X509CertInfoInit before and
// X509CertInfoExit after.
class CertContent : public CertFixture
{
protected:
    void SetUp() override
    {
        CertFixture::SetUp();
        start();
    }
};

struct ParseRow
{
    const char *name;
    int form; // 0 DER, 1 PEM, 2 garbage, 3 empty, 4 none
    // Passed on unchanged as the encoding argument: 0 reads DER, 1 reads PEM.
    RTS_I16 encoding;
    RTS_RESULT result;
};

// Input that is there but cannot be read gives ERR_FAILED; missing input, by length 0 or a null
// pointer, gives ERR_PARAMETER. An unknown encoding counts as a failed read here, whereas
// X509CertGetBinary calls it a bad parameter.
const ParseRow kParse[] = {
    {"Der", 0, 0, ERR_OK},           {"Pem", 1, 1, ERR_OK},          {"DerReadAsPem", 0, 1, ERR_FAILED},
    {"Encoding2", 0, 2, ERR_FAILED}, {"Garbage", 2, 0, ERR_FAILED},  {"Empty", 3, 0, ERR_PARAMETER},
    {"NoByteString", 4, 0, ERR_PARAMETER},
};

class CertParse : public CertContent, public ::testing::WithParamInterface<ParseRow>
{
};

TEST_P(CertParse, Rows)
{
    Bytes d = der(pki().leaf);
    std::string p = pem(pki().leaf);
    // Forms 3 and 4 take the good DER bytes too, so that only the length or the pointer is wrong
    // in those rows.
    Bytes bytes = GetParam().form == 1 ? Bytes(p.begin(), p.end()) : GetParam().form == 2 ? Bytes(100, 0x30) : d;
    RtsByteString s{(RTS_UI32)bytes.size(), (RTS_UI32)bytes.size(), bytes.data(), 0};
    if (GetParam().form == 3)
        s.ui32Len = 0;
    // A marker no row expects, so a call that leaves the result unset is noticed.
    RTS_RESULT r = 77;
    RTS_HANDLE h = keep(X509ParseCertificate(GetParam().form == 4 ? nullptr : &s, GetParam().encoding, &r));
    EXPECT_EQ(r, GetParam().result);
    // The handle is invalid exactly when the result is an error.
    EXPECT_EQ(h == RTS_INVALID_HANDLE, GetParam().result != ERR_OK);
    if (r == ERR_OK) {
        // Holds for the PEM row as well: the certificate comes back as the same DER bytes
        // whichever form it was read from.
        EXPECT_EQ(binary(h), d);
        // A freshly parsed certificate carries no trust and is marked as external. The cast relies
        // on the handle being a pointer to the pool record.
        EXPECT_EQ(static_cast<X509PoolInfo *>(h)->trustLevel, RTS_TRUST_NONE);
        EXPECT_EQ(static_cast<X509PoolInfo *>(h)->bExternalCert, 1);
    }
}
// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CertParse, ::testing::ValuesIn(kParse),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertContent, DerAndPemSizesAndCutText)
{
    RTS_HANDLE h = parse(pki().leaf);
    Bytes d = der(pki().leaf);
    std::string p = pem(pki().leaf);

    // Maximum size 0 and no data pointer make the call a question for the length.
    RtsByteString none{0, 0, nullptr, 0};
    ASSERT_EQ(X509CertGetBinary(h, RTS_ENCODING_DER, &none), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(none.ui32Len, d.size());
    Bytes small(100, 0xEE);
    RtsByteString s100{0, 100, small.data(), 0};
    // DER that does not fit is refused whole, since a cut binary could not be parsed.
    EXPECT_EQ(X509CertGetBinary(h, RTS_ENCODING_DER, &s100), (RTS_RESULT)ERR_BUFFERSIZE);
    EXPECT_EQ(small, Bytes(100, 0xEE)); // nothing written

    RtsByteString pemLen{0, 0, nullptr, 0};
    ASSERT_EQ(X509CertGetBinary(h, RTS_ENCODING_PEM, &pemLen), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(pemLen.ui32Len, p.size());
    // PEM behaves differently: 100 bytes are filled with the start of the text and the call
    // succeeds.
    RtsByteString cut{0, 100, small.data(), 0};
    ASSERT_EQ(X509CertGetBinary(h, RTS_ENCODING_PEM, &cut), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(small.begin(), small.end()), p.substr(0, 100));
    // The verify callback's pattern: length first, then exactly that buffer, no 0 byte.
    Bytes whole(pemLen.ui32Len);
    RtsByteString all{0, pemLen.ui32Len, whole.data(), 0};
    ASSERT_EQ(X509CertGetBinary(h, RTS_ENCODING_PEM, &all), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), p);
    EXPECT_EQ(all.ui32Len, p.size());

    EXPECT_EQ(X509CertGetBinary(h, 2, &none), (RTS_RESULT)ERR_PARAMETER);
    // A length of 5 without data contradicts itself, unlike the length question, which starts at
    // 0.
    RtsByteString bad{5, 0, nullptr, 0};
    EXPECT_EQ(X509CertGetBinary(h, RTS_ENCODING_DER, &bad), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(X509CertGetBinary(RTS_INVALID_HANDLE, RTS_ENCODING_DER, &none), (RTS_RESULT)ERR_INVALID_HANDLE);
    int notAHandle = 0;
    // none still holds the DER length from above. A new record starting at 0 leaves the handle as
    // the only thing wrong.
    RtsByteString fresh{0, 0, nullptr, 0};
    // A pointer to a local int is not null, yet it is recognised as no certificate handle.
    EXPECT_EQ(X509CertGetBinary(&notAHandle, RTS_ENCODING_DER, &fresh), (RTS_RESULT)ERR_INVALID_HANDLE);
}

// Returns the rest of the line after the first occurrence of label, without leading blanks, or an
// empty string if the label is absent. For "X509v3 Key Usage: critical" the label ends its line,
// so the indented line below is taken. A label that openssl prints with a trailing blank has to
// include it, or the line break is not seen.
std::string lineAfter(const std::string &text, const std::string &label)
{
    size_t p = text.find(label);
    if (p == std::string::npos)
        return std::string();
    p += label.size();
    if (text[p] == '\n') // value on the next line
        ++p;
    size_t e = text.find('\n', p);
    std::string s = text.substr(p, e - p);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// Converts an openssl date to milliseconds since 1970: "Jan 1 00:00:10 1970 GMT" gives 10000.
// timegm reads the fields as UTC, where mktime would apply the local zone. The struct is cleared
// first, as strptime sets only what the format names.
RTS_UI64 msOf(const std::string &date) // "Dec 17 11:40:00 2027 GMT"
{
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    strptime(date.c_str(), "%b %d %H:%M:%S %Y GMT", &tm);
    return (RTS_UI64)timegm(&tm) * 1000u;
}

// Writes a name the way openssl prints it, such as "C = XX, CN = name", because the two are
// compared as strings. Each OID is rebuilt from its raw bytes so that OpenSSL's table gives the
// short name. The bytes come from aOID, the inline form, which serves OIDs of up to 16 content
// bytes.
std::string nameText(const RtsX509CertName &n)
{
    std::string s;
    for (RTS_UI32 i = 0; i < n.numOfEntries; ++i) {
        ASN1_OBJECT *o = ASN1_OBJECT_create(NID_undef, n.entries[i].id.data.aOID, (int)n.entries[i].id.length,
                                            nullptr, nullptr);
        s += std::string(i ? ", " : "") + OBJ_nid2sn(OBJ_obj2nid(o)) + " = " + n.entries[i].value;
        // ASN1_OBJECT_create allocates a new object for every entry.
        ASN1_OBJECT_free(o);
    }
    return s;
}

std::string oidName(const RtsOID &o)
{
    char buf[80] = {0};
    RtsByteString b{0, sizeof buf, (RTS_UI8 *)buf, 0};
    EXPECT_EQ(RtsOIDGetName(&o, &b), (RTS_RESULT)ERR_OK);
    return buf;
}

// The openssl command reads the same DER from a file and serves as the independent reference.
TEST_F(CertContent, TheLeafsFieldsEqualOpensslText)
{
    std::string file = dir.file("leaf.der");
    writeFile(file, der(pki().leaf));
    std::string text = run("openssl x509 -inform DER -noout -text -in '" + file + "'");
    // Fatal, because with no output every lineAfter below would return an empty string.
    ASSERT_FALSE(text.empty());

    RtsX509CertInfo info;
    ASSERT_EQ(X509CertInfoInit(&info, sizeof info), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(X509CertGetContent(parse(pki().leaf), &info), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(nameText(info.subject), lineAfter(text, "Subject: "));
    EXPECT_EQ(nameText(info.issuer), lineAfter(text, "Issuer: "));
    EXPECT_EQ(info.notBefore, msOf(lineAfter(text, "Not Before: ")));
    EXPECT_EQ(info.notAfter, msOf(lineAfter(text, "Not After : ")));
    EXPECT_EQ(oidName(info.signatureAlgorithm), lineAfter(text, "Signature Algorithm: "));
    // The record holds key usage as bits and openssl prints words. The text is pinned first, then
    // the bits that stand for the same two usages.
    EXPECT_EQ(lineAfter(text, "X509v3 Key Usage: critical"), "Digital Signature, Key Encipherment");
    EXPECT_EQ(info.keyUsage, (RTS_UI32)(RTS_X509_KU_DIGITAL_SIGNATURE | RTS_X509_KU_KEY_ENCIPHERMENT));
    ASSERT_EQ(info.numOfExKeyUsages, 2u);
    EXPECT_EQ(oidName(info.pExKeyUsages[0]) + ", " + oidName(info.pExKeyUsages[1]),
              lineAfter(text, "X509v3 Extended Key Usage: "));
    std::string san = lineAfter(text, "X509v3 Subject Alternative Name: ");
    // Counts separators and adds one: "a, b, c" has two and gives 3. This holds as long as no
    // value contains a comma and a blank.
    size_t items = 1;
    for (size_t p = san.find(", "); p != std::string::npos; p = san.find(", ", p + 1))
        ++items;
    EXPECT_EQ(info.numOfAltNames, items);

    RtsX509CertInfo copy;
    X509CertInfoInit(&copy, sizeof copy);
    ASSERT_EQ(RtsX509CertInfoCopy(&info, &copy), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(nameText(copy.subject), nameText(info.subject));
    // Same text at a different address: the copy owns its entries, so releasing it below leaves
    // info usable.
    EXPECT_NE(copy.subject.entries, info.subject.entries);
    EXPECT_STREQ(copy.pAltNames[0].value.pDnsName, "*.example.com");
    EXPECT_TRUE(RtsOIDCompare(&copy.pExKeyUsages[1], &info.pExKeyUsages[1]));
    X509CertInfoExit(&copy);
    // The copy fails at the second name, after the first was acceptable. The target must then show
    // no names and a null pointer, not a half-filled list.
    info.pAltNames[1].valueType = 3; // a type the copy cannot take
    EXPECT_EQ(RtsX509CertInfoCopy(&info, &copy), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(copy.numOfAltNames, 0u);
    EXPECT_EQ(copy.pAltNames, nullptr);
    X509CertInfoExit(&copy);
    // valueType tells which member of value is in use, so the true type is put back before the
    // record is released.
    info.pAltNames[1].valueType = 2;
    X509CertInfoExit(&info);
    // The cleared size marks the record as unusable until it is initialised again.
    EXPECT_EQ(info.ui32StructSize, 0u);
}

// The type numbers are the GeneralName tags of X.509: 1 e-mail, 2 DNS name, 6 URI, 7 IP address, 8
// registered identifier. Entries are expected in a fixed order.
TEST_F(CertContent, AlternativeNameTypes)
{
    RtsX509CertInfo info;
    X509CertInfoInit(&info, sizeof info);
    ASSERT_EQ(X509CertGetContent(parse(pki().leaf), &info), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(info.numOfAltNames, 7u);
    const RtsX509AltName *a = info.pAltNames;
    EXPECT_EQ(a[0].valueType, 2);
    EXPECT_STREQ(a[1].value.pDnsName, "host.test");
    EXPECT_EQ(a[2].valueType, 1);
    EXPECT_STREQ(a[2].value.pEmail, "dev@example.com");
    EXPECT_EQ(a[3].valueType, 7);
    // Compared byte by byte, as the address is kept in network order whatever the machine's own
    // order is.
    const unsigned char v4[] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(&a[3].value.ipAddress, v4, 4), 0);
    EXPECT_EQ(a[4].valueType, 7); // IPv6: its first four bytes
    const unsigned char v6[] = {0x20, 0x01, 0x0d, 0xb8};
    EXPECT_EQ(std::memcmp(&a[4].value.ipAddress, v6, 4), 0);
    EXPECT_EQ(a[5].valueType, 6);
    EXPECT_STREQ(a[5].value.pUri, "urn:test:device");
    EXPECT_EQ(a[6].valueType, 8);
    RtsOID rid;
    ASSERT_EQ(RtsOIDCreate("1.2.3.4", &rid), (RTS_RESULT)ERR_OK);
    EXPECT_TRUE(RtsOIDCompare(&rid, &a[6].value.registerdID));
    X509CertInfoExit(&info);
}

TEST_F(CertContent, TheRecordSizeIsChecked)
{
    RtsX509CertInfo info;
    // 88 is accepted only in a build where the record really has that size, so the expected result
    // is worked out from sizeof.
    EXPECT_EQ(X509CertInfoInit(&info, 88), sizeof(RtsX509CertInfo) == 88 ? ERR_OK : ERR_PARAMETER);
    EXPECT_EQ(X509CertInfoInit(nullptr, sizeof info), (RTS_RESULT)ERR_PARAMETER);
    ASSERT_EQ(X509CertInfoInit(&info, sizeof info), (RTS_RESULT)ERR_OK);
    RTS_HANDLE h = parse(pki().root);
    // Makes the record claim another size, which GetContent must refuse; the right value is
    // restored two lines down.
    info.ui32StructSize = 84;
    EXPECT_EQ(X509CertGetContent(h, &info), (RTS_RESULT)ERR_PARAMETER);
    info.ui32StructSize = sizeof info;
    ASSERT_EQ(X509CertGetContent(h, &info), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(info.keyUsage, (RTS_UI32)(RTS_X509_KU_KEY_CERT_SIGN | RTS_X509_KU_CRL_SIGN));
    X509CertInfoExit(&info);
    EXPECT_EQ(X509CertGetContent(h, &info), (RTS_RESULT)ERR_PARAMETER); // must be initialised again
    EXPECT_EQ(X509CertInfoExit(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(CertContent, ObjectIdentifierRows)
{
    RtsOID oid;
    // Filled with a pattern and saved, to show that a failed create does not touch its output.
    std::memset(&oid, 0x5A, sizeof oid);
    RtsOID before = oid;
    EXPECT_EQ(RtsOIDCreate("serverAuth", &oid), (RTS_RESULT)ERR_FAILED); // names are not accepted
    EXPECT_EQ(std::memcmp(&oid, &before, sizeof oid), 0);
    ASSERT_EQ(RtsOIDCreate("2.5.29.37", &oid), (RTS_RESULT)ERR_OK);
    // The first two numbers share one byte, 2 * 40 + 5 = 85, and 29 and 37 take one each.
    EXPECT_EQ(oid.length, 3u);

    RtsOID cn;
    ASSERT_EQ(RtsOIDCreate("2.5.4.3", &cn), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(oidName(cn), "commonName");
    char five[5];
    RtsByteString b5{0, 5, (RTS_UI8 *)five, 0};
    ASSERT_EQ(RtsOIDGetName(&cn, &b5), (RTS_RESULT)ERR_OK);
    // Five bytes hold four characters and the ending 0. The call succeeds with the cut text and
    // reports 10, the full length of "commonName" without the 0.
    EXPECT_STREQ(five, "comm");
    EXPECT_EQ(b5.ui32Len, 10u);
    char id[32];
    RtsByteString bid{0, sizeof id, (RTS_UI8 *)id, 0};
    ASSERT_EQ(RtsOIDGetID(&cn, &bid), (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(id, "2.5.4.3");
    RtsByteString noBuffer{0, 0, nullptr, 0};
    // Without a buffer this is an error, not a question for the length as with X509CertGetBinary.
    EXPECT_EQ(RtsOIDGetID(&cn, &noBuffer), (RTS_RESULT)ERR_BUFFERSIZE);
    EXPECT_EQ(RtsOIDGetID(nullptr, &bid), (RTS_RESULT)ERR_PARAMETER);

    // Above 16 content bytes the OID lives in a block of its own.
    RtsOID longOid, copy;
    // Encodes to 20 bytes: 11 up to the last 3, then 4 for 123456789 and 5 for 987654321, at seven
    // bits per byte.
    ASSERT_EQ(RtsOIDCreate("1.3.6.1.4.1.311.60.2.1.3.123456789.987654321", &longOid), (RTS_RESULT)ERR_OK);
    ASSERT_GT(longOid.length, 16u);
    ASSERT_EQ(RtsOIDCopy(&longOid, &copy), (RTS_RESULT)ERR_OK);
    // Each holds a block of its own, so both are cleared separately below.
    EXPECT_NE(copy.data.pOID, longOid.data.pOID);
    EXPECT_TRUE(RtsOIDCompare(&copy, &longOid));
    EXPECT_FALSE(RtsOIDCompare(&copy, &cn));
    bid.ui32Len = 0;
    ASSERT_EQ(RtsOIDGetName(&longOid, &bid), (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(id, "1.3.6.1.4.1.311.60.2.1.3.123456"); // unknown: the dotted form, cut to 31
    EXPECT_EQ(RtsOIDClear(&copy), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(copy.length, 0u);
    RtsOIDClear(&longOid);
    EXPECT_EQ(RtsOIDClear(nullptr), (RTS_RESULT)ERR_PARAMETER);
}

struct HostRow
{
    const char *name;
    const char *host;
    RTS_UI32 flags;
    bool match;
};

// The leaf carries *.example.com and host.test. The star stands for exactly one label, so
// a.example.com matches and a.b.example.com does not. Flag 0x02 turns wildcards off but leaves
// exact names alone.
const HostRow kHosts[] = {
    {"WildcardCovers", "a.example.com", 0, true},
    {"NoWildcardsFlag", "a.example.com", 0x02, false},
    {"ExactNameWithNoWildcards", "host.test", 0x02, true},
    {"TwoLabelsDeep", "a.b.example.com", 0, false},
    {"OtherHost", "other.test", 0, false},
};

class CertHost : public CertContent, public ::testing::WithParamInterface<HostRow>
{
};

TEST_P(CertHost, Rows)
{
    RTS_RESULT r = 77;
    EXPECT_EQ(X509CertCheckHost(parse(pki().leaf), GetParam().host, GetParam().flags, &r) != 0, GetParam().match);
    // A host that does not match is an answer, not an error, so the result is ERR_OK in every row.
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
}
INSTANTIATE_TEST_SUITE_P(Rows, CertHost, ::testing::ValuesIn(kHosts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CertContent, QuestionsAboutOneCertificate)
{
    RTS_HANDLE leaf = parse(pki().leaf);
    RTS_HANDLE again = parse(pki().leaf);
    RTS_RESULT r = 77;
    EXPECT_FALSE(X509CertCheckHost(leaf, nullptr, 0, &r));
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    INADDR ip;
    const unsigned char a[] = {10, 1, 2, 3};
    std::memcpy(&ip, a, 4);
    EXPECT_TRUE(X509CertCheckIP(leaf, &ip, 0, &r));
    ip.S_un.S_un_b.s_b4 = 4;
    EXPECT_FALSE(X509CertCheckIP(leaf, &ip, 0, &r));

    EXPECT_TRUE(X509CertIsDateValid(leaf, &r));
    EXPECT_FALSE(X509CertIsDateValid(parse(pki().expired), &r));
    // An expired certificate gives a plain no with ERR_OK, while the invalid handle further down
    // gives a no with an error. Callers have to look at both values.
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_FALSE(X509CertIsSelfSigned(leaf, &r));
    EXPECT_TRUE(X509CertIsSelfSigned(parse(pki().root), &r));
    EXPECT_FALSE(X509CertIsSelfSigned(RTS_INVALID_HANDLE, &r));
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    RtsOID eku[2];
    RtsOIDCreate("1.3.6.1.5.5.7.3.2", &eku[0]); // clientAuth first: any order
    RtsOIDCreate("1.3.6.1.5.5.7.3.1", &eku[1]);
    EXPECT_TRUE(X509CertHasExtendedKeyUsage(leaf, 2, eku, &r));
    RtsOIDCreate("1.3.6.1.5.5.7.3.3", &eku[1]);
    // eku[0] is still one the leaf has, so a single missing usage is enough for a no: all those
    // listed are required.
    EXPECT_FALSE(X509CertHasExtendedKeyUsage(leaf, 2, eku, &r));
    EXPECT_FALSE(X509CertHasExtendedKeyUsage(parse(pki().root), 1, eku, &r));
    // An empty list is refused as a parameter error rather than counted as fulfilled.
    EXPECT_FALSE(X509CertHasExtendedKeyUsage(leaf, 0, eku, &r));
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    // Compares the certificates, not the handles: the two were parsed separately.
    EXPECT_TRUE(X509CertCompare(leaf, again));
    EXPECT_FALSE(X509CertCompare(leaf, parse(pki().root)));
    EXPECT_EQ(X509CertClose(again), (RTS_RESULT)ERR_OK); // the other stays usable
    // A closed handle no longer equals anything, and closing it again is reported as an invalid
    // handle.
    EXPECT_FALSE(X509CertCompare(leaf, again));
    EXPECT_EQ(X509CertClose(again), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(binary(leaf), der(pki().leaf));
}

TEST_F(CertContent, ThumbprintsAndValidity)
{
    RTS_HANDLE h = parse(pki().leaf);
    RTS_UI32 algo = 0;
    RtsByteString none{0, 0, nullptr, 0};
    ASSERT_EQ(X509CertGetThumbprint(h, &algo, &none), (RTS_RESULT)ERR_OK);
    // The size of a SHA-1 digest; the buffer of 19 below is one byte short and is refused.
    EXPECT_EQ(none.ui32Len, 20u);
    RTS_UI8 buf[20];
    RtsByteString small{0, 19, buf, 0};
    EXPECT_EQ(X509CertGetThumbprint(h, &algo, &small), (RTS_RESULT)ERR_BUFFERSIZE);
    RtsByteString fit{0, 20, buf, 0};
    ASSERT_EQ(X509CertGetThumbprint(h, &algo, &fit), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(algo, 0x3002u);
    // Two hex digits for each of the 20 bytes and the ending 0.
    char text[41];
    ASSERT_EQ(X509Thumbprint2Text(h, sizeof text, text), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(text, thumbprint(pki().leaf));
    // With 40 there is no room for the ending 0. This call answers ERR_FAILED, not ERR_BUFFERSIZE.
    EXPECT_EQ(X509Thumbprint2Text(h, 40, text), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(X509CertGetThumbprint(h, nullptr, &fit), (RTS_RESULT)ERR_PARAMETER);

    RTS_UI64 nb = 0, na = 0;
    GetValidity(h, &nb, &na);
    time_t now = time(nullptr);
    // Milliseconds are brought to seconds. The 120 seconds allow for the time between issuing the
    // certificate and this check.
    EXPECT_NEAR((double)na / 1000.0, (double)(now + 365 * 86400), 120.0);
    EXPECT_LT(nb, na);
    RTS_UI64 later = 0;
    ASSERT_EQ(AddDays(&nb, -2, &later), (RTS_RESULT)ERR_OK);
    // A negative count goes back in time: two days are 172800000 ms. The sum lands in the output,
    // and nb keeps its value.
    EXPECT_EQ(later, nb - 2u * 86400000u);
    EXPECT_EQ(AddDays(nullptr, 1, &later), (RTS_RESULT)ERR_PARAMETER);
}

} // namespace
