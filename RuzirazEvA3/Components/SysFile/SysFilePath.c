/* SysFilePath.c: turning a file name into an operating-system path with the configured
 * lists: placeholders, extension patterns, the standard directory, configuration files kept
 * where they are, and forced-path mode. */
#include "SysFileInternal.h"

#include "CMUtils.h"

#include <ctype.h>
#include <string.h>

#define CFG_FILE_NAME "DARAVURIrivuzo.cfg"

/* ---- small text helpers ---- */

void NormalizePath2(const char *pszIn, char *pszOut, RTS_SIZE size)
{
    RTS_SIZE i = 0;
    if (size == 0)
        return;
    for (; pszIn[i] != '\0' && i + 1 < size; i++)
        pszOut[i] = pszIn[i] == '\\' ? '/' : pszIn[i];
    pszOut[i] = '\0';
}

void SysFileCanonicalPath(const char *pszIn, char *pszOut, RTS_SIZE size)
{
    char tmp[SF_EXPAND];
    NormalizePath2(pszIn, tmp, sizeof tmp);
    int abs = tmp[0] == '/';
    size_t o = 0;
    if (abs && size > 1)
        pszOut[o++] = '/';
    size_t rootLen = o;
    const char *p = tmp;
    while (*p != '\0') {
        while (*p == '/')
            p++;
        const char *s = p;
        while (*p != '\0' && *p != '/')
            p++;
        size_t len = (size_t)(p - s);
        if (len == 0 || (len == 1 && s[0] == '.'))
            continue;
        if (len == 2 && s[0] == '.' && s[1] == '.') {
            /* Drop the last segment unless there is none left (or it is itself ".."). */
            size_t back = o;
            while (back > rootLen && pszOut[back - 1] != '/')
                back--;
            int lastIsDotDot = o - back == 2 && pszOut[back] == '.' && pszOut[back + 1] == '.';
            if (o > rootLen && !lastIsDotDot) {
                o = back > rootLen ? back - 1 : rootLen;
                continue;
            }
            if (abs)
                continue; /* "/.." is "/" */
        }
        if (o > rootLen && o + 1 < size)
            pszOut[o++] = '/';
        for (size_t k = 0; k < len && o + 1 < size; k++)
            pszOut[o++] = s[k];
    }
    pszOut[o] = '\0';
}

static const char *NamePart(const char *psz)
{
    const char *s = strrchr(psz, '/');
    return s != NULL ? s + 1 : psz;
}

static const char *GetExtension(const char *psz)
{
    const char *name = NamePart(psz);
    return strrchr(name, '.');
}

static RTS_RESULT Copy(char *pszBuf, RTS_SIZE size, const char *psz)
{
    return CMUtlSafeStrCpy(pszBuf, size, psz);
}

/* ---- tests ---- */

/* Only a leading "/" makes a name absolute: a ":" inside a name ("log_12:00.txt") does not. */
int IsAbsoluteFilePath(const char *psz)
{
    while (*psz == ' ' || *psz == '\t')
        psz++;
    return *psz == '/';
}

int IsRelativeFilePath(const char *psz)
{
    if (strncmp(psz, "./", 2) == 0 || strcmp(psz, ".") == 0)
        return 1;
    return psz[0] != '/' && strchr(psz, '/') != NULL;
}

int IsDirectoryTraversalFilePath(const char *psz)
{
    return strchr(psz, '%') != NULL || strstr(psz, "..") != NULL;
}

static int IsEnvironmentFilePath(const char *psz)
{
    return strchr(psz, '%') != NULL;
}

int IsVisuFile(const char *psz)
{
    size_t n = strlen(psz);
    if (n <= 3)
        return 0;
    if (CMUtlStrNICmp(psz, "visu/", n < 5 ? n : 5) == 0)
        return n < 5 || strchr(psz + 5, '/') == NULL;
    if (CMUtlStrNICmp(psz, "./visu/", n < 7 ? n : 7) == 0)
        return n < 7 || strchr(psz + 7, '/') == NULL;
    return 0;
}

