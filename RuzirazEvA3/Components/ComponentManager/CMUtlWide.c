/* CMUtlWide.c: wide and RTS_CWCHAR strings, Windows-1252, UTF-8 and UTF-16, GUID text. */
#include "CMUtils.h"

#include <string.h>

/* Bytes 0x80..0x9F of Windows-1252; the five undefined positions map to themselves. */
static const RTS_WCHAR s_MapWECC[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

/* ---- wide strings ---- */

RTS_SIZE CMUtlwstrlen(const RTS_WCHAR *pwsz)
{
    RTS_SIZE n = 0;
    if (pwsz == NULL)
        return 0;
    while (pwsz[n] != 0)
        n++;
    return n;
}

int CMUtlwstrcmp(const RTS_WCHAR *pwsz1, const RTS_WCHAR *pwsz2)
{
    if (pwsz1 == NULL || pwsz2 == NULL)
        return 0;
    for (; *pwsz1 == *pwsz2; pwsz1++, pwsz2++)
        if (*pwsz1 == 0)
            return 0;
    return (int)*pwsz1 - (int)*pwsz2;
}

int CMUtlwstrncmp(const RTS_WCHAR *pwsz1, const RTS_WCHAR *pwsz2, RTS_SIZE nCount)
{
    RTS_SIZE i = 0;
    if (pwsz1 == NULL || pwsz2 == NULL)
        return 0;
    do
    {
        if (pwsz1[i] != pwsz2[i])
            return (int)pwsz1[i] - (int)pwsz2[i];
        if (pwsz1[i] == 0)
            return 0;
        i++;
    } while (i < nCount);
    return 0;
}

RTS_RESULT CMUtlwstrcpy(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc)
{
    RTS_SIZE i;
    if (pwszDest == NULL || pwszSrc == NULL || nDestSize == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < nDestSize && pwszSrc[i] != 0; i++)
        pwszDest[i] = pwszSrc[i];
    pwszDest[i] = 0;
    return ERR_OK;
}

RTS_RESULT CMUtlwstrncpy(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc, RTS_SIZE n)
{
    RTS_SIZE i;
    if (pwszDest == NULL || pwszSrc == NULL || nDestSize == 0)
        return n != 0 ? ERR_FAILED : ERR_OK;
    for (i = 0; i < n && i + 1 < nDestSize && pwszSrc[i] != 0; i++)
        pwszDest[i] = pwszSrc[i];
    pwszDest[i] = 0;
    return i == n ? ERR_OK : ERR_FAILED;
}

RTS_RESULT CMUtlwstrcat(RTS_WCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_WCHAR *pwszSrc)
{
    RTS_SIZE have, add;
    if (pwszDest == NULL || pwszSrc == NULL)
        return ERR_PARAMETER;
    have = CMUtlwstrlen(pwszDest);
    add = CMUtlwstrlen(pwszSrc);
    if (have + add >= nDestSize)
        return ERR_PARAMETER;
    memcpy(pwszDest + have, pwszSrc, (add + 1) * sizeof(RTS_WCHAR));
    return ERR_OK;
}

RTS_WCHAR *CMUtlwstrchr(const RTS_WCHAR *pwsz, RTS_WCHAR w)
{
    if (pwsz == NULL)
        return NULL;
    for (; *pwsz != 0; pwsz++)
        if (*pwsz == w)
            return (RTS_WCHAR *)pwsz;
    return NULL;
}

RTS_WCHAR *CMUtlwtolower(RTS_WCHAR *pwsz)
{
    RTS_WCHAR *p;
    for (p = pwsz; p != NULL && *p != 0; p++)
        if (*p >= 0x41 && *p <= 0x5A)
            *p = (RTS_WCHAR)(*p + 0x20);
    return pwsz;
}

RTS_WCHAR *CMUtlwtoupper(RTS_WCHAR *pwsz)
{
    RTS_WCHAR *p;
    for (p = pwsz; p != NULL && *p != 0; p++)
        if (*p >= 0x61 && *p <= 0x7A)
            *p = (RTS_WCHAR)(*p - 0x20);
    return pwsz;
}

RTS_RESULT CMUtlStrToW(const char *pszSrc, RTS_WCHAR *pwszDest, RTS_SIZE nDestSize)
{
    RTS_SIZE i;
    if (pszSrc == NULL || pwszDest == NULL || nDestSize == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < nDestSize && pszSrc[i] != '\0'; i++)
    {
        RTS_UI8 b = (RTS_UI8)pszSrc[i];
        pwszDest[i] = (b >= 0x80 && b <= 0x9F) ? s_MapWECC[b - 0x80] : (RTS_WCHAR)b;
    }
    pwszDest[i] = 0;
    return pszSrc[i] != '\0' ? ERR_FAILED : ERR_OK;
}

RTS_RESULT CMUtlWToStr(const RTS_WCHAR *pwszSrc, char *pszDest, RTS_SIZE nDestSize)
{
    RTS_SIZE i;
    if (pwszSrc == NULL || pszDest == NULL || nDestSize == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < nDestSize && pwszSrc[i] != 0; i++)
    {
        RTS_WCHAR w = pwszSrc[i];
        RTS_UI8 b = (RTS_UI8)(w & 0xFF);
        if (w >= 0x80)
        {
            int k;
            for (k = 0; k < 32; k++)
                if (s_MapWECC[k] == w)
                {
                    b = (RTS_UI8)(0x80 + k);
                    break;
                }
        }
        pszDest[i] = (char)b;
    }
    pszDest[i] = '\0';
    return pwszSrc[i] != 0 ? ERR_FAILED : ERR_OK;
}

/* ---- RTS_CWCHAR strings ---- */

RTS_SIZE CMUtlcwstrlen(const RTS_CWCHAR *pwsz)
{
    return pwsz != NULL ? strlen(pwsz) : 0;
}

int CMUtlcwstrcmp(const RTS_CWCHAR *pwsz1, const RTS_CWCHAR *pwsz2)
{
    if (pwsz1 == NULL || pwsz2 == NULL)
        return 0;
    for (; *pwsz1 == *pwsz2; pwsz1++, pwsz2++)
        if (*pwsz1 == '\0')
            return 0;
    return (int)(RTS_UI8)*pwsz1 - (int)(RTS_UI8)*pwsz2;
}

RTS_RESULT CMUtlcwstrcpy(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc)
{
    RTS_SIZE i;
    if (pwszDest == NULL || pwszSrc == NULL || nDestSize == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < nDestSize && pwszSrc[i] != '\0'; i++)
        pwszDest[i] = pwszSrc[i];
    pwszDest[i] = '\0';
    return ERR_OK;
}

RTS_RESULT CMUtlcwstrncpy(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc, RTS_SIZE n)
{
    RTS_SIZE i;
    if (pwszDest == NULL || pwszSrc == NULL || nDestSize == 0)
        return n != 0 ? ERR_FAILED : ERR_OK;
    for (i = 0; i < n && i + 1 < nDestSize && pwszSrc[i] != '\0'; i++)
        pwszDest[i] = pwszSrc[i];
    pwszDest[i] = '\0';
    return i == n ? ERR_OK : ERR_FAILED;
}

RTS_RESULT CMUtlcwstrcat(RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize, const RTS_CWCHAR *pwszSrc)
{
    RTS_SIZE have, add;
    if (pwszDest == NULL || pwszSrc == NULL)
        return ERR_PARAMETER;
    have = strlen(pwszDest);
    add = strlen(pwszSrc);
    if (have + add >= nDestSize)
        return ERR_PARAMETER;
    memcpy(pwszDest + have, pwszSrc, add + 1);
    return ERR_OK;
}

RTS_CWCHAR *CMUtlcwstrchr(const RTS_CWCHAR *pwsz, RTS_CWCHAR w)
{
    if (pwsz == NULL)
        return NULL;
    for (; *pwsz != '\0'; pwsz++)
        if (*pwsz == w)
            return (RTS_CWCHAR *)pwsz;
    return NULL;
}

RTS_CWCHAR *CMUtlcwtolower(RTS_CWCHAR *pwsz)
{
    RTS_CWCHAR *p;
    for (p = pwsz; p != NULL && *p != '\0'; p++)
        if (*p >= 'A' && *p <= 'Z')
            *p = (RTS_CWCHAR)(*p + 0x20);
    return pwsz;
}

RTS_CWCHAR *CMUtlcwtoupper(RTS_CWCHAR *pwsz)
{
    RTS_CWCHAR *p;
    for (p = pwsz; p != NULL && *p != '\0'; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = (RTS_CWCHAR)(*p - 0x20);
    return pwsz;
}

RTS_RESULT CMUtlStrToCW(const char *pszSrc, RTS_CWCHAR *pwszDest, RTS_SIZE nDestSize)
{
    return CMUtlSafeStrCpy(pwszDest, nDestSize, pszSrc);
}

RTS_RESULT CMUtlCWToStr(const RTS_CWCHAR *pwszSrc, char *pszDest, RTS_SIZE nDestSize)
{
    RTS_SIZE i;
    if (pwszSrc == NULL || pszDest == NULL || nDestSize == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < nDestSize && pwszSrc[i] != '\0'; i++)
        pszDest[i] = pwszSrc[i];
    pszDest[i] = '\0';
    return pwszSrc[i] != '\0' ? ERR_FAILED : ERR_OK;
}

/* ---- code points ---- */

#define ENC_UTF8 1
#define ENC_UTF16 2
#define REPLACEMENT 0xFFFDu

static int IsCont(RTS_UI8 b)
{
    return (b & 0xC0u) == 0x80u;
}

/* One code point from the source. UTF-8 accepts only the shortest form of a scalar value:
   overlong forms, surrogates and values above U+10FFFF fail, so they are replaced like any
   other bad input. */
static RTS_UI32 decodeCodepoint(const void *source, RTS_SIZE buffersize, int encoding, RTS_SIZE *pConsumed,
                                RTS_RESULT *pResult)
{
    RTS_UI32 cp = 0;
    *pResult = ERR_PARAMETER;
    if (source == NULL || buffersize == 0 || pConsumed == NULL)
        return 0;
    *pConsumed = 0;
    if (encoding == ENC_UTF8)
    {
        const RTS_UI8 *s = (const RTS_UI8 *)source;
        RTS_SIZE need;
        RTS_UI32 min, i;
        if (s[0] < 0x80)
        {
            *pConsumed = 1;
            *pResult = ERR_OK;
            return s[0];
        }
        if ((s[0] & 0xE0u) == 0xC0u)
        {
            need = 2;
            cp = s[0] & 0x1Fu;
            min = 0x80;
        }
        else if ((s[0] & 0xF0u) == 0xE0u)
        {
            need = 3;
            cp = s[0] & 0x0Fu;
            min = 0x800;
        }
        else if ((s[0] & 0xF8u) == 0xF0u)
        {
            need = 4;
            cp = s[0] & 0x07u;
            min = 0x10000;
        }
        else
            return 0; /* 2: not a lead byte */
        if (need > buffersize)
            return 0; /* 2: cut sequence */
        for (i = 1; i < need; i++)
        {
            if (!IsCont(s[i]))
            {
                *pResult = ERR_FAILED;
                return 0;
            }
            cp = (cp << 6) | (s[i] & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFFu || (cp >= 0xD800u && cp <= 0xDFFFu))
        {
            *pResult = ERR_INVALID_ENCODING;
            return 0;
        }
        *pConsumed = need;
        *pResult = ERR_OK;
        return cp;
    }
    if (encoding == ENC_UTF16)
    {
        RTS_WCHAR u0, u1;
        if (buffersize < 2)
        {
            *pResult = ERR_BUFFERSIZE;
            return 0;
        }
        memcpy(&u0, source, 2);
        if (u0 < 0xD800u || u0 > 0xDFFFu)
        {
            *pConsumed = 2;
            *pResult = ERR_OK;
            return u0;
        }
        if (buffersize < 4)
        {
            *pResult = ERR_BUFFERSIZE;
            return 0;
        }
        memcpy(&u1, (const RTS_UI8 *)source + 2, 2);
        if (u0 <= 0xDBFFu && u1 >= 0xDC00u && u1 <= 0xDFFFu)
        {
            *pConsumed = 4;
            *pResult = ERR_OK;
            return ((((RTS_UI32)u0 & 0x3FFu) << 10) | ((RTS_UI32)u1 & 0x3FFu)) + 0x10000u;
        }
        return 0; /* 2: unpaired surrogate */
    }
    return 0;
}

/* Bytes written, 0 with the result on failure. */
static RTS_SIZE encodeCodepoint(RTS_UI32 cp, void *destination, RTS_SIZE buffersize, int encoding, RTS_RESULT *pResult)
{
    *pResult = ERR_PARAMETER;
    if (destination == NULL)
        return 0;
    if (buffersize == 0)
    {
        *pResult = ERR_BUFFERSIZE;
        return 0;
    }
    if (cp >= 0xD800u && cp <= 0xDFFFu)
        return 0;
    if (encoding == ENC_UTF8)
    {
        RTS_UI8 *d = (RTS_UI8 *)destination;
        RTS_SIZE n = cp < 0x80u ? 1 : cp < 0x800u ? 2 : cp <= 0xFFFFu ? 3 : cp <= 0x10FFFFu ? 4 : 0;
        if (n == 0 || n > buffersize)
        {
            *pResult = ERR_BUFFERSIZE;
            return 0;
        }
        switch (n)
        {
        case 1:
            d[0] = (RTS_UI8)cp;
            break;
        case 2:
            d[0] = (RTS_UI8)(0xC0u | (cp >> 6));
            d[1] = (RTS_UI8)(0x80u | (cp & 0x3Fu));
            break;
        case 3:
            d[0] = (RTS_UI8)(0xE0u | (cp >> 12));
            d[1] = (RTS_UI8)(0x80u | ((cp >> 6) & 0x3Fu));
            d[2] = (RTS_UI8)(0x80u | (cp & 0x3Fu));
            break;
        default:
            d[0] = (RTS_UI8)(0xF0u | (cp >> 18));
            d[1] = (RTS_UI8)(0x80u | ((cp >> 12) & 0x3Fu));
            d[2] = (RTS_UI8)(0x80u | ((cp >> 6) & 0x3Fu));
            d[3] = (RTS_UI8)(0x80u | (cp & 0x3Fu));
            break;
        }
        *pResult = ERR_OK;
        return n;
    }
    if (encoding == ENC_UTF16)
    {
        RTS_WCHAR u[2];
        if (cp <= 0xFFFFu)
        {
            if (buffersize < 2)
            {
                *pResult = ERR_BUFFERSIZE;
                return 0;
            }
            u[0] = (RTS_WCHAR)cp;
            memcpy(destination, u, 2);
            *pResult = ERR_OK;
            return 2;
        }
        if (cp > 0x10FFFFu || buffersize < 4)
        {
            *pResult = ERR_BUFFERSIZE;
            return 0;
        }
        u[0] = (RTS_WCHAR)(0xD800u | ((cp - 0x10000u) >> 10));
        u[1] = (RTS_WCHAR)(0xDC00u | (cp & 0x3FFu));
        memcpy(destination, u, 4);
        *pResult = ERR_OK;
        return 4;
    }
    return 0;
}

RTS_RESULT CMUtlWToUtf8(const RTS_WCHAR *pwsz, RTS_SIZE wstrLen, char *pUtf8Str, RTS_SIZE bufferSize)
{
    RTS_SIZE used = 0, written = 0;
    int replaced = 0, cut = 0;
    if (pwsz == NULL || pUtf8Str == NULL || wstrLen == 0 || bufferSize == 0)
        return ERR_PARAMETER;
    while (used < wstrLen && pwsz[used] != 0)
    {
        RTS_SIZE consumed = 0, n;
        RTS_RESULT r;
        RTS_UI32 cp = decodeCodepoint(pwsz + used, (wstrLen - used) * sizeof(RTS_WCHAR), ENC_UTF16, &consumed, &r);
        if (r != ERR_OK)
        {
            cp = REPLACEMENT;
            consumed = sizeof(RTS_WCHAR);
            replaced = 1;
        }
        used += consumed / sizeof(RTS_WCHAR);
        n = encodeCodepoint(cp, pUtf8Str + written, bufferSize - written, ENC_UTF8, &r);
        if (r != ERR_OK)
        {
            cut = 1;
            break;
        }
        written += n;
    }
    /* Terminated whenever a byte is left; a full buffer is cut at its last byte unless the whole
       given length was converted (callers then pass a zero-filled buffer one byte larger). */
    if (written < bufferSize)
        pUtf8Str[written] = '\0';
    else if (used < wstrLen)
        pUtf8Str[bufferSize - 1] = '\0';
    return cut ? ERR_BUFFERSIZE : replaced ? ERR_CONVERSION_REPLACED : ERR_OK;
}

RTS_RESULT CMUtlUtf8ToW(const char *pUtf8Str, RTS_SIZE utf8BufferSize, RTS_WCHAR *pwsz, RTS_SIZE wstrLen)
{
    RTS_SIZE used = 0, units = 0;
    int replaced = 0, cut = 0;
    if (pUtf8Str == NULL || pwsz == NULL || utf8BufferSize == 0 || wstrLen == 0)
        return ERR_PARAMETER;
    while (used < utf8BufferSize && pUtf8Str[used] != '\0')
    {
        RTS_SIZE consumed = 0, n;
        RTS_RESULT r;
        RTS_UI32 cp = decodeCodepoint(pUtf8Str + used, utf8BufferSize - used, ENC_UTF8, &consumed, &r);
        if (r != ERR_OK)
        {
            cp = REPLACEMENT;
            consumed = 1;
            replaced = 1;
        }
        used += consumed;
        n = encodeCodepoint(cp, pwsz + units, (wstrLen - units) * sizeof(RTS_WCHAR), ENC_UTF16, &r);
        if (r != ERR_OK)
        {
            cut = 1;
            break;
        }
        units += n / sizeof(RTS_WCHAR);
        if (units == wstrLen)
        {
            cut = 1;
            break;
        }
    }
    if (units < wstrLen)
        pwsz[units] = 0;
    else if (used < utf8BufferSize)
        pwsz[wstrLen - 1] = 0;
    return cut ? ERR_BUFFERSIZE : replaced ? ERR_CONVERSION_REPLACED : ERR_OK;
}

RTS_RESULT CMUtlCheckUtf8Encoding(const char *pUtf8Str, RTS_SIZE utf8BufferSize)
{
    RTS_SIZE used = 0;
    if (pUtf8Str == NULL || utf8BufferSize == 0)
        return ERR_PARAMETER;
    while (used < utf8BufferSize && pUtf8Str[used] != '\0')
    {
        RTS_SIZE consumed = 0;
        RTS_RESULT r;
        (void)decodeCodepoint(pUtf8Str + used, utf8BufferSize - used, ENC_UTF8, &consumed, &r);
        if (r != ERR_OK)
            return ERR_INVALID_ENCODING;
        used += consumed;
    }
    return ERR_OK;
}

/* ---- GUIDs ---- */

static RTS_UI8 extractOctet(const RTS_GUID *g, int i)
{
    return ((const RTS_UI8 *)g)[i];
}

static void insertOctet(RTS_GUID *g, int i, RTS_UI8 b)
{
    ((RTS_UI8 *)g)[i] = b;
}

static void Swap(RTS_UI8 *p, int n)
{
    int a, b;
    for (a = 0, b = n - 1; a < b; a++, b--)
    {
        RTS_UI8 t = p[a];
        p[a] = p[b];
        p[b] = t;
    }
}

RTS_RESULT ForceSwapGUID(RTS_GUID *pguid)
{
    if (pguid == NULL)
        return ERR_PARAMETER;
    Swap((RTS_UI8 *)pguid, 4);
    Swap((RTS_UI8 *)pguid + 4, 2);
    Swap((RTS_UI8 *)pguid + 6, 2);
    return ERR_OK;
}

RTS_RESULT CMUtlGUIDToString(const RTS_GUID *pguid, char *pszGUID, RTS_SIZE nMaxLen)
{
    if (pguid == NULL || pszGUID == NULL || nMaxLen < 37)
        return ERR_PARAMETER;
    return CMUtlsnprintf(pszGUID, nMaxLen, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", (unsigned)pguid->data1,
                         (unsigned)pguid->data2, (unsigned)pguid->data3, extractOctet(pguid, 8), extractOctet(pguid, 9),
                         extractOctet(pguid, 10), extractOctet(pguid, 11), extractOctet(pguid, 12),
                         extractOctet(pguid, 13), extractOctet(pguid, 14), extractOctet(pguid, 15));
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RTS_RESULT CMUtlStringToGUID(const char *pszGUID, RTS_GUID *pGuid)
{
    enum { BRACED, GROUPS32, STANDARD } form;
    const char *s;
    RTS_SIZE len, n, i;
    int digits = 0, k;
    RTS_GUID g;
    if (pszGUID == NULL || pGuid == NULL)
        return ERR_PARAMETER;
    len = strnlen(pszGUID, 40);
    if (len >= 37 && pszGUID[0] == '{' && pszGUID[9] == '-' && pszGUID[18] == '-' && pszGUID[27] == '-' &&
        pszGUID[36] == '}')
    {
        form = BRACED;
        s = pszGUID + 1;
        n = 35;
    }
    else if (len >= 35 && pszGUID[8] == '-' && pszGUID[17] == '-' && pszGUID[26] == '-')
    {
        form = GROUPS32;
        s = pszGUID;
        n = 35;
    }
    else if (len >= 36 && pszGUID[8] == '-' && pszGUID[13] == '-' && pszGUID[18] == '-' && pszGUID[23] == '-')
    {
        form = STANDARD;
        s = pszGUID;
        n = 36;
    }
    else
        return ERR_INVALID_INPUT;
    memset(&g, 0, sizeof(g));
    for (i = 0; i < n; i++)
    {
        int v = HexValue(s[i]);
        if (v < 0)
            continue;
        if (digits >= 32)
            return ERR_INVALID_INPUT;
        if ((digits & 1) == 0)
            insertOctet(&g, digits / 2, (RTS_UI8)(v << 4));
        else
            insertOctet(&g, digits / 2, (RTS_UI8)(extractOctet(&g, digits / 2) | v));
        digits++;
    }
    if (digits != 32)
        return ERR_INVALID_INPUT;
    if (form == GROUPS32)
        for (k = 0; k < 16; k += 4)
            Swap((RTS_UI8 *)&g + k, 4);
    else
        ForceSwapGUID(&g);
    *pGuid = g;
    return ERR_OK;
}
