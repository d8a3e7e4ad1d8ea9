// RorIredOZECertP12.cpp: own certificates with their keys as PKCS#12 containers: import and
// restore into the store, export of exportable keys, and the backup of every own certificate
// into numbered files on request of the device management.
#include "RorIredOZECertInternal.h"

#include "CMUtils.h"
#include "CmpSettings.h"
#include "SysDir.h"
#include "SysFile.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <cstdio>
#include <cstring>

// The largest container that backup and restore handle: 20000 bytes still pass, while 20001 end in
// ERR_NOMEMORY on either path.
#define P12_BUFFER_SIZE 20000
#define P12_EXPORT_FOLDER "$cert$/export/.own/"
// Folder names of this length or more are refused, so 254 characters is the longest accepted.
#define P12_PATH_MAX 255

namespace {

// Lets an error exit set the optional result and return the invalid handle in one statement.
RTS_HANDLE failed(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != nullptr)
        *pResult = r;
    return RTS_INVALID_HANDLE;
}

} // namespace

// Turns the OpenSSL error queue into one result code and empties the queue. It must run straight
// after the failed call, on a queue that was empty before that call, or an older error would be
// taken for the cause.
extern "C" RTS_RESULT MapPKCSError(void)
{
    unsigned long newest = ERR_peek_last_error();
    unsigned long oldest = ERR_peek_error();
    RTS_RESULT r = ERR_PKCS12_PARSE;
    if (ERR_GET_LIB(newest) == ERR_LIB_PKCS12 && ERR_GET_REASON(newest) == PKCS12_R_MAC_VERIFY_FAILURE)
        r = ERR_PKCS12_MAC;
    else if (ERR_GET_LIB(newest) == ERR_LIB_PKCS12 && ERR_GET_REASON(newest) == PKCS12_R_PARSE_ERROR) {
        // The newest entry shows where parsing gave up and the oldest shows what started it. With
        // PKCS12_R_PARSE_ERROR on top and an EVP unknown-cipher error at the bottom the result is
        // ERR_PKCS12_EVP_160; with any other cause at the bottom that is not listed here it stays
        // ERR_PKCS12_PARSE_OTHER.
        r = ERR_PKCS12_PARSE_OTHER;
        if (ERR_GET_LIB(oldest) == ERR_LIB_EVP) {
            switch (ERR_GET_REASON(oldest)) {
            case EVP_R_UNKNOWN_CIPHER:
                r = ERR_PKCS12_EVP_160;
                break;
            case EVP_R_UNKNOWN_DIGEST:
                r = ERR_PKCS12_EVP_161;
                break;
            case EVP_R_UNKNOWN_OPTION:
                r = ERR_PKCS12_EVP_169;
                break;
            default:
                break;
            }
        }
    }
    ERR_clear_error();
    return r;
}

