/* SysDir.c: the directory component: frame, name resolution in front of the Linux half,
 * listings that add the placeholder directories, trees (recursive delete and copy) and the
 * IEC twins. */
#include "SysDir.h"

#include "CMUtils.h"
#include "SysFile.h"
#include "SysMem.h"
#include "SysSem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysDir, CMPID_SysDir, 0x0305110A)

#define SD_PATH 255

/* One record per open listing that shows placeholder directories. */
typedef struct tagConfPathSearch {
    RTS_HANDLE hNCP;
    RTS_HANDLE hDir; /* invalid: free */
    char szDir[SD_PATH];
    struct tagConfPathSearch *pNext;
} ConfPathSearch;

static struct {
    int bPool; /* records exist between CH_INIT and CH_EXIT */
    RTS_HANDLE hLock;
    ConfPathSearch *pHead;
} s_sd;

/* ---- what the file component below asks of directories ---- */

static RTS_RESULT FilesDirExists(const char *pszDir)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen(pszDir, NULL, 0, NULL, &r);
    if (r == ERR_OK && !RTS_HANDLE_IS_BAD(h))
        SysDirClose(h);
    return r;
}

static RTS_RESULT FilesDirExists_(const char *pszDir)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen_(pszDir, NULL, 0, NULL, &r);
    if (r != ERR_OK || RTS_HANDLE_IS_BAD(h))
        return ERR_NO_OBJECT;
    SysDirClose_(h);
    return ERR_OK;
}

static const SysFileDirs s_filesDirs = {
    .pfCreate = SysDirCreate2,
    .pfDelete = SysDirDelete2,
    .pfExists = FilesDirExists,
    .pfExists_ = FilesDirExists_,
    .pfCreatePrivate_ = SysDirCreatePrivate_,
    .pfGetCurrent_ = SysDirGetCurrent_,
};

static int EntryInit(INIT_STRUCT *pInit)
{
    SysFileRegisterDirs(&s_filesDirs);
    memset(&s_sd, 0, sizeof s_sd);
    s_sd.hLock = RTS_INVALID_HANDLE;
    return (int)SysDirOSInit(pInit);
}

