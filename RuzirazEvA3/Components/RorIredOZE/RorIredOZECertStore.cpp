// RorIredOZECertStore.cpp: the certificate store: one folder and one sorted in-memory list per
// trust level, loaded once at start; store handles with their chain certificates; adding,
// removing, walking and searching; the certificate hooks and the reset to origin.
#include "RorIredOZECertInternal.h"

#include "CmpMgr.h"
#include "CmpSettings.h"
#include "SysDir.h"
#include "SysFile.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by trust level, like CertState::lists. Slot 0 has no folder and building a path from it
// would use a null pointer, so a level must pass levelOnDisk before it is used here.
const char *const kFolders[5] = {nullptr, CERT_FOLDER_UNTRUSTED, CERT_FOLDER_TRUSTED, CERT_FOLDER_OWN,
                                 CERT_FOLDER_QUARANTINE};

// The levels that have both a folder and a shared list. RTS_TRUST_CHAIN is not one of them: chain
// certificates live only in the store record.
bool levelOnDisk(RTS_I16 level)
{
    return level >= RTS_TRUST_UNTRUSTED && level <= RTS_TRUST_QUARANTINE;
}

// Reads a whole file; empty on any failure.
std::vector<unsigned char> readFile(const std::string &path)
{
    std::vector<unsigned char> data;
    RTS_RESULT r = ERR_OK;
    RTS_SIZE size = SysFileGetSize(path.c_str(), &r);
    // An empty file and one over 0x100000 bytes (1 MiB, 1048576) are handled like an unreadable
    // one, so the callers need to test only for empty data.
    if (r != ERR_OK || size == 0 || size > 0x100000)
        return data;
    RTS_HANDLE h = SysFileOpen(path.c_str(), AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return data;
    data.resize(size);
    RTS_SIZE got = SysFileRead(h, data.data(), size, &r);
    SysFileClose(h);
    // A short read drops everything, so a truncated certificate is never parsed.
    if (got != size)
        data.clear();
    return data;
}

// Calls f(path) for each plain file of a folder whose path fits 254 characters.
template <typename F> void forEachFile(const char *folder, F f)
{
    char entry[256];
    DirInfo info;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = SysDirOpen(folder, entry, sizeof entry, &info, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return;
    // Opening the folder already filled entry and info, so the first entry is handled before the
    // next read.
    while (r == ERR_OK) {
        std::string path = std::string(folder) + entry;
        if ((info.ulFlags & DF_DIRECTORY) == 0 && path.size() <= 254 && entry[0] != '\0')
            f(path);
        r = SysDirRead(h, entry, sizeof entry, &info);
    }
    SysDirClose(h);
}

// Fills one list from its folder; the list owns the certificates. Files that cannot be read or
// parsed are skipped without an error.
void loadList(RTS_I16 level)
{
    auto &list = CertList(level);
    forEachFile(kFolders[level], [&](const std::string &path) {
        std::vector<unsigned char> der = readFile(path);
        const unsigned char *p = der.data();
        // d2i_X509 moves the pointer it is given, which is why it gets p and not the vector's own
        // data.
        X509 *c = der.empty() ? nullptr : d2i_X509(nullptr, &p, (long)der.size());
        if (c != nullptr) {
            (void)X509_check_purpose(c, -1, 0);
            // The X509_check_purpose call above, with purpose -1, only fills the cached extension
            // data and fingerprint, which X509_cmp uses.
            list.push_back(c);
        }
    });
    ERR_clear_error();
    // Entries arrive in folder order. One sort after loading sets up the order that CertListFind's
    // binary search depends on.
    CertListSort(list);
}

void loadCrls()
{
    auto &list = certState().crls;
    forEachFile(CERT_FOLDER_CRL, [&](const std::string &path) {
        std::vector<unsigned char> der = readFile(path);
        const unsigned char *p = der.data();
        X509_CRL *c = der.empty() ? nullptr : d2i_X509_CRL(nullptr, &p, (long)der.size());
        if (c != nullptr)
            list.push_back(c);
    });
    ERR_clear_error();
    // X509_CRL_cmp compares issuer names, so lists from the same issuer end up next to each other.
    std::sort(list.begin(), list.end(), [](X509_CRL *a, X509_CRL *b) { return X509_CRL_cmp(a, b) < 0; });
}

// Tells listeners which trust level changed. Without a valid event handle, as before CH_PRE_INIT3
// and after CH_EXIT2, nothing is posted.
void postChanged(RTS_I16 level)
{
    EVTPARAM_X509CertStoreChanged p = {level};
    if (!RTS_HANDLE_IS_BAD(certState().hEvtChanged))
        (void)EventPost2(certState().hEvtChanged, 1, 1, &p);
}

void logStore(CMPID id, const char *what)
{
    char name[64] = {0};
    // A component without a readable name is logged by its number.
    if (CMGetCmpName(id, name, sizeof name) == ERR_OK && name[0] != '\0')
        LogAdd(nullptr, CMPID_RorIredOZE, LOG_DEBUG, ERR_OK, 0, "Component %s %s the certificate store!", name, what);
    else
        LogAdd(nullptr, CMPID_RorIredOZE, LOG_DEBUG, ERR_OK, 0, "Component %d %s the certificate store!", (int)id,
               what);
}

// Saves a copy of the certificate into a list and its folder.
RTS_RESULT saveCert(X509 *pCert, RTS_I16 level)
{
    // The file name comes from the certificate's own thumbprint, so removeCert can rebuild it
    // later without having stored it anywhere.
    std::string name = std::string(kFolders[level]) + CertThumbprintText(pCert) + ".der";
    // The list gets a private copy, so closing the caller's handle does not affect it.
    X509 *copy = CertDup(pCert);
    if (copy == nullptr)
        return ERR_FAILED;
    auto &list = CertList(level);
    // Checked before anything is changed: a duplicate leaves the list and the folder as they were.
    if (CertListFind(list, copy) >= 0) {
        X509_free(copy);
        return ERR_DUPLICATE;
    }
    list.push_back(copy);
    CertListSort(list);
    unsigned char *der = nullptr;
    int n = i2d_X509(copy, &der);
    // A link planted at the name is replaced, never written through.
    RTS_RESULT r = n > 0 ? SysFileSave(name.c_str(), der, (RTS_SIZE)n, 0) : (RTS_RESULT)ERR_FAILED;
    OPENSSL_free(der);
    return r;
}

// Removes the certificate from its list and its file from the folder, and on request also the
// private key of an own certificate. If it is not in the list, the result is ERR_NO_OBJECT and no
// file is touched.
RTS_RESULT removeCert(X509 *pCert, RTS_I16 level, bool bRemovePrivateKey)
{
    // The list's entry is freed halfway through, while the thumbprint and public key are still
    // needed afterwards; they are read from this copy.
    X509 *copy = CertDup(pCert);
    if (copy == nullptr)
        return ERR_FAILED;
    auto &list = CertList(level);
    long i = CertListFind(list, copy);
    RTS_RESULT r = ERR_OK;
    if (i < 0) {
        r = ERR_NO_OBJECT;
    } else {
        X509_free(list[(size_t)i]);
        list.erase(list.begin() + i);
        std::string name = std::string(kFolders[level]) + CertThumbprintText(copy) + ".der";
        (void)SysFileDelete(name.c_str());
        // Only own certificates have a filed key. The result then tells whether the key's
        // identifier could be computed, not whether a key file was found.
        if (level == RTS_TRUST_OWN && bRemovePrivateKey) {
            RTS_UI8 id[20];
            r = KeyIdentifier(X509_get0_pubkey(copy), id);
            if (r == ERR_OK)
                (void)KeyFileDelete(X509_get0_pubkey(copy));
        }
    }
    X509_free(copy);
    return r;
}

// The next entry of a list after pLast (null: from the start) matching the subject name.
long walkList(const std::vector<X509 *> &list, X509 *pLast, X509_NAME *pSubject, bool exact)
{
    size_t start = 0;
    // The position is found by comparison, not kept as an index: with the last certificate at
    // index 1 of 3 the walk resumes at 2. If that certificate is gone, a walk without a subject
    // ends here.
    if (pLast != nullptr) {
        long i = CertListFind(list, pLast);
        if (i >= 0)
            start = (size_t)i + 1;
        else if (pSubject == nullptr)
            return -1;
    }
    for (size_t i = start; i < list.size(); ++i) {
        // Without a subject name each entry matches, so the next one is returned and exact has no
        // effect.
        if (pSubject == nullptr)
            return (long)i;
        X509_NAME *s = X509_get_subject_name(list[i]);
        // A subject with fewer entries than the filter can neither equal it nor contain all of it.
        if (X509_NAME_entry_count(s) < X509_NAME_entry_count(pSubject))
            continue;
        if (X509_NAME_cmp(s, pSubject) == 0)
            return (long)i;
        if (exact)
            continue;
        // A looser match: each entry of the filter must occur somewhere in the subject, in any
        // order. A filter of CN=a, O=b matches the subject C=x, O=b, CN=a.
        bool all = true;
        for (int f = 0; all && f < X509_NAME_entry_count(pSubject); ++f) {
            const X509_NAME_ENTRY *fe = X509_NAME_get_entry(pSubject, f);
            bool found = false;
            for (int k = 0; !found && k < X509_NAME_entry_count(s); ++k) {
                const X509_NAME_ENTRY *se = X509_NAME_get_entry(s, k);
                // ASN1_STRING_cmp compares the bytes and the string type, so upper and lower case
                // differ here, whereas X509_NAME_cmp above compares a normalized form.
                found = OBJ_cmp(X509_NAME_ENTRY_get_object(fe), X509_NAME_ENTRY_get_object(se)) == 0 &&
                        ASN1_STRING_cmp(X509_NAME_ENTRY_get_data(fe), X509_NAME_ENTRY_get_data(se)) == 0;
            }
            all = found;
        }
        if (all)
            return (long)i;
    }
    return -1;
}

// Makes a handle around a private copy, so a list entry can be freed while handles made from it
// are still open. The caller holds CertLock, as pCert usually belongs to a list.
X509PoolInfo *newHandleFor(X509 *pCert, RTS_I16 level, RTS_RESULT *pResult)
{
    X509 *copy = CertDup(pCert);
    if (copy == nullptr) {
        *pResult = ERR_FAILED;
        return nullptr;
    }
    X509PoolInfo *p = CertRecordNew(copy, pResult);
    if (p == nullptr) {
        // When no record could be made the copy was not taken over and must be freed here; after
        // success the record owns it.
        X509_free(copy);
        return nullptr;
    }
    p->trustLevel = level;
    // Assumed from the level alone. Whether the key file exists shows only when
    // X509CertGetPrivateKeyObject loads it.
    p->bPrivateKeyAvailable = level == RTS_TRUST_OWN;
    return p;
}

RTS_HANDLE fail(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != nullptr)
        *pResult = r;
    return RTS_INVALID_HANDLE;
}

} // namespace

