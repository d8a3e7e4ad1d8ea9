/* CryptoThread.c: locks, run-once, thread-local keys, thread ids, atomic addition, the fork
 * stand-ins and the entropy pool filled from the registered provider. */
#include "CryptoThread.h"

#include "RorIredOZE.h"
#include "SysCpuHandling.h"
#include "SysSem.h"
#include "SysTask.h"
#include "SysTime.h"

#include <string.h>

/* Maps the threading and random-pool services OpenSSL needs onto the runtime's semaphores, tasks,
   atomics and clock. A lock is the semaphore handle itself, cast to a pointer, so nothing else is
   allocated for it. Run-once keeps its whole state in one word. The pool functions share
   RtsRandPoolAdd, which tracks both the bytes stored and the entropy credited, and the acquire
   loop asks RtsRandPoolBytesNeeded after each chunk whether to go on. */
RtsCryptoLock *RtsOpenSSL_THREAD_lock_new(void)
{
    RTS_HANDLE h = SysSemCreate(NULL);
    return RTS_HANDLE_IS_BAD(h) ? NULL : (RtsCryptoLock *)h;
}

/* Reading and writing take the same exclusive lock. */
int RtsOpenSSL_THREAD_read_lock(RtsCryptoLock *pLock)
{
    (void)SysSemEnter((RTS_HANDLE)pLock);
    return 1;
}

int RtsOpenSSL_THREAD_write_lock(RtsCryptoLock *pLock)
{
    (void)SysSemEnter((RTS_HANDLE)pLock);
    return 1;
}

int RtsOpenSSL_THREAD_unlock(RtsCryptoLock *pLock)
{
    (void)SysSemLeave((RTS_HANDLE)pLock);
    return 1;
}

void RtsOpenSSL_THREAD_lock_free(RtsCryptoLock *pLock)
{
    if (pLock != NULL)
        (void)SysSemDelete((RTS_HANDLE)pLock);
}

/* The word is 0 before the run, 1 while pfInit runs and 2 when it is done. pfInit must not call
   this again with the same pOnce: it would wait for itself forever. */
int RtsOpenSSL_THREAD_run_once(RtsCryptoOnce *pOnce, void (*pfInit)(void))
{
    const RTS_UI32 zero = 0, one = 1;
    for (;;) {
        RTS_RESULT r;
        if (__atomic_load_n(pOnce, __ATOMIC_ACQUIRE) == 2)
            return 1;
        r = SysCpuAtomicCompareAndSwap(pOnce, &one, &zero, sizeof *pOnce);
        if (r == ERR_NOT_SUPPORTED)
            r = SysCpuTestAndSetBit(pOnce, sizeof *pOnce, 0, 1);
        if (r == ERR_OK) {
            /* Matters for the bit service, which looks at bit 0 only. If the winner stores 2 just
               after this thread read 0, setting bit 0 succeeds and gives 3. Bit 1 shows that the
               work is done, and clearing bit 0 restores 2, which the check below accepts. */
            if (__atomic_load_n(pOnce, __ATOMIC_ACQUIRE) & 2u) {
                /* Another thread finished meanwhile; only our bit 0 was added. */
                (void)SysCpuTestAndSetBit(pOnce, sizeof *pOnce, 0, 0);
            } else {
                pfInit();
                /* The release store comes after pfInit, so a thread that reads 2 also sees
                   everything the initialiser wrote. */
                __atomic_store_n(pOnce, 2u, __ATOMIC_RELEASE);
                return 1;
            }
        } else if (r == ERR_NOT_SUPPORTED && __atomic_load_n(pOnce, __ATOMIC_ACQUIRE) == 0) {
            /* No atomic service at all: no protection either. */
            __atomic_store_n(pOnce, 1u, __ATOMIC_RELEASE);
            pfInit();
            __atomic_store_n(pOnce, 2u, __ATOMIC_RELEASE);
            return 1;
        }
        if (__atomic_load_n(pOnce, __ATOMIC_ACQUIRE) == 2)
            return 1;
        /* Busy wait while the winner runs the initialiser. */
    }
}

int RtsOpenSSL_THREAD_init_local(RtsCryptoThreadLocal *pKey, void (*pfCleanup)(void *))
{
    /* Per-thread state goes with OPENSSL_thread_stop when a task leaves, not with a callback. */
    (void)pfCleanup;
    return pKey != NULL && SysTaskCreateThreadLocalStorageKey(pKey) == ERR_OK ? 1 : 0;
}

int RtsOpenSSL_THREAD_cleanup_local(RtsCryptoThreadLocal *pKey)
{
    return pKey != NULL && SysTaskDeleteThreadLocalStorageKey(pKey) == ERR_OK ? 1 : 0;
}

/* Null stands for a null pKey as well as for a thread that has stored nothing yet. */
void *RtsOpenSSL_THREAD_get_local(RtsCryptoThreadLocal *pKey)
{
    return pKey != NULL ? SysTaskGetThreadLocalStorage(*pKey, NULL) : NULL;
}

int RtsOpenSSL_THREAD_set_local(RtsCryptoThreadLocal *pKey, void *pValue)
{
    return pKey != NULL && SysTaskSetThreadLocalStorage(*pKey, pValue) == ERR_OK ? 1 : 0;
}

