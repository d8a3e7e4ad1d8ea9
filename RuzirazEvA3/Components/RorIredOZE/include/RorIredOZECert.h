/* RorIredOZECert.h: certificates of the cryptography component: loaded certificates and their
 * contents, the certificate store with its trust levels, verification and CMS, creation of
 * own certificates and signing requests, PKCS#12 import and export, use cases, and the backup
 * of own certificates. Handles are record addresses; every certificate that leaves the store
 * is a new handle its caller closes. */
#ifndef RORIREDOZECERT_H
#define RORIREDOZECERT_H

#include "CmpFrame.h"
#include "CmpEventMgr.h"
#include "CryptoByteString.h"
#include "RorIredOZE.h"
#include "SysSocket.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- object identifiers, names, contents ---- */

#define RTS_OID_INLINE 16

/* The length selects the live member of data, so read it before touching either one. The OID of
   sha256WithRSAEncryption has 9 content bytes and sits in aOID, while one of 17 bytes is reached
   through pOID. A plain structure assignment of a long OID duplicates the pointer and not the
   block behind it, so copies go through RtsOIDCopy and ends through RtsOIDClear. */
typedef struct tagRtsOID
{
    RTS_UI32 length; /* DER content bytes of the OID */
    union {
        RTS_UI8 aOID[RTS_OID_INLINE]; /* length up to 16 */
        RTS_UI8 *pOID;                /* length above 16: a block of its own */
    } data;
    RTS_UI32 flags; /* carried along, never interpreted */
} RtsOID;

/* One attribute of a distinguished name. Neither the string type of the encoding nor a byte count
   is kept, so a reader that relies on the closing 0 byte sees text up to the first 0 byte of the
   value. */
typedef struct tagRtsX509NameEntry
{
    RtsOID id;
    char *value; /* the value bytes as encoded, then a 0 byte */
} RtsX509NameEntry;

typedef struct tagRtsX509CertName
{
    RTS_UI32 numOfEntries;
    RtsX509NameEntry *entries;
} RtsX509CertName;

enum
{
    /* The numbers are the context tags X.509 gives the choices of GeneralName, which is why 0 and
       3 to 5 are left out. Renumbering them would break a direct comparison with the tag. */
    RTS_X509_ALTNAME_EMAIL = 1,
    RTS_X509_ALTNAME_DNS = 2,
    RTS_X509_ALTNAME_URI = 6,
    RTS_X509_ALTNAME_IP = 7,
    RTS_X509_ALTNAME_RID = 8
};

/* valueType must be set together with the value: the pointers share their storage with the address
   and the OID, so a wrong type would make the bytes of an IP address pass for a pointer. */
typedef struct tagRtsX509AltName
{
    RTS_I16 valueType;
    union {
        char *pEmail;
        char *pDnsName;
        char *pUri;
        INADDR ipAddress; /* network order */
        RtsOID registerdID;
    } value;
} RtsX509AltName;

/* Serves in both directions: X509CertGetContent fills it from a certificate, while
   X509CertCreateSelfSigned, X509CertCreateCSR and X509CertStoreRegister take it as input. Bracket
   its use with X509CertInfoInit and X509CertInfoExit, because the names, alternative names and
   OIDs hang off it as separate arrays. */
typedef struct tagRtsX509CertInfo
{
    RTS_UI32 ui32StructSize; /* sizeof(RtsX509CertInfo) */
    RtsX509CertName issuer;
    RtsX509CertName subject;
    RTS_UI32 numOfAltNames;
    RtsX509AltName *pAltNames;
    /* A day is 86400000 of these units, so 32 bits would wrap after about 49.7 days. Keep
       arithmetic on both limits in 64 bits. */
    RTS_UI64 notBefore; /* ms since 1970 UTC */
    RTS_UI64 notAfter;
    RTS_UI32 keyUsage;
    /* Number of elements behind pExKeyUsages. Each element is an RtsOID that may point to a block
       of its own, so the elements have to be cleared before the array goes. */
    RTS_UI32 numOfExKeyUsages;
    RtsOID *pExKeyUsages;
    RtsOID signatureAlgorithm;
} RtsX509CertInfo;

