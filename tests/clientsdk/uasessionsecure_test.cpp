// The session's establishment steps chained against the secure test server:
// server certificate verification, channel, creation and activation under every
// policy and mode with anonymous, password and X509 users, then a read of the
// server's current time; a wrong password is reported through connectError.

#include <clientsdk/uasession.h>

#include "security_support.h"
#include "uasession_p.h"

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uauseridentitytoken.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace UaClientSdk;
using sectest::pki;

namespace {

enum class User { Anonymous, Password, WrongPassword, Certificate };

struct ChainRow
{
    std::string name;
    const char* policy; // suffix of the policy URI
    OpcUa_MessageSecurityMode mode;
    User user;
};

// None once per user; every other policy in both modes per user; one wrong password.
std::vector<ChainRow> matrix()
{
    const std::pair<User, const char*> users[] = {
        {User::Anonymous, "Anonymous"}, {User::Password, "Password"}, {User::Certificate, "X509"}};
    const char* const policies[] = {"Basic128Rsa15", "Basic256", "Basic256Sha256", "Aes128_Sha256_RsaOaep",
                                    "Aes256_Sha256_RsaPss"};
    std::vector<ChainRow> rows;
    for (const auto& user : users)
        rows.push_back({std::string("None_") + user.second, "None", OpcUa_MessageSecurityMode_None, user.first});
    for (const char* policy : policies)
        for (const auto& mode : {std::make_pair(OpcUa_MessageSecurityMode_Sign, "Sign"),
                                 std::make_pair(OpcUa_MessageSecurityMode_SignAndEncrypt, "SignAndEncrypt")})
            for (const auto& user : users)
                rows.push_back({std::string(policy) + "_" + mode.second + "_" + user.second, policy, mode.first,
                                user.first});
    rows.push_back({"WrongPassword", "Basic256Sha256", OpcUa_MessageSecurityMode_SignAndEncrypt,
                    User::WrongPassword});
    return rows;
}

// The test PKI's store and the test client's certificate and key.
void trustTheTestPki(SessionSecurityInfo& info)
{
    ASSERT_EQ(info.initializePkiProviderOpenSSL(pki("store/crl").c_str(), pki("store/trusted").c_str()), OpcUa_Good);
    ASSERT_EQ(info.loadClientCertificateAndKey(pki("client/client.der").c_str(),
                                               pki("client/client.key.enc.pem").c_str(), "test-password"),
              OpcUa_Good);
}

// The security policy of the server's token policy of a kind on the session's
// endpoint, its endpoint's when the token policy names none.
std::string tokenPolicyOf(UaSessionPrivate* d, OpcUa_UserTokenType type)
{
    const UaString policy = d->endpoint().securityInfo.sSecurityPolicy;
    for (OpcUa_UInt32 i = 0; i < d->endpoint().serverEndpoints.length(); ++i) {
        const OpcUa_EndpointDescription& e = d->endpoint().serverEndpoints[i];
        if (UaString(&e.SecurityPolicyUri) != policy ||
            e.SecurityMode != d->endpoint().securityInfo.messageSecurityMode)
            continue;
        for (OpcUa_Int32 k = 0; k < e.NoOfUserIdentityTokens; ++k) {
            const OpcUa_UserTokenPolicy& token = e.UserIdentityTokens[k];
            if (token.TokenType != type)
                continue;
            const UaString uri(&token.SecurityPolicyUri);
            return (uri.isEmpty() ? policy : uri).toUtf8();
        }
    }
    return "";
}

class SecureChain : public ::testing::TestWithParam<ChainRow>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // As an application connects: its own check of the server's certificate, then connect.
    static UaStatus establish(UaSession& session, const std::string& url, SessionSecurityInfo& info,
                              const char* sessionName, UaSessionCallback* callback)
    {
        if (info.messageSecurityMode != OpcUa_MessageSecurityMode_None) {
            const UaStatus verified = info.verifyServerCertificate(&session);
            if (verified.isNotGood())
                return verified;
        }
        SessionConnectInfo connectInfo;
        connectInfo.ApplicationUri = "urn:quenvale:test:client";
        connectInfo.SessionName = sessionName;
        connectInfo.AutomaticReconnect = false;
        return session.connect(url.c_str(), connectInfo, info, callback);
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
        SessionSecurityInfo info;
        ASSERT_NO_FATAL_FAILURE(trustTheTestPki(info));
        const std::string policyUri = std::string("http://opcfoundation.org/UA/SecurityPolicy#") + row.policy;
        info.sSecurityPolicy = policyUri.c_str();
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
        sectest::TraceRecorder trace;
        const UaStatus status = establish(session, url, info, row.name.c_str(), &callback);
        if (row.user == User::WrongPassword) {
            EXPECT_TRUE(status.isBad());
            ASSERT_FALSE(callback.errors.empty());
            EXPECT_EQ(callback.errors.back(), sectest::ConnectError(3, status.statusCode(), false));
        } else {
            ASSERT_EQ(status.statusCode(), OpcUa_Good) << trace.dump(3);
            EXPECT_TRUE(callback.errors.empty());
            // The user token goes out under the policy the server's token policy names
            // (its endpoint's when empty): a password encrypted by it, a certificate
            // token signed with it, so rsa-1_5, rsa-oaep-sha2-256 and rsa-sha1 all
            // meet the server here.
            const std::string tokenPolicy = tokenPolicyOf(d, row.user == User::Certificate
                                                                 ? OpcUa_UserTokenType_Certificate
                                                                 : OpcUa_UserTokenType_UserName);
            if (row.mode != OpcUa_MessageSecurityMode_None && row.user != User::Anonymous) {
                EXPECT_EQ(tokenPolicy, policyUri);
            }
            // Under None the server offers a choice of token policies: encrypted all the same.
            if (row.user == User::Password) {
                const std::string expected = row.mode == OpcUa_MessageSecurityMode_None ? "" : tokenPolicy;
                EXPECT_NE(trace.dump(7).find("for User with " + expected), std::string::npos) << tokenPolicy;
            }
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
            EXPECT_EQ(session.disconnect(closing, OpcUa_True).statusCode(), OpcUa_Good);
        }
    }
    d->release();
}

