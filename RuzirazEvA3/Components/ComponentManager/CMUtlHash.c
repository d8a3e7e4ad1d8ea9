/* CMUtlHash.c: chained hash tables, managed strings, the argument tokenizer, binary search. */
#include "CMLock.h"
#include "CMUtils.h"
#include "SysMem.h"

#include <string.h>

/* ---- hash tables ---- */

static const RTS_UI8 *EntryKey(const CMUtlHashEntry *e)
{
    return (e->flags & CMUTL_HASH_KEY_INLINE) ? (const RTS_UI8 *)&e->key.type.integer : e->key.type.pString;
}

/* Key byte i goes into byte (i mod 4) of the number, least significant first; on this
   little-endian machine a 4-byte key reads as its own 32-bit value. */
static RTS_SIZE HashIndex(const CMUtlHashTable *t, const void *pKey, RTS_SIZE keyLen)
{
    const RTS_UI8 *k = (const RTS_UI8 *)pKey;
    RTS_UI32 h = 0;
    RTS_SIZE i;
    for (i = 0; i < keyLen; i++)
        h ^= (RTS_UI32)k[i] << (8u * (i % 4u));
    return (RTS_SIZE)(h % (RTS_UI32)t->sNumHashEntries);
}

static void Lock(CMUtlHashTable *t)
{
    if (!(t->flagsTable & CMUTL_HASH_NO_LOCK))
        (void)CMLockEnter(t->hSync); /* no locking while the manager has locks switched off */
}

static void Unlock(CMUtlHashTable *t)
{
    if (!(t->flagsTable & CMUTL_HASH_NO_LOCK))
        (void)CMLockLeave(t->hSync);
}

RTS_RESULT CMUtlHashCreate3(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                            RTS_UI32 ui32Flags, const char *pszComponentName)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE i;
    if (pHashTable == NULL || sNumHashEntries == 0)
        return ERR_PARAMETER;
    memset(pHashTable, 0, sizeof(*pHashTable));
    pHashTable->hSync = RTS_INVALID_HANDLE;
    if (!(ui32Flags & CMUTL_HASH_NO_LOCK))
    {
        pHashTable->hSync = CMLockCreate(&r);
        if (pHashTable->hSync == RTS_INVALID_HANDLE)
            return r != ERR_OK ? r : ERR_NOMEMORY;
    }
    pHashTable->pszComponentName = pszComponentName;
    pHashTable->sNumHashEntries = sNumHashEntries;
    pHashTable->flagsTable = ui32Flags;
    if (pHashTableBuffer != NULL)
        pHashTable->ppTable = pHashTableBuffer;
    else
    {
        pHashTable->ppTable = (CMUtlHashEntry **)SysMemAllocData(pszComponentName,
                                                                  sNumHashEntries * sizeof(CMUtlHashEntry *), &r);
        if (pHashTable->ppTable == NULL)
        {
            (void)CMLockDelete(pHashTable->hSync);
            pHashTable->hSync = RTS_INVALID_HANDLE;
            return ERR_NOMEMORY;
        }
        pHashTable->flagsTable |= CMUTL_HASH_TABLE_ALLOCATED;
    }
    for (i = 0; i < sNumHashEntries; i++)
        pHashTable->ppTable[i] = NULL;
    return ERR_OK;
}

RTS_RESULT CMUtlHashCreate2(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                            const char *pszComponentName)
{
    return CMUtlHashCreate3(pHashTable, sNumHashEntries, pHashTableBuffer, 0, pszComponentName);
}

RTS_RESULT CMUtlHashCreate(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, const char *pszComponentName)
{
    return CMUtlHashCreate3(pHashTable, sNumHashEntries, NULL, 0, pszComponentName);
}

static RTS_RESULT RemoveAll(CMUtlHashEntry *pEntry, RTS_UINTPTR userData)
{
    (void)CMUtlHashRemove((CMUtlHashTable *)userData, pEntry);
    return ERR_OK;
}

