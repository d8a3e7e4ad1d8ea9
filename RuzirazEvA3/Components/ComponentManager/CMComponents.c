/* The component list: records in load order, queries, late loading. */
#include "CMInternal.h"

#include "CMUtils.h"
#include "SysMem.h"

#include <stdio.h>
#include <string.h>

/* Names the loader hook enters on demand; anything else must come from the static list. */
static const char *const s_onDemand[] = { "CmpBlkDrvCom", "CmpBlkDrvShm", "CmpBlkDrvTcp", "CmpBlkDrvUdp",
                                          "CmpZaDezezuCommDrvShm", "CmpZaDezezuCommDrvTcp" };

/* Makes the result pointer optional for the callers. */
static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

int CMListExists(void)
{
    return !RTS_HANDLE_IS_BAD(g_cm.hComponentPool);
}

/* Yields NULL both for a missing and for an empty list, so loops that start here need no check of
   their own. Unloaded records are returned too, and no lock is taken; both are left to the caller. */
COMPONENT_ENTRY *CMFirst(void)
{
    return CMListExists() ? MemPoolGetFirstBlock(g_cm.hComponentPool, NULL) : NULL;
}

/* Unlike CMFirst this does not test whether the pool exists, so p must come from a walk over the
   existing list. */
COMPONENT_ENTRY *CMNext(COMPONENT_ENTRY *p)
{
    return MemPoolGetNextBlock(g_cm.hComponentPool, p, NULL);
}

/* Finds the predecessor by walking from the head, which makes a full reverse walk quadratic in the
   length of the list. The first record yields NULL. p must be in the list: otherwise the loop runs
   to its end and the last record is returned. */
COMPONENT_ENTRY *CMPrev(COMPONENT_ENTRY *p)
{
    COMPONENT_ENTRY *prev = NULL;
    MemPoolLock(g_cm.hComponentPool);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL && c != p; c = CMNext(c))
        prev = c;
    MemPoolUnlock(g_cm.hComponentPool);
    return prev;
}

/* A removed record keeps its place while broadcasts walk over it, without a name. */
static int IsLive(const COMPONENT_ENTRY *p)
{
    return p->pszName != NULL;
}

/* Matches only the states loaded and initialized, so a running component is not found here;
   CMGetComponentByName is the wider search. The name must not be NULL, and the caller does the
   locking. */
COMPONENT_ENTRY *CMFindLoaded(const char *pszName)
{
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c))
        if ((CMGetState(c) == CM_STATE_LOADED || CMGetState(c) == CM_STATE_INITIALIZED) && c->pszName != NULL
            && strcmp(c->pszName, pszName) == 0)
            return c;
    return NULL;
}

/* A name counts as built in when it stands in the on-demand table or in the static list; the
   comparison is case-sensitive. NULL and the empty name are refused first, because an empty name
   is also the end mark of the static list. */
int CMIsBuiltIn(const char *pszName)
{
    if (pszName == NULL || pszName[0] == '\0')
        return 0;
    for (size_t i = 0; i < sizeof s_onDemand / sizeof s_onDemand[0]; ++i)
        if (strcmp(s_onDemand[i], pszName) == 0)
            return 1;
    /* The static list has no count: it ends at the first row whose name is NULL or empty. Without
       a static list the loop does not run. */
    for (const StaticComponent *s = g_cm.pStaticList; s != NULL && s->pszCmpName != NULL && s->pszCmpName[0] != '\0';
         ++s)
        if (strcmp(s->pszCmpName, pszName) == 0)
            return 1;
    return 0;
}

/* Either hook may stay NULL: CMLoaderLoad then answers ERR_FAILED, and CMUnloadComponent skips the
   unload call. */
void CMSetLoaderHooks(PF_CM_LOAD_COMPONENT pfLoad, PF_CM_UNLOAD_COMPONENT pfUnload)
{
    g_cm.pfLoad = pfLoad;
    g_cm.pfUnload = pfUnload;
}

/* Only built-in components reach the loader: no library named by a settings
 * file or by IEC code is ever opened. */
RTS_RESULT CMLoaderLoad(const char *pszName, const char *pszPath, RTS_HANDLE *phModule, PF_COMPONENT_ENTRY *ppf)
{
    /* The name is tested before the hook, so an unknown name gives ERR_NOT_SUPPORTED even when no
       loader is set. */
    if (!CMIsBuiltIn(pszName)) {
        LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_NOT_SUPPORTED, 12, "*** Error: Component <cmp>%s</cmp> NOT loaded",
               pszName != NULL ? pszName : "");
        return ERR_NOT_SUPPORTED;
    }
    if (g_cm.pfLoad == NULL)
        return ERR_FAILED;
    return g_cm.pfLoad(pszName, pszPath, phModule, ppf);
}

