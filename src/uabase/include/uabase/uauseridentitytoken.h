#pragma once

#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

// The user identity a session activates with; the session reads the kind and
// the public members.
class UaUserIdentityToken
{
public:
    UaUserIdentityToken() {}
    virtual ~UaUserIdentityToken() {}
    virtual int getTokenType() const = 0;
};

class UaUserIdentityTokenAnonymous : public UaUserIdentityToken
{
public:
    UaUserIdentityTokenAnonymous() {}
    ~UaUserIdentityTokenAnonymous() override {}
    int getTokenType() const override { return 0; }
};

class UaUserIdentityTokenUserPassword : public UaUserIdentityToken
{
public:
    UaUserIdentityTokenUserPassword() {}
    // Wipes the password when no other string shares it.
    ~UaUserIdentityTokenUserPassword() override;
    int getTokenType() const override { return 1; }

    UaString userName;
    UaString password;
};

class UaUserIdentityTokenCertificate : public UaUserIdentityToken
{
public:
    UaUserIdentityTokenCertificate() {}
    // Wipes the private key bytes.
    ~UaUserIdentityTokenCertificate() override;
    int getTokenType() const override { return 2; }

    UaByteString userCertificate;
    UaByteString privateKey;
};

class UaUserIdentityTokenKerberosTicket : public UaUserIdentityToken
{
public:
    UaUserIdentityTokenKerberosTicket() {}
    ~UaUserIdentityTokenKerberosTicket() override {}
    int getTokenType() const override { return 4; }

    UaByteString ticket;
};