/* ---- lists ---- */

int CertCmp(X509 *a, X509 *b)
{
    // Null counts as equal to everything, which is no usable sort order, so null must never be put
    // into a sorted list.
    if (a == nullptr || b == nullptr)
        return 0;
    return X509_cmp(a, b);
}

// A level without a list gets slot 0 instead of an index outside the array. The reference is to
// shared state, so the caller holds CertLock while using it.
std::vector<X509 *> &CertList(RTS_I16 trustLevel)
{
    return certState().lists[levelOnDisk(trustLevel) ? trustLevel : 0];
}

void CertListSort(std::vector<X509 *> &list)
{
    std::sort(list.begin(), list.end(), [](X509 *a, X509 *b) { return CertCmp(a, b) < 0; });
}

// A binary search that is right only while the list is in CertCmp order, so each insertion must be
// followed by CertListSort. It serves the trust lists and a store's chain certificates alike.
long CertListFind(const std::vector<X509 *> &list, X509 *pCert)
{
    auto it = std::lower_bound(list.begin(), list.end(), pCert,
                               [](X509 *a, X509 *b) { return CertCmp(a, b) < 0; });
    return it != list.end() && CertCmp(*it, pCert) == 0 ? (long)(it - list.begin()) : -1;
}

// Frees the certificates and CRLs but keeps the emptied vectors, so it can be called again, as it
// is at CH_INIT2 before loading and at CH_EXIT3.
void CertListsFree()
{
    CertState &s = certState();
    for (auto &l : s.lists) {
        for (X509 *c : l)
            X509_free(c);
        l.clear();
    }
    for (X509_CRL *c : s.crls)
        X509_CRL_free(c);
    s.crls.clear();
}

