/* CMUtlStr.c: bounded 8-bit strings, numbers and versions, byte arrays, formatting, copies. */
#include "CMUtils.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

RTS_RESULT CMUtlSafeStrCpy(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc)
{
    return CMUtlSafeStrCpy2(pszDest, nDestSize, pszSrc, 3);
}

RTS_RESULT CMUtlSafeStrCpy2(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc, int nCopyMode)
{
    RTS_SIZE n;
    (void)nCopyMode;
    if (pszDest == NULL || nDestSize == 0 || pszSrc == NULL)
        return ERR_PARAMETER;
    n = strnlen(pszSrc, nDestSize);
    if (n >= nDestSize)
    {
        memcpy(pszDest, pszSrc, nDestSize - 1);
        pszDest[nDestSize - 1] = '\0';
        return ERR_BUFFERSIZE;
    }
    memcpy(pszDest, pszSrc, n + 1);
    pszDest[nDestSize - 1] = '\0';
    return ERR_OK;
}

RTS_RESULT CMUtlSafeStrNCpy(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc, RTS_SIZE nBytesCopy)
{
    RTS_SIZE n;
    if (pszDest == NULL || nDestSize == 0 || pszSrc == NULL)
        return ERR_PARAMETER;
    n = strnlen(pszSrc, nBytesCopy);
    if (n > nDestSize - 1)
        n = nDestSize - 1;
    memcpy(pszDest, pszSrc, n);
    pszDest[n] = '\0';
    return nBytesCopy > nDestSize ? ERR_BUFFERSIZE : ERR_OK;
}

RTS_RESULT CMUtlSafeStrCat(char *pszDest, RTS_SIZE nDestSize, const char *pszSrc)
{
    RTS_SIZE have, add, room;
    if (pszDest == NULL || nDestSize == 0 || pszSrc == NULL)
        return ERR_PARAMETER;
    have = strnlen(pszDest, nDestSize);
    add = strlen(pszSrc);
    if (have >= nDestSize - 1)
    {
        pszDest[nDestSize - 1] = '\0';
        return ERR_BUFFERSIZE; /* already full: nothing appended */
    }
    room = nDestSize - 1 - have;
    memcpy(pszDest + have, pszSrc, add < room ? add : room);
    pszDest[have + (add < room ? add : room)] = '\0';
    pszDest[nDestSize - 1] = '\0';
    return have + add + 1 > nDestSize ? ERR_BUFFERSIZE : ERR_OK;
}

RTS_SIZE CMUtlStrLen(const char *str)
{
    return str != NULL ? strlen(str) : 0;
}

RTS_SIZE CMUtlStrNLen(const char *str, RTS_SIZE nMaxSize)
{
    return str != NULL ? strnlen(str, nMaxSize) : 0;
}

static int Lower(char c)
{
    return (signed char)tolower((unsigned char)c);
}

int CMUtlStrICmp(const char *pszString1, const char *pszString2)
{
    if (pszString1 == NULL || pszString2 == NULL)
        return -1;
    for (; *pszString1 != '\0' && *pszString2 != '\0'; pszString1++, pszString2++)
        if (Lower(*pszString1) != Lower(*pszString2))
            return Lower(*pszString1) - Lower(*pszString2);
    if (*pszString1 == '\0' && *pszString2 == '\0')
        return 0;
    return *pszString1 != '\0' ? 1 : -1;
}

int CMUtlStrNICmp(const char *pszString1, const char *pszString2, RTS_SIZE n)
{
    RTS_SIZE i;
    if (pszString1 == NULL || pszString2 == NULL)
        return -1;
    for (i = 0; i < n; i++)
    {
        if (pszString1[i] == '\0' || pszString2[i] == '\0')
            return (signed char)pszString1[i] - (signed char)pszString2[i];
        if (Lower(pszString1[i]) != Lower(pszString2[i]))
            return Lower(pszString1[i]) - Lower(pszString2[i]);
    }
    return 0;
}

char *CMUtlStrIStr(const char *pszString, const char *pszStringToFind)
{
    RTS_SIZE n;
    if (pszString == NULL || pszStringToFind == NULL)
        return NULL;
    n = strlen(pszStringToFind);
    for (; *pszString != '\0'; pszString++)
        if (strnlen(pszString, n) == n && CMUtlStrNICmp(pszString, pszStringToFind, n) == 0)
            return (char *)pszString;
    return NULL;
}

char *CMUtlStrRChr(const char *pszString, const char *pszBegin, char cFind)
{
    const char *p;
    if (pszString == NULL || pszBegin == NULL || pszBegin < pszString)
        return NULL;
    for (p = pszBegin;; p--)
    {
        if (*p == cFind)
            return (char *)p;
        if (p == pszString)
            return NULL;
    }
}

