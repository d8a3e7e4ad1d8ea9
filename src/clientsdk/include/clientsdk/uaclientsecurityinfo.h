#pragma once

#include <uabase/referencecounter.h>
#include <uabase/uaarrays.h>
#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uastack/opcua_crypto.h>
#include <uastack/opcua_pki.h>

class UaUserIdentityToken;

namespace UaClientSdk {

class CertificateValidationCallback;

// One stack key shared between copies of a security information; cleared
// (and wiped) with the last reference.
class UaKeyWrapper : public ReferenceCounter
{
public:
    UaKeyWrapper() { OpcUa_Key_Initialize(&m_key); }
    ~UaKeyWrapper() override { OpcUa_Key_Clear(&m_key); }

    OpcUa_Key* key() { return &m_key; }

private:
    OpcUa_Key m_key;
};

// Channel security shared by discovery, reverse connect and sessions: policy,
// mode, the client certificate and key, and the client's certificate stores as a
// stack PKI provider. The stack provider keeps the store configuration by
// address, so it lives in the heap-held private part.
class ClientSecurityInfo
{
public:
    ClientSecurityInfo();
    virtual ~ClientSecurityInfo();

    void initializePkiProviderNoSecurity();
    // Issuer folders are used only as a pair.
    UaStatus initializePkiProviderOpenSSL(const UaString& trustedRevocationListLocation,
                                          const UaString& trustedCertificateLocation,
                                          const UaString& issuerRevocationListLocation,
                                          const UaString& issuerCertificateLocation);
    UaStatus initializePkiProviderOpenSSL(const UaString& trustedRevocationListLocation,
                                          const UaString& trustedCertificateLocation);
    UaStatus initializeHttpsPkiConfiguration(const UaString& httpsIssuerRevocationListLocation,
                                             const UaString& httpsIssuerCertificateLocation);
    void resetPkiProvider();

    // The certificate file must hold 512 to 8192 bytes. A failed load leaves no key.
    UaStatus loadClientCertificateAndKey(const UaString& certificateFile, const UaString& privateKeyFile,
                                         const UaString& privateKeyPassword);

    OpcUa_CertificateStoreConfiguration* certificateStoreConfiguration();
    OpcUa_CertificateStoreConfiguration* httpsStoreConfiguration();
    OpcUa_Key* clientPrivateKey();
    // The DER key bytes; empty unless the key is an RSA private key.
    UaByteBuffer privateKey() const;
    void setPrivateKey(const UaByteString& privateKey);

    UaStatus splitCertificateChain(const UaByteString& certificate, UaByteStringArray& certificates) const;
    UaStatus getVerificationErrorInfo(OpcUa_Void* verifyContext, OpcUa_Int32 value, UaString& text) const;
    // The stack's verify callback: asks the application's callback of the record
    // the verification currently runs with.
    static OpcUa_StatusCode verifyCertificateCallback(OpcUa_Void* verifyContext, const OpcUa_ByteString* certificate,
                                                      OpcUa_StatusCode verificationCode, OpcUa_Int32 value,
                                                      OpcUa_Void* contextRecord);

    // True when a provider exists and the channel store is of type "OpenSSL".
    bool hasOpenSslProvider() const;
    bool hasPkiProvider() const;
    UaString trustedCertificateLocation() const;

    UaString sSecurityPolicy;
    OpcUa_MessageSecurityMode messageSecurityMode;
    UaByteString clientCertificate;

    struct PrivateRecord;

protected:
    PrivateRecord* privateRecord() const { return d; }
    // Shares other's key: adds a reference to it and releases the own one.
    void shareKeyOf(const ClientSecurityInfo& other);

private:
    ClientSecurityInfo(const ClientSecurityInfo&) = delete;
    ClientSecurityInfo& operator=(const ClientSecurityInfo&) = delete;

    PrivateRecord* d;
};

} // namespace UaClientSdk