RTS_RESULT CMUtlHashDelete(CMUtlHashTable *pHashTable)
{
    RTS_RESULT r = ERR_OK;
    if (pHashTable == NULL || pHashTable->ppTable == NULL)
        return ERR_PARAMETER;
    (void)CMUtlHashIterate(pHashTable, RemoveAll, (RTS_UINTPTR)pHashTable);
    if (!(pHashTable->flagsTable & CMUTL_HASH_NO_LOCK))
        (void)CMLockDelete(pHashTable->hSync);
    pHashTable->hSync = RTS_INVALID_HANDLE;
    if (pHashTable->flagsTable & CMUTL_HASH_TABLE_ALLOCATED)
        r = SysMemFreeData(pHashTable->pszComponentName, pHashTable->ppTable);
    pHashTable->ppTable = NULL;
    pHashTable->flagsTable &= ~CMUTL_HASH_TABLE_ALLOCATED;
    return r;
}

CMUtlHashEntry *CMUtlHashSearchInternal(CMUtlHashTable *pHashTable, RTS_SIZE hashIndex, const void *pKey,
                                        RTS_SIZE keyLen, CMUtlHashEntry **ppPrev, RTS_RESULT *pResult)
{
    CMUtlHashEntry *prev = NULL, *e;
    for (e = pHashTable->ppTable[hashIndex]; e != NULL; prev = e, e = e->pNext)
    {
        if (e->key.keyLen == keyLen && memcmp(EntryKey(e), pKey, keyLen) == 0)
        {
            if (ppPrev != NULL)
                *ppPrev = prev;
            if (pResult != NULL)
                *pResult = ERR_OK;
            return e;
        }
    }
    if (ppPrev != NULL)
        *ppPrev = prev;
    if (pResult != NULL)
        *pResult = ERR_NO_OBJECT;
    return NULL;
}

CMUtlHashEntry *CMUtlHashSearch(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen, RTS_RESULT *pResult)
{
    CMUtlHashEntry *e;
    if (pHashTable == NULL || pHashTable->ppTable == NULL || pKey == NULL || keyLen == 0)
    {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return NULL;
    }
    Lock(pHashTable);
    e = CMUtlHashSearchInternal(pHashTable, HashIndex(pHashTable, pKey, keyLen), pKey, keyLen, NULL, pResult);
    Unlock(pHashTable);
    return e;
}

RTS_RESULT CMUtlHashInsert2(CMUtlHashTable *pHashTable, CMUtlHashEntry *pNewEntry, const void *pKey,
                            RTS_SIZE keyLen, int bCopyKey, void *pData)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE idx;
    CMUtlHashEntry *e, *last = NULL;
    if (pHashTable == NULL || pHashTable->ppTable == NULL || pKey == NULL || keyLen == 0)
        return ERR_PARAMETER;
    idx = HashIndex(pHashTable, pKey, keyLen);
    Lock(pHashTable);
    if (CMUtlHashSearchInternal(pHashTable, idx, pKey, keyLen, &last, NULL) != NULL)
    {
        Unlock(pHashTable);
        return ERR_DUPLICATE;
    }
    if (pNewEntry != NULL)
    {
        e = pNewEntry;
        memset(e, 0, sizeof(*e));
    }
    else
    {
        e = (CMUtlHashEntry *)SysMemAllocData(pHashTable->pszComponentName, sizeof(*e), &r);
        if (e == NULL)
        {
            Unlock(pHashTable);
            return ERR_NOMEMORY;
        }
        e->flags = CMUTL_HASH_ENTRY_ALLOCATED;
    }
    e->pData = pData;
    e->key.keyLen = keyLen;
    if (keyLen <= sizeof(e->key.type.integer) && bCopyKey)
    {
        memcpy(&e->key.type.integer, pKey, keyLen);
        e->flags |= CMUTL_HASH_KEY_INLINE;
    }
    else if (bCopyKey)
    {
        e->key.type.pString = (RTS_UI8 *)SysMemAllocData(pHashTable->pszComponentName, keyLen, &r);
        if (e->key.type.pString == NULL)
        {
            if (e->flags & CMUTL_HASH_ENTRY_ALLOCATED)
                (void)SysMemFreeData(pHashTable->pszComponentName, e);
            Unlock(pHashTable);
            return ERR_NOMEMORY;
        }
        memcpy(e->key.type.pString, pKey, keyLen);
        e->flags |= CMUTL_HASH_KEY_POINTER | CMUTL_HASH_KEY_COPIED;
    }
    else
    {
        e->key.type.pString = (RTS_UI8 *)pKey;
        e->flags |= CMUTL_HASH_KEY_POINTER;
    }
    e->pNext = NULL;
    if (last == NULL)
        pHashTable->ppTable[idx] = e;
    else
        last->pNext = e;
    Unlock(pHashTable);
    return ERR_OK;
}