/* Finds the first placeholder segment ("$...$", 3 characters or more). */
static RTS_RESULT GetPlaceholder(const char *pszName, char *pszPh, RTS_SIZE size, const char **ppStart,
                                 const char **ppEnd)
{
    const char *p = pszName;
    while (strlen(p) > 2) {
        if (*p == '/')
            p++;
        const char *s = p;
        while (*p != '\0' && *p != '/')
            p++;
        size_t len = (size_t)(p - s);
        if (len >= 3 && s[0] == '$' && s[len - 1] == '$') {
            if (pszPh != NULL && size > 0) {
                size_t c = len < size - 1 ? len : size - 1;
                memcpy(pszPh, s, c);
                pszPh[c] = '\0';
            }
            if (ppStart != NULL)
                *ppStart = s;
            if (ppEnd != NULL)
                *ppEnd = s + len - 1;
            return ERR_OK;
        }
        if (*p == '\0')
            break;
    }
    if (ppStart != NULL)
        *ppStart = NULL;
    if (ppEnd != NULL)
        *ppEnd = NULL;
    return ERR_PARAMETER;
}

int FindExtension(const char *pszList, const char *pszExt)
{
    size_t n = strlen(pszExt);
    const char *from = pszList;
    if (n == 0)
        return 0;
    for (;;) {
        const char *hit = strstr(from, pszExt);
        if (hit == NULL || hit == pszList || hit[-1] != '*')
            return 0;
        char after = hit[n];
        if (after == '\0' || after == '\t' || after == ' ' || after == ',')
            return 1;
        if (strchr(hit, ',') == NULL)
            return 0;
        from = hit + 1;
    }
}

/* A backup is the configuration file's name with its last character replaced by "_":
 * same length, all but the last character equal. */
static int IsBakFile(const char *pszName, const char *pszCfgName)
{
    size_t n = strlen(pszName);
    return n > 0 && n == strlen(pszCfgName) && pszName[n - 1] == '_' && CMUtlStrNICmp(pszName, pszCfgName, n - 1) == 0;
}

static int MatchCfg(const char *pszName, const char *pszCfgPath)
{
    const char *cfgName = NamePart(pszCfgPath);
    if (cfgName[0] == '\0')
        return 0;
    if (CMUtlStrICmp(pszName, cfgName) == 0)
        return 1;
    if (IsBakFile(pszName, cfgName))
        return 2;
    return 0;
}

int IsConfigFile(const char *pszPath, char *pszRefOut, RTS_SIZE refSize)
{
    const char *name = NamePart(pszPath);
    int m = MatchCfg(name, CFG_FILE_NAME);
    if (m != 0)
        return m;
    char db[SF_PATH];
    if (SfSettgGetDatabaseName(db, (RTS_I32)sizeof db) == ERR_OK && db[0] != '\0') {
        NormalizePath2(db, db, sizeof db);
        if ((m = MatchCfg(name, db)) != 0)
            return m;
    }
    if (g_sf.pConfigFiles != NULL) {
        for (const StrNode *n = g_sf.pConfigFiles->pHead; n != NULL; n = n->pNext) {
            if ((m = MatchCfg(name, n->sz)) != 0) {
                if (pszRefOut != NULL && refSize > 0)
                    Copy(pszRefOut, refSize, n->sz);
                return m;
            }
        }
    }
    return 0;
}

/* Configuration files pass resolution untouched, but only as a bare name or as exactly the
 * path they are known by; "../../etc/<cfg name>" is an ordinary name. */
static int IsExemptConfigName(const char *pszName, int answer, const char *pszRef)
{
    if (strchr(pszName, '/') == NULL)
        return 1;
    if (pszRef[0] != '\0')
        return strcmp(pszName, pszRef) == 0 || (answer == 2 && strlen(pszName) == strlen(pszRef)
                                                 && strncmp(pszName, pszRef, strlen(pszRef) - 1) == 0);
    char db[SF_PATH];
    if (SfSettgGetDatabaseName(db, (RTS_I32)sizeof db) == ERR_OK && db[0] != '\0') {
        NormalizePath2(db, db, sizeof db);
        size_t n = strlen(db);
        if (strcmp(pszName, db) == 0)
            return 1;
        if (answer == 2 && strlen(pszName) == n && strncmp(pszName, db, n - 1) == 0)
            return 1;
    }
    return 0;
}

const FpNode *FirstDefaultEntry(const FpList *pList)
{
    if (pList == NULL)
        return NULL;
    for (const FpNode *n = pList->pHead; n != NULL; n = n->pNext)
        if (n->fp.szWildcards[0] == '\0')
            return n;
    return NULL;
}

