// RorIredOZECertUseCase.cpp: use cases: the certificate contents a component asks for, one per
// component, and the choice of the own certificate that fits one best (signed by a CA before
// self-signed, then the later end of validity, then the longer key).
#include "RorIredOZECertInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Holds a process-wide list of heap entries whose addresses double as the handles given to
// callers. InitCertApplicationPool has to run before registration, which adds or refreshes an
// entry; a handle passed back in is checked by looking for its address in the list. Unregistering
// takes an entry off the list, but its memory stays while a self-signed certificate or CSR is
// being generated from it, until CertApplicationCheckRemove frees it. The certificate lookup turns
// an entry into search filters and keeps the best match. One recursive mutex guards the list.
struct UseCasePool
{
    // Recursive, so a thread inside CertApplicationLock can still call the functions here that
    // take the lock themselves.
    std::recursive_mutex lock;
    std::vector<CertApplication *> list; // registration order
    bool created = false;
    RTS_UI32 counter = 0;
};

UseCasePool &pool()
{
    static UseCasePool p;
    return p;
}

// Compares addresses only and never dereferences p, so a stale handle can be tested. The caller
// holds the pool lock.
bool registered(CertApplication *p)
{
    auto &l = pool().list;
    return p != nullptr && std::find(l.begin(), l.end(), p) != l.end();
}

// Frees what certInfo owns before the entry itself. An entry on the list must be taken off it, or
// the list cleared, in the same locked section.
void release(CertApplication *p)
{
    X509CertInfoExit(&p->certInfo);
    std::free(p);
}

RTS_HANDLE failed(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != nullptr)
        *pResult = r;
    return RTS_INVALID_HANDLE;
}

// The key is borrowed from the certificate, so the lock stays held until its size is read. Without
// a certificate or readable key the result is 0, which ranks lowest.
int keyBits(RTS_HANDLE hCert)
{
    CertLock lock;
    X509 *c = CertOf(hCert);
    EVP_PKEY *k = c != nullptr ? X509_get0_pubkey(c) : nullptr;
    return k != nullptr ? EVP_PKEY_get_bits(k) : 0;
}

} // namespace

extern "C" RTS_RESULT InitCertApplicationPool(void)
{
    std::lock_guard<std::recursive_mutex> g(pool().lock);
    // A repeated call changes nothing; the counter restarts at 0 only on the first call or after
    // ExitCertApplicationPool.
    if (!pool().created) {
        pool().created = true;
        pool().counter = 0;
    }
    return ERR_OK;
}

extern "C" RTS_RESULT ExitCertApplicationPool(void)
{
    std::lock_guard<std::recursive_mutex> g(pool().lock);
    for (CertApplication *p : pool().list)
        release(p);
    pool().list.clear();
    pool().created = false;
    return ERR_OK;
}

extern "C" RTS_HANDLE X509CertStoreRegister(RTS_HANDLE hCertStore, CMPID cmpID, RtsX509CertInfo *pCertInfo,
                                            RTS_RESULT *pResult)
{
    if (hCertStore == RTS_INVALID_HANDLE || cmpID == 0 || pCertInfo == nullptr)
        return failed(pResult, ERR_PARAMETER);
    UseCasePool &u = pool();
    std::lock_guard<std::recursive_mutex> g(u.lock);
    if (!u.created)
        return failed(pResult, ERR_NOTINITIALIZED);
    // A component has at most one entry. Registering again refills the existing one, so its handle
    // and list position stay the same.
    CertApplication *p = nullptr;
    for (CertApplication *e : u.list)
        if (e->cmpID == cmpID)
            p = e;
    if (p != nullptr) {
        X509CertInfoExit(&p->certInfo);
    } else {
        // Zeroed memory leaves the unregistered and generating flags clear.
        p = static_cast<CertApplication *>(std::calloc(1, sizeof(CertApplication)));
        if (p == nullptr)
            return failed(pResult, ERR_NOMEMORY);
        u.list.push_back(p);
    }
    X509CertInfoInit(&p->certInfo, sizeof(RtsX509CertInfo));
    p->cmpID = cmpID;
    (void)RtsX509CertInfoCopy(pCertInfo, &p->certInfo);
    // Every registration takes a new number, also a repeated one: components A, B, then A again
    // get 0, 1 and 2, and A's entry ends with 2.
    p->ui32ID = u.counter++;
    if (pResult != nullptr)
        *pResult = ERR_OK;
    return p;
}

