/* CryptoThread.h: the threading and entropy port OpenSSL's generator and locks are meant to run
 * over: locks are recursive semaphores of the system layer, run-once controls spin on the CPU
 * layer's atomics, thread-local keys are task-layer storage keys, thread ids are task handles,
 * and the entropy pool is filled from the registered provider. OpenSSL 3 keeps its own back-ends
 * here (its names would interpose on libcrypto), so the port carries names of its own. */
#ifndef CRYPTOTHREAD_H
#define CRYPTOTHREAD_H

#include "CmpFrame.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void RtsCryptoLock;
typedef RTS_UI32 RtsCryptoOnce; /* 0 not run, bit 0 running, 2 done */
typedef RTS_HANDLE RtsCryptoThreadLocal;
typedef RTS_HANDLE RtsCryptoThreadId;

RtsCryptoLock *RtsOpenSSL_THREAD_lock_new(void);
int RtsOpenSSL_THREAD_read_lock(RtsCryptoLock *pLock);
int RtsOpenSSL_THREAD_write_lock(RtsCryptoLock *pLock);
int RtsOpenSSL_THREAD_unlock(RtsCryptoLock *pLock);
void RtsOpenSSL_THREAD_lock_free(RtsCryptoLock *pLock);
/* Calls pfInit once whoever calls first; every caller returns only after it finished. */
int RtsOpenSSL_THREAD_run_once(RtsCryptoOnce *pOnce, void (*pfInit)(void));
int RtsOpenSSL_THREAD_init_local(RtsCryptoThreadLocal *pKey, void (*pfCleanup)(void *));
int RtsOpenSSL_THREAD_cleanup_local(RtsCryptoThreadLocal *pKey);
void *RtsOpenSSL_THREAD_get_local(RtsCryptoThreadLocal *pKey);
int RtsOpenSSL_THREAD_set_local(RtsCryptoThreadLocal *pKey, void *pValue);
RtsCryptoThreadId RtsOpenSSL_THREAD_get_current_id(void);
int RtsOpenSSL_THREAD_compare_id(RtsCryptoThreadId a, RtsCryptoThreadId b);
/* The lock is not used. */
int RtsOpenSSL_atomic_add(int *pValue, int amount, int *pResult, RtsCryptoLock *pLock);
int RtsOpenSSL_init_fork_handlers(void);
int RtsOpenSSL_get_fork_id(void);

/* The seed pool the generator fills before it runs: entropy in bits. */
typedef struct tagRtsRandPool
{
    RTS_UI8 *pBuffer;
    size_t len;
    size_t maxLen;
    size_t entropy;
    size_t entropyRequested;
} RtsRandPool;

/* Bytes still missing for the requested entropy (one bit per bit, at most the room left). */
size_t RtsRandPoolBytesNeeded(const RtsRandPool *pPool);
/* 1 added, 0 no room. */
int RtsRandPoolAdd(RtsRandPool *pPool, const RTS_UI8 *pData, size_t len, size_t entropyBits);
/* Fills from the registered provider 8 bytes at a time; answers the pool's entropy. */
size_t RtsOpenSSL_rand_pool_acquire_entropy(RtsRandPool *pPool);
/* The calling task and the monotonic time, credited with no entropy. */
int RtsOpenSSL_rand_pool_add_nonce_data(RtsRandPool *pPool);
int RtsOpenSSL_rand_pool_add_additional_data(RtsRandPool *pPool);
int RtsOpenSSL_rand_pool_init(void);
void RtsOpenSSL_rand_pool_cleanup(void);
void RtsOpenSSL_rand_pool_keep_random_devices_open(int keep);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOTHREAD_H */