/* ---- queries ---- */

RTS_HANDLE CMGetComponentByName(const char *pszCmpName, RTS_RESULT *pResult)
{
    if (pszCmpName == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    if (!CMListExists()) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(g_cm.hComponentPool);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
        /* Disabled components are still found; only unloaded ones are left out. The test for a
           NULL name protects strcmp from records that FreeRecord has already stripped. */
        if (CMGetState(c) != CM_STATE_UNLOADED && c->pszName != NULL && strcmp(c->pszName, pszCmpName) == 0) {
            MemPoolUnlock(g_cm.hComponentPool);
            SetResult(pResult, ERR_OK);
            return c;
        }
    }
    MemPoolUnlock(g_cm.hComponentPool);
    SetResult(pResult, ERR_FAILED);
    return RTS_INVALID_HANDLE;
}

/* The result code of the search is not looked at, since the handle tells enough. A NULL name
   therefore ends in ERR_FAILED, not in ERR_PARAMETER. */
RTS_RESULT CMGetCmpId(const char *pszCmpName, CMPID *pCmpId)
{
    RTS_RESULT r;
    if (pCmpId == NULL)
        return ERR_PARAMETER;
    COMPONENT_ENTRY *c = CMGetComponentByName(pszCmpName, &r);
    if (RTS_HANDLE_IS_BAD(c))
        return ERR_FAILED;
    *pCmpId = c->Id;
    return ERR_OK;
}

/* The order of the cases matters. Id 0 is the manager itself and has no need of the list; then a
   listed component wins over the generic IEC names. With no matching record, 0x1000 gives "IEC",
   0x1234 has bit 0x1000 set and gives "IEC=0x00001234", and 0x8000 lacks that bit and gives
   ERR_FAILED. */
RTS_RESULT CMGetCmpName(CMPID CmpId, char *pszCmpName, int nMaxCmpName)
{
    if (pszCmpName == NULL || nMaxCmpName <= 0)
        return ERR_PARAMETER;
    if (CmpId == 0)
        return CMUtlSafeStrCpy(pszCmpName, (RTS_SIZE)nMaxCmpName, "CM");
    COMPONENT_ENTRY *c = CMGetComponent(CmpId);
    if (c != NULL)
        return CMUtlSafeStrCpy(pszCmpName, (RTS_SIZE)nMaxCmpName, c->pszName);
    if (CmpId == 0x1000)
        return CMUtlSafeStrCpy(pszCmpName, (RTS_SIZE)nMaxCmpName, "IEC");
    if (CmpId & 0x1000) {
        /* Eight hex digits make 14 characters plus the terminator; snprintf bounds anything
           longer. */
        char text[20];
        snprintf(text, sizeof text, "IEC=0x%08lx", (unsigned long)CmpId);
        CMUtlSafeStrCpy(pszCmpName, (RTS_SIZE)nMaxCmpName, text);
        return ERR_OK;
    }
    return ERR_FAILED;
}

/* Returns the first record with this id that is not unloaded. A miss is NULL here, whereas
   CMGetComponentByName reports it as RTS_INVALID_HANDLE. */
RTS_HANDLE CMGetComponent(CMPID CmpId)
{
    if (!CMListExists())
        return NULL;
    MemPoolLock(g_cm.hComponentPool);
    COMPONENT_ENTRY *found = NULL;
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c))
        if (c->Id == CmpId && CMGetState(c) != CM_STATE_UNLOADED) {
            found = c;
            break;
        }
    MemPoolUnlock(g_cm.hComponentPool);
    return found;
}

/* The counter is raised by CMAddComponent and lowered by CMRemoveComponent, so removed records
   that broadcasts still hold are not in it. */
int CMGetNumOfComponents(void)
{
    return CMListExists() ? __atomic_load_n(&g_cm.nComponents, __ATOMIC_ACQUIRE) : 0;
}

/* The index counts only records that are not unloaded: with the states loaded, unloaded, running,
   index 1 is the third record. An index is valid only as long as the list does not change, since a
   removal moves all later components down by one. */
