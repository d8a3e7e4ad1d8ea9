// PKI provider over OpenSSL X509 stores built from the trusted, issuer and
// revocation folders. The configuration is read at open and validation time,
// because its owner fills the callback data after creating the provider.
#include <uastack/opcua_pki.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>
#include <uastack/opcua_trace.h>
#include <opcua_statuscodes.h>

#include "apiguard.h"
#include "security_p.h"

#include <openssl/decoder.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <utility>

namespace uastack {
namespace {

// These deleters let std::unique_ptr release OpenSSL objects on the early returns below, so a new
// error path needs no cleanup of its own for objects held this way.
struct X509StoreFree { void operator()(X509_STORE* p) const { X509_STORE_free(p); } };
struct X509StoreCtxFree { void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); } };
struct BioFree { void operator()(BIO* p) const { BIO_free(p); } };
struct DecoderCtxFree { void operator()(OSSL_DECODER_CTX* p) const { OSSL_DECODER_CTX_free(p); } };
// Frees the certificates along with the stack, so whoever puts one in must hand over a reference.
// A certificate that another owner also holds needs X509_up_ref first.
struct X509StackFree { void operator()(STACK_OF(X509)* p) const { sk_X509_pop_free(p, X509_free); } };
using BioPtr = std::unique_ptr<BIO, BioFree>;

// An open store: anchors and revocation lists in the X509 store, issuer
// certificates apart, as they only complete chains.
struct CertStore {
    std::unique_ptr<X509_STORE, X509StoreFree> store{X509_STORE_new()};
    // Kept out of the X509 store because a certificate in there counts as an anchor.
    // validateCertificate offers these as untrusted helpers, so an issuer from this folder still
    // has to lead to a trusted certificate.
    std::unique_ptr<STACK_OF(X509), X509StackFree> issuers{sk_X509_new_null()};
};

// The provider's Handle is the caller's own configuration, not a copy. Changes to folders, flags
// or callback are therefore seen by the next call, and the configuration must outlive the
// provider.
OpcUa_CertificateStoreConfiguration* configOf(OpcUa_PKIProvider* p)
{
    return p ? static_cast<OpcUa_CertificateStoreConfiguration*>(p->Handle) : nullptr;
}

// Far above any certificate, key or revocation list a store holds.
const size_t MaxFileSize = 16 * 1024 * 1024;

// Only a regular file of bounded size: a name in a store folder that leads to a
// device, a pipe or a folder would otherwise read for ever or wait for a writer.
bool readFile(const std::string& path, std::string& out)
{
    // O_NONBLOCK makes opening a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal. The type can only be checked once
    // the file is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    // The check uses the open descriptor rather than the path, so it describes the very file that
    // is read even if the name is replaced meanwhile. A size of exactly 16777216 bytes passes, one
    // more is refused.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= MaxFileSize;
    out.clear();
    char chunk[65536];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal may interrupt the read before any data arrives. That is no failure, so the same
        // read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(chunk, static_cast<size_t>(n));
        // Checked again while reading, since the file may have grown after fstat. This limit also
        // keeps the later casts of the size to int and long within range.
        ok = out.size() <= MaxFileSize;
    }
    ::close(fd);
    // Private keys are read through here too, so the partial content of a failed read is wiped
    // before the string is emptied. The caller gets either the whole file or an empty string.
    if (!ok && !out.empty()) {
        OPENSSL_cleanse(&out[0], out.size());
        out.clear();
    }
    return ok;
}

// Looks for the marker anywhere, so a PEM file with explanatory text before its first block is
// still recognised.
bool isPem(const std::string& bytes) { return bytes.find("-----BEGIN") != std::string::npos; }

// Every certificate or revocation list a file holds, DER or PEM.
void loadObjects(const std::string& bytes, std::vector<X509*>* certs, std::vector<X509_CRL*>* crls)
{
    if (isPem(bytes)) {
        BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        STACK_OF(X509_INFO)* infos = bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr;
        for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i) {
            X509_INFO* info = sk_X509_INFO_value(infos, i);
            if (info->x509 && certs) {
                certs->push_back(info->x509);
                // Clearing the field moves ownership to the list. Otherwise sk_X509_INFO_pop_free
                // below would free the certificate while the list still points to it. The
                // revocation list below is handled the same way.
                info->x509 = nullptr;
            }
            if (info->crl && crls) {
                crls->push_back(info->crl);
                info->crl = nullptr;
            }
        }
        sk_X509_INFO_pop_free(infos, X509_INFO_free);
        return;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (certs) {
        // DER input yields one object at most: it is tried as a certificate first, then as a
        // revocation list, each only when its list was passed.
        if (X509* x = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()))) {
            certs->push_back(x);
            return;
        }
    }
    p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (crls) {
        if (X509_CRL* c = d2i_X509_CRL(nullptr, &p, static_cast<long>(bytes.size())))
            crls->push_back(c);
    }
}

