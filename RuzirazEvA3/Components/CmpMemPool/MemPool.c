/* MemPool.c: pools, blocks, the used list and the reader-safe operations.
 *
 * Free list and used list share each block header's pBCB word. Links of the used list are
 * written with release stores and read with acquire loads, because _LF readers walk it
 * without the lock while writers change it under the lock. */
#include "CmpMemPool.h"
#include "MemPoolInternal.h"
#include "SysCpuHandling.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysSemLock.h"

#include <string.h>

#define HEADER(pBlock) ((RTS_BCB *)((RTS_UI8 *)(pBlock) - sizeof(RTS_BCB)))
#define USER(pBcb) ((void *)((RTS_UI8 *)(pBcb) + sizeof(RTS_BCB)))

static int IsBad(RTS_HANDLE h)
{
    return RTS_HANDLE_IS_BAD(h);
}

static int InitDone(void)
{
    return __atomic_load_n(&g_CmpMemPool.bInitDone, __ATOMIC_ACQUIRE);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static RTS_BCB *Next(const RTS_BCB *b)
{
    return __atomic_load_n(&b->pBCB, __ATOMIC_ACQUIRE);
}

static void SetNext(RTS_BCB *b, RTS_BCB *n)
{
    __atomic_store_n(&b->pBCB, n, __ATOMIC_RELEASE);
}

static RTS_BCB *Head(const RTS_PCB *p)
{
    return __atomic_load_n(&p->pBlocksInUse, __ATOMIC_ACQUIRE);
}

static void SetHead(RTS_PCB *p, RTS_BCB *b)
{
    __atomic_store_n(&p->pBlocksInUse, b, __ATOMIC_RELEASE);
}

static int HasSem(const RTS_PCB *p)
{
    return !IsBad(p->lock);
}

/* Internal locking: around list changes whenever the pool has a semaphore. */
static void PoolEnter(RTS_PCB *p)
{
    if (HasSem(p))
        SysSemLockEnter((SysSemLock *)p->lock);
}

static void PoolLeave(RTS_PCB *p)
{
    if (HasSem(p))
        (void)SysSemLockLeave((SysSemLock *)p->lock);
}

/* Gets and puts, which every pool user makes all the time, lock only when there is somebody to
   keep out: a process with a single thread takes no lock for them (the C library skips its own
   locks then, too). Only that thread could start a second one, and a get or put starts none. */
static inline int BlockNeedsLock(const RTS_PCB *p)
{
    return HasSem(p) && !__libc_single_threaded;
}

/* Fills of a block's user part (a multiple of 8 bytes). Most pools hold small records: their
   fills are a few inline stores, as a call into the C library would cost more than the stores;
   larger ones go to the C library. */
#define SMALL_BLOCK 128u

static inline void FillSmall(void *pUser, int c, RTS_SIZE n)
{
    RTS_UI8 *q = (RTS_UI8 *)pUser;
    if (n >= 64)
    {
        __builtin_memset(q, c, 64);
        if (n > 64)
            __builtin_memset(q + n - 64, c, 64);
    }
    else if (n >= 32)
    {
        __builtin_memset(q, c, 32);
        __builtin_memset(q + n - 32, c, 32);
    }
    else if (n >= 16)
    {
        __builtin_memset(q, c, 16);
        __builtin_memset(q + n - 16, c, 16);
    }
    else if (n == 8)
        __builtin_memset(q, c, 8);
}

static inline void Fill(void *pUser, int c, RTS_SIZE n)
{
    if (n > SMALL_BLOCK)
        memset(pUser, c, n);
    else
        FillSmall(pUser, c, n);
}

/* ---- layout ---- */

static RTS_UINTPTR AlignUp(RTS_UINTPTR v, RTS_UINTPTR a)
{
    return (v + a - 1) & ~(a - 1);
}

/* Blocks that fit between first and end, chained in address order in front of the free list. */
static RTS_SIZE ChainBlocks(RTS_PCB *p, RTS_UINTPTR first, RTS_UINTPTR end, RTS_SIZE maxBlocks)
{
    const RTS_SIZE stride = p->ulBlockSize + sizeof(RTS_BCB);
    RTS_SIZE n = first < end ? (end - first) / stride : 0, i;
    RTS_BCB *oldHead = p->pBCB;
    if (n > maxBlocks)
        n = maxBlocks;
    for (i = 0; i < n; i++)
    {
        RTS_BCB *b = (RTS_BCB *)(first + i * stride);
        b->pPCB = p;
        b->flags = 0;
        b->alignment = 0;
        SetNext(b, i + 1 < n ? (RTS_BCB *)(first + (i + 1) * stride) : oldHead);
    }
    if (n > 0)
        p->pBCB = (RTS_BCB *)first;
    return n;
}

/* Lays a control block over memory; null when it does not fit. */
static RTS_PCB *InitHeader(RTS_SIZE ulBlockSize, RTS_SIZE ulMemSize, void *pMemory, RTS_UI32 options,
                           RTS_SIZE maxBlocks)
{
    RTS_UINTPTR start = (RTS_UINTPTR)pMemory, end = start + ulMemSize;
    RTS_UINTPTR pcbAddr = AlignUp(start, sizeof(void *));
    RTS_PCB *p;
    if (ulMemSize < sizeof(RTS_PCB) || pcbAddr + sizeof(RTS_PCB) > end)
        return NULL;
    p = (RTS_PCB *)pcbAddr;
    memset(p, 0, sizeof(*p));
    p->ulBlockSize = MEMPOOL_ALIGN8(ulBlockSize);
    p->options = options;
    p->lock = RTS_INVALID_HANDLE;
    ChainBlocks(p, AlignUp(pcbAddr + sizeof(RTS_PCB), 8), end, maxBlocks);
    return p;
}

/* The semaphore of a new pool; failure other than "not initialised" fails the creation. */
static RTS_RESULT PoolInitSyncObject(RTS_PCB *p)
{
    RTS_RESULT r = MemPoolCreateSyncObject((RTS_HANDLE)p);
    if (r == ERR_OK || r == ERR_NOTINITIALIZED)
        return ERR_OK;
    LogAdd(NULL, CMPID_CmpMemPool, LOG_ERROR, 1, 0, "Could not create mempool sync object: Cmp=%s, hPool=0x%lx",
           "CmpMemPool", (unsigned long)(RTS_UINTPTR)p);
    return ERR_NOMEMORY;
}

static RTS_HANDLE CreateStatic(RTS_SIZE ulBlockSize, RTS_SIZE ulMemSize, void *pMemory, RTS_UI32 options,
                               PF_MEMBLOCK_DELETEFUNCTION pfDelete, RTS_RESULT *pResult)
{
    RTS_PCB *p;
    if (pMemory == NULL || ulMemSize == 0)
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    p = InitHeader(ulBlockSize, ulMemSize, pMemory, options, ~(RTS_SIZE)0);
    if (p == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    p->pfDeleteFunction = pfDelete;
    if (PoolInitSyncObject(p) != ERR_OK)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)p;
}

static RTS_HANDLE CreateDynamic(const char *pszComponentName, RTS_SIZE ulNumBlocks, RTS_SIZE ulBlockSize,
                                RTS_UI32 options, PF_MEMBLOCK_DELETEFUNCTION pfDelete, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE size = ulNumBlocks * MEMPOOL_BLOCK_STRIDE(ulBlockSize) + sizeof(RTS_PCB) + 8u;
    void *mem = SysMemAllocData(pszComponentName, size, &r);
    RTS_PCB *p;
    if (mem == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    p = InitHeader(ulBlockSize, size, mem, options, ulNumBlocks);
    p->pfDeleteFunction = pfDelete;
    if (PoolInitSyncObject(p) != ERR_OK)
    {
        (void)SysMemFreeData(pszComponentName, mem);
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)p;
}

RTS_HANDLE MemPoolCreateStatic(RTS_SIZE ulBlockSize, RTS_SIZE ulMemSize, void *pMemory, RTS_RESULT *pResult)
{
    return CreateStatic(ulBlockSize, ulMemSize, pMemory, MEM_POOL_STATIC, NULL, pResult);
}

RTS_HANDLE MemPoolCreateDynamic(const char *pszComponentName, RTS_SIZE ulNumBlocks, RTS_SIZE ulBlockSize,
                                RTS_RESULT *pResult)
{
    return CreateDynamic(pszComponentName, ulNumBlocks, ulBlockSize, MEM_POOL_DYNAMIC, NULL, pResult);
}

RTS_HANDLE MemPoolCreate(const MemPoolConfiguration *pConfiguration, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h;
    if (pConfiguration == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    if (pConfiguration->options & MEM_POOL_STATIC)
        h = CreateStatic(pConfiguration->config.stat.ulBlockSize, pConfiguration->config.stat.ulMemSize,
                         pConfiguration->config.stat.pMemory, pConfiguration->options,
                         pConfiguration->pfDeleteFunction, &r);
    else if (pConfiguration->options & MEM_POOL_DYNAMIC)
        h = CreateDynamic(pConfiguration->config.dynamic.pszComponentName, pConfiguration->config.dynamic.ulNumBlocks,
                          pConfiguration->config.dynamic.ulBlockSize, pConfiguration->options,
                          pConfiguration->pfDeleteFunction, &r);
    else
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, h == RTS_INVALID_HANDLE ? ERR_NOMEMORY : ERR_OK);
    return h;
}

/* A pool whose newest extension came from the caller takes no further extension. */
static int ExtensionRefused(const RTS_PCB *p)
{
    return p->pPEB != NULL && !(p->pPEB->options & MEM_POOL_DYNAMIC);
}

/* The caller holds the pool's lock. */
static RTS_RESULT ExtendDynamicLocked(RTS_PCB *p, const char *pszComponentName, RTS_SIZE ulNumBlocks)
{
    RTS_RESULT r = ERR_OK;
    RTS_PEB *e;
    RTS_SIZE size;
    if (ExtensionRefused(p))
        return ERR_INVALID_HANDLE;
    size = ulNumBlocks * (p->ulBlockSize + sizeof(RTS_BCB)) + sizeof(RTS_PEB) + 8u;
    e = (RTS_PEB *)SysMemAllocData(pszComponentName, size, &r);
    if (e == NULL)
        return ERR_NOMEMORY;
    e->options = MEM_POOL_DYNAMIC;
    e->pPEB = p->pPEB;
    p->pPEB = e;
    ChainBlocks(p, AlignUp((RTS_UINTPTR)e + sizeof(RTS_PEB), 8), (RTS_UINTPTR)e + size, ulNumBlocks);
    return ERR_OK;
}

RTS_RESULT MemPoolExtendDynamic(RTS_HANDLE hMemPool, const char *pszComponentName, RTS_SIZE ulNumBlocks)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_RESULT r;
    if (ulNumBlocks == 0)
        return ERR_PARAMETER;
    if (IsBad(hMemPool))
        return ERR_INVALID_HANDLE;
    PoolEnter(p);
    r = ExtendDynamicLocked(p, pszComponentName, ulNumBlocks);
    PoolLeave(p);
    return r;
}

RTS_RESULT MemPoolExtendStatic(RTS_HANDLE hMemPool, RTS_SIZE ulMemSize, void *pMemory)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_UINTPTR start = (RTS_UINTPTR)pMemory, end = start + ulMemSize, first;
    RTS_PEB *e;
    if (IsBad(hMemPool))
        return ERR_INVALID_HANDLE;
    if (pMemory == NULL)
        return ERR_NOMEMORY;
    /* as many blocks as a static pool over the same memory would hold */
    first = AlignUp(AlignUp(start, sizeof(void *)) + sizeof(RTS_PCB), 8);
    if (first >= end || (end - first) / (p->ulBlockSize + sizeof(RTS_BCB)) == 0)
        return ERR_NOMEMORY;
    PoolEnter(p);
    if (ExtensionRefused(p))
    {
        PoolLeave(p);
        return ERR_INVALID_HANDLE;
    }
    memset(pMemory, 0, ulMemSize);
    e = (RTS_PEB *)AlignUp(start, sizeof(void *));
    e->options = 0;
    e->pPEB = p->pPEB;
    p->pPEB = e;
    ChainBlocks(p, AlignUp((RTS_UINTPTR)e + sizeof(RTS_PEB), 8), end,
                (end - first) / (p->ulBlockSize + sizeof(RTS_BCB)));
    PoolLeave(p);
    return ERR_OK;
}

