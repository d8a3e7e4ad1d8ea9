/* State of the component manager (internal). */
#ifndef CMINTERNAL_H
#define CMINTERNAL_H

#include "CmpMgr.h"
#include "CmpMemPool.h"

#define CM_CMP_NAME "CM"
#define CM_PRODUCT "RUVOZAV Control"
#define CM_VERSION 0x03051114u
#define CM_LOOKUP_NAME_LEN 64

typedef struct tagInstanceEntry {
    ClassEntry *pClass;
    OBJID ObjId;
    IBase *pIBase;
} InstanceEntry;

typedef struct {
    /* start-up */
    const StaticComponent *pStaticList;
    RTS_UI32 options;
    int bStartupIncomplete;
    RTS_I32 bHold;              /* CH_INIT hands its address to every component */
    int bExit;
    RTS_I32 disablingOperations;
    RTS_I32 overloadableFunctions;
    RTS_I32 minimalCommCycleInterval;
    RTS_I32 commCycleInterval;
    RTS_HANDLE hEvents[7];      /* PrepareShutdown .. PrepareExitCommProcessing */

    /* pools */
    RTS_HANDLE hClassPool, hInstancePool, hComponentPool;
    int nComponents;
    CMPID nextIecId;

    /* hooks */
    RTS_UI32 currentHook;
    RTS_UI32 cmState;
    RTS_UI32 lastCommCycle;
    RTS_I32 failedComponents;   /* never reset */
    int bSafeMode;              /* never reset */
    PF_CM_HOOK_CALLBACK pfHookCallback;
    void *pHookUserParameter;
    int bExtraCycleRunning;

    /* lookup */
    RTS_HANDLE hLookupLock;
    char szLookupName[CM_LOOKUP_NAME_LEN];
    int bLookupExternal;
    int bMatch;
    RTS_VOID_FCTPTR pfMatch;
    RTS_UI32 matchSignature;
    RTS_UI32 matchVersion;
    API_RESOLVE_INFO published;

    /* loader */
    PF_CM_LOAD_COMPONENT pfLoad;
    PF_CM_UNLOAD_COMPONENT pfUnload;

    RTS_UI8 classBuffer[MEMPOOL_STATIC_BUFFER(5, ClassEntry)];
    RTS_UI8 instanceBuffer[MEMPOOL_STATIC_BUFFER(5, InstanceEntry)];
    RTS_UI8 componentBuffer[MEMPOOL_STATIC_BUFFER(45, COMPONENT_ENTRY)];
} CMState;

extern CMState g_cm;

/* Broadcasts read component states while late loading changes them. */
static inline RTS_I16 CMGetState(const COMPONENT_ENTRY *p)
{
    return __atomic_load_n(&p->iState, __ATOMIC_ACQUIRE);
}

static inline void CMSetState(COMPONENT_ENTRY *p, RTS_I16 state)
{
    __atomic_store_n(&p->iState, state, __ATOMIC_RELEASE);
}

/* CMComponents.c */
int CMListExists(void);
COMPONENT_ENTRY *CMFirst(void);
COMPONENT_ENTRY *CMNext(COMPONENT_ENTRY *p);
COMPONENT_ENTRY *CMPrev(COMPONENT_ENTRY *p);
COMPONENT_ENTRY *CMFindLoaded(const char *pszName);
int CMIsBuiltIn(const char *pszName);
RTS_RESULT CMRunEntry(COMPONENT_ENTRY *pCmp, int bLog);
void CMLogComponent(const COMPONENT_ENTRY *pCmp, RTS_I32 iClass);
void CMSetClassOwners(COMPONENT_ENTRY *pCmp);
RTS_RESULT CMImportFunctions2(RTS_UI16 mask);
void CMReleaseRemoved(void);
RTS_RESULT CMLoaderLoad(const char *pszName, const char *pszPath, RTS_HANDLE *phModule, PF_COMPONENT_ENTRY *ppf);

/* CMHooks.c */
RTS_RESULT CMCallInitHooks(const RTS_ID_TO_NAME *pRows, int n, RTS_HANDLE *pMarker, RTS_UI32 *pCurrentHook);
RTS_RESULT CMCallExitHooks(const RTS_ID_TO_NAME *pRows, int n, RTS_HANDLE *pMarker, RTS_UI32 *pCurrentHook);
RTS_RESULT CMSetSafeMode(RTS_RESULT result);
RTS_RESULT CMInitCommCycle(void);
RTS_RESULT CMExitCommCycle(void);
RTS_RESULT CMComponentCallHook(COMPONENT_ENTRY *pCmp, RTS_UI32 ulHook, RTS_UINTPTR p1, RTS_UINTPTR p2);
void CMPostEvent(int index, RTS_UI16 paramId, void *pParam);
void CMMarkFailedComponent(COMPONENT_ENTRY *pCmp, RTS_UI32 ulHook);
/* An exception that left broadcasts of this thread half-way: their list references go. */
void CMReleaseAbandonedWalks(void);

/* CMTasks.c: the hooks task and the communication-cycle task */
RTS_RESULT CMHooksTaskRun(const RTS_ID_TO_NAME *paHookTable, int nTableEntries, int bInit, RTS_RESULT *pCreateResult);
void CMHooksTaskStop(void);
RTS_RESULT CMCommCycleTaskStart(void);
void CMCommCycleTaskStop(void);

/* CMApi.c */
void CMLookupInit(void);
void CMLookupExit(void);
int CM__Entry(INIT_STRUCT *pInit);
void CMSetLocksEnabled(int bEnabled);

/* Waits without a task component; the Linux half sleeps. */
void CMSleepMs(RTS_UI32 ms);

#endif