// Loads a folder; missing or empty gives nothing, unreadable files are skipped.
void loadFolder(const char* folder, std::vector<X509*>* certs, std::vector<X509_CRL*>* crls)
{
    if (!folder || !*folder)
        return;
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        // Skips the folder's own "." and ".." entries as well as hidden files.
        if (e->d_name[0] == '.')
            continue;
        std::string path = std::string(folder) + "/" + e->d_name;
        std::string bytes;
        // A subfolder ends up here too, because readFile refuses what is not a regular file. One
        // bad entry costs a warning but does not keep the rest of the folder from loading.
        if (!readFile(path, bytes)) {
            OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "PKI: cannot read %s\n", path.c_str());
            continue;
        }
        loadObjects(bytes, certs, crls);
    }
    closedir(dir);
}

// Reads the four folders into a new CertStore and hands it out as an opaque pointer, which the
// caller gives back through closeStore. The content is a snapshot: a file added or removed later
// takes effect only when a store is opened again.
OpcUa_StatusCode openStore(OpcUa_PKIProvider* p, OpcUa_Void** ppStore)
{
    OpcUa_CertificateStoreConfiguration* cfg = configOf(p);
    if (!cfg || !ppStore)
        return OpcUa_BadInvalidArgument;
    auto store = std::make_unique<CertStore>();
    if (!store->store || !store->issuers)
        return OpcUa_BadOutOfMemory;
    // These vectors hold plain owning pointers, and the loops below settle who owns each object
    // from then on.
    std::vector<X509*> trusted, issuers;
    std::vector<X509_CRL*> crls;
    loadFolder(cfg->strTrustedCertificateLocation, &trusted, nullptr);
    loadFolder(cfg->strIssuerCertificateLocation, &issuers, nullptr);
    loadFolder(cfg->strTrustedRevocationListLocation, nullptr, &crls);
    loadFolder(cfg->strIssuerRevocationListLocation, nullptr, &crls);
    for (X509* x : trusted) {
        // The X509 store takes its own reference, so the one from loadFolder is dropped right
        // after. The revocation lists further down follow the same pattern.
        X509_STORE_add_cert(store->store.get(), x);
        X509_free(x);
    }
    // Unlike the X509 store, a stack takes over the pointer it is given, so there is no X509_free
    // here. Adding one would leave the stack with dangling entries.
    for (X509* x : issuers)
        sk_X509_push(store->issuers.get(), x);
    for (X509_CRL* c : crls) {
        X509_STORE_add_crl(store->store.get(), c);
        X509_CRL_free(c);
    }
    *ppStore = store.release();
    return OpcUa_Good;
}

// Clearing the caller's pointer makes a second close of the same variable a harmless delete of
// null.
OpcUa_StatusCode closeStore(OpcUa_PKIProvider* p, OpcUa_Void** ppStore)
{
    if (!configOf(p) || !ppStore)
        return OpcUa_BadInvalidArgument;
    delete static_cast<CertStore*>(*ppStore);
    *ppStore = nullptr;
    return OpcUa_Good;
}

// Splits the combined signature identifier into digest and key algorithm, for example
// sha1WithRSAEncryption into SHA-1 and RSA. An identifier OpenSSL cannot split counts as not
// SHA-1.
bool isSha1Signature(const X509* x)
{
    int mdNid = NID_undef, pkNid = NID_undef;
    if (!OBJ_find_sigid_algs(X509_get_signature_nid(x), &mdNid, &pkNid))
        return false;
    return mdNid == NID_sha1;
}

// The parameter is not const because OpenSSL may parse and cache the certificate's extensions when
// the flags are asked for.
bool isSelfSigned(X509* x) { return (X509_get_extension_flags(x) & EXFLAG_SS) != 0; }

// Validation state handed to OpenSSL's verify callback.
struct Verification {
    // Borrowed from the provider, and read during verification for the flags, the callback and its
    // user data.
    OpcUa_CertificateStoreConfiguration* cfg = nullptr;
    std::set<std::pair<int, int>> reported;  // (error, depth): one call per problem
    // Depths whose signature digest was already reported, so the SHA-1 question is put once per
    // chain position.
    std::set<int> sha1Checked;
    // Stays Good until a problem is refused. Accepted problems leave no trace here, which is how
    // validateCertificate tells the two apart.
    OpcUa_StatusCode result = OpcUa_Good;
    int errorCode = 0;
};