RTS_RESULT MemPoolCreateSyncObject(RTS_HANDLE hPool)
{
    RTS_PCB *p = (RTS_PCB *)hPool;
    RTS_RESULT r = ERR_OK;
    if (IsBad(hPool))
        return ERR_PARAMETER;
    p->lock = RTS_INVALID_HANDLE;
    if (!InitDone())
        return ERR_NOTINITIALIZED;
    if (p->options & MEM_POOL_NO_SEMAPHORE)
        return ERR_OK;
    p->lock = SysSemCreate(&r);
    return r;
}

RTS_RESULT MemPoolDeleteSyncObject(RTS_HANDLE hPool)
{
    RTS_PCB *p = (RTS_PCB *)hPool;
    RTS_RESULT r;
    if (IsBad(hPool))
        return ERR_PARAMETER;
    if (!HasSem(p))
    {
        p->lock = NULL;
        return ERR_OK;
    }
    r = SysSemDelete(p->lock);
    p->lock = RTS_INVALID_HANDLE;
    return r;
}

static void FreeExtensions(RTS_PCB *p, const char *pszComponentName)
{
    RTS_PEB *e = p->pPEB;
    while (e != NULL)
    {
        RTS_PEB *older = e->pPEB;
        if (e->options & MEM_POOL_DYNAMIC)
            (void)SysMemFreeData(pszComponentName, e);
        e = older;
    }
    p->pPEB = NULL;
}

