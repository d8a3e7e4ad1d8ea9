#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirevocationlist.h>
#include <uapkicpp/uapkisigningrequest.h>
#include <uapkicpp/certificatevalidationcallback.h>
#include "uapki_fixture.h"

#include <gtest/gtest.h>
#include <openssl/asn1.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace uapkitest;

void addText(UaStringArray& array, const char* text)
{
    OpcUa_UInt32 n = array.length();
    array.resize(n + 1);
    UaString(text).copyTo(&array[n]);
}

class PkiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_keys = new UaPkiRsaKeyPair(2048);
        s_otherKeys = new UaPkiRsaKeyPair(2048);
    }
    static void TearDownTestSuite()
    {
        delete s_keys;
        delete s_otherKeys;
    }
    static UaPkiRsaKeyPair* s_keys;
    static UaPkiRsaKeyPair* s_otherKeys;
    TempFolder m_folder;
};

UaPkiRsaKeyPair* PkiTest::s_keys = nullptr;
UaPkiRsaKeyPair* PkiTest::s_otherKeys = nullptr;

size_t positionOf(const std::string& text, const char* what)
{
    return text.find(what);
}

TEST_F(PkiTest, SelfSignedEndEntityCarriesTheProfileInOrder)
{
    UaPkiExtensionData info = extensionData();
    addText(info.dnsNames, "host.example");
    addText(info.ipAddresses, "10.0.0.1");
    info.eMail = "ops@example.org";
    UaPkiCertificate cert(info, names("Server A"), *s_keys, false, UaPkiCertificate::SignatureAlgorithm_Sha256);
    ASSERT_FALSE(cert.isNull());
    ASSERT_EQ(0, cert.toDERFile(m_folder.file("a.der").c_str()));

    CommandResult r = openssl("x509 -inform DER -text -noout -in " + m_folder.file("a.der"));
    ASSERT_EQ(0, r.status);
    const char* order[] = {"X509v3 Basic Constraints: critical", "Netscape Comment", "X509v3 Subject Key Identifier",
                           "X509v3 Authority Key Identifier", "X509v3 Key Usage: critical",
                           "X509v3 Extended Key Usage: critical", "X509v3 Subject Alternative Name"};
    size_t last = 0;
    for (const char* name : order) {
        size_t at = positionOf(r.output, name);
        ASSERT_NE(std::string::npos, at) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_NE(std::string::npos, r.output.find("CA:FALSE"));
    EXPECT_NE(std::string::npos, r.output.find("URI:urn:host:app, DNS:host.example, IP Address:10.0.0.1, email:ops@example.org"));
    EXPECT_NE(std::string::npos, r.output.find("Signature Algorithm: sha256WithRSAEncryption"));
    EXPECT_TRUE(cert.isSelfSigned());
    EXPECT_TRUE(cert.isTimeValid());
    EXPECT_EQ(7, X509_get_ext_count(cert.opensslCertificate()));
}

TEST_F(PkiTest, CaProfileHasNoAlternativeName)
{
    UaPkiExtensionData info = extensionData("");
    UaPkiCertificate ca(info, names("Test CA"), *s_keys, true, UaPkiCertificate::SignatureAlgorithm_Sha256);
    ASSERT_FALSE(ca.isNull());
    EXPECT_TRUE(ca.hasExtension(NID_basic_constraints));
    EXPECT_FALSE(ca.hasExtension(NID_subject_alt_name));
    EXPECT_FALSE(ca.hasExtension(NID_authority_key_identifier));
    EXPECT_EQ("CA:TRUE", toString(ca.extensionValue(NID_basic_constraints)));
    ASSERT_EQ(0, ca.toPEMFile(m_folder.file("ca.pem").c_str()));
    CommandResult r = openssl("x509 -text -noout -in " + m_folder.file("ca.pem"));
    ASSERT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.output.find("CRL Sign"));

    // The same data as an end-entity certificate has no alternative-name entry: refused.
    UaPkiCertificate leaf(info, names("No Names"), *s_keys, false, UaPkiCertificate::SignatureAlgorithm_Sha256);
    EXPECT_TRUE(leaf.isNull());
    EXPECT_FALSE(leaf.getErrors().empty());
}