// Slot under which the Verification pointer is attached to a verify context. It is requested once
// per process, since each request to OpenSSL hands out a new slot; the static initialisation also
// covers the first use from several threads.
int verificationIndex()
{
    static const int index = X509_STORE_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The status of an OpenSSL problem; Good when this layer does not count it.
OpcUa_StatusCode mapProblem(int error, int depth, X509* cert, OpcUa_UInt32 flags)
{
    // Depth 0 is the certificate being validated and higher depths are its issuers. An expired
    // certificate at depth 1 thus gives BadCertificateIssuerTimeInvalid, and at depth 0
    // BadCertificateTimeInvalid.
    const bool issuer = depth > 0;
    switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return issuer ? OpcUa_BadCertificateIssuerTimeInvalid : OpcUa_BadCertificateTimeInvalid;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return OpcUa_BadCertificateUntrusted;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return OpcUa_BadCertificateChainIncomplete;
    // Does not depend on the revocation flag: a certificate found on a loaded revocation list is a
    // problem even when OPCUA_PKI_FLAG_CHECK_REVOCATION is off. The flag only decides whether a
    // missing or outdated list matters.
    case X509_V_ERR_CERT_REVOKED:
        return issuer ? OpcUa_BadCertificateIssuerRevoked : OpcUa_BadCertificateRevoked;
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
        // Self-signed certificates have no revocation list to ask.
        if (!(flags & OPCUA_PKI_FLAG_CHECK_REVOCATION) || (cert && isSelfSigned(cert)))
            return OpcUa_Good;
        return issuer ? OpcUa_BadCertificateIssuerRevocationUnknown : OpcUa_BadCertificateRevocationUnknown;
    // Any OpenSSL error not listed above counts as a problem, so an unfamiliar one is refused
    // unless the callback accepts it.
    default:
        return OpcUa_BadCertificateInvalid;
    }
}

// Asks the configured callback about one problem; true when it is accepted.
bool reportProblem(X509_STORE_CTX* ctx, Verification* v, X509* cert, OpcUa_StatusCode problem, int depth, int error)
{
    // Without a callback the problem itself is the answer, which means refusal.
    OpcUa_StatusCode answer = problem;
    if (v->cfg->pfVerifyCallback) {
        // A length of -1 with null data tells the callback that there is no certificate to show,
        // either because OpenSSL named none or because encoding it failed.
        OpcUa_ByteString der = {-1, nullptr};
        unsigned char* buf = nullptr;
        // With a null buffer pointer i2d_X509 allocates the output itself, hence OPENSSL_free
        // below rather than OpcUa_Memory_Free. The bytes exist only during the callback, which
        // must copy what it wants to keep.
        int len = cert ? i2d_X509(cert, &buf) : -1;
        if (len > 0) {
            der.Length = len;
            der.Data = buf;
        }
        answer = v->cfg->pfVerifyCallback(ctx, &der, problem, depth, v->cfg->pvVerifyCallbackUserData);
        OPENSSL_free(buf);
    }
    // Only BadContinue accepts; even Good from the callback is a refusal. The status recorded is
    // the original problem, not the callback's answer.
    if (answer == OpcUa_BadContinue)
        return true;
    v->result = problem;
    v->errorCode = error;
    return false;
}

// OpenSSL calls this with ok 0 for each problem and with ok 1 for certificates that passed.
// Returning 1 carries on with verification and returning 0 stops it, so the first refused problem
// is the one validateCertificate reports.
int verifyCallback(int ok, X509_STORE_CTX* ctx)
{
    auto* v = static_cast<Verification*>(X509_STORE_CTX_get_ex_data(ctx, verificationIndex()));
    if (!v)
        return ok;
    const int depth = X509_STORE_CTX_get_error_depth(ctx);
    X509* cert = X509_STORE_CTX_get_current_cert(ctx);
    if (!ok) {
        const int error = X509_STORE_CTX_get_error(ctx);
        // A repeated pair can only have been accepted or ignored before, since a refusal ends
        // verification. For example, error e at depth 1 is asked about once, while the same error
        // at depth 0 is a separate question.
        if (!v->reported.insert({error, depth}).second)
            return 1;  // already answered
        OpcUa_StatusCode problem = mapProblem(error, depth, cert, v->cfg->uFlags);
        if (OpcUa_IsGood(problem))
            return 1;
        return reportProblem(ctx, v, cert, problem, depth, error) ? 1 : 0;
    }
    // Runs for certificates OpenSSL is content with. Self-signed ones are exempt, as their own
    // signature adds no trust: that comes from being in the trusted folder.
    if ((v->cfg->uFlags & OPCUA_PKI_FLAG_REFUSE_SHA1) && cert && !isSelfSigned(cert) && isSha1Signature(cert)
        && v->sha1Checked.insert(depth).second)
        return reportProblem(ctx, v, cert, OpcUa_BadSignatureAlgorithmNotAllowed, depth,
                             X509_V_ERR_CA_MD_TOO_WEAK)
                   ? 1
                   : 0;
    return 1;
}

OpcUa_StatusCode splitChain(const OpcUa_ByteString* chain, OpcUa_UInt32* count, OpcUa_ByteString** certs);