RTS_RESULT MemPoolDelete(RTS_HANDLE hMemPool, const char *pszComponentName)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    if (IsBad(hMemPool))
        return ERR_INVALID_HANDLE;
    for (b = Head(p); b != NULL; b = Next(b))
        LogAdd(NULL, CMPID_CmpMemPool, LOG_DEBUG, 1, 0, "**** Pool leak: Cmp=%s, hPool=0x%lx, pBlock=0x%lx, Size=%ld",
               pszComponentName != NULL ? pszComponentName : "", (unsigned long)(RTS_UINTPTR)p,
               (unsigned long)(RTS_UINTPTR)USER(b), (long)p->ulBlockSize);
    FreeExtensions(p, pszComponentName);
    (void)MemPoolDeleteSyncObject(hMemPool);
    if (p->options & MEM_POOL_DYNAMIC)
        (void)SysMemFreeData(pszComponentName, p);
    return ERR_OK;
}

RTS_RESULT MemPoolCleanup(RTS_HANDLE hMemPool, const char *pszComponentName, int bReleaseSemaphore)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    if (IsBad(hMemPool))
        return ERR_INVALID_HANDLE;
    PoolEnter(p);
    FreeExtensions(p, pszComponentName);
    PoolLeave(p);
    if (bReleaseSemaphore)
        (void)MemPoolDeleteSyncObject(hMemPool);
    return ERR_OK;
}

