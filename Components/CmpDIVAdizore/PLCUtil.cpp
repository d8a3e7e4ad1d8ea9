#include "PLCUtil.h"

#include <CryptoByteString.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr RTS_I32 kAddressSyntax = -402;
constexpr RTS_I32 kAddressCharacter = -1;
constexpr int kMaxLogName = 127;

int Lower(char c)
{
    return std::tolower(static_cast<unsigned char>(c));
}

int HexValue(char c)
{
    static const char kDigits[] = "0123456789abcdef";
    const char *p = c != '\0' ? std::strchr(kDigits, Lower(c)) : nullptr;
    return p != nullptr ? static_cast<int>(p - kDigits) : -1;
}

} // namespace

void PLCHUtlFormatLogText(char *pszText, RTS_SIZE size, const char *pszName, const char *pszFormat, va_list args)
{
    if (pszText == nullptr || size == 0)
        return;
    pszText[0] = '\0';
    RTS_SIZE n = 0;
    if (pszName != nullptr) {
        const int written = std::snprintf(pszText, size, "[%.*s]: ", kMaxLogName, pszName);
        n = written < 0 ? 0 : static_cast<RTS_SIZE>(written);
    }
    if (pszFormat != nullptr && n + 1 < size)
        std::vsnprintf(pszText + n, size - n, pszFormat, args);
}

int PLCHUtlLogicalPlcAdrToString(const RTS_UI8 *pAddress, int NumofElements, char *pszString, int StringLen)
{
    if (pAddress == nullptr || pszString == nullptr || NumofElements < 0 || StringLen < 5 * NumofElements + 1)
        return 0;
    pszString[0] = '\0';
    for (int i = 0; i < NumofElements; i++) {
        const unsigned value = (static_cast<unsigned>(pAddress[2 * i]) << 8) | pAddress[2 * i + 1];
        std::snprintf(pszString + 5 * i, 6, "%04X.", value);
    }
    if (NumofElements > 0)
        pszString[5 * NumofElements - 1] = '\0';
    return 1;
}

int PLCHUtlStringToLogicalPlcAdr(const char *pszString, int iMaxNumofElements, RTS_UI8 *pucAddressComp,
                                 RTS_I32 *pResult)
{
    RTS_I32 result = kAddressSyntax;
    int nGroups = 0;
    if (pszString != nullptr) {
        unsigned value = 0;
        int nDigits = 0;
        result = 0;
        for (const char *p = pszString;; p++) {
            const char c = *p;
            if (c == ' ' || c == '\t')
                continue;
            if (c == '.' || c == ':' || c == '\0') {
                if (nDigits == 0 || nGroups >= iMaxNumofElements) {
                    result = kAddressSyntax;
                    break;
                }
                if (pucAddressComp != nullptr) {
                    pucAddressComp[2 * nGroups] = static_cast<RTS_UI8>(value >> 8);
                    pucAddressComp[2 * nGroups + 1] = static_cast<RTS_UI8>(value & 0xFF);
                }
                nGroups++;
                value = 0;
                nDigits = 0;
                if (c == '\0')
                    break;
                continue;
            }
            const int digit = HexValue(c);
            if (digit < 0) {
                result = kAddressCharacter;
                break;
            }
            if (++nDigits > 4) {
                result = kAddressSyntax;
                break;
            }
            value = (value << 4) | static_cast<unsigned>(digit);
        }
    }
    if (pResult != nullptr)
        *pResult = result;
    return result == 0 ? nGroups : 0;
}

int PLCHUtlStrICmp(const char *pszString1, const char *pszString2)
{
    if (pszString1 == nullptr || pszString2 == nullptr)
        return -1;
    for (;; pszString1++, pszString2++) {
        const char c1 = *pszString1;
        const char c2 = *pszString2;
        if (c1 == '\0' || c2 == '\0') {
            if (c1 == c2)
                return 0;
            return c1 != '\0' ? 1 : -1;
        }
        if (Lower(c1) != Lower(c2))
            return Lower(c1) - Lower(c2);
    }
}