static int WhiteListGeneral(const FpList *pList, const char *pszName)
{
    if (pList == NULL)
        return 1;
    size_t nameLen = strlen(pszName);
    for (const FpNode *n = pList->pHead; n != NULL; n = n->pNext) {
        size_t len = strlen(n->fp.szPath);
        if (len == nameLen + 1 && n->fp.szPath[len - 1] == '/')
            len--;
        if (len == 0 || strncmp(n->fp.szPath, pszName, len) != 0)
            continue;
        if (n->fp.szWildcards[0] == '\0')
            return 0;
        const char *namePart = NamePart(pszName);
        if (namePart != pszName + len)
            continue;
        if (strcmp(namePart, n->fp.szWildcards) == 0)
            return 0;
        const char *ext = GetExtension(pszName);
        if (strchr(n->fp.szWildcards, '*') != NULL && ext != NULL && FindExtension(n->fp.szWildcards, ext))
            return 0;
    }
    return 1;
}

int NotInWhiteList(const char *pszName, int bModify)
{
    if (!bModify) {
        if (WhiteListGeneral(g_sf.pFilePaths, pszName) == 0 || WhiteListGeneral(g_sf.pIecFilePaths, pszName) == 0)
            return 0;
    }
    if (g_sf.pPlaceholders == NULL)
        return 1;
    size_t nameLen = strlen(pszName);
    for (const FpNode *n = g_sf.pPlaceholders->pHead; n != NULL; n = n->pNext) {
        size_t len = strlen(n->fp.szPath);
        if (len >= 2 && n->fp.szPath[len - 2] == ':')
            len--;
        if (len == nameLen + 1)
            len--;
        if (len == 0 || strncmp(n->fp.szPath, pszName, len) != 0)
            continue;
        if (!bModify)
            return 0;
        if (nameLen == len) {
            if (n->fp.visible & FP_TEMPORARY)
                return 0;
            continue;
        }
        return 0;
    }
    return 1;
}

/* ---- resolution ---- */

static RTS_RESULT GetStandardFilePath(const char *pszName, char *pszBuf, RTS_SIZE size, const FpList *pList)
{
    if (pList == NULL)
        return Copy(pszBuf, size, pszName) == ERR_OK ? ERR_OK : ERR_OK;
    const FpNode *d = FirstDefaultEntry(pList);
    if (d == NULL || d->fp.szPath[0] == '\0') {
        Copy(pszBuf, size, pszName);
        return ERR_OK;
    }
    const char *path = d->fp.szPath;
    size_t pl = strlen(path);
    const char *name = pszName;
    if (IsRelativeFilePath(name) && strlen(name) >= pl && strncmp(name, path, pl) == 0)
        name += pl;
    if (strncmp(name, "./", 2) == 0)
        name += 1;
    if (name[0] == '/' && path[pl - 1] == '/')
        name += 1;
    Copy(pszBuf, size, path);
    if (path[pl - 1] != '/' && name[0] != '/')
        CMUtlSafeStrCat(pszBuf, size, "/");
    CMUtlSafeStrCat(pszBuf, size, name);
    return ERR_OK;
}

static RTS_RESULT RemovePlaceholderRest(const char *pszName, const char *pszPh, const char *pEnd, int bVisu,
                                        const char **ppRest)
{
    if (pEnd != NULL) {
        const char *r = pEnd + 1;
        if (*r == '/')
            r++;
        *ppRest = r;
    } else if (bVisu && strcmp(pszPh, "$visu$") == 0) {
        const char *s = strlen(pszName) > 2 ? strchr(pszName + 2, '/') : NULL;
        *ppRest = s != NULL ? s + 1 : "";
    } else {
        *ppRest = NamePart(pszName);
    }
    return ERR_OK;
}