RTS_HANDLE CMGetComponentByIndex(int iIndex)
{
    /* This test runs before the lock is taken, so the list may shrink in between; the loop then
       simply ends with NULL. */
    if (!CMListExists() || iIndex < 0 || iIndex >= CMGetNumOfComponents())
        return NULL;
    MemPoolLock(g_cm.hComponentPool);
    COMPONENT_ENTRY *c = CMFirst();
    for (int i = 0; c != NULL;) {
        if (CMGetState(c) != CM_STATE_UNLOADED) {
            if (i == iIndex)
                break;
            ++i;
        }
        c = CMNext(c);
    }
    MemPoolUnlock(g_cm.hComponentPool);
    return c;
}

/* Starts a walk that CMGetNextComponent continues. Both pass over unloaded records and report the
   end as NULL with ERR_NO_OBJECT; neither takes the lock. */
RTS_HANDLE CMGetFirstComponent(RTS_RESULT *pResult)
{
    COMPONENT_ENTRY *c = CMFirst();
    while (c != NULL && CMGetState(c) == CM_STATE_UNLOADED)
        c = CMNext(c);
    SetResult(pResult, c != NULL ? ERR_OK : ERR_NO_OBJECT);
    return c;
}

/* Continues from the given record, which must still be in the list. An unloaded record may follow
   directly, hence the loop. */
RTS_HANDLE CMGetNextComponent(RTS_HANDLE hComponent, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(hComponent) || !CMListExists()) {
        SetResult(pResult, ERR_NO_OBJECT);
        return NULL;
    }
    COMPONENT_ENTRY *c = CMNext((COMPONENT_ENTRY *)hComponent);
    while (c != NULL && CMGetState(c) == CM_STATE_UNLOADED)
        c = CMNext(c);
    SetResult(pResult, c != NULL ? ERR_OK : ERR_NO_OBJECT);
    return c;
}

RTS_RESULT CMGetCoreVersion(RTS_UI32 *pulVersion)
{
    if (pulVersion == NULL)
        return ERR_PARAMETER;
    *pulVersion = CM_VERSION;
    return ERR_OK;
}

/* ---- list maintenance ---- */

RTS_RESULT CMInitializeComponent(COMPONENT_ENTRY *pComponent)
{
    if (RTS_HANDLE_IS_BAD(pComponent))
        return ERR_PARAMETER;
    /* Zeroing gives the defaults the rest relies on: missing function pointers are NULL and get
       skipped, and bStaticName is 0, so CMAddComponent makes its own copy of the name. */
    memset(pComponent, 0, sizeof *pComponent);
    pComponent->hModule = RTS_INVALID_HANDLE;
    return ERR_OK;
}

/* Copies the caller's record into the pool, so the argument may live on the stack. The returned
   handle is the address of the pool record. Every path sets a result, and the callers depend on
   that. */
RTS_HANDLE CMAddComponent(COMPONENT_ENTRY *pComponent, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pComponent == NULL || pComponent->pszName == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    if (!CMListExists()) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    /* The lock spans the duplicate search and the append, otherwise two threads could both find
       the name free and add it twice. */
    MemPoolLock(g_cm.hComponentPool);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
        /* Only a record in the loaded state counts as a duplicate here. CMLoadComponent3 and
           cmaddcomponent2 search by name in the other states before they come to this point. */
        if (CMGetState(c) == CM_STATE_LOADED && c->pszName != NULL && strcmp(c->pszName, pComponent->pszName) == 0) {
            MemPoolUnlock(g_cm.hComponentPool);
            SetResult(pResult, ERR_DUPLICATE);
            return RTS_INVALID_HANDLE;
        }
    }
    COMPONENT_ENTRY *rec = MemPoolGetBlock2(g_cm.hComponentPool, 1, CM_CMP_NAME, &r);
    if (rec == NULL) {
        MemPoolUnlock(g_cm.hComponentPool);
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    *rec = *pComponent;
    /* Every added record ends up as either safety or standard; standard is the default. */
    if (!(rec->iType & CM_TYPE_SAFETY))
        rec->iType |= CM_TYPE_STANDARD;
    /* With bStaticName clear, the list owns a private copy of the name, which FreeRecord gives
       back. A static name is kept as the caller's pointer and must outlive the record. */
    if (!rec->bStaticName) {
        size_t n = strlen(pComponent->pszName) + 1;
        char *copy = SysMemAllocData(CM_CMP_NAME, n, &r);
        if (copy == NULL) {
            /* The block is not in the used list yet, so it can go straight back to the pool. */
            MemPoolPutBlock(rec);
            MemPoolUnlock(g_cm.hComponentPool);
            SetResult(pResult, ERR_NOMEMORY);
            return RTS_INVALID_HANDLE;
        }
        memcpy(copy, pComponent->pszName, n);
        rec->pszName = copy;
    }
    /* Linking comes last: broadcasts walk the list without this lock and must not meet a record
       whose name or type is still missing. */
    MemPoolAppendUsedBlock(rec);
    __atomic_add_fetch(&g_cm.nComponents, 1, __ATOMIC_ACQ_REL);
    MemPoolUnlock(g_cm.hComponentPool);
    SetResult(pResult, ERR_OK);
    return rec;
}

