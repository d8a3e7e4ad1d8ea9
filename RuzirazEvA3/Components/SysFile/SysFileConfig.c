/* SysFileConfig.c: the path configuration read from the settings at start-up: the general,
 * IEC and placeholder directory lists, the built-in placeholders, the referenced
 * configuration files and the access switches. */
#include "SysFileInternal.h"

#include "CMUtils.h"
#include "SysMem.h"

#include <stdio.h>
#include <string.h>

#define SF_SECTION "SysFile"
#define SF_OWNER "SysFile"
#define PLCLOGIC "$PlcLogic$"

SysFileState g_sf;

/* The state a configuration is built into: a staging record while MainConfiguration reads the
 * settings (which read files, so resolve names, so take the read lock), the live one otherwise. */
static SysFileState *s_cfg = &g_sf;

/* ---- lists ---- */

static FpList *FpListCreate(RTS_RESULT *pResult)
{
    FpList *l = (FpList *)SysMemAllocData(SF_OWNER, sizeof(FpList), pResult);
    if (l != NULL)
        memset(l, 0, sizeof *l);
    else if (pResult != NULL && *pResult == ERR_OK)
        *pResult = ERR_NOMEMORY;
    return l;
}

static void FpListFree(FpList **ppList)
{
    if (*ppList == NULL)
        return;
    for (FpNode *n = (*ppList)->pHead; n != NULL;) {
        FpNode *next = n->pNext;
        SysMemFreeData(SF_OWNER, n);
        n = next;
    }
    SysMemFreeData(SF_OWNER, *ppList);
    *ppList = NULL;
}