/* ---- blocks ---- */

/* Takes the head of the free list. */
static inline RTS_BCB *TakeFree(RTS_PCB *p)
{
    RTS_BCB *b = p->pBCB;
    if (b != NULL)
    {
        p->pBCB = Next(b);
        b->pPCB = p;
    }
    return b;
}

/* Hands a taken block out zeroed. */
static inline void *HandOut(const RTS_PCB *p, RTS_BCB *b, RTS_RESULT *pResult)
{
    const RTS_SIZE n = p->ulBlockSize;
    if (b == NULL)
    {
        SetResult(pResult, ERR_INVALID_HANDLE);
        return NULL;
    }
    SetResult(pResult, ERR_OK);
    if (n > SMALL_BLOCK)
        return memset(USER(b), 0, n);
    FillSmall(USER(b), 0, n);
    return USER(b);
}

/* Out of line, so that the path without a lock saves no registers around calls. */
static __attribute__((noinline)) void *GetBlockLocked(RTS_PCB *p, RTS_RESULT *pResult)
{
    RTS_BCB *b;
    PoolEnter(p);
    b = TakeFree(p);
    PoolLeave(p);
    return HandOut(p, b, pResult);
}

void *MemPoolGetBlock(RTS_HANDLE hMemPool, RTS_RESULT *pResult)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    if (IsBad(hMemPool))
    {
        SetResult(pResult, ERR_INVALID_HANDLE);
        return NULL;
    }
    if (BlockNeedsLock(p))
        return GetBlockLocked(p, pResult);
    return HandOut(p, TakeFree(p), pResult);
}

