/* CMUtils.h: the component manager's utilities without state: bounded 8-bit strings, numbers
 * and versions, wide and RTS_CWCHAR strings, UTF-8, GUIDs, hash tables, managed strings, the
 * argument tokenizer and the binary search.
 *
 * Sizes are always passed and count the terminator; 15 means the output was cut (and is still
 * terminated), 2 a bad parameter. */
#ifndef CMUTILS_H
#define CMUTILS_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- 8-bit strings ---- */
RTS_RESULT CMUtlSafeStrCpy(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc);
RTS_RESULT CMUtlSafeStrCpy2(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc, int nCopyMode);
/* 15 when nBytesCopy exceeds nDestSize, whatever the source's length. */
RTS_RESULT CMUtlSafeStrNCpy(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc, RTS_SIZE nBytesCopy);
RTS_RESULT CMUtlSafeStrCat(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc);
RTS_SIZE CMUtlStrLen(const char *str);
RTS_SIZE CMUtlStrNLen(const char *str, RTS_SIZE nMaxSize);
int CMUtlStrICmp(const char *pszString1, const char *pszString2);
int CMUtlStrNICmp(const char *pszString1, const char *pszString2, RTS_SIZE n);
char *CMUtlStrIStr(const char *pszString, const char *pszStringToFind);
char *CMUtlStrRChr(const char *pszString, const char *pszBegin, char cFind);
char *CMUtlStrrev(char *psz);
char *CMUtlSkipWhiteSpace(char *psz);
char *CMUtlStrlwr(char *pszString);
char *CMUtlStrupr(char *pszString);
char *CMUtlStrToLower(char *psz);
char *CMUtlStrToUpper(char *psz);

/* Numbers to text: digits 0-9 then A-Z; base 16 gets "0x"; only base 10 is signed. */
char *CMUtlLtoa(RTS_I32 lValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult);
char *CMUtlPtrtoa(RTS_UINTPTR ptrValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult);
char *CMUtlUltoa(RTS_UI32 ulValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult);

RTS_RESULT CMUtlVersionToString(RTS_UI32 ui32Version, char *pszVersion, RTS_SIZE nMaxLen);
RTS_RESULT CMUtlStringToVersion(const char *pszVersion, RTS_UI32 *pui32Version);

RTS_RESULT CMUtlByteArrayToString(const RTS_UI8 *pData, RTS_SIZE DataSize, char *pszDestination,
                                  RTS_SIZE *pDestinationSize);
RTS_RESULT CMUtlStringToByteArray(const char *pszData, RTS_UI8 *pDestination, RTS_SIZE *pDestinationSize);

