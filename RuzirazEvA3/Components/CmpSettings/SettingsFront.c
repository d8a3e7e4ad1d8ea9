/* Settings interface over the INI backend: value kinds, defaults, results and
 * the update brackets. */
#include "SettingsBackend.h"
#include "SettingsIniText.h"

#include "CMUtils.h"
#include "SysCpuHandling.h"
#include "SysFile.h"
#include "SysMem.h"

#include <string.h>

#define INT_TEXT_LEN 50     /* 49 characters and the terminator */
/* Room for comparing a new value with the stored one. A stored value of 255 characters or more
   comes back cut with ERR_BUFFERSIZE, so it counts as different and is written again. */
#define STRING_CMP_LEN 255
/* Stored text of a wide string, 511 characters at most. A unit takes four characters when
   printable and six otherwise, so 127 printable units or 85 others can be read back. */
#define WSTRING_TEXT_LEN 512

/* Only the value 1 reloads the files from disk; any other value works on the cached text. While an
   update bracket is open the backend skips the reload and still answers ERR_OK. */
static RTS_RESULT Reload(int bCached)
{
    return bCached == 1 ? SettgBeUpdateCache() : ERR_OK;
}

/* The file component below reads its configuration and keeps its file map here. */
static const SysFileSettings s_filesSettings = {
    .pfGetIntValue = SettgGetIntValue,
    .pfSetIntValue = SettgSetIntValue,
    .pfGetStringValue = SettgGetStringValue,
    .pfSetStringValue = SettgSetStringValue,
    .pfRemoveKey = SettgRemoveKey,
    .pfClearComponent = SettgClearComponent,
    .pfGetDatabaseName = SettgGetDatabaseName,
};

/* Called from EntryInit and again from SettgSetDatabaseName, whichever comes first. The table is
   static and constant, so the pointer stays valid and handing it over twice changes nothing. */
void SettgOfferToFiles(void)
{
    SysFileRegisterSettings(&s_filesSettings);
}

/* The manager names the database before it enters any component; the file component must
   know it by then to tell the configuration file from other files. */
RTS_RESULT SettgSetDatabaseName(const char *pszName)
{
    SettgOfferToFiles();
    return SettgBeInit(pszName);
}

RTS_RESULT SettgGetDatabaseName(char *pszName, RTS_I32 nNameLen)
{
    return SettgBeGetDatabaseName(pszName, nNameLen);
}

RTS_RESULT SettgBeginUpdate(void)
{
    /* Brackets nest and may be opened by several tasks, hence the atomic count. No file is touched
       until the count is back at 0. */
    SysCpuAtomicAdd(&g_settgAccessCounter, 1, NULL);
    return ERR_OK;
}

RTS_RESULT SettgEndUpdate(void)
{
    /* An end without a begin is refused before the count changes; a negative count would let the
       next bracket write through. */
    if (g_settgAccessCounter <= 0)
        return ERR_NOTINITIALIZED;
    /* Only the last end writes. After two begins the count is 2: the first end brings it to 1 and
       answers ERR_PENDING, the second brings it to 0 and goes on to store the files. */
    if (SysCpuAtomicAdd(&g_settgAccessCounter, -1, NULL) != 0)
        return ERR_PENDING;
    if (!SettgBeHasPool())
        return ERR_NOTINITIALIZED;
    return SettgBeStoreDatabase();
}

RTS_I32 SettgGetAccessCounter_(RTS_RESULT *pResult)
{
    if (pResult != NULL)
        *pResult = ERR_OK;
    return g_settgAccessCounter;
}

/* Reads the text through the backend and converts it. Every lookup failure becomes ERR_FAILED,
   also a value longer than 49 characters, which is then not converted in its cut form; the default
   stays in place. */
RTS_RESULT SettgGetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 *piValue, RTS_I32 iDefault,
                            int bCached)
{
    char text[INT_TEXT_LEN];
    RTS_I32 len = INT_TEXT_LEN;
    /* Most callers ignore the result and use the value, so the default stands
     * wherever no value is read, also when no store runs. */
    if (piValue != NULL)
        *piValue = iDefault;
    RTS_RESULT r = Reload(bCached);
    if (r != ERR_OK)
        return r;
    /* An empty pool is enough here: the lookup then finds no file and the caller gets its default. */
    if (SettgBeEnsurePool() != ERR_OK)
        return ERR_NOTINITIALIZED;
    r = (pszComponent != NULL && pszKey != NULL) ? SettgBeGetStringValue(pszComponent, pszKey, text, &len)
                                                 : ERR_FAILED;
    if (r != ERR_OK)
        return ERR_FAILED;
    if (piValue != NULL)
        *piValue = IniTextToInt(text);
    return ERR_OK;
}