RtsCryptoThreadId RtsOpenSSL_THREAD_get_current_id(void)
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    if (SysTaskGetCurrentOSHandle(&h) != ERR_OK)
        return RTS_INVALID_HANDLE;
    return h;
}

int RtsOpenSSL_THREAD_compare_id(RtsCryptoThreadId a, RtsCryptoThreadId b)
{
    return a == b ? 1 : 0;
}

/* The addition is atomic by itself, so pLock is neither taken nor needed, and it may be null. */
int RtsOpenSSL_atomic_add(int *pValue, int amount, int *pResult, RtsCryptoLock *pLock)
{
    RTS_I32 v;
    (void)pLock;
    v = SysCpuAtomicAdd((RTS_I32 *)pValue, amount, NULL);
    if (pResult != NULL)
        *pResult = v;
    return 1;
}

int RtsOpenSSL_init_fork_handlers(void)
{
    return 0;
}

/* Never changes, so the generator never detects a fork. */
int RtsOpenSSL_get_fork_id(void)
{
    return 0;
}

/* ---- the entropy pool ---- */

size_t RtsRandPoolBytesNeeded(const RtsRandPool *pPool)
{
    size_t bits, bytes;
    if (pPool == NULL || pPool->entropy >= pPool->entropyRequested)
        return 0;
    bits = pPool->entropyRequested - pPool->entropy;
    bytes = (bits + 7) / 8;
    return bytes < pPool->maxLen - pPool->len ? bytes : pPool->maxLen - pPool->len;
}

/* All or nothing: data that doesn't fit is refused whole, and neither len nor entropy changes. */
int RtsRandPoolAdd(RtsRandPool *pPool, const RTS_UI8 *pData, size_t len, size_t entropyBits)
{
    if (pPool == NULL || pPool->pBuffer == NULL || len > pPool->maxLen - pPool->len)
        return 0;
    memcpy(pPool->pBuffer + pPool->len, pData, len);
    pPool->len += len;
    pPool->entropy += entropyBits;
    return 1;
}

size_t RtsOpenSSL_rand_pool_acquire_entropy(RtsRandPool *pPool)
{
    RTS_HANDLE h = GetCryptoBackend();
    ICmpCryptoProvider *pItf = (ICmpCryptoProvider *)h;
    RTS_HANDLE hInstance;
    if (pPool == NULL)
        return 0;
    /* With a provider that credits 64 bits per 8 bytes, a request for 256 bits takes four rounds.
       The provider is checked inside the loop, so a pool that needs nothing works without one. */
    while (RtsRandPoolBytesNeeded(pPool) > 0) {
        RTS_UI8 buf[8];
        RTS_UI32 size = sizeof buf, bits = 0;
        if (h == NULL || RTS_HANDLE_IS_BAD(h) || pItf->ICryptoProviderGetRandomBytes == NULL)
            break;
        hInstance = pItf->pBase != NULL ? pItf->pBase->hInstance : h;
        if (pItf->ICryptoProviderGetRandomBytes(hInstance, buf, &size, &bits) != ERR_OK)
            break;
        /* The provider's figures are limited to what buf can hold: a larger size would make the
           copy read past it, and 8 bytes can't carry more than 64 bits. */
        if (size > sizeof buf)
            size = sizeof buf;
        if (bits > size * 8u)
            bits = size * 8u;
        if (size == 0 || !RtsRandPoolAdd(pPool, buf, size, bits))
            break;
    }
    /* Whatever was gathered before a break still counts; the caller compares it with what it asked
       for. */
    return pPool->entropy;
}

int RtsOpenSSL_rand_pool_add_nonce_data(RtsRandPool *pPool)
{
    RTS_UI8 rec[16];
    RTS_HANDLE hTask = RTS_INVALID_HANDLE;
    RTS_SYSTIME ns = 0;
    /* Zeroed first so that all 16 bytes are defined even when a handle has 4 bytes: the task
       handle starts at byte 0, the time at byte 8. */
    memset(rec, 0, sizeof rec);
    (void)SysTaskGetCurrent(&hTask);
    (void)SysTimeGetNs(&ns);
    memcpy(rec, &hTask, sizeof hTask < 8 ? sizeof hTask : 8);
    memcpy(rec + 8, &ns, sizeof ns < 8 ? sizeof ns : 8);
    /* Credited with 0 bits: the record makes the input differ between tasks and moments but
       doesn't lower the entropy still needed. */
    return RtsRandPoolAdd(pPool, rec, sizeof rec, 0);
}

int RtsOpenSSL_rand_pool_add_additional_data(RtsRandPool *pPool)
{
    return RtsOpenSSL_rand_pool_add_nonce_data(pPool);
}

int RtsOpenSSL_rand_pool_init(void)
{
    return 1;
}

/* Nothing to release: the provider is looked up afresh on each entropy request, and no device
   stays open between requests. */
void RtsOpenSSL_rand_pool_cleanup(void)
{
}

void RtsOpenSSL_rand_pool_keep_random_devices_open(int keep)
{
    (void)keep;
}
