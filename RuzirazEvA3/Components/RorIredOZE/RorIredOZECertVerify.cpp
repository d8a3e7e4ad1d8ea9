// RorIredOZECertVerify.cpp: verification against the store's trust lists (partial chains
// allowed, revocation lists on request), the quarantine of refused certificates, and CMS
// signature checks and decryption.
#include "RorIredOZECertInternal.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/cms.h>
#include <openssl/err.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// A peer can present any number of refused certificates: the quarantine holds at most this many.
#define CERT_QUARANTINE_MAX 100

namespace {

// Decides whether certificates and CMS messages are accepted, using OpenSSL with the module's own
// lists. verifyCertificate builds a throwaway context from the store's chain certificates and the
// trusted list; X509CertVerify adds the quarantine of refused ones. The callback set by
// X509StoreVerifyCallbackInstall leads OpenSSL's own verifications back to X509CertVerify, so both
// routes give the same verdict. CMS calls parse from memory, write to a memory stream and copy the
// result into the caller's buffer. The stacks built here only borrow their certificates, so
// freeing a stack leaves the certificates alone.
STACK_OF(X509) *stackOf(const std::vector<X509 *> &v)
{
    STACK_OF(X509) *sk = sk_X509_new_null();
    for (X509 *c : v)
        if (sk != nullptr)
            (void)sk_X509_push(sk, c);
    return sk;
}

// The stream reads the caller's bytes in place, so that buffer must outlive it.
BIO *readBio(const RtsByteString *p)
{
    return BIO_new_mem_buf(p->pByData, (int)p->ui32Len);
}

// An encoding other than DER or PEM gives null just as unparsable data does; both callers report
// ERR_PARAMETER.
CMS_ContentInfo *readCms(BIO *b, RTS_I16 encoding)
{
    if (encoding == RTS_ENCODING_DER)
        return d2i_CMS_bio(b, nullptr);
    if (encoding == RTS_ENCODING_PEM)
        return PEM_read_bio_CMS(b, nullptr, nullptr, nullptr);
    return nullptr;
}

// Copies a memory stream into a byte string from its start, cut at its capacity.
void copyOut(BIO *mem, RtsByteString *pOut)
{
    char *data = nullptr;
    long n = BIO_get_mem_data(mem, &data);
    // A negative length counts as 0. With 300 bytes in the stream and a ui32MaxLen of 256, 256
    // bytes are copied and ui32Len becomes 256.
    RTS_UI32 len = std::min((RTS_UI32)std::max(n, 0L), pOut->ui32MaxLen);
    if (len > 0)
        std::memcpy(pOut->pByData, data, len);
    pOut->ui32Len = len;
}

} // namespace

extern "C" RTS_RESULT MapVerifyResult(long openSSLResult)
{
    // ERR_FAILED is preset as the result before the mapping runs.
    RTS_RESULT r = ERR_FAILED;
    RorIredOZEMatchVerifyErrors(openSSLResult, &r);
    return r;
}

