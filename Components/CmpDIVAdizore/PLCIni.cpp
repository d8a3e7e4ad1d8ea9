#include "PLCIni.h"

#include <SysFile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxLine = 511;
/* A configuration file is small; a larger one is read no further. */
constexpr size_t kMaxFile = 16u * 1024u * 1024u;
constexpr size_t kNumberText = 512;

/* Calls onLine for every line of at most kMaxLine characters, cut at a zero byte as the text
   of a line is; stops when it answers false. */
template <typename OnLine>
void ForEachLine(const std::string &text, OnLine onLine)
{
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = n;
        size_t next = end;
        if (end < n)
            next = text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? end + 2 : end + 1;
        if (end - pos <= kMaxLine) {
            std::string line(text, pos, end - pos);
            const size_t zero = line.find('\0');
            if (zero != std::string::npos)
                line.resize(zero);
            if (!onLine(line))
                return;
        }
        pos = next;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void CopyCut(const char *pszSrc, char *pszDest, uint32_t ulDest)
{
    const size_t n = strnlen(pszSrc, ulDest - 1);
    std::memcpy(pszDest, pszSrc, n);
    pszDest[n] = '\0';
}

/* The unsigned prefixed forms: their base, and where the digits start; 0 for a decimal. */
int NumberBase(const char *psz, const char *&pszDigits)
{
    static const struct
    {
        const char *pszPrefix;
        int iBase;
    } kPrefixes[] = {{"16#", 16}, {"8#", 8}, {"2#", 2}};
    for (const auto &prefix : kPrefixes) {
        const size_t n = std::strlen(prefix.pszPrefix);
        if (std::strncmp(psz, prefix.pszPrefix, n) == 0) {
            pszDigits = psz + n;
            return prefix.iBase;
        }
    }
    pszDigits = psz;
    return 0;
}

/* A prefixed number as unsigned 32 bits; more digits than fit stay at all ones rather than
   keeping whatever low bits they leave. */
uint32_t PrefixedValue(const char *pszDigits, int iBase)
{
    const unsigned long long ull = std::strtoull(pszDigits, nullptr, iBase);
    return ull > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ull);
}

} // namespace

