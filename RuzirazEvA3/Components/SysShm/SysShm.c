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

static const ISysShm s_shmItf = {
    .ISysSharedMemoryCreate = SysSharedMemoryCreate,
    .ISysSharedMemoryDelete = SysSharedMemoryDelete,
    .ISysSharedMemoryOpen = SysSharedMemoryOpen,
    .ISysSharedMemoryClose = SysSharedMemoryClose,
    .ISysSharedMemoryGetPointer = SysSharedMemoryGetPointer,
    .ISysSharedMemoryRead = SysSharedMemoryRead,
    .ISysSharedMemoryReadByte = SysSharedMemoryReadByte,
    .ISysSharedMemoryWrite = SysSharedMemoryWrite,
    .ISysSharedMemoryWriteByte = SysSharedMemoryWriteByte,
};

static const ICmpLogBackend s_logItf = {
    .ILogBackendCreate = ShmLogBackendCreate,
    .ILogBackendDelete = ShmLogBackendDelete,
    .ILogBackendAdd = ShmLogBackendAdd,
};

static const RTS_CLASS_ITF s_sysShmItfs[] = {
    RTS_CLASS_ITF(IAllSysShm, Shm, SYSSHM_ITF, &s_shmItf),
    RTS_CLASS_ITF(IAllSysShm, Log, LOG_ITF_BACKEND, &s_logItf),
};

RTS_CLASS_DEFINE(SysShm, .classId = SYSSHM_CLASS, .instanceSize = sizeof(IAllSysShm), .pszOwner = "SysShm",
                 RTS_CLASS_ITFS(s_sysShmItfs),
                 .unknownResult = RTS_CLASS_RESULT_UNTOUCHED, .nullDeleteResult = ERR_OK,
                 .pfAlloc = SysMemAllocInstance, .pfFree = SysMemFreeInstance)
RTS_CLASS_INSTANCES(SysShm)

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