RTS_RESULT CMUtlvsnprintf(char *pszStr, RTS_SIZE ulStrSize, const char *pszFormat, va_list *pargList);
RTS_RESULT CMUtlsnprintf(char *pszStr, RTS_SIZE ulStrSize, const char *pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

void *CMUtlMemCpy(void *pDest, const void *pSrc, RTS_SIZE ulToCopy);
RTS_RESULT CMUtlSafeMemCpy(void *pDest, RTS_SIZE ulDestSize, const void *pSrc, RTS_SIZE ulToCopy);
RTS_RESULT CMUtlSafeMemMove(void *pDest, RTS_SIZE ulDestSize, const void *pSrc, RTS_SIZE ulToCopy);

/* ---- wide strings (UTF-16 units; lengths and sizes count units) ---- */
RTS_SIZE CMUtlwstrlen(const RTS_WCHAR *pwsz);
int CMUtlwstrcmp(const RTS_WCHAR *pwsz1, const RTS_WCHAR *pwsz2);
int CMUtlwstrncmp(const RTS_WCHAR *pwsz1, const RTS_WCHAR *pwsz2, RTS_SIZE nCount);
RTS_RESULT CMUtlwstrcpy(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc);
RTS_RESULT CMUtlwstrncpy(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc, RTS_SIZE n);
RTS_RESULT CMUtlwstrcat(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc);
RTS_WCHAR *CMUtlwstrchr(const RTS_WCHAR *pwsz, RTS_WCHAR w);
RTS_WCHAR *CMUtlwtolower(RTS_WCHAR *pwsz);
RTS_WCHAR *CMUtlwtoupper(RTS_WCHAR *pwsz);
/* 8-bit text is Windows-1252. */
RTS_RESULT CMUtlStrToW(const char *pszSrc, RTS_WCHAR *pwszDest, RTS_SIZE nDestSize);
RTS_RESULT CMUtlWToStr(const RTS_WCHAR *pwszSrc, char *pszDest, RTS_SIZE nDestSize);

/* ---- RTS_CWCHAR strings: one byte per character here ---- */
RTS_SIZE CMUtlcwstrlen(const RTS_CWCHAR *pwsz);
int CMUtlcwstrcmp(const RTS_CWCHAR *pwsz1, const RTS_CWCHAR *pwsz2);
RTS_RESULT CMUtlcwstrcpy(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc);
RTS_RESULT CMUtlcwstrncpy(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc, RTS_SIZE n);
RTS_RESULT CMUtlcwstrcat(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc);
RTS_CWCHAR *CMUtlcwstrchr(const RTS_CWCHAR *pwsz, RTS_CWCHAR w);
RTS_CWCHAR *CMUtlcwtolower(RTS_CWCHAR *pwsz);
RTS_CWCHAR *CMUtlcwtoupper(RTS_CWCHAR *pwsz);
RTS_RESULT CMUtlStrToCW(const char *pszSrc, RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize);
RTS_RESULT CMUtlCWToStr(const RTS_CWCHAR *pwszSrc, char *pszDest, RTS_SIZE nDestSize);

/* ---- UTF-8 ----
 * Invalid input (bad sequences, overlong forms, surrogates, values above U+10FFFF) becomes
 * U+FFFD and the result is 60; 15 when the output did not fit. A terminator is written
 * whenever room for one is left after the output. */
RTS_RESULT CMUtlWToUtf8(const RTS_WCHAR *pwsz, RTS_SIZE wstrLen, char *pUtf8Str, RTS_SIZE bufferSize);
RTS_RESULT CMUtlUtf8ToW(const char *pUtf8Str, RTS_SIZE utf8BufferSize, RTS_WCHAR *pwsz, RTS_SIZE wstrLen);
/* 0 valid UTF-8 up to a zero byte or the size; 72 otherwise. */
RTS_RESULT CMUtlCheckUtf8Encoding(const char *pUtf8Str, RTS_SIZE utf8BufferSize);

/* ---- GUIDs ---- */
typedef struct tagRTS_GUID
{
    RTS_UI32 data1;
    RTS_UI16 data2;
    RTS_UI16 data3;
    RTS_UI8 data4[8];
} RTS_GUID;

RTS_RESULT ForceSwapGUID(RTS_GUID *pguid);
RTS_RESULT CMUtlGUIDToString(const RTS_GUID *pguid, char *pszGUID, RTS_SIZE nMaxLen);
/* Standard, braced or four-32-bit-group text; 54 for anything else. */
RTS_RESULT CMUtlStringToGUID(const char *pszGUID, RTS_GUID *pGuid);

/* ---- hash tables ---- */
#define CMUTL_HASH_TABLE_ALLOCATED 0x1u  /* bucket array from the heap */
#define CMUTL_HASH_NO_LOCK 0x4u          /* the owner serialises */
#define CMUTL_HASH_KEY_INLINE 0x1u       /* key bytes in type.integer */
#define CMUTL_HASH_KEY_POINTER 0x2u      /* key bytes at type.pString */
#define CMUTL_HASH_KEY_COPIED 0x100u     /* pString owned by the entry */
#define CMUTL_HASH_ENTRY_ALLOCATED 0x200u

typedef struct tagCMUtlHaskKey
{
    RTS_SIZE keyLen;
    union
    {
        RTS_UI32 integer;
        RTS_UI8 *pString;
    } type;
} CMUtlHaskKey;

typedef struct tagCMUtlHashEntry
{
    void *pData;
    CMUtlHaskKey key;
    struct tagCMUtlHashEntry *pNext;
    RTS_UI32 flags;
    RTS_UI32 _alignmentDummy;
} CMUtlHashEntry;

typedef struct tagCMUtlHashTable
{
    RTS_HANDLE hSync;
    CMUtlHashEntry **ppTable;
    RTS_SIZE sNumHashEntries;
    const char *pszComponentName;
    RTS_UI32 flagsTable;
} CMUtlHashTable;

typedef RTS_RESULT (*PF_HASHENTRY_CALLBACK)(CMUtlHashEntry *pEntry, RTS_UINTPTR userData);

RTS_RESULT CMUtlHashCreate3(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                            RTS_UI32 ui32Flags, const char *pszComponentName);
RTS_RESULT CMUtlHashCreate2(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, CMUtlHashEntry **pHashTableBuffer,
                            const char *pszComponentName);
RTS_RESULT CMUtlHashCreate(CMUtlHashTable *pHashTable, RTS_SIZE sNumHashEntries, const char *pszComponentName);
RTS_RESULT CMUtlHashDelete(CMUtlHashTable *pHashTable);
CMUtlHashEntry *CMUtlHashSearch(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen, RTS_RESULT *pResult);
CMUtlHashEntry *CMUtlHashSearchInternal(CMUtlHashTable *pHashTable, RTS_SIZE hashIndex, const void *pKey,
                                        RTS_SIZE keyLen, CMUtlHashEntry **ppPrev, RTS_RESULT *pResult);
/* pNewEntry: caller memory for the entry, or null for a heap entry. Without bCopyKey the key
   memory is referenced and must live as long as the entry. 18 when the key is present. */
RTS_RESULT CMUtlHashInsert2(CMUtlHashTable *pHashTable, CMUtlHashEntry *pNewEntry, const void *pKey,
                            RTS_SIZE keyLen, int bCopyKey, void *pData);
RTS_RESULT CMUtlHashInsert(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen, int bCopyKey,
                           void *pData);
RTS_RESULT CMUtlHashRemove(CMUtlHashTable *pHashTable, CMUtlHashEntry *pEntry);
RTS_RESULT CMUtlHashRemove2(CMUtlHashTable *pHashTable, const void *pKey, RTS_SIZE keyLen);
/* Buckets in index order, chains in insertion order; the callback may remove its entry. A
   non-zero callback answer ends the walk; the result stays 0. */
RTS_RESULT CMUtlHashIterate(CMUtlHashTable *pHashTable, PF_HASHENTRY_CALLBACK pfCallback, RTS_UINTPTR userData);

/* ---- managed strings ---- */
#define RTS_STRING_INLINE_SIZE 32
#define RTS_STRING_FLAG_INLINE 0x1u
#define RTS_STRING_FLAG_HEAP 0x2u
#define RTS_STRING_FLAG_CREATED 0x10000u

typedef union
{
    char *psz;
    char sz[RTS_STRING_INLINE_SIZE];
} RTS_STRING_ENTRY;

typedef struct tagRTS_STRING_CLASS
{
    RTS_STRING_ENTRY name;
    RTS_SIZE size;
    const char *pszComponentName;
    RTS_UI32 ulFlags;
    RTS_UI32 _alignment;
} RTS_STRING_CLASS;

RTS_RESULT CMStringCreate3(RTS_STRING_CLASS *pString, const char *pszComponentName, RTS_SIZE nMaxSize,
                           int bAllocDynamic);
RTS_RESULT CMStringCreate2(RTS_STRING_CLASS *pString, const char *pszComponentName, const char *pszInit,
                           int bAllocDynamic);
RTS_RESULT CMStringCreate(RTS_STRING_CLASS *pString, const char *pszComponentName, const char *pszInit);
RTS_RESULT CMStringDelete(RTS_STRING_CLASS *pString);
RTS_RESULT CMStringExtend(RTS_STRING_CLASS *pString, RTS_SIZE size);
RTS_RESULT CMStringCopy(RTS_STRING_CLASS *pString, const char *pszSrc, RTS_SIZE nSrcLen);
RTS_RESULT CMStringCopy2(RTS_STRING_CLASS *pString, const char *pszSrc);
RTS_RESULT CMStringCat(RTS_STRING_CLASS *pString, const char *pszToAdd);

/* ---- tokenizer and binary search ---- */
/* Splits in place into at most *pNumArguments tokens; a null list with *pNumArguments all ones
   only counts. The last slot takes the rest of the text. */
RTS_RESULT CMUtlArgumentTokenizer(char *pszArguments, char **paszArgumentList, RTS_SIZE *pNumArguments,
                                  const char *pszDelim);
/* Records sorted by an unsigned 32-bit key; the all-ones index with 16 when not found. */
RTS_SIZE CMUtlBinarySearch_UI32(const RTS_UI8 *pui8SearchArray, RTS_SIZE siSearchArraySize,
                                RTS_SIZE siSearchElementSize, RTS_SIZE siSearchElementKeyOffset, RTS_SIZE siMin,
                                RTS_UI32 ui32Key, RTS_RESULT *pResult);

#ifdef __cplusplus
}
#endif

#endif /* CMUTILS_H */