/* Base 16: "0x" and upper-case digits of the unsigned value; base 2: bare
 * binary digits of the unsigned value; anything else: signed decimal. */
static void FormatInt(char *pszOut, size_t size, RTS_I32 iValue, RTS_I32 iBase)
{
    if (iBase == 16) {
        CMUtlsnprintf(pszOut, size, "0x%X", (unsigned)(RTS_UI32)iValue);
    } else if (iBase == 2) {
        /* 32 digits at most, for a value with the top bit set. The digits come out lowest first
           and are copied back in reverse: 6 gives 0, 1, 1 and is written as 110. The do loop makes
           0 come out as a single 0. */
        char digits[33];
        int n = 0;
        RTS_UI32 v = (RTS_UI32)iValue;
        do {
            digits[n++] = (char)('0' + (v & 1u));
            v >>= 1;
        } while (v != 0);
        size_t k = 0;
        while (n > 0 && k + 1 < size)
            pszOut[k++] = digits[--n];
        pszOut[k] = '\0';
    } else {
        CMUtlsnprintf(pszOut, size, "%d", (int)iValue);
    }
}

RTS_RESULT SettgSetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 iValue, RTS_I32 iBase)
{
    RTS_I32 current = 0;
    char text[INT_TEXT_LEN];
    /* The comparison is by value, not by text, so a stored 0x10 is left as it stands when 16 is
       set in another base, and the file is not written. */
    if (SettgGetIntValue(pszComponent, pszKey, &current, 0, 0) == ERR_OK && current == iValue)
        return ERR_OK;
    if (!SettgBeHasPool())
        return ERR_NOTINITIALIZED;
    FormatInt(text, sizeof text, iValue, iBase);
    return SettgBeSetStringValue(pszComponent, pszKey, text, (RTS_I32)strlen(text));
}

/* On entry the length is the size of the buffer with its terminator, on return the characters
   copied without it. ERR_FAILED means the key is missing, yet the default has been delivered;
   callers that accept defaults must not treat it as an empty result. */
