#include "PLCConfig.h"

#include <CMUtils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

char *UtlStrDup(const char *psz)
{
    if (psz == nullptr || psz[0] == '\0')
        return nullptr;
    const size_t n = std::strlen(psz) + 1;
    char *pszCopy = new (std::nothrow) char[n];
    if (pszCopy != nullptr)
        std::memcpy(pszCopy, psz, n);
    return pszCopy;
}

static RTS_WCHAR *WStrDup(const RTS_WCHAR *pwsz)
{
    if (pwsz == nullptr)
        return nullptr;
    const size_t n = CMUtlwstrlen(pwsz) + 1;
    RTS_WCHAR *pwszCopy = new (std::nothrow) RTS_WCHAR[n];
    if (pwszCopy != nullptr)
        std::memcpy(pwszCopy, pwsz, n * sizeof(RTS_WCHAR));
    return pwszCopy;
}

static void FreeStr(char *&psz)
{
    delete[] psz;
    psz = nullptr;
}

/* Frees the old string only after the new one was made, so source and destination may
   be the same string. */
static void ReplaceStr(char *&pszDest, const char *pszSrc)
{
    char *pszNew = UtlStrDup(pszSrc);
    delete[] pszDest;
    pszDest = pszNew;
}

GatewayConnection::~GatewayConnection()
{
    DeleteGatewayConnection(this);
}

PlcConfig::~PlcConfig()
{
    UtlDeletePlcConfig(this);
}

void DeletePlcParameter(PlcParameter *pParameter)
{
    if (pParameter == nullptr)
        return;
    if (pParameter->Type == PLC_PT_STRING) {
        delete[] pParameter->Value.psz;
        pParameter->Value.psz = nullptr;
    } else if (pParameter->Type == PLC_PT_WSTRING) {
        delete[] pParameter->Value.pwsz;
        pParameter->Value.pwsz = nullptr;
    }
}

void DeletePlcParameterDesc(PlcParameterDesc *pDesc)
{
    if (pDesc == nullptr)
        return;
    FreeStr(pDesc->pszName);
    DeletePlcParameter(pDesc->pParameter);
    delete pDesc->pParameter;
    pDesc->pParameter = nullptr;
}

void UtlDeletePlcDeviceDesc(PlcDeviceDesc *pDesc)
{
    if (pDesc == nullptr)
        return;
    FreeStr(pDesc->pszName);
    FreeStr(pDesc->pszInstance);
    FreeStr(pDesc->pszProject);
    if (pDesc->ppd != nullptr) {
        for (uint32_t i = 0; i < pDesc->ulNumParams; i++)
            DeletePlcParameterDesc(&pDesc->ppd[i]);
        delete[] pDesc->ppd;
    }
    pDesc->ppd = nullptr;
    pDesc->ulNumParams = 0;
}

void DeleteGatewayConnection(GatewayConnection *pGwc)
{
    if (pGwc == nullptr)
        return;
    FreeStr(pGwc->pszDeviceName);
    FreeStr(pGwc->pszAddress);
    FreeStr(pGwc->pszPassword);
}

void UtlDeleteGatewayConnection(GatewayConnection *pGwc)
{
    DeleteGatewayConnection(pGwc);
}

void UtlDeletePlcConfig(PlcConfig *pConfig)
{
    if (pConfig == nullptr)
        return;
    FreeStr(pConfig->pszName);
    FreeStr(pConfig->pszHwType);
    FreeStr(pConfig->pszProjectName);
    FreeStr(pConfig->pszDllDirectory);
    delete pConfig->gwc; /* its destructor frees its strings */
    pConfig->gwc = nullptr;
}

int CopyPlcParameter(PlcParameter *dest, const PlcParameter *src)
{
    if (dest == nullptr || src == nullptr)
        return 0;
    if (dest == src)
        return 1;
    DeletePlcParameter(dest);
    dest->Type = src->Type;
    switch (src->Type) {
    case PLC_PT_STRING:
        dest->Value.psz = UtlStrDup(src->Value.psz);
        break;
    case PLC_PT_WSTRING:
        dest->Value.pwsz = WStrDup(src->Value.pwsz);
        break;
    case PLC_PT_LREAL:
        dest->Value.lr = src->Value.lr;
        break;
    default:
        dest->Value.dw = src->Value.dw;
        break;
    }
    return 1;
}

int CopyPlcParameterDesc(PlcParameterDesc *dest, const PlcParameterDesc *src)
{
    if (dest == nullptr || src == nullptr)
        return 0;
    if (dest == src)
        return 1;
    DeletePlcParameterDesc(dest);
    dest->ulId = src->ulId;
    dest->pszName = UtlStrDup(src->pszName);
    if (dest->pParameter == nullptr)
        dest->pParameter = new (std::nothrow) PlcParameter{};
    if (dest->pParameter != nullptr && src->pParameter != nullptr)
        CopyPlcParameter(dest->pParameter, src->pParameter);
    return 1;
}

