// Security settings on the openssl-made test PKI: client certificate and key
// loading by file size, server certificate verdicts through the session's
// answer and its switches, saving by thumbprint (read back by openssl), and the
// copies' shared key and identity kinds.

#include <clientsdk/uasession.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include "security_support.h"
#include "uasession_p.h"

#include <uabase/uaplatformsetup.h>
#include <uabase/uauseridentitytoken.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace UaClientSdk;
using sectest::pki;

namespace {

// The platform is started once for the suite, while SetUp gives a test its own directory, so files
// written by one test cannot be found by another.
class SecurityInfoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so this has to be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/qv-secinfo-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }
    // TearDown also runs after a failed assertion in SetUp. m_dir is then still empty and the
    // command removes nothing.
    void TearDown() override { sectest::run("rm -rf '" + m_dir + "'"); }

    // Both the trusted and the issuer side use the same revocation list folder, which is why it is
    // passed twice. A failed assertion here returns only from this helper, not from the calling
    // test.
    static void openStore(SessionSecurityInfo& info)
    {
        ASSERT_EQ(info.initializePkiProviderOpenSSL(pki("store/crl").c_str(), pki("store/trusted").c_str(),
                                                    pki("store/crl").c_str(), pki("store/issuers").c_str()),
                  OpcUa_Good);
    }

    std::string m_dir;
};

TEST_F(SecurityInfoTest, DefaultsAndStoreConfigurations)
{
    SessionSecurityInfo info;
    EXPECT_EQ(info.sSecurityPolicy, UaString("http://opcfoundation.org/UA/SecurityPolicy#None"));
    EXPECT_EQ(info.messageSecurityMode, OpcUa_MessageSecurityMode_None);
    EXPECT_EQ(info.userIdentityTokenType(), 0);
    EXPECT_TRUE(info.CheckServerCertificate);
    EXPECT_FALSE(info.DisableErrorNonceInvalid || info.DisableErrorSecurityModeInsufficient ||
                 info.DisableErrorCertificateHostNameInvalid || info.DisableErrorPasswordCertificateUntrusted);
    // The None set-up counts as a PKI provider too, so hasPkiProvider alone does not tell whether
    // certificates can be checked against a store. hasOpenSslProvider makes that difference.
    EXPECT_TRUE(info.hasPkiProvider());
    EXPECT_FALSE(info.hasOpenSslProvider());
    EXPECT_STREQ(info.certificateStoreConfiguration()->strPkiType, "None");

    // An issuer folder without its revocation list folder is left out, both of them.
    ASSERT_EQ(info.initializePkiProviderOpenSSL("/crl", "/trusted", "", "/issuers"), OpcUa_Good);
    const OpcUa_CertificateStoreConfiguration* store = info.certificateStoreConfiguration();
    EXPECT_STREQ(store->strPkiType, "OpenSSL");
    EXPECT_STREQ(store->strTrustedCertificateLocation, "/trusted");
    EXPECT_EQ(store->strIssuerCertificateLocation, nullptr);
    EXPECT_EQ(store->strIssuerRevocationListLocation, nullptr);
    EXPECT_EQ(store->uFlags, 1u);

    // A copy of a None set-up is a None set-up.
    SessionSecurityInfo none;
    // info still holds the OpenSSL set-up from above, so the assignment has to replace it and not
    // merely leave it alone.
    info = none;
    EXPECT_TRUE(info.hasPkiProvider());
    EXPECT_FALSE(info.hasOpenSslProvider());
}

struct SizeRow
{
    const char* name;
    size_t size;
    OpcUa_StatusCode expected;
};

class CertificateFileSize : public SecurityInfoTest, public ::testing::WithParamInterface<SizeRow>
{
};

