/*
 * Runs the PKI provider classes against certificates, revocation lists and keys generated for the
 * run, and checks exact status codes. The fixture lays out a folder tree and a PEM copy of the
 * same trust list, so a verdict can be compared with that of the openssl command line tool. A test
 * then builds a provider on those folders, opens its store, and validates or loads. Tests that
 * need no files build the provider on empty paths and look at its open and closed states, its
 * callback function or its configuration.
 */
#include <uapkicpp/uapkiprovider.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirevocationlist.h>
#include <uapkicpp/uapkirsakeypair.h>
#include "uapki_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace uapkitest;

// Sees the configuration the constructors built.
class ConfigView : public UaPkiProviderOpenSSL
{
public:
    using UaPkiProviderOpenSSL::UaPkiProviderOpenSSL;
    const OpcUa_CertificateStoreConfiguration& config() const { return m_pkiConfig; }
};

// Gives one fixed answer to each reported problem and keeps what it was told. Providers get its
// address, so it has to stay alive during their validations.
class RecordingCallback : public UaClientSdk::CertificateValidationCallback
{
public:
    explicit RecordingCallback(bool answer) : m_answer(answer) {}
    bool verificationError(UaClientSdk::SessionSecurityInfo* securityInfo, OpcUa_Void* context,
                           const UaByteString& certificate, OpcUa_StatusCode status, OpcUa_Int32 depth) override
    {
        // The two pointers are reduced to flags because what they point to may be gone once the
        // call returns, while the certificate is kept as a value for later comparison.
        calls.push_back({securityInfo == nullptr, context != nullptr, certificate, status, depth});
        return m_answer;
    }
    struct Call
    {
        bool noSecurityInfo;
        bool hasContext;
        UaByteString certificate;
        OpcUa_StatusCode status;
        OpcUa_Int32 depth;
    };
    std::vector<Call> calls;

private:
    bool m_answer;
};

// A PKI folder tree: a CA and its revocation list, a trusted and an expired
// self-signed certificate among the trusted ones; two CA-issued certificates,
// one of them revoked, and an untrusted self-signed one outside.
class PkiProviderTest : public ::testing::Test
{
protected:
    // RSA key generation is slow, so both pairs are made once for the suite. The tests only read
    // them; the certificates built from them are new for each test.
    static void SetUpTestSuite()
    {
        s_caKeys = new UaPkiRsaKeyPair(2048);
        s_keys = new UaPkiRsaKeyPair(2048);
    }
    static void TearDownTestSuite()
    {
        delete s_caKeys;
        delete s_keys;
    }