extern "C" RTS_RESULT X509CertStoreUnregister(RTS_HANDLE hCertStore, RTS_HANDLE hRegisteredComponent)
{
    if (hCertStore == RTS_INVALID_HANDLE || hRegisteredComponent == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    CertApplication *p = static_cast<CertApplication *>(hRegisteredComponent);
    bool free = false;
    {
        std::lock_guard<std::recursive_mutex> g(pool().lock);
        if (!registered(p))
            return ERR_INVALID_HANDLE;
        auto &l = pool().list;
        l.erase(std::remove(l.begin(), l.end(), p), l.end());
        p->bUseCaseUnregistered = 1;
        // A running generation still uses the entry, so it is only marked here and
        // CertApplicationCheckRemove frees it later.
        free = !p->bGeneratingSelfSigned && !p->bGeneratingCSR;
    }
    if (free)
        release(p);
    return ERR_OK;
}

extern "C" void CertApplicationCheckRemove(CertApplication *pCertApplication)
{
    if (pCertApplication == nullptr)
        return;
    bool free;
    {
        std::lock_guard<std::recursive_mutex> g(pool().lock);
        // Frees only an entry that was unregistered and has neither generation flag set; while one
        // flag remains, a later call has to do it.
        free = pCertApplication->bUseCaseUnregistered && !registered(pCertApplication) &&
               !pCertApplication->bGeneratingSelfSigned && !pCertApplication->bGeneratingCSR;
    }
    if (free)
        release(pCertApplication);
}

// Takes no lock, so the caller needs CertApplicationLock around the whole walk for the returned
// pointers to stay valid.
extern "C" CertApplication *CertApplicationGetFirst(RTS_RESULT *pResult)
{
    UseCasePool &u = pool();
    RTS_RESULT r = !u.created ? ERR_NOTINITIALIZED : u.list.empty() ? ERR_NO_OBJECT : ERR_OK;
    if (pResult != nullptr)
        *pResult = r;
    return r == ERR_OK ? u.list.front() : nullptr;
}

extern "C" CertApplication *CertApplicationGetNext(CertApplication *pEntry, RTS_RESULT *pResult)
{
    UseCasePool &u = pool();
    // ERR_NO_OBJECT here means the search may go on. It also remains the answer for the last entry
    // and for one no longer on the list.
    RTS_RESULT r = !u.created ? ERR_NOTINITIALIZED : pEntry == nullptr ? ERR_PARAMETER : ERR_NO_OBJECT;
    CertApplication *next = nullptr;
    if (r == ERR_NO_OBJECT) {
        auto it = std::find(u.list.begin(), u.list.end(), pEntry);
        if (it != u.list.end() && ++it != u.list.end()) {
            next = *it;
            r = ERR_OK;
        }
    }
    if (pResult != nullptr)
        *pResult = r;
    return next;
}

// Each call needs a matching CertApplicationUnlock on the same thread.
extern "C" RTS_RESULT CertApplicationLock(void)
{
    pool().lock.lock();
    return ERR_OK;
}

extern "C" RTS_RESULT CertApplicationUnlock(void)
{
    pool().lock.unlock();
    return ERR_OK;
}

extern "C" RTS_HANDLE X509CertStoreGetRegisteredCert(RTS_HANDLE hCertStore, RTS_HANDLE hUseCase, RTS_RESULT *pResult)
{
    if (RorIredOZECheckIfValidState("X509CertStoreGetRegisteredCert",
                                    RORIREDOZE_STATE_INITIALIZED | RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return failed(pResult, ERR_FAILED);
    if (StoreRecord(hCertStore) == nullptr)
        return failed(pResult, ERR_INVALID_HANDLE);
    // Held to the end, because the filters point into the entry's certInfo. CertLock is taken
    // inside this lock by keyBits.
    std::lock_guard<std::recursive_mutex> g(pool().lock);
    CertApplication *u = static_cast<CertApplication *>(hUseCase);
    if (!registered(u))
        return failed(pResult, ERR_INVALID_HANDLE);
    RtsX509ExKeyUsage eku = {u->certInfo.numOfExKeyUsages, u->certInfo.pExKeyUsages};
    RtsX509CertFilter filters[5];
    std::memset(filters, 0, sizeof filters);
    filters[0].filterType = RTS_CERT_FILTER_TRUSTLEVEL;
    filters[0].filterContent.trustLevel = RTS_TRUST_OWN;
    filters[1].filterType = RTS_CERT_FILTER_SUBJECT;
    filters[1].filterContent.subject = &u->certInfo.subject;
    filters[2].filterType = RTS_CERT_FILTER_DATE_VALID;
    filters[3].filterType = RTS_CERT_FILTER_KEYUSAGE;
    filters[3].filterContent.keyUsage = u->certInfo.keyUsage;
    filters[4].filterType = RTS_CERT_FILTER_EXKEYUSAGE;
    filters[4].filterContent.exKeyUsage = &eku;
    // The extended key usage filter comes last, so a count of 4 leaves it out when the entry asks
    // for none.
    RTS_UI32 n = eku.numOfExKeyUsages > 0 ? 5 : 4;

    RTS_HANDLE best = RTS_INVALID_HANDLE;
    bool bestCa = false;
    RTS_UI64 bestEnd = 0;
    int bestBits = 0;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = X509CertStoreSearchGetFirst(hCertStore, filters, n, &r);
    while (!RTS_HANDLE_IS_BAD(h)) {
        bool ca = !X509CertIsSelfSigned(h, nullptr);
        RTS_UI64 end = 0;
        GetValidity(h, nullptr, &end);
        int bits = keyBits(h);
        // Compares signer, then end, then bits. A self-signed one ending at 2000 loses to a
        // CA-signed one ending at 1000; another CA-signed one ending at 1000 with 4096 instead of
        // 2048 bits then wins, and a self-signed one ending at 9000 no longer does.
        bool better = RTS_HANDLE_IS_BAD(best) || (ca && !bestCa) ||
                      (ca == bestCa && (end > bestEnd || (end == bestEnd && bits > bestBits)));
        // The search continues from h, so the next handle is fetched before h may be closed.
        RTS_HANDLE next = X509CertStoreSearchGetNext(hCertStore, h, filters, n, &r);
        if (better) {
            if (!RTS_HANDLE_IS_BAD(best))
                X509CertClose(best);
            // The winner's handle stays open and passes to the caller, who closes it.
            best = h;
            bestCa = ca;
            bestEnd = end;
            bestBits = bits;
        } else {
            X509CertClose(h);
        }
        h = next;
    }
    if (pResult != nullptr)
        *pResult = RTS_HANDLE_IS_BAD(best) ? ERR_NO_OBJECT : ERR_OK;
    return best;
}
