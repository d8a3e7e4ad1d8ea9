/* CmpMemPool.h: pools of fixed-size blocks. A pool handle is the address of its control block,
 * a block handle the address of the block's user data. Every pool has its own recursive lock
 * (once the component has seen CH_INIT_SYSTEM); the _LF operations let readers walk the used
 * list under a reference count instead, with removals deferred while references are held. */
#ifndef CMPMEMPOOL_H
#define CMPMEMPOOL_H

#include "CMUtils.h"
#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PF_MEMBLOCK_DELETEFUNCTION)(void *pBlock, void *pParam);

#define MEM_POOL_STATIC 0x1u
#define MEM_POOL_DYNAMIC 0x2u
#define MEM_POOL_NO_SEMAPHORE 0x10u
#define MEM_BLOCK_DELETED 0x1u

typedef struct tagRTS_PEB
{
    RTS_UI32 options;  /* MEM_POOL_DYNAMIC: from the heap; clear: supplied by the caller */
    struct tagRTS_PEB *pPEB;
} RTS_PEB;

struct tagRTS_PCB;

typedef struct tagRTS_BCB
{
    struct tagRTS_BCB *pBCB;  /* next block: free list or used list */
    struct tagRTS_PCB *pPCB;  /* owning pool */
    RTS_UI32 flags;
    RTS_UI32 alignment;
} RTS_BCB;

typedef struct tagRTS_PCB
{
    RTS_SIZE ulBlockSize;  /* user size, a multiple of 8 */
    PF_MEMBLOCK_DELETEFUNCTION pfDeleteFunction;
    RTS_I32 nRefCount;
    RTS_UI32 options;
    RTS_HANDLE lock;
    RTS_PEB *pPEB;
    RTS_BCB *pBCB;          /* free list */
    RTS_BCB *pBlocksInUse;  /* used list */
    RTS_BCB *pTail;
    RTS_UINTPTR alignment;
} RTS_PCB;

/* Layout: sizes come from the records, so callers size static buffers with these. */
#define MEMPOOL_ALIGN8(n) (((n) + 7u) & ~(RTS_SIZE)7u)
#define MEMPOOL_BLOCK_STRIDE(userSize) (MEMPOOL_ALIGN8(userSize) + sizeof(RTS_BCB))
/* Bytes of a static buffer that holds count blocks of type, at any buffer alignment. */
#define MEMPOOL_STATIC_BUFFER(count, type) (sizeof(RTS_PCB) + 8u + (RTS_SIZE)(count) * MEMPOOL_BLOCK_STRIDE(sizeof(type)))

typedef struct tagMemPoolConfiguration
{
    RTS_UI32 options;
    PF_MEMBLOCK_DELETEFUNCTION pfDeleteFunction;
    union
    {
        struct
        {
            RTS_SIZE ulBlockSize;
            RTS_SIZE ulMemSize;
            void *pMemory;
        } stat;
        struct
        {
            const char *pszComponentName;
            RTS_SIZE ulNumBlocks;
            RTS_SIZE ulBlockSize;
        } dynamic;
    } config;
} MemPoolConfiguration;

typedef struct tagMemPoolHashTable
{
    CMUtlHashTable hashTable;
    RTS_HANDLE hMemPool;
    RTS_I32 i32AllocCount;
} MemPoolHashTable;

RTS_HANDLE MemPoolCreateStatic(RTS_SIZE ulBlockSize, RTS_SIZE ulMemSize, void *pMemory, RTS_RESULT *pResult);
RTS_HANDLE MemPoolCreateDynamic(const char *pszComponentName, RTS_SIZE ulNumBlocks, RTS_SIZE ulBlockSize,
                                RTS_RESULT *pResult);
RTS_HANDLE MemPoolCreate(const MemPoolConfiguration *pConfiguration, RTS_RESULT *pResult);
RTS_RESULT MemPoolExtendDynamic(RTS_HANDLE hMemPool, const char *pszComponentName, RTS_SIZE ulNumBlocks);
RTS_RESULT MemPoolExtendStatic(RTS_HANDLE hMemPool, RTS_SIZE ulMemSize, void *pMemory);
RTS_RESULT MemPoolCreateSyncObject(RTS_HANDLE hPool);
RTS_RESULT MemPoolDeleteSyncObject(RTS_HANDLE hPool);
/* Logs every block still on the used list as a leak, frees heap extensions, the semaphore and
   the control block of a dynamic pool. */
RTS_RESULT MemPoolDelete(RTS_HANDLE hMemPool, const char *pszComponentName);
RTS_RESULT MemPoolCleanup(RTS_HANDLE hMemPool, const char *pszComponentName, int bReleaseSemaphore);

/* Zeroed; not linked into the used list. */
void *MemPoolGetBlock(RTS_HANDLE hMemPool, RTS_RESULT *pResult);
void *MemPoolGetBlock2(RTS_HANDLE hMemPool, int bDynamic, const char *pszComponentName, RTS_RESULT *pResult);
/* The caller has unlinked the block; its user bytes read 0xAA afterwards. */
RTS_RESULT MemPoolPutBlock(void *pBlock);
RTS_PCB *MemPoolGetPCB(RTS_HANDLE hMemPool, RTS_RESULT *pResult);