// Decodes the container, checks that key and certificate belong together, files the key and then
// adds the certificate to the own list. The returned handle is the caller's to close. A
// certificate already listed gives ERR_DUPLICATE and no handle, though its key has by then been
// filed again with the mark passed in.
static RTS_HANDLE importP12(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsByteString *pContainer,
                            const char *pPassphrase, bool bExportable, RTS_RESULT *pResult)
{
    if (RorIredOZECheckIfValidState("X509CertStoreImportCertP12", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return failed(pResult, ERR_FAILED);
    if (hCertStore == RTS_INVALID_HANDLE || pContainer == nullptr || pContainer->pByData == nullptr ||
        pContainer->ui32Len == 0)
        return failed(pResult, ERR_PARAMETER);
    // The BIO reads the caller's bytes in place. It can go right after decoding, since p12 holds
    // its own data.
    BIO *b = BIO_new_mem_buf(pContainer->pByData, (int)pContainer->ui32Len);
    PKCS12 *p12 = b != nullptr ? d2i_PKCS12_bio(b, nullptr) : nullptr;
    BIO_free(b);
    if (p12 == nullptr) {
        ERR_clear_error();
        return failed(pResult, ERR_FAILED);
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    RTS_RESULT r = ERR_OK;
    X509PoolInfo *info = nullptr;
    // MapPKCSError looks at the oldest entry too, so the queue must hold nothing but the errors of
    // the parse that follows.
    ERR_clear_error();
    // OpenSSL 3 hands out only a certificate that matches the key; the others come as further
    // certificates, the first of which stands for the container's certificate.
    STACK_OF(X509) *others = nullptr;
    if (PKCS12_parse(p12, pPassphrase, &key, &cert, &others) != 1) {
        r = MapPKCSError();
    } else {
        // Shifting takes the certificate off the stack, so the sk_X509_pop_free below does not
        // free it as well. A null stack counts as -1 entries and is skipped.
        if (cert == nullptr && sk_X509_num(others) > 0)
            cert = sk_X509_shift(others);
        if (cert == nullptr)
            r = ERR_PKCS12_NO_CERT;
        else if (key == nullptr)
            r = ERR_PKCS12_NO_KEY;
        else if (X509_check_private_key(cert, key) <= 0)
            r = ERR_PKCS12_KEY_MISMATCH;
    }
    sk_X509_pop_free(others, X509_free);
    if (r == ERR_OK) {
        info = CertRecordNew(cert, &r);
        if (info != nullptr) {
            cert = nullptr; /* the record holds the reference */
            info->bExternalCert = 0;
            info->bPrivateKeyAvailable = 1;
            info->trustLevel = RTS_TRUST_OWN;
            // The key is filed before the certificate is added, so by the time the certificate is
            // listed and the change event goes out, its private key can already be loaded.
            r = KeyFileStore(key, bExportable);
            if (r == ERR_OK)
                r = X509CertStoreAddCert(hCertStore, hBackend, info, RTS_TRUST_OWN);
            if (r != ERR_OK) {
                // Once the record exists it owns the certificate, so a failure is undone by
                // closing the record. cert is null by then, and the X509_free below does nothing.
                X509CertClose(info);
                info = nullptr;
            }
        }
    }
    ERR_clear_error();
    X509_free(cert);
    EVP_PKEY_free(key);
    PKCS12_free(p12);
    if (pResult != nullptr)
        *pResult = r;
    return info != nullptr ? info : RTS_INVALID_HANDLE;
}

extern "C" RTS_HANDLE X509CertStoreImportP12(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsByteString *pContainer,
                                             const char *pPassphrase, RTS_RESULT *pResult)
{
    return importP12(hCertStore, hBackend, pContainer, pPassphrase, false, pResult);
}

extern "C" RTS_HANDLE X509CertStoreRestoreP12(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsByteString *pContainer,
                                              const char *pPassphrase, RTS_BOOL bExportable, RTS_RESULT *pResult)
{
    return importP12(hCertStore, hBackend, pContainer, pPassphrase, bExportable != 0, pResult);
}

// Builds the container in memory and copies it out. With bBackup false, a key without the
// exportable mark gives ERR_NOT_SUPPORTED; with bBackup true the mark is only reported through
// pbExportable.
static RTS_RESULT exportP12(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsByteString *pContainer, const char *pPassphrase,
                            bool bBackup, RTS_BOOL *pbExportable)
{
    if (pbExportable != nullptr)
        *pbExportable = 0;
    if (RorIredOZECheckIfValidState("X509CertStoreImportCertP12", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    // ui32MaxLen must be nonzero even when pByData is null and only the size is wanted.
    if (hCertStore == RTS_INVALID_HANDLE || pContainer == nullptr || pContainer->ui32MaxLen == 0)
        return ERR_PARAMETER;
    // A null or empty pass phrase skips the encoding check; otherwise the terminator is included
    // in the checked length.
    if (pPassphrase != nullptr && pPassphrase[0] != '\0' &&
        CMUtlCheckUtf8Encoding(pPassphrase, std::strlen(pPassphrase) + 1) != ERR_OK)
        return ERR_INVALID_ENCODING;
    void *pKey = nullptr;
    RTS_BOOL exportable = 0;
    RTS_RESULT r = X509CertGetPrivateKeyObject(hCertStore, hCert, &pKey, &exportable);
    if (r != ERR_OK)
        return r;
    if (pbExportable != nullptr)
        *pbExportable = exportable;
    if (!bBackup && !exportable) {
        X509CertFreePrivateKey(pKey);
        return ERR_NOT_SUPPORTED;
    }
    // X509CertGetPrivateKeyObject gave up its lock on return, so the handle is looked up again
    // here. If it was closed in between, cert is null and the result is ERR_FAILED.
    CertLock lock;
    X509 *cert = CertOf(hCert);
    PKCS12 *p12 = cert != nullptr ? PKCS12_create(pPassphrase, nullptr, static_cast<EVP_PKEY *>(pKey), cert, nullptr,
                                                  NID_aes_256_cbc, NID_aes_256_cbc, 0, 0, 0)
                                  : nullptr;
    // The container no longer depends on the record, so encoding and copying run without the lock.
    lock.unlock();
    BIO *b = nullptr;
    if (p12 == nullptr)
        r = ERR_FAILED;
    else if ((b = BIO_new(BIO_s_mem())) == nullptr)
        r = ERR_NOMEMORY;
    else if (i2d_PKCS12_bio(b, p12) != 1)
        r = ERR_FAILED;
    else {
        char *data = nullptr;
        RTS_UI32 n = (RTS_UI32)BIO_get_mem_data(b, &data);
        // Without a buffer only the needed size is reported. With one that is too small the front
        // part is copied and the call fails: 2500 bytes into 2000 gives ui32Len 2000 and
        // ERR_FAILED.
        if (pContainer->pByData == nullptr) {
            pContainer->ui32Len = n;
        } else {
            RTS_UI32 copy = n <= pContainer->ui32MaxLen ? n : pContainer->ui32MaxLen;
            std::memcpy(pContainer->pByData, data, copy);
            pContainer->ui32Len = copy;
            if (copy < n)
                r = ERR_FAILED;
        }
    }
    ERR_clear_error();
    // data points into the BIO's own memory, so the BIO is freed only after the copy.
    BIO_free(b);
    PKCS12_free(p12);
    X509CertFreePrivateKey(pKey);
    return r;
}

extern "C" RTS_RESULT X509CertStoreExportP12(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsByteString *pContainer,
                                             const char *pPassphrase)
{
    return exportP12(hCertStore, hCert, pContainer, pPassphrase, false, nullptr);
}

extern "C" RTS_RESULT X509CertStoreBackupP12(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsByteString *pContainer,
                                             const char *pPassphrase, RTS_BOOL *pbExportable)
{
    return exportP12(hCertStore, hCert, pContainer, pPassphrase, true, pbExportable);
}

/* ---- backup and restore of own certificates ---- */

// The pass phrase for keys that may not leave the device otherwise; empty: they stay out.
static std::string backupPassphrase()
{
    char value[256] = {0};
    RTS_I32 len = (RTS_I32)sizeof value;
    // A setting that cannot be read ends up as an empty string, which BackupP12 and RestoreP12
    // both treat as no pass phrase.
    if (SettgGetStringValue(CERT_SECTION, "BackupPassphrase", value, &len, "", 0) != ERR_OK)
        return std::string();
    value[sizeof value - 1] = '\0';
    return value;
}

// Writes one container per own certificate. pszFolder must end in a slash, because file names are
// appended to it directly. With no own certificate the result is ERR_NO_OBJECT, which CBDMEvent
// does not report as a failure.
extern "C" RTS_RESULT BackupP12(const char *pszPassword, const char *pszFolder)
{
    RTS_HANDLE hStore = RorIredOZEGetCertStore();
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = X509CertStoreGetFirstCert(hStore, RTS_INVALID_HANDLE, RTS_TRUST_OWN, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return r;
    if (pszFolder == nullptr || std::strlen(pszFolder) >= P12_PATH_MAX) {
        X509CertClose(h);
        return ERR_BUFFERSIZE;
    }
    std::vector<RTS_UI8> buffer(P12_BUFFER_SIZE);
    (void)PrivateFolder(pszFolder);
    const std::string keyPhrase = backupPassphrase();
    int xCount = 0, pCount = 0;
    bool warned = false;
    RTS_RESULT result = ERR_OK;
    while (!RTS_HANDLE_IS_BAD(h)) {
        // The buffer is reused for each certificate, so the length has to start at 0 again; a
        // length still 0 afterwards means there is nothing to write.
        RtsByteString image = {0, P12_BUFFER_SIZE, buffer.data(), 0};
        RTS_BOOL exportable = 0;
        // Find the mark first: a key that may not leave the device goes only under the pass phrase.
        void *pKey = nullptr;
        // The key is released at once, as only its mark matters here. A key that cannot be loaded
        // leaves the mark at 0 and is handled like one that is not exportable.
        if (X509CertGetPrivateKeyObject(hStore, h, &pKey, &exportable) == ERR_OK)
            X509CertFreePrivateKey(pKey);
        RTS_RESULT e = ERR_OK;
        bool write = true;
        if (exportable)
            e = X509CertStoreBackupP12(hStore, h, &image, pszPassword, &exportable);
        else if (!keyPhrase.empty())
            e = X509CertStoreBackupP12(hStore, h, &image, keyPhrase.c_str(), &exportable);
        else {
            write = false;
            if (!warned)
                LogAdd(nullptr, CMPID_RorIredOZE, LOG_WARNING, ERR_OK, 0,
                       "BackupP12: keys not marked exportable are left out of the backup without a pass phrase.");
            warned = true;
        }
        if (write) {
            char name[16];
            // The first letter carries the mark to RestoreP12, and each letter has its own
            // counter: two exportable keys and one other give x0001.p12, x0002.p12 and p0001.p12.
            std::snprintf(name, sizeof name, exportable ? "x%04d.p12" : "p%04d.p12", exportable ? ++xCount : ++pCount);
            // The error is recorded before the write below is considered, so a container cut short
            // by the buffer never reaches a file. The first error is the one returned.
            if (e != ERR_OK && result == ERR_OK)
                result = e;
            if (result == ERR_OK && image.ui32Len > 0)
                result = PrivateFileWrite(std::string(pszFolder) + name, image.pByData, image.ui32Len);
            // A failure with the buffer exactly full means that the container did not fit: one of
            // 23000 bytes comes back as 20000 with an error, and the backup ends with
            // ERR_NOMEMORY.
            if (e != ERR_OK && image.ui32Len == P12_BUFFER_SIZE) {
                X509CertClose(h);
                return ERR_NOMEMORY;
            }
        }
        // The current handle marks the position in the list, so it is closed only after the next
        // one has been fetched.
        RTS_HANDLE next = X509CertStoreGetNextCert(hStore, RTS_INVALID_HANDLE, h, &r);
        X509CertClose(h);
        h = next;
    }
    return result;
}

// Imports every ".p12" file of the folder, whose name must end in a slash. A file that fails does
// not stop the others; the first error is returned at the end.
extern "C" RTS_RESULT RestoreP12(const char *pszPassword, const char *pszFolder)
{
    if (pszFolder == nullptr || std::strlen(pszFolder) >= P12_PATH_MAX)
        return ERR_BUFFERSIZE;
    std::vector<RTS_UI8> buffer(P12_BUFFER_SIZE);
    const std::string keyPhrase = backupPassphrase();
    char entry[256];
    DirInfo info;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hDir = SysDirOpen(pszFolder, entry, sizeof entry, &info, &r);
    if (RTS_HANDLE_IS_BAD(hDir))
        return r != ERR_OK ? r : (RTS_RESULT)ERR_FAILED;
    RTS_RESULT result = ERR_OK;
    // SysDirOpen has already delivered the first entry, so the body runs before the first
    // SysDirRead.
    while (r == ERR_OK) {
        const char *dot = std::strrchr(entry, '.');
        if ((info.ulFlags & DF_DIRECTORY) == 0 && dot != nullptr && std::strcmp(dot, ".p12") == 0) {
            std::string path = std::string(pszFolder) + entry;
            bool exportable = entry[0] == 'x';
            RTS_RESULT e = ERR_OK;
            RTS_SIZE size = SysFileGetSize(path.c_str(), &e);
            if (e == ERR_OK && size > P12_BUFFER_SIZE)
                e = ERR_NOMEMORY; /* never read past the working buffer */
            RTS_HANDLE hFile = e == ERR_OK ? SysFileOpen(path.c_str(), AM_READ, &e) : RTS_INVALID_HANDLE;
            if (!RTS_HANDLE_IS_BAD(hFile)) {
                RTS_SIZE got = SysFileRead(hFile, buffer.data(), size, &e);
                SysFileClose(hFile);
                if (e == ERR_OK && got == size) {
                    RtsByteString image = {(RTS_UI32)size, P12_BUFFER_SIZE, buffer.data(), 0};
                    // The first letter chooses the pass phrase: x0001.p12 is opened with
                    // pszPassword, p0001.p12 with the configured phrase, or with pszPassword when
                    // none is configured.
                    const char *phrase = exportable || keyPhrase.empty() ? pszPassword : keyPhrase.c_str();
                    RTS_HANDLE h = X509CertStoreRestoreP12(RorIredOZEGetCertStore(), RTS_INVALID_HANDLE, &image, phrase,
                                                           exportable, &e);
                    if (!RTS_HANDLE_IS_BAD(h))
                        X509CertClose(h);
                    // A certificate that is already in the store counts as restored, so running
                    // the restore twice reports no error.
                    if (e == ERR_DUPLICATE)
                        e = ERR_OK;
                } else if (e == ERR_OK) {
                    // A read that reports success but returns fewer bytes than the file size is
                    // treated as a failure.
                    e = ERR_FAILED;
                }
            }
            if (e != ERR_OK && result == ERR_OK)
                result = e;
        }
        r = SysDirRead(hDir, entry, sizeof entry, &info);
    }
    // ERR_END_OF_OBJECT is how the listing normally ends; any other code means that it broke off
    // early.
    if (r != ERR_END_OF_OBJECT && result == ERR_OK)
        result = r;
    SysDirClose(hDir);
    return result;
}

extern "C" RTS_RESULT DeleteP12(const char *pszFolder)
{
    return SysDirDelete2(pszFolder, 1, 0);
}

// Tells whether the folder can be opened by opening and closing it; the entry that comes with the
// open is ignored.
static bool checkP12Path(const char *pszFolder)
{
    char entry[256];
    DirInfo info;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = SysDirOpen(pszFolder, entry, sizeof entry, &info, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return false;
    SysDirClose(h);
    return true;
}

// True when a handle for a first own certificate can be made. That handle is a record of its own
// and must be closed.
static bool checkP12Cert()
{
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = X509CertStoreGetFirstCert(RorIredOZEGetCertStore(), RTS_INVALID_HANDLE, RTS_TRUST_OWN, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return false;
    X509CertClose(h);
    return true;
}

// Keeps the first error in the event's result, so a later success or a second error cannot
// overwrite it.
static void setResult(EVTPARAM_CmpDeviceManagement *p, RTS_RESULT r)
{
    if (p->result == ERR_OK)
        p->result = r;
}

// Runs backup, delete or restore, depending on the command in the event. Commands without a case
// leave the result untouched.
extern "C" void CBDMEvent(EventParam *pEventParam)
{
    if (pEventParam == nullptr || pEventParam->EventId != EVT_CmpDeviceManagement ||
        pEventParam->CmpIdProvider != CMPID_CmpDeviceManagement || pEventParam->pParameter == nullptr)
        return;
    auto *p = static_cast<EVTPARAM_CmpDeviceManagement *>(pEventParam->pParameter);
    RTS_RESULT r;
    switch (p->command) {
    case 1:
        // The null password applies to exportable keys; the others depend on the configured pass
        // phrase.
        r = BackupP12(nullptr, P12_EXPORT_FOLDER);
        if (r != ERR_OK && r != ERR_NO_OBJECT)
            setResult(p, r); /* the archive report has no receiver in this system */
        break;
    case 2:
        setResult(p, ERR_NOTIMPLEMENTED);
        break;
    case 3:
        if (checkP12Cert())
            (void)DeleteP12(P12_EXPORT_FOLDER);
        break;
    case 6:
        // Without a folder there is nothing to restore, and the result stays as it was. Otherwise
        // the folder is removed after the restore, and it is the restore's result that is
        // reported.
        if (checkP12Path(P12_EXPORT_FOLDER)) {
            r = RestoreP12(nullptr, P12_EXPORT_FOLDER);
            (void)DeleteP12(P12_EXPORT_FOLDER);
            setResult(p, r);
        }
        break;
    default:
        break;
    }
}

// Called by X509HookFunction for both hooks. At CH_INIT3 the own store is already open, which the
// callback needs, and at CH_EXIT3 the callback is unregistered before that store closes.
void X509BackupHook(RTS_UI32 ulHook)
{
    CertState &s = certState();
    if (ulHook == CH_INIT3) {
        RTS_RESULT r = ERR_OK;
        s.hEvtDm = EventOpen(EVT_CmpDeviceManagement, CMPID_CmpDeviceManagement, &r);
        if (!RTS_HANDLE_IS_BAD(s.hEvtDm))
            (void)EventRegisterCallbackFunction(s.hEvtDm, CBDMEvent, 0);
    } else if (ulHook == CH_EXIT3 && !RTS_HANDLE_IS_BAD(s.hEvtDm)) {
        (void)EventUnregisterCallbackFunction(s.hEvtDm, CBDMEvent);
        (void)EventClose(s.hEvtDm);
        s.hEvtDm = RTS_INVALID_HANDLE;
    }
}