RTS_RESULT SettgGetStringValue(const char *pszComponent, const char *pszKey, char *pszValue, RTS_I32 *piLen,
                               const char *pszDefault, int bCached)
{
    RTS_RESULT r = Reload(bCached);
    if (r != ERR_OK)
        return r;
    if (pszComponent == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    if (pszValue != NULL && (piLen == NULL || *piLen <= 0))
        return ERR_PARAMETER;
    /* Without a buffer the incoming length means nothing. The 0 set here tells the default branch
       below that there is no limit, so it reports the full size. */
    if (pszValue == NULL && piLen != NULL)
        *piLen = 0;
    if (SettgBeEnsurePool() != ERR_OK)
        return ERR_NOTINITIALIZED;
    r = SettgBeGetStringValue(pszComponent, pszKey, pszValue, piLen);
    /* ERR_FAILED is the only result that stands for a missing key. A found value, a cut one and a
       parameter error go back unchanged, without the default. */
    if (r != ERR_FAILED)
        return r;

    /* Missing: the default, bounded like a found value. */
    if (piLen == NULL)
        return ERR_FAILED;
    if (pszDefault == NULL) {
        *piLen = 0;
        return ERR_FAILED;
    }
    RTS_I32 n = (RTS_I32)strlen(pszDefault) + 1;
    /* Shrinks the limit to what the default needs. With the default abc, n is 4: a buffer of 10 is
       treated as 4, while a buffer of 3 keeps its limit of 3. */
    if (*piLen == 0 || n < *piLen)
        *piLen = n;
    if (pszValue == NULL)
        return ERR_FAILED;
    RTS_RESULT rc = CMUtlSafeStrCpy(pszValue, (RTS_SIZE)*piLen, pszDefault);
    *piLen = (RTS_I32)strlen(pszValue);
    return rc == ERR_BUFFERSIZE ? ERR_BUFFERSIZE : ERR_FAILED;
}

RTS_RESULT SettgSetStringValue(const char *pszComponent, const char *pszKey, const char *pszValue, RTS_I32 iLen)
{
    /* An unchanged value ends here, so the file is not rewritten for it. A null value skips the
       comparison and is refused by the backend with ERR_PARAMETER. */
    char current[STRING_CMP_LEN];
    RTS_I32 len = STRING_CMP_LEN;
    if (pszValue != NULL
        && SettgGetStringValue(pszComponent, pszKey, current, &len, "", 0) == ERR_OK
        && strcmp(current, pszValue) == 0)
        return ERR_OK;
    return SettgBeSetStringValue(pszComponent, pszKey, pszValue, iLen);
}

/* Gives 0 to 15, or -1 for anything else including the terminator. DecodeWide relies on that: at
   the end of the text the first -1 stops its condition before the next character is read. */
static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* Decodes the stored text into bytes: "\hh" is one byte, any other character
 * its own code; two bytes, low first, form one unit. */
static size_t DecodeWide(const char *pszText, RTS_UI8 *pBytes, size_t maxBytes)
{
    size_t n = 0;
    for (const char *p = pszText; *p != '\0' && n < maxBytes;) {
        int hi, lo;
        /* A double quote is dropped and adds no byte, so quotes around the stored text do not
           shift the byte pairs. */
        if (*p == '"') {
            ++p;
        } else if (p[0] == '\\' && (hi = HexDigit(p[1])) >= 0 && (lo = HexDigit(p[2])) >= 0) {
            pBytes[n++] = (RTS_UI8)(hi * 16 + lo);
            p += 3;
        } else {
            /* Text without escapes is still paired up: AB gives the bytes 0x41 and 0x42, which the
               caller joins to the single unit 0x4241. For the letter A alone the text has to be
               A\00. */
            pBytes[n++] = (RTS_UI8)*p++;
        }
    }
    return n;
}

static size_t WideLen(const RTS_WCHAR *pwsz)
{
    size_t n = 0;
    while (pwsz[n] != 0)
        ++n;
    return n;
}

RTS_RESULT SettgGetWStringValue(const char *pszComponent, const char *pszKey, RTS_WCHAR *pwszValue, RTS_I32 *piLen,
                                const RTS_WCHAR *pwszDefault, int bCached)
{
    char text[WSTRING_TEXT_LEN];
    RTS_I32 textLen = WSTRING_TEXT_LEN;
    RTS_RESULT r = Reload(bCached);
    if (r != ERR_OK)
        return r;
    if (pszComponent == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    if (pwszValue != NULL && (piLen == NULL || *piLen <= 0))
        return ERR_PARAMETER;
    if (pwszValue == NULL && piLen != NULL)
        *piLen = 0;
    if (SettgBeEnsurePool() != ERR_OK)
        return ERR_NOTINITIALIZED;
    r = SettgBeGetStringValue(pszComponent, pszKey, text, &textLen);
    if (r == ERR_OK || r == ERR_BUFFERSIZE) {
        /* A text cut at 511 characters is still decoded and delivered, and this result tells the
           caller that the end is missing. */
        RTS_RESULT cut = r;
        if (piLen == NULL)
            return ERR_OK;
        RTS_UI8 bytes[WSTRING_TEXT_LEN];
        size_t nBytes = DecodeWide(text, bytes, sizeof bytes);
        if (pwszValue == NULL) {
            *piLen = (RTS_I32)(nBytes / 2) + 1;
            return ERR_OK;
        }
        size_t units = nBytes / 2;
        size_t room = (size_t)*piLen;
        /* The terminator needs one unit, so a string exactly as long as the buffer is cut too.
           With room for 4 and 5 units stored, 3 units and the zero are written and the length is
           3. */
        if (units >= room) {
            for (size_t i = 0; i + 1 < room; ++i)
                pwszValue[i] = (RTS_WCHAR)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            pwszValue[room - 1] = 0;
            *piLen = (RTS_I32)room - 1;
            return ERR_BUFFERSIZE;
        }
        for (size_t i = 0; i < units; ++i)
            pwszValue[i] = (RTS_WCHAR)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        /* The length reported next is counted up to the first zero unit, so a zero inside the
           stored text ends it early. */
        pwszValue[units] = 0;
        *piLen = (RTS_I32)WideLen(pwszValue);
        return cut;
    }

    if (piLen == NULL)
        return ERR_FAILED;
    if (pwszDefault == NULL) {
        *piLen = 0;
        return ERR_FAILED;
    }
    size_t defLen = WideLen(pwszDefault);
    if (pwszValue == NULL) {
        *piLen = (RTS_I32)defLen + 1;
        return ERR_FAILED;
    }
    /* The default is bounded like a stored value but keeps ERR_FAILED as its result, unless it had
       to be cut. */
    size_t room = (size_t)*piLen;
    size_t n = defLen < room ? defLen : room - 1;
    memcpy(pwszValue, pwszDefault, n * sizeof(RTS_WCHAR));
    pwszValue[n] = 0;
    *piLen = (RTS_I32)n;
    return n < defLen ? ERR_BUFFERSIZE : ERR_FAILED;
}

/* Units 0x20..0x7E as the character and "\00"; others as "\ll\hh". */
static size_t EncodeWide(const RTS_WCHAR *pwsz, size_t units, char *pszOut)
{
    static const char hex[] = "0123456789abcdef";
    size_t k = 0;
    for (size_t i = 0; i < units; ++i) {
        RTS_UI16 u = (RTS_UI16)pwsz[i];
        /* The low byte comes first, as DecodeWide expects. A becomes A\00, and 0x20AC becomes
           \ac\20. A backslash is in the printable range and becomes a backslash followed by \00;
           the second backslash is no hex digit, so decoding takes the first one literally. */
        if (u >= 0x20 && u <= 0x7E) {
            pszOut[k++] = (char)u;
            memcpy(pszOut + k, "\\00", 3);
            k += 3;
        } else {
            pszOut[k++] = '\\';
            pszOut[k++] = hex[(u >> 4) & 0xF];
            pszOut[k++] = hex[u & 0xF];
            pszOut[k++] = '\\';
            pszOut[k++] = hex[(u >> 12) & 0xF];
            pszOut[k++] = hex[(u >> 8) & 0xF];
        }
    }
    pszOut[k] = '\0';
    return k;
}

RTS_RESULT SettgSetWStringValue(const char *pszComponent, const char *pszKey, const RTS_WCHAR *pwszValue,
                                RTS_I32 iLen)
{
    RTS_WCHAR current[STRING_CMP_LEN];
    RTS_I32 len = STRING_CMP_LEN;
    static const RTS_WCHAR empty[1] = { 0 };
    if (pwszValue == NULL || pszComponent == NULL || pszKey == NULL)
        return ERR_PARAMETER;
    if (SettgGetWStringValue(pszComponent, pszKey, current, &len, empty, 0) == ERR_OK) {
        size_t i = 0;
        /* Stops at the first difference or at the common end. The strings are equal only when both
           units at that position are zero, and neither string is read past its terminator. */
        while (current[i] != 0 && current[i] == pwszValue[i])
            ++i;
        if (current[i] == pwszValue[i])
            return ERR_OK;
    }
    /* A negative length stands for the whole string, and a length beyond the terminator is
       ignored; only a shorter one cuts. */
    size_t units = WideLen(pwszValue);
    if (iLen >= 0 && (size_t)iLen < units)
        units = (size_t)iLen;
    /* Worst case of EncodeWide, which checks no limit itself: six characters for each unit and the
       terminator. 42 units need 253 and fit the local buffer, 43 need 259 and are allocated. */
    size_t need = units * 6 + 1;
    char small[256];
    char *text = small;
    RTS_RESULT r;
    if (need > sizeof small) {
        text = (char *)SysMemAllocData("CmpSettings", need, &r);
        if (text == NULL)
            return ERR_NOMEMORY;
    }
    size_t n = EncodeWide(pwszValue, units, text);
    r = SettgBeSetStringValue(pszComponent, pszKey, text, (RTS_I32)n);
    if (text != small)
        SysMemFreeData("CmpSettings", text);
    return r;
}

RTS_RESULT SettgRemoveKey(const char *pszComponent, const char *pszKey)
{
    return SettgBeRemoveKey(pszComponent, pszKey);
}

RTS_RESULT SettgClearComponent(const char *pszComponent)
{
    return SettgBeClearComponent(pszComponent);
}