RTS_RESULT CMUtlHashInsert(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen, int bCopyKey,
                           void *pData)
{
    return CMUtlHashInsert2(pHashTable, NULL, pKey, keyLen, bCopyKey, pData);
}

RTS_RESULT CMUtlHashRemove(CMUtlHashTable *pHashTable, CMUtlHashEntry *pEntry)
{
    RTS_SIZE idx;
    CMUtlHashEntry *prev = NULL, *e;
    if (pHashTable == NULL || pHashTable->ppTable == NULL || pEntry == NULL)
        return ERR_PARAMETER;
    Lock(pHashTable);
    idx = HashIndex(pHashTable, EntryKey(pEntry), pEntry->key.keyLen);
    for (e = pHashTable->ppTable[idx]; e != NULL && e != pEntry; prev = e, e = e->pNext)
        ;
    if (e == NULL)
    {
        Unlock(pHashTable);
        return ERR_NO_OBJECT;
    }
    if (prev == NULL)
        pHashTable->ppTable[idx] = e->pNext;
    else
        prev->pNext = e->pNext;
    Unlock(pHashTable);
    if (e->flags & CMUTL_HASH_KEY_COPIED)
        (void)SysMemFreeData(pHashTable->pszComponentName, e->key.type.pString);
    if (e->flags & CMUTL_HASH_ENTRY_ALLOCATED)
        return SysMemFreeData(pHashTable->pszComponentName, e);
    return ERR_OK;
}

RTS_RESULT CMUtlHashRemove2(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen)
{
    RTS_RESULT r;
    CMUtlHashEntry *e;
    if (pHashTable == NULL || pHashTable->ppTable == NULL || pKey == NULL || keyLen == 0)
        return ERR_PARAMETER;
    Lock(pHashTable);
    e = CMUtlHashSearchInternal(pHashTable, HashIndex(pHashTable, pKey, keyLen), pKey, keyLen, NULL, &r);
    r = e != NULL ? CMUtlHashRemove(pHashTable, e) : ERR_NO_OBJECT;
    Unlock(pHashTable);
    return r;
}

RTS_RESULT CMUtlHashIterate(CMUtlHashTable *pHashTable, PF_HASHENTRY_CALLBACK pfCallback, RTS_UINTPTR userData)
{
    RTS_SIZE i;
    if (pHashTable == NULL || pHashTable->ppTable == NULL || pfCallback == NULL)
        return ERR_PARAMETER;
    Lock(pHashTable);
    for (i = 0; i < pHashTable->sNumHashEntries; i++)
    {
        CMUtlHashEntry *e = pHashTable->ppTable[i];
        while (e != NULL)
        {
            CMUtlHashEntry *next = e->pNext; /* the callback may remove e */
            if (pfCallback(e, userData) != ERR_OK)
            {
                Unlock(pHashTable);
                return ERR_OK;
            }
            e = next;
        }
    }
    Unlock(pHashTable);
    return ERR_OK;
}

/* ---- managed strings ---- */

static char *Text(RTS_STRING_CLASS *s)
{
    return (s->ulFlags & RTS_STRING_FLAG_HEAP) ? s->name.psz : s->name.sz;
}

