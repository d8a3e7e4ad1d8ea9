/*
 * Creates identity tokens and handles them through their base class, checking the type number each
 * reports, the empty state of its members and what deleting it does to values held elsewhere. The
 * delete test compares only the shared password; for solely owned secrets it relies on a memory
 * checker to report a bad free.
 */
#include <uabase/uauseridentitytoken.h>

#include <gtest/gtest.h>
#include <memory>

TEST(UserIdentityToken, TypesAndDefaults)
{
    std::unique_ptr<UaUserIdentityToken> anonymous(new UaUserIdentityTokenAnonymous);
    EXPECT_EQ(0, anonymous->getTokenType());

    // The derived pointer is only for reading members; the unique_ptr below owns the object.
    auto* user = new UaUserIdentityTokenUserPassword;
    std::unique_ptr<UaUserIdentityToken> userToken(user);
    EXPECT_EQ(1, userToken->getTokenType());
    EXPECT_TRUE(user->userName.isEmpty());
    EXPECT_TRUE(user->password.isEmpty());

    auto* cert = new UaUserIdentityTokenCertificate;
    std::unique_ptr<UaUserIdentityToken> certToken(cert);
    EXPECT_EQ(2, certToken->getTokenType());
    // -1 marks a null byte string, while an empty one has length 0.
    EXPECT_EQ(-1, cert->userCertificate.length());
    EXPECT_EQ(-1, cert->privateKey.length());

    auto* kerberos = new UaUserIdentityTokenKerberosTicket;
    std::unique_ptr<UaUserIdentityToken> kerberosToken(kerberos);
    EXPECT_EQ(4, kerberosToken->getTokenType());
    EXPECT_EQ(-1, kerberos->ticket.length());
}

TEST(UserIdentityToken, DeletingThroughTheBaseKeepsSharedPasswords)
{
    UaString kept("s3cret-password");
    UaUserIdentityToken* token = new UaUserIdentityTokenUserPassword;
    static_cast<UaUserIdentityTokenUserPassword*>(token)->userName = "operator";
    static_cast<UaUserIdentityTokenUserPassword*>(token)->password = kept;
    delete token;
    // The password's other holder still reads it: only a sole copy is wiped.
    EXPECT_STREQ("s3cret-password", kept.toUtf8());

    // A sole password and a private key are freed (and wiped) without complaint under ASan.
    auto* own = new UaUserIdentityTokenUserPassword;
    own->password = UaString("only-here");
    delete static_cast<UaUserIdentityToken*>(own);
    auto* cert = new UaUserIdentityTokenCertificate;
    const OpcUa_Byte key[] = {1, 2, 3, 4};
    cert->privateKey.setByteString(4, key);
    cert->userCertificate.setByteString(4, key);
    delete static_cast<UaUserIdentityToken*>(cert);
}
