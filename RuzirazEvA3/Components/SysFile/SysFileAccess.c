/* SysFileAccess.c: online-access tests, the blacklist, the run-time setters, placeholder
 * registration, the PlcLogic prefix helpers and the iteration over placeholder directories. */
#include "SysFileInternal.h"

#include "CMUtils.h"
#include "SysMem.h"

#include <string.h>

static int ForcedOnline(void)
{
    return g_sf.bForceFilePath ? 1 : g_sf.bForceOnlineFilePath;
}

RTS_RESULT SysFileIsOnlineAccessDenied(const char *pszPath)
{
    if (pszPath == NULL)
        return ERR_PARAMETER;
    char p[SF_PATH];
    NormalizePath2(pszPath, p, sizeof p);
    RTS_RESULT answer = ERR_FAILED;
    SysFileCfgRead();
    if (ForcedOnline() && ((IsAbsoluteFilePath(p) && NotInWhiteList(p, 0)) || IsDirectoryTraversalFilePath(p)))
        answer = ERR_OK;
    else if (g_sf.bDenyOnlineAccessCfgFile && IsConfigFile(p, NULL, 0) != 0)
        answer = ERR_OK;
    SysFileCfgDone();
    return answer;
}

RTS_RESULT SysFileIsOnlineModifyAccessDenied(const char *pszDir)
{
    if (pszDir == NULL)
        return ERR_PARAMETER;
    char p[SF_PATH];
    NormalizePath2(pszDir, p, sizeof p);
    SysFileCfgRead();
    RTS_RESULT answer = (ForcedOnline() && IsAbsoluteFilePath(p) && NotInWhiteList(p, 1)) ? ERR_OK : ERR_FAILED;
    SysFileCfgDone();
    return answer;
}

RTS_RESULT SysFileAddToBlacklist(const char *pszFragment)
{
    if (pszFragment == NULL || pszFragment[0] == '\0')
        return ERR_PARAMETER;
    if (strlen(pszFragment) > SF_PATH - 1)
        return ERR_NOBUFFER;
    RTS_RESULT r;
    StrNode *n = (StrNode *)SysMemAllocData("SysFile", sizeof(StrNode), &r);
    if (n == NULL)
        return ERR_NOMEMORY;
    memset(n, 0, sizeof *n);
    /* Fragments are compared against normalised paths, so store them the same way. */
    NormalizePath2(pszFragment, n->sz, sizeof n->sz);
    SysFileCfgWrite();
    if (g_sf.pBlacklist == NULL) {
        SysFileCfgDone();
        SysMemFreeData("SysFile", n);
        return ERR_NOTINITIALIZED;
    }
    if (g_sf.pBlacklist->pTail != NULL)
        g_sf.pBlacklist->pTail->pNext = n;
    else
        g_sf.pBlacklist->pHead = n;
    g_sf.pBlacklist->pTail = n;
    SysFileCfgDone();
    return ERR_OK;
}

static int ContainsFragment(const char *pszPath)
{
    for (const StrNode *n = g_sf.pBlacklist->pHead; n != NULL; n = n->pNext)
        if (strstr(pszPath, n->sz) != NULL)
            return 1;
    return 0;
}

/* The blacklist judges the name as given, its normalised form, and the resolved path in
 * canonical form, so "tmp\x", "tmp//x" and placeholder spellings are all caught. */
int IsBlacklistedLocked(const char *pszPath)
{
    char norm[SF_PATH], canon[SF_PATH], resolved[SF_PATH], iec[SF_PATH];
    if (g_sf.pBlacklist == NULL)
        return 0;
    NormalizePath2(pszPath, norm, sizeof norm);
    SysFileCanonicalPath(norm, canon, sizeof canon);
    if (ContainsFragment(pszPath) || ContainsFragment(norm) || ContainsFragment(canon))
        return 1;
    const char *name = norm;
    if (g_sf.pIecFilePaths != NULL && FileGetPath(norm, 1, iec, sizeof iec, g_sf.pIecFilePaths) == ERR_OK)
        name = iec;
    if (FileGetPath(name, 1, resolved, sizeof resolved, g_sf.pFilePaths) == ERR_OK) {
        SysFileCanonicalPath(resolved, canon, sizeof canon);
        if (ContainsFragment(resolved) || ContainsFragment(canon))
            return 1;
    }
    return 0;
}

RTS_RESULT SysFileIsBlacklisted(const char *pszPath)
{
    if (pszPath == NULL || pszPath[0] == '\0')
        return ERR_PARAMETER;
    SysFileCfgRead();
    RTS_RESULT answer;
    if (g_sf.pBlacklist == NULL)
        answer = ERR_NOTINITIALIZED;
    else
        answer = IsBlacklistedLocked(pszPath) ? ERR_OK : ERR_FAILED;
    SysFileCfgDone();
    return answer;
}

