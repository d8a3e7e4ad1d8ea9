/* SysShm.c: the shared memory component's frame: entry, the instance of class 272 with the
 * shared memory interface (272) and the "ShmLog" backend (22), and the create and open twins. */
#include "SysShmInternal.h"

#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(SysShm, CMPID_SysShm, 0x0305110A, SYSSHM_CLASS)

typedef struct {
    IBase Base;
    ISysShm Shm;
    ICmpLogBackend Log;
} IAllSysShm;

static RTS_UI32 AddRef(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)++pBase->iRefCount;
}

static RTS_UI32 Release(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)--pBase->iRefCount;
}

static void *QueryInterface(IBase *pBase, ITFID iid, RTS_RESULT *pResult)
{
    (void)pResult;
    if (pBase == NULL)
        return NULL;
    IAllSysShm *p = (IAllSysShm *)pBase;
    switch (iid) {
    case 0:
        pBase->iRefCount++;
        return pBase;
    case LOG_ITF_BACKEND:
        p->Log.pBase = pBase;
        p->Log.ILogBackendCreate = ShmLogBackendCreate;
        p->Log.ILogBackendDelete = ShmLogBackendDelete;
        p->Log.ILogBackendAdd = ShmLogBackendAdd;
        pBase->iRefCount++;
        return &p->Log;
    case SYSSHM_ITF:
        p->Shm.pBase = pBase;
        p->Shm.ISysSharedMemoryCreate = SysSharedMemoryCreate;
        p->Shm.ISysSharedMemoryDelete = SysSharedMemoryDelete;
        p->Shm.ISysSharedMemoryOpen = SysSharedMemoryOpen;
        p->Shm.ISysSharedMemoryClose = SysSharedMemoryClose;
        p->Shm.ISysSharedMemoryGetPointer = SysSharedMemoryGetPointer;
        p->Shm.ISysSharedMemoryRead = SysSharedMemoryRead;
        p->Shm.ISysSharedMemoryReadByte = SysSharedMemoryReadByte;
        p->Shm.ISysSharedMemoryWrite = SysSharedMemoryWrite;
        p->Shm.ISysSharedMemoryWriteByte = SysSharedMemoryWriteByte;
        pBase->iRefCount++;
        return &p->Shm;
    default:
        return NULL;
    }
}

static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    if (cid != SYSSHM_CLASS)
        return NULL;
    RTS_RESULT r;
    IAllSysShm *p = (IAllSysShm *)SysMemAllocData("SysShm", sizeof(IAllSysShm), &r);
    if (p == NULL) {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(p, 0, sizeof *p);
    p->Base.AddRef = AddRef;
    p->Base.Release = Release;
    p->Base.QueryInterface = QueryInterface;
    p->Base.ClassId = SYSSHM_CLASS;
    if (pResult != NULL)
        *pResult = ERR_OK;
    return &p->Base;
}

static RTS_RESULT DeleteInstance(IBase *pBase)
{
    if (pBase != NULL)
        SysMemFreeData("SysShm", pBase);
    return ERR_OK;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    ShmLogReset();
    return (int)SysSharedMemoryOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    if (ulHook == CH_EXIT)
        LogUnregisterBackend(RTS_INVALID_HANDLE, SYSSHM_CLASS);
    return SysSharedMemoryOSHookFunction(ulHook, ulParam1, ulParam2);
}

/* ---- twins that pass the size through a local ---- */

static RTS_HANDLE SizeThrough(RTS_HANDLE (*pf)(const char *, RTS_UINTPTR, RTS_SIZE *, RTS_RESULT *),
                              const char *pszName, RTS_UINTPTR ulPhys, RTS_IEC_XWORD *pulSize, RTS_RESULT *pResult)
{
    RTS_SIZE size = pulSize != NULL ? (RTS_SIZE)*pulSize : 0;
    RTS_HANDLE h = pf(pszName, ulPhys, pulSize != NULL ? &size : NULL, pResult);
    if (pulSize != NULL)
        *pulSize = (RTS_IEC_XWORD)size;
    return h;
}

void syssharedmemorycreate(syssharedmemorycreate_struct *p)
{
    p->SysSharedMemoryCreate =
        SizeThrough(SysSharedMemoryCreate, p->pszName, p->ulPhysicalAddress, p->pulSize, p->pResult);
}

/* Opens, and creates when there is nothing to open. */
void syssharedmemoryopen(syssharedmemoryopen_struct *p)
{
    RTS_HANDLE h = SizeThrough(SysSharedMemoryOpen, p->pszName, p->ulPhysicalAddress, p->pulSize, p->pResult);
    if (h == RTS_INVALID_HANDLE)
        h = SizeThrough(SysSharedMemoryCreate, p->pszName, p->ulPhysicalAddress, p->pulSize, p->pResult);
    p->SysSharedMemoryOpen = h;
}

void syssharedmemoryopen2(syssharedmemoryopen2_struct *p)
{
    p->SysSharedMemoryOpen2 =
        SizeThrough(SysSharedMemoryOpen, p->pszName, p->ulPhysicalAddress, p->pulSize, p->pResult);
}
