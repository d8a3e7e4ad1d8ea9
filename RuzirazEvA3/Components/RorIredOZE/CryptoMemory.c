/* CryptoMemory.c: OpenSSL's allocations through the runtime's allocator; blocks of 8 MiB and
 * more come from a cache of records that are never removed while the cache lives, so a free can
 * find its block without the cache's lock (a lookup may hold it while it sleeps). */
#include "CryptoMemory.h"

#include "CmpMemPool.h"
#include "CmpSettings.h"
#include "SysMem.h"
#include "SysTask.h"
#include "SysTime.h"

#include <openssl/crypto.h>

#include <string.h>

/* Serves OpenSSL's malloc, realloc and free. Requests below RORIREDOZE_LARGE_BLOCK go straight to
   the runtime's allocator, larger ones to LargeAlloc, which reuses a free cached block or appends
   a new record to a linked list. Free and realloc look an address up in that list without a lock:
   a hit is only marked unused, anything else belongs to the allocator. The pool handle is both the
   cache's lock and the sign that it exists, so RorIredOZEInitMemory sets it last and
   RorIredOZEExitMemory clears it before it takes the list apart. */
#define LIB_OWNER "RorIredOZE lib"
#define CMP_OWNER "RorIredOZE"
/* With sleeps of exactly 100 ms a request gives up after 50 of them: 4900 is not above 4999, 5000
   is. */
#define LARGE_WAIT_MS 4999u
#define LARGE_SLEEP_MS 100u

/* size and pData are set before the record is linked and stay unchanged while it is in the list,
   so readers without the lock need atomics only for bInUse and pNext. */
typedef struct tagOPENSSL_LARGEMEM_BLOCKS
{
    RTS_SIZE size;
    void *pData;
    int bInUse;                                  /* atomic */
    struct tagOPENSSL_LARGEMEM_BLOCKS *pNext;    /* atomic; appended only */
} OPENSSL_LARGEMEM_BLOCKS;

static RTS_HANDLE s_hStaticLargeMemBlocks = RTS_INVALID_HANDLE; /* atomic */
static OPENSSL_LARGEMEM_BLOCKS *s_pLargeHead;                   /* atomic */
static int s_useLargeMemBlockPool = 1;                          /* atomic */
static int s_bIsMemoryInitialized;
static PF_RORIREDOZE_SLEEP s_pfSleep;

/* The acquire load pairs with the release store in LargeAlloc: whoever sees the pointer also sees
   the record's fields filled in. */
static OPENSSL_LARGEMEM_BLOCKS *First(void)
{
    return __atomic_load_n(&s_pLargeHead, __ATOMIC_ACQUIRE);
}

static OPENSSL_LARGEMEM_BLOCKS *Next(const OPENSSL_LARGEMEM_BLOCKS *p)
{
    return __atomic_load_n(&p->pNext, __ATOMIC_ACQUIRE);
}

static int InUse(OPENSSL_LARGEMEM_BLOCKS *p)
{
    return __atomic_load_n(&p->bInUse, __ATOMIC_ACQUIRE);
}

static int UseCache(void)
{
    return __atomic_load_n(&s_useLargeMemBlockPool, __ATOMIC_RELAXED) &&
           !RTS_HANDLE_IS_BAD(__atomic_load_n(&s_hStaticLargeMemBlocks, __ATOMIC_ACQUIRE));
}

/* The record of a cached block in use; null for any other block. */
static OPENSSL_LARGEMEM_BLOCKS *FindInUse(const void *addr)
{
    OPENSSL_LARGEMEM_BLOCKS *p;
    for (p = First(); p != NULL; p = Next(p))
        if (p->pData == addr && InUse(p))
            return p;
    return NULL;
}

void RorIredOZESetLargeBlockSleep(PF_RORIREDOZE_SLEEP pfSleep)
{
    s_pfSleep = pfSleep;
}

/* First fit, not best fit: a request for 8 MiB may be given a free 64 MiB block. It waits only if
   some block is large enough but taken; if none is, it allocates at once. */