static void FreeRecords(void)
{
    for (ConfPathSearch *c = s_sd.pHead; c != NULL;) {
        ConfPathSearch *next = c->pNext;
        SysMemFreeData("SysDir", c);
        c = next;
    }
    s_sd.pHead = NULL;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_RESULT r = ERR_OK;
    switch (ulHook) {
    case CH_INIT:
        s_sd.hLock = SysSemCreate(&r);
        s_sd.bPool = r == ERR_OK;
        break;
    case CH_EXIT:
        FreeRecords();
        s_sd.bPool = 0;
        if (!RTS_HANDLE_IS_BAD(s_sd.hLock))
            SysSemDelete(s_sd.hLock);
        s_sd.hLock = RTS_INVALID_HANDLE;
        break;
    default:
        break;
    }
    if (r != ERR_OK)
        return r;
    return SysDirOSHookFunction(ulHook, ulParam1, ulParam2);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static ConfPathSearch *FindRecord(RTS_HANDLE hDir)
{
    ConfPathSearch *found = NULL;
    if (!s_sd.bPool)
        return NULL;
    SysSemEnter(s_sd.hLock);
    for (ConfPathSearch *c = s_sd.pHead; c != NULL && found == NULL; c = c->pNext)
        if (c->hDir == hDir)
            found = c;
    SysSemLeave(s_sd.hLock);
    return found;
}

static ConfPathSearch *TakeRecord(void)
{
    ConfPathSearch *c;
    SysSemEnter(s_sd.hLock);
    for (c = s_sd.pHead; c != NULL; c = c->pNext)
        if (c->hDir == RTS_INVALID_HANDLE)
            break;
    if (c == NULL) {
        RTS_RESULT r;
        c = (ConfPathSearch *)SysMemAllocData("SysDir", sizeof(ConfPathSearch), &r);
        if (c != NULL) {
            memset(c, 0, sizeof *c);
            c->pNext = s_sd.pHead;
            s_sd.pHead = c;
        }
    }
    if (c != NULL)
        c->hDir = NULL; /* taken, not yet bound */
    SysSemLeave(s_sd.hLock);
    return c;
}

static void ReleaseRecord(ConfPathSearch *c)
{
    SysSemEnter(s_sd.hLock);
    c->hDir = RTS_INVALID_HANDLE;
    SysSemLeave(s_sd.hLock);
}

/* ---- names ---- */

RTS_RESULT SysDirGetFilePath(const char *pszDir, char *pszPath, RTS_SIZE size)
{
    if (pszDir == NULL || pszPath == NULL || size == 0)
        return ERR_PARAMETER;
    if (strcmp(pszDir, ".") == 0)
        pszDir = "";
    else if (strcmp(pszDir, "visu") == 0)
        pszDir = "./visu";
    return SysFileGetFullPath2(pszDir, SYSFILE_OPT_DIRECTORY, pszPath, size);
}

static int IsPlaceholderName(const char *psz)
{
    size_t n = strlen(psz);
    return n > 2 && psz[0] == '$' && (psz[n - 1] == '$' || (psz[n - 2] == '$' && psz[n - 1] == '/'));
}

static RTS_HANDLE OpenResolved(const char *pszResolved, const char *pszCaller, char *pszDirEntry,
                               RTS_I32 iMaxDirEntry, DirInfo *pDirInfo, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen_(pszResolved, pszDirEntry, iMaxDirEntry, pDirInfo, &r);
    SetResult(pResult, r);
    if (RTS_HANDLE_IS_BAD(h) || !s_sd.bPool || (pszCaller[0] != '\0' && !IsPlaceholderName(pszCaller)))
        return h;
    ConfPathSearch *c = TakeRecord();
    if (c == NULL)
        return h;
    RTS_RESULT ri;
    c->hNCP = SysFileGetFirstConfiguredPath(NULL, 0, NULL, 0, &ri);
    if (ri != ERR_OK) {
        ReleaseRecord(c);
        return h;
    }
    CMUtlSafeStrCpy(c->szDir, sizeof c->szDir, pszCaller);
    size_t n = strlen(c->szDir);
    if (n > 0 && c->szDir[n - 1] == '/')
        c->szDir[n - 1] = '\0';
    c->hDir = h;
    return h;
}

RTS_HANDLE SysDirOpen(const char *pszDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo,
                      RTS_RESULT *pResult)
{
    char path[SD_PATH];
    RTS_RESULT r = SysDirGetFilePath(pszDir, path, sizeof path);
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    return OpenResolved(path, pszDir, pszDirEntry, iMaxDirEntry, pDirInfo, pResult);
}

/* Placeholder entries under a listed directory: every placeholder whose virtual parent or
 * path starts with the listed directory's last segment. */
static int MatchPlaceholder(const char *pszPath, const char *pszListed)
{
    const char *p = strchr(pszPath, '$');
    if (p == NULL)
        return 0;
    p = pszPath;
    for (;;) {
        const char *slash = strchr(p, '/');
        if (slash == NULL || slash[1] != '$')
            break;
        p = slash + 1;
    }
    const char *seg = strrchr(pszListed, '/');
    seg = seg != NULL ? seg + 1 : pszListed;
    return strncmp(p, seg, strlen(seg)) == 0;
}

RTS_RESULT SysDirRead(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo)
{
    RTS_RESULT r = SysDirRead_(hDir, pszDirEntry, iMaxDirEntry, pDirInfo);
    if (r != ERR_END_OF_OBJECT)
        return r;
    ConfPathSearch *c = FindRecord(hDir);
    if (c == NULL)
        return r;
    if (pDirInfo != NULL) {
        memset(pDirInfo, 0, sizeof *pDirInfo);
        pDirInfo->ulFlags = DF_DIRECTORY;
    }
    RTS_SIZE n = iMaxDirEntry > 0 ? (RTS_SIZE)iMaxDirEntry : 0;
    if (c->szDir[0] == '\0') {
        c->hNCP = SysFileGetNextConfiguredPath2(c->hNCP, NULL, 0, pszDirEntry, n, 0, &r);
        return r;
    }
    for (;;) {
        char path[SD_PATH];
        c->hNCP = SysFileGetNextConfiguredPath2(c->hNCP, path, sizeof path, pszDirEntry, n, 3, &r);
        if (r != ERR_OK && r != ERR_BUFFERSIZE)
            return r;
        if (MatchPlaceholder(path, c->szDir))
            return r;
    }
}

RTS_RESULT SysDirClose(RTS_HANDLE hDir)
{
    if (RTS_HANDLE_IS_BAD(hDir))
        return ERR_PARAMETER;
    ConfPathSearch *c = FindRecord(hDir);
    if (c != NULL)
        ReleaseRecord(c);
    return SysDirClose_(hDir);
}

static RTS_RESULT CreateResolved(char *path, RTS_BOOL bParents)
{
    if (path[0] == '\0')
        return ERR_OK;
    RTS_RESULT r = SysDirCreate_(path);
    if (!bParents || r != ERR_NO_OBJECT)
        return r;
    size_t n = strlen(path);
    if (path[n - 1] != '/') {
        if (n + 1 >= SD_PATH)
            return ERR_BUFFERSIZE;
        path[n] = '/';
        path[n + 1] = '\0';
    }
    int creating = 0;
    for (char *p = path + 1; *p != '\0'; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        if (!creating) {
            RTS_RESULT ro;
            RTS_HANDLE h = SysDirOpen_(path, NULL, 0, NULL, &ro);
            if (!RTS_HANDLE_IS_BAD(h))
                SysDirClose_(h);
            if (ro != ERR_OK && ro != ERR_END_OF_OBJECT)
                creating = 1;
        }
        if (creating) {
            r = SysDirCreate_(path);
            if (r != ERR_OK && r != ERR_DUPLICATE) {
                *p = '/';
                return r;
            }
        }
        *p = '/';
    }
    return ERR_OK;
}

RTS_RESULT SysDirCreate2(const char *pszDir, RTS_BOOL bParents)
{
    char path[SD_PATH];
    RTS_RESULT r = SysDirGetFilePath(pszDir, path, sizeof path);
    if (r != ERR_OK)
        return r;
    return CreateResolved(path, bParents);
}

RTS_RESULT SysDirCreate(const char *pszDir)
{
    return SysDirCreate2(pszDir, 0);
}

RTS_RESULT SysDirDelete(const char *pszDir)
{
    char path[SD_PATH];
    RTS_RESULT r = SysDirGetFilePath(pszDir, path, sizeof path);
    if (r != ERR_OK)
        return r;
    return SysDirDelete_(path);
}

RTS_RESULT SysDirRename(const char *pszOldDir, const char *pszNewDir)
{
    char o[SD_PATH], n[SD_PATH];
    RTS_RESULT r;
    if (pszOldDir == NULL || pszNewDir == NULL || pszOldDir[0] == '\0' || pszNewDir[0] == '\0')
        return ERR_PARAMETER;
    if ((r = SysDirGetFilePath(pszOldDir, o, sizeof o)) != ERR_OK || (r = SysDirGetFilePath(pszNewDir, n, sizeof n)) != ERR_OK)
        return r;
    return SysDirRename_(o, n);
}

RTS_RESULT SysDirGetCurrent(char *pszDir, RTS_I32 iMaxDirLen)
{
    if (pszDir == NULL || iMaxDirLen <= 0)
        return ERR_PARAMETER;
    return SysDirGetFilePath("", pszDir, (RTS_SIZE)iMaxDirLen);
}

RTS_RESULT SysDirSetCurrent(const char *pszDir)
{
    (void)pszDir;
    return ERR_NOTIMPLEMENTED;
}

/* ---- trees ---- */

static RTS_RESULT JoinPath(char *pszOut, const char *pszDir, const char *pszName, int bSlash)
{
    if (CMUtlSafeStrCpy(pszOut, SD_PATH, pszDir) != ERR_OK || CMUtlSafeStrCat(pszOut, SD_PATH, pszName) != ERR_OK)
        return ERR_BUFFERSIZE;
    if (bSlash && CMUtlSafeStrCat(pszOut, SD_PATH, "/") != ERR_OK)
        return ERR_BUFFERSIZE;
    return ERR_OK;
}

/* Links are removed, never followed, so the walk stays below its start; a path that does not
 * fit ends the walk (a cut path could name the parent again). */
static RTS_RESULT TreeDel(const char *pszPath, int bDeleteStart)
{
    char entry[SD_PATH];
    DirInfo info;
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen_(pszPath, NULL, 0, NULL, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_NO_OBJECT;
    r = SysDirReadNoFollow_(h, entry, sizeof entry, &info);
    while (r == ERR_OK) {
        if (strcmp(entry, ".") != 0 && strcmp(entry, "..") != 0) {
            char sub[SD_PATH];
            if (info.ulFlags == DF_FILE) {
                r = JoinPath(sub, pszPath, entry, 0);
                if (r == ERR_OK) {
                    SysFileMapDeleteEntry(sub);
                    r = SysFileDelete_(sub);
                }
            } else if (info.ulFlags == DF_DIRECTORY) {
                r = JoinPath(sub, pszPath, entry, 1);
                if (r == ERR_OK)
                    r = TreeDel(sub, 1);
            }
            if (r != ERR_OK)
                break;
        }
        r = SysDirReadNoFollow_(h, entry, sizeof entry, &info);
    }
    SysDirClose_(h);
    if (r == ERR_END_OF_OBJECT) {
        r = ERR_OK;
        if (bDeleteStart)
            r = SysDirDelete_(pszPath);
    }
    return r;
}

/* The standard directory in canonical form ("" for the working directory). */
static int IsRootOrStandard(const char *pszResolved)
{
    char canon[SD_PATH], std[SD_PATH], stdCanon[SD_PATH];
    SysFileCanonicalPath(pszResolved, canon, sizeof canon);
    if (canon[0] == '\0' || strcmp(canon, "/") == 0)
        return 1;
    if (SysFileGetFullPath2("", SYSFILE_OPT_DIRECTORY, std, sizeof std) != ERR_OK)
        return 0;
    SysFileCanonicalPath(std, stdCanon, sizeof stdCanon);
    return strcmp(canon, stdCanon) == 0;
}

RTS_RESULT SysDirDelete2(const char *pszDir, RTS_BOOL bRecursive, RTS_BOOL bKeepDir)
{
    char path[SD_PATH];
    if (!bRecursive)
        return SysDirDelete(pszDir);
    if (pszDir == NULL || pszDir[0] == '\0' || strcmp(pszDir, "/") == 0 || strcmp(pszDir, "\\") == 0)
        return ERR_PARAMETER;
    RTS_RESULT r = SysDirGetFilePath(pszDir, path, sizeof path);
    if (r != ERR_OK)
        return r;
    /* Root and the standard directory are only ever emptied on purpose, never deleted through
     * a spelling such as "/.", "//" or a placeholder mapped to nothing. */
    if (IsRootOrStandard(path))
        return ERR_PARAMETER;
    size_t n = strlen(path);
    if (path[n - 1] != '/' && CMUtlSafeStrCat(path, sizeof path, "/") != ERR_OK)
        return ERR_BUFFERSIZE;
    return TreeDel(path, !bKeepDir);
}

static RTS_RESULT TreeCopy(const char *pszDest, const char *pszSrc, RTS_BOOL bRecursive, RTS_BOOL bOverwrite)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysDirOpen_(pszDest, NULL, 0, NULL, &r);
    if (!RTS_HANDLE_IS_BAD(h)) {
        SysDirClose_(h);
    } else {
        char d[SD_PATH];
        CMUtlSafeStrCpy(d, sizeof d, pszDest);
        r = CreateResolved(d, 1);
        if (r != ERR_OK && r != ERR_END_OF_OBJECT)
            return r;
    }
    char entry[SD_PATH];
    DirInfo info;
    h = SysDirOpen_(pszSrc, NULL, 0, NULL, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_NO_OBJECT;
    r = SysDirReadNoFollow_(h, entry, sizeof entry, &info);
    while (r == ERR_OK) {
        if (strcmp(entry, ".") != 0 && strcmp(entry, "..") != 0) {
            char s[SD_PATH], d[SD_PATH];
            int dir = info.ulFlags == DF_DIRECTORY;
            if (info.ulFlags == DF_FILE || (dir && bRecursive)) {
                r = JoinPath(s, pszSrc, entry, dir);
                if (r == ERR_OK)
                    r = JoinPath(d, pszDest, entry, dir);
                if (r == ERR_OK && dir) {
                    r = TreeCopy(d, s, bRecursive, bOverwrite);
                } else if (r == ERR_OK) {
                    RTS_RESULT ro;
                    RTS_HANDLE hf = bOverwrite ? RTS_INVALID_HANDLE : SysFileOpen_(d, AM_READ, &ro);
                    if (!RTS_HANDLE_IS_BAD(hf))
                        SysFileClose_(hf);
                    else
                        r = SysFileCopy_(d, s, NULL);
                }
            }
            if (r != ERR_OK)
                break;
        }
        r = SysDirReadNoFollow_(h, entry, sizeof entry, &info);
    }
    SysDirClose_(h);
    return r == ERR_END_OF_OBJECT ? ERR_OK : r;
}

static RTS_RESULT WithSlash(char *path)
{
    size_t n = strlen(path);
    if (n > 0 && path[n - 1] != '/')
        return CMUtlSafeStrCat(path, SD_PATH, "/");
    return ERR_OK;
}

RTS_RESULT SysDirCopy(const char *pszDestDir, const char *pszSourceDir, RTS_BOOL bRecursive, RTS_BOOL bOverwrite)
{
    char s[SD_PATH], d[SD_PATH];
    RTS_RESULT r;
    if ((r = SysDirGetFilePath(pszSourceDir, s, sizeof s)) != ERR_OK
        || (r = SysDirGetFilePath(pszDestDir, d, sizeof d)) != ERR_OK)
        return r;
    if (WithSlash(s) != ERR_OK || WithSlash(d) != ERR_OK)
        return ERR_BUFFERSIZE;
    return TreeCopy(d, s, bRecursive, bOverwrite);
}

/* ---- IEC twins: names resolved with the IEC list; a refusal or any resolution error is the
 * result and nothing is touched, as is a blacklisted name. ---- */

static RTS_RESULT IecResolve(const char *pszName, char *pszOut)
{
    if (pszName == NULL)
        return ERR_PARAMETER;
    RTS_RESULT r = SysFileGetIecPath2(pszName, SYSFILE_OPT_DIRECTORY, pszOut, SD_PATH);
    if (r != ERR_OK)
        return r;
    if (SysFileIsBlacklisted(pszName) == ERR_OK)
        return ERR_NOT_ALLOWED;
    return ERR_OK;
}

void sysdiropen(sysdiropen_struct *p)
{
    char path[SD_PATH];
    RTS_RESULT r = IecResolve(p->szDir, path);
    if (r != ERR_OK) {
        SetResult(p->pResult, r);
        p->SysDirOpen = RTS_INVALID_HANDLE;
        return;
    }
    p->SysDirOpen = OpenResolved(path, p->szDir, p->szDirEntry, p->diMaxDirEntry, p->pDirInfo, p->pResult);
}

void sysdirgetcurrent(sysdirgetcurrent_struct *p)
{
    if (p->szDir == NULL || p->diMaxDirLen <= 0) {
        p->SysDirGetCurrent = ERR_PARAMETER;
        return;
    }
    p->SysDirGetCurrent = SysFileGetIecPath2("", SYSFILE_OPT_DIRECTORY, p->szDir, (RTS_SIZE)p->diMaxDirLen);
}

void sysdirsetcurrent(sysdirsetcurrent_struct *p)
{
    p->SysDirSetCurrent = SysFileSetIecPath(p->szDir);
}

void sysdircreate(sysdircreate_struct *p)
{
    char path[SD_PATH];
    RTS_RESULT r = IecResolve(p->szDir, path);
    p->SysDirCreate = r != ERR_OK ? r : CreateResolved(path, 0);
}

void sysdircreate2(sysdircreate2_struct *p)
{
    char path[SD_PATH];
    RTS_RESULT r = IecResolve(p->szDir, path);
    p->SysDirCreate2 = r != ERR_OK ? r : CreateResolved(path, p->xRecursive != 0);
}

void sysdirdelete(sysdirdelete_struct *p)
{
    char path[SD_PATH];
    RTS_RESULT r = IecResolve(p->szDir, path);
    p->SysDirDelete = r != ERR_OK ? r : SysDirDelete_(path);
}

void sysdirdelete2(sysdirdelete2_struct *p)
{
    char path[SD_PATH];
    RTS_RESULT r = IecResolve(p->szDir, path);
    p->SysDirDelete2 = r != ERR_OK ? r : SysDirDelete2(path, p->xRecursive != 0, p->xKeepDir != 0);
}

void sysdirrename(sysdirrename_struct *p)
{
    char o[SD_PATH], n[SD_PATH];
    RTS_RESULT r;
    if (p->szOldDirName == NULL || p->szNewDirName == NULL || p->szOldDirName[0] == '\0' || p->szNewDirName[0] == '\0') {
        p->SysDirRename = ERR_PARAMETER;
        return;
    }
    if ((r = IecResolve(p->szOldDirName, o)) != ERR_OK || (r = IecResolve(p->szNewDirName, n)) != ERR_OK) {
        p->SysDirRename = r;
        return;
    }
    p->SysDirRename = SysDirRename_(o, n);
}

void sysdircopy(sysdircopy_struct *p)
{
    char d[SD_PATH], s[SD_PATH];
    RTS_RESULT r;
    if ((r = IecResolve(p->szDestDir, d)) != ERR_OK || (r = IecResolve(p->szSourceDir, s)) != ERR_OK) {
        p->SysDirCopy = r;
        return;
    }
    if (WithSlash(s) != ERR_OK || WithSlash(d) != ERR_OK) {
        p->SysDirCopy = ERR_BUFFERSIZE;
        return;
    }
    p->SysDirCopy = TreeCopy(d, s, p->xRecursive != 0, p->xOverwrite != 0);
}
