/* SysFilePortable.c: the portable file functions. Every name is resolved with the general
 * list before it reaches the Linux half; the file map is kept in step and the file events
 * are posted. */
#include "SysFileInternal.h"

#include "CMUtils.h"
#include "CmpEventMgr.h"

#include <string.h>

static int IsEmpty(const char *psz)
{
    return psz == NULL || psz[0] == '\0';
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* Without any configuration (before CH_INIT, after CH_EXIT) a name reaches the Linux half
 * exactly as given. */
static const char *ResolveName(const char *pszName, char *pszOut, RTS_RESULT *pResult)
{
    /* The configuration is consulted only between SysFileCfgRead and SysFileCfgDone, so a new
       early return in here would skip the release. */
    SysFileCfgRead();
    const char *name = pszOut;
    /* The result is either pszName itself or pszOut, so callers must keep both alive and use the
       returned pointer only when *pResult is ERR_OK. In the pass-through case pszOut stays
       unwritten, which is why callers never read their buffer directly. */
    if (g_sf.pFilePaths == NULL && g_sf.pIecFilePaths == NULL && g_sf.pPlaceholders == NULL && !g_sf.bForceFilePath) {
        name = pszName;
        *pResult = ERR_OK;
    } else {
        *pResult = FileGetPath(pszName, 1, pszOut, SF_PATH, g_sf.pFilePaths);
    }
    SysFileCfgDone();
    return name;
}

void SysFilePostOpen(RTS_HANDLE hFile, const char *pszPath, RTS_UI32 am)
{
    /* Without a registered event the post is silently dropped; opening a file does not depend on
       anyone listening. */
    if (RTS_HANDLE_IS_BAD(g_sf.hEventOpen))
        return;
    /* The record lives in this stack frame and only borrows pszPath, often a buffer of the caller,
       so neither pointer outlasts the call chain. */
    EVTPARAM_SysFileOpen p = { hFile, pszPath, am };
    EventPost2(g_sf.hEventOpen, 1, 1, &p);
}

void SysFilePostClose(RTS_HANDLE hFile)
{
    if (RTS_HANDLE_IS_BAD(g_sf.hEventClose))
        return;
    EVTPARAM_SysFileClose p = { hFile };
    EventPost2(g_sf.hEventClose, 2, 1, &p);
}

/* Makes the folder of a resolved path that a write found missing, unless it is volatile. */
static int MakeFolderOf(const char *pszPath)
{
    char dir[SF_PATH];
    const char *slash = strrchr(pszPath, '/');
    /* A bare "a.txt" has no folder to make, and "/a.txt" lies in the root, which needs no making.
       The size test leaves room for the terminator. */
    if (slash == NULL || slash == pszPath || (size_t)(slash - pszPath) >= sizeof dir)
        return 0;
    /* For "/data/x/a.txt" the last slash is at offset 7, so seven bytes are copied and dir becomes
       "/data/x". */
    memcpy(dir, pszPath, (size_t)(slash - pszPath));
    dir[slash - pszPath] = '\0';
    SysFileCfgRead();
    /* The answer is kept in a local so that the configuration is released before SfDirCreate runs. */
    int notVolatile = IsNotPlaceholderVolatileLocked(dir);
    SysFileCfgDone();
    return notVolatile && SfDirCreate(dir, 1) == ERR_OK;
}

RTS_HANDLE SysFileOpen(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult)
{
    char buf[SF_PATH];
    RTS_RESULT r;
    /* An empty name counts as a missing file here, whereas SysFileSave and SysFileRename answer
       ERR_PARAMETER for it. */
    if (IsEmpty(pszFile)) {
        SetResult(pResult, ERR_NO_OBJECT);
        return RTS_INVALID_HANDLE;
    }
    const char *path = ResolveName(pszFile, buf, &r);
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    /* These modes change the content, so a checksum remembered for the path would go stale. The
       entry goes before the open and stays gone even if the open fails. */
    if (am == AM_WRITE || am == AM_APPEND || am == AM_WRITE_PLUS || am == AM_APPEND_PLUS)
        SysFileMapDeleteEntry(path);
    RTS_HANDLE h = SysFileOpen_(path, am, &r);
    /* One retry after making the folder. AM_APPEND is left out because it requires an existing
       file, so ERR_NO_OBJECT is its proper answer. The second call overwrites r, and the caller
       sees that outcome. */
    if (r == ERR_NO_OBJECT && (am == AM_WRITE || am == AM_WRITE_PLUS || am == AM_APPEND_PLUS) && MakeFolderOf(path))
        h = SysFileOpen_(path, am, &r);
    /* Listeners get the path actually opened, after resolution, and hear nothing of a failed open. */
    if (!RTS_HANDLE_IS_BAD(h))
        SysFilePostOpen(h, path, am);
    SetResult(pResult, r);
    return h;
}

RTS_RESULT SysFileSave(const char *pszFile, const void *pData, RTS_SIZE size, RTS_BOOL bPrivate)
{
    char buf[SF_PATH];
    RTS_RESULT r;
    if (IsEmpty(pszFile))
        return ERR_PARAMETER;
    const char *path = ResolveName(pszFile, buf, &r);
    if (r != ERR_OK)
        return r;
    SysFileMapDeleteEntry(path);
    r = SysFileSave_(path, pData, size, bPrivate);
    /* Only a missing object leads to making the folder and saving once more; any other error goes
       straight back to the caller. */
    if (r == ERR_NO_OBJECT && MakeFolderOf(path))
        r = SysFileSave_(path, pData, size, bPrivate);
    return r;
}

RTS_RESULT SysFileClose(RTS_HANDLE hFile)
{
    /* Posted before the close, while the handle still refers to an open stream. A bad handle
       raises no event but is still passed on, so SysFileClose_ decides the result. */
    if (!RTS_HANDLE_IS_BAD(hFile))
        SysFilePostClose(hFile);
    return SysFileClose_(hFile);
}

RTS_RESULT SysFileDelete(const char *pszFile)
{
    char buf[SF_PATH];
    RTS_RESULT r;
    if (pszFile == NULL)
        return ERR_PARAMETER;
    const char *path = ResolveName(pszFile, buf, &r);
    if (r != ERR_OK)
        return r;
    SysFileMapDeleteEntry(path);
    return SysFileDelete_(path);
}

/* Opens a resolved path for reading only to see that it is there. */
static int Probe(const char *pszPath)
{
    RTS_RESULT r;
    RTS_HANDLE h = SysFileOpen_(pszPath, AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return 0;
    /* The short open is announced too, so that the close event posted by SysFileClose has its
       matching open event. */
    SysFilePostOpen(h, pszPath, AM_READ);
    SysFileClose(h);
    return 1;
}

RTS_RESULT SysFileRename(const char *pszOldFile, const char *pszNewFile)
{
    /* Two buffers, because both resolved names are needed together in the rename and in the map
       update. */
    char ob[SF_PATH], nb[SF_PATH];
    RTS_RESULT r;
    if (IsEmpty(pszOldFile) || IsEmpty(pszNewFile))
        return ERR_PARAMETER;
    const char *o = ResolveName(pszOldFile, ob, &r);
    if (r != ERR_OK)
        return r;
    if (!Probe(o))
        return ERR_NO_OBJECT;
    const char *n = ResolveName(pszNewFile, nb, &r);
    if (r != ERR_OK)
        return r;
    /* Renaming a file to its own name ends here with ERR_DUPLICATE, since the probe finds the
       source itself. */
    if (Probe(n))
        return ERR_DUPLICATE;
    r = SysFileRename_(o, n);
    /* The map follows only a rename that succeeded; otherwise the checksum would be filed under a
       name the file does not have. */
    if (r == ERR_OK)
        SysFileMapRenameEntry(o, n);
    return r;
}

/* Takes the old name as already resolved and resolves only the new one. Unlike SysFileRename it
   probes neither name, so both cases are left to SysFileRename_. */
RTS_RESULT FileRenameTrans(const char *pszOld, const char *pszNew)
{
    char nb[SF_PATH];
    RTS_RESULT r;
    if (IsEmpty(pszOld) || IsEmpty(pszNew))
        return ERR_PARAMETER;
    const char *n = ResolveName(pszNew, nb, &r);
    if (r != ERR_OK)
        return r;
    r = SysFileRename_(pszOld, n);
    if (r == ERR_OK)
        SysFileMapRenameEntry(pszOld, n);
    return r;
}

RTS_SIZE SysFileGetSize(const char *pszFile, RTS_RESULT *pResult)
{
    char buf[SF_PATH];
    /* Preset so that a null name, which skips ResolveName, falls into the error branch below. A
       return of 0 can also mean an empty file; only *pResult tells them apart. */
    RTS_RESULT r = ERR_PARAMETER;
    const char *path = pszFile == NULL ? NULL : ResolveName(pszFile, buf, &r);
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return 0;
    }
    return SysFileGetSize_(path, pResult);
}

RTS_RESULT SysFileGetTime(const char *pszFile, SYS_FILETIME *pftFileTime)
{
    char buf[SF_PATH];
    RTS_RESULT r;
    if (pszFile == NULL || pftFileTime == NULL)
        return ERR_PARAMETER;
    const char *path = ResolveName(pszFile, buf, &r);
    if (r != ERR_OK)
        return r;
    return SysFileGetTime_(path, pftFileTime);
}

RTS_RESULT SysFileCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied)
{
    char db[SF_PATH], sb[SF_PATH];
    RTS_RESULT r;
    /* Cleared before any check, so an early return still leaves a defined count. */
    if (puiCopied != NULL)
        *puiCopied = 0;
    if (pszDestFile == NULL || pszSourceFile == NULL)
        return ERR_PARAMETER;
    const char *d = ResolveName(pszDestFile, db, &r);
    if (r != ERR_OK)
        return r;
    const char *s = ResolveName(pszSourceFile, sb, &r);
    if (r != ERR_OK)
        return r;
    /* Only the destination changes, so the source keeps its remembered checksum. */
    SysFileMapDeleteEntry(d);
    return SysFileCopy_(d, s, puiCopied);
}