static void *LargeAlloc(RTS_HANDLE hPool, size_t num)
{
    RTS_UI32 start = SysTimeGetMs();
    OPENSSL_LARGEMEM_BLOCKS *p, *last;
    RTS_RESULT r = ERR_OK;
    void *pData = NULL;
    int fitting;
    (void)MemPoolLock(hPool);
    for (;;) {
        fitting = 0;
        for (p = First(); p != NULL; p = Next(p)) {
            if (p->size < num)
                continue;
            fitting = 1;
            if (!InUse(p)) {
                /* Testing and then setting needs no compare-and-swap, because bInUse goes from 0
                   to 1 only here, under the pool lock. Frees without the lock only go from 1 to 0. */
                __atomic_store_n(&p->bInUse, 1, __ATOMIC_RELEASE);
                (void)MemPoolUnlock(hPool);
                return p->pData;
            }
        }
        /* Reached with every fitting block taken or none existing. After the time limit the cache
           grows by one more block instead of failing the request. */
        if (!fitting || SysTimeGetMs() - start > LARGE_WAIT_MS)
            break;
        /* Still holding the lock: other large requests queue behind this one. */
        (void)(s_pfSleep != NULL ? s_pfSleep : SysTaskWaitSleep)(RTS_INVALID_HANDLE, LARGE_SLEEP_MS);
    }
    /* The record comes first, so a data block is never allocated without a place to note it; if
       the data fails, the record goes back to the pool. */
    p = (OPENSSL_LARGEMEM_BLOCKS *)MemPoolGetBlock2(hPool, 1, CMP_OWNER, &r);
    if (p != NULL) {
        pData = SysMemAllocData(LIB_OWNER, num, &r);
        if (pData == NULL) {
            (void)MemPoolPutBlock(p);
        } else {
            p->size = num;
            p->pData = pData;
            p->bInUse = 1;
            p->pNext = NULL;
            (void)MemPoolAddUsedBlock(p);
            /* Appended last: walks in progress see a complete record or none. */
            last = First();
            if (last == NULL)
                __atomic_store_n(&s_pLargeHead, p, __ATOMIC_RELEASE);
            else {
                while (Next(last) != NULL)
                    last = Next(last);
                __atomic_store_n(&last->pNext, p, __ATOMIC_RELEASE);
            }
        }
    }
    (void)MemPoolUnlock(hPool);
    return pData;
}

void *RorIredOZE_wrapper_malloc(size_t num, const char *file, int line)
{
    RTS_RESULT r = ERR_OK;
    void *p;
    (void)file;
    (void)line;
    if (num == 0)
        return NULL;
    /* The limit is inclusive: 8388608 bytes use the cache, 8388607 do not. A null from LargeAlloc
       is passed on without a second try at the plain allocator. */
    if (num >= RORIREDOZE_LARGE_BLOCK && UseCache())
        return LargeAlloc(__atomic_load_n(&s_hStaticLargeMemBlocks, __ATOMIC_ACQUIRE), num);
    p = SysMemAllocData(LIB_OWNER, num, &r);
    if (r != ERR_OK || p == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, r, 0, "OpenSSL_wrapper_malloc: Failed to allocate data.");
        return NULL;
    }
    return p;
}

void *RorIredOZE_wrapper_realloc(void *addr, size_t num, const char *file, int line)
{
    OPENSSL_LARGEMEM_BLOCKS *rec;
    RTS_RESULT r = ERR_OK;
    void *p;
    if (addr == NULL)
        return RorIredOZE_wrapper_malloc(num, file, line);
    if (num == 0) {
        RorIredOZE_wrapper_free(addr, file, line);
        return NULL;
    }
    /* A cached block keeps its record: the data moves to a new block and the old one goes back
       to the cache. */
    rec = UseCache() ? FindInUse(addr) : NULL;
    /* The old block is given up only after the new one exists, so on failure the caller still owns
       addr with its data intact. */
    if (rec != NULL) {
        p = RorIredOZE_wrapper_malloc(num, file, line);
        if (p == NULL)
            return NULL;
        /* Copies the smaller of the two sizes: growing from 8 to 16 MiB copies 8 MiB, shrinking to
           1 KiB copies 1 KiB. rec->size is the block's real capacity, which may exceed what the
           last caller asked for. */
        memcpy(p, addr, rec->size < num ? rec->size : num);
        /* Must follow the copy: once the flag is 0, another large request may claim the block and
           overwrite it. */
        __atomic_store_n(&rec->bInUse, 0, __ATOMIC_RELEASE);
        return p;
    }
    /* A plain block that grows past the large limit here stays with the allocator and gets no
       record, so its later free finds none and goes there too. */
    p = SysMemReallocData(LIB_OWNER, addr, num, &r);
    if (r != ERR_OK || p == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, r, 0, "OpenSSL_wrapper_realloc: Failed to reallocate data.");
        return NULL;
    }
    return p;
}

