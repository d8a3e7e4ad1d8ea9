// The session's establishment steps chained against the secure test server:
// server certificate verification, channel, creation and activation under None
// and SignAndEncrypt, anonymous, password and X509 users, then a read of the
// server's current time; a wrong password is reported through connectError.

#include <clientsdk/uasession.h>

#include "security_support.h"
#include "uasession_p.h"

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uauseridentitytoken.h>

#include <gtest/gtest.h>

using namespace UaClientSdk;
using sectest::pki;

namespace {

enum class User { Anonymous, Password, WrongPassword, Certificate };

struct ChainRow
{
    const char* name;
    const char* policy; // suffix of the policy URI
    OpcUa_MessageSecurityMode mode;
    User user;
};

class SecureChain : public ::testing::TestWithParam<ChainRow>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // The test's stand-in for connect: each step in the order connect takes them.
    UaStatus establish(UaSessionPrivate* d, UaSession& session)
    {
        if (d->m_securityEnabled) {
            const UaStatus verified = d->m_securityInfo.verifyServerCertificate(&session);
            if (verified.isNotGood())
                return verified;
        }
        UaStatus status = d->connectChannel();
        if (status.isGood())
            status = d->createSession();
        ServiceSettings settings;
        if (status.isGood())
            status = d->activateSession(settings);
        if (status.isGood())
            d->attachActivatedSession(d->m_authenticationToken);
        return status;
    }
};

TEST_P(SecureChain, ConnectsCreatesActivatesAndReads)
{
    const ChainRow& row = GetParam();
    const std::string url = qvtest::peerUrl("QV_PEER_SECURE_URL_FILE");
    UaSessionPrivate* d = new UaSessionPrivate;
    sectest::RecordingCallback callback;
    {
        UaSession session(d);
        d->m_pSessionCallback = &callback;
        d->m_endpointUrl = url.c_str();
        d->m_applicationUri = "urn:quenvale:test:client";
        d->m_sessionName = row.name;

        SessionSecurityInfo info;
        ASSERT_EQ(info.initializePkiProviderOpenSSL(pki("store/crl").c_str(), pki("store/trusted").c_str()),
                  OpcUa_Good);
        ASSERT_EQ(info.loadClientCertificateAndKey(pki("client/client.der").c_str(),
                                                   pki("client/client.key.enc.pem").c_str(), "test-password"),
                  OpcUa_Good);
        info.sSecurityPolicy = (std::string("http://opcfoundation.org/UA/SecurityPolicy#") + row.policy).c_str();
        info.messageSecurityMode = row.mode;
        if (row.mode != OpcUa_MessageSecurityMode_None)
            info.serverCertificate = sectest::readFile(pki("server/server.der"));
        switch (row.user) {
        case User::Anonymous: break;
        case User::Password: info.setUserPasswordUserIdentity("operator", "secret-1"); break;
        case User::WrongPassword: info.setUserPasswordUserIdentity("operator", "wrong"); break;
        case User::Certificate:
            info.setCertificateUserIdentity(sectest::readFile(pki("certs/user.der")),
                                            sectest::readFile(pki("certs/user.key.der")));
            break;
        }
        d->setSecurityInfo(info);
        // The test server names its PSS signature with another URI than the
        // standard's; the application accepts that through check A's override.
        const bool pss = std::string(row.policy) == "Aes256_Sha256_RsaPss";
        if (pss)
            callback.accepted.insert(OpcUa_BadApplicationSignatureInvalid);

        sectest::TraceRecorder trace;
        const UaStatus status = establish(d, session);
        if (row.user == User::WrongPassword) {
            EXPECT_TRUE(status.isBad());
            ASSERT_FALSE(callback.errors.empty());
            EXPECT_EQ(callback.errors.back(), sectest::ConnectError(3, status.statusCode(), false));
        } else {
            ASSERT_EQ(status.statusCode(), OpcUa_Good) << trace.dump(3);
            if (pss)
                EXPECT_EQ(callback.errors, std::vector<sectest::ConnectError>({sectest::ConnectError(
                                               2, OpcUa_BadApplicationSignatureInvalid, true)}));
            else
                EXPECT_TRUE(callback.errors.empty());
            UaReadValueIds ids;
            ids.create(1);
            ids[0].NodeId.Identifier.Numeric = 2258; // Server_ServerStatus_CurrentTime
            ids[0].AttributeId = 13;
            ServiceSettings settings;
            UaDataValues values;
            UaDiagnosticInfos diagnostics;
            ASSERT_EQ(session.read(settings, 0.0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics).statusCode(),
                      OpcUa_Good);
            ASSERT_EQ(values.length(), 1u);
            EXPECT_EQ(values[0].StatusCode, OpcUa_Good);
            EXPECT_EQ(values[0].Value.Datatype, OpcUa_Types_DateTime);
            ServiceSettings closing;
            EXPECT_EQ(d->closeSession(closing, true).statusCode(), OpcUa_Good);
        }
        OpcUa_Channel_Disconnect(d->m_hChannel);
        d->m_isConnected = false;
    }
    d->release();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SecureChain,
    ::testing::Values(ChainRow{"None", "None", OpcUa_MessageSecurityMode_None, User::Anonymous},
                      ChainRow{"Basic256Sha256", "Basic256Sha256", OpcUa_MessageSecurityMode_SignAndEncrypt,
                               User::Anonymous},
                      ChainRow{"Aes256_Sha256_RsaPss", "Aes256_Sha256_RsaPss",
                               OpcUa_MessageSecurityMode_SignAndEncrypt, User::Anonymous},
                      ChainRow{"PasswordUser", "Basic256Sha256", OpcUa_MessageSecurityMode_SignAndEncrypt,
                               User::Password},
                      ChainRow{"PasswordUserOverNone", "None", OpcUa_MessageSecurityMode_None, User::Password},
                      ChainRow{"X509User", "Basic256Sha256", OpcUa_MessageSecurityMode_SignAndEncrypt,
                               User::Certificate},
                      ChainRow{"X509UserPss", "Aes256_Sha256_RsaPss", OpcUa_MessageSecurityMode_SignAndEncrypt,
                               User::Certificate},
                      ChainRow{"WrongPassword", "Basic256Sha256", OpcUa_MessageSecurityMode_SignAndEncrypt,
                               User::WrongPassword}),
    [](const ::testing::TestParamInfo<ChainRow>& info) { return info.param.name; });

} // namespace