// Splits the input into certificates, lets OpenSSL build and check a chain from the first one, and
// turns the outcome into a single status. Each problem passes through verifyCallback, so the
// configured callback can accept some and have the certificate still pass. pValidationCode, when
// given, receives the OpenSSL error behind a refusal, or 0.
OpcUa_StatusCode validateCertificate(OpcUa_PKIProvider* p, const OpcUa_ByteString* cert, OpcUa_Void* pStore,
                                     OpcUa_Int32* pValidationCode)
{
    OpcUa_CertificateStoreConfiguration* cfg = configOf(p);
    auto* store = static_cast<CertStore*>(pStore);
    if (!cfg || !cert || !store)
        return OpcUa_BadInvalidArgument;
    if (pValidationCode)
        *pValidationCode = 0;
    OpcUa_UInt32 count = 0;
    OpcUa_ByteString* parts = nullptr;
    OpcUa_StatusCode status = splitChain(cert, &count, &parts);
    if (OpcUa_IsBad(status))
        return status;
    // Holds what may help complete the chain without being trusted: the rest of the sender's
    // chain, then the issuer folder.
    std::unique_ptr<STACK_OF(X509), X509StackFree> untrusted(sk_X509_new_null());
    X509Ptr leaf;
    for (OpcUa_UInt32 i = 0; i < count && untrusted; ++i) {
        X509Ptr x = parseFirstCertificate(parts[i].Data, static_cast<size_t>(parts[i].Length));
        if (!x) {
            // Frees only the array. Its entries point into the caller's buffer and must not be
            // freed one by one.
            OpcUa_Memory_Free(parts);
            return OpcUa_BadCertificateInvalid;
        }
        // The certificate to validate must come first in the chain; the order of the others does
        // not matter, as OpenSSL looks issuers up by itself.
        if (i == 0)
            leaf = std::move(x);
        else
            sk_X509_push(untrusted.get(), x.release());
    }
    OpcUa_Memory_Free(parts);
    if (!untrusted || !leaf)
        return OpcUa_BadOutOfMemory;
    for (int i = 0; i < sk_X509_num(store->issuers.get()); ++i) {
        X509* x = sk_X509_value(store->issuers.get(), i);
        // The store keeps its own reference for later validations, and the untrusted stack frees
        // its entries on return. Without the extra reference, the first validation would destroy
        // the store's issuers.
        X509_up_ref(x);
        sk_X509_push(untrusted.get(), x);
    }

    // The context only borrows the leaf and the untrusted stack. Being declared after them it is
    // destroyed before them, so keep this order.
    std::unique_ptr<X509_STORE_CTX, X509StoreCtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store->store.get(), leaf.get(), untrusted.get()) != 1)
        return OpcUa_BadOutOfMemory;
    // PARTIAL_CHAIN lets a chain end at any certificate in the trusted folder, even one that is
    // not self-signed, so trusting a single application certificate is enough. The revocation
    // checks are on for the whole chain regardless of configuration, and mapProblem drops the
    // complaints about missing lists when they are not wanted.
    X509_STORE_CTX_set_flags(ctx.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
    Verification v;
    v.cfg = cfg;
    // The context stores just the address of this local variable, which is enough because
    // verification finishes within this function.
    X509_STORE_CTX_set_ex_data(ctx.get(), verificationIndex(), &v);
    X509_STORE_CTX_set_verify_cb(ctx.get(), verifyCallback);
    int ok = X509_verify_cert(ctx.get());
    // Looked at before the return value of X509_verify_cert, since a refusal recorded by the
    // callback carries the more precise status.
    if (OpcUa_IsBad(v.result)) {
        if (pValidationCode)
            *pValidationCode = v.errorCode;
        return v.result;
    }
    if (ok != 1) {
        // Stopped without a problem this layer saw (internal failure).
        if (pValidationCode)
            *pValidationCode = X509_STORE_CTX_get_error(ctx.get());
        return OpcUa_BadCertificateInvalid;
    }
    return OpcUa_Good;
}

// Reads a DER or PEM certificate file into a DER byte string.
OpcUa_StatusCode readCertificateFile(const std::string& path, OpcUa_ByteString* cert)
{
    std::string bytes;
    // Asked separately so that a missing file gets its own status, while one that exists but
    // cannot be read gives BadInternalError.
    if (access(path.c_str(), F_OK) != 0)
        return OpcUa_BadFileNotFound;
    if (!readFile(path, bytes))
        return OpcUa_BadInternalError;
    std::vector<X509*> certs;
    loadObjects(bytes, &certs, nullptr);
    if (certs.empty())
        return OpcUa_BadCertificateInvalid;
    // Only the first certificate of a PEM bundle is returned. The others are still owned here and
    // have to be freed.
    X509Ptr first(certs[0]);
    for (size_t i = 1; i < certs.size(); ++i)
        X509_free(certs[i]);
    // The call with a null output only measures. The second call writes and moves its pointer to
    // the end, which is why it gets the copy w and not cert->Data. The caller owns the allocated
    // result.
    int len = i2d_X509(first.get(), nullptr);
    if (len <= 0)
        return OpcUa_BadCertificateInvalid;
    cert->Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(len)));
    if (!cert->Data)
        return OpcUa_BadOutOfMemory;
    unsigned char* w = cert->Data;
    i2d_X509(first.get(), &w);
    cert->Length = len;
    return OpcUa_Good;
}