    // A failed ASSERT in here ends the setup, and gtest then skips the test body, so no test runs
    // on a half-built tree.
    void SetUp() override
    {
        m_trustedCerts = m_folder.folder("trusted") + "/certs";
        m_trustedCrl = m_folder.folder("trusted") + "/crl";
        m_issuerCerts = m_folder.folder("issuers") + "/certs";
        m_issuerCrl = m_folder.folder("issuers") + "/crl";
        // mkdir creates only the last path element, and the DER files below need their directory
        // to exist. The issuer folders stay empty in these tests.
        for (const std::string* f : {&m_trustedCerts, &m_trustedCrl, &m_issuerCerts, &m_issuerCrl})
            mkdir(f->c_str(), 0700);

        UaPkiCertificate ca(extensionData(""), names("Provider CA"), *s_caKeys, true);
        // Issued certificates carry the public key of s_keys but are signed with the CA's private
        // key. The self-signed ones use the same s_keys pair, so the certificates differ by name
        // and signer, not by key.
        m_good = UaPkiCertificate(extensionData(), names("Issued Good"), s_keys->publicKey(), ca,
                                  s_caKeys->privateKey());
        m_revoked = UaPkiCertificate(extensionData(), names("Issued Revoked"), s_keys->publicKey(), ca,
                                     s_caKeys->privateKey());
        m_trusted = UaPkiCertificate(extensionData(), names("Trusted Self"), *s_keys);
        m_untrusted = UaPkiCertificate(extensionData(), names("Untrusted Self"), *s_keys);
        UaPkiExtensionData old = extensionData();
        // Validity runs from three days ago (-259200 s) to one day ago (-86400 s). Were the end
        // counted from the start instead, it would fall before the start.
        old.startTimeOffset = -3 * 24 * 3600;
        old.validTime = -24 * 3600;  // the end counts from now
        m_expired = UaPkiCertificate(old, names("Expired Self"), *s_keys);
        // The list bears the CA's own name and is signed with its key, which is what ties it to
        // the certificates that CA issued. Entries go in before signing because the signature
        // covers them.
        UaPkiRevocationList crl(3600, names("Provider CA"), 1);
        crl.addRevoked(m_revoked, UaDateTime::now());
        ASSERT_TRUE(crl.sign(s_caKeys->privateKey()));

        // Success is 0 for a certificate file but 1 for a revocation list file, here and in the
        // PEM variants. The good, revoked and untrusted certificates are deliberately not stored:
        // the first two can be reached only through the CA. The expired one is stored, so that
        // time is the sole ground for refusing it.
        ASSERT_EQ(0, ca.toDERFile((m_trustedCerts + "/ca.der").c_str()));
        ASSERT_EQ(0, m_trusted.toDERFile((m_trustedCerts + "/trusted.der").c_str()));
        ASSERT_EQ(0, m_expired.toDERFile((m_trustedCerts + "/expired.der").c_str()));
        ASSERT_EQ(1, crl.toDERFile((m_trustedCrl + "/ca.crl").c_str()));

        // The oracle's view of the same trust list.
        std::string bundle = m_folder.file("trusted.pem");
        const UaPkiCertificate* anchors[] = {&ca, &m_trusted, &m_expired};
        for (size_t i = 0; i < 3; ++i) {
            std::string part = m_folder.file("anchor") + std::to_string(i);
            ASSERT_EQ(0, anchors[i]->toPEMFile(part.c_str()));
            // Appending joins anchor0, anchor1 and anchor2 into one file, as -CAfile reads several
            // PEM certificates from a single bundle.
            std::system(("cat " + part + " >> " + bundle).c_str());
        }
        ASSERT_EQ(1, crl.toPEMFile(m_folder.file("crl.pem").c_str()));
    }

    // True when openssl verify exits with 0; a certificate that cannot be written counts as not
    // accepted. Revocation checking is asked for only with CA-issued certificates, because openssl
    // fails when it finds no list for an issuer, and crl.pem covers just the CA.
    bool opensslAccepts(const UaPkiCertificate& cert, bool caIssued)
    {
        std::string file = m_folder.file("subject.pem");
        if (cert.toPEMFile(file.c_str()) != 0)
            return false;
        std::string args = "verify -CAfile " + m_folder.file("trusted.pem");
        if (caIssued)
            args += " -crl_check -CRLfile " + m_folder.file("crl.pem");
        return openssl(args + " " + file).status == 0;
    }

    static UaPkiRsaKeyPair* s_caKeys;
    static UaPkiRsaKeyPair* s_keys;
    TempFolder m_folder;
    std::string m_trustedCerts, m_trustedCrl, m_issuerCerts, m_issuerCrl;
    UaPkiCertificate m_good, m_revoked, m_trusted, m_untrusted, m_expired;
};

UaPkiRsaKeyPair* PkiProviderTest::s_caKeys = nullptr;
UaPkiRsaKeyPair* PkiProviderTest::s_keys = nullptr;

UaString text(const std::string& s) { return UaString(s.c_str()); }