TEST_F(PkiTest, CaIssuedCertificateVerifiesAgainstItsCa)
{
    UaPkiCertificate ca(extensionData(""), names("Issuing CA"), *s_keys, true, UaPkiCertificate::SignatureAlgorithm_Sha256);
    ASSERT_FALSE(ca.isNull());
    UaPkiCertificate leaf(extensionData(), names("Leaf"), s_otherKeys->publicKey(), ca, s_keys->privateKey(), false,
                          UaPkiCertificate::SignatureAlgorithm_Sha256);
    ASSERT_FALSE(leaf.isNull());
    EXPECT_FALSE(leaf.isSelfSigned());
    EXPECT_TRUE(leaf.verifySignature(ca.publicKey()));
    EXPECT_EQ("Issuing CA", toString(leaf.issuer().commonName));
    ASSERT_EQ(0, ca.toPEMFile(m_folder.file("ca.pem").c_str()));
    ASSERT_EQ(0, leaf.toPEMFile(m_folder.file("leaf.pem").c_str()));
    EXPECT_EQ(0, openssl("verify -CAfile " + m_folder.file("ca.pem") + " " + m_folder.file("leaf.pem")).status);
    // A different CA does not verify it.
    UaPkiCertificate other(extensionData(""), names("Issuing CA"), *s_otherKeys, true, UaPkiCertificate::SignatureAlgorithm_Sha256);
    ASSERT_EQ(0, other.toPEMFile(m_folder.file("other.pem").c_str()));
    EXPECT_NE(0, openssl("verify -CAfile " + m_folder.file("other.pem") + " " + m_folder.file("leaf.pem")).status);

    // An address OpenSSL cannot read fails the CA-issued form as it fails the self-signed one.
    UaPkiExtensionData bad = extensionData();
    addText(bad.ipAddresses, "not-an-address");
    UaPkiCertificate refused(bad, names("Leaf"), s_otherKeys->publicKey(), ca, s_keys->privateKey(), false,
                             UaPkiCertificate::SignatureAlgorithm_Sha256);
    EXPECT_TRUE(refused.isNull());
}

TEST_F(PkiTest, SeparateIssuerNameSignsWithSha256)
{
    UaPkiCertificate cert(extensionData(), names("Subject"), s_otherKeys->publicKey(), names("Elsewhere"),
                          s_keys->privateKey());
    ASSERT_FALSE(cert.isNull());
    EXPECT_EQ(UaPkiCertificate::SignatureAlgorithm_Sha256, cert.signatureAlgorithm());
    EXPECT_EQ("Elsewhere", toString(cert.issuer().commonName));
    EXPECT_TRUE(cert.verifySignature(s_keys->publicKey()));
}

TEST_F(PkiTest, SerialNumbers)
{
    UaPkiExtensionData info = extensionData();
    info.serialNumber = 1234;
    UaPkiCertificate fixed(info, names("S"), *s_keys);
    EXPECT_EQ("04D2", toString(fixed.serialNumber()));
    EXPECT_EQ(1234, fixed.info().serialNumber);

    // 0: random, positive, 64 bits, different each time.
    info.serialNumber = 0;
    UaPkiCertificate a(info, names("S"), *s_keys);
    UaPkiCertificate b(info, names("S"), *s_keys);
    EXPECT_EQ(16, a.serialNumber().length());
    EXPECT_NE(toString(a.serialNumber()), toString(b.serialNumber()));
    EXPECT_EQ(0, ASN1_STRING_type(X509_get0_serialNumber(a.opensslCertificate())) & V_ASN1_NEG);
}

TEST_F(PkiTest, InfoReadsBackAddressesAndValidity)
{
    UaPkiExtensionData info = extensionData();
    info.validTime = 157680000;
    addText(info.ipAddresses, "2001:db8::1");
    addText(info.ipAddresses, "192.168.1.20");
    addText(info.dnsNames, "a.example");
    UaPkiCertificate cert(info, names("Info"), *s_keys);
    ASSERT_FALSE(cert.isNull());
    UaPkiExtensionData back = cert.info();
    EXPECT_EQ(157680000, back.validTime);
    EXPECT_EQ("urn:host:app", toString(back.uri));
    ASSERT_EQ(2u, back.ipAddresses.length());
    EXPECT_EQ("2001:0DB8:0000:0000:0000:0000:0000:0001", toString(UaString(&back.ipAddresses[0])));
    EXPECT_EQ("192.168.1.20", toString(UaString(&back.ipAddresses[1])));
    ASSERT_EQ(1u, back.dnsNames.length());
    EXPECT_EQ(0, back.startTimeOffset);
}

// The record of a certificate without subjectAltName: no names, yet its validity
// and serial number.
TEST(PkiRecords, CertificateWithoutAlternativeNamesKeepsValidityAndSerial)
{
    const UaPkiCertificate cert = UaPkiCertificate::fromDERFile(QV_TESTPKI_DIR "/certs/srv-nonames.der");
    ASSERT_FALSE(cert.isNull());
    const UaPkiExtensionData info = cert.info();
    EXPECT_EQ("", toString(info.uri));
    EXPECT_EQ(0u, info.ipAddresses.length());
    EXPECT_EQ(0u, info.dnsNames.length());
    EXPECT_EQ("", toString(info.eMail));
    // Issued with the CA's default of 3650 days and the serial its database gave.
    EXPECT_EQ(3650 * 86400, info.validTime);
    const std::string serial = uapkitest::openssl("x509 -inform DER -in " QV_TESTPKI_DIR
                                                  "/certs/srv-nonames.der -noout -serial").output;
    ASSERT_EQ(0u, serial.find("serial="));
    EXPECT_EQ(std::stol(serial.substr(7), nullptr, 16), long(info.serialNumber));
    EXPECT_NE(0, info.serialNumber);
}