static RTS_RESULT GetConfiguredFilePath(const char *pszName, RTS_I32 option, char *pszBuf, RTS_SIZE size,
                                        FpList *pList, int bVisuCheck, int depth)
{
    char ph[SF_EXPAND];
    const char *phStart = NULL, *phEnd = NULL;
    int hasPh = GetPlaceholder(pszName, ph, sizeof ph, &phStart, &phEnd) == ERR_OK;
    if (depth > SF_MAX_EXPANSIONS)
        return ERR_BUFFERSIZE; /* a placeholder that leads back to itself */
    if (IsAbsoluteFilePath(pszName) && !hasPh) {
        Copy(pszBuf, size, pszName);
        return ERR_OK;
    }
    int visu = bVisuCheck && IsVisuFile(pszName);
    if (hasPh || visu) {
        if (pList == g_sf.pIecFilePaths && pList != NULL) {
            Copy(pszBuf, size, pszName);
            return ERR_OK;
        }
        const char *phName = visu ? "$visu$" : ph;
        const FpNode *match = NULL;
        if (g_sf.pPlaceholders != NULL)
            for (const FpNode *n = g_sf.pPlaceholders->pHead; n != NULL && match == NULL; n = n->pNext)
                if (strcmp(n->fp.szWildcards, phName) == 0)
                    match = n;
        char exp[SF_EXPAND];
        if (match != NULL) {
            const char *rest;
            RemovePlaceholderRest(pszName, phName, visu ? NULL : phEnd, visu, &rest);
            if (Copy(exp, sizeof exp, match->fp.szPath) != ERR_OK || CMUtlSafeStrCat(exp, sizeof exp, rest) != ERR_OK)
                return ERR_BUFFERSIZE;
            char norm[SF_PATH];
            if (strlen(exp) >= SF_PATH)
                return ERR_BUFFERSIZE;
            NormalizePath2(exp, norm, sizeof norm);
            return GetConfiguredFilePath(norm, option, pszBuf, size, pList, 0, depth + 1);
        }
        if (hasPh) {
            size_t before = (size_t)(phStart - pszName);
            size_t inner = (size_t)(phEnd - phStart) - 1;
            if (before + inner + strlen(phEnd + 1) >= SF_PATH)
                return ERR_BUFFERSIZE;
            memcpy(exp, pszName, before);
            memcpy(exp + before, phStart + 1, inner);
            strcpy(exp + before + inner, phEnd + 1);
            return GetConfiguredFilePath(exp, option, pszBuf, size, pList, 0, depth + 1);
        }
        return GetConfiguredFilePath(pszName, option, pszBuf, size, pList, 0, depth + 1);
    }
    return GetStandardFilePath(pszName, pszBuf, size, pList);
}

static int ForceFilePath(const FpList *pList)
{
    if (pList != NULL && pList == g_sf.pIecFilePaths)
        return g_sf.bForceFilePath ? g_sf.bForceFilePath : g_sf.bForceIecFilePath;
    return g_sf.bForceFilePath;
}

RTS_RESULT FileGetPath(const char *pszName, RTS_I32 option, char *pszBuf, RTS_SIZE size, FpList *pList)
{
    if (pszName == NULL || pszBuf == NULL || size == 0)
        return ERR_PARAMETER;
    if (pszName[0] == '\0') {
        const FpNode *d = FirstDefaultEntry(pList);
        Copy(pszBuf, size, d != NULL ? d->fp.szPath : "");
        return ERR_OK;
    }
    char name[SF_PATH];
    NormalizePath2(pszName, name, sizeof name);

    char ref[SF_PATH] = "";
    int cfg = IsConfigFile(name, ref, sizeof ref);
    if (cfg != 0 && IsExemptConfigName(name, cfg, ref)) {
        if (ref[0] != '\0' && !IsAbsoluteFilePath(name) && IsAbsoluteFilePath(ref)) {
            RTS_RESULT r = Copy(pszBuf, size, ref);
            if (cfg == 2 && r == ERR_OK)
                pszBuf[strlen(pszBuf) - 1] = '_';
            return r;
        }
        return Copy(pszBuf, size, name);
    }
    if (ForceFilePath(pList)
        && ((IsAbsoluteFilePath(name) && NotInWhiteList(name, 0)) || IsDirectoryTraversalFilePath(name))) {
        memset(pszBuf, 0, size);
        return ERR_NOT_ALLOWED;
    }
    if (IsEnvironmentFilePath(name))
        return Copy(pszBuf, size, name);
    char ph[SF_EXPAND];
    if (IsAbsoluteFilePath(name) || IsRelativeFilePath(name)
        || GetPlaceholder(name, ph, sizeof ph, NULL, NULL) == ERR_OK)
        return GetConfiguredFilePath(name, option, pszBuf, size, pList, 1, 0);
    const char *ext = GetExtension(name);
    if (ext != NULL && pList != NULL) {
        for (const FpNode *n = pList->pHead; n != NULL; n = n->pNext) {
            const char *w = n->fp.szWildcards;
            if (w[0] == '\0')
                continue;
            int hit = strchr(w, '*') != NULL ? FindExtension(w, ext) : strcmp(w, name) == 0;
            if (!hit)
                continue;
            if (IsRelativeFilePath(n->fp.szPath)) {
                char joined[SF_PATH];
                Copy(joined, sizeof joined, n->fp.szPath);
                CMUtlSafeStrCat(joined, sizeof joined, name);
                return GetStandardFilePath(joined, pszBuf, size, pList);
            }
            Copy(pszBuf, size, n->fp.szPath);
            CMUtlSafeStrCat(pszBuf, size, name);
            return ERR_OK;
        }
    }
    return GetStandardFilePath(name, pszBuf, size, pList);
}

/* ---- public face ---- */