void *MemPoolGetBlock2(RTS_HANDLE hMemPool, int bDynamic, const char *pszComponentName, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    void *pBlock = MemPoolGetBlock(hMemPool, &r);
    if (pBlock == NULL && bDynamic && !IsBad(hMemPool))
    {
        /* Extended and taken under one hold of the lock: else another thread could take
           the new block first, and this get would fail though the pool grew. */
        RTS_PCB *p = (RTS_PCB *)hMemPool;
        RTS_BCB *b;
        PoolEnter(p);
        b = TakeFree(p);
        if (b == NULL && ExtendDynamicLocked(p, pszComponentName, 1) == ERR_OK)
            b = TakeFree(p);
        PoolLeave(p);
        pBlock = b != NULL ? HandOut(p, b, &r) : NULL;
    }
    SetResult(pResult, pBlock != NULL ? ERR_OK : ERR_NOMEMORY);
    return pBlock;
}

/* Puts a block at the head of the free list. */
static inline void LinkFree(RTS_PCB *p, RTS_BCB *b)
{
    __atomic_store_n(&b->flags, 0, __ATOMIC_RELAXED);
    SetNext(b, p->pBCB);
    p->pBCB = b;
}

/* Under the lock, when there are threads to keep out. The fill comes first: on the free list
   another thread could take the block. */
static __attribute__((noinline)) RTS_RESULT PutBlockLocked(RTS_PCB *p, RTS_BCB *b)
{
    Fill(USER(b), 0xAA, p->ulBlockSize);
    PoolEnter(p);
    LinkFree(p, b);
    PoolLeave(p);
    return ERR_OK;
}

RTS_RESULT MemPoolPutBlock(void *pBlock)
{
    RTS_BCB *b;
    RTS_PCB *p;
    if (pBlock == NULL)
        return ERR_PARAMETER;
    b = HEADER(pBlock);
    p = b->pPCB;
    if (p == NULL)
        return ERR_PARAMETER;
    if (BlockNeedsLock(p))
        return PutBlockLocked(p, b);
    /* With the process on one thread nobody sees the block between linking and filling, so the
       fill can end the call. */
    LinkFree(p, b);
    Fill(pBlock, 0xAA, p->ulBlockSize);
    return ERR_OK;
}

RTS_PCB *MemPoolGetPCB(RTS_HANDLE hMemPool, RTS_RESULT *pResult)
{
    if (IsBad(hMemPool))
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_PCB *)hMemPool;
}

/* ---- used list ---- */