/* keyUsage bits: X.509 KeyUsage bit i is bit 1 << i. */
enum
{
    /* X.509 numbers the bits of its BIT STRING from the most significant end, so the encoded octet
       can't be copied here. Certificate signing with CRL signing is encoded as octet 0x06, but is
       0x020 | 0x040 = 0x060 in this mask. OpenSSL's KU_ constants are laid out differently as well
       and need translating bit by bit. */
    RTS_X509_KU_DIGITAL_SIGNATURE = 0x001,
    RTS_X509_KU_NON_REPUDIATION = 0x002,
    RTS_X509_KU_KEY_ENCIPHERMENT = 0x004,
    RTS_X509_KU_DATA_ENCIPHERMENT = 0x008,
    RTS_X509_KU_KEY_AGREEMENT = 0x010,
    RTS_X509_KU_KEY_CERT_SIGN = 0x020,
    RTS_X509_KU_CRL_SIGN = 0x040,
    RTS_X509_KU_ENCIPHER_ONLY = 0x080,
    /* Bit 8 is the ninth one and lies in the second octet of the encoded BIT STRING; a mask cut to
       one byte loses it. */
    RTS_X509_KU_DECIPHER_ONLY = 0x100
};

/* The functions take the encoding as RTS_I16 rather than as this type, because the size of an enum
   is up to the compiler while the IEC twins pass a 16-bit INT. */
typedef enum
{
    RTS_ENCODING_DER = 0,
    RTS_ENCODING_PEM = 1
} RtsCertEncoding;

/* Trust levels. */
enum
{
    /* These numbers travel as plain 16-bit integers through the certificate record, the search
       filter, the change event and the IEC twins. Changing one changes the meaning of calls in IEC
       programs that are already built. Numbering starts at 1, so a zeroed field names none of
       these levels. */
    RTS_TRUST_UNTRUSTED = 1,
    RTS_TRUST_TRUSTED = 2,
    RTS_TRUST_OWN = 3,
    RTS_TRUST_QUARANTINE = 4,
    RTS_TRUST_NONE = 5,
    RTS_TRUST_CHAIN = 6
};

/* A loaded certificate; the handle is its address. */
typedef struct tagX509PoolInfo
{
    RTS_UI32 ui32RefCountPublicKey;
    RTS_UI32 ui32RefCountCert;
    RTS_BOOL bExternalCert;
    RTS_BOOL bPrivateKeyAvailable;
    RTS_I16 trustLevel;
    /* X509GetCertFromHandle hands out this very pointer. A caller must not free it, nor use it
       once the record has been closed. */
    void *pCertContent; /* X509 *, owned */
} X509PoolInfo;

/* Results of certificate functions beyond the frame's. */
enum
{
    /* The three verification results lie 1791 above the OpenSSL error named beside them: 3 + 1791
       = 1794, 10 + 1791 = 1801 and 27 + 1791 = 1818. Keep that offset when adding a name for
       another one. */
    ERR_X509_CRL_NOT_FOUND = 1794,  /* verification 3 */
    ERR_X509_EXPIRED = 1801,        /* verification 10 */
    ERR_X509_UNTRUSTED = 1818,      /* verification 27 */
    ERR_PKCS12_PARSE = 1872,
    ERR_PKCS12_MAC = 1873,
    ERR_PKCS12_EVP_160 = 1874,
    ERR_PKCS12_EVP_161 = 1875,
    ERR_PKCS12_EVP_169 = 1876,
    ERR_PKCS12_PARSE_OTHER = 1877,
    ERR_PKCS12_KEY_MISMATCH = 1878,
    ERR_PKCS12_NO_KEY = 1879,
    ERR_PKCS12_NO_CERT = 1880
};

/* The handle comes back as the return value and the reason for a failure through pResult. The
   handle is a record address, so it ends with X509CertClose and must not be used afterwards. */
RTS_HANDLE X509ParseCertificate(RtsByteString *pCert, RTS_I16 encoding, RTS_RESULT *pResult);
RTS_RESULT X509CertClose(RTS_HANDLE hCert);
/* Returned as void * so that users of this header need no OpenSSL headers; the caller casts it to
   X509 *. */
void *X509GetCertFromHandle(RTS_HANDLE hCert); /* X509 *, still owned by the record */

