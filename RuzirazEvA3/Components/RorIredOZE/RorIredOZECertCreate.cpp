// RorIredOZECertCreate.cpp: own certificates made on the device: a self-signed certificate with
// a new RSA key, or a PKCS#10 signing request whose key waits on the device for the signed
// certificate. The asynchronous variants have no job manager to run them.
#include "RorIredOZECertInternal.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <new>

#define CERT_SERIAL_BYTES 16
#define CERT_TIME_LIMIT_MS 2147483648000ULL /* seconds must fit a signed 32-bit value */

namespace {

// One extension from its value, encoded by the extension's own method.
X509_EXTENSION *CreateX509Extenesion(const X509V3_EXT_METHOD *method, ASN1_OBJECT *object, int critical,
                                     void *data, RTS_RESULT *pResult)
{
    *pResult = ERR_FAILED;
    if (method == nullptr || object == nullptr || data == nullptr)
        return nullptr;
    unsigned char *der = nullptr;
    int n;
    if (method->it != nullptr)
        n = ASN1_item_i2d(static_cast<ASN1_VALUE *>(data), &der, ASN1_ITEM_ptr(method->it));
    else if (method->i2d != nullptr) {
        n = method->i2d(data, nullptr);
        if (n > 0) {
            der = static_cast<unsigned char *>(OPENSSL_malloc((size_t)n));
            unsigned char *p = der;
            if (der != nullptr)
                n = method->i2d(data, &p);
        }
    } else
        return nullptr;
    if (n <= 0 || der == nullptr) {
        OPENSSL_free(der);
        *pResult = ERR_NOMEMORY;
        return nullptr;
    }
    ASN1_OCTET_STRING *os = ASN1_OCTET_STRING_new();
    X509_EXTENSION *ext = nullptr;
    if (os == nullptr || ASN1_OCTET_STRING_set(os, der, n) != 1)
        *pResult = ERR_NOMEMORY;
    else if ((ext = X509_EXTENSION_create_by_OBJ(nullptr, object, critical, os)) != nullptr)
        *pResult = ERR_OK;
    ASN1_OCTET_STRING_free(os);
    OPENSSL_free(der);
    return ext;
}

X509_EXTENSION *extension(int nid, int critical, void *data, RTS_RESULT *pResult)
{
    return CreateX509Extenesion(X509V3_EXT_get_nid(nid), OBJ_nid2obj(nid), critical, data, pResult);
}

GENERAL_NAMES *altNames(const RtsX509CertInfo *p)
{
    GENERAL_NAMES *names = GENERAL_NAMES_new();
    for (RTS_UI32 i = 0; names != nullptr && p->pAltNames != nullptr && i < p->numOfAltNames; ++i) {
        const RtsX509AltName &a = p->pAltNames[i];
        GENERAL_NAME *g = nullptr;
        switch (a.valueType) {
        case RTS_X509_ALTNAME_EMAIL:
        case RTS_X509_ALTNAME_DNS:
        case RTS_X509_ALTNAME_URI: {
            if (a.value.pDnsName == nullptr)
                break;
            ASN1_IA5STRING *s = ASN1_IA5STRING_new();
            if (s == nullptr || ASN1_STRING_set(s, a.value.pDnsName, (int)std::strlen(a.value.pDnsName)) != 1) {
                ASN1_IA5STRING_free(s);
                break;
            }
            g = GENERAL_NAME_new();
            if (g != nullptr)
                GENERAL_NAME_set0_value(g,
                                        a.valueType == RTS_X509_ALTNAME_EMAIL ? GEN_EMAIL
                                        : a.valueType == RTS_X509_ALTNAME_DNS ? GEN_DNS
                                                                              : GEN_URI,
                                        s);
            else
                ASN1_IA5STRING_free(s);
            break;
        }
        case RTS_X509_ALTNAME_IP: {
            ASN1_OCTET_STRING *s = ASN1_OCTET_STRING_new();
            if (s == nullptr ||
                ASN1_OCTET_STRING_set(s, reinterpret_cast<const unsigned char *>(&a.value.ipAddress), 4) != 1) {
                ASN1_OCTET_STRING_free(s);
                break;
            }
            g = GENERAL_NAME_new();
            if (g != nullptr)
                GENERAL_NAME_set0_value(g, GEN_IPADD, s);
            else
                ASN1_OCTET_STRING_free(s);
            break;
        }
        case RTS_X509_ALTNAME_RID: {
            ASN1_OBJECT *o = ASN1_OBJ_RtsOID2ojb(&a.value.registerdID);
            if (o == nullptr)
                break;
            g = GENERAL_NAME_new();
            if (g != nullptr)
                GENERAL_NAME_set0_value(g, GEN_RID, o);
            else
                ASN1_OBJECT_free(o);
            break;
        }
        default:
            break;
        }
        if (g != nullptr && sk_GENERAL_NAME_push(names, g) <= 0)
            GENERAL_NAME_free(g);
    }
    return names;
}

// The extensions of the table for a certificate (keyId given) or a request (keyId null).
RTS_RESULT buildExtensions(const RtsX509CertInfo *p, const RTS_UI8 *keyId, STACK_OF(X509_EXTENSION) *exts)
{
    RTS_RESULT r = ERR_OK;
    auto add = [&](X509_EXTENSION *e) {
        if (e == nullptr)
            return false;
        if (sk_X509_EXTENSION_push(exts, e) <= 0) {
            X509_EXTENSION_free(e);
            r = ERR_NOMEMORY;
            return false;
        }
        return true;
    };
    const bool cert = keyId != nullptr;
    if (p->keyUsage != 0) {
        RTS_UI32 bits = p->keyUsage | (cert ? RTS_X509_KU_KEY_CERT_SIGN : 0);
        ASN1_BIT_STRING *ku = ASN1_BIT_STRING_new();
        if (ku == nullptr)
            return ERR_NOMEMORY;
        for (int i = 0; i <= 8; ++i)
            if (bits & (1u << i))
                (void)ASN1_BIT_STRING_set_bit(ku, i, 1);
        bool ok = add(extension(NID_key_usage, 1, ku, &r));
        ASN1_BIT_STRING_free(ku);
        if (!ok)
            return r;
    }
    if (p->numOfExKeyUsages != 0 && p->pExKeyUsages != nullptr) {
        EXTENDED_KEY_USAGE *eku = sk_ASN1_OBJECT_new_null();
        if (eku == nullptr)
            return ERR_NOMEMORY;
        for (RTS_UI32 i = 0; i < p->numOfExKeyUsages; ++i) {
            ASN1_OBJECT *o = ASN1_OBJ_RtsOID2ojb(&p->pExKeyUsages[i]);
            if (o != nullptr && sk_ASN1_OBJECT_push(eku, o) <= 0)
                ASN1_OBJECT_free(o);
        }
        bool ok = add(extension(NID_ext_key_usage, 1, eku, &r));
        sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
        if (!ok)
            return r;
    }
    if (p->numOfAltNames != 0) {
        GENERAL_NAMES *names = altNames(p);
        if (names == nullptr)
            return ERR_NOMEMORY;
        bool ok = add(extension(NID_subject_alt_name, cert ? 0 : 1, names, &r));
        GENERAL_NAMES_free(names);
        if (!ok)
            return r;
    }
    if (!cert)
        return ERR_OK;
    ASN1_OCTET_STRING *ski = ASN1_OCTET_STRING_new();
    if (ski == nullptr || ASN1_OCTET_STRING_set(ski, keyId, 20) != 1) {
        ASN1_OCTET_STRING_free(ski);
        return ERR_NOMEMORY;
    }
    bool ok = add(extension(NID_subject_key_identifier, 0, ski, &r));
    ASN1_OCTET_STRING_free(ski);
    if (!ok)
        return r;
    AUTHORITY_KEYID *aki = AUTHORITY_KEYID_new();
    if (aki == nullptr || (aki->keyid = ASN1_OCTET_STRING_new()) == nullptr ||
        ASN1_OCTET_STRING_set(aki->keyid, keyId, 20) != 1) {
        AUTHORITY_KEYID_free(aki);
        return ERR_NOMEMORY;
    }
    ok = add(extension(NID_authority_key_identifier, 0, aki, &r));
    AUTHORITY_KEYID_free(aki);
    if (!ok)
        return r;
    BASIC_CONSTRAINTS *bc = BASIC_CONSTRAINTS_new();
    if (bc == nullptr || (bc->pathlen = ASN1_INTEGER_new()) == nullptr || ASN1_INTEGER_set(bc->pathlen, 0) != 1) {
        BASIC_CONSTRAINTS_free(bc);
        return ERR_NOMEMORY;
    }
    bc->ca = 0xFF;
    ok = add(extension(NID_basic_constraints, 1, bc, &r));
    BASIC_CONSTRAINTS_free(bc);
    return ok ? (RTS_RESULT)ERR_OK : r;
}

// A positive, non-zero serial of 16 random bytes: certificates of one subject stay apart.
RTS_RESULT randomSerial(X509 *c)
{
    unsigned char b[CERT_SERIAL_BYTES];
    if (RAND_bytes(b, sizeof b) != 1)
        return ERR_FAILED;
    b[0] = (unsigned char)((b[0] & 0x7F) | 0x40); /* positive, all 16 bytes significant, never 0 */
    BIGNUM *bn = BN_bin2bn(b, sizeof b, nullptr);
    ASN1_INTEGER *serial = bn != nullptr ? BN_to_ASN1_INTEGER(bn, nullptr) : nullptr;
    int ok = serial != nullptr && X509_set_serialNumber(c, serial) == 1;
    ASN1_INTEGER_free(serial);
    BN_free(bn);
    return ok ? ERR_OK : ERR_NOMEMORY;
}

// The key size asked, with the configured minimum.
RTS_RESULT keySize(RTS_UI32 *pBits)
{
    RTS_I32 minimum = CertSettingInt("MinAsymmetricKeySize", 2048);
    if (*pBits == 0)
        *pBits = (RTS_UI32)minimum;
    else if (*pBits < (RTS_UI32)minimum) {
        LogAdd(nullptr, CMPID_RorIredOZE, LOG_ERROR, ERR_PARAMETER, 0,
               "The minimum size of new created private keys is %d bits.", (int)minimum);
        return ERR_PARAMETER;
    }
    return ERR_OK;
}

RTS_HANDLE failed(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != nullptr)
        *pResult = r;
    return RTS_INVALID_HANDLE;
}

} // namespace