struct TimeRow
{
    const char* name;
    const char* text;
    int type;
    const char* expected; // UaDateTime::toString
};

class PkiTimeTest : public ::testing::TestWithParam<TimeRow> {};

TEST_P(PkiTimeTest, Converts)
{
    const TimeRow& row = GetParam();
    ASN1_TIME* time = ASN1_STRING_type_new(row.type);
    ASN1_STRING_set(time, row.text, -1);
    UaDateTime fallback = UaDateTime::fromTime_t(0);
    UaDateTime value = UaPkiCertificate::asn1TimeToDateTime(time, fallback);
    EXPECT_EQ(row.expected, toString(value.toString()));
    ASN1_TIME_free(time);
}

const TimeRow timeRows[] = {
    {"UtcYear49", "491231235959Z", V_ASN1_UTCTIME, "2049-12-31T23:59:59.000Z"},
    {"UtcYear50", "500101000000Z", V_ASN1_UTCTIME, "1950-01-01T00:00:00.000Z"},
    {"UtcYear70", "700101000000Z", V_ASN1_UTCTIME, "1970-01-01T00:00:00.000Z"},
    {"GeneralizedWithFraction", "20301231120000.123Z", V_ASN1_GENERALIZEDTIME, "2030-12-31T12:00:00.123Z"},
    {"GeneralizedShortFraction", "20301231120000.5Z", V_ASN1_GENERALIZEDTIME, "2030-12-31T12:00:00.500Z"},
    {"GarbageKeepsDefault", "20xx1231120000Z", V_ASN1_GENERALIZEDTIME, "1970-01-01T00:00:00.000Z"},
};

INSTANTIATE_TEST_SUITE_P(Times, PkiTimeTest, ::testing::ValuesIn(timeRows),
                         [](const ::testing::TestParamInfo<TimeRow>& info) { return std::string(info.param.name); });

struct AlgorithmRow
{
    const char* name;
    int algorithm;
    const char* opensslName;
};

class PkiAlgorithmTest : public PkiTest, public ::testing::WithParamInterface<AlgorithmRow> {};

TEST_P(PkiAlgorithmTest, SignsAndReadsBack)
{
    const AlgorithmRow& row = GetParam();
    UaPkiCertificate cert(extensionData(), names("Alg"), *s_keys, false, row.algorithm);
    if (row.algorithm < 1 || row.algorithm > 5) {
        EXPECT_TRUE(cert.isNull());
        ASSERT_FALSE(cert.getErrors().empty());
        EXPECT_EQ("Unknown SignatureAlgorithm", toString(cert.getErrors().back()));
        return;
    }
    ASSERT_FALSE(cert.isNull());
    EXPECT_EQ(row.algorithm, cert.signatureAlgorithm());
    EXPECT_EQ(row.opensslName, toString(cert.signatureAlgorithmName()));
    ASSERT_EQ(0, cert.toDERFile(m_folder.file("c.der").c_str()));
    CommandResult r = openssl("x509 -inform DER -text -noout -in " + m_folder.file("c.der"));
    EXPECT_NE(std::string::npos, r.output.find(std::string("Signature Algorithm: ") + row.opensslName));
}

const AlgorithmRow algorithmRows[] = {
    {"Sha1", 1, "sha1WithRSAEncryption"},     {"Sha224", 2, "sha224WithRSAEncryption"},
    {"Sha256", 3, "sha256WithRSAEncryption"}, {"Sha384", 4, "sha384WithRSAEncryption"},
    {"Sha512", 5, "sha512WithRSAEncryption"}, {"Zero", 0, ""},
    {"Six", 6, ""},
};

INSTANTIATE_TEST_SUITE_P(Algorithms, PkiAlgorithmTest, ::testing::ValuesIn(algorithmRows),
                         [](const ::testing::TestParamInfo<AlgorithmRow>& info) { return std::string(info.param.name); });

TEST_F(PkiTest, FileNameReplacesReservedCharacters)
{
    UaPkiCertificate cert(extensionData(), names("a/b:c*d?e\"f<g>h|i\\j"), *s_keys);
    ASSERT_FALSE(cert.isNull());
    std::string hex = toString(cert.thumbPrint().toHex(false));
    ASSERT_EQ(40u, hex.size());
    EXPECT_EQ("/pki/certs/a_b_c_d_e_f_g_h_i_j [" + hex + "].der", toString(cert.fileName("/pki/certs")));
    EXPECT_EQ("/pki/certs/a_b_c_d_e_f_g_h_i_j [" + hex + "].der", toString(cert.fileName("\\pki\\certs\\")));
    // The thumbprint is the SHA-1 fingerprint openssl prints.
    ASSERT_EQ(0, cert.toDERFile(m_folder.file("c.der").c_str()));
    CommandResult r = openssl("x509 -inform DER -noout -fingerprint -sha1 -in " + m_folder.file("c.der"));
    std::string colons;
    for (size_t i = 0; i < hex.size(); i += 2)
        colons += (i ? ":" : "") + hex.substr(i, 2);
    EXPECT_NE(std::string::npos, r.output.find(colons));
}