RTS_RESULT X509CertInfoInit(RtsX509CertInfo *pCertInfo, RTS_UI32 structSize);
RTS_RESULT X509CertInfoExit(RtsX509CertInfo *pCertInfo);
RTS_RESULT X509CertGetContent(RTS_HANDLE hCert, RtsX509CertInfo *pCertInfo);
/* Assigning the structure would leave both sides pointing to the same arrays of names and OIDs.
   Use this function when the two have to be released independently. */
RTS_RESULT RtsX509CertInfoCopy(const RtsX509CertInfo *src, RtsX509CertInfo *dst);
void GetValidity(RTS_HANDLE hCert, RTS_UI64 *notBefore, RTS_UI64 *notAfter);
/* The day count is signed, so the result can also lie before the start. With times in
   milliseconds, 25 days are already 2160000000 and exceed a signed 32-bit number, so the product
   has to be formed in 64 bits. */
RTS_RESULT AddDays(const RTS_UI64 *pTimestamp, RTS_I32 iDays, RTS_UI64 *pValidTimestamp);

RTS_RESULT X509CertGetBinary(RTS_HANDLE hCert, RTS_I16 encoding, RtsByteString *pCert);
RTS_RESULT X509CertGetThumbprint(RTS_HANDLE hCert, RTS_UI32 *hashAlgorithm, RtsByteString *pThumbprint);
RTS_RESULT X509Thumbprint2Text(RTS_HANDLE hCert, RTS_UI32 len, char *data);

/* The checks that take pResult report twice: the return value is the answer and pResult tells how
   the check itself went. Look at both before treating a false answer as a statement about the
   certificate. */
RTS_BOOL X509CertIsDateValid(RTS_HANDLE hCert, RTS_RESULT *pResult);
RTS_BOOL X509CertIsSelfSigned(RTS_HANDLE hCert, RTS_RESULT *pResult);
RTS_BOOL X509CertHasExtendedKeyUsage(RTS_HANDLE hCert, RTS_UI32 numOfExKeyUsages, const RtsOID *pExKeyUsages,
                                     RTS_RESULT *pResult);
RTS_BOOL X509CertCheckHost(RTS_HANDLE hCert, const char *pszHostName, RTS_UI32 flags, RTS_RESULT *pResult);
RTS_BOOL X509CertCheckIP(RTS_HANDLE hCert, const INADDR *pIP, RTS_UI32 flags, RTS_RESULT *pResult);
/* Compares certificates where comparing the handles would not do: two lookups of the same
   certificate in the store give two different handles. There is no result parameter, so the return
   value is all a caller learns. */
RTS_BOOL X509CertCompare(RTS_HANDLE hCert1, RTS_HANDLE hCert2);

RTS_RESULT RtsOIDCreate(const char *id, RtsOID *oid);
RTS_RESULT RtsOIDGetID(const RtsOID *oid, RtsByteString *pBuffer);
RTS_RESULT RtsOIDGetName(const RtsOID *oid, RtsByteString *pBuffer);
RTS_RESULT RtsOIDClear(RtsOID *oid);
RTS_BOOL RtsOIDCompare(const RtsOID *oidA, const RtsOID *oidB);
RTS_RESULT RtsOIDCopy(const RtsOID *src, RtsOID *dst);
RTS_RESULT RtsX509CertNameClear(RtsX509CertName *pName);
RTS_RESULT RtsX509AltNameClear(RtsX509AltName *pName);

/* ---- the store ---- */

typedef struct tagRtsX509ExKeyUsage
{
    RTS_UI32 numOfExKeyUsages;
    RtsOID *pExKeyUsages;
} RtsX509ExKeyUsage;

enum
{
    /* Both subject kinds use the subject member of filterContent, and the date kind has no member
       there because it needs no value from the caller. */
    RTS_CERT_FILTER_TRUSTLEVEL = 0,
    RTS_CERT_FILTER_SUBJECT = 1,
    RTS_CERT_FILTER_SUBJECT_EXACT = 2,
    RTS_CERT_FILTER_DATE_VALID = 3,
    RTS_CERT_FILTER_KEYUSAGE = 4,
    RTS_CERT_FILTER_EXKEYUSAGE = 5,
    RTS_CERT_FILTER_THUMBPRINT = 6
};