static RTS_RESULT verifyCertificate(X509CertStore *pStore, X509 *pCert)
{
    // Checked here too because X509CertVerify_internal comes straight here without a state check
    // of its own.
    if (RorIredOZECheckIfValidState("X509CertVerify", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pCert == nullptr)
        return ERR_INVALID_HANDLE;
    // X509CertVerify already holds this lock, so it has to be re-entrant. X509_check_purpose with
    // purpose -1 tests no purpose; it only makes OpenSSL fill the certificate's cached extension
    // data.
    CertLock lock;
    (void)X509_check_purpose(pCert, -1, 0);
    // Comes before any chain building, so an explicitly untrusted certificate is refused even if
    // it chains to a trusted one.
    if (CertListFind(CertList(RTS_TRUST_UNTRUSTED), pCert) >= 0)
        return ERR_X509_UNTRUSTED;
    X509_STORE_CTX *ctx = X509_STORE_CTX_new();
    // A new, empty store that carries no verify callback. With X509StoreVerifyCallback on it, the
    // check would call X509CertVerify again and recurse.
    X509_STORE *store = X509_STORE_new();
    STACK_OF(X509) *chain = stackOf(pStore->chainCertificates);
    STACK_OF(X509) *trusted = stackOf(CertList(RTS_TRUST_TRUSTED));
    STACK_OF(X509_CRL) *crls = sk_X509_CRL_new_null();
    RTS_RESULT r = ERR_FAILED;
    if (ctx != nullptr && store != nullptr && chain != nullptr && trusted != nullptr && crls != nullptr &&
        X509_STORE_CTX_init(ctx, store, pCert, chain) == 1) {
        // Trust anchors come from this stack instead of the empty store. The context does not own
        // it, so it is freed only after the context.
        X509_STORE_CTX_set0_trusted_stack(ctx, trusted);
        // With partial chains a trusted intermediate, or the certificate itself if it is trusted,
        // can end the chain without a self-signed root.
        unsigned long flags = X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST;
        // Off unless configured. The flag checks only the end certificate, not its issuers, and
        // then a missing matching CRL is itself an error.
        if (CertSettingInt("VerifyUseCRL", 0) != 0) {
            flags |= X509_V_FLAG_CRL_CHECK;
            for (X509_CRL *c : certState().crls)
                (void)sk_X509_CRL_push(crls, c);
            X509_STORE_CTX_set0_crls(ctx, crls);
        }
        X509_VERIFY_PARAM_set_flags(X509_STORE_CTX_get0_param(ctx), flags);
        (void)X509_verify_cert(ctx);
        // The context's error code, not the return value of X509_verify_cert, decides the result.
        r = MapVerifyResult(X509_STORE_CTX_get_error(ctx));
    }
    // Leftover errors would otherwise stay in the thread's queue and could be read by later code
    // as its own.
    ERR_clear_error();
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    sk_X509_free(chain);
    sk_X509_free(trusted);
    sk_X509_CRL_free(crls);
    return r;
}

// Gives the verdict without putting a refused certificate into quarantine.
extern "C" RTS_RESULT X509CertVerify_internal(RTS_HANDLE hCertStore, RTS_HANDLE hCert)
{
    CertLock lock;
    X509CertStore *store = StoreRecord(hCertStore);
    if (store == nullptr)
        return ERR_INVALID_HANDLE;
    return verifyCertificate(store, CertOf(hCert));
}

extern "C" RTS_RESULT X509CertVerify(RTS_HANDLE hCertStore, RTS_HANDLE hCert)
{
    if (RorIredOZECheckIfValidState("X509CertVerify", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hCert == RTS_INVALID_HANDLE)
        return ERR_INVALID_HANDLE;
    // Covers the check and the quarantine update, so the size test and the insertion see the same
    // list.
    CertLock lock;
    X509CertStore *store = StoreRecord(hCertStore);
    if (store == nullptr)
        return ERR_INVALID_HANDLE;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return ERR_INVALID_HANDLE;
    RTS_RESULT r = verifyCertificate(store, c);
    if (r != ERR_OK) {
        auto &q = CertList(RTS_TRUST_QUARANTINE);
        // At 100 entries a new certificate is still refused but not stored, while one already in
        // the list is still passed on. The outcome of storing it does not alter the verdict
        // returned.
        if (q.size() < CERT_QUARANTINE_MAX || CertListFind(q, c) >= 0)
            (void)X509CertStoreAddCert(hCertStore, RTS_INVALID_HANDLE, hCert, RTS_TRUST_QUARANTINE);
    }
    return r;
}

// The verdict of the store on the certificate the library is checking; its own chain error is
// not the answer.
static int X509StoreVerifyCallback(int ok, X509_STORE_CTX *ctx)
{
    (void)ok;
    // This is the end certificate under verification, whichever chain element caused the call. Any
    // failure on the way to a verdict answers 0, a refusal.
    X509 *c = ctx != nullptr ? X509_STORE_CTX_get0_cert(ctx) : nullptr;
    if (c == nullptr)
        return 0;
    RTS_RESULT r = ERR_OK;
    X509PoolInfo *p = CertRecordNew(c, &r);
    if (p == nullptr)
        return 0;
    p->ui32RefCountCert = 0;
    RTS_HANDLE hStore = X509CertStoreOpen(CMPID_RorIredOZE, &r);
    int answer = 0;
    if (!RTS_HANDLE_IS_BAD(hStore)) {
        // Going through X509CertVerify means a peer's refused certificate also reaches the
        // quarantine.
        answer = X509CertVerify(hStore, p) == ERR_OK ? 1 : 0;
        (void)X509CertStoreClose(hStore);
    }
    CertRecordDrop(p);
    return answer;
}

extern "C" RTS_RESULT X509StoreVerifyCallbackInstall(X509_STORE *pStore)
{
    // Contexts later initialised from pStore inherit the callback.
    X509_STORE_set_verify_cb(pStore, X509StoreVerifyCallback);
    return ERR_OK;
}

extern "C" RTS_RESULT X509CertCmsVerify(RTS_HANDLE hCertStore, RtsByteString *pCms, RTS_I16 encoding,
                                        RtsByteString *pInData, RtsByteString *pOutData)
{
    return X509CertCmsVerify2(hCertStore, pCms, encoding, pInData, pOutData, nullptr);
}

extern "C" RTS_RESULT X509CertCmsVerify2(RTS_HANDLE hCertStore, RtsByteString *pCms, RTS_I16 encoding,
                                         RtsByteString *pInData, RtsByteString *pOutData, RTS_HANDLE *phSignerCert)
{
    if (RorIredOZECheckIfValidState("X509CertCmsVerify2", RORIREDOZE_STATE_RUNNING | RORIREDOZE_STATE_SHUTDOWN) !=
        ERR_OK)
        return ERR_FAILED;
    if (StoreRecord(hCertStore) == nullptr)
        return ERR_INVALID_HANDLE;
    if (pCms == nullptr || pCms->pByData == nullptr || pCms->ui32Len == 0)
        return ERR_PARAMETER;
    BIO *in = readBio(pCms);
    if (in == nullptr)
        return ERR_FAILED;
    CMS_ContentInfo *cms = readCms(in, encoding);
    BIO *data = nullptr;
    RTS_RESULT r = ERR_OK;
    bool detached = false;
    if (cms == nullptr) {
        r = ERR_PARAMETER;
    } else if ((detached = CMS_is_detached(cms) == 1)) {
        if (pInData == nullptr || pInData->pByData == nullptr)
            r = ERR_PARAMETER;
        else
            data = readBio(pInData);
    } else {
        if (pOutData == nullptr || pOutData->pByData == nullptr || pOutData->ui32MaxLen == 0)
            r = ERR_PARAMETER;
        else
            data = BIO_new(BIO_s_mem());
    }
    if (r == ERR_OK && data == nullptr)
        r = ERR_FAILED;
    if (r == ERR_OK) {
        // ERR_peek_error returns the oldest queued error, so earlier leftovers must go for it to
        // describe this CMS_verify.
        ERR_clear_error();
        // The same stream serves as input for detached content and as output for embedded content.
        // CMS_BINARY keeps the bytes free of text conversion.
        int ok = CMS_verify(cms, nullptr, certState().pVerifyStore, detached ? data : nullptr,
                            detached ? nullptr : data, CMS_BINARY);
        if (ok != 1) {
            unsigned long e = ERR_peek_error();
            // Separates a signer certificate that was refused from all other failures, which count
            // as a signature mismatch.
            r = ERR_GET_LIB(e) == ERR_LIB_CMS && ERR_GET_REASON(e) == CMS_R_CERTIFICATE_VERIFY_ERROR
                    ? (RTS_RESULT)ERR_X509_UNTRUSTED
                    : (RTS_RESULT)ERR_SIGNATURE_MISMATCH;
        } else {
            if (!detached)
                copyOut(data, pOutData);
            if (phSignerCert != nullptr) {
                *phSignerCert = RTS_INVALID_HANDLE;
                STACK_OF(X509) *signers = CMS_get0_signers(cms);
                int n = sk_X509_num(signers);
                if (n > 0) {
                    // The signers belong to cms, which is freed below, so the caller's handle
                    // needs its own copy. With several signers the last one is returned.
                    X509 *copy = CertDup(sk_X509_value(signers, n - 1));
                    if (copy != nullptr) {
                        X509PoolInfo *p = CertRecordNew(copy, &r);
                        if (p == nullptr)
                            X509_free(copy);
                        else
                            *phSignerCert = p;
                    }
                }
                sk_X509_free(signers);
                // The signature is already verified, so failing to provide the signer leaves the
                // result ERR_OK with an invalid handle; only lack of memory is reported.
                if (r != ERR_NOMEMORY)
                    r = ERR_OK;
            }
        }
    }
    ERR_clear_error();
    CMS_ContentInfo_free(cms);
    BIO_free(in);
    BIO_free(data);
    return r;
}

extern "C" RTS_RESULT X509CertCmsDecrypt(RTS_HANDLE hCertStore, RTS_HANDLE hRecipientCert, RtsByteString *pCms,
                                         RTS_I16 encoding, RtsByteString *pOutData)
{
    if (RorIredOZECheckIfValidState("X509CertCmsDecrypt", RORIREDOZE_STATE_RUNNING | RORIREDOZE_STATE_SHUTDOWN) !=
        ERR_OK)
        return ERR_FAILED;
    if (StoreRecord(hCertStore) == nullptr)
        return ERR_INVALID_HANDLE;
    if (pCms == nullptr || pCms->pByData == nullptr || pCms->ui32Len == 0 || pOutData == nullptr ||
        pOutData->pByData == nullptr || pOutData->ui32MaxLen == 0)
        return ERR_PARAMETER;
    void *pKey = nullptr;
    // Nothing is allocated yet, so this can return directly; from here on every path must reach
    // X509CertFreePrivateKey.
    if (X509CertGetPrivateKeyObject(hCertStore, hRecipientCert, &pKey, nullptr) != ERR_OK)
        return ERR_PARAMETER;
    CertLock lock;
    X509 *recipient = CertOf(hRecipientCert);
    BIO *in = readBio(pCms);
    BIO *out = BIO_new(BIO_s_mem());
    RTS_RESULT r = ERR_OK;
    CMS_ContentInfo *cms = nullptr;
    // Each step runs only if the ones before it succeeded, and all outcomes share the cleanup
    // below, where the OpenSSL free functions accept null.
    if (recipient == nullptr)
        r = ERR_PARAMETER;
    else if (in == nullptr || out == nullptr)
        r = ERR_FAILED;
    else if ((cms = readCms(in, encoding)) == nullptr)
        r = ERR_PARAMETER;
    else if (CMS_decrypt(cms, static_cast<EVP_PKEY *>(pKey), recipient, nullptr, out, 0) != 1)
        r = ERR_FAILED;
    else
        copyOut(out, pOutData);
    ERR_clear_error();
    X509CertFreePrivateKey(pKey);
    CMS_ContentInfo_free(cms);
    BIO_free(in);
    BIO_free(out);
    return r;
}
