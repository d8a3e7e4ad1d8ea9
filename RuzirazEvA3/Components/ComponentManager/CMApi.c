/* Lookup of exported functions by name, classes, instances and the small
 * services of the component manager. */
#include "CMInternal.h"

#include "CMUtils.h"
#include "CmpEventMgr.h"
#include "SysSem.h"

#include <string.h>
#include <strings.h>

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* ---- lookup ---- */

/* Lookups share one process-wide state (name, match, published request), so
 * one lock keeps them from overlapping. */
void CMLookupInit(void)
{
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(g_cm.hLookupLock))
        g_cm.hLookupLock = SysSemCreate(&r);
}

void CMLookupExit(void)
{
    if (!RTS_HANDLE_IS_BAD(g_cm.hLookupLock))
        SysSemDelete(g_cm.hLookupLock);
    g_cm.hLookupLock = RTS_INVALID_HANDLE;
}

RTS_RESULT CMRegisterAPI2(const char *pszAPIName, RTS_VOID_FCTPTR pfAPIFunction, int bExternalLibrary,
                          RTS_UI32 ulSignatureID, RTS_UI32 ulVersion)
{
    if (g_cm.bMatch || pszAPIName == NULL || g_cm.published.pszName == NULL)
        return ERR_OK;
    int equal = (bExternalLibrary && g_cm.bLookupExternal) ? strcasecmp(pszAPIName, g_cm.szLookupName) == 0
                                                           : strcmp(pszAPIName, g_cm.szLookupName) == 0;
    if (!equal)
        return ERR_OK;
    g_cm.bMatch = 1;
    g_cm.pfMatch = pfAPIFunction;
    g_cm.matchSignature = ulSignatureID;
    g_cm.matchVersion = ulVersion;
    return ERR_OK;
}

RTS_RESULT CMRegisterAPI(const CMP_EXT_FUNCTION_REF *pExpTable, RTS_UINTPTR dummy, int bExternalLibrary,
                         CMPID cmpId)
{
    if (pExpTable == NULL)
        return ERR_NOTINITIALIZED;
    if (dummy != 0)
        return CMRegisterAPI2((const char *)pExpTable, (RTS_VOID_FCTPTR)dummy, bExternalLibrary, cmpId, 0) == ERR_OK
                   ? ERR_OK
                   : ERR_FAILED;
    for (const CMP_EXT_FUNCTION_REF *row = pExpTable; row->pfExtCall != NULL; ++row) {
        if (CMRegisterAPI2(row->pszExtCallName, row->pfExtCall, bExternalLibrary, row->signature, row->version)
            != ERR_OK) {
            LogAdd(NULL, cmpId, LOG_ERROR, ERR_FAILED, 0, "Export of [%s] failed\n", row->pszExtCallName);
            return ERR_FAILED;
        }
    }
    return ERR_OK;
}

static int SignatureOk(RTS_UI32 exported, RTS_UI32 requested)
{
    return exported == 0 || requested == 0 || exported == requested;
}

static int VersionOk(RTS_UI32 exported, RTS_UI32 requested, int external)
{
    return exported == 0 || requested == 0 || (exported >> 24) == (requested >> 24) || (external && requested >> 24 == 0);
}