/* One search condition. The subject, the key usages and the thumbprint are held by pointer, so
   what they point to must stay alive and unchanged for as long as the filter is in use, which
   includes the later steps of a search. */
typedef struct tagRtsX509CertFilter
{
    RTS_I16 filterType;
    union {
        RTS_I16 trustLevel;
        RtsX509CertName *subject;
        RTS_UI32 keyUsage;
        RtsX509ExKeyUsage *exKeyUsage;
        RtsByteString *thumpbrint;
    } filterContent;
} RtsX509CertFilter;

/* Carries the trust level but not the certificate, so a listener that needs to know what is there
   now has to walk that level again. */
typedef struct tagEVTPARAM_X509CertStoreChanged
{
    RTS_I16 trustLevel;
} EVTPARAM_X509CertStoreChanged;

/* Event numbers have a meaning only together with the component that raises them:
   EVT_CmpDeviceManagement further down has the same value 0x10001. */
#define EVT_X509CertStoreChanged 0x10001
#define CMPID_CmpDevice 14
#define EVT_CmpDevice_ResetOrigin 0x10002
#define EVT_CmpDevice_ResetOriginGetConfig 0x10004
/* Test it with a mask and not for equality: a value of 0x11 contains this bit, yet differs from
   0x10. */
#define RESET_ORIGIN_CERTIFICATES 0x10 /* bit 4 */

typedef struct tagEVTPARAM_CmpDevice_ResetOrigin
{
    RTS_UI32 ui32ResetOriginConfig;
    RTS_HANDLE hUser;
    RTS_UI32 ui32ResetOriginResults;
} EVTPARAM_CmpDevice_ResetOrigin;

typedef struct tagEVTPARAM_CmpDevice_ResetOriginGetConfig
{
    RTS_HANDLE hUser;
    RTS_UI32 ui32ResetOriginConfigOptions;
    RTS_UI32 ui32ResetOriginConfigRights;
} EVTPARAM_CmpDevice_ResetOriginGetConfig;

RTS_HANDLE X509CertStoreOpen(CMPID componentID, RTS_RESULT *pResult);
RTS_RESULT X509CertStoreClose(RTS_HANDLE hCertStore);
RTS_RESULT X509CertStoreAddCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert, RTS_I16 trustLevel);
/* The private key is filed apart from the certificate, so its removal is a decision of its own,
   made with bRemovePrivateKey. */
RTS_RESULT X509CertStoreRemoveCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert,
                                   RTS_BOOL bRemovePrivateKey);
RTS_HANDLE X509CertStoreGetFirstCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_I16 trustLevel,
                                     RTS_RESULT *pResult);
/* hCert is the position of the walk. Fetch the next certificate first and close the previous
   handle after that, since every step gives a new handle the caller has to close. */
RTS_HANDLE X509CertStoreGetNextCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert, RTS_RESULT *pResult);
RTS_HANDLE X509CertStoreSearchGetFirst(RTS_HANDLE hCertStore, RtsX509CertFilter *pFilters, RTS_UI32 ui32NumOfFilters,
                                       RTS_RESULT *pResult);
/* Nothing but hCert and the filters is passed from step to step, so hand in the same filter array
   each time; other filters would continue a different search from that position. */
RTS_HANDLE X509CertStoreSearchGetNext(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsX509CertFilter *pFilters,
                                      RTS_UI32 ui32NumOfFilters, RTS_RESULT *pResult);
/* Runs every hook of the component (after its own work) for the certificate side. */
RTS_RESULT X509HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
void CBCmpDevice(EventParam *pEventParam);
/* The component's own store handle, open from CH_INIT3 to CH_EXIT3. */
RTS_HANDLE RorIredOZEGetCertStore(void);

/* ---- verification and CMS ---- */

RTS_RESULT X509CertVerify(RTS_HANDLE hCertStore, RTS_HANDLE hCert);
/* Without quarantine; for TLS contexts. */
RTS_RESULT X509CertVerify_internal(RTS_HANDLE hCertStore, RTS_HANDLE hCert);
/* The verification error of the library as a result. */
RTS_RESULT MapVerifyResult(long openSSLResult);
/* A CMS signature may leave the signed content out of the message, so the content has a way in of
   its own through pInData beside the way out through pOutData. */
