// RorIredOZECertInternal.h: the certificate side's shared state: the loaded-certificate pool
// (whose recursive lock also guards the trust lists), the store handles, the four certificate
// lists and the CRL list, and the helpers the certificate files share.
#pragma once

#include "RorIredOZECert.h"

#include <openssl/x509.h>

#include <mutex>
#include <string>
#include <vector>

struct X509CertStore
{
    CMPID holdingComponent;
    std::vector<X509 *> chainCertificates; // sorted, each with its own reference
};

struct CertState
{
    std::recursive_mutex certLock; // loaded certificates and every list
    std::vector<X509PoolInfo *> certs;
    std::recursive_mutex storeLock;
    std::vector<X509CertStore *> stores;
    std::vector<X509 *> lists[5]; // index = trust level 1..4
    std::vector<X509_CRL *> crls;
    X509_STORE *pVerifyStore = nullptr;
    RTS_HANDLE hEvtChanged = RTS_INVALID_HANDLE;
    RTS_HANDLE hEvtReset = RTS_INVALID_HANDLE;
    RTS_HANDLE hEvtResetCfg = RTS_INVALID_HANDLE;
    RTS_HANDLE hEvtDm = RTS_INVALID_HANDLE;
    RTS_HANDLE hOwnStore = RTS_INVALID_HANDLE;
    bool poolsCreated = false;
};

CertState &certState();

// Lock held from a successful lookup to the guard's end.
class CertLock
{
public:
    CertLock() : m_lock(certState().certLock) {}
    void unlock() { m_lock.unlock(); }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};

// The record behind a handle in use, or null; the caller holds CertLock.
X509PoolInfo *CertRecord(RTS_HANDLE hCert);
X509 *CertOf(RTS_HANDLE hCert);
// The store record behind a handle in use, or null (takes the store lock briefly).
X509CertStore *StoreRecord(RTS_HANDLE hCertStore);

// A new record in use for the certificate (the record takes the reference given).
X509PoolInfo *CertRecordNew(X509 *pCert, RTS_RESULT *pResult);
// Takes the record out of use without freeing the certificate (the library owns it).
void CertRecordDrop(X509PoolInfo *pInfo);

RTS_RESULT CertThumbprint(X509 *pCert, RTS_UI8 digest[20]);
std::string CertHex(const RTS_UI8 *p, size_t n);
std::string CertThumbprintText(X509 *pCert);
// SHA-1 of the DER SubjectPublicKeyInfo.
RTS_RESULT KeyIdentifier(EVP_PKEY *pKey, RTS_UI8 id[20]);
std::string KeyIdentifierText(EVP_PKEY *pKey);
X509 *CertDup(X509 *pCert); // a private copy through DER, fingerprint cached

// The sorted lists and lookup by the library's comparison.
int CertCmp(X509 *a, X509 *b);
std::vector<X509 *> &CertList(RTS_I16 trustLevel);
void CertListSort(std::vector<X509 *> &list);
// Index of an equal certificate, or -1.
long CertListFind(const std::vector<X509 *> &list, X509 *pCert);
void CertListsFree();

RTS_RESULT RtsX509CertName2OpenSSL(const RtsX509CertName *pCertName, X509_NAME *pName);
RTS_RESULT X509Name2RtsX509Name(const X509_NAME *pName, RtsX509CertName *pCertName);
RTS_RESULT ASN1_OBJ_obj2RtsOID(const ASN1_OBJECT *a, RtsOID *oid);
ASN1_OBJECT *ASN1_OBJ_RtsOID2ojb(const RtsOID *oid);
const RTS_UI8 *RtsOIDData(const RtsOID *oid);
// Map between the keyUsage bits and the library's.
RTS_UI32 KeyUsageToLib(RTS_UI32 keyUsage);
RTS_UI32 KeyUsageFromLib(RTS_UI32 libBits);

// Private keys filed under the key identifier in the own key folders (through the key table).
RTS_RESULT KeyFileStore(EVP_PKEY *pKey, bool bExportable);
EVP_PKEY *KeyFileLoad(EVP_PKEY *pPublicKey, bool *pbExportable, RTS_RESULT *pResult);
RTS_RESULT KeyFileDelete(EVP_PKEY *pPublicKey);
EVP_PKEY *KeyGenerateRsa(RTS_UI32 bits, RTS_RESULT *pResult);
// A folder (with its parents) only the owner may enter, and a file only the owner may read,
// private from its creation.
RTS_RESULT PrivateFolder(const char *folder);
RTS_RESULT PrivateFileWrite(const std::string &path, const unsigned char *data, size_t n);

// Settings of section "RorIredOZE".
RTS_I32 CertSettingInt(const char *pszKey, RTS_I32 iDefault);

#define CERT_FOLDER_OWN "$.pki$/own/cert/"
#define CERT_FOLDER_TRUSTED "$.pki$/trusted/cert/"
#define CERT_FOLDER_CRL "$.pki$/trusted/crl/"
#define CERT_FOLDER_UNTRUSTED "$.pki$/untrusted/"
#define CERT_FOLDER_QUARANTINE "$.pki$/quarantine/"
#define CERT_FOLDER_IMPORT "$cert$/import/"
#define CERT_FOLDER_EXPORT "$cert$/export/"
#define CERT_SECTION "RorIredOZE"