INSTANTIATE_TEST_SUITE_P(Matrix, SecureChain, ::testing::ValuesIn(matrix()),
                         [](const ::testing::TestParamInfo<ChainRow>& info) { return info.param.name; });

} // namespace

namespace {

// A CA-signed certificate of another application, served by a server whose
// endpoints advertise the test server's URI: refused unless the application accepts.
TEST(SecureChainUri, AnotherApplicationsCertificateIsRefusedUnlessAccepted)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    const std::string url = qvtest::peerUrl("QV_PEER_WRONGURI_URL_FILE");
    for (const bool accept : {false, true}) {
        sectest::RecordingCallback callback;
        if (accept)
            callback.accepted.insert(OpcUa_BadCertificateUriInvalid);
        UaSession session;
        SessionSecurityInfo info;
        ASSERT_NO_FATAL_FAILURE(trustTheTestPki(info));
        info.sSecurityPolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
        info.messageSecurityMode = OpcUa_MessageSecurityMode_SignAndEncrypt;
        info.serverCertificate = sectest::readFile(pki("certs/srv-wronguri.der"));
        // Signed by the trusted CA: the chain alone passes.
        ASSERT_EQ(info.verifyServerCertificate(&session).statusCode(), OpcUa_Good);
        SessionConnectInfo connectInfo;
        connectInfo.ApplicationUri = "urn:quenvale:test:client";
        connectInfo.SessionName = "wronguri";
        connectInfo.AutomaticReconnect = false;
        const UaStatus status = session.connect(url.c_str(), connectInfo, info, &callback);
        ASSERT_FALSE(callback.errors.empty());
        EXPECT_EQ(callback.errors.front(), sectest::ConnectError(2, OpcUa_BadCertificateUriInvalid, true));
        if (accept) {
            EXPECT_EQ(status.statusCode(), OpcUa_Good);
            ServiceSettings closing;
            EXPECT_EQ(session.disconnect(closing, OpcUa_True).statusCode(), OpcUa_Good);
        } else {
            EXPECT_EQ(status.statusCode(), OpcUa_BadCertificateUriInvalid);
            EXPECT_FALSE(session.isConnected());
        }
    }
    UaPlatformSetup::cleanup();
}

} // namespace