RTS_RESULT SysSplitPath(const char *pszPath, char *pszDrive, RTS_SIZE nDrive, char *pszDir, RTS_SIZE nDir,
                        char *pszName, RTS_SIZE nName, char *pszExt, RTS_SIZE nExt)
{
    if (pszPath == NULL || pszPath[0] == '\0')
        return ERR_PARAMETER;
    const char *colon = strchr(pszPath, ':');
    size_t driveLen = colon != NULL ? (size_t)(colon - pszPath) + 1 : 0;
    const char *lastSep = NULL;
    for (const char *p = pszPath + driveLen; *p != '\0'; p++)
        if (*p == '/' || *p == ':')
            lastSep = p;
    size_t dirEnd = lastSep != NULL ? (size_t)(lastSep - pszPath) + 1 : driveLen;
    const char *name = pszPath + dirEnd;
    const char *dot = strrchr(name, '.');
    size_t nameLen = dot != NULL ? (size_t)(dot - name) : strlen(name);
    struct { char *buf; RTS_SIZE size; const char *src; size_t len; } parts[4] = {
        { pszDrive, nDrive, pszPath, driveLen },
        { pszDir, nDir, pszPath + driveLen, dirEnd - driveLen },
        { pszName, nName, name, nameLen },
        { pszExt, nExt, dot != NULL ? dot : "", dot != NULL ? strlen(dot) : 0 },
    };
    for (int i = 0; i < 4; i++) {
        if (parts[i].buf == NULL)
            continue;
        if (parts[i].len + 1 > parts[i].size)
            return ERR_BUFFERSIZE;
        memcpy(parts[i].buf, parts[i].src, parts[i].len);
        parts[i].buf[parts[i].len] = '\0';
    }
    return (driveLen > 0 || lastSep != NULL) ? ERR_OK : ERR_FAILED;
}

static RTS_RESULT CutDirectory(char *pszBuf, RTS_SIZE size)
{
    char drive[10], dir[SF_PATH];
    RTS_RESULT r = SysSplitPath(pszBuf, drive, sizeof drive, dir, sizeof dir, NULL, 0, NULL, 0);
    if (r != ERR_OK)
        return r;
    if (Copy(pszBuf, size, drive) != ERR_OK)
        return ERR_BUFFERSIZE;
    return CMUtlSafeStrCat(pszBuf, size, dir);
}

RTS_RESULT SysFileGetFullPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size)
{
    SysFileCfgRead();
    RTS_RESULT r = FileGetPath(pszFile, option, pszPath, size, g_sf.pFilePaths);
    SysFileCfgDone();
    return r;
}

RTS_RESULT SysFileGetFullPath(const char *pszFile, char *pszPath, RTS_SIZE size)
{
    return SysFileGetFullPath2(pszFile, 0, pszPath, size);
}

RTS_RESULT SysFileGetPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size)
{
    RTS_RESULT r = SysFileGetFullPath2(pszFile, option, pszPath, size);
    if (r != ERR_OK)
        return r;
    size_t n = strlen(pszFile);
    if ((n > 0 && pszFile[n - 1] == '%') || pszPath[0] == '\0' || option == SYSFILE_OPT_DIRECTORY
        || option == SYSFILE_OPT_FULL)
        return ERR_OK;
    return CutDirectory(pszPath, size);
}

RTS_RESULT SysFileGetPath(const char *pszFile, char *pszPath, RTS_SIZE size)
{
    return SysFileGetPath2(pszFile, 0, pszPath, size);
}

RTS_RESULT SysFileGetIecPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size)
{
    char iec[SF_PATH];
    const char *name = pszFile;
    RTS_RESULT r;
    SysFileCfgRead();
    if (g_sf.pIecFilePaths != NULL) {
        r = FileGetPath(pszFile, option, iec, sizeof iec, g_sf.pIecFilePaths);
        if (r != ERR_OK) {
            SysFileCfgDone();
            if (r == ERR_NOT_ALLOWED && pszPath != NULL && size > 0)
                memset(pszPath, 0, size);
            return r;
        }
        name = iec;
    }
    r = FileGetPath(name, option, pszPath, size, g_sf.pFilePaths);
    SysFileCfgDone();
    if (r != ERR_OK)
        return r;
    if (pszPath[0] == '\0' || option == SYSFILE_OPT_DIRECTORY || option == SYSFILE_OPT_FULL)
        return ERR_OK;
    return CutDirectory(pszPath, size);
}

RTS_RESULT SysFileGetIecPath(const char *pszFile, char *pszPath, RTS_SIZE size)
{
    return SysFileGetIecPath2(pszFile, 0, pszPath, size);
}