RTS_I32 CertSettingInt(const char *pszKey, RTS_I32 iDefault)
{
    RTS_I32 v = iDefault;
    // The default is set again on failure, in case the call changed v before it failed.
    if (SettgGetIntValue(CERT_SECTION, pszKey, &v, iDefault, 0) != ERR_OK)
        v = iDefault;
    return v;
}

/* ---- store handles ---- */

X509CertStore *StoreRecord(RTS_HANDLE hCertStore)
{
    if (RTS_HANDLE_IS_BAD(hCertStore))
        return nullptr;
    CertState &s = certState();
    std::lock_guard<std::recursive_mutex> g(s.storeLock);
    // The handle is only compared with the known addresses and never dereferenced, so a closed or
    // foreign one is simply not found. The store lock ends on return; a caller that goes on to use
    // the record needs CertLock, under which records are freed.
    auto it = std::find(s.stores.begin(), s.stores.end(), static_cast<X509CertStore *>(hCertStore));
    return it == s.stores.end() ? nullptr : *it;
}

// The handle is the address of the new record. The record holds only chain certificates; the four
// trust lists are shared by all store handles.
extern "C" RTS_HANDLE X509CertStoreOpen(CMPID componentID, RTS_RESULT *pResult)
{
    if (RorIredOZECheckIfValidState("X509CertStoreOpen", RORIREDOZE_STATE_INITIALIZED | RORIREDOZE_STATE_RUNNING) !=
        ERR_OK)
        return fail(pResult, ERR_FAILED);
    CertState &s = certState();
    X509CertStore *p = new (std::nothrow) X509CertStore();
    // Stores can be opened only between CH_PRE_INIT3, which sets poolsCreated, and CH_EXIT2, which
    // clears it.
    if (p == nullptr || !s.poolsCreated) {
        delete p;
        return fail(pResult, ERR_FAILED);
    }
    p->holdingComponent = componentID;
    {
        std::lock_guard<std::recursive_mutex> g(s.storeLock);
        s.stores.push_back(p);
    }
    logStore(componentID, "opened");
    if (pResult != nullptr)
        *pResult = ERR_OK;
    return p;
}

