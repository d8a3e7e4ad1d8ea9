/* SysFileMap.c: the file map (settings section "SysFileMap": resolved path = "size, CRC,
 * short name") and the CRC-32 of files that it remembers. */
#include "SysFileInternal.h"

#include "CmpChecksum.h"
#include "CmpEventMgr.h"
#include "CMUtils.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAP_SECTION "SysFileMap"

/* A key the settings cannot hold ("=", "[", a line break) is simply not cached. */
static int IsStorableKey(const char *pszPath)
{
    return strpbrk(pszPath, "=[]\r\n") == NULL && pszPath[0] != '\0' && pszPath[0] != ';';
}

static int IsCfg(const char *pszPath)
{
    SysFileCfgRead();
    int cfg = IsConfigFile(pszPath, NULL, 0) != 0;
    SysFileCfgDone();
    return cfg;
}

RTS_RESULT SysFileMapAddEntry(const char *pszPath, RTS_SIZE ulSize, RTS_UI32 ulCRC32)
{
    if (pszPath == NULL)
        return ERR_PARAMETER;
    if (IsCfg(pszPath) || !IsStorableKey(pszPath))
        return ERR_FAILED;
    char value[SF_PATH], shortName[32];
    const char *name = strrchr(pszPath, '/');
    const char *dot = strrchr(name != NULL ? name : pszPath, '.');
    snprintf(shortName, sizeof shortName, "%X%.4s", (unsigned)ulCRC32, dot != NULL ? dot : "");
    snprintf(value, sizeof value, "0x%llX, 0x%X, %s", (unsigned long long)ulSize, (unsigned)ulCRC32, shortName);
    return SfSettgSetStringValue(MAP_SECTION, pszPath, value, (RTS_I32)strlen(value) + 1);
}

static RTS_RESULT ReadEntry(const char *pszPath, char *pszValue, RTS_I32 size)
{
    RTS_I32 len = size;
    pszValue[0] = '\0';
    return SfSettgGetStringValue(MAP_SECTION, pszPath, pszValue, &len, "");
}

RTS_RESULT SysFileMapGetCRCFromFileCache(const char *pszPath, RTS_SIZE ulSize, RTS_UI32 *pulCRC)
{
    char v[100];
    if (pszPath == NULL || pulCRC == NULL)
        return ERR_PARAMETER;
    if (IsCfg(pszPath) || !IsStorableKey(pszPath))
        return ERR_FAILED;
    RTS_RESULT r = ReadEntry(pszPath, v, sizeof v);
    if (r != ERR_OK)
        return r;
    char *c1 = strchr(v, ',');
    if (c1 == NULL)
        return ERR_FAILED;
    *c1 = '\0';
    char *f2 = c1 + 1;
    while (*f2 == ' ' || *f2 == ',')
        f2++;
    char *c2 = strchr(f2, ',');
    if (c2 == NULL)
        return ERR_FAILED;
    *c2 = '\0';
    char *f3 = c2 + 1;
    while (*f3 == ' ' || *f3 == ',')
        f3++;
    if (*f3 == '\0')
        return ERR_FAILED;
    char *end;
    unsigned long long size = strtoull(v, &end, 16);
    if (end == v || size != (unsigned long long)ulSize)
        return ERR_FAILED;
    unsigned long crc = strtoul(f2, &end, 16);
    if (end == f2)
        return ERR_FAILED;
    *pulCRC = (RTS_UI32)crc;
    return ERR_OK;
}

RTS_RESULT SysFileMapDeleteEntry(const char *pszPath)
{
    char v[100];
    if (pszPath == NULL)
        return ERR_PARAMETER;
    if (IsCfg(pszPath) || !IsStorableKey(pszPath))
        return ERR_FAILED;
    RTS_RESULT r = ReadEntry(pszPath, v, sizeof v);
    if (r != ERR_OK)
        return r;
    return SfSettgRemoveKey(MAP_SECTION, pszPath);
}

RTS_RESULT SysFileMapRenameEntry(const char *pszOld, const char *pszNew)
{
    char v[100];
    if (pszOld == NULL || pszNew == NULL)
        return ERR_PARAMETER;
    if (IsCfg(pszOld) || IsCfg(pszNew) || !IsStorableKey(pszOld))
        return ERR_FAILED;
    RTS_RESULT r = ReadEntry(pszOld, v, sizeof v);
    if (r != ERR_OK)
        return r;
    SfSettgRemoveKey(MAP_SECTION, pszOld);
    if (!IsStorableKey(pszNew))
        return ERR_FAILED;
    return SfSettgSetStringValue(MAP_SECTION, pszNew, v, (RTS_I32)strlen(v) + 1);
}

static void SysFileMapEventCallbackFunction(EventParam *pEventParam)
{
    if (pEventParam == NULL || pEventParam->CmpIdProvider != CMPID_CmpFileTransfer
        || pEventParam->EventId != EVT_CmpFileTransfer || pEventParam->pParameter == NULL)
        return;
    const EVTPARAM_CmpFileTransfer *p = (const EVTPARAM_CmpFileTransfer *)pEventParam->pParameter;
    if (p->bBegin != 0 || p->usType != 1 || p->pszFileName == NULL || p->pInfo == NULL)
        return;
    char path[SF_PATH];
    SysFileCfgRead();
    RTS_RESULT r = FileGetPath(p->pszFileName, 1, path, sizeof path, g_sf.pFilePaths);
    SysFileCfgDone();
    if (r == ERR_OK)
        SysFileMapAddEntry(path, p->pInfo->ulSize, p->pInfo->ulCRC32);
}