TEST_F(PkiTest, DerAndPemRoundTrip)
{
    UaPkiCertificate cert(extensionData(), names("Round"), *s_keys);
    UaPkiCertificate fromDer = UaPkiCertificate::fromDER(cert.toDER());
    EXPECT_TRUE(fromDer == cert);
    EXPECT_TRUE(UaPkiCertificate::fromDER(cert.toByteString()) == cert);
    ASSERT_EQ(0, cert.toPEMFile(m_folder.file("r.pem").c_str()));
    ASSERT_EQ(0, cert.toDERFile(m_folder.file("r.der").c_str()));
    EXPECT_TRUE(UaPkiCertificate::fromPEMFile(m_folder.file("r.pem").c_str()) == cert);
    EXPECT_TRUE(UaPkiCertificate::fromDERFile(m_folder.file("r.der").c_str()) == cert);
    // The public key is the certificate's SubjectPublicKeyInfo.
    EXPECT_EQ(toString(s_keys->publicKey().toDER().toHex(false)), toString(cert.publicKey().toDER().toHex(false)));
    EXPECT_EQ(2048, cert.publicKey().keySize());
    EXPECT_EQ(6, cert.publicKey().keyType());

    UaPkiCertificate empty = UaPkiCertificate::fromDER(UaByteBuffer());
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ("Error in fromDER: empty ByteString in argument DERdata", toString(empty.getErrors().back()));
    EXPECT_TRUE(UaPkiCertificate::fromDER(UaByteBuffer("\x30\x03\x02\x01", 4)).isNull());
    EXPECT_TRUE(UaPkiCertificate::fromPEMFile(m_folder.file("r.der").c_str()).isNull());
    EXPECT_TRUE(UaPkiCertificate::fromDERFile(m_folder.file("missing.der").c_str()).isNull());
}

TEST_F(PkiTest, NullCertificateQueries)
{
    UaPkiCertificate cert;
    EXPECT_FALSE(cert == cert);
    EXPECT_EQ(-1, cert.signatureAlgorithmNid());
    EXPECT_EQ(0u, cert.subjectNameHash());
    EXPECT_EQ(0, cert.thumbPrint().size());
    EXPECT_FALSE(cert.isTimeValid());
    EXPECT_EQ(-1, cert.toDERFile(m_folder.file("x.der").c_str()));
    EXPECT_EQ("The certificate is NULL", toString(cert.getErrors().back()));
}

TEST_F(PkiTest, ResigningACopyChangesTheSharedCertificate)
{
    UaPkiCertificate ca(extensionData(""), names("Resign CA"), *s_otherKeys, true);
    UaPkiCertificate cert(extensionData(), names("Resigned"), *s_keys);
    EXPECT_FALSE(cert.sign(ca, s_otherKeys->privateKey(), 9));
    EXPECT_EQ("Unknown SignatureAlgorithm", toString(cert.getErrors().back()));
    UaPkiCertificate copy(cert);
    EXPECT_TRUE(copy.getErrors().empty());
    ASSERT_TRUE(copy.sign(ca, s_otherKeys->privateKey(), UaPkiCertificate::SignatureAlgorithm_Sha256));
    EXPECT_TRUE(cert.verifySignature(ca.publicKey()));
    EXPECT_FALSE(cert.isSelfSigned());
    EXPECT_EQ("Resign CA", toString(cert.issuer().commonName));
    ASSERT_EQ(0, ca.toPEMFile(m_folder.file("ca.pem").c_str()));
    ASSERT_EQ(0, cert.toPEMFile(m_folder.file("c.pem").c_str()));
    EXPECT_EQ(0, openssl("verify -CAfile " + m_folder.file("ca.pem") + " " + m_folder.file("c.pem")).status);
}

TEST_F(PkiTest, KeyFilesAreOwnerOnlyAndPasswordProtected)
{
    std::string path = m_folder.file("key.pem");
    {
        std::ofstream existing(path);
        existing << "old";
    }
    chmod(path.c_str(), 0644);
    ASSERT_EQ(0, s_keys->toPEMFile(path.c_str(), "secret"));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(0, openssl("pkey -noout -in " + path + " -passin pass:secret").status);
    EXPECT_NE(0, openssl("pkey -noout -in " + path + " -passin pass:wrong").status);
    CommandResult r = openssl("asn1parse -in " + path);
    EXPECT_NE(std::string::npos, r.output.find("PBKDF2"));
    EXPECT_NE(std::string::npos, r.output.find("aes-256-cbc"));

    UaPkiRsaKeyPair back = UaPkiRsaKeyPair::fromPEMFile(path.c_str(), "secret");
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(back.publicKey(), s_keys->privateKey()));
    UaPkiRsaKeyPair wrong = UaPkiRsaKeyPair::fromPEMFile(path.c_str(), "wrong");
    EXPECT_EQ(0, wrong.toDER().size());
    EXPECT_FALSE(wrong.getErrors().empty());

    std::string plain = m_folder.file("plain.pem");
    ASSERT_EQ(0, s_keys->toPEMFile(plain.c_str(), nullptr));
    ASSERT_EQ(0, stat(plain.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    std::ifstream in(plain);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ("-----BEGIN RSA PRIVATE KEY-----", first);
    EXPECT_EQ(0, openssl("rsa -check -noout -in " + plain).status);
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(UaPkiRsaKeyPair::fromPEMFile(plain.c_str(), nullptr).publicKey(),
                                              s_keys->privateKey()));
}