TEST_P(CertificateFileSize, OnlyFilesOf512To8192BytesAreReadAndAFailureKeepsNoKey)
{
    const SizeRow& row = GetParam();
    std::vector<unsigned char> bytes = sectest::readBytes(pki("client/client.der"));
    // The file is cut or padded with zero bytes to exactly row.size, so what differs between the
    // rows is the length, whatever the size of the certificate it starts from.
    bytes.resize(row.size, 0);
    const std::string file = m_dir + "/client.der";
    sectest::writeBytes(file, bytes.data(), bytes.size());
    SessionSecurityInfo info;
    openStore(info);
    const UaStatus status =
        info.loadClientCertificateAndKey(file.c_str(), pki("client/client.key.enc.pem").c_str(), "test-password");
    EXPECT_EQ(status.statusCode(), row.expected);
    if (status.isGood()) {
        // The bytes are kept as they lie in the file, padding included. For the 8192 row the
        // length is therefore 8192 and not the length that the certificate's own encoding states.
        EXPECT_EQ(info.clientCertificate.length(), static_cast<OpcUa_Int32>(row.size));
        EXPECT_EQ(std::memcmp(info.clientCertificate.data(), bytes.data(), row.size), 0);
        EXPECT_EQ(info.clientPrivateKey()->Type, 5u);
        EXPECT_GT(info.privateKey().size(), 1000);
    } else {
        // A length of -1 is the null ByteString, as opposed to 0 for an empty one. The key file
        // and password are the same as in the good rows, so the empty key shows that a refused
        // certificate leaves no key behind either.
        EXPECT_EQ(info.clientCertificate.length(), -1);
        EXPECT_EQ(info.privateKey().size(), 0);
    }
}

// Two pairs enclose the limits: 511 fails where 512 loads, and 8192 loads where 8193 fails. Both
// limits are thus inclusive.
INSTANTIATE_TEST_SUITE_P(Rows, CertificateFileSize,
                         ::testing::Values(SizeRow{"below", 511, OpcUa_Bad}, SizeRow{"lowest", 512, OpcUa_Good},
                                           SizeRow{"highest", 8192, OpcUa_Good},
                                           SizeRow{"above", 8193, OpcUa_Bad}),
                         [](const ::testing::TestParamInfo<SizeRow>& info) { return info.param.name; });

// One object goes through the steps in order: no store, then a wrong password, then a good load.
// The order matters, as openStore cannot be undone here for the first check.
TEST_F(SecurityInfoTest, KeyLoadingRefusals)
{
    SessionSecurityInfo info;
    EXPECT_EQ(info.loadClientCertificateAndKey(pki("client/client.der").c_str(), pki("client/client.key").c_str(), "")
                  .statusCode(),
              OpcUa_BadInvalidState); // no OpenSSL store
    openStore(info);
    EXPECT_TRUE(info.loadClientCertificateAndKey(pki("client/client.der").c_str(),
                                                 pki("client/client.key.enc.pem").c_str(), "wrong")
                    .isBad());
    EXPECT_EQ(info.privateKey().size(), 0);
    // This is the same pair of files that was refused before openStore, so that refusal came from
    // the missing store. It also shows that a failed load does not stop a later one on the same
    // object.
    EXPECT_TRUE(info.loadClientCertificateAndKey(pki("client/client.der").c_str(), pki("client/client.key").c_str(), "")
                    .isGood());

    UaByteStringArray chain;
    EXPECT_EQ(info.splitCertificateChain(sectest::readFile(pki("certs/chain3.der")), chain).statusCode(), OpcUa_Good);
    EXPECT_EQ(chain.length(), 3u);
    // chain still holds the three certificates of the previous split when the null input is
    // refused.
    EXPECT_EQ(info.splitCertificateChain(UaByteString(), chain).statusCode(), OpcUa_BadInvalidArgument);
    UaString text;
    EXPECT_EQ(info.getVerificationErrorInfo(nullptr, 0, text).statusCode(), OpcUa_BadInvalidArgument);
}

struct VerifyRow
{
    // Not just a label: the check without a session compares it with "trusted", so renaming that
    // row changes what is expected.
    const char* name;
    const char* certificate;
    // A pointer to member lets a row pick its switch by name; the test applies it to its own info
    // object.
    bool SessionSecurityInfo::*flag; // set for the row, or null
    bool applicationAccepts;
    OpcUa_StatusCode expected;
    OpcUa_StatusCode asked; // the code the application is asked about; Good: not asked
};