void SysFileMapRegisterFileCache(void)
{
    RTS_RESULT r;
    g_sf.hEventFileTransfer = EventOpen(EVT_CmpFileTransfer, CMPID_CmpFileTransfer, &r);
    if (RTS_HANDLE_IS_BAD(g_sf.hEventFileTransfer)) {
        g_sf.hEventFileTransfer = RTS_INVALID_HANDLE;
        return;
    }
    EventRegisterCallbackFunction(g_sf.hEventFileTransfer, SysFileMapEventCallbackFunction, 0);
}

void SysFileMapUnregisterFileCache(void)
{
    if (RTS_HANDLE_IS_BAD(g_sf.hEventFileTransfer))
        return;
    EventUnregisterCallbackFunction(g_sf.hEventFileTransfer, SysFileMapEventCallbackFunction);
    EventClose(g_sf.hEventFileTransfer);
    g_sf.hEventFileTransfer = RTS_INVALID_HANDLE;
}

/* ---- checksums ---- */

typedef RTS_UI32 (*PF_CRC_UPDATE)(RTS_UI32, const void *, RTS_SIZE);

/* Reads size bytes in 256-byte blocks and a final remainder read; stops at the first failed
 * read, whose result is returned (the register is then not a checksum of anything). */
static RTS_RESULT CrcOfOpenFile(RTS_HANDLE h, RTS_SIZE size, PF_CRC_UPDATE pfUpdate, RTS_UI32 *pReg)
{
    unsigned char buf[256];
    RTS_RESULT r = ERR_OK;
    for (RTS_SIZE i = 0; i < size / 256; i++) {
        RTS_SIZE n = SysFileRead(h, buf, sizeof buf, &r);
        if (r != ERR_OK)
            return r;
        *pReg = pfUpdate(*pReg, buf, n);
    }
    RTS_SIZE n = SysFileRead(h, buf, size % 256, &r);
    if (r != ERR_OK)
        return r;
    *pReg = pfUpdate(*pReg, buf, n);
    return ERR_OK;
}

RTS_RESULT SysFileGenerateCRC3_(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC, RTS_BOOL bUseCache)
{
    RTS_RESULT r;
    if (pszFile == NULL || pulCRC == NULL)
        return ERR_PARAMETER;
    if (bUseCache && SysFileMapGetCRCFromFileCache(pszFile, ulSize, pulCRC) == ERR_OK)
        return ERR_OK;
    RTS_UI32 osCrc;
    if (SysFileGenerateCRC2_(pszFile, ulSize, &osCrc) == ERR_OK) {
        *pulCRC = osCrc;
        SysFileMapAddEntry(pszFile, ulSize, osCrc);
        return ERR_OK;
    }
    RTS_HANDLE h = SysFileOpen_(pszFile, AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_PARAMETER;
    SysFilePostOpen(h, pszFile, AM_READ);
    RTS_UI32 reg = CRC32Init();
    RTS_RESULT rs;
    RTS_SIZE fileSize = SysFileGetSize_(pszFile, &rs);
    if (ulSize == 0 || fileSize < ulSize)
        ulSize = fileSize;
    r = CrcOfOpenFile(h, ulSize, CRC32Update2, &reg);
    SysFileClose(h);
    if (r == ERR_OK) {
        *pulCRC = CRC32Finish2(reg);
        SysFileMapAddEntry(pszFile, ulSize, *pulCRC);
    }
    return r;
}

RTS_RESULT SysFileGenerateCRC3(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC, RTS_BOOL bUseCache)
{
    char path[SF_PATH];
    if (pszFile == NULL || pulCRC == NULL)
        return ERR_PARAMETER;
    SysFileCfgRead();
    RTS_RESULT r = FileGetPath(pszFile, 1, path, sizeof path, g_sf.pFilePaths);
    SysFileCfgDone();
    if (r != ERR_OK)
        return r;
    return SysFileGenerateCRC3_(path, ulSize, pulCRC, bUseCache);
}

RTS_RESULT SysFileGenerateCRC2(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC)
{
    return SysFileGenerateCRC3(pszFile, ulSize, pulCRC, 1);
}

RTS_RESULT SysFileGenerateCRC(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC)
{
    RTS_RESULT r;
    if (pszFile == NULL || pulCRC == NULL)
        return ERR_PARAMETER;
    RTS_HANDLE h = SysFileOpen(pszFile, AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_PARAMETER;
    RTS_RESULT rs;
    RTS_SIZE fileSize = SysFileGetSize(pszFile, &rs);
    if (ulSize == 0 || fileSize < ulSize)
        ulSize = fileSize;
    RTS_UI32 reg = CRC32Init();
    r = CrcOfOpenFile(h, ulSize, CRC32Update, &reg);
    SysFileClose(h);
    if (r == ERR_OK)
        *pulCRC = CRC32Finish(reg);
    return r;
}