/* Copies through the portable open and close, so names are resolved, the destination's map entry
   is dropped and events are posted for both files. */
RTS_RESULT SysFileBaseCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied)
{
    RTS_RESULT r;
    if (puiCopied != NULL)
        *puiCopied = 0;
    RTS_HANDLE hs = SysFileOpen(pszSourceFile, AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(hs) || r != ERR_OK)
        return ERR_NO_OBJECT;
    RTS_HANDLE hd = SysFileOpen(pszDestFile, AM_WRITE, &r);
    if (RTS_HANDLE_IS_BAD(hd)) {
        SysFileClose(hs);
        return ERR_FAILED;
    }
    unsigned char buf[1024];
    RTS_SIZE total = 0, n;
    RTS_RESULT result = ERR_OK;
    /* A file of 2500 bytes arrives as 1024, 1024 and 452 bytes; the next read gives 0 and ends the
       loop. */
    while ((n = SysFileRead(hs, buf, sizeof buf, &r)) > 0) {
        RTS_SIZE w = SysFileWrite(hd, buf, n, &r);
        /* Added before the check, so the reported count includes the bytes of a short write. */
        total += w;
        if (w != n) {
            result = r != ERR_OK ? r : ERR_FAILED; /* a short write is not a copy */
            break;
        }
    }
    SysFileClose(hd);
    SysFileClose(hs);
    if (puiCopied != NULL)
        *puiCopied = total;
    return result;
}