int UtlCopyPlcDeviceDesc(PlcDeviceDesc *dest, const PlcDeviceDesc *src)
{
    if (dest == nullptr || src == nullptr)
        return 0;
    /* Copying a record onto itself would free the source first: the handler's own record,
       handed out by GetConfig, may come back through SetConfig. */
    if (dest == src)
        return 1;
    UtlDeletePlcDeviceDesc(dest);
    dest->pszName = UtlStrDup(src->pszName);
    dest->pszInstance = UtlStrDup(src->pszInstance);
    dest->pszProject = UtlStrDup(src->pszProject);
    if (src->ulNumParams > 0 && src->ppd != nullptr) {
        dest->ppd = new (std::nothrow) PlcParameterDesc[src->ulNumParams]();
        if (dest->ppd != nullptr) {
            dest->ulNumParams = src->ulNumParams;
            for (uint32_t i = 0; i < src->ulNumParams; i++)
                CopyPlcParameterDesc(&dest->ppd[i], &src->ppd[i]);
        }
    }
    return 1;
}

/* The same result as freeing first; making each copy before freeing also serves a self-copy. */
int CopyGatewayConnection(GatewayConnection *dest, const GatewayConnection *src)
{
    return UtlCopyGatewayConnection(dest, src);
}

int UtlCopyGatewayConnection(GatewayConnection *dest, const GatewayConnection *src)
{
    if (dest == nullptr || src == nullptr)
        return 0;
    ReplaceStr(dest->pszDeviceName, src->pszDeviceName);
    ReplaceStr(dest->pszAddress, src->pszAddress);
    ReplaceStr(dest->pszPassword, src->pszPassword);
    dest->ulPort = src->ulPort;
    return 1;
}

int UtlCopyPlcConfig(PlcConfig *dest, const PlcConfig *src)
{
    if (dest == nullptr || src == nullptr)
        return 0;
    /* See UtlCopyPlcDeviceDesc: a self-copy keeps the record. */
    if (dest == src)
        return 1;
    UtlDeletePlcConfig(dest);
    dest->ulId = src->ulId;
    dest->it = src->it;
    dest->bActive = src->bActive;
    dest->bMotorola = src->bMotorola;
    dest->bLogin = src->bLogin;
    dest->bLogToFile = src->bLogToFile;
    dest->bPreCheckIdentity = src->bPreCheckIdentity;
    dest->ulTimeout = src->ulTimeout;
    dest->ulNumTries = src->ulNumTries;
    dest->ulWaitTime = src->ulWaitTime;
    dest->ulReconnectTime = src->ulReconnectTime;
    dest->ulHwVersion = src->ulHwVersion;
    dest->ulBufferSize = src->ulBufferSize;
    dest->ulLogFilter = src->ulLogFilter;
    dest->pszName = UtlStrDup(src->pszName);
    dest->pszHwType = UtlStrDup(src->pszHwType);
    dest->pszProjectName = UtlStrDup(src->pszProjectName);
    dest->pszDllDirectory = UtlStrDup(src->pszDllDirectory);
    if (src->gwc != nullptr) {
        dest->gwc = new (std::nothrow) GatewayConnection();
        if (dest->gwc != nullptr) {
            dest->gwc->ulPort = 0;
            CopyGatewayConnection(dest->gwc, src->gwc);
        }
    }
    return 1;
}

static const PlcParameterDesc *FindNamed(const PlcDeviceDesc *pDesc, const char *pszKey, uint32_t *pulFrom)
{
    if (pDesc->ppd == nullptr)
        return nullptr;
    for (uint32_t i = *pulFrom; i < pDesc->ulNumParams; i++) {
        const PlcParameterDesc *ppd = &pDesc->ppd[i];
        if (ppd->pszName != nullptr && ppd->pParameter != nullptr && std::strcmp(ppd->pszName, pszKey) == 0) {
            *pulFrom = i + 1;
            return ppd;
        }
    }
    *pulFrom = pDesc->ulNumParams;
    return nullptr;
}

uint32_t UtlStructReadULong(const char *pszKey, uint32_t ulDefault, const PlcDeviceDesc *pDesc)
{
    if (pszKey == nullptr || pDesc == nullptr)
        return ulDefault;
    uint32_t ulFrom = 0;
    const PlcParameterDesc *ppd = FindNamed(pDesc, pszKey, &ulFrom);
    if (ppd == nullptr)
        return ulDefault;
    const PlcParameter *pParam = ppd->pParameter;
    if (pParam->Type == PLC_PT_ULONG)
        return pParam->Value.dw;
    if (pParam->Type != PLC_PT_STRING || pParam->Value.psz == nullptr)
        return ulDefault;
    const char *psz = pParam->Value.psz;
    static const struct { const char *pszPrefix; int iBase; } s_prefixes[] = {{"16#", 16}, {"8#", 8}, {"2#", 2}};
    for (const auto &prefix : s_prefixes) {
        const size_t n = std::strlen(prefix.pszPrefix);
        if (std::strncmp(psz, prefix.pszPrefix, n) == 0)
            return static_cast<uint32_t>(std::strtoul(psz + n, nullptr, prefix.iBase));
    }
    return static_cast<uint32_t>(std::strtol(psz, nullptr, 10));
}