char *CMUtlStrrev(char *psz)
{
    RTS_SIZE a, b;
    if (psz == NULL || psz[0] == '\0')
        return psz;
    for (a = 0, b = strlen(psz) - 1; a < b; a++, b--)
    {
        char t = psz[a];
        psz[a] = psz[b];
        psz[b] = t;
    }
    return psz;
}

char *CMUtlSkipWhiteSpace(char *psz)
{
    if (psz == NULL)
        return NULL;
    while (*psz == ' ' || *psz == '\t')
        psz++;
    return psz;
}

char *CMUtlStrlwr(char *pszString)
{
    char *p;
    if (pszString == NULL)
        return NULL;
    for (p = pszString; *p != '\0'; p++)
        *p = (char)tolower((unsigned char)*p);
    return pszString;
}

char *CMUtlStrupr(char *pszString)
{
    char *p;
    if (pszString == NULL)
        return NULL;
    for (p = pszString; *p != '\0'; p++)
        *p = (char)toupper((unsigned char)*p);
    return pszString;
}

char *CMUtlStrToLower(char *psz)
{
    return CMUtlStrlwr(psz);
}

char *CMUtlStrToUpper(char *psz)
{
    return CMUtlStrupr(psz);
}

/* The common number writer: prefix, then the digits of an unsigned magnitude. */
static char *NumberToText(RTS_UI64 magnitude, const char *prefix, char *pszString, RTS_SIZE nMaxLen, int iBase,
                          RTS_RESULT *pResult)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char tmp[72];
    RTS_SIZE n = 0, plen = strlen(prefix);
    RTS_RESULT r = ERR_OK;
    if (pszString == NULL || nMaxLen == 0)
    {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return NULL;
    }
    if (iBase < 2 || iBase > 36)
    {
        if (nMaxLen >= 2)
            strcpy(pszString, "0");
        else
            pszString[0] = '\0';
        r = ERR_PARAMETER;
    }
    else
    {
        do
        {
            tmp[n++] = digits[magnitude % (RTS_UI64)iBase];
            magnitude /= (RTS_UI64)iBase;
        } while (magnitude != 0);
        if (plen + n + 1 > nMaxLen)
        {
            pszString[0] = '\0';
            r = ERR_PARAMETER;
        }
        else
        {
            RTS_SIZE i;
            memcpy(pszString, prefix, plen);
            for (i = 0; i < n; i++)
                pszString[plen + i] = tmp[n - 1 - i];
            pszString[plen + n] = '\0';
        }
    }
    if (pResult != NULL)
        *pResult = r;
    return pszString;
}

char *CMUtlLtoa(RTS_I32 lValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult)
{
    if (iBase == 10 && lValue < 0)
        return NumberToText((RTS_UI64)(-(RTS_I64)lValue), "-", pszString, nMaxLen, iBase, pResult);
    return NumberToText((RTS_UI32)lValue, iBase == 16 ? "0x" : "", pszString, nMaxLen, iBase, pResult);
}

char *CMUtlPtrtoa(RTS_UINTPTR ptrValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult)
{
    return NumberToText((RTS_UI64)ptrValue, iBase == 16 ? "0x" : "", pszString, nMaxLen, iBase, pResult);
}

char *CMUtlUltoa(RTS_UI32 ulValue, char *pszString, RTS_SIZE nMaxLen, int iBase, RTS_RESULT *pResult)
{
    return NumberToText(ulValue, iBase == 16 ? "0x" : "", pszString, nMaxLen, iBase, pResult);
}

RTS_RESULT CMUtlVersionToString(RTS_UI32 ui32Version, char *pszVersion, RTS_SIZE nMaxLen)
{
    return CMUtlsnprintf(pszVersion, nMaxLen, "%d.%d.%d.%d", (int)((ui32Version >> 24) & 0xFF),
                         (int)((ui32Version >> 16) & 0xFF), (int)((ui32Version >> 8) & 0xFF), (int)(ui32Version & 0xFF));
}

RTS_RESULT CMUtlStringToVersion(const char *pszVersion, RTS_UI32 *pui32Version)
{
    int a, b, c, d;
    if (pszVersion == NULL || pui32Version == NULL)
        return ERR_PARAMETER;
    if (sscanf(pszVersion, "%d.%d.%d.%d", &a, &b, &c, &d) < 4)
        return ERR_FAILED;
    *pui32Version = ((RTS_UI32)a << 24) | (((RTS_UI32)b & 0xFFu) << 16) | (((RTS_UI32)c & 0xFFu) << 8) |
                    ((RTS_UI32)d & 0xFFu);
    return ERR_OK;
}