RTS_RESULT MemPoolAddUsedBlock(void *pBlock);
RTS_RESULT MemPoolAppendUsedBlock(void *pBlock);
RTS_RESULT MemPoolInsertUsedBlock(void *pPrevBlock, void *pBlock);
RTS_RESULT MemPoolAddUsedBlockToPool(void *pBlock, RTS_HANDLE hPool);
RTS_RESULT MemPoolAppendUsedBlockToPool(void *pBlock, RTS_HANDLE hPool);
RTS_RESULT MemPoolRemoveUsedBlock(void *pBlock);
RTS_RESULT MemPoolRemoveUsedBlockFromPool(void *pBlock, RTS_HANDLE hPool);

RTS_RESULT MemPoolLock(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolUnlock(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolLockBlock(void *pBlock);
RTS_RESULT MemPoolUnlockBlock(void *pBlock);
/* 0: a used block of the pool, and the pool stays locked for the caller. */
RTS_RESULT MemPoolIsValidBlock(RTS_HANDLE hMemPool, void *pBlock);
void *MemPoolFindBlock(RTS_HANDLE hMemPool, RTS_SIZE ulOffset, RTS_SIZE ulSize, const void *pToFind,
                       RTS_RESULT *pResult);
void *MemPoolGetFirstBlock(RTS_HANDLE hMemPool, RTS_RESULT *pResult);
void *MemPoolGetNextBlock(RTS_HANDLE hMemPool, void *pPrevBlock, RTS_RESULT *pResult);

RTS_RESULT MemPoolAddRef_LF(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolReleaseRef_LF(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolLock_LF(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolUnlock_LF(RTS_HANDLE hMemPool);
RTS_RESULT MemPoolRemoveUsedBlock_LF(void *pBlock);
RTS_RESULT MemPoolRemoveUsedBlockFromPool_LF(void *pBlock, RTS_HANDLE hPool);
RTS_RESULT MemPoolPutBlock_LF(void *pBlock, void *pParam);
/* 0 with a reference still held (release it with MemPoolReleaseRef_LF). */
RTS_RESULT MemPoolIsValidBlock_LF(RTS_HANDLE hMemPool, void *pBlock);
RTS_RESULT MemPoolReleaseBlocks(RTS_HANDLE hMemPool, int bOnlyDeletedBlocks, void *pParam);

RTS_HANDLE MemPoolCreateHashTable2(RTS_HANDLE hMemPool, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                                   const char *pszComponentName, RTS_RESULT *pResult);
RTS_HANDLE MemPoolCreateHashTable(RTS_HANDLE hMemPool, RTS_SIZE sNumHashEntries, const char *pszComponentName,
                                  RTS_RESULT *pResult);
RTS_RESULT MemPoolDeleteHashTable(RTS_HANDLE hMemPoolHashTable);
/* A numeric handle from 1 up, -1 on failure. The block is on the pool's used list. */
RTS_I32 MemPoolGetBlockHashed2(RTS_HANDLE hMemPoolHashTable, RTS_SIZE nNumOfNewElements, RTS_INTPTR offsetHashEntry,
                               RTS_RESULT *pResult);
RTS_I32 MemPoolGetBlockHashed(RTS_HANDLE hMemPoolHashTable, RTS_SIZE nNumOfNewElements, RTS_RESULT *pResult);
void *MemPoolGetBlockByHash(RTS_HANDLE hMemPoolHashTable, RTS_I32 hHash, RTS_RESULT *pResult);
RTS_RESULT MemPoolRemoveBlockHashed(RTS_HANDLE hMemPoolHashTable, RTS_I32 hHash);

#ifdef __cplusplus
}
#endif

#define CmpMemPool_ITF(X)                                                                                    \
    X(MemPoolCreateStatic) X(MemPoolCreateDynamic) X(MemPoolCreate) X(MemPoolExtendDynamic) X(MemPoolExtendStatic) \
    X(MemPoolCreateSyncObject) X(MemPoolDeleteSyncObject) X(MemPoolDelete) X(MemPoolCleanup) X(MemPoolGetBlock) \
    X(MemPoolGetBlock2) X(MemPoolPutBlock) X(MemPoolGetPCB) X(MemPoolAddUsedBlock) X(MemPoolAppendUsedBlock)    \
    X(MemPoolInsertUsedBlock) X(MemPoolAddUsedBlockToPool) X(MemPoolAppendUsedBlockToPool)                      \
    X(MemPoolRemoveUsedBlock) X(MemPoolRemoveUsedBlockFromPool) X(MemPoolLock) X(MemPoolUnlock)                 \
    X(MemPoolLockBlock) X(MemPoolUnlockBlock) X(MemPoolIsValidBlock) X(MemPoolFindBlock) X(MemPoolGetFirstBlock) \
    X(MemPoolGetNextBlock) X(MemPoolAddRef_LF) X(MemPoolReleaseRef_LF) X(MemPoolLock_LF) X(MemPoolUnlock_LF)    \
    X(MemPoolRemoveUsedBlock_LF) X(MemPoolRemoveUsedBlockFromPool_LF) X(MemPoolPutBlock_LF)                     \
    X(MemPoolIsValidBlock_LF) X(MemPoolReleaseBlocks) X(MemPoolCreateHashTable2) X(MemPoolCreateHashTable)      \
    X(MemPoolDeleteHashTable) X(MemPoolGetBlockHashed2) X(MemPoolGetBlockHashed) X(MemPoolGetBlockByHash)       \
    X(MemPoolRemoveBlockHashed)

/* No function of this component is offered to IEC callers. */
#define CmpMemPool_EXT(X)

RTS_DECLARE_COMPONENT(CmpMemPool)

#endif /* CMPMEMPOOL_H */