TEST_F(PkiProviderTest, VerdictsAgreeWithOpenssl)
{
    UaPkiProviderOpenSSL provider(text(m_trustedCrl), text(m_trustedCerts), text(m_issuerCrl), text(m_issuerCerts));
    ASSERT_TRUE(provider.openCertificateStore().isGood());
    struct Row
    {
        const char* name;
        const UaPkiCertificate* cert;
        bool caIssued;
        OpcUa_StatusCode expected;
    } rows[] = {
        {"trusted", &m_trusted, false, OpcUa_Good},
        {"issued", &m_good, true, OpcUa_Good},
        {"untrusted", &m_untrusted, false, OpcUa_BadCertificateUntrusted},
        {"revoked", &m_revoked, true, OpcUa_BadCertificateRevoked},
        {"expired", &m_expired, false, OpcUa_BadCertificateTimeInvalid},
    };
    for (const Row& row : rows) {
        ASSERT_FALSE(row.cert->isNull()) << row.name;
        UaStatus status = provider.validateCertificate(row.cert->toByteString());
        // The provider must give the precise reason, whereas the tool is only asked for yes or no,
        // so the next check compares acceptance alone.
        EXPECT_EQ(row.expected, status.statusCode()) << row.name;
        EXPECT_EQ(status.isGood(), opensslAccepts(*row.cert, row.caIssued)) << row.name;
    }
    EXPECT_TRUE(provider.closeCertificateStore().isGood());
}

TEST_F(PkiProviderTest, CallbackDecidesAboutProblems)
{
    UaPkiProviderOpenSSL provider(text(m_trustedCrl), text(m_trustedCerts));
    EXPECT_EQ(nullptr, provider.certificateValidationCallback());
    ASSERT_TRUE(provider.openCertificateStore().isGood());

    RecordingCallback refuse(false);
    provider.setCertificateValidationCallback(&refuse);
    // A refusing callback leaves the original status in place; the accepting one below turns the
    // same problem into Good.
    EXPECT_EQ(OpcUa_BadCertificateUntrusted, provider.validateCertificate(m_untrusted.toByteString()).statusCode());
    ASSERT_EQ(1u, refuse.calls.size());

    RecordingCallback accept(true);
    provider.setCertificateValidationCallback(&accept);
    EXPECT_EQ(&accept, provider.certificateValidationCallback());
    EXPECT_TRUE(provider.validateCertificate(m_untrusted.toByteString()).isGood());
    ASSERT_EQ(1u, accept.calls.size());
    const RecordingCallback::Call& call = accept.calls[0];
    EXPECT_TRUE(call.noSecurityInfo);
    EXPECT_TRUE(call.hasContext);
    EXPECT_EQ(OpcUa_BadCertificateUntrusted, call.status);
    // Depth 0 is the validated certificate itself, not one of its issuers.
    EXPECT_EQ(0, call.depth);
    EXPECT_TRUE(call.certificate == m_untrusted.toByteString());

    // A good certificate never reaches the callback; a copy keeps the callback.
    accept.calls.clear();
    EXPECT_TRUE(provider.validateCertificate(m_trusted.toByteString()).isGood());
    EXPECT_TRUE(accept.calls.empty());
    UaPkiProvider copy(provider);
    EXPECT_EQ(&accept, copy.certificateValidationCallback());
    // Opening succeeds although the source provider is still open. Since a second open on one
    // provider is an error, the copy must start out closed and needs its own open.
    ASSERT_TRUE(copy.openCertificateStore().isGood());
    EXPECT_TRUE(copy.validateCertificate(m_untrusted.toByteString()).isGood());
    EXPECT_EQ(1u, accept.calls.size());
}