// Gives back the reference held for each chain certificate. The caller holds CertLock and makes
// sure that the record leaves the store list.
static void storeFree(X509CertStore *p)
{
    for (X509 *c : p->chainCertificates)
        X509_free(c);
    delete p;
}

extern "C" RTS_RESULT X509CertStoreClose(RTS_HANDLE hCertStore)
{
    if (RorIredOZECheckIfValidState("X509CertStoreClose", RORIREDOZE_STATE_RUNNING | RORIREDOZE_STATE_SHUTDOWN) !=
        ERR_OK)
        return ERR_FAILED;
    CertState &s = certState();
    X509CertStore *p;
    {
        // Lookup and removal happen under one lock, so of two threads closing the same handle only
        // one gets the record and the other gets ERR_INVALID_HANDLE.
        std::lock_guard<std::recursive_mutex> g(s.storeLock);
        p = StoreRecord(hCertStore);
        if (p == nullptr)
            return ERR_INVALID_HANDLE;
        s.stores.erase(std::remove(s.stores.begin(), s.stores.end(), p), s.stores.end());
    }
    logStore(p->holdingComponent, "closed");
    // Taken only after the store lock is released. X509CertStoreAddCert takes CertLock first and
    // the store lock inside it, so waiting for CertLock with the store lock held could deadlock.
    CertLock lock;
    storeFree(p);
    return ERR_OK;
}

// Adds a certificate in one of two ways: a chain certificate goes into this store's record only,
// any other level into the shared list and its folder. Only the second way posts a change event.
extern "C" RTS_RESULT X509CertStoreAddCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert,
                                           RTS_I16 trustLevel)
{
    (void)hBackend;
    CertLock lock; /* a store handle is freed only under this lock */
    X509CertStore *store = StoreRecord(hCertStore);
    if (store == nullptr)
        return ERR_INVALID_HANDLE;
    if (trustLevel < RTS_TRUST_UNTRUSTED || trustLevel > RTS_TRUST_CHAIN || trustLevel == RTS_TRUST_NONE)
        return ERR_PARAMETER;
    X509PoolInfo *p = CertRecord(hCert);
    if (p == nullptr)
        return ERR_INVALID_HANDLE;
    X509 *c = static_cast<X509 *>(p->pCertContent);
    if (trustLevel == RTS_TRUST_CHAIN) {
        // The chain list shares the handle's certificate instead of copying it, so it needs a
        // reference of its own to outlive the handle.
        X509_up_ref(c);
        store->chainCertificates.push_back(c);
        CertListSort(store->chainCertificates);
        p->trustLevel = trustLevel;
        return ERR_OK;
    }
    RTS_RESULT r = saveCert(c, trustLevel);
    // A duplicate is in the list as well, so the handle takes the level either way and can then be
    // used to walk from or to remove that certificate.
    if (r == ERR_OK || r == ERR_DUPLICATE)
        p->trustLevel = trustLevel;
    // Released before posting, so this function does not hold the lock while the event goes out.
    lock.unlock();
    if (r == ERR_OK)
        postChanged(trustLevel);
    return r;
}

// Removes the certificate from wherever the handle's own trust level says it is; the caller passes
// no level. The handle keeps its certificate and must still be closed.
extern "C" RTS_RESULT X509CertStoreRemoveCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert,
                                              RTS_BOOL bRemovePrivateKey)
{
    (void)hBackend;
    CertLock lock;
    X509CertStore *store = StoreRecord(hCertStore);
    if (store == nullptr)
        return ERR_INVALID_HANDLE;
    X509PoolInfo *p = CertRecord(hCert);
    if (p == nullptr)
        return ERR_INVALID_HANDLE;
    X509 *c = static_cast<X509 *>(p->pCertContent);
    RTS_I16 level = p->trustLevel;
    RTS_RESULT r;
    if (levelOnDisk(level)) {
        // The level is cleared only on success, so after a failure the handle still names the list
        // it came from.
        r = removeCert(c, level, bRemovePrivateKey != 0);
        if (r == ERR_OK)
            p->trustLevel = RTS_TRUST_NONE;
    } else if (level == RTS_TRUST_CHAIN) {
        auto &chain = store->chainCertificates;
        long i = CertListFind(chain, c);
        r = i < 0 ? ERR_NO_OBJECT : ERR_OK;
        if (i >= 0) {
            // Gives back the reference taken when the certificate was added to the chain. The
            // handle has its own, so c stays valid.
            X509_free(chain[(size_t)i]);
            chain.erase(chain.begin() + i);
        }
    } else {
        return ERR_FAILED;
    }
    lock.unlock();
    if (r == ERR_OK)
        postChanged(level);
    return r;
}