/* After prev (at the head when prev is null); the caller holds the lock. */
static void InsertAfter(RTS_PCB *p, RTS_BCB *prev, RTS_BCB *b)
{
    if (prev == NULL)
    {
        SetNext(b, Head(p));
        SetHead(p, b);
    }
    else
    {
        SetNext(b, Next(prev));
        SetNext(prev, b);
    }
    if (Next(b) == NULL)
        p->pTail = b;
}

static RTS_RESULT InsertUsedBlockToPool(RTS_PCB *p, RTS_BCB *prev, RTS_BCB *b)
{
    PoolEnter(p);
    InsertAfter(p, prev, b);
    PoolLeave(p);
    return ERR_OK;
}

static RTS_RESULT AppendUsedBlockToPool(RTS_PCB *p, RTS_BCB *b)
{
    PoolEnter(p);
    InsertAfter(p, p->pTail, b);
    PoolLeave(p);
    return ERR_OK;
}

/* The block's own pBCB stays as it is, so a reader standing on it can go on. */
static RTS_RESULT RemoveUsedBlockFromPool(RTS_PCB *p, RTS_BCB *b)
{
    RTS_BCB *prev, *cur;
    RTS_RESULT r = ERR_OK;
    PoolEnter(p);
    cur = Head(p);
    if (cur == b)
    {
        SetHead(p, Next(b));
        if (Head(p) == NULL)
            p->pTail = NULL;
    }
    else
    {
        for (prev = cur; prev != NULL && Next(prev) != b; prev = Next(prev))
            ;
        if (prev == NULL)
            r = ERR_PARAMETER;
        else
        {
            SetNext(prev, Next(b));
            if (p->pTail == b)
                p->pTail = prev;
        }
    }
    PoolLeave(p);
    return r;
}

RTS_RESULT MemPoolAddUsedBlock(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return InsertUsedBlockToPool(HEADER(pBlock)->pPCB, NULL, HEADER(pBlock));
}

RTS_RESULT MemPoolAppendUsedBlock(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return AppendUsedBlockToPool(HEADER(pBlock)->pPCB, HEADER(pBlock));
}

RTS_RESULT MemPoolInsertUsedBlock(void *pPrevBlock, void *pBlock)
{
    RTS_PCB *p;
    if (pBlock == NULL || (p = HEADER(pBlock)->pPCB) == NULL)
        return ERR_PARAMETER;
    if (pPrevBlock != NULL && HEADER(pPrevBlock)->pPCB != p)
        return ERR_PARAMETER;
    return InsertUsedBlockToPool(p, pPrevBlock != NULL ? HEADER(pPrevBlock) : NULL, HEADER(pBlock));
}

RTS_RESULT MemPoolAddUsedBlockToPool(void *pBlock, RTS_HANDLE hPool)
{
    if (pBlock == NULL || IsBad(hPool))
        return ERR_PARAMETER;
    return InsertUsedBlockToPool((RTS_PCB *)hPool, NULL, HEADER(pBlock));
}

RTS_RESULT MemPoolAppendUsedBlockToPool(void *pBlock, RTS_HANDLE hPool)
{
    if (pBlock == NULL || IsBad(hPool))
        return ERR_PARAMETER;
    return AppendUsedBlockToPool((RTS_PCB *)hPool, HEADER(pBlock));
}

RTS_RESULT MemPoolRemoveUsedBlock(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return RemoveUsedBlockFromPool(HEADER(pBlock)->pPCB, HEADER(pBlock));
}

RTS_RESULT MemPoolRemoveUsedBlockFromPool(void *pBlock, RTS_HANDLE hPool)
{
    if (pBlock == NULL || IsBad(hPool))
        return ERR_PARAMETER;
    return RemoveUsedBlockFromPool((RTS_PCB *)hPool, HEADER(pBlock));
}

/* ---- locking and lookup ---- */

