/* MemPoolHash.c: hashed pools. Each block handed out gets a numeric handle (1, 2, ...) and is
 * found again through a hash table keyed by that handle. */
#include "CmpMemPool.h"
#include "MemPoolInternal.h"
#include "SysCpuHandling.h"
#include "SysSem.h"

#include <string.h>

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* A live record of the component's own pool. */
static MemPoolHashTable *Table(RTS_HANDLE h)
{
    RTS_HANDLE records = g_CmpMemPool.hMemPoolHashTables;
    if (RTS_HANDLE_IS_BAD(h) || RTS_HANDLE_IS_BAD(records))
        return NULL;
    if (MemPoolIsValidBlock(records, h) != ERR_OK)
        return NULL;
    /* the check left the records pool locked */
    if (!RTS_HANDLE_IS_BAD(((RTS_PCB *)records)->lock))
        (void)SysSemLeave(((RTS_PCB *)records)->lock);
    return (MemPoolHashTable *)h;
}

RTS_HANDLE MemPoolCreateHashTable2(RTS_HANDLE hMemPool, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                                   const char *pszComponentName, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    MemPoolHashTable *t;
    if (RTS_HANDLE_IS_BAD(hMemPool) || pszComponentName == NULL || sNumHashEntries == 0)
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    if (RTS_HANDLE_IS_BAD(g_CmpMemPool.hMemPoolHashTables))
    {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    t = (MemPoolHashTable *)MemPoolGetBlock2(g_CmpMemPool.hMemPoolHashTables, 1, "CmpMemPool", &r);
    if (t == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    t->hMemPool = RTS_INVALID_HANDLE;
    /* A table that cannot be set up is not handed out: it could never give a block. */
    r = CMUtlHashCreate2(&t->hashTable, sNumHashEntries, pHashTableBuffer, pszComponentName);
    if (r != ERR_OK)
    {
        (void)MemPoolPutBlock(t);
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    t->hMemPool = hMemPool;
    t->i32AllocCount = 0;
    (void)MemPoolAppendUsedBlock(t);
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)t;
}

RTS_HANDLE MemPoolCreateHashTable(RTS_HANDLE hMemPool, RTS_SIZE sNumHashEntries, const char *pszComponentName,
                                  RTS_RESULT *pResult)
{
    return MemPoolCreateHashTable2(hMemPool, sNumHashEntries, NULL, pszComponentName, pResult);
}

RTS_RESULT MemPoolDeleteHashTable(RTS_HANDLE hMemPoolHashTable)
{
    MemPoolHashTable *t = Table(hMemPoolHashTable);
    RTS_RESULT r;
    if (t == NULL)
        return ERR_PARAMETER;
    r = CMUtlHashDelete(&t->hashTable);
    (void)MemPoolRemoveUsedBlock(t);
    (void)MemPoolPutBlock(t);
    return r;
}

RTS_I32 MemPoolGetBlockHashed2(RTS_HANDLE hMemPoolHashTable, RTS_SIZE nNumOfNewElements, RTS_INTPTR offsetHashEntry,
                               RTS_RESULT *pResult)
{
    MemPoolHashTable *t = Table(hMemPoolHashTable);
    RTS_RESULT r = ERR_OK;
    RTS_I32 handle;
    void *pBlock;
    if (t == NULL || RTS_HANDLE_IS_BAD(t->hMemPool))
    {
        SetResult(pResult, ERR_PARAMETER);
        return -1;
    }
    handle = SysCpuAtomicAdd(&t->i32AllocCount, 1, NULL);
    pBlock = MemPoolGetBlock(t->hMemPool, &r);
    if (pBlock == NULL && nNumOfNewElements != 0)
    {
        r = MemPoolExtendDynamic(t->hMemPool, t->hashTable.pszComponentName, nNumOfNewElements);
        if (r == ERR_OK)
            pBlock = MemPoolGetBlock(t->hMemPool, &r);
    }
    if (pBlock == NULL)
    {
        SetResult(pResult, r);
        return -1;
    }
    if (offsetHashEntry < 0)
        r = CMUtlHashInsert(&t->hashTable, &handle, sizeof(handle), 1, pBlock);
    else
        r = CMUtlHashInsert2(&t->hashTable, (CMUtlHashEntry *)((RTS_UI8 *)pBlock + offsetHashEntry), &handle,
                             sizeof(handle), 1, pBlock);
    if (r != ERR_OK)
    {
        (void)MemPoolPutBlock(pBlock); /* not lost: back to its pool */
        SetResult(pResult, r);
        return -1;
    }
    (void)MemPoolAppendUsedBlock(pBlock);
    SetResult(pResult, ERR_OK);
    return handle;
}

RTS_I32 MemPoolGetBlockHashed(RTS_HANDLE hMemPoolHashTable, RTS_SIZE nNumOfNewElements, RTS_RESULT *pResult)
{
    return MemPoolGetBlockHashed2(hMemPoolHashTable, nNumOfNewElements, -1, pResult);
}

void *MemPoolGetBlockByHash(RTS_HANDLE hMemPoolHashTable, RTS_I32 hHash, RTS_RESULT *pResult)
{
    MemPoolHashTable *t = Table(hMemPoolHashTable);
    CMUtlHashEntry *e;
    if (t == NULL || hHash == -1)
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    e = CMUtlHashSearch(&t->hashTable, &hHash, sizeof(hHash), pResult);
    return e != NULL ? e->pData : NULL;
}

RTS_RESULT MemPoolRemoveBlockHashed(RTS_HANDLE hMemPoolHashTable, RTS_I32 hHash)
{
    MemPoolHashTable *t = Table(hMemPoolHashTable);
    RTS_RESULT r = ERR_OK;
    CMUtlHashEntry *e;
    void *pBlock;
    if (t == NULL || hHash == -1)
        return ERR_PARAMETER;
    e = CMUtlHashSearch(&t->hashTable, &hHash, sizeof(hHash), &r);
    if (e == NULL)
        return r;
    pBlock = e->pData;
    (void)CMUtlHashRemove(&t->hashTable, e);
    return MemPoolRemoveUsedBlock_LF(pBlock);
}