// Starts a walk over one trust level. Each step returns a new handle that the caller closes, and
// the current one must stay open until X509CertStoreGetNextCert has used it. The store handle is
// only checked.
extern "C" RTS_HANDLE X509CertStoreGetFirstCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_I16 trustLevel,
                                                RTS_RESULT *pResult)
{
    (void)hBackend;
    if (StoreRecord(hCertStore) == nullptr)
        return fail(pResult, ERR_INVALID_HANDLE);
    if (!levelOnDisk(trustLevel))
        return fail(pResult, ERR_NO_OBJECT);
    CertLock lock;
    auto &list = CertList(trustLevel);
    if (list.empty())
        return fail(pResult, ERR_NO_OBJECT);
    RTS_RESULT r = ERR_OK;
    X509PoolInfo *p = newHandleFor(list.front(), trustLevel, &r);
    if (p != nullptr)
        p->bExternalCert = 0;
    if (pResult != nullptr)
        *pResult = r;
    return p != nullptr ? p : RTS_INVALID_HANDLE;
}

extern "C" RTS_HANDLE X509CertStoreGetNextCert(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RTS_HANDLE hCert,
                                               RTS_RESULT *pResult)
{
    (void)hBackend;
    if (StoreRecord(hCertStore) == nullptr)
        return fail(pResult, ERR_INVALID_HANDLE);
    // Null is a wrong argument, while the invalid handle counts as the end of the walk.
    if (hCert == nullptr)
        return fail(pResult, ERR_PARAMETER);
    if (hCert == RTS_INVALID_HANDLE)
        return fail(pResult, ERR_NO_OBJECT);
    CertLock lock;
    X509PoolInfo *last = CertRecord(hCert);
    if (last == nullptr)
        return fail(pResult, ERR_FAILED);
    RTS_I16 level = last->trustLevel;
    if (!levelOnDisk(level))
        return fail(pResult, ERR_NO_OBJECT);
    auto &list = CertList(level);
    // The handle's certificate is looked up again on each step, so additions and removals of other
    // certificates do not upset the walk. If the certificate itself was removed, the walk ends
    // with ERR_NO_OBJECT.
    long i = walkList(list, static_cast<X509 *>(last->pCertContent), nullptr, false);
    if (i < 0)
        return fail(pResult, ERR_NO_OBJECT);
    RTS_RESULT r = ERR_OK;
    X509PoolInfo *p = newHandleFor(list[(size_t)i], level, &r);
    if (p != nullptr)
        p->bExternalCert = 0;
    if (pResult != nullptr)
        *pResult = r;
    return p != nullptr ? p : RTS_INVALID_HANDLE;
}

extern "C" RTS_HANDLE X509CertStoreSearchGetFirst(RTS_HANDLE hCertStore, RtsX509CertFilter *pFilters,
                                                  RTS_UI32 ui32NumOfFilters, RTS_RESULT *pResult)
{
    // The invalid handle stands for "no previous certificate", so the search starts at the front
    // of the list.
    return X509CertStoreSearchGetNext(hCertStore, RTS_INVALID_HANDLE, pFilters, ui32NumOfFilters, pResult);
}

// Checks the filters that need no list position; every requested one must hold. walkList has
// matched the subject already.
static bool passes(X509 *c, bool dateValid, bool haveKu, RTS_UI32 keyUsage, const RtsX509ExKeyUsage *eku,
                   const RtsByteString *thumb)
{
    // X509_cmp_current_time returns 0 for a time it cannot read, so the strict comparisons reject
    // such a certificate.
    if (dateValid && !(X509_cmp_current_time(X509_get0_notAfter(c)) > 0 &&
                       X509_cmp_current_time(X509_get0_notBefore(c)) < 0))
        return false;
    if (haveKu) {
        RTS_UI32 want = KeyUsageToLib(keyUsage);
        RTS_UI32 has = X509_get_key_usage(c);
        // UINT32_MAX means that the certificate has no key usage extension. It counts as no bits
        // at all here, or the mask test would accept any request.
        if (has == UINT32_MAX)
            has = 0;
        // All wanted bits must be present and extra ones do no harm: wanting 0x80, a certificate
        // with 0xA0 passes and one with 0x20 does not.
        if ((has & want) != want)
            return false;
    }
    if (eku != nullptr && eku->numOfExKeyUsages > 0) {
        EXTENDED_KEY_USAGE *e = static_cast<EXTENDED_KEY_USAGE *>(X509_get_ext_d2i(c, NID_ext_key_usage, nullptr, nullptr));
        // A certificate without the extension, or with fewer purposes than requested, fails before
        // any comparison.
        bool all = e != nullptr && (RTS_UI32)sk_ASN1_OBJECT_num(e) >= eku->numOfExKeyUsages;
        for (RTS_UI32 i = 0; all && i < eku->numOfExKeyUsages; ++i) {
            bool found = false;
            for (int k = 0; !found && k < sk_ASN1_OBJECT_num(e); ++k) {
                RtsOID o;
                if (ASN1_OBJ_obj2RtsOID(sk_ASN1_OBJECT_value(e, k), &o) == ERR_OK) {
                    // RtsOIDCompare is nonzero for equal identifiers, the reverse of memcmp. The
                    // converted identifier is cleared after each comparison.
                    found = RtsOIDCompare(&o, &eku->pExKeyUsages[i]) != 0;
                    RtsOIDClear(&o);
                }
            }
            all = found;
        }
        EXTENDED_KEY_USAGE_free(e);
        if (!all)
            return false;
    }
    if (thumb != nullptr) {
        RTS_UI8 d[20];
        // Compares exactly 20 bytes; X509CertStoreSearchGetNext has already refused a filter of
        // any other length.
        if (CertThumbprint(c, d) != ERR_OK || std::memcmp(d, thumb->pByData, 20) != 0)
            return false;
    }
    return true;
}