RTS_RESULT X509CertCmsVerify(RTS_HANDLE hCertStore, RtsByteString *pCms, RTS_I16 encoding, RtsByteString *pInData,
                             RtsByteString *pOutData);
/* Also yields the signer's certificate; like other certificate handles it is the caller's to
   close. */
RTS_RESULT X509CertCmsVerify2(RTS_HANDLE hCertStore, RtsByteString *pCms, RTS_I16 encoding, RtsByteString *pInData,
                              RtsByteString *pOutData, RTS_HANDLE *phSignerCert);
/* The content key of the message is encrypted for the recipient's public key, so hRecipientCert
   has to be a certificate whose private key is at hand. */
RTS_RESULT X509CertCmsDecrypt(RTS_HANDLE hCertStore, RTS_HANDLE hRecipientCert, RtsByteString *pCms,
                              RTS_I16 encoding, RtsByteString *pOutData);

/* ---- creation ---- */

RTS_HANDLE X509CertCreateSelfSigned(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                                    RTS_UI32 ui32KeySize, RTS_RESULT *pResult);
RTS_RESULT X509CertCreateCSR(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                             RTS_UI32 ui32KeySize, RTS_I16 encoding, RtsByteString *pCSR);

/* The asynchronous variants: no job manager runs them here, so they answer 24 and never call
   back. */
typedef struct tagX509AsyncResult X509AsyncResult;
typedef void (*PFX509ASYNCCALLBACK)(X509AsyncResult *pResult);

typedef struct tagX509CertCreateSelfSignedAsyncResult
{
    RTS_RESULT Result;
    RTS_HANDLE hCert;
} X509CertCreateSelfSignedAsyncResult;

typedef struct tagX509CertCreateCSRAsyncResult
{
    RTS_RESULT Result;
    RtsByteString *pCSR;
} X509CertCreateCSRAsyncResult;

struct tagX509AsyncResult
{
    RTS_UI32 ui32Operation;
    union {
        X509CertCreateSelfSignedAsyncResult selfSigned;
        X509CertCreateCSRAsyncResult csr;
    } Result;
    void *pCallbackParam;
};

/* asyncFunction selects the member of asyncParam: 0 dhParams, 1 selfSigned, 2 csr. The outcome
   record at the end has members for the two certificate operations, but none for DH parameters. */
typedef struct tagX509AsyncStruct
{
    RTS_HANDLE hJob;
    RTS_UI32 asyncFunction; /* 0 DH parameters, 1 self-signed certificate, 2 signing request */
    RTS_UI32 ulState;
    union {
        struct
        {
            RTS_HANDLE hCertStore;
            RTS_HANDLE hBackend;
            RtsX509CertInfo *pCertInfo;
            RTS_UI32 ui32KeySize;
            RTS_RESULT Result;
            RTS_HANDLE hCert;
        } selfSigned;
        struct
        {
            RTS_HANDLE hCertStore;
            RTS_HANDLE hBackend;
            RtsX509CertInfo *pCertInfo;
            CMPID cmpID;
            RTS_UI32 ui32KeySize;
            RTS_I16 encoding;
            RtsByteString *pCSR;
            RTS_RESULT Result;
        } csr;
        struct
        {
            RTS_I32 nLen;
            RTS_RESULT Result;
        } dhParams;
    } asyncParam;
    void *pAsyncMgrJobParams;
    PFX509ASYNCCALLBACK pfCallback;
    X509AsyncResult Result;
} X509AsyncStruct;

RTS_RESULT X509AddAsyncJob(X509AsyncStruct *pAsyncJob);
void X509AsyncHandler(RTS_HANDLE hParam);
RTS_RESULT X509CertCreateSelfSignedAsync(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                                         RTS_UI32 ui32KeySize, void *pCallbackParam, PFX509ASYNCCALLBACK pfCallback);
RTS_RESULT X509CertCreateCSRAsync(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo, CMPID cmpID,
                                  RTS_UI32 ui32KeySize, RTS_I16 encoding, RtsByteString *pCSR, void *pCallbackParam,
                                  PFX509ASYNCCALLBACK pfCallback);