/* Frees the name only if CMAddComponent copied it. Clearing the pointer is also the mark by which
   IsLive recognises a removed record. */
static void FreeRecord(COMPONENT_ENTRY *c)
{
    if (!c->bStaticName && c->pszName != NULL)
        SysMemFreeData(CM_CMP_NAME, (void *)c->pszName);
    c->pszName = NULL;
}

/* Frees the records removed while broadcasts held the list. */
void CMReleaseRemoved(void)
{
    if (CMListExists())
        MemPoolReleaseBlocks(g_cm.hComponentPool, 1, NULL);
}

/* The handle is searched for in the list before anything is read through it, so a handle that is
   no longer listed gives ERR_PARAMETER. A second removal of a record that is still held gives the
   same, because its name is gone. */
RTS_RESULT CMRemoveComponent(RTS_HANDLE hComponent)
{
    if (RTS_HANDLE_IS_BAD(hComponent))
        return ERR_PARAMETER;
    if (!CMListExists())
        return ERR_FAILED;
    MemPoolLock(g_cm.hComponentPool);
    COMPONENT_ENTRY *c = CMFirst();
    while (c != NULL && c != (COMPONENT_ENTRY *)hComponent)
        c = CMNext(c);
    if (c == NULL || !IsLive(c)) {
        MemPoolUnlock(g_cm.hComponentPool);
        return ERR_PARAMETER;
    }
    /* A broadcast walking the list keeps the record until it is done; the
     * record is out of the list's count and queries at once. */
    CMSetState(c, CM_STATE_UNLOADED);
    __atomic_sub_fetch(&g_cm.nComponents, 1, __ATOMIC_ACQ_REL);
    RTS_RESULT r = MemPoolRemoveUsedBlock_LF(c);
    FreeRecord(c);
    /* Only on ERR_OK does the block go back now; otherwise it stays until CMReleaseRemoved
       collects it. The caller gets ERR_OK in both cases, since the component is logically gone. */
    if (r == ERR_OK)
        MemPoolPutBlock(c);
    MemPoolUnlock(g_cm.hComponentPool);
    return ERR_OK;
}

/* Removes the first component with this id in a state from loaded to running. Id 0 stands for the
   manager and is refused. */
RTS_RESULT CMRemoveComponentById(CMPID CmpId)
{
    if (CmpId == 0)
        return ERR_PARAMETER;
    if (!CMListExists())
        return ERR_PARAMETER;
    MemPoolLock(g_cm.hComponentPool);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
        if (c->Id == CmpId && CMGetState(c) >= CM_STATE_LOADED && CMGetState(c) <= CM_STATE_RUNNING) {
            /* CMRemoveComponent takes the same lock again, so the pool lock must allow nested
               locking by one thread. The record must not be touched after this call. */
            RTS_RESULT r = CMRemoveComponent(c);
            MemPoolUnlock(g_cm.hComponentPool);
            return r;
        }
    }
    MemPoolUnlock(g_cm.hComponentPool);
    return ERR_PARAMETER;
}

/* ---- entry and log line ---- */

void CMSetClassOwners(COMPONENT_ENTRY *pCmp)
{
    /* The classes are looked up by component id, so CMRunEntry must have filled in the id before.
       The pointer stored here has to be the lasting list record, not the local record used during
       loading. */
    for (ClassEntry *ce = CMGetFirstClass(pCmp->Id, NULL); ce != NULL; ce = CMGetNextClass(pCmp->Id, ce, NULL))
        ce->pCmp = pCmp;
}

/* Calls the component's entry function with the manager's own functions filled in, then takes over
   what the component put into the structure. The record must have its entry function and name set.
   On failure the state becomes disabled and id, version and function pointers stay as they were. */