// A name starting with a slash is used as it stands, others are looked up in the trusted folder:
// "a.der" with folder "/pki/trusted" reads "/pki/trusted/a.der". The file is read afresh, so the
// store argument is ignored and no open store is needed.
OpcUa_StatusCode loadCertificate(OpcUa_PKIProvider* p, const OpcUa_CharA* name, OpcUa_Void*, OpcUa_ByteString* cert)
{
    OpcUa_CertificateStoreConfiguration* cfg = configOf(p);
    if (!cfg || !name || !*name || !cert)
        return OpcUa_BadInvalidArgument;
    std::string path = name;
    if (name[0] != '/') {
        if (!cfg->strTrustedCertificateLocation)
            return OpcUa_BadFileNotFound;
        path = std::string(cfg->strTrustedCertificateLocation) + "/" + name;
    }
    return readCertificateFile(path, cert);
}

// Writes the bytes as given, without parsing them, into the trusted folder. The name may hold no
// slash, so it cannot name a file in another folder. A store that is already open does not see the
// new certificate.
OpcUa_StatusCode saveCertificate(OpcUa_PKIProvider* p, const OpcUa_ByteString* cert, OpcUa_Void*,
                                 const OpcUa_CharA* name)
{
    OpcUa_CertificateStoreConfiguration* cfg = configOf(p);
    if (!cfg || !cert || cert->Length <= 0 || !cert->Data || !name || !*name || std::strchr(name, '/'))
        return OpcUa_BadInvalidArgument;
    if (!cfg->strTrustedCertificateLocation)
        return OpcUa_BadSecurityConfig;
    std::string path = std::string(cfg->strTrustedCertificateLocation) + "/" + name;
    // O_EXCL makes creation fail when the name is taken, so an existing certificate is never
    // overwritten, even when two callers save under one name at the same time.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? OpcUa_BadFileExists : OpcUa_BadInternalError;
    size_t done = 0;
    while (done < static_cast<size_t>(cert->Length)) {
        // A write may take only part of the data, so the loop continues from what has been written
        // so far.
        ssize_t n = write(fd, cert->Data + done, static_cast<size_t>(cert->Length) - done);
        if (n <= 0 && errno != EINTR) {
            close(fd);
            // Removes the incomplete file, which would otherwise block the name for a new attempt
            // and be picked up by the next openStore.
            unlink(path.c_str());
            return OpcUa_BadInternalError;
        }
        if (n > 0)
            done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    return close(fd) == 0 ? OpcUa_Good : OpcUa_BadInternalError;
}

// Decodes an RSA key file, optionally protected by a password, and returns it as unencrypted DER
// whatever the input format was. The caller owns key->Data and is responsible for wiping it after
// use.
OpcUa_StatusCode loadPrivateKeyFromFile(const OpcUa_CharA* file, OpcUa_Int32 format, const OpcUa_ByteString* password,
                                        OpcUa_ByteString* key)
{
    if (!file || !*file || !key)
        return OpcUa_BadInvalidArgument;
    // A known encoding that is not handled gets BadNotSupported, to tell it apart from a format
    // value that means nothing here.
    if (format == OpcUa_Crypto_Encoding_PKCS12)
        return OpcUa_BadNotSupported;
    if (format != OpcUa_Crypto_Encoding_DER && format != OpcUa_Crypto_Encoding_PEM)
        return OpcUa_BadInvalidArgument;
    std::string bytes;
    if (access(file, F_OK) != 0)
        return OpcUa_BadFileNotFound;
    if (!readFile(file, bytes))
        return OpcUa_BadInternalError;
    SecretBytes raw(bytes.size());
    if (!bytes.empty())
        std::memcpy(raw.data(), bytes.data(), bytes.size());
    // The key now lives in raw, so this plain string copy is wiped at once instead of waiting for
    // the function to end.
    OPENSSL_cleanse(&bytes[0], bytes.size());

    EVP_PKEY* pkeyRaw = nullptr;
    // The context keeps the address of pkeyRaw and fills it during decoding, so pkeyRaw must stay
    // in place until OSSL_DECODER_from_data has run.
    std::unique_ptr<OSSL_DECODER_CTX, DecoderCtxFree> dctx(OSSL_DECODER_CTX_new_for_pkey(
        &pkeyRaw, format == OpcUa_Crypto_Encoding_PEM ? "PEM" : "DER", nullptr, nullptr,
        OSSL_KEYMGMT_SELECT_KEYPAIR, nullptr, nullptr));
    if (!dctx)
        return OpcUa_BadInternalError;
    if (password && password->Length > 0 && password->Data)
        OSSL_DECODER_CTX_set_passphrase(dctx.get(), password->Data, static_cast<size_t>(password->Length));
    else
        OSSL_DECODER_CTX_set_passphrase(dctx.get(), reinterpret_cast<const unsigned char*>(""), 0);
    const unsigned char* in = raw.data();
    size_t inLen = raw.size();
    // A wrong password and a damaged file end in the same status; the caller cannot tell them
    // apart.
    if (OSSL_DECODER_from_data(dctx.get(), &in, &inLen) != 1 || !pkeyRaw)
        return OpcUa_BadSecurityChecksFailed;
    PkeyPtr pkey(pkeyRaw);
    if (!EVP_PKEY_is_a(pkey.get(), "RSA"))
        return OpcUa_BadNotSupported;
    int len = i2d_PrivateKey(pkey.get(), nullptr);
    if (len <= 0)
        return OpcUa_BadInternalError;
    key->Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(len)));
    if (!key->Data)
        return OpcUa_BadOutOfMemory;
    unsigned char* w = key->Data;
    i2d_PrivateKey(pkey.get(), &w);
    key->Length = len;
    return OpcUa_Good;
}