/* Store back ends: none besides the folders. */
typedef struct tagRtsCertBackendInfo
{
    /* Standard C has no structure without members, so one has to stand here. */
    RTS_UI32 dummy;
} RtsCertBackendInfo;

RTS_HANDLE X509CertStoreGetFirstBackend(RTS_HANDLE hCertStore, RtsCertBackendInfo *pInfo, RTS_RESULT *pResult);
RTS_HANDLE X509CertStoreGetNextBackend(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsCertBackendInfo *pInfo,
                                       RTS_RESULT *pResult);
/* Exported by name through the table at the end of the header, so the spelling is part of the
   interface and must match there and in every importer. */
RTS_RESULT X509CertStorGetBackendInfo(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsCertBackendInfo *pInfo);

/* ---- keys of certificates (keyType-1 keys of the key table, released with X509CertKeyClose) ---- */

RTS_RESULT X509CertGetPublicKey(RTS_HANDLE hCert, RtsCryptoKey *pPublicKey);
/* Own certificates only: the filed key, when it matches the certificate. */
RTS_RESULT X509CertGetPrivateKey(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsCryptoKey *pPrivateKey);
RTS_RESULT X509CertKeyClose(RtsCryptoKey *pKey);
/* The hash (algorithm of the table, 0x3002 for the key identifier) of the key's DER
   SubjectPublicKeyInfo into len bytes. */
RTS_RESULT GetPublicKeyThumbprint(RtsCryptoKey *pKey, RTS_UI32 ui32CryptoId, RTS_UI32 len, RTS_UI8 *data);
RTS_RESULT PublicKeyThumbprint2Text(RtsCryptoKey *pKey, RTS_UI32 len, char *data);

/* The private key that belongs to an own certificate (EVP_PKEY *, the caller frees it with
   X509CertFreePrivateKey); 20 invalid handles, 1 no key for the certificate. */
RTS_RESULT X509CertGetPrivateKeyObject(RTS_HANDLE hCertStore, RTS_HANDLE hCert, void **ppKey,
                                       RTS_BOOL *pbExportable);
void X509CertFreePrivateKey(void *pKey);

/* ---- PKCS#12 ---- */

RTS_HANDLE X509CertStoreImportP12(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsByteString *pContainer,
                                  const char *pPassphrase, RTS_RESULT *pResult);
/* Differs from the import by bExportable. X509CertStoreBackupP12 reports that property beside the
   container, and the caller has to keep it and hand it back here. */
RTS_HANDLE X509CertStoreRestoreP12(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsByteString *pContainer,
                                   const char *pPassphrase, RTS_BOOL bExportable, RTS_RESULT *pResult);
RTS_RESULT X509CertStoreExportP12(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsByteString *pContainer,
                                  const char *pPassphrase);
RTS_RESULT X509CertStoreBackupP12(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsByteString *pContainer,
                                  const char *pPassphrase, RTS_BOOL *pbExportable);
/* Maps the library's error queue after a failed parse, and empties it. */
RTS_RESULT MapPKCSError(void);

/* ---- use cases ---- */

typedef struct tagCertApplication
{
    RTS_UI32 ui32ID;
    CMPID cmpID;
    const char *UseCaseName;
    const char *UseCaseDescription;
    RTS_BOOL bGeneratingSelfSigned;
    RTS_BOOL bGeneratingCSR;
    RTS_BOOL bUseCaseUnregistered;
    /* Embedded by value, unlike the pointer X509CertStoreRegister takes, so the record has a
       structure of its own with arrays that need releasing along with it. */
    RtsX509CertInfo certInfo;
} CertApplication;

RTS_HANDLE X509CertStoreRegister(RTS_HANDLE hCertStore, CMPID cmpID, RtsX509CertInfo *pCertInfo, RTS_RESULT *pResult);
RTS_RESULT X509CertStoreUnregister(RTS_HANDLE hCertStore, RTS_HANDLE hRegisteredComponent);
RTS_HANDLE X509CertStoreGetRegisteredCert(RTS_HANDLE hCertStore, RTS_HANDLE hUseCase, RTS_RESULT *pResult);
CertApplication *CertApplicationGetFirst(RTS_RESULT *pResult);
/* The walk hands out pointers to the records themselves, not copies. Keep it between
   CertApplicationLock and CertApplicationUnlock, and don't carry an entry beyond the unlock. */