RTS_RESULT SysFileIsInvisible(const char *pszFileName)
{
    if (pszFileName == NULL)
        return ERR_PARAMETER;
    const char *slash = strrchr(pszFileName, '/');
    const char *name = slash != NULL ? slash + 1 : pszFileName;
    /* Judges the text alone, without touching the disk; ERR_OK means yes. ".profile" is invisible,
       while ".", ".." and "..x" are not, nor is "/a/.b/", whose last part is empty. */
    return (name[0] == '.' && name[1] != '\0' && name[1] != '.') ? ERR_OK : ERR_FAILED;
}

/* ---- IEC twins: the blacklist and the IEC list are applied before the portable call ---- */

static RTS_RESULT IecName(const char *pszName, char *pszOut)
{
    if (pszName == NULL)
        return ERR_PARAMETER;
    SysFileCfgRead();
    RTS_RESULT r = ERR_OK;
    /* The blacklist comes before the IEC list, and a refused name leaves pszOut unwritten. The
       Locked variant is called because the configuration is already held. */
    if (g_sf.pBlacklist != NULL && pszName[0] != '\0' && IsBlacklistedLocked(pszName))
        r = ERR_NOT_ALLOWED;
    else if (g_sf.pIecFilePaths != NULL)
        r = FileGetPath(pszName, 1, pszOut, SF_PATH, g_sf.pIecFilePaths);
    else
        CMUtlSafeStrCpy(pszOut, SF_PATH, pszName);
    SysFileCfgDone();
    return r;
}