RTS_RESULT MemPoolLock(RTS_HANDLE hMemPool)
{
    if (!InitDone())
        return ERR_NOTINITIALIZED;
    if (IsBad(hMemPool))
        return ERR_PARAMETER;
    if (!HasSem((RTS_PCB *)hMemPool))
        return ERR_NOTIMPLEMENTED;
    return SysSemEnter(((RTS_PCB *)hMemPool)->lock);
}

RTS_RESULT MemPoolUnlock(RTS_HANDLE hMemPool)
{
    if (!InitDone())
        return ERR_NOTINITIALIZED;
    if (IsBad(hMemPool))
        return ERR_PARAMETER;
    if (!HasSem((RTS_PCB *)hMemPool))
        return ERR_NOTIMPLEMENTED;
    return SysSemLeave(((RTS_PCB *)hMemPool)->lock);
}

RTS_RESULT MemPoolLockBlock(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return MemPoolLock(HEADER(pBlock)->pPCB);
}

RTS_RESULT MemPoolUnlockBlock(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return MemPoolUnlock(HEADER(pBlock)->pPCB);
}

RTS_RESULT MemPoolIsValidBlock(RTS_HANDLE hMemPool, void *pBlock)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    if (IsBad(hMemPool) || pBlock == NULL)
        return ERR_PARAMETER;
    PoolEnter(p);
    for (b = Head(p); b != NULL; b = Next(b))
        if (USER(b) == pBlock)
            return ERR_OK; /* the caller unlocks */
    PoolLeave(p);
    return ERR_FAILED;
}

void *MemPoolFindBlock(RTS_HANDLE hMemPool, RTS_SIZE ulOffset, RTS_SIZE ulSize, const void *pToFind,
                       RTS_RESULT *pResult)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    if (IsBad(hMemPool) || pToFind == NULL || ulOffset + ulSize > p->ulBlockSize)
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    PoolEnter(p);
    for (b = Head(p); b != NULL; b = Next(b))
        if (memcmp((RTS_UI8 *)USER(b) + ulOffset, pToFind, ulSize) == 0)
        {
            PoolLeave(p);
            SetResult(pResult, ERR_OK);
            return USER(b);
        }
    PoolLeave(p);
    SetResult(pResult, ERR_PARAMETER);
    return NULL;
}

void *MemPoolGetFirstBlock(RTS_HANDLE hMemPool, RTS_RESULT *pResult)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    if (IsBad(hMemPool))
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    PoolEnter(p);
    b = Head(p);
    PoolLeave(p);
    SetResult(pResult, b != NULL ? ERR_OK : ERR_NO_OBJECT);
    return b != NULL ? USER(b) : NULL;
}

void *MemPoolGetNextBlock(RTS_HANDLE hMemPool, void *pPrevBlock, RTS_RESULT *pResult)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    if (IsBad(hMemPool) || pPrevBlock == NULL)
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    PoolEnter(p);
    b = Next(HEADER(pPrevBlock));
    PoolLeave(p);
    SetResult(pResult, ERR_OK);
    return b != NULL ? USER(b) : NULL;
}

/* ---- reader-safe operations ---- */

static RTS_RESULT AddRef(RTS_HANDLE hMemPool, RTS_I32 delta)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    if (!InitDone())
        return ERR_NOTINITIALIZED;
    if (IsBad(hMemPool))
        return ERR_PARAMETER;
    PoolEnter(p);
    (void)SysCpuAtomicAdd(&p->nRefCount, delta, NULL);
    PoolLeave(p);
    return ERR_OK;
}

RTS_RESULT MemPoolAddRef_LF(RTS_HANDLE hMemPool)
{
    return AddRef(hMemPool, 1);
}

RTS_RESULT MemPoolReleaseRef_LF(RTS_HANDLE hMemPool)
{
    return AddRef(hMemPool, -1);
}

static RTS_I32 RefCount(RTS_PCB *p)
{
    return __atomic_load_n(&p->nRefCount, __ATOMIC_ACQUIRE);
}