RTS_RESULT CMStringCreate3(RTS_STRING_CLASS *pString, const char *pszComponentName, RTS_SIZE nMaxSize,
                           int bAllocDynamic)
{
    RTS_RESULT r = ERR_OK;
    if (pString == NULL)
        return ERR_PARAMETER;
    memset(pString, 0, sizeof(*pString));
    if (nMaxSize > RTS_STRING_INLINE_SIZE || bAllocDynamic)
    {
        RTS_SIZE size = nMaxSize > 0 ? nMaxSize : 1;
        pString->name.psz = (char *)SysMemAllocData(pszComponentName, size, &r);
        if (pString->name.psz == NULL)
            return ERR_NOMEMORY;
        pString->ulFlags = RTS_STRING_FLAG_HEAP;
        pString->size = size;
    }
    else
    {
        pString->ulFlags = RTS_STRING_FLAG_INLINE;
        pString->size = RTS_STRING_INLINE_SIZE;
    }
    pString->ulFlags |= RTS_STRING_FLAG_CREATED;
    pString->pszComponentName = pszComponentName;
    return ERR_OK;
}

RTS_RESULT CMStringCreate2(RTS_STRING_CLASS *pString, const char *pszComponentName, const char *pszInit,
                           int bAllocDynamic)
{
    RTS_RESULT r = CMStringCreate3(pString, pszComponentName, pszInit != NULL ? strlen(pszInit) + 1 : 0, bAllocDynamic);
    if (r != ERR_OK || pszInit == NULL)
        return r;
    return CMUtlSafeStrCpy(Text(pString), pString->size, pszInit);
}

RTS_RESULT CMStringCreate(RTS_STRING_CLASS *pString, const char *pszComponentName, const char *pszInit)
{
    return CMStringCreate2(pString, pszComponentName, pszInit, 0);
}

RTS_RESULT CMStringDelete(RTS_STRING_CLASS *pString)
{
    if (pString == NULL)
        return ERR_PARAMETER;
    if ((pString->ulFlags & RTS_STRING_FLAG_HEAP) && pString->name.psz != NULL)
        (void)SysMemFreeData(pString->pszComponentName, pString->name.psz);
    memset(pString, 0, sizeof(*pString));
    return ERR_OK;
}

RTS_RESULT CMStringExtend(RTS_STRING_CLASS *pString, RTS_SIZE size)
{
    RTS_RESULT r = ERR_OK;
    char *p;
    if (pString == NULL)
        return ERR_PARAMETER;
    if (pString->size >= size)
        return ERR_OK;
    p = (char *)SysMemAllocData(pString->pszComponentName, size, &r);
    if (p == NULL)
        return ERR_NOMEMORY;
    (void)CMUtlSafeStrCpy(p, size, Text(pString));
    if (pString->ulFlags & RTS_STRING_FLAG_HEAP)
        (void)SysMemFreeData(pString->pszComponentName, pString->name.psz);
    pString->name.psz = p;
    pString->ulFlags = (pString->ulFlags & ~RTS_STRING_FLAG_INLINE) | RTS_STRING_FLAG_HEAP;
    pString->size = size;
    return ERR_OK;
}

RTS_RESULT CMStringCopy(RTS_STRING_CLASS *pString, const char *pszSrc, RTS_SIZE nSrcLen)
{
    RTS_SIZE len;
    RTS_RESULT r;
    if (pString == NULL || pszSrc == NULL)
        return ERR_PARAMETER;
    len = strlen(pszSrc);
    if (nSrcLen < len)
        len = nSrcLen;
    r = CMStringExtend(pString, len + 1);
    if (r != ERR_OK)
        return r;
    return CMUtlSafeStrCpy(Text(pString), pString->size, pszSrc);
}

RTS_RESULT CMStringCopy2(RTS_STRING_CLASS *pString, const char *pszSrc)
{
    RTS_RESULT r;
    if (pString == NULL || pszSrc == NULL)
        return ERR_PARAMETER;
    r = CMStringExtend(pString, strlen(pszSrc) + 1);
    if (r != ERR_OK)
        return r;
    (void)CMUtlSafeStrCpy(Text(pString), pString->size, pszSrc);
    return ERR_OK;
}