// Reads all filters into locals, then walks the list until a certificate passes. One trust level
// filter is required. A second level or subject is refused, while for the other filters the last
// one wins and unknown types are ignored.
extern "C" RTS_HANDLE X509CertStoreSearchGetNext(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsX509CertFilter *pFilters,
                                                 RTS_UI32 ui32NumOfFilters, RTS_RESULT *pResult)
{
    static const char kName[] = "X509CertStoreSearchGetFirst";
    if (RorIredOZECheckIfValidState(kName, RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return fail(pResult, ERR_FAILED);
    if (StoreRecord(hCertStore) == nullptr)
        return fail(pResult, ERR_INVALID_HANDLE);
    if (pFilters == nullptr || ui32NumOfFilters == 0)
        return fail(pResult, ERR_PARAMETER);
    if (hCert == nullptr)
        return fail(pResult, ERR_PARAMETER);
    RTS_I16 level = 0;
    bool haveLevel = false, exact = false, dateValid = false, haveKu = false;
    RtsX509CertName *subject = nullptr;
    RTS_UI32 keyUsage = 0;
    const RtsX509ExKeyUsage *eku = nullptr;
    const RtsByteString *thumb = nullptr;
    for (RTS_UI32 i = 0; i < ui32NumOfFilters; ++i) {
        const RtsX509CertFilter &f = pFilters[i];
        switch (f.filterType) {
        case RTS_CERT_FILTER_TRUSTLEVEL:
            if (haveLevel) {
                LogAdd(nullptr, CMPID_RorIredOZE, LOG_DEBUG, ERR_PARAMETER, 0,
                       "X509CertStoreSearchGetFirst: Only one trust level per filter is allowed.");
                return fail(pResult, ERR_PARAMETER);
            }
            haveLevel = true;
            level = f.filterContent.trustLevel;
            break;
        case RTS_CERT_FILTER_SUBJECT:
            if (subject != nullptr) {
                LogAdd(nullptr, CMPID_RorIredOZE, LOG_DEBUG, ERR_PARAMETER, 0,
                       "X509CertStoreSearchGetFirst: Only one subject per filter is allowed.");
                return fail(pResult, ERR_PARAMETER);
            }
            subject = f.filterContent.subject;
            break;
        case RTS_CERT_FILTER_SUBJECT_EXACT:
            // Changes only how a subject filter is compared; without one it has no effect.
            exact = true;
            break;
        case RTS_CERT_FILTER_DATE_VALID:
            dateValid = true;
            break;
        case RTS_CERT_FILTER_KEYUSAGE:
            haveKu = true;
            keyUsage = f.filterContent.keyUsage;
            break;
        case RTS_CERT_FILTER_EXKEYUSAGE:
            eku = f.filterContent.exKeyUsage;
            break;
        case RTS_CERT_FILTER_THUMBPRINT:
            thumb = f.filterContent.thumpbrint;
            if (thumb == nullptr || thumb->pByData == nullptr || thumb->ui32Len != 20)
                return fail(pResult, ERR_PARAMETER);
            break;
        default:
            break;
        }
    }
    if (!haveLevel)
        return fail(pResult, ERR_FAILED);
    if (!levelOnDisk(level))
        return fail(pResult, ERR_NO_OBJECT);

    CertLock lock;
    X509 *last = nullptr;
    if (hCert != RTS_INVALID_HANDLE) {
        X509PoolInfo *p = CertRecord(hCert);
        if (p == nullptr)
            return fail(pResult, ERR_FAILED);
        last = CertDup(static_cast<X509 *>(p->pCertContent));
    }
    X509_NAME *name = nullptr;
    if (subject != nullptr) {
        name = X509_NAME_new();
        if (name == nullptr || RtsX509CertName2OpenSSL(subject, name) != ERR_OK) {
            X509_NAME_free(name);
            X509_free(last);
            return fail(pResult, ERR_FAILED);
        }
    }
    auto &list = CertList(level);
    X509 *found = nullptr;
    // from starts as the private copy and later points at list entries it does not own. The lock
    // held since before the lookup keeps those entries alive, and only last is freed.
    X509 *from = last;
    for (;;) {
        long i = walkList(list, from, name, exact);
        if (i < 0)
            break;
        if (passes(list[(size_t)i], dateValid, haveKu, keyUsage, eku, thumb)) {
            found = list[(size_t)i];
            break;
        }
        // A subject match that failed the other filters becomes the new starting point, so each
        // round moves further down the list.
        from = list[(size_t)i];
    }
    X509_NAME_free(name);
    X509_free(last);
    if (found == nullptr)
        return fail(pResult, ERR_NO_OBJECT);
    RTS_RESULT r = ERR_OK;
    // found still belongs to the list; the handle gets its own copy before the lock ends.
    X509PoolInfo *p = newHandleFor(found, level, &r);
    if (pResult != nullptr)
        *pResult = r;
    return p != nullptr ? p : RTS_INVALID_HANDLE;
}

extern "C" RTS_HANDLE X509CertStoreGetFirstBackend(RTS_HANDLE hCertStore, RtsCertBackendInfo *pInfo,
                                                   RTS_RESULT *pResult)
{
    (void)hCertStore;
    (void)pInfo;
    (void)pResult;
    // No backend is ever listed. *pResult is not written, so a caller must go by the returned
    // handle.
    return RTS_INVALID_HANDLE;
}

extern "C" RTS_HANDLE X509CertStoreGetNextBackend(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsCertBackendInfo *pInfo,
                                                  RTS_RESULT *pResult)
{
    (void)hCertStore;
    (void)hBackend;
    (void)pInfo;
    (void)pResult;
    return RTS_INVALID_HANDLE;
}

extern "C" RTS_RESULT X509CertStorGetBackendInfo(RTS_HANDLE hCertStore, RTS_HANDLE hBackend, RtsCertBackendInfo *pInfo)
{
    (void)hCertStore;
    (void)hBackend;
    (void)pInfo;
    return ERR_NOTIMPLEMENTED;
}

/* ---- hooks and reset to origin ---- */

extern "C" RTS_HANDLE RorIredOZEGetCertStore(void)
{
    // Valid only between CH_INIT3 and CH_EXIT3, and the invalid handle otherwise. Callers borrow
    // it and must not close it.
    return certState().hOwnStore;
}

static void resetOrigin(EVTPARAM_CmpDevice_ResetOrigin *p)
{
    // A set bit in the configuration means that the certificates are to be kept.
    if (p->ui32ResetOriginConfig & RESET_ORIGIN_CERTIFICATES)
        return;
    bool failed = false;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hStore = X509CertStoreOpen(CMPID_RorIredOZE, &r);
    if (RTS_HANDLE_IS_BAD(hStore)) {
        failed = true;
    } else {
        for (RTS_I16 level = RTS_TRUST_UNTRUSTED; level <= RTS_TRUST_CHAIN; ++level) {
            // Always takes the first entry, as each removal moves the next one up: three
            // certificates take three rounds, and the fourth lookup finds none and ends the level.
            // A failed removal leaves the loop, or the same entry would come up forever.
            for (;;) {
                RTS_HANDLE h = X509CertStoreGetFirstCert(hStore, RTS_INVALID_HANDLE, level, &r);
                if (RTS_HANDLE_IS_BAD(h))
                    break;
                // The last argument also deletes the private keys of own certificates.
                r = X509CertStoreRemoveCert(hStore, RTS_INVALID_HANDLE, h, 1);
                X509CertClose(h);
                if (r != ERR_OK) {
                    failed = true;
                    break;
                }
            }
        }
        X509CertStoreClose(hStore);
    }
    (void)SysDirDelete2(CERT_FOLDER_IMPORT, 1, 1);
    (void)SysDirDelete2(CERT_FOLDER_EXPORT, 1, 1);
    // In the results a set bit reports a failure, unlike in the configuration, and the bits of
    // other components are kept.
    if (failed)
        p->ui32ResetOriginResults |= RESET_ORIGIN_CERTIFICATES;
}

// Serves both device events: one performs the reset, the other adds the certificates to the reset
// options by setting a bit next to those already there.
extern "C" void CBCmpDevice(EventParam *pEventParam)
{
    if (pEventParam == nullptr || pEventParam->pParameter == nullptr || pEventParam->CmpIdProvider != CMPID_CmpDevice)
        return;
    if (pEventParam->EventId == EVT_CmpDevice_ResetOrigin)
        resetOrigin(static_cast<EVTPARAM_CmpDevice_ResetOrigin *>(pEventParam->pParameter));
    else if (pEventParam->EventId == EVT_CmpDevice_ResetOriginGetConfig)
        static_cast<EVTPARAM_CmpDevice_ResetOriginGetConfig *>(pEventParam->pParameter)->ui32ResetOriginConfigOptions |=
            RESET_ORIGIN_CERTIFICATES;
}

extern "C" RTS_RESULT X509StoreVerifyCallbackInstall(X509_STORE *pStore);
// Defined in RorIredOZECertP12.cpp and declared here by hand, so both signatures must be changed
// together.
void X509BackupHook(RTS_UI32 ulHook);

static void openDeviceEvent(RTS_UI32 id, RTS_HANDLE *ph)
{
    RTS_RESULT r = ERR_OK;
    *ph = EventOpen(id, CMPID_CmpDevice, &r);
    if (!RTS_HANDLE_IS_BAD(*ph))
        (void)EventRegisterCallbackFunction(*ph, CBCmpDevice, 0);
}

// The callback is unregistered before the handle closes, and the handle is then made invalid, so a
// second call does nothing.
static void closeEvent(RTS_HANDLE *ph, PFEVENTCALLBACKFUNCTION pf)
{
    if (!RTS_HANDLE_IS_BAD(*ph)) {
        if (pf != nullptr)
            (void)EventUnregisterCallbackFunction(*ph, pf);
        (void)EventClose(*ph);
    }
    *ph = RTS_INVALID_HANDLE;
}

// Runs the start and stop of the certificate part: load at CH_INIT2, create shared objects at
// CH_PRE_INIT3, open events and the own store at CH_INIT3, then undo this at CH_EXIT3 and
// CH_EXIT2. It returns ERR_OK in every case.
extern "C" RTS_RESULT X509HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    CertState &s = certState();
    RTS_RESULT r = ERR_OK;
    switch (ulHook) {
    case CH_INIT2: {
        static const char *const kCreate[] = {CERT_FOLDER_OWN,       CERT_FOLDER_QUARANTINE, CERT_FOLDER_TRUSTED,
                                              CERT_FOLDER_CRL,       CERT_FOLDER_UNTRUSTED,  CERT_FOLDER_IMPORT,
                                              CERT_FOLDER_EXPORT};
        for (const char *f : kCreate)
            (void)SysDirCreate2(f, 1);
        // Empties the lists first, so a repeated CH_INIT2 does not load the same files twice.
        CertListsFree();
        for (RTS_I16 level : {RTS_TRUST_OWN, RTS_TRUST_TRUSTED, RTS_TRUST_UNTRUSTED, RTS_TRUST_QUARANTINE})
            loadList(level);
        loadCrls();
        break;
    }
    case CH_PRE_INIT3:
        // Must come before CH_INIT3, because X509CertStoreOpen refuses to work until this is set.
        s.poolsCreated = true;
        (void)InitCertApplicationPool();
        s.pVerifyStore = X509_STORE_new();
        if (s.pVerifyStore == nullptr) {
            // The failure is passed on through the component state, not the return value. The
            // change event is not created then, so postChanged stays silent.
            RorIredOZESetState(RORIREDOZE_STATE_ERROR);
            break;
        }
        (void)X509StoreVerifyCallbackInstall(s.pVerifyStore);
        s.hEvtChanged = EventCreate(EVT_X509CertStoreChanged, CMPID_RorIredOZE, &r);
        break;
    case CH_INIT3:
        openDeviceEvent(EVT_CmpDevice_ResetOrigin, &s.hEvtReset);
        openDeviceEvent(EVT_CmpDevice_ResetOriginGetConfig, &s.hEvtResetCfg);
        s.hOwnStore = X509CertStoreOpen(CMPID_RorIredOZE, &r);
        // Comes after the own store is opened, since a device management command may use that
        // store as soon as the callback is registered.
        X509BackupHook(ulHook);
        break;
    case CH_EXIT3: {
        X509BackupHook(ulHook);
        if (!RTS_HANDLE_IS_BAD(s.hOwnStore))
            (void)X509CertStoreClose(s.hOwnStore);
        s.hOwnStore = RTS_INVALID_HANDLE;
        closeEvent(&s.hEvtReset, CBCmpDevice);
        closeEvent(&s.hEvtResetCfg, CBCmpDevice);
        CertLock lock;
        // Ends every handle still open, along with its certificate; none may be used after this.
        // The records are released with free, so they have to come from the malloc family.
        for (X509PoolInfo *p : s.certs) {
            X509_free(static_cast<X509 *>(p->pCertContent));
            std::free(p);
        }
        s.certs.clear();
        {
            // Taken inside CertLock, the same order as in X509CertStoreAddCert.
            std::lock_guard<std::recursive_mutex> g(s.storeLock);
            for (X509CertStore *st : s.stores)
                storeFree(st);
            s.stores.clear();
        }
        X509_STORE_free(s.pVerifyStore);
        s.pVerifyStore = nullptr;
        CertListsFree();
        break;
    }
    case CH_EXIT2:
        (void)ExitCertApplicationPool();
        s.poolsCreated = false;
        // This event was made here with EventCreate, so it is deleted; the device events were only
        // opened and are closed instead.
        if (!RTS_HANDLE_IS_BAD(s.hEvtChanged))
            (void)EventDelete(s.hEvtChanged);
        s.hEvtChanged = RTS_INVALID_HANDLE;
        break;
    default:
        break;
    }
    return ERR_OK;
}
