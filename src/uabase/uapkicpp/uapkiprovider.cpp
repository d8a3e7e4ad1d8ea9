#include <uapkicpp/uapkiprovider.h>

#include <uastack/opcua_memory.h>

#include <cstring>

namespace {

bool isGoodResult(OpcUa_StatusCode status) { return (status & 0xC0000000U) == 0; }

} // namespace

UaPkiProvider::UaPkiProvider()
    : m_pCertificateStore(nullptr), m_isOpen(false), m_pCertificateValidationCallback(nullptr)
{
    std::memset(&m_pkiProvider, 0, sizeof(m_pkiProvider));
    OpcUa_CertificateStoreConfiguration_Initialize(&m_pkiConfig);
}

UaPkiProvider::UaPkiProvider(const UaPkiProvider& other)
    : m_revocationListLocation(other.m_revocationListLocation),
      m_trustListLocation(other.m_trustListLocation),
      m_issuersRevocationListLocation(other.m_issuersRevocationListLocation),
      m_issuersCertificatesLocation(other.m_issuersCertificatesLocation),
      m_pCertificateStore(nullptr),
      m_isOpen(false),
      m_pCertificateValidationCallback(other.m_pCertificateValidationCallback)
{
    std::memset(&m_pkiProvider, 0, sizeof(m_pkiProvider));
    OpcUa_CertificateStoreConfiguration_Initialize(&m_pkiConfig);
    if (other.m_pkiConfig.strPkiType)
        m_pkiConfig.strPkiType = copyText(UaString(other.m_pkiConfig.strPkiType));
    m_pkiConfig.uFlags = other.m_pkiConfig.uFlags;
    m_pkiConfig.uReserved = other.m_pkiConfig.uReserved;
    m_pkiConfig.strTrustedRevocationListLocation = copyText(m_revocationListLocation);
    m_pkiConfig.strTrustedCertificateLocation = copyText(m_trustListLocation);
    m_pkiConfig.strIssuerRevocationListLocation = copyText(m_issuersRevocationListLocation);
    m_pkiConfig.strIssuerCertificateLocation = copyText(m_issuersCertificatesLocation);
    m_pkiConfig.pfVerifyCallback = &UaPkiProvider::verifyCertificateCallback;
    m_pkiConfig.pvVerifyCallbackUserData = this;
    OpcUa_PKIProvider_Create(&m_pkiConfig, &m_pkiProvider);
}

UaPkiProvider::~UaPkiProvider()
{
    if (m_isOpen)
        closeCertificateStore();
    OpcUa_PKIProvider_Delete(&m_pkiProvider);
    OpcUa_CertificateStoreConfiguration_Clear(&m_pkiConfig);
}

// A zero-terminated copy from the stack allocator; null for an empty text.
OpcUa_CharA* UaPkiProvider::copyText(const UaString& text)
{
    const int length = text.size();
    if (length <= 0)
        return nullptr;
    auto* copy = static_cast<OpcUa_CharA*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(length) + 1));
    if (copy)
        std::memcpy(copy, text.toUtf8(), static_cast<size_t>(length) + 1);
    return copy;
}

void UaPkiProvider::createProvider() { OpcUa_PKIProvider_Create(&m_pkiConfig, &m_pkiProvider); }

UaStatus UaPkiProvider::openCertificateStore()
{
    if (m_isOpen)
        return OpcUa_BadInvalidArgument;
    // A provider the stack refused to create has no operations.
    if (!m_pkiProvider.OpenCertificateStore)
        return OpcUa_BadInvalidState;
    OpcUa_StatusCode status = m_pkiProvider.OpenCertificateStore(&m_pkiProvider, &m_pCertificateStore);
    if (isGoodResult(status))
        m_isOpen = true;
    return status;
}

UaStatus UaPkiProvider::closeCertificateStore()
{
    if (!m_isOpen)
        return OpcUa_BadInvalidArgument;
    m_isOpen = false;
    if (!m_pkiProvider.CloseCertificateStore)
        return OpcUa_BadInvalidState;
    return m_pkiProvider.CloseCertificateStore(&m_pkiProvider, &m_pCertificateStore);
}

UaStatus UaPkiProvider::loadCertificate(const UaString& name, UaByteString& certificate)
{
    if (!m_isOpen)
        return OpcUa_BadInvalidArgument;
    if (!m_pkiProvider.LoadCertificate)
        return OpcUa_BadInvalidState;
    certificate.clear();
    return m_pkiProvider.LoadCertificate(&m_pkiProvider, name.toUtf8(), m_pCertificateStore,
                                         certificate.toOpcUaByteString());
}