RTS_RESULT CMRunEntry(COMPONENT_ENTRY *pCmp, int bLog)
{
    INIT_STRUCT init;
    /* Whatever the entry function does not fill in stays NULL or 0, and later code takes NULL as
       "not provided". */
    memset(&init, 0, sizeof init);
    init.pfCMRegisterAPI = CMRegisterAPI;
    init.pfCMGetAPI = CMGetAPI;
    init.pfCMCallHook = CMCallHook;
    init.pfCMRegisterClass = CMRegisterClass;
    init.pfCMCreateInstance = CMCreateInstance;
    init.pfCMRegisterAPI2 = CMRegisterAPI2;
    init.pfCMGetAPI2 = CMGetAPI2;
    init.pfCMDeleteInstance2 = CMDeleteInstance2;
    if (pCmp->pfEntry(&init) != 0) {
        CMSetState(pCmp, CM_STATE_DISABLED);
        if (bLog)
            LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, 16, "Init function failed of <cmp>%s</cmp>", pCmp->pszName);
        return ERR_FAILED;
    }
    pCmp->Id = init.CmpId;
    pCmp->pfExportFunctions = init.pfExportFunctions;
    pCmp->pfImportFunctions = init.pfImportFunctions;
    pCmp->pfGetVersion = init.pfGetVersion;
    /* A component without a version function gets version 0. */
    pCmp->ulVersion = init.pfGetVersion != NULL ? init.pfGetVersion() : 0;
    pCmp->pfHookFunction = init.pfHookFunction;
    pCmp->pfCreateInstance = init.pfCreateInstance;
    pCmp->pfDeleteInstance = init.pfDeleteInstance;
    if (bLog) {
        /* The version holds one number per byte, highest first: 0x01020304 is logged as 1.2.3.4. */
        RTS_UI32 v = pCmp->ulVersion;
        LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 15, "%s<cmp>%s</cmp> init, <id>0x%08x</id> <version>%d.%d.%d.%d</version>",
               (pCmp->iType & CM_TYPE_DYNAMIC) ? "Dynamic: " : "", pCmp->pszName, (unsigned)pCmp->Id,
               (int)(v >> 24), (int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF), (int)(v & 0xFF));
    }
    return ERR_OK;
}

/* Builds a prefix from state and type, then logs name, id and version. It has to run while the
   record still has its name, so before CMRemoveComponent. A component added by cmaddcomponent
   appears as "IEC|Dynamic: ". */
void CMLogComponent(const COMPONENT_ENTRY *pCmp, RTS_I32 iClass)
{
    /* The longest combination, "[DISABLED] C-Module|Dynamic: ", has 29 characters. */
    char prefix[60];
    prefix[0] = '\0';
    if (CMGetState(pCmp) == CM_STATE_DISABLED)
        CMUtlSafeStrCat(prefix, sizeof prefix, "[DISABLED] ");
    else if (CMGetState(pCmp) == CM_STATE_UNLOADED)
        CMUtlSafeStrCat(prefix, sizeof prefix, "[UNLOADED] ");
    int dyn = (pCmp->iType & CM_TYPE_DYNAMIC) != 0;
    /* The first match wins: system comes before C module, and C module before IEC. The latter two
       are shown only for dynamic components; static ones without the system flag get no type
       prefix. */
    if (dyn && (pCmp->iType & CM_TYPE_SYSTEM))
        CMUtlSafeStrCat(prefix, sizeof prefix, "System|Dynamic: ");
    else if (pCmp->iType & CM_TYPE_SYSTEM)
        CMUtlSafeStrCat(prefix, sizeof prefix, "System: ");
    else if (dyn && (pCmp->iType & CM_TYPE_CMODULE))
        CMUtlSafeStrCat(prefix, sizeof prefix, "C-Module|Dynamic: ");
    else if (dyn && (pCmp->iType & CM_TYPE_IEC))
        CMUtlSafeStrCat(prefix, sizeof prefix, "IEC|Dynamic: ");
    else if (dyn)
        CMUtlSafeStrCat(prefix, sizeof prefix, "Dynamic: ");
    RTS_UI32 v = pCmp->ulVersion;
    LogAdd(NULL, CMPID_CM, iClass, 0, 10, "%s<cmp>%s</cmp>, <id>0x%08x</id> <ver>%d.%d.%d.%d</ver>", prefix,
           pCmp->pszName, (unsigned)pCmp->Id, (int)(v >> 24), (int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF),
           (int)(v & 0xFF));
}

/* The mask 0x300 means "either of the two bits", so type 0x100 matches it. For any other mask all
   its bits must be set in the type, and a mask of 0 matches every component. CMCallHook2 applies
   the same rule. */
static int TypeMatches(RTS_I16 type, RTS_UI16 mask)
{
    if (mask == 0x300)
        return (type & mask) != 0;
    return (type & mask) == mask;
}

/* Lets each matching component fetch its imports. A failure disables that component, which shuts
   it out of later hook calls, but the loop goes on so the others still get theirs; the result then
   reports that at least one failed. */
