#pragma once

#include <uapkicpp/certificatevalidationcallback.h>
#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uastack/opcua_pki.h>

// The stack's PKI provider with its store configuration. The stack provider keeps
// the configuration by address, so the object is not assignable.
class UaPkiProvider
{
public:
    UaPkiProvider();
    UaPkiProvider(const UaPkiProvider& other);
    UaPkiProvider& operator=(const UaPkiProvider&) = delete;
    virtual ~UaPkiProvider();

    // Not owned; none leaves the stack's verdict on every problem.
    void setCertificateValidationCallback(UaClientSdk::CertificateValidationCallback* callback)
    {
        m_pCertificateValidationCallback = callback;
    }
    UaClientSdk::CertificateValidationCallback* certificateValidationCallback() const
    {
        return m_pCertificateValidationCallback;
    }

    UaStatus openCertificateStore();
    UaStatus closeCertificateStore();
    UaStatus loadCertificate(const UaString& name, UaByteString& certificate);
    UaStatus loadPrivateKeyFromFile(const UaString& fileName, int fileFormat, const UaString& password,
                                    OpcUa_ByteString* privateKey);
    UaStatus validateCertificate(const UaByteString& certificate);
    // A failure leaves certificates empty.
    UaStatus splitCertificateChain(const UaByteString& chain, UaByteStringArray& certificates);

    // Placed in the configuration: asks the registered callback, passing value1
    // as its verification context and value2 as the depth.
    static OpcUa_StatusCode verifyCertificateCallback(OpcUa_Void* value1, const OpcUa_ByteString* certificate,
                                                      OpcUa_StatusCode verificationStatus, OpcUa_Int32 value2,
                                                      OpcUa_Void* userData);

protected:
    // Initialises the configuration with a copy of pkiType and creates the stack provider.
    void createProvider();
    static OpcUa_CharA* copyText(const UaString& text);

    UaString m_revocationListLocation;
    UaString m_trustListLocation;
    UaString m_issuersRevocationListLocation;
    UaString m_issuersCertificatesLocation;
    OpcUa_PKIProvider m_pkiProvider;
    OpcUa_CertificateStoreConfiguration m_pkiConfig;
    OpcUa_Void* m_pCertificateStore;
    bool m_isOpen;
    UaClientSdk::CertificateValidationCallback* m_pCertificateValidationCallback;
};

// Stores in X509 folders; empty locations are left out of the configuration.
class UaPkiProviderOpenSSL : public UaPkiProvider
{
public:
    UaPkiProviderOpenSSL(const UaString& revocationListLocation, const UaString& trustListLocation,
                         const UaString& issuersRevocationListLocation, const UaString& issuersCertificatesLocation);
    UaPkiProviderOpenSSL(const UaString& revocationListLocation, const UaString& trustListLocation);

private:
    void configure(bool withIssuers);
};

// No certificate store: the stack refuses validation and loading.
class UaPkiProviderNoSecurity : public UaPkiProvider
{
public:
    UaPkiProviderNoSecurity();
};