// Converts to the OPC UA time scale of 100 ns ticks since 1601. The offset is the seconds from
// 1601 to 1970, so 1970-01-01 00:00 UTC becomes 116444736000000000 ticks, split into two 32-bit
// halves. A missing or unreadable time gives 0.
OpcUa_DateTime dateTimeOf(const ASN1_TIME* t)
{
    OpcUa_DateTime dt = {0, 0};
    struct tm tm = {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return dt;
    // The fields from ASN1_TIME_to_tm are in UTC, so timegm is needed; mktime would shift the
    // result by the local time zone.
    const long long seconds = static_cast<long long>(timegm(&tm));
    const unsigned long long ticks = static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL;
    dt.dwLowDateTime = static_cast<OpcUa_UInt32>(ticks & 0xFFFFFFFFu);
    dt.dwHighDateTime = static_cast<OpcUa_UInt32>(ticks >> 32);
    return dt;
}

// Reads the first certificate of the input and fills only the outputs that are not null. It needs
// neither provider nor store and makes no statement about trust.
OpcUa_StatusCode extractCertificateData(const OpcUa_ByteString* cert, OpcUa_ByteString* thumbprint,
                                        OpcUa_String* applicationUri, OpcUa_DateTime* validFrom,
                                        OpcUa_DateTime* validTo)
{
    if (!cert || cert->Length <= 0 || !cert->Data)
        return OpcUa_BadInvalidArgument;
    X509Ptr x = parseFirstCertificate(cert->Data, static_cast<size_t>(cert->Length));
    if (!x)
        return OpcUa_BadCertificateInvalid;
    if (thumbprint) {
        // A SHA-1 digest is 20 bytes. It serves here as the identifier of the certificate, which
        // is unrelated to the flag that refuses SHA-1 signatures.
        unsigned char md[20];
        unsigned int mdLen = 0;
        if (X509_digest(x.get(), EVP_sha1(), md, &mdLen) != 1)
            return OpcUa_BadInternalError;
        thumbprint->Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(mdLen));
        if (!thumbprint->Data)
            return OpcUa_BadOutOfMemory;
        std::memcpy(thumbprint->Data, md, mdLen);
        thumbprint->Length = static_cast<OpcUa_Int32>(mdLen);
    }
    if (applicationUri) {
        auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x.get(), NID_subject_alt_name, nullptr, nullptr));
        std::string uri;
        for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
            GENERAL_NAME* n = sk_GENERAL_NAME_value(names, i);
            // The first URI among the subject alternative names is taken as the application URI.
            // Without such an entry the result is an empty string, not an error.
            if (n->type == GEN_URI) {
                uri.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(n->d.uniformResourceIdentifier)),
                           static_cast<size_t>(ASN1_STRING_length(n->d.uniformResourceIdentifier)));
                break;
            }
        }
        GENERAL_NAMES_free(names);
        OpcUa_StatusCode s = OpcUa_String_AttachCopy(applicationUri, uri.c_str());
        if (OpcUa_IsBad(s))
            return s;
    }
    if (validFrom)
        *validFrom = dateTimeOf(X509_get0_notBefore(x.get()));
    if (validTo)
        *validTo = dateTimeOf(X509_get0_notAfter(x.get()));
    return OpcUa_Good;
}

