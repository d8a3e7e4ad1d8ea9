/* Reading rules of the INI text. */
#include "SettingsIniText.h"

#include <ctype.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

int IniTextBracketWhole(char *pszOut, size_t size, const char *pszSection)
{
    size_t len = strlen(pszSection);
    if (size < 3 || len > size - 3) {
        if (size > 0)
            pszOut[0] = '\0';
        return 0;
    }
    pszOut[0] = '[';
    memcpy(pszOut + 1, pszSection, len);
    pszOut[len + 1] = ']';
    pszOut[len + 2] = '\0';
    return 1;
}

void IniTextBracketLong(char *pszOut, size_t size, const char *pszSection, int bKeepSemicolon)
{
    size_t len = strlen(pszSection);
    if (pszSection[0] == '[' || (bKeepSemicolon && pszSection[0] == ';')) {
        size_t n = len < size - 1 ? len : size - 1;
        memcpy(pszOut, pszSection, n);
        pszOut[n] = '\0';
        return;
    }
    size_t n = len < size - 3 ? len : size - 3;
    pszOut[0] = '[';
    memcpy(pszOut + 1, pszSection, n);
    pszOut[n + 1] = ']';
    pszOut[n + 2] = '\0';
}

/* The text may hold zero bytes: every search runs to its end pointer, never to a terminator. */
static const char *FindNoCase(const char *pHay, const char *pEnd, const char *pszNeedle)
{
    size_t n = strlen(pszNeedle);
    if (n == 0)
        return NULL;
    for (const char *p = pHay; p + n <= pEnd; ++p)
        if (strncasecmp(p, pszNeedle, n) == 0)
            return p;
    return NULL;
}

const char *IniTextFindSection(const char *pText, const char *pEnd, const char *pszBracketed)
{
    for (const char *p = pText; (p = FindNoCase(p, pEnd, pszBracketed)) != NULL; ++p) {
        const char *q = p;
        while (q > pText && (q[-1] == ' ' || q[-1] == '\t'))
            --q;
        if (q > pText && q[-1] == ';')
            continue;
        return p;
    }
    return NULL;
}

/* One pass: a ';' marks the rest of its line, so a line full of '[' after a ';' costs
 * no more than any other line. */
const char *IniTextBodyEnd(const char *pBody, const char *pEnd)
{
    int commented = 0;
    for (const char *p = pBody; p < pEnd; ++p) {
        if (*p == '\n')
            commented = 0;
        else if (*p == ';')
            commented = 1;
        else if (*p == '[' && !commented)
            return p;
    }
    return pEnd;
}

const char *IniTextFindKey(const char *pFrom, const char *pTo, const char *pszKey)
{
    size_t n = strlen(pszKey);
    for (const char *p = pFrom; (p = FindNoCase(p, pTo, pszKey)) != NULL; ++p) {
        const char *q = p;
        while (q > pFrom && (q[-1] == ' ' || q[-1] == '\t'))
            --q;
        /* pFrom always lies behind a header's ']', so q[-1] exists. */
        if (q[-1] != '\n')
            continue;
        const char *r = p + n;
        while (r < pTo && (*r == ' ' || *r == '\t'))
            ++r;
        if (r < pTo && *r == '=')
            return p;
    }
    return NULL;
}

const char *IniTextValue(const char *pAfterKey, const char *pEnd, size_t *pLen)
{
    const char *p = pAfterKey;
    while (p < pEnd && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < pEnd && *p == '=')
        ++p;
    while (p < pEnd && (*p == ' ' || *p == '\t' || *p == '"'))
        ++p;
    size_t len = 0;
    while (p + len < pEnd && memchr("\r\n\";", p[len], 4) == NULL)
        ++len;
    while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\t'))
        --len;
    *pLen = len;
    return p;
}

int IniTextIsValidName(const char *pszName)
{
    if (pszName == NULL || pszName[0] == '\0')
        return 0;
    for (const unsigned char *p = (const unsigned char *)pszName; *p != '\0'; ++p)
        if (iscntrl(*p) || *p == '=' || *p == '[' || *p == ']' || *p == ';')
            return 0;
    return 1;
}

int IniTextIsValidValue(const char *pszValue, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = (unsigned char)pszValue[i];
        if (iscntrl(c) || c == '[' || c == ']' || c == ';' || c == '"')
            return 0;
    }
    return 1;
}

RTS_I32 IniTextToInt(const char *pszText)
{
    if (strstr(pszText, "0x") != NULL) {
        unsigned long v = strtoul(pszText, NULL, 16);
        if (v > 0xFFFFFFFFul)
            v = 0xFFFFFFFFul;
        return (RTS_I32)(RTS_UI32)v;
    }
    long v = strtol(pszText, NULL, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return (RTS_I32)v;
}