RTS_RESULT MemPoolLock_LF(RTS_HANDLE hMemPool)
{
    RTS_RESULT r = MemPoolLock(hMemPool);
    if (r == ERR_OK && RefCount((RTS_PCB *)hMemPool) > 0)
        return ERR_READERS_ACTIVE; /* locked all the same */
    return r;
}

RTS_RESULT MemPoolUnlock_LF(RTS_HANDLE hMemPool)
{
    return MemPoolUnlock(hMemPool);
}

static RTS_RESULT RemoveLF(RTS_PCB *p, RTS_BCB *b)
{
    RTS_RESULT r;
    PoolEnter(p);
    if (RefCount(p) == 0)
        r = RemoveUsedBlockFromPool(p, b);
    else
    {
        /* readers may stand on it: only mark it */
        __atomic_or_fetch(&b->flags, MEM_BLOCK_DELETED, __ATOMIC_RELEASE);
        r = ERR_PENDING;
    }
    PoolLeave(p);
    return r;
}

RTS_RESULT MemPoolRemoveUsedBlock_LF(void *pBlock)
{
    if (pBlock == NULL || HEADER(pBlock)->pPCB == NULL)
        return ERR_PARAMETER;
    return RemoveLF(HEADER(pBlock)->pPCB, HEADER(pBlock));
}

RTS_RESULT MemPoolRemoveUsedBlockFromPool_LF(void *pBlock, RTS_HANDLE hPool)
{
    if (pBlock == NULL || IsBad(hPool))
        return ERR_PARAMETER;
    return RemoveLF((RTS_PCB *)hPool, HEADER(pBlock));
}

RTS_RESULT MemPoolPutBlock_LF(void *pBlock, void *pParam)
{
    RTS_PCB *p;
    if (pBlock == NULL || (p = HEADER(pBlock)->pPCB) == NULL)
        return ERR_PARAMETER;
    if (p->pfDeleteFunction != NULL)
        p->pfDeleteFunction(pBlock, pParam);
    return MemPoolPutBlock(pBlock);
}

RTS_RESULT MemPoolIsValidBlock_LF(RTS_HANDLE hMemPool, void *pBlock)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_BCB *b;
    RTS_RESULT r;
    if (IsBad(hMemPool) || pBlock == NULL)
        return ERR_PARAMETER;
    r = MemPoolAddRef_LF(hMemPool);
    if (r != ERR_OK)
        return r;
    for (b = Head(p); b != NULL; b = Next(b))
        if (USER(b) == pBlock && !(__atomic_load_n(&b->flags, __ATOMIC_ACQUIRE) & MEM_BLOCK_DELETED))
            return ERR_OK; /* the reference stays with the caller */
    (void)MemPoolReleaseRef_LF(hMemPool);
    return ERR_PARAMETER;
}

RTS_RESULT MemPoolReleaseBlocks(RTS_HANDLE hMemPool, int bOnlyDeletedBlocks, void *pParam)
{
    RTS_PCB *p = (RTS_PCB *)hMemPool;
    RTS_RESULT result = ERR_PENDING;
    if (!InitDone())
        return ERR_NOTINITIALIZED;
    if (IsBad(hMemPool))
        return ERR_PARAMETER;
    PoolEnter(p);
    if (RefCount(p) == 0 && Head(p) != NULL)
    {
        RTS_BCB *b = Head(p);
        result = ERR_OK;
        while (b != NULL)
        {
            RTS_BCB *next = Next(b);
            if (!bOnlyDeletedBlocks || (__atomic_load_n(&b->flags, __ATOMIC_ACQUIRE) & MEM_BLOCK_DELETED))
            {
                RTS_RESULT r = RemoveLF(p, b);
                if (r == ERR_OK)
                    (void)MemPoolPutBlock_LF(USER(b), pParam);
                else if (result == ERR_OK)
                    result = r;
            }
            b = next;
        }
    }
    PoolLeave(p);
    return result;
}