// Length of the DER element at p (tag 0x30), header included; 0 when malformed.
size_t derSequenceLength(const OpcUa_Byte* p, size_t left)
{
    if (left < 2 || p[0] != 0x30)
        return 0;
    size_t header = 2, length = p[1];
    // With the high bit set, the low seven bits give the number of length bytes that follow, most
    // significant first. For 30 82 03 10 that is two bytes, length 0x0310 = 784, header 4, so 788
    // is returned. A count of 0, the indefinite form, is not allowed in DER and is refused.
    if (p[1] & 0x80) {
        size_t bytes = p[1] & 0x7Fu;
        if (bytes == 0 || bytes > 4 || left < 2 + bytes)
            return 0;
        length = 0;
        for (size_t i = 0; i < bytes; ++i)
            length = (length << 8) | p[2 + i];
        header += bytes;
    }
    // Written as a subtraction because header + length could overflow where size_t has 32 bits.
    // The checks above make sure header does not exceed left.
    if (length > left - header)
        return 0;
    return header + length;
}

// Cuts concatenated DER certificates into one entry each, looking only at the outer headers. The
// entries point into the chain's buffer, so it must outlive them, and the caller frees just the
// array. For 1500 bytes made of 788 and 712, the entries start at 0 and 788.
OpcUa_StatusCode splitChain(const OpcUa_ByteString* chain, OpcUa_UInt32* count, OpcUa_ByteString** certs)
{
    if (!chain || !count || !certs)
        return OpcUa_BadInvalidArgument;
    *count = 0;
    *certs = nullptr;
    if (chain->Length <= 0 || !chain->Data)
        return OpcUa_BadInvalidArgument;
    std::vector<std::pair<size_t, size_t>> spans;
    const size_t total = static_cast<size_t>(chain->Length);
    for (size_t off = 0; off < total;) {
        size_t len = derSequenceLength(chain->Data + off, total - off);
        // Leftover bytes that form no complete element reject the whole input, so nothing is
        // returned for a truncated chain. The outputs are already cleared by then.
        if (len == 0)
            return OpcUa_BadCertificateInvalid;
        spans.emplace_back(off, len);
        off += len;
    }
    auto* out = static_cast<OpcUa_ByteString*>(
        OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(spans.size() * sizeof(OpcUa_ByteString))));
    if (!out)
        return OpcUa_BadOutOfMemory;
    for (size_t i = 0; i < spans.size(); ++i) {
        out[i].Data = chain->Data + spans[i].first;
        out[i].Length = static_cast<OpcUa_Int32>(spans[i].second);
    }
    *count = static_cast<OpcUa_UInt32>(spans.size());
    *certs = out;
    return OpcUa_Good;
}

// Opening and closing succeed with a null store, so callers can run the same sequence for this
// type; the certificate and key operations after it report BadNotSupported.
OpcUa_StatusCode noneOpen(OpcUa_PKIProvider*, OpcUa_Void** ppStore)
{
    if (!ppStore)
        return OpcUa_BadInvalidArgument;
    *ppStore = nullptr;
    return OpcUa_Good;
}
OpcUa_StatusCode noneClose(OpcUa_PKIProvider*, OpcUa_Void** ppStore)
{
    if (ppStore)
        *ppStore = nullptr;
    return OpcUa_Good;
}
// Refuses rather than returning Good, so a provider without PKI never makes a certificate look
// validated.
OpcUa_StatusCode noneValidate(OpcUa_PKIProvider*, const OpcUa_ByteString*, OpcUa_Void*, OpcUa_Int32*)
{
    return OpcUa_BadNotSupported;
}
OpcUa_StatusCode noneLoad(OpcUa_PKIProvider*, const OpcUa_CharA*, OpcUa_Void*, OpcUa_ByteString*)
{
    return OpcUa_BadNotSupported;
}
OpcUa_StatusCode noneSave(OpcUa_PKIProvider*, const OpcUa_ByteString*, OpcUa_Void*, const OpcUa_CharA*)
{
    return OpcUa_BadNotSupported;
}
OpcUa_StatusCode noneLoadKey(const OpcUa_CharA*, OpcUa_Int32, const OpcUa_ByteString*, OpcUa_ByteString*)
{
    return OpcUa_BadNotSupported;
}
OpcUa_StatusCode noneExtract(const OpcUa_ByteString*, OpcUa_ByteString*, OpcUa_String*, OpcUa_DateTime*,
                             OpcUa_DateTime*)
{
    return OpcUa_BadNotSupported;
}

// Takes the argument types from the function's pointer type and produces a static function with
// the same signature whose body runs inside apiGuard. As the target is a template argument, each
// function gets its own wrapper and fits a plain function pointer without extra state.
template <typename F>
struct Guarded;
template <typename... A>
struct Guarded<OpcUa_StatusCode (*)(A...)> {
    template <OpcUa_StatusCode (*F)(A...)>
    static OpcUa_StatusCode call(A... a) { return apiGuard([&] { return F(a...); }); }
};
#define GUARDED(f) (&Guarded<decltype(&f)>::call<&f>)

} // namespace
} // namespace uastack