class ServerCertificateVerdict : public SecurityInfoTest, public ::testing::WithParamInterface<VerifyRow>
{
};

TEST_P(ServerCertificateVerdict, TheSessionIgnoresOnlySwitchedOffProblemsOrWhatTheApplicationAccepts)
{
    const VerifyRow& row = GetParam();
    UaSessionPrivate* state = new UaSessionPrivate;
    sectest::RecordingCallback callback;
    // The state keeps a plain pointer, so callback is declared outside the block and outlives the
    // session.
    state->status().callback = &callback;
    state->settings().clientConnectionId = 7;
    {
        // The inner block destroys the session before the test releases its own hold on the state.
        UaSession session(state);
        SessionSecurityInfo info;
        openStore(info);
        info.serverCertificate = sectest::readFile(pki(row.certificate));
        if (row.flag != nullptr)
            info.*(row.flag) = true;
        if (row.applicationAccepts)
            callback.accepted.insert(row.asked);
        EXPECT_EQ(info.verifyServerCertificate(&session).statusCode(), row.expected);
        // A Good result can come about in two ways. expiredSwitchedOff is Good without a question,
        // while untrustedAccepted is Good only after the callback was asked once about
        // OpcUa_BadCertificateUntrusted.
        if (row.asked == OpcUa_Good) {
            EXPECT_TRUE(callback.errors.empty());
        } else {
            // This must be an ASSERT, because the next line reads element 0.
            ASSERT_EQ(callback.errors.size(), 1u);
            EXPECT_EQ(callback.errors[0], sectest::ConnectError(0, row.asked, true));
        }
        // No callback: the stack's verdict stands.
        EXPECT_EQ(info.verifyServerCertificate(nullptr).isGood(), std::string(row.name) == "trusted");
    }
    state->release();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerCertificateVerdict,
    ::testing::Values(
        VerifyRow{"trusted", "certs/server.der", nullptr, false, OpcUa_Good, OpcUa_Good},
        VerifyRow{"untrusted", "certs/untrusted.der", nullptr, false, OpcUa_BadCertificateUntrusted,
                  OpcUa_BadCertificateUntrusted},
        VerifyRow{"untrustedAccepted", "certs/untrusted.der", nullptr, true, OpcUa_Good,
                  OpcUa_BadCertificateUntrusted},
        VerifyRow{"expired", "certs/expired.der", nullptr, false, OpcUa_BadCertificateTimeInvalid,
                  OpcUa_BadCertificateTimeInvalid},
        VerifyRow{"expiredSwitchedOff", "certs/expired.der", &SessionSecurityInfo::DisableErrorCertificateTimeInvalid,
                  false, OpcUa_Good, OpcUa_Good},
        VerifyRow{"revocationUnknown", "certs/nocrl.der", nullptr, false, OpcUa_BadCertificateRevocationUnknown,
                  OpcUa_BadCertificateRevocationUnknown},
        VerifyRow{"revocationUnknownSwitchedOff", "certs/nocrl.der",
                  &SessionSecurityInfo::DisableErrorCertificateRevocationUnknown, false, OpcUa_Good, OpcUa_Good},
        // Another problem's switch does not help.
        VerifyRow{"expiredOtherSwitch", "certs/expired.der",
                  &SessionSecurityInfo::DisableErrorCertificateRevocationUnknown, false,
                  OpcUa_BadCertificateTimeInvalid, OpcUa_BadCertificateTimeInvalid}),
    [](const ::testing::TestParamInfo<VerifyRow>& info) { return info.param.name; });