RTS_RESULT CMImportFunctions2(RTS_UI16 mask)
{
    RTS_RESULT result = ERR_OK;
    if (!CMListExists())
        return ERR_FAILED;
    /* The lock stays held while component code runs, so an import function that queries the list
       locks it a second time on the same thread. */
    MemPoolLock(g_cm.hComponentPool);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
        if (CMGetState(c) == CM_STATE_UNLOADED || c->pfImportFunctions == NULL || !TypeMatches(c->iType, mask))
            continue;
        if (c->pfImportFunctions() != 0) {
            CMSetState(c, CM_STATE_DISABLED);
            LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, 22, "Import function(s) failed of <name>%s</name>",
                   c->pszName);
            result = ERR_FAILED;
        }
    }
    MemPoolUnlock(g_cm.hComponentPool);
    return result;
}

RTS_RESULT CMImportFunctions(void)
{
    return CMImportFunctions2(0x300);
}

/* ---- late loading ---- */

RTS_HANDLE CMLoadComponent3(const char *pszComponent, const char *pszFilePath, RTS_UI16 usType, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pszComponent == NULL || pszComponent[0] == '\0') {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    /* A component that is already present is returned as a success, whatever its type or path; it
       is not loaded twice. */
    RTS_HANDLE h = CMGetComponentByName(pszComponent, &r);
    if (r == ERR_OK) {
        SetResult(pResult, ERR_OK);
        return h;
    }
    COMPONENT_ENTRY rec;
    CMInitializeComponent(&rec);
    /* The work is done on a local record that joins the list only after entry, export and import
       have all succeeded. Until then neither queries nor broadcasts can see the component. */
    r = CMLoaderLoad(pszComponent, pszFilePath, &rec.hModule, &rec.pfEntry);
    if (r != ERR_OK || rec.pfEntry == NULL) {
        SetResult(pResult, r != ERR_OK ? r : ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    rec.iState = CM_STATE_LOADED;
    /* The dynamic flag is added whatever the caller passes, because CMUnloadComponent calls the
       unload hook only for components that carry it. */
    rec.iType = (RTS_I16)(usType | CM_TYPE_DYNAMIC);
    rec.pszName = pszComponent;
    /* Makes CMAddComponent copy the name, so the caller's string need not outlive this call. */
    rec.bStaticName = 0;
    if (CMRunEntry(&rec, 1) != ERR_OK) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    if (rec.pfExportFunctions != NULL && (r = (RTS_RESULT)rec.pfExportFunctions()) != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    if (rec.pfImportFunctions != NULL && (r = (RTS_RESULT)rec.pfImportFunctions()) != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    /* Sent before the record is added, so the new component does not receive the news of its own
       loading. */
    CMCallHook(CH_ON_LOAD_COMPONENT, (RTS_UINTPTR)pszComponent, 0, 0);
    COMPONENT_ENTRY *c = CMAddComponent(&rec, &r);
    if (RTS_HANDLE_IS_BAD(c)) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    /* The component is now listed as loaded but has seen no init hook; CMInitComponent does that
       as a separate step. */
    CMLogComponent(c, LOG_DEBUG);
    SetResult(pResult, ERR_OK);
    return c;
}

RTS_HANDLE CMLoadComponent2(const char *pszComponent, RTS_UI16 usType, RTS_RESULT *pResult)
{
    return CMLoadComponent3(pszComponent, NULL, usType, pResult);
}

RTS_HANDLE CMLoadComponent(const char *pszComponent, RTS_RESULT *pResult)
{
    return CMLoadComponent3(pszComponent, NULL, CM_TYPE_DYNAMIC, pResult);
}

/* Takes a component from loaded to running by sending it alone the init hooks that start-up
   broadcasts to everyone. Any other starting state gives ERR_FAILED, so a second call is refused. */
RTS_RESULT CMInitComponent(RTS_HANDLE hComponent)
{
    static const RTS_UI32 hooks[] = { CH_INIT, CH_INIT2, CH_PRE_INIT3, CH_INIT3, CH_INIT_SYSTEM_TASKS,
                                      CH_INIT_TASKS, CH_INIT_COMM, CH_INIT_FINISHED };
    if (RTS_HANDLE_IS_BAD(hComponent))
        return ERR_PARAMETER;
    COMPONENT_ENTRY *c = hComponent;
    if (CMGetState(c) != CM_STATE_LOADED)
        return ERR_FAILED;
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 49, "Call <cmp>%s</cmp> init hooks", c->pszName);
    /* The classes were registered while the record was still a local one in CMLoadComponent3; from
       here on they need the list record as owner. */
    CMSetClassOwners(c);
    RTS_RESULT result = ERR_OK;
    /* CMCallInitHooks passes the address of g_cm.bHold with CH_INIT. A component loaded late gets
       this local instead, so what it writes there has no effect on the manager. */
    RTS_I32 ignored = 0;
    for (size_t i = 0; i < sizeof hooks / sizeof hooks[0]; ++i) {
        RTS_RESULT r = CMComponentCallHook(c, hooks[i], hooks[i] == CH_INIT ? (RTS_UINTPTR)&ignored : 0, 0);
        /* The first error is kept for the caller, but the remaining hooks are still sent and the
           component still becomes running. */
        if (result == ERR_OK && r != ERR_OK)
            result = r;
    }
    /* While the others hear of the new component it counts as initialized. Only the running state
       lets it take part in CH_COMM_CYCLE. */
    CMSetState(c, CM_STATE_INITIALIZED);
    CMCallHook(CH_ON_IMPORT, (RTS_UINTPTR)c->pszName, 0, 0);
    CMSetState(c, CM_STATE_RUNNING);
    return result;
}

/* Undoes CMInitComponent and leaves the component loaded, which is the state CMUnloadComponent
   asks for. */
RTS_RESULT CMExitComponent(RTS_HANDLE hComponent)
{
    static const RTS_UI32 hooks[] = { CH_EXIT_COMM, CH_EXIT_TASKS, CH_EXIT_SYSTEM_TASKS, CH_EXIT3, CH_EXIT2, CH_EXIT };
    if (RTS_HANDLE_IS_BAD(hComponent))
        return ERR_PARAMETER;
    COMPONENT_ENTRY *c = hComponent;
    if (CMGetState(c) < CM_STATE_DISABLED || CMGetState(c) > CM_STATE_RUNNING)
        return ERR_FAILED;
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 50, "Call <cmp>%s</cmp> exit hooks", c->pszName);
    /* The others are told to drop their imports while the component is still working, before its
       own exit hooks tear it down. */
    CMCallHook(CH_ON_IMPORT_RELEASE, (RTS_UINTPTR)c->pszName, 0, 0);
    /* Going back to loaded first keeps communication cycles away during the exit hooks. It also
       lets a disabled component receive them, since CMComponentCallHook refuses that state. */
    CMSetState(c, CM_STATE_LOADED);
    RTS_RESULT result = ERR_OK;
    for (size_t i = 0; i < sizeof hooks / sizeof hooks[0]; ++i) {
        RTS_RESULT r = CMComponentCallHook(c, hooks[i], 0, 0);
        if (result == ERR_OK && r != ERR_OK)
            result = r;
    }
    return result;
}

/* Accepts only a loaded component, so a running one has to go through CMExitComponent first. */
RTS_RESULT CMUnloadComponent(RTS_HANDLE hComponent)
{
    if (RTS_HANDLE_IS_BAD(hComponent))
        return ERR_PARAMETER;
    COMPONENT_ENTRY *c = hComponent;
    if (CMGetState(c) != CM_STATE_LOADED)
        return ERR_FAILED;
    /* Imports must be released before the module goes, or other components would keep pointers
       into unloaded code. */
    CMCallHook(CH_ON_IMPORT_RELEASE, (RTS_UINTPTR)c->pszName, 0, 0);
    if ((c->iType & CM_TYPE_DYNAMIC) && g_cm.pfUnload != NULL)
        g_cm.pfUnload(c->pszName, c->hModule);
    c->hModule = RTS_INVALID_HANDLE;
    /* Set before logging, so that the line carries the "[UNLOADED] " prefix. */
    CMSetState(c, CM_STATE_UNLOADED);
    /* The line is written only during normal operation, when the last completed broadcast was a
       communication cycle, and not while starting up or shutting down. */
    if (__atomic_load_n(&g_cm.cmState, __ATOMIC_ACQUIRE) == CH_COMM_CYCLE)
        CMLogComponent(c, LOG_DEBUG);
    return CMRemoveComponent(c);
}

/* ---- twins ---- */

#include "CmpMgrTwins.h"

/* Like the functions after it, this takes inputs and outputs in one structure. The component has
   no entry function and no hooks; id and version come from the caller, and the name is copied. */
void cmaddcomponent(cmaddcomponent_struct *p)
{
    COMPONENT_ENTRY rec;
    CMInitializeComponent(&rec);
    rec.Id = p->udiCmpId;
    rec.ulVersion = p->udiVersion;
    rec.pszName = p->pszComponent;
    rec.iState = CM_STATE_LOADED;
    rec.iType = CM_TYPE_DYNAMIC | CM_TYPE_IEC;
    RTS_RESULT r;
    p->CMAddComponent = CMAddComponent(&rec, &r);
    SetResult(p->pResult, r);
    if (r == ERR_OK)
        CMLogComponent(p->CMAddComponent, LOG_DEBUG);
}

/* Adds an IEC component under an id chosen here from 0x8000 to 0x8FFF and hands the id back
   through udiCmpId. */
void cmaddcomponent2(cmaddcomponent2_struct *p)
{
    RTS_RESULT r;
    p->CMAddComponent2 = RTS_INVALID_HANDLE;
    if (p->pszComponent == NULL || p->udiCmpId == NULL) {
        SetResult(p->pResult, ERR_PARAMETER);
        return;
    }
    COMPONENT_ENTRY *existing = CMGetComponentByName(p->pszComponent, &r);
    /* An existing name is reported as a duplicate, but handle and id of the existing component are
       still returned, so the caller can go on with it. */
    if (r == ERR_OK) {
        p->CMAddComponent2 = existing;
        *p->udiCmpId = existing->Id;
        SetResult(p->pResult, ERR_DUPLICATE);
        return;
    }
    if (!CMListExists()) {
        SetResult(p->pResult, ERR_NOTINITIALIZED);
        return;
    }
    /* Held from the choice of the id to the end of CMAddComponent, so no other thread can take the
       same id in between. CMGetComponent and CMAddComponent lock again inside. */
    MemPoolLock(g_cm.hComponentPool);
    CMPID id = g_cm.nextIecId;
    /* 0x1000 tries cover the whole range once, from any starting point. An id outside the range, 0
       included, restarts at 0x8000. */
    for (int tries = 0; tries < 0x1000; ++tries) {
        if (id < 0x8000 || id > 0x8FFF)
            id = 0x8000;
        if (CMGetComponent(id) == NULL)
            break;
        ++id;
    }
    /* The next search starts behind this id, so a freed id is not reused at once. After 0x8FFF it
       wraps to 0x8000. */
    g_cm.nextIecId = id + 1 > 0x8FFF ? 0x8000 : id + 1;
    *p->udiCmpId = id;
    COMPONENT_ENTRY rec;
    CMInitializeComponent(&rec);
    rec.Id = id;
    rec.ulVersion = p->udiVersion;
    rec.pszName = p->pszComponent;
    rec.iState = CM_STATE_LOADED;
    rec.iType = CM_TYPE_DYNAMIC | CM_TYPE_IEC;
    p->CMAddComponent2 = CMAddComponent(&rec, &r);
    MemPoolUnlock(g_cm.hComponentPool);
    SetResult(p->pResult, r);
    if (r == ERR_OK)
        CMLogComponent(p->CMAddComponent2, LOG_DEBUG);
}

void cmremovecomponent(cmremovecomponent_struct *p)
{
    if (p->hComponent == NULL) {
        p->CMRemoveComponent = ERR_PARAMETER;
        return;
    }
    if (!RTS_HANDLE_IS_BAD(p->hComponent)) {
        COMPONENT_ENTRY *c = p->hComponent;
        /* State and log line come before the removal: the state gives the "[UNLOADED] " prefix,
           and the removal clears the name. */
        CMSetState(c, CM_STATE_UNLOADED);
        CMLogComponent(c, LOG_DEBUG);
    }
    p->CMRemoveComponent = CMRemoveComponent(p->hComponent);
}

void cmloadcomponent(cmloadcomponent_struct *p)
{
    p->hComponent = CMLoadComponent(p->pszComponent, p->pResult);
}

/* The component has to be in the loaded state, so cmexitcomponent comes first for one that is
   running. */
void cmunloadcomponent(cmunloadcomponent_struct *p)
{
    p->Result = p->hComponent == NULL ? ERR_PARAMETER : CMUnloadComponent(p->hComponent);
}

void cminitcomponent(cminitcomponent_struct *p)
{
    p->CMInitComponent = p->hComponent == NULL ? ERR_PARAMETER : CMInitComponent(p->hComponent);
}

void cmexitcomponent(cmexitcomponent_struct *p)
{
    p->CMExitComponent = p->hComponent == NULL ? ERR_PARAMETER : CMExitComponent(p->hComponent);
}

/* Only requests the exit through CMSetExit; the reason given by the caller is not used. */
void cmshutdown(cmshutdown_struct *p)
{
    (void)p->dwReason;
    p->CMShutDown = CMSetExit();
}