TEST_F(PkiTest, KeysInMemory)
{
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(s_keys->publicKey(), s_keys->privateKey()));
    EXPECT_FALSE(UaPkiRsaKeyPair::checkKeyPair(s_otherKeys->publicKey(), s_keys->privateKey()));
    EXPECT_FALSE(UaPkiRsaKeyPair::checkKeyPair(UaPkiPublicKey(), s_keys->privateKey()));

    UaPkiPrivateKey fromDer = UaPkiPrivateKey::fromDER(s_keys->toDER(), EVP_PKEY_RSA);
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(s_keys->publicKey(), fromDer));
    UaPkiPrivateKey fromPem = UaPkiPrivateKey::fromPEM(s_keys->toPEM("pw"), "pw");
    EXPECT_TRUE(UaPkiRsaKeyPair::checkKeyPair(s_keys->publicKey(), fromPem));
    EXPECT_EQ(0, UaPkiPrivateKey::fromPEM(s_keys->toPEM("pw"), "bad").toDER().size());

    UaPkiPublicKey pub = UaPkiPublicKey::fromDER(s_keys->publicKey().toDER());
    EXPECT_EQ(2048, pub.keySize());
    EXPECT_EQ(-1, UaPkiPublicKey().keySize());
    EXPECT_EQ(0, UaPkiPublicKey().keyType());

    // Assigning a value without key leaves an empty, usable key.
    UaPkiPrivateKey key = s_keys->privateKey();
    key = UaPkiPrivateKey();
    EXPECT_EQ(0, key.toDER().size());
    key = fromDer;
    EXPECT_GT(key.toDER().size(), 0);
}

// A pair that holds no key says so: a failed read, a new pair and their copies have a
// null key object, and what would be signed with it fails instead of using a blank key.
TEST_F(PkiTest, KeyPairWithoutKeyIsNull)
{
    const std::string path = m_folder.file("k.pem");
    ASSERT_EQ(0, s_keys->toPEMFile(path.c_str(), "secret"));
    ASSERT_EQ(0, ::mkdir(m_folder.file("dir.pem").c_str(), 0700));
    const std::vector<UaPkiRsaKeyPair> empty = {
        UaPkiRsaKeyPair(),
        UaPkiRsaKeyPair::fromPEMFile(path.c_str(), "wrong"),
        UaPkiRsaKeyPair::fromPEMFile(m_folder.file("missing.pem").c_str(), nullptr),
        UaPkiRsaKeyPair::fromPEMFile(m_folder.file("dir.pem").c_str(), nullptr),
    };
    for (size_t i = 0; i < empty.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nullptr, empty[i].privateKey().opensslKey());
        const UaPkiRsaKeyPair copy = empty[i];
        UaPkiRsaKeyPair assigned = *s_keys;
        assigned = empty[i];
        EXPECT_EQ(nullptr, copy.privateKey().opensslKey());
        EXPECT_EQ(nullptr, assigned.privateKey().opensslKey());
        const UaPkiPrivateKey key = empty[i].privateKey();
        EXPECT_EQ(nullptr, UaPkiPrivateKey(key).opensslKey());
        EXPECT_EQ(0, key.toDER().size());
        EXPECT_EQ(0, empty[i].toDER().size());
        EXPECT_FALSE(UaPkiRsaKeyPair::checkKeyPair(s_keys->publicKey(), key));
        UaPkiExtensionData info = extensionData();
        addText(info.dnsNames, "host.example");
        EXPECT_TRUE(UaPkiCertificate(info, names("No Key"), empty[i]).isNull());
        EXPECT_TRUE(UaPkiSigningRequest::create(info, names("No Key"), empty[i], 3, false).isNull());
        UaPkiCertificate ca(info, names("Server A"), *s_keys);
        ASSERT_FALSE(ca.isNull());
        EXPECT_FALSE(ca.sign(ca, key));
        EXPECT_TRUE(ca.toSigningRequest(key).isNull());
    }
    EXPECT_NE(nullptr, UaPkiRsaKeyPair::fromPEMFile(path.c_str(), "secret").privateKey().opensslKey());
}