RTS_RESULT CMGetAPI3(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, int importOptions,
                     RTS_UI32 *pulSignatureID, RTS_UI32 *pulVersion)
{
    if (pszAPIName == NULL)
        return ERR_PARAMETER;
    if (strlen(pszAPIName) >= CM_LOOKUP_NAME_LEN)
        return ERR_BUFFERSIZE;
    if (!RTS_HANDLE_IS_BAD(g_cm.hLookupLock))
        SysSemEnter(g_cm.hLookupLock);
    g_cm.bMatch = 0;
    strcpy(g_cm.szLookupName, pszAPIName);
    g_cm.bLookupExternal = (importOptions & CM_IMPORT_EXTERNAL_LIB) != 0;
    g_cm.published.pszName = g_cm.szLookupName;
    g_cm.published.importOptions = importOptions;
    g_cm.published.ulSignatureID = pulSignatureID != NULL ? *pulSignatureID : 0;
    g_cm.published.ulVersion = pulVersion != NULL ? *pulVersion : 0;
    RTS_UI32 wantSig = g_cm.published.ulSignatureID;
    RTS_UI32 wantVer = g_cm.published.ulVersion;

    RTS_RESULT result = ERR_FAILED;
    int found = 0;
    RTS_VOID_FCTPTR pfFound = NULL;
    int done = 0;
    if (CMListExists()) {
        MemPoolLock(g_cm.hComponentPool);
        for (COMPONENT_ENTRY *c = CMFirst(); c != NULL && !done; c = CMNext(c)) {
            if (CMGetState(c) == CM_STATE_UNLOADED)
                continue;
            g_cm.bMatch = 0;
            if (c->pfExportFunctions != NULL)
                c->pfExportFunctions();
            if (!g_cm.bMatch)
                continue;
            if (pulSignatureID != NULL && !SignatureOk(g_cm.matchSignature, wantSig)) {
                *pulSignatureID = g_cm.matchSignature;
                result = ERR_SIGNATURE_MISMATCH;
                continue;
            }
            if (pulVersion != NULL && !VersionOk(g_cm.matchVersion, wantVer, g_cm.bLookupExternal)) {
                *pulVersion = g_cm.matchVersion;
                result = ERR_VERSION;
                continue;
            }
            if (!(c->iType & CM_TYPE_CMODULE)) {
                pfFound = g_cm.pfMatch;
                found = 1;
            } else if (!found && g_cm.bLookupExternal && strstr(pszAPIName, "_CEXT") != NULL) {
                pfFound = g_cm.pfMatch;
                found = 1;
            }
            int overload = g_cm.overloadableFunctions != 0 && strncasecmp(pszAPIName, "SysTarget", 9) != 0
                           && c->Id != 122;
            if (!overload && found)
                done = 1;
        }
        MemPoolUnlock(g_cm.hComponentPool);
    }
    if (found) {
        if (ppfAPIFunction != NULL)
            *ppfAPIFunction = pfFound;
        result = ERR_OK;
    } else {
        if (ppfAPIFunction != NULL)
            *ppfAPIFunction = NULL;
        if (importOptions & CM_IMPORT_OPTIONAL)
            result = ERR_OK;
        else
            LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, 22, "Failed to resolve <name>%s</name>", pszAPIName);
    }
    g_cm.published.pszName = NULL;
    g_cm.bMatch = 0;
    if (!RTS_HANDLE_IS_BAD(g_cm.hLookupLock))
        SysSemLeave(g_cm.hLookupLock);
    return result;
}

RTS_RESULT CMGetAPI2(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, int importOptions,
                     RTS_UI32 ulSignatureID, RTS_UI32 ulVersion)
{
    return CMGetAPI3(pszAPIName, ppfAPIFunction, importOptions, &ulSignatureID, &ulVersion);
}

RTS_RESULT CMGetAPI(const char *pszAPIName, RTS_VOID_FCTPTR *ppfAPIFunction, RTS_UI32 ulSignatureID)
{
    return CMGetAPI2(pszAPIName, ppfAPIFunction, 0, ulSignatureID, 0);
}

RTS_RESULT CMReleaseAPI(RTS_VOID_FCTPTR pfAPIFunction)
{
    (void)pfAPIFunction;
    return ERR_OK;
}

RTS_RESULT CMGetAPIToResolve(API_RESOLVE_INFO *pApiToResolve)
{
    if (pApiToResolve == NULL)
        return ERR_PARAMETER;
    if (g_cm.published.pszName == NULL)
        return ERR_NOTINITIALIZED;
    *pApiToResolve = g_cm.published;
    return ERR_OK;
}

/* ---- classes ---- */

static int ClassPoolOk(void)
{
    return !RTS_HANDLE_IS_BAD(g_cm.hClassPool);
}

ClassEntry *CMGetClass(CLASSID ClassId, RTS_RESULT *pResult)
{
    if (ClassPoolOk())
        for (ClassEntry *c = MemPoolGetFirstBlock(g_cm.hClassPool, NULL); c != NULL;
             c = MemPoolGetNextBlock(g_cm.hClassPool, c, NULL))
            if (c->ClassId == ClassId) {
                SetResult(pResult, ERR_OK);
                return c;
            }
    SetResult(pResult, ERR_FAILED);
    return NULL;
}