static void CopyTruncated(char *pszDest, uint32_t ulDest, const char *pszSrc)
{
    size_t n = pszSrc != nullptr ? std::strlen(pszSrc) : 0;
    if (n > ulDest - 1)
        n = ulDest - 1;
    if (n > 0)
        std::memcpy(pszDest, pszSrc, n);
    pszDest[n] = '\0';
}

int UtlStructReadString(const char *pszKey, const char *pszDefault, char *pszDest, uint32_t ulDest,
                        const PlcDeviceDesc *pDesc)
{
    if (pszKey == nullptr || pszDefault == nullptr || pszDest == nullptr || ulDest == 0 || pDesc == nullptr)
        return 0;
    uint32_t ulFrom = 0;
    while (const PlcParameterDesc *ppd = FindNamed(pDesc, pszKey, &ulFrom)) {
        const PlcParameter *pParam = ppd->pParameter;
        switch (pParam->Type) {
        case PLC_PT_STRING:
            CopyTruncated(pszDest, ulDest, pParam->Value.psz);
            return 1;
        case PLC_PT_WSTRING: {
            /* Each character is narrowed to its low byte. */
            uint32_t i = 0;
            for (const RTS_WCHAR *pw = pParam->Value.pwsz; pw != nullptr && *pw != 0 && i < ulDest - 1; pw++)
                pszDest[i++] = static_cast<char>(*pw & 0xFF);
            pszDest[i] = '\0';
            return 1;
        }
        case PLC_PT_ULONG: {
            char szValue[16];
            std::snprintf(szValue, sizeof(szValue), "%lu", static_cast<unsigned long>(pParam->Value.dw));
            CopyTruncated(pszDest, ulDest, szValue);
            return 1;
        }
        default:
            break;
        }
    }
    CopyTruncated(pszDest, ulDest, pszDefault);
    return 0;
}

int UtlStructReadWString(const char *pszKey, const RTS_WCHAR *pwszDefault, RTS_WCHAR *pwszDest, uint32_t ulDest,
                         const PlcDeviceDesc *pDesc)
{
    if (pszKey == nullptr || pwszDefault == nullptr || pwszDest == nullptr || ulDest == 0 || pDesc == nullptr)
        return 0;
    uint32_t ulFrom = 0;
    while (const PlcParameterDesc *ppd = FindNamed(pDesc, pszKey, &ulFrom)) {
        const PlcParameter *pParam = ppd->pParameter;
        uint32_t i = 0;
        if (pParam->Type == PLC_PT_STRING) {
            for (const char *p = pParam->Value.psz; p != nullptr && *p != '\0' && i < ulDest - 1; p++)
                pwszDest[i++] = static_cast<RTS_WCHAR>(static_cast<unsigned char>(*p));
        } else if (pParam->Type == PLC_PT_WSTRING) {
            for (const RTS_WCHAR *pw = pParam->Value.pwsz; pw != nullptr && *pw != 0 && i < ulDest - 1; pw++)
                pwszDest[i++] = *pw;
        } else {
            continue;
        }
        pwszDest[i] = 0;
        pwszDest[ulDest - 1] = 0;
        return 1;
    }
    uint32_t i = 0;
    for (const RTS_WCHAR *pw = pwszDefault; *pw != 0 && i < ulDest - 1; pw++)
        pwszDest[i++] = *pw;
    pwszDest[i] = 0;
    pwszDest[ulDest - 1] = 0;
    return 0;
}

void UtlStructRemoveParameter(const char *pszParameterName, PlcDeviceDesc *pDesc)
{
    if (pszParameterName == nullptr || pDesc == nullptr || pDesc->ppd == nullptr)
        return;
    uint32_t i = 0;
    while (i < pDesc->ulNumParams) {
        PlcParameterDesc *ppd = &pDesc->ppd[i];
        if (ppd->pszName == nullptr || std::strcmp(ppd->pszName, pszParameterName) != 0) {
            i++;
            continue;
        }
        const uint32_t ulLeft = pDesc->ulNumParams - 1;
        PlcParameterDesc *ppdNew = nullptr;
        if (ulLeft > 0) {
            ppdNew = new (std::nothrow) PlcParameterDesc[ulLeft]();
            if (ppdNew == nullptr)
                return;
            std::memcpy(ppdNew, pDesc->ppd, i * sizeof(PlcParameterDesc));
            std::memcpy(ppdNew + i, pDesc->ppd + i + 1, (ulLeft - i) * sizeof(PlcParameterDesc));
        }
        DeletePlcParameterDesc(ppd);
        delete[] pDesc->ppd;
        pDesc->ppd = ppdNew;
        pDesc->ulNumParams = ulLeft;
    }
}