void sysfileopen(sysfileopen_struct *p)
{
    char name[SF_PATH];
    RTS_RESULT r;
    /* Set first so that each early return hands back an invalid handle. */
    p->SysFileOpen = RTS_INVALID_HANDLE;
    if (IsEmpty(p->szFile)) {
        SetResult(p->pResult, ERR_NO_OBJECT);
        return;
    }
    if ((r = IecName(p->szFile, name)) != ERR_OK) {
        SetResult(p->pResult, r);
        return;
    }
    /* The name now passes through the general list as well, inside SysFileOpen. */
    p->SysFileOpen = SysFileOpen(name, p->am, p->pResult);
}

void sysfiledelete(sysfiledelete_struct *p)
{
    char name[SF_PATH];
    RTS_RESULT r = IecName(p->szFileName, name);
    p->SysFileDelete = r != ERR_OK ? r : SysFileDelete(name);
}

void sysfilerename(sysfilerename_struct *p)
{
    char o[SF_PATH], n[SF_PATH];
    RTS_RESULT r;
    if (IsEmpty(p->szOldFileName) || IsEmpty(p->szNewFileName)) {
        p->SysFileRename = ERR_PARAMETER;
        return;
    }
    /* The second name is looked at only if the first passed, so r holds the first failure. */
    if ((r = IecName(p->szOldFileName, o)) != ERR_OK || (r = IecName(p->szNewFileName, n)) != ERR_OK) {
        p->SysFileRename = r;
        return;
    }
    p->SysFileRename = SysFileRename(o, n);
}

void sysfilegetsize(sysfilegetsize_struct *p)
{
    char name[SF_PATH];
    RTS_RESULT r = IecName(p->szFileName, name);
    if (r != ERR_OK) {
        SetResult(p->pResult, r);
        p->SysFileGetSize = 0;
        return;
    }
    p->SysFileGetSize = SysFileGetSize(name, p->pResult);
}

void sysfilegettime(sysfilegettime_struct *p)
{
    char name[SF_PATH];
    RTS_RESULT r = IecName(p->szFileName, name);
    p->SysFileGetTime = r != ERR_OK ? r : SysFileGetTime(name, p->ptFileTime);
}

void sysfilecopy(sysfilecopy_struct *p)
{
    char d[SF_PATH], s[SF_PATH];
    RTS_RESULT r;
    if ((r = IecName(p->szSourceFileName, s)) != ERR_OK || (r = IecName(p->szDestFileName, d)) != ERR_OK) {
        p->SysFileCopy = r;
        return;
    }
    RTS_SIZE copied = 0;
    p->SysFileCopy = SysFileCopy(d, s, &copied);
    if (p->pulCopied != NULL)
        *p->pulCopied = copied;
}

void sysfilegetpath(sysfilegetpath_struct *p)
{
    char name[SF_PATH];
    RTS_RESULT r = ERR_OK;
    /* diMaxLen is signed: a value such as -1 would turn into a huge size in the cast to RTS_SIZE
       below. */
    if (p->szFileName == NULL || p->szPath == NULL || p->diMaxLen <= 0) {
        p->SysFileGetPath = ERR_PARAMETER;
        return;
    }
    SysFileCfgRead();
    if (g_sf.pIecFilePaths != NULL)
        r = FileGetPath(p->szFileName, 0, name, sizeof name, g_sf.pIecFilePaths);
    else
        CMUtlSafeStrCpy(name, sizeof name, p->szFileName);
    SysFileCfgDone();
    p->SysFileGetPath = r != ERR_OK ? r : SysFileGetPath(name, p->szPath, (RTS_SIZE)p->diMaxLen);
}

void sysfilegetstatus(sysfilegetstatus_struct *p)
{
    p->SysFileGetStatus = (RTS_IEC_INT)SysFileGetStatus(p->hFile, NULL);
}

void sysfilegetstatus2(sysfilegetstatus2_struct *p)
{
    p->SysFileGetStatus2 = (RTS_IEC_INT)SysFileGetStatus(p->hFile, p->pResult);
}

void sysfilegetname(sysfilegetname_struct *p)
{
    p->SysFileGetName = SysFileGetName(p->hFile, NULL);
}

void sysfilegetname2(sysfilegetname2_struct *p)
{
    p->SysFileGetName2 = SysFileGetName(p->hFile, p->pResult);
}

void sysfilegetpos(sysfilegetpos_struct *p)
{
    RTS_SIZE pos = 0;
    p->SysFileGetPos = SysFileGetPos(p->hFile, &pos);
    /* On failure all bits are set, so the position cannot be mistaken for a valid offset 0. */
    if (p->pulPos != NULL)
        *p->pulPos = p->SysFileGetPos == ERR_OK ? pos : ~(RTS_IEC_XWORD)0;
}