// A name that leads to a device, a pipe or a folder is refused before a parser reads
// it: a PEM reader on /dev/zero would read for ever, and one on a pipe would wait.
TEST_F(PkiTest, FilesThatAreNoRegularFilesAreRefused)
{
    ASSERT_EQ(0, ::mkfifo(m_folder.file("pipe.pem").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(m_folder.file("dir.pem").c_str(), 0700));
    ASSERT_EQ(0, ::symlink("/dev/zero", m_folder.file("zero.pem").c_str()));
    for (const char* name : {"pipe.pem", "dir.pem", "zero.pem"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder.file(name);
        const UaPkiCertificate pem = UaPkiCertificate::fromPEMFile(path.c_str());
        EXPECT_TRUE(pem.isNull());
        ASSERT_FALSE(pem.getErrors().empty());
        EXPECT_NE(std::string(pem.getErrors().back().toUtf8()).find("not a regular file"), std::string::npos);
        EXPECT_TRUE(UaPkiCertificate::fromDERFile(path.c_str()).isNull());
        EXPECT_EQ(nullptr, UaPkiRsaKeyPair::fromPEMFile(path.c_str(), nullptr).privateKey().opensslKey());
        EXPECT_TRUE(UaPkiRevocationList::fromPEMFile(path.c_str()).isNull());
        EXPECT_TRUE(UaPkiRevocationList::fromDERFile(path.c_str()).isNull());
        EXPECT_TRUE(UaPkiSigningRequest::fromDERFile(path.c_str()).isNull());
    }
}

TEST(PkiErrorList, KeepsTheLastTen)
{
    UaPkiErrorList errors;
    for (int i = 1; i <= 11; ++i)
        errors.addError(UaString("e%1").arg(i));
    std::list<UaString> list = errors.getErrors();
    ASSERT_EQ(10u, list.size());
    EXPECT_EQ("e2", toString(list.front()));
    EXPECT_EQ("e11", toString(list.back()));
}

class AcceptAll : public UaClientSdk::CertificateValidationCallback
{
public:
    bool verificationError(UaClientSdk::SessionSecurityInfo*, OpcUa_Void*, const UaByteString&, OpcUa_StatusCode,
                           OpcUa_Int32 depth) override
    {
        lastDepth = depth;
        return true;
    }
    int lastDepth = -1;
};

TEST(PkiCallback, CalledThroughTheInterface)
{
    AcceptAll accept;
    UaClientSdk::CertificateValidationCallback* callback = &accept;
    EXPECT_TRUE(callback->verificationError(nullptr, nullptr, UaByteString(), OpcUa_BadCertificateUntrusted, 2));
    EXPECT_EQ(2, accept.lastDepth);
}

TEST_F(PkiTest, SigningRequestsVerifyWithOpenssl)
{
    UaPkiExtensionData info = extensionData();
    addText(info.dnsNames, "req.example");
    UaPkiSigningRequest request = UaPkiSigningRequest::create(info, names("Requester"), *s_keys, 3, false);
    ASSERT_FALSE(request.isNull());
    ASSERT_EQ(0, request.toDERFile(m_folder.file("r.der").c_str()));
    CommandResult r = openssl("req -inform DER -verify -noout -text -in " + m_folder.file("r.der"));
    ASSERT_EQ(0, r.status);
    const char* order[] = {"X509v3 Basic Constraints: critical", "X509v3 Subject Key Identifier",
                           "X509v3 Key Usage: critical", "X509v3 Extended Key Usage: critical",
                           "X509v3 Subject Alternative Name"};
    size_t last = 0;
    for (const char* name : order) {
        size_t at = r.output.find(name);
        ASSERT_NE(std::string::npos, at) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_EQ(std::string::npos, r.output.find("Netscape Comment"));

    UaPkiCertificate cert(info, names("From Cert"), *s_keys);
    UaPkiSigningRequest fromCert = cert.toSigningRequest(s_keys->privateKey(), 3);
    ASSERT_FALSE(fromCert.isNull());
    ASSERT_EQ(0, fromCert.toDERFile(m_folder.file("c.der").c_str()));
    r = openssl("req -inform DER -verify -noout -text -in " + m_folder.file("c.der"));
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.output.find("Authority Key Identifier"));
    EXPECT_EQ(std::string::npos, r.output.find("Netscape Comment"));
    EXPECT_NE(std::string::npos, r.output.find("URI:urn:host:app"));

    UaPkiSigningRequest none;
    EXPECT_EQ(0, none.toDER().size());
    EXPECT_EQ("The CSR is NULL", toString(none.getErrors().back()));
    EXPECT_EQ(9, UaPkiSigningRequest::create(info, names("R"), *s_keys, 9, false).isNull() ? 9 : 0);
}

TEST_F(PkiTest, IssuingFromARequest)
{
    UaPkiCertificate ca(extensionData(""), names("Request CA"), *s_keys, true);
    ASSERT_EQ(0, ca.toPEMFile(m_folder.file("ca.pem").c_str()));
    ASSERT_EQ(0, s_otherKeys->toPEMFile(m_folder.file("key.pem").c_str(), nullptr));

    // A request made elsewhere that asks for a CA certificate.
    CommandResult made = openssl("req -new -key " + m_folder.file("key.pem") +
                                 " -subj /CN=Asker -addext basicConstraints=critical,CA:TRUE"
                                 " -addext subjectAltName=URI:urn:asker -outform DER -out " + m_folder.file("ask.der"));
    ASSERT_EQ(0, made.status);
    UaPkiSigningRequest request = UaPkiSigningRequest::fromDERFile(m_folder.file("ask.der").c_str());
    ASSERT_FALSE(request.isNull());
    UaPkiCertificate issued = UaPkiCertificate::fromSigningRequest(request, ca, s_keys->privateKey(), 86400, 0, 3);
    ASSERT_FALSE(issued.isNull());
    EXPECT_EQ("CA:FALSE", toString(issued.extensionValue(NID_basic_constraints)));
    EXPECT_EQ("urn:asker", toString(issued.info().uri));
    EXPECT_EQ(86400, issued.info().validTime);
    EXPECT_TRUE(issued.hasExtension(NID_authority_key_identifier));
    EXPECT_EQ("Asker", toString(issued.commonName()));
    ASSERT_EQ(0, issued.toPEMFile(m_folder.file("issued.pem").c_str()));
    EXPECT_EQ(0, openssl("verify -CAfile " + m_folder.file("ca.pem") + " " + m_folder.file("issued.pem")).status);

    // The same request with a damaged signature is refused.
    UaByteBuffer der = request.toDER();
    der[der.size() - 1] = static_cast<char>(der.at(der.size() - 1) ^ 0x01);
    UaPkiSigningRequest broken = UaPkiSigningRequest::fromDER(der);
    ASSERT_FALSE(broken.isNull());
    UaPkiCertificate refused = UaPkiCertificate::fromSigningRequest(broken, ca, s_keys->privateKey(), 86400, 0, 3);
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ("The CSR signature does not verify", toString(refused.getErrors().back()));
}

TEST_F(PkiTest, RevocationListRevokesWithOpenssl)
{
    UaPkiCertificate ca(extensionData(""), names("Revoking CA"), *s_keys, true);
    UaPkiCertificate leaf(extensionData(), names("Revoked Leaf"), s_otherKeys->publicKey(), ca, s_keys->privateKey());
    ASSERT_FALSE(leaf.isNull());
    ASSERT_EQ(0, ca.toPEMFile(m_folder.file("ca.pem").c_str()));
    ASSERT_EQ(0, leaf.toPEMFile(m_folder.file("leaf.pem").c_str()));

    UaPkiRevocationList crl(3600, names("Revoking CA"), 7);
    ASSERT_FALSE(crl.isNull());
    EXPECT_EQ(3600, (crl.nextUpdate().toInt64() - crl.lastUpdate().toInt64()) / 10000000);
    EXPECT_TRUE(crl.isTimeValid());
    ASSERT_TRUE(crl.sign(s_keys->privateKey()));
    EXPECT_TRUE(crl.verify(s_keys->privateKey()));
    EXPECT_FALSE(crl.verify(s_otherKeys->privateKey()));
    ASSERT_EQ(1, crl.toDERFile(m_folder.file("crl.der").c_str()));
    CommandResult r = openssl("crl -inform DER -text -noout -in " + m_folder.file("crl.der"));
    ASSERT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.output.find("X509v3 CRL Number"));
    EXPECT_NE(std::string::npos, r.output.find("Signature Algorithm: sha256WithRSAEncryption"));

    std::string verify = "verify -crl_check -CAfile " + m_folder.file("ca.pem") + " -CRLfile " +
                         m_folder.file("crl.pem") + " " + m_folder.file("leaf.pem");
    ASSERT_EQ(1, crl.toPEMFile(m_folder.file("crl.pem").c_str()));
    EXPECT_EQ(0, openssl(verify).status);

    UaByteBuffer before = crl.toDER();
    crl.addRevoked(leaf, UaDateTime::now());
    ASSERT_TRUE(crl.sign(s_keys->privateKey()));
    EXPECT_NE(toString(before.toHex(false)), toString(crl.toDER().toHex(false)));
    EXPECT_EQ(7, crl.crlNumber());
    ASSERT_EQ(1, crl.toPEMFile(m_folder.file("crl.pem").c_str()));
    EXPECT_NE(0, openssl(verify).status);
    r = openssl("crl -text -noout -in " + m_folder.file("crl.pem"));
    EXPECT_NE(std::string::npos, r.output.find("Serial Number: " + toString(leaf.serialNumber())));

    // Both forms read back to equal lists; an older version of the list is not equal.
    ASSERT_EQ(1, crl.toDERFile(m_folder.file("crl.der").c_str()));
    UaPkiRevocationList fromPem = UaPkiRevocationList::fromFile(m_folder.file("crl.pem").c_str());
    UaPkiRevocationList fromDer = UaPkiRevocationList::fromFile(m_folder.file("crl.der").c_str());
    ASSERT_FALSE(fromPem.isNull());
    ASSERT_FALSE(fromDer.isNull());
    EXPECT_TRUE(fromPem == fromDer);
    EXPECT_FALSE(fromPem == UaPkiRevocationList::fromDER(before));
    EXPECT_EQ("Revoking CA", toString(fromDer.issuer().commonName));
    std::string hex = toString(crl.thumbPrint().toHex(false));
    EXPECT_EQ("/pki/crl/Revoking CA [" + hex + "].crl", toString(crl.fileName("/pki/crl")));

    UaPkiRevocationList missing = UaPkiRevocationList::fromFile(m_folder.file("none.crl").c_str());
    EXPECT_TRUE(missing.isNull());
    EXPECT_FALSE(missing.getErrors().empty());
    UaPkiRevocationList none;
    EXPECT_EQ(-1, none.crlNumber());
    EXPECT_EQ(0, none.thumbPrint().size());
    EXPECT_EQ("The CRL is NULL", toString(none.getErrors().back()));
}

} // namespace

