#pragma once

#include <clientsdk/uaclientsecurityinfo.h>

namespace UaClientSdk {

// A session's security: the channel security, the server certificate, the user
// identity presented at activation and the switches of single checks. A session
// keeps its own copy; copies share the client key.
class SessionSecurityInfo : public ClientSecurityInfo
{
public:
    SessionSecurityInfo();
    SessionSecurityInfo(const SessionSecurityInfo& other);
    SessionSecurityInfo& operator=(const SessionSecurityInfo& other);
    ~SessionSecurityInfo() override;

    void setAnonymousUserIdentity();
    void setUserPasswordUserIdentity(const UaString& userName, const UaString& password);
    void setCertificateUserIdentity(const UaByteString& certificate, const UaByteString& privateKey);
    // A Kerberos ticket is kept as it is; activation refuses it.
    void setKerberosUserIdentity(const UaByteString& ticket);
    // Takes over a copy of other's identity, of the same kind.
    void restoreUserIdentity(const SessionSecurityInfo& other) { setIdentityLike(other.userIdentityToken()); }
    UaUserIdentityToken* userIdentityToken() const;
    int userIdentityTokenType() const;

    // Validates the server certificate against the client stores; the callback
    // (may be null) decides about each problem.
    UaStatus verifyServerCertificate(CertificateValidationCallback* callback);
    // Writes the server certificate as <trusted>/<SHA-1 upper hex>.der.
    UaStatus saveServerCertificate(UaString& path);
    UaStatus loadServerCertificate(const UaString& certificateName);
    void clearSecurity();

    UaByteString serverCertificate;
    bool CheckServerCertificate;
    bool DisableErrorCertificateTimeInvalid;
    bool DisableErrorCertificateIssuerTimeInvalid;
    bool DisableErrorCertificateRevocationUnknown;
    bool DisableErrorCertificateIssuerRevocationUnknown;
    bool DisableErrorCertificateHostNameInvalid;
    bool DisableErrorSecurityModeInsufficient;
    bool DisableErrorNonceInvalid;
    bool DisableErrorPasswordCertificateUntrusted;

private:
    void copyFrom(const SessionSecurityInfo& other);
    void setIdentityLike(const UaUserIdentityToken* token);
};

} // namespace UaClientSdk