CertApplication *CertApplicationGetNext(CertApplication *pEntry, RTS_RESULT *pResult);
RTS_RESULT CertApplicationLock(void);
RTS_RESULT CertApplicationUnlock(void);
void CertApplicationCheckRemove(CertApplication *pCertApplication);
RTS_RESULT InitCertApplicationPool(void);
RTS_RESULT ExitCertApplicationPool(void);

/* ---- backup of own certificates ---- */

#define CMPID_CmpDeviceManagement 154
#define EVT_CmpDeviceManagement 0x10001

/* CBDMEvent returns nothing, so its outcome can reach the sender of the event through result. */
typedef struct tagEVTPARAM_CmpDeviceManagement
{
    RTS_UI32 command;
    RTS_HANDLE hArchive;
    RTS_RESULT result;
} EVTPARAM_CmpDeviceManagement;

void CBDMEvent(EventParam *pEventParam);
RTS_RESULT BackupP12(const char *pszPassword, const char *pszFolder);
RTS_RESULT RestoreP12(const char *pszPassword, const char *pszFolder);
/* Takes no password, unlike the backup and the restore: removing container files doesn't require
   opening them. */
RTS_RESULT DeleteP12(const char *pszFolder);

#ifdef __cplusplus
}
#endif

/* Exported by name, in table order. */
#define RorIredOZE_CERT_ITF(X)                                                                               \
    X(X509ParseCertificate) X(X509CertClose) X(X509GetCertFromHandle) X(X509CertInfoInit) X(X509CertInfoExit) \
    X(X509CertGetContent) X(RtsX509CertInfoCopy) X(GetValidity) X(AddDays) X(X509CertGetBinary) \
    X(X509CertGetThumbprint) X(X509Thumbprint2Text) X(X509CertIsDateValid) X(X509CertIsSelfSigned) \
    X(X509CertHasExtendedKeyUsage) X(X509CertCheckHost) X(X509CertCheckIP) X(X509CertCompare) X(RtsOIDCreate) \
    X(RtsOIDGetID) X(RtsOIDGetName) X(RtsOIDClear) X(RtsOIDCompare) X(RtsOIDCopy) X(RtsX509CertNameClear) \
    X(RtsX509AltNameClear) X(X509CertStoreOpen) X(X509CertStoreClose) X(X509CertStoreAddCert) \
    X(X509CertStoreRemoveCert) X(X509CertStoreGetFirstCert) X(X509CertStoreGetNextCert) \
    X(X509CertStoreSearchGetFirst) X(X509CertStoreSearchGetNext) X(CBCmpDevice) X(X509CertVerify) \
    X(X509CertVerify_internal) X(MapVerifyResult) X(X509CertCmsVerify) X(X509CertCmsVerify2) \
    X(X509CertCmsDecrypt) X(X509CertCreateSelfSigned) X(X509CertCreateCSR) X(X509AddAsyncJob) \
    X(X509CertCreateSelfSignedAsync) X(X509CertCreateCSRAsync) X(X509CertStoreGetFirstBackend) \
    X(X509CertStoreGetNextBackend) X(X509CertStorGetBackendInfo) X(X509CertGetPublicKey) \
    X(X509CertGetPrivateKey) X(X509CertKeyClose) X(GetPublicKeyThumbprint) X(PublicKeyThumbprint2Text) \
    X(X509CertStoreImportP12) X(X509CertStoreRestoreP12) X(X509CertStoreExportP12) X(X509CertStoreBackupP12) \
    X(MapPKCSError) X(X509CertStoreRegister) X(X509CertStoreUnregister) X(X509CertStoreGetRegisteredCert) \
    X(CertApplicationGetFirst) X(CertApplicationGetNext) X(CertApplicationLock) X(CertApplicationUnlock) \
    X(CertApplicationCheckRemove) X(InitCertApplicationPool) X(ExitCertApplicationPool) X(CBDMEvent) \
    X(BackupP12) X(RestoreP12) X(DeleteP12)

#endif /* RORIREDOZECERT_H */