static RTS_RESULT SysFileSetPathInternal(char *pszPath, RTS_SIZE size, FpList *pList)
{
    if (pList == NULL)
        return ERR_INVALID_HANDLE;
    if (pszPath[0] != '\0') {
        size_t n = strlen(pszPath);
        if (pszPath[n - 1] != '/' && n + 1 < size) {
            pszPath[n] = '/';
            pszPath[n + 1] = '\0';
        }
    }
    for (FpNode *n = pList->pHead; n != NULL; n = n->pNext) {
        if (n->fp.szWildcards[0] == '\0') {
            CMUtlSafeStrCpy(n->fp.szPath, SF_PATH, pszPath);
            return ERR_OK;
        }
    }
    return ERR_NOTINITIALIZED;
}

RTS_RESULT SysFileSetIecPath(const char *pszDir)
{
    char path[SF_PATH] = "";
    RTS_RESULT r;
    if (pszDir != NULL && pszDir[0] != '\0') {
        r = SysFileGetIecPath2(pszDir, SYSFILE_OPT_DIRECTORY, path, sizeof path);
        if (r != ERR_OK)
            return r;
        /* The directory test opens the directory: done before the write lock. */
        if (SfDirExists_(path) != ERR_OK)
            return ERR_NO_OBJECT;
        SysFileCfgWrite();
    } else {
        SysFileCfgWrite();
        CMUtlSafeStrCpy(path, sizeof path, g_sf.szStandardIecFilePath);
    }
    r = SysFileSetPathInternal(path, sizeof path, g_sf.pIecFilePaths);
    if (r == ERR_OK && g_sf.pPlaceholders != NULL) {
        for (FpNode *n = g_sf.pPlaceholders->pHead; n != NULL; n = n->pNext) {
            if (strcmp(n->fp.szWildcards, "$IecFilePath$") == 0) {
                CMUtlSafeStrCpy(n->fp.szPath, SF_PATH, path);
                break;
            }
        }
    }
    SysFileCfgDone();
    return r;
}

RTS_RESULT SysFileRegisterPlaceholder(const char *pszPlaceholder, const char *pszFolder, RTS_UI8 attribute)
{
    if (pszPlaceholder == NULL || pszFolder == NULL)
        return ERR_PARAMETER;
    SysFileCfgWrite();
    RTS_RESULT r;
    if (g_sf.pPlaceholders == NULL) {
        r = ERR_NOTINITIALIZED;
    } else {
        r = ERR_OK;
        for (const FpNode *n = g_sf.pPlaceholders->pHead; n != NULL; n = n->pNext)
            if (strcmp(n->fp.szWildcards, pszPlaceholder) == 0)
                r = ERR_DUPLICATE;
        if (r == ERR_OK)
            r = CheckPlaceholderCreate(1, pszFolder, pszPlaceholder, NULL, (RTS_UI8)(attribute & 0x0Fu));
    }
    SysFileCfgDone();
    return r;
}

char *SysFileGetPlcLogicPrefix(void)
{
    return g_sf.szPlcLogicPrefix;
}

RTS_RESULT SysFilePlcLogicPrefix(char *pszBuffer, RTS_SIZE size, const char *pszSubDir, const char *pszName,
                                 const char *pszExt)
{
    if (pszBuffer == NULL || size == 0 || pszName == NULL)
        return ERR_PARAMETER;
    const char *ext = pszExt != NULL ? pszExt : "";
    pszBuffer[0] = '\0';
    SysFileCfgRead();
    if (g_sf.szPlcLogicPrefix[0] != '\0' && strchr(pszName, '/') == NULL) {
        size_t pl = strlen(g_sf.szPlcLogicPrefix);
        CMUtlSafeStrCat(pszBuffer, size, g_sf.szPlcLogicPrefix);
        if (g_sf.szPlcLogicPrefix[pl - 1] != '/')
            CMUtlSafeStrCat(pszBuffer, size, "/");
        if (pszSubDir != NULL && pszSubDir[0] != '\0') {
            CMUtlSafeStrCat(pszBuffer, size, pszSubDir);
            if (pszSubDir[strlen(pszSubDir) - 1] != '/')
                CMUtlSafeStrCat(pszBuffer, size, "/");
        }
    }
    SysFileCfgDone();
    size_t extLen = strlen(ext);
    if (size > extLen)
        CMUtlSafeStrCat(pszBuffer, size - extLen, pszName);
    return CMUtlSafeStrCat(pszBuffer, size, ext);
}