RTS_HANDLE CMRegisterClass(CMPID CmpId, CLASSID ClassId)
{
    RTS_RESULT r;
    if (!ClassPoolOk())
        return RTS_INVALID_HANDLE;
    ClassEntry *c = CMGetClass(ClassId, NULL);
    int isNew = c == NULL;
    if (isNew) {
        c = MemPoolGetBlock(g_cm.hClassPool, &r);
        if (c == NULL && MemPoolExtendDynamic(g_cm.hClassPool, CM_CMP_NAME, 10) == ERR_OK)
            c = MemPoolGetBlock(g_cm.hClassPool, &r);
        if (c == NULL)
            return RTS_INVALID_HANDLE;
    }
    c->ClassId = ClassId;
    c->CmpId = CmpId;
    c->pCmp = CMGetComponent(CmpId);
    if (isNew)
        MemPoolAppendUsedBlock(c);
    return c;
}

RTS_RESULT CMUnregisterClass(RTS_HANDLE hClass)
{
    if (RTS_HANDLE_IS_BAD(hClass))
        return ERR_PARAMETER;
    MemPoolRemoveUsedBlock(hClass);
    MemPoolPutBlock(hClass);
    return ERR_OK;
}

ClassEntry *CMGetFirstClass(CMPID CmpId, RTS_RESULT *pResult)
{
    if (ClassPoolOk())
        for (ClassEntry *c = MemPoolGetFirstBlock(g_cm.hClassPool, NULL); c != NULL;
             c = MemPoolGetNextBlock(g_cm.hClassPool, c, NULL))
            if (c->CmpId == CmpId) {
                SetResult(pResult, ERR_OK);
                return c;
            }
    SetResult(pResult, ERR_FAILED);
    return NULL;
}

ClassEntry *CMGetNextClass(CMPID CmpId, ClassEntry *pPrev, RTS_RESULT *pResult)
{
    if (ClassPoolOk() && pPrev != NULL)
        for (ClassEntry *c = MemPoolGetNextBlock(g_cm.hClassPool, pPrev, NULL); c != NULL;
             c = MemPoolGetNextBlock(g_cm.hClassPool, c, NULL))
            if (c->CmpId == CmpId) {
                SetResult(pResult, ERR_OK);
                return c;
            }
    SetResult(pResult, ERR_FAILED);
    return NULL;
}

IBase *CMCreateInstance(CLASSID ClassId, RTS_RESULT *pResult)
{
    ClassEntry *c = CMGetClass(ClassId, NULL);
    if (c == NULL || c->pCmp == NULL || c->pCmp->pfCreateInstance == NULL)
        return NULL;
    return c->pCmp->pfCreateInstance(ClassId, pResult);
}

RTS_RESULT CMDeleteInstance2(CLASSID ClassId, IBase *pIBase)
{
    ClassEntry *c = CMGetClass(ClassId, NULL);
    if (c == NULL)
        return ERR_PARAMETER;
    if (c->pCmp == NULL || c->pCmp->pfDeleteInstance == NULL)
        return ERR_FAILED;
    return c->pCmp->pfDeleteInstance(pIBase);
}

/* ---- instances ---- */

static int InstancePoolOk(void)
{
    return !RTS_HANDLE_IS_BAD(g_cm.hInstancePool);
}

static InstanceEntry *FindInstance(IBase *pIBase)
{
    for (InstanceEntry *i = MemPoolGetFirstBlock(g_cm.hInstancePool, NULL); i != NULL;
         i = MemPoolGetNextBlock(g_cm.hInstancePool, i, NULL))
        if (i->pIBase == pIBase)
            return i;
    return NULL;
}

RTS_RESULT CMDeleteInstance(IBase *pIBase)
{
    if (!InstancePoolOk())
        return ERR_FAILED;
    MemPoolLock(g_cm.hInstancePool);
    InstanceEntry *i = FindInstance(pIBase);
    RTS_RESULT r;
    if (i == NULL)
        r = ERR_PARAMETER;
    else if (i->pClass == NULL || i->pClass->pCmp == NULL || i->pClass->pCmp->pfDeleteInstance == NULL)
        r = ERR_FAILED;
    else
        r = i->pClass->pCmp->pfDeleteInstance(pIBase);
    MemPoolUnlock(g_cm.hInstancePool);
    return r;
}

RTS_RESULT CMRegisterInstance(CLASSID ClassId, OBJID ObjId, IBase *pIBase)
{
    RTS_RESULT r;
    if (!InstancePoolOk())
        return ERR_FAILED;
    InstanceEntry *i = MemPoolGetBlock2(g_cm.hInstancePool, 1, CM_CMP_NAME, &r);
    if (i == NULL)
        return ERR_NOMEMORY;
    i->pClass = CMGetClass(ClassId, NULL);
    i->ObjId = ObjId;
    i->pIBase = pIBase;
    MemPoolAddUsedBlock(i);
    CMCallHook(CH_ON_REGISTER_INSTANCE, ClassId, (RTS_UINTPTR)pIBase, 0);
    return ERR_OK;
}