using namespace uastack;

extern "C" {

// Must run before a configuration is filled or cleared, because Clear passes the string fields to
// OpcUa_Memory_Free whatever they hold.
OpcUa_Void OpcUa_CertificateStoreConfiguration_Initialize(OpcUa_CertificateStoreConfiguration* pCfg)
{
    if (pCfg)
        std::memset(pCfg, 0, sizeof(*pCfg));
}

// The strings must come from the OpcUa_Memory allocator, as they are freed here. The flags,
// callback and user data are reset too, so call this only when no provider uses the configuration
// any more.
OpcUa_Void OpcUa_CertificateStoreConfiguration_Clear(OpcUa_CertificateStoreConfiguration* pCfg)
{
    if (!pCfg)
        return;
    OpcUa_Memory_Free(pCfg->strPkiType);
    OpcUa_Memory_Free(pCfg->strTrustedCertificateLocation);
    OpcUa_Memory_Free(pCfg->strTrustedRevocationListLocation);
    OpcUa_Memory_Free(pCfg->strIssuerCertificateLocation);
    OpcUa_Memory_Free(pCfg->strIssuerRevocationListLocation);
    std::memset(pCfg, 0, sizeof(*pCfg));
}

// Picks the function table by the exact, case-sensitive type string and keeps the pointer to the
// configuration. No folder is touched yet, so a wrong path does not show here.
OpcUa_StatusCode OpcUa_PKIProvider_Create(OpcUa_CertificateStoreConfiguration* pCfg, OpcUa_PKIProvider* pProvider)
{
    if (!pProvider)
        return OpcUa_BadInvalidArgument;
    if (!pCfg || !pCfg->strPkiType)
        return OpcUa_BadSecurityConfig;
    // Built in a local variable and copied at the end, so a refused type leaves the caller's
    // provider as it was.
    OpcUa_PKIProvider p{};
    p.Handle = pCfg;
    // Set for both types, since splitting needs only the bytes and no store or configuration.
    p.SplitCertificateChain = GUARDED(splitChain);
    if (std::strcmp(pCfg->strPkiType, OpcUa_PKI_Type_OpenSSL) == 0) {
        p.OpenCertificateStore = GUARDED(openStore);
        p.CloseCertificateStore = GUARDED(closeStore);
        p.ValidateCertificate = GUARDED(validateCertificate);
        p.LoadCertificate = GUARDED(loadCertificate);
        p.SaveCertificate = GUARDED(saveCertificate);
        p.LoadPrivateKeyFromFile = GUARDED(loadPrivateKeyFromFile);
        p.ExtractCertificateData = GUARDED(extractCertificateData);
    } else if (std::strcmp(pCfg->strPkiType, OpcUa_PKI_Type_None) == 0) {
        // These go in without the guard, as they do no more than set a pointer or return a status.
        p.OpenCertificateStore = noneOpen;
        p.CloseCertificateStore = noneClose;
        p.ValidateCertificate = noneValidate;
        p.LoadCertificate = noneLoad;
        p.SaveCertificate = noneSave;
        p.LoadPrivateKeyFromFile = noneLoadKey;
        p.ExtractCertificateData = noneExtract;
    } else {
        return OpcUa_BadSecurityConfig;
    }
    *pProvider = p;
    return OpcUa_Good;
}

// Clears the table only. The configuration stays with its owner, and open stores are not closed,
// so close them first: afterwards the pointer to the close function is gone.
OpcUa_StatusCode OpcUa_PKIProvider_Delete(OpcUa_PKIProvider* pProvider)
{
    if (!pProvider)
        return OpcUa_BadInvalidArgument;
    *pProvider = OpcUa_PKIProvider{};
    return OpcUa_Good;
}

// Meant to be called from within the verify callback, with the context it receives as its first
// argument; that context is destroyed when validation returns. The text belongs to OpenSSL and
// must not be freed.
OpcUa_StatusCode OpcUa_P_OpenSSL_VerifyContext_GetCurrentErrorInformation(OpcUa_Void* pVerifyContext,
                                                                          OpcUa_Int32* pErrorCode,
                                                                          const OpcUa_CharA** ppErrorText)
{
    if (!pVerifyContext || !pErrorCode || !ppErrorText)
        return OpcUa_BadInvalidArgument;
    int error = X509_STORE_CTX_get_error(static_cast<X509_STORE_CTX*>(pVerifyContext));
    *pErrorCode = error;
    *ppErrorText = X509_verify_cert_error_string(error);
    return OpcUa_Good;
}

} // extern "C"