int IsNotPlaceholderVolatileLocked(const char *pszPath)
{
    if (g_sf.pPlaceholders == NULL)
        return 1;
    for (const FpNode *n = g_sf.pPlaceholders->pHead; n != NULL; n = n->pNext) {
        if ((n->fp.visible & FP_VOLATILE) == 0)
            continue;
        size_t len = strlen(n->fp.szPath);
        if (len > 0 && n->fp.szPath[len - 1] == '/')
            len--;
        if (len == 0 || strncmp(n->fp.szPath, pszPath, len) != 0)
            continue;
        if (pszPath[len] == '/' || pszPath[len] == '\0')
            return 0;
    }
    return 1;
}

RTS_RESULT IsNotPlaceholderVolatile(const char *pszPath)
{
    if (pszPath == NULL)
        return ERR_PARAMETER;
    SysFileCfgRead();
    int r = IsNotPlaceholderVolatileLocked(pszPath);
    SysFileCfgDone();
    return r ? ERR_FAILED : ERR_OK;
}

/* ---- iteration over the placeholder directories ---- */

static int CheckDir(const char *pszDir)
{
    return SfDirExists(pszDir) == ERR_OK;
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

RTS_HANDLE GetNextConfiguredPathLocked(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPh, RTS_SIZE nPh,
                                       RTS_UI32 flags, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hPrev) || g_sf.pPlaceholders == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    const FpNode *n;
    if (hPrev == (RTS_HANDLE)g_sf.pPlaceholders) {
        n = g_sf.pPlaceholders->pHead;
    } else {
        /* Only handles of this list are followed. */
        const FpNode *k = g_sf.pPlaceholders->pHead;
        while (k != NULL && (RTS_HANDLE)k != hPrev)
            k = k->pNext;
        if (k == NULL) {
            SetResult(pResult, ERR_PARAMETER);
            return RTS_INVALID_HANDLE;
        }
        n = k->pNext;
    }
    for (; n != NULL; n = n->pNext) {
        if (!(n->fp.visible & FP_VIEW) && !(flags & 0x01u))
            continue;
        if ((n->fp.visible & (FP_VOLATILE | FP_CREATE_ON_WRITE | FP_TEMPORARY)) && !CheckDir(n->fp.szPath))
            continue;
        RTS_RESULT r = ERR_OK;
        if (pszPath != NULL && nPath > 0) {
            const char *vp = FpVParent(&n->fp);
            r = CMUtlSafeStrCpy(pszPath, nPath, ((flags & 0x02u) && vp != NULL) ? vp : n->fp.szPath);
        }
        if (r == ERR_OK && pszPh != NULL && nPh > 0)
            r = CMUtlSafeStrCpy(pszPh, nPh, n->fp.szWildcards);
        SetResult(pResult, r);
        return (RTS_HANDLE)n;
    }
    SetResult(pResult, ERR_END_OF_OBJECT);
    return RTS_INVALID_HANDLE;
}

RTS_HANDLE SysFileGetNextConfiguredPath2(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPlaceholder,
                                         RTS_SIZE nPh, RTS_UI32 flags, RTS_RESULT *pResult)
{
    SysFileCfgRead();
    RTS_HANDLE h = GetNextConfiguredPathLocked(hPrev, pszPath, nPath, pszPlaceholder, nPh, flags, pResult);
    SysFileCfgDone();
    return h;
}

RTS_HANDLE SysFileGetNextConfiguredPath(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPlaceholder,
                                        RTS_SIZE nPh, RTS_RESULT *pResult)
{
    return SysFileGetNextConfiguredPath2(hPrev, pszPath, nPath, pszPlaceholder, nPh, 0, pResult);
}

RTS_HANDLE SysFileGetFirstConfiguredPath(char *pszPath, RTS_SIZE nPath, char *pszPlaceholder, RTS_SIZE nPh,
                                         RTS_RESULT *pResult)
{
    SysFileCfgRead();
    RTS_HANDLE start = g_sf.pPlaceholders != NULL ? (RTS_HANDLE)g_sf.pPlaceholders : RTS_INVALID_HANDLE;
    RTS_HANDLE h;
    if (g_sf.pPlaceholders == NULL) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        h = RTS_INVALID_HANDLE;
    } else if ((pszPath == NULL || nPath == 0) && (pszPlaceholder == NULL || nPh == 0)) {
        SetResult(pResult, ERR_OK);
        h = start;
    } else {
        h = GetNextConfiguredPathLocked(start, pszPath, nPath, pszPlaceholder, nPh, 0, pResult);
    }
    SysFileCfgDone();
    return h;
}