void RorIredOZE_wrapper_free(void *addr, const char *file, int line)
{
    OPENSSL_LARGEMEM_BLOCKS *rec;
    (void)file;
    (void)line;
    if (addr == NULL)
        return;
    rec = UseCache() ? FindInUse(addr) : NULL;
    if (rec != NULL) {
        __atomic_store_n(&rec->bInUse, 0, __ATOMIC_RELEASE);
        return;
    }
    (void)SysMemFreeData(LIB_OWNER, addr);
}

RTS_RESULT RorIredOZEInitMemory(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h;
    /* OpenSSL refuses new memory functions once it has allocated. When the component starts again
       the refusal is expected: the flag is still set from the earlier start, and r stays ERR_OK. */
    if (CRYPTO_set_mem_functions(RorIredOZE_wrapper_malloc, RorIredOZE_wrapper_realloc, RorIredOZE_wrapper_free) ==
        1)
        s_bIsMemoryInitialized = 1;
    else if (!s_bIsMemoryInitialized) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "RorIredOZEInitMemory: Failed to init the memorysystem of OpenSSL");
        r = ERR_FAILED;
    }
    if (RTS_HANDLE_IS_BAD(s_hStaticLargeMemBlocks)) {
        h = MemPoolCreateDynamic(CMP_OWNER, 0, sizeof(OPENSSL_LARGEMEM_BLOCKS), NULL);
        /* The list is emptied before the handle is published, since a good handle is what lets
           other threads walk it. */
        __atomic_store_n(&s_pLargeHead, NULL, __ATOMIC_RELEASE);
        __atomic_store_n(&s_hStaticLargeMemBlocks, h, __ATOMIC_RELEASE);
    }
    __atomic_store_n(&s_useLargeMemBlockPool, 1, __ATOMIC_RELAXED);
    s_bIsMemoryInitialized = 1;
    return r;
}

void RorIredOZEReadMemorySettings(void)
{
    /* The initial 0 is what switches the cache off when there is no pool, because the setting is
       not read then. */
    RTS_I32 v = 0;
    if (!RTS_HANDLE_IS_BAD(s_hStaticLargeMemBlocks))
        (void)SettgGetIntValue(CMP_OWNER, "UseLargeMemBlockPool", &v, 1, 0);
    __atomic_store_n(&s_useLargeMemBlockPool, v != 0, __ATOMIC_RELAXED);
}

void RorIredOZEExitMemory(void)
{
    RTS_HANDLE h = s_hStaticLargeMemBlocks;
    OPENSSL_LARGEMEM_BLOCKS *p, *next;
    if (RTS_HANDLE_IS_BAD(h))
        return;
    (void)MemPoolLock(h);
    /* From here on every free goes to the allocator; a block still in use stays OpenSSL's. */
    __atomic_store_n(&s_hStaticLargeMemBlocks, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    for (p = First(); p != NULL; p = next) {
        /* Read before the record goes back to the pool, after which its fields may no longer be
           used. */
        next = Next(p);
        if (!InUse(p))
            (void)SysMemFreeData(LIB_OWNER, p->pData);
        (void)MemPoolRemoveUsedBlock(p);
        (void)MemPoolPutBlock(p);
    }
    __atomic_store_n(&s_pLargeHead, NULL, __ATOMIC_RELEASE);
    (void)MemPoolUnlock(h);
    (void)MemPoolDelete(h, CMP_OWNER);
}