extern "C" RTS_HANDLE X509CertCreateSelfSigned(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                                               RTS_UI32 ui32KeySize, RTS_RESULT *pResult)
{
    if (RorIredOZECheckIfValidState("X509CertCreateSelfSigned", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return failed(pResult, ERR_FAILED);
    if (StoreRecord(hCertStore) == nullptr)
        return failed(pResult, ERR_INVALID_HANDLE);
    if (pCertInfo == nullptr)
        return failed(pResult, ERR_PARAMETER);
    if (pCertInfo->notBefore >= CERT_TIME_LIMIT_MS || pCertInfo->notAfter >= CERT_TIME_LIMIT_MS)
        return failed(pResult, ERR_TIME_OUT_OF_RANGE);
    RTS_RESULT r = keySize(&ui32KeySize);
    if (r != ERR_OK)
        return failed(pResult, r);
    EVP_PKEY *key = KeyGenerateRsa(ui32KeySize, &r);
    if (key == nullptr)
        return failed(pResult, r);
    X509 *c = X509_new();
    STACK_OF(X509_EXTENSION) *exts = sk_X509_EXTENSION_new_null();
    X509_NAME *name = X509_NAME_new();
    RTS_UI8 keyId[20];
    X509PoolInfo *info = nullptr;
    if (c == nullptr || exts == nullptr || name == nullptr)
        r = ERR_NOMEMORY;
    if (r == ERR_OK && (X509_set_version(c, 2) != 1 || (r = randomSerial(c)) != ERR_OK))
        r = r == ERR_OK ? (RTS_RESULT)ERR_FAILED : r;
    if (r == ERR_OK)
        r = RtsX509CertName2OpenSSL(&pCertInfo->subject, name);
    if (r == ERR_OK &&
        (X509_set_subject_name(c, name) != 1 || X509_set_issuer_name(c, name) != 1 ||
         ASN1_TIME_set(X509_getm_notBefore(c), (time_t)(pCertInfo->notBefore / 1000)) == nullptr ||
         ASN1_TIME_set(X509_getm_notAfter(c), (time_t)(pCertInfo->notAfter / 1000)) == nullptr ||
         X509_set_pubkey(c, key) != 1))
        r = ERR_FAILED;
    if (r == ERR_OK)
        r = KeyIdentifier(key, keyId);
    if (r == ERR_OK)
        r = buildExtensions(pCertInfo, keyId, exts);
    for (int i = 0; r == ERR_OK && i < sk_X509_EXTENSION_num(exts); ++i)
        if (X509_add_ext(c, sk_X509_EXTENSION_value(exts, i), -1) != 1)
            r = ERR_NOMEMORY;
    if (r == ERR_OK && X509_sign(c, key, EVP_sha256()) <= 0)
        r = ERR_FAILED;
    if (r == ERR_OK) {
        X509 *copy = CertDup(c);
        info = copy != nullptr ? CertRecordNew(copy, &r) : nullptr;
        if (info == nullptr) {
            X509_free(copy);
            r = r == ERR_OK ? (RTS_RESULT)ERR_FAILED : r;
        } else {
            info->bPrivateKeyAvailable = 1;
            info->trustLevel = RTS_TRUST_OWN;
            r = KeyFileStore(key, false);
            if (r == ERR_OK)
                r = X509CertStoreAddCert(hCertStore, hBackend, info, RTS_TRUST_OWN);
            if (r != ERR_OK) {
                X509CertClose(info);
                info = nullptr;
            }
        }
    }
    ERR_clear_error();
    sk_X509_EXTENSION_pop_free(exts, X509_EXTENSION_free);
    X509_NAME_free(name);
    X509_free(c);
    EVP_PKEY_free(key);
    if (pResult != nullptr)
        *pResult = r;
    return info != nullptr ? info : RTS_INVALID_HANDLE;
}

extern "C" RTS_RESULT X509CertCreateCSR(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                                        RTS_UI32 ui32KeySize, RTS_I16 encoding, RtsByteString *pCSR)
{
    (void)hBackend;
    if (RorIredOZECheckIfValidState("X509CertCreateCSR", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hCertStore == RTS_INVALID_HANDLE)
        return ERR_INVALID_HANDLE;
    if (pCSR == nullptr || (RTS_UI16)encoding > 1)
        return ERR_PARAMETER;
    if (StoreRecord(hCertStore) == nullptr)
        return ERR_INVALID_HANDLE;
    if (pCertInfo == nullptr)
        return ERR_PARAMETER;
    RTS_RESULT r = keySize(&ui32KeySize);
    if (r != ERR_OK)
        return r;
    EVP_PKEY *key = KeyGenerateRsa(ui32KeySize, &r);
    if (key == nullptr)
        return r;
    X509_REQ *req = X509_REQ_new();
    X509_NAME *name = X509_NAME_new();
    STACK_OF(X509_EXTENSION) *exts = sk_X509_EXTENSION_new_null();
    BIO *b = nullptr;
    if (req == nullptr || name == nullptr || exts == nullptr)
        r = ERR_NOMEMORY;
    // PKCS#10 version 1 is the value 0.
    if (r == ERR_OK && X509_REQ_set_version(req, 0) != 1)
        r = ERR_FAILED;
    if (r == ERR_OK)
        r = RtsX509CertName2OpenSSL(&pCertInfo->subject, name);
    if (r == ERR_OK && (X509_REQ_set_subject_name(req, name) != 1 || X509_REQ_set_pubkey(req, key) != 1))
        r = ERR_FAILED;
    if (r == ERR_OK)
        r = buildExtensions(pCertInfo, nullptr, exts);
    if (r == ERR_OK && sk_X509_EXTENSION_num(exts) > 0 && X509_REQ_add_extensions(req, exts) != 1)
        r = ERR_FAILED;
    if (r == ERR_OK && X509_REQ_sign(req, key, EVP_sha256()) <= 0)
        r = ERR_FAILED;
    CryptoRtsByteStringExit(pCSR);
    if (r == ERR_OK) {
        b = BIO_new(BIO_s_mem());
        if (b == nullptr)
            r = ERR_FAILED;
        else if ((encoding == RTS_ENCODING_DER ? i2d_X509_REQ_bio(b, req) : PEM_write_bio_X509_REQ(b, req)) != 1)
            r = ERR_FAILED;
    }
    if (r == ERR_OK) {
        char *data = nullptr;
        long n = BIO_get_mem_data(b, &data);
        r = n > 0 ? CryptoRtsByteStringInit2(pCSR, (RTS_UI32)n, nullptr) : (RTS_RESULT)ERR_FAILED;
        if (r == ERR_OK) {
            std::memcpy(pCSR->pByData, data, (size_t)n);
            pCSR->ui32Len = (RTS_UI32)n;
        }
    }
    if (r == ERR_OK)
        r = KeyFileStore(key, false);
    if (r != ERR_OK)
        CryptoRtsByteStringExit(pCSR);
    ERR_clear_error();
    BIO_free(b);
    sk_X509_EXTENSION_pop_free(exts, X509_EXTENSION_free);
    X509_NAME_free(name);
    X509_REQ_free(req);
    EVP_PKEY_free(key);
    return r;
}

/* ---- asynchronous variants ---- */

extern "C" RTS_RESULT X509AddAsyncJob(X509AsyncStruct *pAsyncJob)
{
    (void)pAsyncJob;
    return ERR_NOT_SUPPORTED; /* no job manager in this system */
}

extern "C" void X509AsyncHandler(RTS_HANDLE hParam)
{
    (void)hParam;
}

static RTS_RESULT runAsync(X509AsyncStruct *job)
{
    if (job == nullptr)
        return ERR_NOMEMORY;
    RTS_RESULT r = X509AddAsyncJob(job);
    delete job; /* never queued: released at once, the callback never runs */
    return r;
}

extern "C" RTS_RESULT X509CertCreateSelfSignedAsync(RTS_HANDLE hCertStore, RTS_HANDLE hBackend,
                                                    RtsX509CertInfo *pCertInfo, RTS_UI32 ui32KeySize,
                                                    void *pCallbackParam, PFX509ASYNCCALLBACK pfCallback)
{
    X509AsyncStruct *job = new (std::nothrow) X509AsyncStruct();
    if (job != nullptr) {
        job->asyncFunction = 1;
        job->asyncParam.selfSigned.hCertStore = hCertStore;
        job->asyncParam.selfSigned.hBackend = hBackend;
        job->asyncParam.selfSigned.pCertInfo = pCertInfo;
        job->asyncParam.selfSigned.ui32KeySize = ui32KeySize;
        job->pfCallback = pfCallback;
        job->Result.ui32Operation = 1;
        job->Result.pCallbackParam = pCallbackParam;
    }
    return runAsync(job);
}

extern "C" RTS_RESULT X509CertCreateCSRAsync(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsX509CertInfo *pCertInfo,
                                             CMPID cmpID, RTS_UI32 ui32KeySize, RTS_I16 encoding, RtsByteString *pCSR,
                                             void *pCallbackParam, PFX509ASYNCCALLBACK pfCallback)
{
    X509AsyncStruct *job = new (std::nothrow) X509AsyncStruct();
    if (job != nullptr) {
        job->asyncFunction = 2;
        job->asyncParam.csr.hCertStore = hCertStore;
        job->asyncParam.csr.hBackend = hBackend;
        job->asyncParam.csr.pCertInfo = pCertInfo;
        job->asyncParam.csr.cmpID = cmpID;
        job->asyncParam.csr.ui32KeySize = ui32KeySize;
        job->asyncParam.csr.encoding = encoding;
        job->asyncParam.csr.pCSR = pCSR;
        job->pfCallback = pfCallback;
        job->Result.ui32Operation = 2;
        job->Result.pCallbackParam = pCallbackParam;
    }
    return runAsync(job);
}