TEST_F(SecurityInfoTest, SavedCertificateLiesAtItsThumbprintAndOpensslReadsIt)
{
    SessionSecurityInfo info;
    // The certificate is set directly, so saving needs no earlier load or verification.
    info.serverCertificate = sectest::readFile(pki("certs/server.der"));
    UaString path;
    EXPECT_EQ(info.saveServerCertificate(path).statusCode(), OpcUa_BadInvalidState); // no OpenSSL store
    ASSERT_EQ(info.initializePkiProviderOpenSSL(m_dir.c_str(), m_dir.c_str()), OpcUa_Good);
    ASSERT_EQ(info.saveServerCertificate(path).statusCode(), OpcUa_Good);

    // openssl reads the saved file and computes the SHA-1 on its own, so the expected name does
    // not come from the code under test.
    const auto fingerprint = sectest::run("openssl x509 -inform DER -in '" + std::string(path.toUtf8()) +
                                          "' -noout -fingerprint -sha1");
    ASSERT_EQ(fingerprint.first, 0);
    // Keeps the hex digits after the equals sign and drops colons and the line end, so "=AB:CD"
    // becomes "ABCD". Case is kept, which means the file name has to use the same case as openssl
    // prints.
    std::string hex;
    for (char c : fingerprint.second.substr(fingerprint.second.find('=') + 1))
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
    EXPECT_EQ(std::string(path.toUtf8()), m_dir + "/" + hex + ".der");

    // It loads back by name as the server certificate.
    SessionSecurityInfo other;
    ASSERT_EQ(other.initializePkiProviderOpenSSL(m_dir.c_str(), m_dir.c_str()), OpcUa_Good);
    ASSERT_EQ(other.loadServerCertificate((hex + ".der").c_str()).statusCode(), OpcUa_Good);
    EXPECT_EQ(other.serverCertificate, info.serverCertificate);

    // The store is still configured, so this refusal is about the content: four bytes that are no
    // certificate.
    info.serverCertificate = UaByteString(4, reinterpret_cast<const OpcUa_Byte*>("junk"));
    EXPECT_EQ(info.saveServerCertificate(path).statusCode(), OpcUa_BadCertificateInvalid);
}

TEST_F(SecurityInfoTest, CopiesShareTheKeyAndKeepTheIdentityKind)
{
    const UaByteString key = sectest::readFile(pki("client/client.key.der"));
    // Allocated with new so that it can be destroyed while both copies are still in use.
    auto* original = new SessionSecurityInfo;
    original->setPrivateKey(key);
    original->DisableErrorNonceInvalid = true;
    UaByteString ticket(3, reinterpret_cast<const OpcUa_Byte*>("tkt"));
    original->setKerberosUserIdentity(ticket);
    SessionSecurityInfo copy(*original);
    SessionSecurityInfo assigned;
    assigned = *original;
    // Equal pointers show that copy constructor and assignment share one key and do not duplicate
    // it.
    EXPECT_EQ(copy.clientPrivateKey(), original->clientPrivateKey());
    EXPECT_EQ(assigned.clientPrivateKey(), original->clientPrivateKey());
    EXPECT_TRUE(copy.DisableErrorNonceInvalid);
    // A Kerberos identity stays Kerberos; activation refuses it rather than going on anonymously.
    EXPECT_EQ(copy.userIdentityTokenType(), 4);
    EXPECT_EQ(assigned.userIdentityTokenType(), 4);
    // From here on the copies alone keep the key alive. If they only borrowed it, the two
    // comparisons below would read freed memory.
    delete original;
    EXPECT_EQ(UaByteString(copy.privateKey()), key);
    EXPECT_EQ(UaByteString(assigned.privateKey()), key);

    // This replaces the Kerberos identity in copy, so second checks that the copying follows the
    // current kind and carries the password along.
    copy.setUserPasswordUserIdentity("user", "pass");
    SessionSecurityInfo second(copy);
    // The static_cast below is unchecked, so the kind has to be asserted first.
    ASSERT_EQ(second.userIdentityTokenType(), 1);
    EXPECT_EQ(static_cast<UaUserIdentityTokenUserPassword*>(second.userIdentityToken())->password, UaString("pass"));
}

} // namespace