int PLCHUtlStrNICmp(const char *pszString1, const char *pszString2, RTS_SIZE n)
{
    if (pszString1 == nullptr || pszString2 == nullptr)
        return -1;
    for (RTS_SIZE i = 0; i < n; i++) {
        const char c1 = pszString1[i];
        const char c2 = pszString2[i];
        if (c1 == '\0' || c2 == '\0')
            return static_cast<unsigned char>(c1) - static_cast<unsigned char>(c2);
        if (Lower(c1) != Lower(c2))
            return Lower(c1) - Lower(c2);
    }
    return 0;
}

void UtlSplitPath(const char *pszPath, char *pszDrive, char *pszDir, char *pszFileName, char *pszExtension)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return;
    const char *pszRest = pszPath;
    if (pszDrive != nullptr) {
        const char *colon = std::strchr(pszPath, ':');
        const size_t n = colon != nullptr ? static_cast<size_t>(colon - pszPath) + 1 : 0;
        std::memcpy(pszDrive, pszPath, n);
        pszDrive[n] = '\0';
        pszRest = pszPath + n;
    }
    const char *pszLastSep = nullptr;
    for (const char *p = pszRest; *p != '\0'; p++)
        if (*p == '/' || *p == '\\')
            pszLastSep = p;
    const char *pszName = pszLastSep != nullptr ? pszLastSep + 1 : pszRest;
    if (pszDir != nullptr) {
        const size_t n = static_cast<size_t>(pszName - pszRest);
        std::memcpy(pszDir, pszRest, n);
        pszDir[n] = '\0';
    }
    if (pszFileName != nullptr) {
        /* Without a separator the whole path, drive included, is the name. */
        std::strcpy(pszFileName, pszLastSep != nullptr ? pszName : pszPath);
    }
    const char *dot = std::strchr(pszPath, '.');
    if (pszExtension != nullptr && dot != nullptr)
        std::strcpy(pszExtension, dot);
}

int pszcmp(const char *psz1, const char *psz2)
{
    if (psz1 == nullptr || psz2 == nullptr)
        return psz1 == psz2 ? 0 : 1;
    return std::strcmp(psz1, psz2);
}

char *Str2TStr(char *ptszOut, const char *pszIn)
{
    return std::strcpy(ptszOut, pszIn);
}

char *TStr2Str(char *pszOut, const char *ptszIn)
{
    return std::strcpy(pszOut, ptszIn);
}

RTS_UI32 PLCHUtlGenerateKey(void)
{
    RTS_UI8 bytes[4] = {0, 0, 0, 0};
    RtsByteString random = {0, sizeof(bytes), bytes, 0};
    if (CryptoGenerateRandomNumber(sizeof(bytes), &random) != ERR_OK || random.ui32Len != sizeof(bytes))
        return 0;
    return Pack(bytes[0], bytes[1], bytes[2], bytes[3]);
}

RTS_UI32 PLCHUtlGetTargetEncryption(RTS_UI32 dwKey, RTS_UI32 dwTargetId, RTS_UI32 dwHookId)
{
    RTS_UI8 key[4], target[4], hook[4], out[4];
    Unpack(dwKey, key[0], key[1], key[2], key[3]);
    Unpack(dwTargetId, target[0], target[1], target[2], target[3]);
    Unpack(dwHookId, hook[0], hook[1], hook[2], hook[3]);
    for (int i = 0; i < 4; i++)
        out[i] = static_cast<RTS_UI8>(target[i] ^ hook[i] ^ PLCH_TARGET_ENCRYPTION_CONST[i] ^
                                      key[PLCH_TARGET_ENCRYPTION_KEY_ORDER[i]]);
    return Pack(out[0], out[1], out[2], out[3]);
}