namespace {

// Writers of keys, certificates, lists and requests against a link planted at
// the target name: the link is replaced by the new file, its target is untouched.
struct PlantedLinkRow
{
    const char* name;
    bool (*write)(const std::string& path, const UaPkiRsaKeyPair& keys);
    const char* check;   // openssl arguments before "-in <file>"
    unsigned mode;       // expected permission bits; 0: not checked
};

UaPkiCertificate linkCertificate(const UaPkiRsaKeyPair& keys)
{
    return UaPkiCertificate(extensionData(), names("Link Target"), keys, false);
}

UaPkiRevocationList linkRevocationList(const UaPkiRsaKeyPair& keys)
{
    UaPkiRevocationList crl(3600, names("Link Target"), 1);
    crl.sign(keys.privateKey());
    return crl;
}

const PlantedLinkRow kPlantedLinks[] = {
    {"key_pem", [](const std::string& p, const UaPkiRsaKeyPair& k) { return k.toPEMFile(p.c_str(), nullptr) == 0; },
     "rsa -check -noout", 0600},
    {"key_pem_encrypted",
     [](const std::string& p, const UaPkiRsaKeyPair& k) { return k.toPEMFile(p.c_str(), "secret") == 0; },
     "pkey -noout -passin pass:secret", 0600},
    {"certificate_der",
     [](const std::string& p, const UaPkiRsaKeyPair& k) { return linkCertificate(k).toDERFile(p.c_str()) == 0; },
     "x509 -inform DER -noout", 0},
    {"certificate_pem",
     [](const std::string& p, const UaPkiRsaKeyPair& k) { return linkCertificate(k).toPEMFile(p.c_str()) == 0; },
     "x509 -noout", 0},
    {"revocation_list_der",
     [](const std::string& p, const UaPkiRsaKeyPair& k) { return linkRevocationList(k).toDERFile(p.c_str()) == 1; },
     "crl -inform DER -noout", 0},
    {"revocation_list_pem",
     [](const std::string& p, const UaPkiRsaKeyPair& k) { return linkRevocationList(k).toPEMFile(p.c_str()) == 1; },
     "crl -noout", 0},
    {"signing_request_der",
     [](const std::string& p, const UaPkiRsaKeyPair& k) {
         return UaPkiSigningRequest::create(extensionData(), names("Link Target"), k, 3, false).toDERFile(p.c_str()) ==
                0;
     },
     "req -inform DER -noout", 0},
};

class PlantedLink : public PkiTest, public ::testing::WithParamInterface<PlantedLinkRow>
{
};

std::string content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST_P(PlantedLink, ReplacesTheLinkAndLeavesItsTargetAlone)
{
    const PlantedLinkRow& row = GetParam();
    const std::string victim = m_folder.file("victim");
    const std::string dangling = m_folder.file("dangling");
    {
        std::ofstream out(victim);
        out << "keep";
    }
    chmod(victim.c_str(), 0644);
    const std::string target = m_folder.file("out");
    const std::string target2 = m_folder.file("out2");
    ASSERT_EQ(0, symlink(victim.c_str(), target.c_str()));
    ASSERT_EQ(0, symlink(dangling.c_str(), target2.c_str()));

    for (const std::string& path : {target, target2}) {
        ASSERT_TRUE(row.write(path, *s_keys)) << path;
        struct stat st;
        ASSERT_EQ(0, lstat(path.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
        if (row.mode != 0) {
            EXPECT_EQ(row.mode, st.st_mode & 0777);
        }
        EXPECT_EQ(0, openssl(std::string(row.check) + " -in " + path).status) << path;
    }
    EXPECT_EQ("keep", content(victim));
    struct stat st;
    ASSERT_EQ(0, stat(victim.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777);
    EXPECT_NE(0, access(dangling.c_str(), F_OK));
    // Nothing else is left in the folder: no temporary file remains.
    std::set<std::string> entries;
    if (DIR* dir = opendir(m_folder.path().c_str())) {
        while (const dirent* entry = readdir(dir))
            entries.insert(entry->d_name);
        closedir(dir);
    }
    EXPECT_EQ(entries, std::set<std::string>({".", "..", "out", "out2", "victim"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, PlantedLink, ::testing::ValuesIn(kPlantedLinks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