RTS_RESULT CMUnregisterInstance(IBase *pIBase)
{
    if (!InstancePoolOk())
        return ERR_FAILED;
    MemPoolLock(g_cm.hInstancePool);
    InstanceEntry *i = FindInstance(pIBase);
    if (i == NULL) {
        MemPoolUnlock(g_cm.hInstancePool);
        return ERR_FAILED;
    }
    CLASSID cls = i->pClass != NULL ? i->pClass->ClassId : (pIBase != NULL ? pIBase->ClassId : 0);
    CMCallHook(CH_ON_UNREGISTER_INSTANCE, cls, (RTS_UINTPTR)pIBase, 0);
    MemPoolRemoveUsedBlock(i);
    MemPoolUnlock(g_cm.hInstancePool);
    MemPoolPutBlock(i);
    return ERR_OK;
}

IBase *CMGetInstance(CLASSID ClassId, OBJID ObjId, RTS_RESULT *pResult)
{
    if (!InstancePoolOk())
        return NULL;
    MemPoolLock(g_cm.hInstancePool);
    IBase *found = NULL;
    for (InstanceEntry *i = MemPoolGetFirstBlock(g_cm.hInstancePool, NULL); i != NULL;
         i = MemPoolGetNextBlock(g_cm.hInstancePool, i, NULL))
        if (i->pClass != NULL && i->pClass->ClassId == ClassId && i->ObjId == ObjId) {
            found = i->pIBase;
            break;
        }
    MemPoolUnlock(g_cm.hInstancePool);
    SetResult(pResult, found != NULL ? ERR_OK : ERR_FAILED);
    return found;
}

RTS_RESULT CMGetInstanceList(ITFID ItfId, RTS_HANDLE hPool)
{
    RTS_RESULT r;
    if (!InstancePoolOk())
        return ERR_FAILED;
    MemPoolLock(g_cm.hInstancePool);
    for (InstanceEntry *i = MemPoolGetFirstBlock(g_cm.hInstancePool, NULL); i != NULL;
         i = MemPoolGetNextBlock(g_cm.hInstancePool, i, NULL)) {
        if (i->pIBase == NULL || i->pIBase->QueryInterface == NULL)
            continue;
        void *itf = i->pIBase->QueryInterface(i->pIBase, ItfId, NULL);
        if (itf == NULL)
            continue;
        void **block = MemPoolGetBlock2(hPool, 1, CM_CMP_NAME, &r);
        if (block == NULL) {
            MemPoolUnlock(g_cm.hInstancePool);
            return ERR_NOMEMORY;
        }
        *block = itf;
        MemPoolAppendUsedBlock(block);
    }
    MemPoolUnlock(g_cm.hInstancePool);
    return ERR_OK;
}

/* ---- services ---- */

RTS_RESULT CMIsOperationDisabled(CMPID cmpId, RTS_UI32 ulOperation, CMPID *pCmpIdDisabled)
{
    if (g_cm.disablingOperations == 0)
        return ERR_NOT_SUPPORTED;
    EVTPARAM_CmpMgr_DisableOperation p = { cmpId, ulOperation, 0, 0 };
    CMPostEvent(5, 2, &p);
    if (p.bDisable) {
        if (pCmpIdDisabled != NULL)
            *pCmpIdDisabled = p.cmpIdDisabled;
        return ERR_OK;
    }
    if (pCmpIdDisabled != NULL)
        *pCmpIdDisabled = 0;
    return ERR_FAILED;
}

RTS_RESULT CMDebugOut(const char *pszFormat, ...)
{
    (void)pszFormat;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT CMDebugOutArg(const char *pszFormat, va_list *pargList)
{
    (void)pszFormat;
    (void)pargList;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT FUNCTION_NOTIMPLEMENTED(void)
{
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT FUNCTION_NOTIMPLEMENTED2(void *pDummy)
{
    (void)pDummy;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT CMProfiling(const char *pszText)
{
    (void)pszText;
    return ERR_OK;
}

RTS_RESULT CMGetTargetId(RTS_UI32 *pulTargetId)
{
    if (pulTargetId != NULL)
        *pulTargetId = 0;
    return ERR_FAILED;
}