// Calls the static function directly, with the provider as its last argument. Good here does not
// mean acceptance: VerdictsAgreeWithOpenssl registers no callback and still gets the failure
// codes. Acceptance by a registered callback shows up as BadContinue.
TEST(PkiProviderCallback, GoodWithoutARegisteredCallback)
{
    UaPkiProviderOpenSSL provider("", "");
    // Three arbitrary bytes will do, since the function hands them on without parsing them as a
    // certificate.
    UaByteString bytes(3, reinterpret_cast<const OpcUa_Byte*>("abc"));
    const OpcUa_StatusCode problems[] = {OpcUa_BadCertificateUntrusted, OpcUa_BadCertificateRevoked,
                                         OpcUa_BadCertificateTimeInvalid};
    for (OpcUa_StatusCode problem : problems) {
        EXPECT_EQ(OpcUa_Good, UaPkiProvider::verifyCertificateCallback(nullptr, bytes.toOpcUaByteString(), problem,
                                                                       0, &provider));
        EXPECT_EQ(OpcUa_Good,
                  UaPkiProvider::verifyCertificateCallback(nullptr, bytes.toOpcUaByteString(), problem, 0, nullptr));
    }
    RecordingCallback accept(true);
    provider.setCertificateValidationCallback(&accept);
    EXPECT_EQ(OpcUa_Good, UaPkiProvider::verifyCertificateCallback(nullptr, nullptr, OpcUa_BadCertificateUntrusted,
                                                                   0, &provider));
    EXPECT_EQ(OpcUa_BadContinue, UaPkiProvider::verifyCertificateCallback(
                                     nullptr, bytes.toOpcUaByteString(), OpcUa_BadCertificateUntrusted, 2, &provider));
    // One call, not two: the null certificate above was answered without asking the callback.
    ASSERT_EQ(1u, accept.calls.size());
    EXPECT_EQ(2, accept.calls[0].depth);
    EXPECT_FALSE(accept.calls[0].hasContext);
    // The lent bytes are the caller's still.
    EXPECT_EQ(3, bytes.length());
}

// A chain is plain DER joined end to end, and each element states its own length, which gives the
// cut points. These three certificates did not issue one another and one has expired, so splitting
// checks neither. It needs no open store either.
TEST_F(PkiProviderTest, ChainSplitsIntoItsCertificates)
{
    UaPkiProviderOpenSSL provider("", "");
    UaByteString chain = m_good.toByteString();
    chain += m_trusted.toByteString();
    chain += m_expired.toByteString();
    UaByteStringArray parts;
    ASSERT_TRUE(provider.splitCertificateChain(chain, parts).isGood());
    ASSERT_EQ(3u, parts.length());
    EXPECT_TRUE(UaByteString(parts[0]) == m_good.toByteString());
    EXPECT_TRUE(UaByteString(parts[1]) == m_trusted.toByteString());
    EXPECT_TRUE(UaByteString(parts[2]) == m_expired.toByteString());

    // A cut chain is refused and leaves nothing behind.
    UaByteString cut(chain.length() - 5, chain.data());
    EXPECT_TRUE(provider.splitCertificateChain(cut, parts).isBad());
    EXPECT_EQ(0u, parts.length());
    UaPkiProviderNoSecurity none;
    ASSERT_TRUE(none.splitCertificateChain(chain, parts).isGood());
    EXPECT_EQ(3u, parts.length());
}

TEST(PkiProviderState, OpenAndCloseTable)
{
    UaPkiProviderOpenSSL openssl("", "");
    UaPkiProviderNoSecurity none;
    // The casts give the list a single element type; the two addresses have different pointer
    // types and deduction would fail.
    for (UaPkiProvider* provider : {static_cast<UaPkiProvider*>(&openssl), static_cast<UaPkiProvider*>(&none)}) {
        EXPECT_EQ(OpcUa_BadInvalidArgument, provider->closeCertificateStore().statusCode());
        UaByteString cert;
        EXPECT_EQ(OpcUa_BadInvalidArgument, provider->loadCertificate("a.der", cert).statusCode());
        EXPECT_EQ(OpcUa_BadInvalidArgument,
                  provider->loadPrivateKeyFromFile("key.pem", OpcUa_Crypto_Encoding_PEM, "", nullptr).statusCode());
        EXPECT_TRUE(provider->openCertificateStore().isGood());
        EXPECT_EQ(OpcUa_BadInvalidArgument, provider->openCertificateStore().statusCode());
        EXPECT_TRUE(provider->closeCertificateStore().isGood());
        EXPECT_EQ(OpcUa_BadInvalidArgument, provider->closeCertificateStore().statusCode());
        EXPECT_TRUE(provider->openCertificateStore().isGood());
        // The destructor closes what is left open.
    }
    // The loop left this provider open, so opening it again must fail. The validation below
    // therefore reports BadNotSupported on an open store, not a wrong state.
    ASSERT_TRUE(none.openCertificateStore().isBad());
    EXPECT_EQ(OpcUa_BadNotSupported, none.validateCertificate(UaByteString(1, reinterpret_cast<const OpcUa_Byte*>("x"))).statusCode());
}