static FpNode *FpNodeNew(RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    FpNode *n = (FpNode *)SysMemAllocData(SF_OWNER, sizeof(FpNode), &r);
    if (n == NULL) {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(n, 0, sizeof *n);
    if (pResult != NULL)
        *pResult = ERR_OK;
    return n;
}

static void FpListAppend(FpList *pList, FpNode *n)
{
    if (pList->pTail != NULL)
        pList->pTail->pNext = n;
    else
        pList->pHead = n;
    pList->pTail = n;
}

FpNode *FpListAppendNew(FpList *pList, RTS_RESULT *pResult)
{
    FpNode *n = FpNodeNew(pResult);
    if (n != NULL)
        FpListAppend(pList, n);
    return n;
}

StrList *StrListCreate(void)
{
    RTS_RESULT r;
    StrList *l = (StrList *)SysMemAllocData(SF_OWNER, sizeof(StrList), &r);
    if (l != NULL)
        memset(l, 0, sizeof *l);
    return l;
}

void StrListFree(StrList *pList)
{
    if (pList == NULL)
        return;
    for (StrNode *n = pList->pHead; n != NULL;) {
        StrNode *next = n->pNext;
        SysMemFreeData(SF_OWNER, n);
        n = next;
    }
    SysMemFreeData(SF_OWNER, pList);
}

const char *FpVParent(const FilePath *pFp)
{
    if ((pFp->visible & FP_VPARENT) == 0)
        return NULL;
    size_t n = strnlen(pFp->szWildcards, SF_WILD);
    return n + 1 < SF_WILD ? pFp->szWildcards + n + 1 : NULL;
}

/* ---- parsing ---- */

RTS_RESULT SeparateWildcards(FilePath *pFp, const char *pszValue)
{
    char v[SF_PATH];
    NormalizePath2(pszValue, v, sizeof v);
    char *comma = strchr(v, ',');
    pFp->szWildcards[0] = '\0';
    if (comma != NULL) {
        const char *w = comma + 1;
        while (*w == ' ' || *w == '\t')
            w++;
        CMUtlSafeStrCpy(pFp->szWildcards, SF_WILD, w);
        if (comma == v) {
            pFp->szPath[0] = '\0';
        } else if (comma[-1] == '/') {
            *comma = '\0';
            CMUtlSafeStrCpy(pFp->szPath, SF_PATH, v);
        } else {
            comma[0] = '/';
            comma[1] = '\0';
            CMUtlSafeStrCpy(pFp->szPath, SF_PATH, v);
        }
        return ERR_OK;
    }
    CMUtlSafeStrCpy(pFp->szPath, SF_PATH, v);
    size_t n = strlen(pFp->szPath);
    if (n > 0 && pFp->szPath[n - 1] != '/' && n + 1 < SF_PATH) {
        pFp->szPath[n] = '/';
        pFp->szPath[n + 1] = '\0';
    }
    return ERR_FAILED;
}

static RTS_RESULT AddVParent(FilePath *pFp, const char *pszName)
{
    size_t used = strnlen(pFp->szWildcards, SF_WILD) + 1;
    size_t need = strlen(pszName) + 1;
    if (used + need > SF_WILD)
        return ERR_FAILED;
    memcpy(pFp->szWildcards + used, pszName, need);
    pFp->visible |= FP_VPARENT;
    return ERR_OK;
}

static void MakeKey(char *pszKey, size_t size, const char *pszBase, int index, const char *pszSuffix)
{
    if (index != 0)
        snprintf(pszKey, size, "%s.%d%s", pszBase, index, pszSuffix);
    else
        snprintf(pszKey, size, "%s%s", pszBase, pszSuffix);
}

static int KeyExists(const char *pszSection, const char *pszKey)
{
    RTS_I32 len = 0;
    return SfSettgGetStringValue(pszSection, pszKey, NULL, &len, NULL) == ERR_OK;
}

/* Reads a whole value of at most 254 characters; a cut or failed read answers non-zero. */
static RTS_RESULT ReadValue(const char *pszSection, const char *pszKey, char *pszValue, size_t size)
{
    RTS_I32 len = (RTS_I32)size;
    pszValue[0] = '\0';
    return SfSettgGetStringValue(pszSection, pszKey, pszValue, &len, "");
}

static RTS_I32 ReadInt(const char *pszKey, RTS_I32 iDefault)
{
    RTS_I32 v = iDefault;
    if (SfSettgGetIntValue(SF_SECTION, pszKey, &v, iDefault) != ERR_OK)
        v = iDefault;
    return v;
}

typedef void (*PF_PARSED)(FilePath *pFp, const char *pszBase, int index, void *pCtx);

/* A numbered family: bare key (or ".0") first, then ".1", ... up to the first gap after 0. */
static RTS_RESULT ReadFamily(FpList *pList, const char *pszBase, PF_PARSED pfParsed, void *pCtx)
{
    RTS_RESULT err = ERR_OK;
    for (int i = 0;; i++) {
        char key[64];
        MakeKey(key, sizeof key, pszBase, i, "");
        if (!KeyExists(SF_SECTION, key)) {
            if (i == 0)
                continue;
            break;
        }
        RTS_RESULT r;
        FpNode *n = FpNodeNew(&r);
        if (n == NULL) {
            if (err == ERR_OK)
                err = ERR_NOMEMORY;
            continue;
        }
        char value[SF_PATH];
        if (ReadValue(SF_SECTION, key, value, sizeof value) != ERR_OK) {
            SysMemFreeData(SF_OWNER, n);
            continue;
        }
        SeparateWildcards(&n->fp, value);
        if (pfParsed != NULL)
            pfParsed(&n->fp, pszBase, i, pCtx);
        FpListAppend(pList, n);
    }
    return err;
}

static void IecParsed(FilePath *pFp, const char *pszBase, int index, void *pCtx)
{
    (void)pszBase;
    (void)index;
    if (pFp->szWildcards[0] == '\0') {
        CMUtlSafeStrCpy(s_cfg->szStandardIecFilePath, SF_PATH, pFp->szPath);
        *(int *)pCtx = 1;
    }
}

static const char *const s_builtinNames[] = { PLCLOGIC, "$visu$", "$trend$", "$alarms$",
                                              "$ac_persistence$", "$TBF$", "$_cnc$", "$logfiles$" };
#define BUILTIN_COUNT (sizeof s_builtinNames / sizeof s_builtinNames[0])

typedef struct {
    int flags[BUILTIN_COUNT];
    RTS_I32 allView;
} PlaceholderCtx;

static int TakesPlcLogicParent(size_t i)
{
    return i == 1 || i == 2 || i == 3 || i == 4 || i == 6;
}

static void PlaceholderParsed(FilePath *pFp, const char *pszBase, int index, void *pCtx)
{
    PlaceholderCtx *ctx = (PlaceholderCtx *)pCtx;
    static const char *const suffixes[] = { ".View", ".Volatile", ".CreateOnWrite", ".Temporary" };
    char key[96];
    RTS_UI8 vis = 0;
    for (int b = 0; b < 4; b++) {
        MakeKey(key, sizeof key, pszBase, index, suffixes[b]);
        RTS_I32 v = ReadInt(key, b == 0 ? ctx->allView : 0);
        if (v != 0)
            vis |= (RTS_UI8)(1u << b);
    }
    pFp->visible = vis;
    char parent[SF_WILD];
    MakeKey(key, sizeof key, pszBase, index, ".VParent");
    int hasParent = 0;
    if (ReadValue(SF_SECTION, key, parent, sizeof parent) == ERR_OK && parent[0] != '\0')
        hasParent = AddVParent(pFp, parent) == ERR_OK;
    for (size_t i = 0; i < BUILTIN_COUNT; i++) {
        if (strcmp(pFp->szWildcards, s_builtinNames[i]) != 0)
            continue;
        ctx->flags[i] = 0;
        if (TakesPlcLogicParent(i) && !hasParent && s_cfg->szPlcLogicPrefix[0] != '\0')
            AddVParent(pFp, PLCLOGIC);
    }
}

RTS_RESULT CheckPlaceholderCreate(int bFlag, const char *pszFolder, const char *pszPlaceholder,
                                  const char *pszFlatName, RTS_UI8 attribute)
{
    if (!bFlag)
        return ERR_OK;
    if (s_cfg->pPlaceholders == NULL)
        return ERR_NOTINITIALIZED;
    RTS_RESULT r;
    FpNode *n = FpNodeNew(&r);
    if (n == NULL)
        return ERR_NOMEMORY;
    char text[SF_PATH + SF_WILD];
    int prefixed = pszFlatName != NULL && s_cfg->szPlcLogicPrefix[0] != '\0';
    if (pszFlatName != NULL) {
        if (prefixed) {
            size_t pl = strlen(s_cfg->szPlcLogicPrefix);
            snprintf(text, sizeof text, "%s%s%s, %s", s_cfg->szPlcLogicPrefix,
                     (pl > 0 && s_cfg->szPlcLogicPrefix[pl - 1] == '/') ? "" : "/", pszFolder, pszPlaceholder);
        } else {
            snprintf(text, sizeof text, "%s, %s", pszFlatName, pszPlaceholder);
        }
    } else {
        snprintf(text, sizeof text, "%s, %s", pszFolder, pszPlaceholder);
    }
    SeparateWildcards(&n->fp, text);
    n->fp.visible = attribute;
    if (prefixed)
        AddVParent(&n->fp, PLCLOGIC);
    FpListAppend(s_cfg->pPlaceholders, n);
    return ERR_OK;
}

static void ReadConfigFiles(void)
{
    for (int i = 0;; i++) {
        char key[64];
        snprintf(key, sizeof key, "FileReference.%d", i);
        if (!KeyExists("CmpSettings", key)) {
            if (i == 0)
                continue;
            break;
        }
        if (s_cfg->pConfigFiles == NULL && (s_cfg->pConfigFiles = StrListCreate()) == NULL)
            return;
        RTS_RESULT r;
        StrNode *n = (StrNode *)SysMemAllocData(SF_OWNER, sizeof(StrNode), &r);
        if (n == NULL)
            return;
        memset(n, 0, sizeof *n);
        ReadValue("CmpSettings", key, n->sz, sizeof n->sz);
        char *comma = strchr(n->sz, ',');
        if (comma != NULL)
            *comma = '\0';
        for (char *p = n->sz; *p != '\0'; p++)
            if (*p == '\\')
                *p = '/';
        if (s_cfg->pConfigFiles->pTail != NULL)
            s_cfg->pConfigFiles->pTail->pNext = n;
        else
            s_cfg->pConfigFiles->pHead = n;
        s_cfg->pConfigFiles->pTail = n;
    }
}

RTS_RESULT MainConfiguration(void)
{
    RTS_RESULT err = ERR_OK, r = ERR_OK;
    PlaceholderCtx ctx;
    for (size_t i = 0; i < BUILTIN_COUNT; i++)
        ctx.flags[i] = 1;
    s_cfg->szStandardIecFilePath[0] = '\0';
    s_cfg->szPlcLogicPrefix[0] = '\0';

    if (s_cfg->pFilePaths == NULL)
        s_cfg->pFilePaths = FpListCreate(&r);
    if (s_cfg->pIecFilePaths == NULL)
        s_cfg->pIecFilePaths = FpListCreate(&r);
    if (s_cfg->pPlaceholders == NULL)
        s_cfg->pPlaceholders = FpListCreate(&r);
    if (s_cfg->pFilePaths == NULL || s_cfg->pIecFilePaths == NULL || s_cfg->pPlaceholders == NULL)
        err = ERR_NOMEMORY;

    if (s_cfg->pFilePaths != NULL && (r = ReadFamily(s_cfg->pFilePaths, "FilePath", NULL, NULL)) != ERR_OK && !err)
        err = r;
    int haveIecDefault = 0;
    if (s_cfg->pIecFilePaths != NULL
        && (r = ReadFamily(s_cfg->pIecFilePaths, "IecFilePath", IecParsed, &haveIecDefault)) != ERR_OK && !err)
        err = r;

    RTS_I32 prefix = ReadInt("PlcLogicPrefix", -1);
    if (prefix > 0)
        CMUtlSafeStrCpy(s_cfg->szPlcLogicPrefix, SF_PATH, PLCLOGIC);

    if (!haveIecDefault && s_cfg->pIecFilePaths != NULL) {
        FpNode *n = FpListAppendNew(s_cfg->pIecFilePaths, &r);
        if (n == NULL) {
            if (!err)
                err = ERR_NOMEMORY;
        } else if (prefix > 0) {
            SeparateWildcards(&n->fp, PLCLOGIC);
            CMUtlSafeStrCpy(s_cfg->szStandardIecFilePath, SF_PATH, n->fp.szPath);
        }
    }

    ctx.allView = ReadInt("PlaceholderFilePath.All.View", 0);
    if (s_cfg->pPlaceholders != NULL
        && (r = ReadFamily(s_cfg->pPlaceholders, "PlaceholderFilePath", PlaceholderParsed, &ctx)) != ERR_OK && !err)
        err = r;

    RTS_UI8 attr = ctx.allView != 0 ? FP_VIEW : 0;
    static const struct {
        const char *folder;
        const char *flat; /* null: none */
        RTS_UI8 extra;
    } builtins[BUILTIN_COUNT] = {
        { "PlcLogic/", NULL, 0 },   { "visu/", "visu/", 0 }, { "trend/", "", 0 }, { "alarms/", "", 0 },
        { "ac_persistence/", "", 0 }, { "TBF/", NULL, FP_CREATE_ON_WRITE }, { "_cnc/", "_cnc/", 0 },
        { "", NULL, 0 },
    };
    if (s_cfg->pPlaceholders != NULL) {
        for (size_t i = 0; i < BUILTIN_COUNT; i++) {
            r = CheckPlaceholderCreate(ctx.flags[i], builtins[i].folder, s_builtinNames[i], builtins[i].flat,
                                       (RTS_UI8)(attr | builtins[i].extra));
            if (r != ERR_OK && !err)
                err = r;
        }
        RTS_I32 iecView = ReadInt("IecFilePath.View", ctx.allView);
        FpNode *n = FpListAppendNew(s_cfg->pPlaceholders, &r);
        if (n == NULL) {
            if (!err)
                err = ERR_NOMEMORY;
        } else {
            CMUtlSafeStrCpy(n->fp.szPath, SF_PATH, s_cfg->szStandardIecFilePath);
            CMUtlSafeStrCpy(n->fp.szWildcards, SF_WILD, "$IecFilePath$");
            n->fp.visible = iecView != 0 ? FP_VIEW : 0;
        }
    }
    /* Creating configured directories is not done on this platform. */

    ReadConfigFiles();

    s_cfg->bForceIecFilePath = ReadInt("ForceIecFilePath", 0) != 0;
    s_cfg->bForceFilePath = ReadInt("ForceFilePath", 0) != 0;
    s_cfg->bForceOnlineFilePath = ReadInt("ForceOnlineFilePath", 1) != 0;
    s_cfg->bDenyOnlineAccessCfgFile = ReadInt("DenyOnlineAccessCfgFile", 1) != 0;
    return err;
}

/* Unlinks the lists under the write lock; they are freed after it is released. */
RTS_RESULT ClearConfiguration(void)
{
    SysFileCfgWrite();
    FpList *a = g_sf.pFilePaths, *b = g_sf.pIecFilePaths, *c = g_sf.pPlaceholders;
    StrList *d = g_sf.pConfigFiles;
    g_sf.pFilePaths = NULL;
    g_sf.pIecFilePaths = NULL;
    g_sf.pPlaceholders = NULL;
    g_sf.pConfigFiles = NULL;
    SysFileCfgDone();
    FpListFree(&a);
    FpListFree(&b);
    FpListFree(&c);
    StrListFree(d);
    return ERR_OK;
}

RTS_RESULT RebuildConfiguration(void)
{
    SysFileState build;
    memset(&build, 0, sizeof build);
    s_cfg = &build;
    RTS_RESULT r = MainConfiguration();
    s_cfg = &g_sf;
    SysFileCfgWrite();
    FpList *a = g_sf.pFilePaths, *b = g_sf.pIecFilePaths, *c = g_sf.pPlaceholders;
    StrList *d = g_sf.pConfigFiles;
    g_sf.pFilePaths = build.pFilePaths;
    g_sf.pIecFilePaths = build.pIecFilePaths;
    g_sf.pPlaceholders = build.pPlaceholders;
    g_sf.pConfigFiles = build.pConfigFiles;
    memcpy(g_sf.szStandardIecFilePath, build.szStandardIecFilePath, sizeof g_sf.szStandardIecFilePath);
    memcpy(g_sf.szPlcLogicPrefix, build.szPlcLogicPrefix, sizeof g_sf.szPlcLogicPrefix);
    g_sf.bForceFilePath = build.bForceFilePath;
    g_sf.bForceIecFilePath = build.bForceIecFilePath;
    g_sf.bForceOnlineFilePath = build.bForceOnlineFilePath;
    g_sf.bDenyOnlineAccessCfgFile = build.bDenyOnlineAccessCfgFile;
    SysFileCfgDone();
    FpListFree(&a);
    FpListFree(&b);
    FpListFree(&c);
    StrListFree(d);
    return r;
}

void SysFileStateReset(void)
{
    memset(&g_sf, 0, sizeof g_sf);
    g_sf.bForceOnlineFilePath = 1;
    g_sf.bDenyOnlineAccessCfgFile = 1;
    g_sf.hEventOpen = RTS_INVALID_HANDLE;
    g_sf.hEventClose = RTS_INVALID_HANDLE;
    g_sf.hEventReset = RTS_INVALID_HANDLE;
    g_sf.hEventFileTransfer = RTS_INVALID_HANDLE;
}