RTS_RESULT CMStringCat(RTS_STRING_CLASS *pString, const char *pszToAdd)
{
    RTS_RESULT r;
    if (pString == NULL || pszToAdd == NULL)
        return ERR_PARAMETER;
    r = CMStringExtend(pString, strlen(Text(pString)) + strlen(pszToAdd) + 1);
    if (r != ERR_OK)
        return r;
    return CMUtlSafeStrCat(Text(pString), pString->size, pszToAdd);
}

/* ---- tokenizer ---- */

RTS_RESULT CMUtlArgumentTokenizer(char *pszArguments, char **paszArgumentList, RTS_SIZE *pNumArguments,
                                  const char *pszDelim)
{
    const RTS_SIZE countOnly = ~(RTS_SIZE)0;
    RTS_SIZE slots, i, count = 0;
    char delim;
    char *p, *end;
    if (pszArguments == NULL || pNumArguments == NULL)
        return ERR_PARAMETER;
    if (paszArgumentList == NULL && *pNumArguments != countOnly)
        return ERR_PARAMETER;
    if (pszDelim == NULL)
        pszDelim = " ";
    if (strlen(pszDelim) != 1)
        return ERR_PARAMETER;
    delim = pszDelim[0];
    slots = *pNumArguments;
    if (pszArguments[0] == '\0' || slots == 0)
    {
        *pNumArguments = 0;
        return ERR_OK;
    }
    p = pszArguments;
    while (*p == ' ')
        p++;
    end = p + strlen(p);
    while (end > p && end[-1] == ' ')
        *--end = '\0';
    while (end > p && end[-1] == delim)
        *--end = '\0';
    for (i = 0; i < slots; i++)
    {
        char *start, *next, *shown;
        while (*p == delim)
            p++;
        start = p;
        next = strchr(start, delim);
        shown = start;
        while (*shown == ' ' || *shown == '\t')
            shown++;
        if (paszArgumentList != NULL)
            paszArgumentList[i] = shown;
        if ((next != NULL ? (RTS_SIZE)(next - shown) : strlen(shown)) > 0)
            count++;
        if (next == NULL || i + 1 == slots)
            break; /* the last slot keeps the rest of the text */
        if (paszArgumentList != NULL)
            *next = '\0';
        p = next + 1;
    }
    *pNumArguments = count;
    return ERR_OK;
}

/* ---- binary search ---- */

RTS_SIZE CMUtlBinarySearch_UI32(const RTS_UI8 *pui8SearchArray, RTS_SIZE siSearchArraySize,
                                RTS_SIZE siSearchElementSize, RTS_SIZE siSearchElementKeyOffset, RTS_SIZE siMin,
                                RTS_UI32 ui32Key, RTS_RESULT *pResult)
{
    const RTS_SIZE none = ~(RTS_SIZE)0;
    RTS_SIZE n, low, high;
    if (pui8SearchArray == NULL || siSearchElementSize == 0 || siSearchArraySize < siSearchElementSize ||
        siSearchElementKeyOffset + sizeof(RTS_UI32) > siSearchElementSize)
    {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return none;
    }
    n = siSearchArraySize / siSearchElementSize;
    low = siMin;
    high = n - 1;
    while (low <= high && low < n)
    {
        RTS_SIZE mid = low + (high - low) / 2;
        RTS_UI32 k;
        memcpy(&k, pui8SearchArray + mid * siSearchElementSize + siSearchElementKeyOffset, sizeof(k));
        if (k == ui32Key)
        {
            if (pResult != NULL)
                *pResult = ERR_OK;
            return mid;
        }
        if (k < ui32Key)
            low = mid + 1;
        else
        {
            if (mid == 0)
                break;
            high = mid - 1;
        }
    }
    if (pResult != NULL)
        *pResult = ERR_NO_OBJECT;
    return none;
}