TEST(PkiProviderConfig, IssuerFoldersComeAsAPair)
{
    ConfigView noIssuerCerts("/pki/trusted/crl", "/pki/trusted/certs", "/pki/issuers/crl", "");
    const OpcUa_CertificateStoreConfiguration& c = noIssuerCerts.config();
    EXPECT_STREQ("OpenSSL", c.strPkiType);
    EXPECT_STREQ("/pki/trusted/crl", c.strTrustedRevocationListLocation);
    EXPECT_STREQ("/pki/trusted/certs", c.strTrustedCertificateLocation);
    // An issuer list folder without an issuer certificate folder drops both. They become null
    // pointers, not empty strings, hence EXPECT_EQ instead of EXPECT_STREQ.
    EXPECT_EQ(nullptr, c.strIssuerRevocationListLocation);
    EXPECT_EQ(nullptr, c.strIssuerCertificateLocation);
    EXPECT_EQ(1u, c.uFlags);
    EXPECT_EQ(0u, c.uReserved);
    // The user data is the provider's own address, the value verifyCertificateCallback needs to
    // find the registered callback.
    EXPECT_EQ(&noIssuerCerts, c.pvVerifyCallbackUserData);

    ConfigView all("/c", "/t", "/ic", "/it");
    EXPECT_STREQ("/ic", all.config().strIssuerRevocationListLocation);
    EXPECT_STREQ("/it", all.config().strIssuerCertificateLocation);
    ConfigView two("", "/t");
    // The trusted folders are not tied together like the issuer pair: an empty list folder becomes
    // null and the certificate folder stays.
    EXPECT_EQ(nullptr, two.config().strTrustedRevocationListLocation);
    EXPECT_STREQ("/t", two.config().strTrustedCertificateLocation);
}

TEST_F(PkiProviderTest, LoadsCertificatesAndKeys)
{
    UaPkiProviderOpenSSL provider(text(m_trustedCrl), text(m_trustedCerts));
    ASSERT_TRUE(provider.openCertificateStore().isGood());
    UaByteString cert;
    // Certificates are named relative to the trusted certificate folder, while the private key
    // below is given by its full path.
    ASSERT_TRUE(provider.loadCertificate("trusted.der", cert).isGood());
    EXPECT_TRUE(cert == m_trusted.toByteString());
    EXPECT_EQ(OpcUa_BadFileNotFound, provider.loadCertificate("missing.der", cert).statusCode());

    std::string keyFile = m_folder.file("key.pem");
    ASSERT_EQ(0, s_keys->toPEMFile(keyFile.c_str(), "secret"));
    UaByteString key;
    EXPECT_TRUE(provider.loadPrivateKeyFromFile(text(keyFile), OpcUa_Crypto_Encoding_PEM, "secret",
                                                key.toOpcUaByteString()).isGood());
    EXPECT_GT(key.length(), 0);
    UaByteString wrong;
    EXPECT_TRUE(provider.loadPrivateKeyFromFile(text(keyFile), OpcUa_Crypto_Encoding_PEM, "guess",
                                                wrong.toOpcUaByteString()).isBad());
    // A null byte string has length -1 and an empty one 0; the comparison maps both to 0, so
    // either passes as no key delivered.
    EXPECT_EQ(0, wrong.length() > 0 ? 1 : 0);
}

} // namespace