RTS_RESULT CMUtlByteArrayToString(const RTS_UI8 *pData, RTS_SIZE DataSize, char *pszDestination,
                                  RTS_SIZE *pDestinationSize)
{
    static const char hex[] = "0123456789abcdef";
    RTS_SIZE i;
    if (pData == NULL || DataSize == 0 || pszDestination == NULL || pDestinationSize == NULL ||
        *pDestinationSize < 2 * DataSize + 1)
        return ERR_PARAMETER;
    for (i = 0; i < DataSize; i++)
    {
        pszDestination[2 * i] = hex[pData[i] >> 4];
        pszDestination[2 * i + 1] = hex[pData[i] & 0xF];
    }
    pszDestination[2 * DataSize] = '\0';
    *pDestinationSize = 2 * DataSize + 1;
    return ERR_OK;
}

RTS_RESULT CMUtlStringToByteArray(const char *pszData, RTS_UI8 *pDestination, RTS_SIZE *pDestinationSize)
{
    RTS_SIZE len, i;
    if (pszData == NULL || pDestination == NULL || pDestinationSize == NULL)
        return ERR_PARAMETER;
    len = strlen(pszData);
    if (len == 0 || (len & 1u) != 0 || *pDestinationSize < len / 2)
        return ERR_PARAMETER;
    for (i = 0; i < len / 2; i++)
    {
        char pair[3] = {pszData[2 * i], pszData[2 * i + 1], '\0'};
        char *end = NULL;
        unsigned long v = strtoul(pair, &end, 16);
        if (end != pair + 2)
            return ERR_FAILED;
        pDestination[i] = (RTS_UI8)v;
    }
    *pDestinationSize = len / 2;
    return ERR_OK;
}

RTS_RESULT CMUtlvsnprintf(char *pszStr, RTS_SIZE ulStrSize, const char *pszFormat, va_list *pargList)
{
    int n;
    va_list args;
    if (pszStr == NULL || pszFormat == NULL || pargList == NULL || ulStrSize == 0)
        return ERR_PARAMETER;
    va_copy(args, *pargList);
    n = vsnprintf(pszStr, ulStrSize, pszFormat, args);
    va_end(args);
    pszStr[ulStrSize - 1] = '\0';
    return (n < 0 || (RTS_SIZE)n >= ulStrSize) ? ERR_BUFFERSIZE : ERR_OK;
}

RTS_RESULT CMUtlsnprintf(char *pszStr, RTS_SIZE ulStrSize, const char *pszFormat, ...)
{
    RTS_RESULT r;
    va_list args;
    if (pszStr == NULL || pszFormat == NULL)
        return ERR_PARAMETER;
    va_start(args, pszFormat);
    r = CMUtlvsnprintf(pszStr, ulStrSize, pszFormat, &args);
    va_end(args);
    return r;
}

void *CMUtlMemCpy(void *pDest, const void *pSrc, RTS_SIZE ulToCopy)
{
    RTS_UI8 *d = (RTS_UI8 *)pDest;
    const RTS_UI8 *s = (const RTS_UI8 *)pSrc;
    while (ulToCopy > 0 && (((RTS_UINTPTR)d | (RTS_UINTPTR)s) & 3u) != 0)
    {
        *d++ = *s++;
        ulToCopy--;
    }
    while (ulToCopy >= 8)
    {
        RTS_UI32 w[2];
        memcpy(w, s, 8);
        memcpy(d, w, 8);
        d += 8;
        s += 8;
        ulToCopy -= 8;
    }
    while (ulToCopy > 0)
    {
        *d++ = *s++;
        ulToCopy--;
    }
    return pDest;
}

RTS_RESULT CMUtlSafeMemCpy(void *pDest, RTS_SIZE ulDestSize, const void *pSrc, RTS_SIZE ulToCopy)
{
    if (pDest == NULL || pSrc == NULL || ulDestSize < ulToCopy)
        return ERR_PARAMETER;
    CMUtlMemCpy(pDest, pSrc, ulToCopy);
    return ERR_OK;
}

RTS_RESULT CMUtlSafeMemMove(void *pDest, RTS_SIZE ulDestSize, const void *pSrc, RTS_SIZE ulToCopy)
{
    if (pDest == NULL || pSrc == NULL || ulDestSize < ulToCopy)
        return ERR_PARAMETER;
    memmove(pDest, pSrc, ulToCopy);
    return ERR_OK;
}
