/* PKI provider: certificate stores over X509 folders, validation, key and certificate files. */
#ifndef UASTACK_OPCUA_PKI_H_
#define UASTACK_OPCUA_PKI_H_

#include <uastack/opcua_builtintypes.h>

/* Describes where certificates and revocation lists are kept and offers a table of functions that
   work on them. The caller fills a configuration, creates a provider from it, opens a store, and
   passes that store to the validating, loading and saving calls before closing it. Validation
   reports problems through the callback in the configuration, which can accept or stop. The
   configuration is shared by pointer, so it has to stay in place until the provider is deleted. */
OPCUA_BEGIN_EXTERN_C

/* Called once per validation problem; BadContinue accepts despite it, any other
 * answer stops validation with that status. */
typedef OpcUa_StatusCode (*OpcUa_PKIProvider_PfnVerifyCallback)(OpcUa_Void* pVerifyContext,
                                                                const OpcUa_ByteString* pCertificate,
                                                                OpcUa_StatusCode uProblem, OpcUa_Int32 iDepth,
                                                                OpcUa_Void* pUserData);

/* Values for strPkiType. Copy the text to heap memory before storing it there if the configuration
   will be cleared, since Clear frees that member. */
#define OpcUa_PKI_Type_OpenSSL "OpenSSL"
#define OpcUa_PKI_Type_None    "None"

/* The flags are separate bits and combine with OR: 0x1 | 0x2 gives 0x3, which turns on both
   checks. With 0 neither condition counts as a problem. */
#define OPCUA_PKI_FLAG_CHECK_REVOCATION 0x1U /* a missing revocation list is a problem */
#define OPCUA_PKI_FLAG_REFUSE_SHA1      0x2U /* SHA-1 certificate signatures are a problem */

typedef struct _OpcUa_CertificateStoreConfiguration OpcUa_CertificateStoreConfiguration;
struct _OpcUa_CertificateStoreConfiguration {
    /* This and the four locations after it are owned heap texts, so they must come from
       OpcUa_Memory_Alloc or its relatives. A string literal here would make Clear free memory that
       was never allocated. */
    OpcUa_CharA* strPkiType;
    OpcUa_CharA* strTrustedCertificateLocation;
    OpcUa_CharA* strTrustedRevocationListLocation;
    OpcUa_CharA* strIssuerCertificateLocation;
    OpcUa_CharA* strIssuerRevocationListLocation;
    OpcUa_PKIProvider_PfnVerifyCallback pfVerifyCallback;
    /* Not among the members Clear frees; whatever it points to remains the caller's to release. */
    OpcUa_Void* pvVerifyCallbackUserData;
    OpcUa_UInt32 uFlags;
    OpcUa_UInt32 uReserved;
};

/* Clear frees the five texts with OpcUa_Memory_Free. */
OPCUA_EXPORT OpcUa_Void OpcUa_CertificateStoreConfiguration_Initialize(OpcUa_CertificateStoreConfiguration* pCfg);
/* Call it only after OpcUa_PKIProvider_Delete, because the provider still points at this record
   until then. */
OPCUA_EXPORT OpcUa_Void OpcUa_CertificateStoreConfiguration_Clear(OpcUa_CertificateStoreConfiguration* pCfg);

typedef struct _OpcUa_PKIProvider OpcUa_PKIProvider;
struct _OpcUa_PKIProvider {
    OpcUa_Handle Handle;
    /* The store is an opaque pointer returned through ppStore; closing takes the address of that
       same pointer. */
    OpcUa_StatusCode (*OpenCertificateStore)(OpcUa_PKIProvider* pProvider, OpcUa_Void** ppStore);
    OpcUa_StatusCode (*CloseCertificateStore)(OpcUa_PKIProvider* pProvider, OpcUa_Void** ppStore);
    /* There are two results: the returned status and the code written to pValidationCode. */
    OpcUa_StatusCode (*ValidateCertificate)(OpcUa_PKIProvider* pProvider, const OpcUa_ByteString* pCertificate,
                                            OpcUa_Void* pStore, OpcUa_Int32* pValidationCode);
    OpcUa_StatusCode (*LoadCertificate)(OpcUa_PKIProvider* pProvider, const OpcUa_CharA* pName, OpcUa_Void* pStore,
                                        OpcUa_ByteString* pCertificate);
    OpcUa_StatusCode (*SaveCertificate)(OpcUa_PKIProvider* pProvider, const OpcUa_ByteString* pCertificate,
                                        OpcUa_Void* pStore, const OpcUa_CharA* pName);
    /* This member and the two after it take neither a provider nor a store, so they depend only on
       their arguments. The format argument is one of the OpcUa_Crypto_Encoding values below. */
    OpcUa_StatusCode (*LoadPrivateKeyFromFile)(const OpcUa_CharA* pFile, OpcUa_Int32 format,
                                               const OpcUa_ByteString* pPassword, OpcUa_ByteString* pKey);
    OpcUa_StatusCode (*ExtractCertificateData)(const OpcUa_ByteString* pCertificate, OpcUa_ByteString* pSha1Thumbprint,
                                               OpcUa_String* pApplicationUri, OpcUa_DateTime* pValidFrom,
                                               OpcUa_DateTime* pValidTo);
    /* Returns an array through ppCertificates with its element count in pCount, so the two must be
       kept together. */
    OpcUa_StatusCode (*SplitCertificateChain)(const OpcUa_ByteString* pChain, OpcUa_UInt32* pCount,
                                              OpcUa_ByteString** ppCertificates);
};

/* PEM is base64 text around DER data, while PKCS12 is a container that can hold a key along with
   certificates, so the format must match the file's real content. */
#define OpcUa_Crypto_Encoding_DER    1
#define OpcUa_Crypto_Encoding_PEM    2
#define OpcUa_Crypto_Encoding_PKCS12 3

/* Keeps pCfg by pointer: it must outlive the provider. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_PKIProvider_Create(OpcUa_CertificateStoreConfiguration* pCfg,
                                                       OpcUa_PKIProvider* pProvider);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_PKIProvider_Delete(OpcUa_PKIProvider* pProvider);

/* Inside the verify callback: OpenSSL's error number and its static text. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_P_OpenSSL_VerifyContext_GetCurrentErrorInformation(OpcUa_Void* pVerifyContext,
                                                                                       OpcUa_Int32* pErrorCode,
                                                                                       const OpcUa_CharA** ppErrorText);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_PKI_H_ */