int32_t PLCHUtlIniToInt(const char *pszValue)
{
    if (pszValue == nullptr)
        return 0;
    const char *pszDigits = nullptr;
    const int iBase = NumberBase(pszValue, pszDigits);
    if (iBase != 0)
        return static_cast<int32_t>(PrefixedValue(pszDigits, iBase));
    /* A decimal beyond 32 bits stops at the nearest end of the range: cut to its low bits, a
       huge time could read as -1 (no limit) or as a short one. */
    const long long ll = std::strtoll(pszValue, nullptr, 10);
    if (ll > INT32_MAX)
        return INT32_MAX;
    if (ll < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(ll);
}

CPlcIniText CPlcIniText::FromFile(const char *pszFile)
{
    std::string text;
    if (pszFile == nullptr || pszFile[0] == '\0')
        return CPlcIniText();
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hFile = SysFileOpen(pszFile, AM_READ, &result);
    if (RTS_HANDLE_IS_BAD(hFile) || result != ERR_OK)
        return CPlcIniText();
    unsigned char abyChunk[4096];
    for (;;) {
        const RTS_SIZE n = SysFileRead(hFile, abyChunk, sizeof(abyChunk), &result);
        if (n == 0)
            break;
        text.append(reinterpret_cast<const char *>(abyChunk), n);
        if (text.size() >= kMaxFile)
            break;
    }
    SysFileClose(hFile);
    return CPlcIniText(std::move(text));
}

bool CPlcIniText::Find(const char *pszSection, const char *pszKey, std::string &value) const
{
    const std::string header = std::string("[") + pszSection + "]";
    const size_t nKey = std::strlen(pszKey);
    bool bInSection = false;
    bool bFound = false;
    ForEachLine(m_text, [&](const std::string &line) {
        if (!line.empty() && line[0] == ';')
            return true;
        if (!bInSection) {
            bInSection = line.find(header) != std::string::npos;
            return true;
        }
        /* Any line holding both brackets ends the section, a key line's value too. */
        if (line.find('[') != std::string::npos && line.find(']') != std::string::npos)
            return false;
        if (nKey > 0 && line.size() > nKey && line.compare(0, nKey, pszKey) == 0 && line[nKey] == '=') {
            value = line.substr(nKey + 1);
            bFound = true;
            return false;
        }
        return true;
    });
    return bFound;
}

int CPlcIniText::ReadString(const char *pszSection, const char *pszKey, const char *pszDefault, char *pszDest,
                            uint32_t ulDest) const
{
    if (pszSection == nullptr || pszKey == nullptr || pszDefault == nullptr || pszDest == nullptr || ulDest == 0)
        return 0;
    std::string value;
    if (Find(pszSection, pszKey, value)) {
        CopyCut(value.c_str(), pszDest, ulDest);
        return 1;
    }
    CopyCut(pszDefault, pszDest, ulDest);
    return 0;
}

int32_t CPlcIniText::ReadInt(const char *pszSection, const char *pszKey, int32_t iDefault) const
{
    char szDefault[16];
    std::snprintf(szDefault, sizeof(szDefault), "%d", static_cast<int>(iDefault));
    char szValue[kNumberText];
    ReadString(pszSection, pszKey, szDefault, szValue, sizeof(szValue));
    return PLCHUtlIniToInt(szValue);
}

double CPlcIniText::ReadDouble(const char *pszSection, const char *pszKey, double dDefault) const
{
    char szDefault[64];
    std::snprintf(szDefault, sizeof(szDefault), "%f", dDefault);
    char szValue[kNumberText];
    ReadString(pszSection, pszKey, szDefault, szValue, sizeof(szValue));
    const char *pszDigits = nullptr;
    const int iBase = NumberBase(szValue, pszDigits);
    if (iBase != 0)
        return static_cast<double>(PrefixedValue(pszDigits, iBase));
    return std::strtod(szValue, nullptr);
}

int CPlcIniText::ReadWString(const char *pszSection, const char *pszKey, const RTS_WCHAR *pwszDefault,
                             RTS_WCHAR *pwszDest, uint32_t ulDest) const
{
    if (pszSection == nullptr || pszKey == nullptr || pwszDest == nullptr || ulDest == 0)
        return 0;
    std::string value;
    if (!Find(pszSection, pszKey, value)) {
        uint32_t i = 0;
        for (; pwszDefault != nullptr && i + 1 < ulDest && pwszDefault[i] != 0; i++)
            pwszDest[i] = pwszDefault[i];
        pwszDest[i] = 0;
        return 0;
    }
    /* Bytes of the 16-bit string, whole characters only, the last one left for the end. */
    unsigned char *pby = reinterpret_cast<unsigned char *>(pwszDest);
    const size_t nMax = 2 * static_cast<size_t>(ulDest) - 2;
    size_t n = 0;
    for (size_t i = 0; i < value.size() && n < nMax; i++) {
        const char c = value[i];
        if (c == '"')
            continue;
        if (c == '\\' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
            pby[n++] = static_cast<unsigned char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
            continue;
        }
        pby[n++] = static_cast<unsigned char>(c);
    }
    /* An odd byte count is padded, so the end is a whole zero character. */
    if (n % 2 != 0)
        pby[n++] = 0;
    pby[n] = 0;
    pby[n + 1] = 0;
    return 1;
}

uint32_t CPlcIniText::LineCount() const
{
    uint32_t n = 0;
    for (size_t i = 0; i < m_text.size(); i++) {
        if (m_text[i] == '\n' || (m_text[i] == '\r' && (i + 1 >= m_text.size() || m_text[i + 1] != '\n')))
            n++;
    }
    return n + 1;
}

int PLCHUtlIniReadString(const char *pszSection, const char *pszKey, const char *pszDefault, char *pszDest,
                         uint32_t ulDest, const char *pszFile)
{
    if (pszFile == nullptr)
        return 0;
    return CPlcIniText::FromFile(pszFile).ReadString(pszSection, pszKey, pszDefault, pszDest, ulDest);
}

int32_t PLCHUtlIniReadInt(const char *pszSection, const char *pszKey, int32_t iDefault, const char *pszFile)
{
    return CPlcIniText::FromFile(pszFile).ReadInt(pszSection, pszKey, iDefault);
}

double PLCHUtlIniReadDouble(const char *pszSection, const char *pszKey, double dDefault, const char *pszFile)
{
    return CPlcIniText::FromFile(pszFile).ReadDouble(pszSection, pszKey, dDefault);
}

int PLCHUtlIniReadWString(const char *pszSection, const char *pszKey, const RTS_WCHAR *pwszDefault,
                          RTS_WCHAR *pwszDest, uint32_t ulDest, const char *pszFile)
{
    if (pszFile == nullptr)
        return 0;
    return CPlcIniText::FromFile(pszFile).ReadWString(pszSection, pszKey, pwszDefault, pwszDest, ulDest);
}