UaStatus UaPkiProvider::loadPrivateKeyFromFile(const UaString& fileName, int fileFormat, const UaString& password,
                                               OpcUa_ByteString* privateKey)
{
    if (!m_isOpen)
        return OpcUa_BadInvalidArgument;
    if (!m_pkiProvider.LoadPrivateKeyFromFile)
        return OpcUa_BadInvalidState;
    OpcUa_ByteString counted;
    counted.Length = password.size();
    counted.Data = reinterpret_cast<OpcUa_Byte*>(const_cast<char*>(password.toUtf8()));
    return m_pkiProvider.LoadPrivateKeyFromFile(fileName.toUtf8(), fileFormat, &counted, privateKey);
}

UaStatus UaPkiProvider::validateCertificate(const UaByteString& certificate)
{
    if (!m_pkiProvider.ValidateCertificate)
        return OpcUa_BadInvalidState;
    OpcUa_Int32 validationCode = 0;
    return m_pkiProvider.ValidateCertificate(&m_pkiProvider, certificate.toOpcUaByteString(), m_pCertificateStore,
                                             &validationCode);
}

UaStatus UaPkiProvider::splitCertificateChain(const UaByteString& chain, UaByteStringArray& certificates)
{
    certificates.clear();
    if (!m_pkiProvider.SplitCertificateChain)
        return OpcUa_BadInvalidState;
    OpcUa_UInt32 count = 0;
    OpcUa_ByteString* list = nullptr;
    OpcUa_StatusCode status = m_pkiProvider.SplitCertificateChain(chain.toOpcUaByteString(), &count, &list);
    if (isGoodResult(status) && count > 0 && list) {
        certificates.resize(count);
        if (certificates.length() == count) {
            for (OpcUa_UInt32 i = 0; i < count; ++i)
                UaByteString::copyOpcUaByteString(list[i], certificates[i]);
        }
    }
    // The entries point into the chain: only the list is ours to free.
    OpcUa_Memory_Free(list);
    return status;
}

OpcUa_StatusCode UaPkiProvider::verifyCertificateCallback(OpcUa_Void* value1, const OpcUa_ByteString* certificate,
                                                          OpcUa_StatusCode verificationStatus, OpcUa_Int32 value2,
                                                          OpcUa_Void* userData)
{
    auto* provider = static_cast<UaPkiProvider*>(userData);
    if (!provider || !provider->m_pCertificateValidationCallback || !certificate)
        return OpcUa_Good;
    // Lent for the call: the bytes stay the stack's.
    UaByteString lent;
    lent.attach(certificate);
    bool accept = provider->m_pCertificateValidationCallback->verificationError(nullptr, value1, lent,
                                                                               verificationStatus, value2);
    lent.detach();
    return accept ? OpcUa_BadContinue : OpcUa_Good;
}

UaPkiProviderOpenSSL::UaPkiProviderOpenSSL(const UaString& revocationListLocation, const UaString& trustListLocation,
                                           const UaString& issuersRevocationListLocation,
                                           const UaString& issuersCertificatesLocation)
{
    m_revocationListLocation = revocationListLocation;
    m_trustListLocation = trustListLocation;
    m_issuersRevocationListLocation = issuersRevocationListLocation;
    m_issuersCertificatesLocation = issuersCertificatesLocation;
    configure(true);
}

UaPkiProviderOpenSSL::UaPkiProviderOpenSSL(const UaString& revocationListLocation, const UaString& trustListLocation)
{
    m_revocationListLocation = revocationListLocation;
    m_trustListLocation = trustListLocation;
    configure(false);
}

void UaPkiProviderOpenSSL::configure(bool withIssuers)
{
    m_pkiConfig.strPkiType = copyText(UaString(OpcUa_PKI_Type_OpenSSL));
    m_pkiConfig.strTrustedRevocationListLocation = copyText(m_revocationListLocation);
    m_pkiConfig.strTrustedCertificateLocation = copyText(m_trustListLocation);
    // The issuer folders come as a pair or not at all.
    if (withIssuers && m_issuersRevocationListLocation.size() > 0 && m_issuersCertificatesLocation.size() > 0) {
        m_pkiConfig.strIssuerRevocationListLocation = copyText(m_issuersRevocationListLocation);
        m_pkiConfig.strIssuerCertificateLocation = copyText(m_issuersCertificatesLocation);
    }
    m_pkiConfig.uFlags = 1;
    m_pkiConfig.uReserved = 0;
    m_pkiConfig.pfVerifyCallback = &UaPkiProvider::verifyCertificateCallback;
    m_pkiConfig.pvVerifyCallbackUserData = this;
    createProvider();
}

UaPkiProviderNoSecurity::UaPkiProviderNoSecurity()
{
    m_pkiConfig.strPkiType = copyText(UaString(OpcUa_PKI_Type_None));
    createProvider();
}
