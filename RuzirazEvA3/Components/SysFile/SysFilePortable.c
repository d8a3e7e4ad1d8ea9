/* Portable file functions. Names reach the Linux half unchanged here; path
 * resolution goes in front of these calls once paths are configurable. */
#include "SysFile.h"

static int IsEmpty(const char *psz)
{
    return psz == NULL || psz[0] == '\0';
}

RTS_HANDLE SysFileOpen(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (IsEmpty(pszFile)) {
        if (pResult != NULL)
            *pResult = ERR_NO_OBJECT;
        return RTS_INVALID_HANDLE;
    }
    RTS_HANDLE h = SysFileOpen_(pszFile, am, &r);
    if (pResult != NULL)
        *pResult = r;
    return h;
}

RTS_RESULT SysFileClose(RTS_HANDLE hFile)
{
    return SysFileClose_(hFile);
}

RTS_RESULT SysFileDelete(const char *pszFile)
{
    return SysFileDelete_(pszFile);
}

RTS_RESULT SysFileRename(const char *pszOldFile, const char *pszNewFile)
{
    RTS_RESULT r;
    SYS_FILETIME ft;
    if (IsEmpty(pszOldFile) || IsEmpty(pszNewFile))
        return ERR_PARAMETER;
    RTS_HANDLE h = SysFileOpen_(pszOldFile, AM_READ, &r);
    if (r != ERR_OK)
        return ERR_NO_OBJECT;
    SysFileClose_(h);
    if (SysFileGetTime_(pszNewFile, &ft) == ERR_OK)
        return ERR_DUPLICATE;
    return SysFileRename_(pszOldFile, pszNewFile);
}

RTS_SIZE SysFileGetSize(const char *pszFile, RTS_RESULT *pResult)
{
    return SysFileGetSize_(pszFile, pResult);
}

RTS_RESULT SysFileGetTime(const char *pszFile, SYS_FILETIME *pftFileTime)
{
    return SysFileGetTime_(pszFile, pftFileTime);
}

RTS_RESULT SysFileCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied)
{
    return SysFileCopy_(pszDestFile, pszSourceFile, puiCopied);
}
