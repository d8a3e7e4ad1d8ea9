/* Events and their callbacks.
 *
 * Posting takes no lock: it holds a reader reference on the callback list it
 * walks, so a callback may register, unregister or post again; a removal
 * during that time only marks the callback, and the post (or the sweep at the
 * next communication cycle) frees it afterwards. */
#include "CmpEventMgr.h"
#include "EventMgrInternal.h"

#include "CmpMemPool.h"
#include "SysCpuHandling.h"

#include <string.h>

#define EVT_CMP_NAME "CmpEventMgr"
#define CB_FLAG_IEC 0x1u
#define CB_FLAG_UNREGISTERED 0x4u
#define EVT_FLAG_NO_IEC 0x1u
#define NO_LIMIT 0xFFFFFFFFu

EventMgrState g_evt;

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

static int PoolOk(RTS_HANDLE h)
{
    return !RTS_HANDLE_IS_BAD(h);
}

static void AtomicAdd(RTS_I32 *p, RTS_I32 v)
{
    SysCpuAtomicAdd(p, v, NULL);
}

/* Flags and counts that posts read without a lock. */
static RTS_UI32 CbFlags(const EventCallbackDesc *pCb)
{
    return __atomic_load_n(&pCb->flags, __ATOMIC_ACQUIRE);
}

static RTS_UI32 Callbacks(const EventDesc *pEvent)
{
    return __atomic_load_n(&pEvent->nCallbacks, __ATOMIC_ACQUIRE);
}

static void SetCheckForLeak(int b)
{
    __atomic_store_n(&g_evt.bCheckForLeak, b, __ATOMIC_RELEASE);
}

void EventMgrReset(void)
{
    memset(&g_evt, 0, sizeof g_evt);
    g_evt.hEventPool = g_evt.hEventAllPool = g_evt.hCallbackPool = g_evt.hIecCallbackPool = RTS_INVALID_HANDLE;
    g_evt.hEventCreate = g_evt.hEventDelete = g_evt.hEventOpen = g_evt.hEventClose = g_evt.hEventCommCycle =
        RTS_INVALID_HANDLE;
    g_evt.hAppStop = g_evt.hAppDelete = RTS_INVALID_HANDLE;
}

/* A pool made after the memory pools are up has its lock from the start. */
static RTS_HANDLE CreateStatic(RTS_SIZE blockSize, RTS_SIZE size, void *pMemory, RTS_RESULT *pResult)
{
    return MemPoolCreateStatic(blockSize, size, pMemory, pResult);
}

static RTS_RESULT CreateResources(void)
{
    RTS_RESULT r = ERR_OK;
    if (!PoolOk(g_evt.hEventPool))
        g_evt.hEventPool = CreateStatic(sizeof(EventDesc), sizeof g_evt.eventBuffer, &g_evt.eventBuffer, &r);
    if (r == ERR_OK && !PoolOk(g_evt.hEventAllPool))
        g_evt.hEventAllPool = CreateStatic(sizeof(EventDesc), sizeof g_evt.eventAllBuffer, &g_evt.eventAllBuffer, &r);
    if (r == ERR_OK && !PoolOk(g_evt.hCallbackPool))
        g_evt.hCallbackPool =
            CreateStatic(sizeof(EventCallbackDesc), sizeof g_evt.callbackBuffer, &g_evt.callbackBuffer, &r);
    if (r == ERR_OK && !PoolOk(g_evt.hIecCallbackPool))
        g_evt.hIecCallbackPool =
            CreateStatic(sizeof(EventIecCallback), sizeof g_evt.iecBuffer, &g_evt.iecBuffer, &r);
    return r;
}

static void DeletePool(RTS_HANDLE *ph)
{
    if (PoolOk(*ph))
        MemPoolDelete(*ph, EVT_CMP_NAME);
    *ph = RTS_INVALID_HANDLE;
}

static void PostOwnEvent(RTS_HANDLE hOwn, RTS_UI32 eventId, CMPID provider)
{
    EVTPARAM_CmpEventMgr p;
    if (!PoolOk(hOwn))
        return;
    p.EventId = eventId;
    p.CmpIdProvider = provider;
    EventPost2(hOwn, 1, 1, &p);
}

/* ---- callbacks ---- */

static void DeleteCallback(EventDesc *pEvent, EventCallbackDesc *pCb)
{
    if ((pCb->flags & CB_FLAG_IEC) && pCb->pICallback != NULL && PoolOk(g_evt.hIecCallbackPool)) {
        if (MemPoolIsValidBlock(g_evt.hIecCallbackPool, pCb->pICallback->pBase) == ERR_OK) {
            MemPoolRemoveUsedBlock(pCb->pICallback->pBase);
            MemPoolUnlock(g_evt.hIecCallbackPool);
            MemPoolPutBlock(pCb->pICallback->pBase);
        }
    }
    if (Callbacks(pEvent) != 0)
        AtomicAdd((RTS_I32 *)&pEvent->nCallbacks, -1);
    if (CbFlags(pCb) & CB_FLAG_UNREGISTERED)
        AtomicAdd(&pEvent->nCallbacksToDelete, -1);
}

/* Unlinks and frees a callback, or marks it when readers hold the list. */
static RTS_RESULT ReleaseCallback(EventDesc *pEvent, EventCallbackDesc *pCb)
{
    RTS_RESULT r = MemPoolRemoveUsedBlockFromPool_LF(pCb, pEvent->hCallbackPool);
    if (r == ERR_OK) {
        DeleteCallback(pEvent, pCb);
        MemPoolPutBlock(pCb);
        return ERR_OK;
    }
    if (r != ERR_PENDING)
        return r;
    if (!(CbFlags(pCb) & CB_FLAG_UNREGISTERED)) {
        AtomicAdd(&pEvent->nCallbacksToDelete, 1);
        __atomic_or_fetch(&pCb->flags, CB_FLAG_UNREGISTERED, __ATOMIC_ACQ_REL);
        if (__atomic_load_n(&pCb->nCallsInProgress, __ATOMIC_ACQUIRE) == 0)
            SetCheckForLeak(1);
    }
    return ERR_PENDING;
}

/* Frees every marked callback that no reader holds any more. */
static void RemoveMarkedCallbacks(EventDesc *pEvent)
{
    int again = 1;
    MemPoolLock(pEvent->hCallbackPool);
    while (again) {
        again = 0;
        for (EventCallbackDesc *cb = MemPoolGetFirstBlock(pEvent->hCallbackPool, NULL); cb != NULL;
             cb = MemPoolGetNextBlock(pEvent->hCallbackPool, cb, NULL)) {
            if ((CbFlags(cb) & CB_FLAG_UNREGISTERED) && ReleaseCallback(pEvent, cb) == ERR_OK) {
                again = 1;
                break;
            }
        }
    }
    MemPoolUnlock(pEvent->hCallbackPool);
}

static void CallCallback(const EventDesc *pEvent, EventCallbackDesc *pCb, EventParam *pParam)
{
    if (CbFlags(pCb) & CB_FLAG_UNREGISTERED)
        return;
    if (pParam != NULL) {
        RTS_UI16 num = EventGetEvent(pEvent->EventId), cls = EventGetClass(pEvent->EventId);
        if ((num != 0xFFFF && num != EventGetEvent(pParam->EventId))
            || (cls != 0xFFFF && cls != EventGetClass(pParam->EventId)))
            return;
        pParam->pUserParameter = pCb->pUserParameter;
    }
    AtomicAdd(&pCb->nCallsInProgress, 1);
    if (pCb->pfCallbackFunction != NULL)
        pCb->pfCallbackFunction(pParam);
    else if (pCb->pICallback != NULL && pCb->pICallback->IEventCallback != NULL)
        pCb->pICallback->IEventCallback(pCb->pICallback->pBase != NULL ? pCb->pICallback->pBase->hInstance : NULL,
                                        pParam);
    AtomicAdd(&pCb->nCallsInProgress, -1);
}

/* Calls every callback of the event under a reader reference on its list. */
static void CallAll(EventDesc *pEvent, EventParam *pParam)
{
    int marked = 0;
    if (MemPoolAddRef_LF(pEvent->hCallbackPool) != ERR_OK)
        return;
    for (EventCallbackDesc *cb = MemPoolGetFirstBlock(pEvent->hCallbackPool, NULL); cb != NULL;
         cb = MemPoolGetNextBlock(pEvent->hCallbackPool, cb, NULL)) {
        CallCallback(pEvent, cb, pParam);
        marked |= (CbFlags(cb) & CB_FLAG_UNREGISTERED) != 0;
    }
    MemPoolReleaseRef_LF(pEvent->hCallbackPool);
    if (marked)
        RemoveMarkedCallbacks(pEvent);
}

/* ---- events ---- */

static EventDesc *FindIn(RTS_HANDLE hPool, RTS_UI32 eventId, CMPID provider)
{
    if (!PoolOk(hPool))
        return NULL;
    for (EventDesc *e = MemPoolGetFirstBlock(hPool, NULL); e != NULL; e = MemPoolGetNextBlock(hPool, e, NULL))
        if (e->EventId == eventId && e->CmpIdProvider == provider)
            return e;
    return NULL;
}

static EventDesc *NewDescriptor(RTS_HANDLE hPool, RTS_UI32 eventId, CMPID provider, RTS_UI32 limit, RTS_UI32 flags,
                                RTS_RESULT *pResult)
{
    RTS_RESULT r;
    EventDesc *e = MemPoolGetBlock2(hPool, 1, EVT_CMP_NAME, &r);
    if (e == NULL) {
        *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(e, 0, sizeof *e);
    e->EventId = eventId;
    e->CmpIdProvider = provider;
    e->nCallbacksPossible = limit;
    e->flags = flags;
    e->hCallbackPool = CreateStatic(0, sizeof e->CallbackPool, &e->CallbackPool, &r);
    if (!PoolOk(e->hCallbackPool)) {
        MemPoolPutBlock(e);
        *pResult = r != ERR_OK ? r : ERR_NOMEMORY;
        return NULL;
    }
    MemPoolAddUsedBlock(e);
    *pResult = ERR_OK;
    return e;
}

/* Releases the callbacks left on an event and its list; the leak report of the
 * list names anything that could not be released. */
static void DeleteEvent(EventDesc *e)
{
    EventCallbackDesc *cb;
    if (!PoolOk(e->hCallbackPool))
        return;
    MemPoolLock(e->hCallbackPool);
    while ((cb = MemPoolGetFirstBlock(e->hCallbackPool, NULL)) != NULL) {
        if (ReleaseCallback(e, cb) != ERR_OK)
            break;
    }
    MemPoolUnlock(e->hCallbackPool);
    MemPoolDelete(e->hCallbackPool, EVT_CMP_NAME);
    e->hCallbackPool = RTS_INVALID_HANDLE;
}

RTS_HANDLE EventCreate3(RTS_UI32 EventId, CMPID CmpIdProvider, const EventOptions *pEventOptions, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pEventOptions == NULL)
        return EventCreate(EventId, CmpIdProvider, pResult);
    r = CreateResources();
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(g_evt.hEventPool);
    if (FindIn(g_evt.hEventPool, EventId, CmpIdProvider) != NULL) {
        MemPoolUnlock(g_evt.hEventPool);
        SetResult(pResult, ERR_DUPLICATE);
        return RTS_INVALID_HANDLE;
    }
    EventDesc *e = NewDescriptor(g_evt.hEventPool, EventId, CmpIdProvider, pEventOptions->nCallbacksPossible,
                                 pEventOptions->flags, &r);
    MemPoolUnlock(g_evt.hEventPool);
    if (e == NULL) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    PostOwnEvent(g_evt.hEventCreate, EventId, CmpIdProvider);
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)e;
}

RTS_HANDLE EventCreate2(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_UI32 nCallbacksPossible, RTS_RESULT *pResult)
{
    EventOptions o = { nCallbacksPossible, 0 };
    return EventCreate3(EventId, CmpIdProvider, &o, pResult);
}

RTS_HANDLE EventCreate(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult)
{
    return EventCreate2(EventId, CmpIdProvider, NO_LIMIT, pResult);
}

RTS_HANDLE EventOpenInternal(RTS_UI32 EventId, CMPID CmpIdProvider, int bIec, RTS_RESULT *pResult)
{
    RTS_RESULT r = CreateResources();
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    PostOwnEvent(g_evt.hEventOpen, EventId, CmpIdProvider);
    MemPoolLock(g_evt.hEventPool);
    EventDesc *e = FindIn(g_evt.hEventPool, EventId, CmpIdProvider);
    if (e == NULL)
        e = FindIn(g_evt.hEventAllPool, EventId, CmpIdProvider);
    if (e != NULL) {
        MemPoolUnlock(g_evt.hEventPool);
        if (bIec && (e->flags & EVT_FLAG_NO_IEC)) {
            SetResult(pResult, ERR_NOT_SUPPORTED);
            return RTS_INVALID_HANDLE;
        }
        SetResult(pResult, ERR_OK);
        return (RTS_HANDLE)e;
    }
    int wildcard = CmpIdProvider == 0xFFFFFFFFu || EventGetEvent(EventId) == 0xFFFF
                   || EventGetClass(EventId) == 0xFFFF;
    if (!wildcard) {
        MemPoolUnlock(g_evt.hEventPool);
        SetResult(pResult, ERR_NO_OBJECT);
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(g_evt.hEventAllPool);
    e = NewDescriptor(g_evt.hEventAllPool, EventId, CmpIdProvider, NO_LIMIT, 0, &r);
    MemPoolUnlock(g_evt.hEventAllPool);
    MemPoolUnlock(g_evt.hEventPool);
    SetResult(pResult, r);
    return e != NULL ? (RTS_HANDLE)e : RTS_INVALID_HANDLE;
}

RTS_HANDLE EventOpen(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult)
{
    return EventOpenInternal(EventId, CmpIdProvider, 0, pResult);
}

/* Live event or wildcard descriptor: its pool stays locked and is answered. */
static RTS_HANDLE LockValidEvent(RTS_HANDLE hEvent)
{
    if (RTS_HANDLE_IS_BAD(hEvent))
        return NULL;
    if (PoolOk(g_evt.hEventPool) && MemPoolIsValidBlock(g_evt.hEventPool, hEvent) == ERR_OK)
        return g_evt.hEventPool;
    if (PoolOk(g_evt.hEventAllPool) && MemPoolIsValidBlock(g_evt.hEventAllPool, hEvent) == ERR_OK)
        return g_evt.hEventAllPool;
    return NULL;
}

RTS_RESULT EventClose(RTS_HANDLE hEvent)
{
    RTS_HANDLE hPool = LockValidEvent(hEvent);
    if (hPool == NULL)
        return ERR_PARAMETER;
    EventDesc *e = (EventDesc *)hEvent;
    RTS_UI32 id = e->EventId;
    CMPID prov = e->CmpIdProvider;
    MemPoolUnlock(hPool);
    PostOwnEvent(g_evt.hEventClose, id, prov);
    return ERR_OK;
}

RTS_RESULT EventDelete(RTS_HANDLE hEvent)
{
    if (RTS_HANDLE_IS_BAD(hEvent))
        return ERR_PARAMETER;
    RTS_HANDLE hPool = LockValidEvent(hEvent);
    if (hPool == NULL) {
        LogAdd(NULL, CMPID_CmpEventMgr, LOG_ERROR, ERR_FAILED, 1,
               "EventDelete() is called with an invalid event handle or invalid event pool");
        return ERR_PARAMETER;
    }
    EventDesc *e = (EventDesc *)hEvent;
    if (!PoolOk(e->hCallbackPool)) {
        MemPoolUnlock(hPool);
        return ERR_PARAMETER;
    }
    PostOwnEvent(g_evt.hEventDelete, e->EventId, e->CmpIdProvider);
    RTS_RESULT r = MemPoolRemoveUsedBlock_LF(e);
    if (r == ERR_PENDING) {
        __atomic_store_n(&e->bDeleted, 1, __ATOMIC_RELEASE);
        MemPoolUnlock(hPool);
        return ERR_PENDING;
    }
    DeleteEvent(e);
    MemPoolUnlock(hPool);
    MemPoolPutBlock(e);
    return ERR_OK;
}

static void DeleteAllIn(RTS_HANDLE hPool)
{
    if (!PoolOk(hPool))
        return;
    EventDesc *e = MemPoolGetFirstBlock(hPool, NULL);
    while (e != NULL) {
        EventDesc *next = MemPoolGetNextBlock(hPool, e, NULL);
        EventDelete(e);
        e = next;
    }
}

RTS_RESULT EventDeleteAll(void)
{
    DeleteAllIn(g_evt.hEventPool);
    DeleteAllIn(g_evt.hEventAllPool);
    return ERR_OK;
}

static RTS_RESULT Register(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pf, ICmpEventCallback *pItf, int bIec,
                           void *pUserParameter)
{
    RTS_RESULT r;
    RTS_HANDLE hPool = LockValidEvent(hEvent);
    if (hPool == NULL)
        return ERR_PARAMETER;
    EventDesc *e = (EventDesc *)hEvent;
    if (bIec && (e->flags & EVT_FLAG_NO_IEC)) {
        MemPoolUnlock(hPool);
        return ERR_NOT_SUPPORTED;
    }
    MemPoolLock(e->hCallbackPool);
    r = ERR_OK;
    for (EventCallbackDesc *cb = MemPoolGetFirstBlock(e->hCallbackPool, NULL); cb != NULL;
         cb = MemPoolGetNextBlock(e->hCallbackPool, cb, NULL)) {
        if (!(CbFlags(cb) & CB_FLAG_UNREGISTERED) && cb->pfCallbackFunction == pf && cb->pICallback == pItf
            && cb->pUserParameter == pUserParameter) {
            r = ERR_DUPLICATE;
            break;
        }
    }
    if (r == ERR_OK && Callbacks(e) == e->nCallbacksPossible)
        r = ERR_OVERFLOW;
    if (r == ERR_OK) {
        EventCallbackDesc *cb = MemPoolGetBlock2(g_evt.hCallbackPool, 1, EVT_CMP_NAME, &r);
        if (cb == NULL) {
            r = ERR_NOMEMORY;
        } else {
            memset(cb, 0, sizeof *cb);
            cb->pfCallbackFunction = pf;
            cb->pICallback = pItf;
            cb->flags = bIec ? CB_FLAG_IEC : 0;
            cb->pUserParameter = pUserParameter;
            AtomicAdd((RTS_I32 *)&e->nCallbacks, 1);
            MemPoolAddUsedBlockToPool(cb, e->hCallbackPool);
            r = ERR_OK;
        }
    }
    MemPoolUnlock(e->hCallbackPool);
    MemPoolUnlock(hPool);
    return r;
}

RTS_RESULT EventRegisterCallbackFunction2(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction, int bIec,
                                          void *pUserParameter)
{
    if (pfCallbackFunction == NULL)
        return ERR_PARAMETER;
    return Register(hEvent, pfCallbackFunction, NULL, bIec, pUserParameter);
}

RTS_RESULT EventRegisterCallbackFunction(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction, int bIec)
{
    return EventRegisterCallbackFunction2(hEvent, pfCallbackFunction, bIec, NULL);
}

RTS_RESULT EventRegisterCallback3(RTS_HANDLE hEvent, ICmpEventCallback *pICallback, int bIec, void *pUserParameter)
{
    if (pICallback == NULL)
        return ERR_PARAMETER;
    return Register(hEvent, NULL, pICallback, bIec, pUserParameter);
}

RTS_RESULT EventRegisterCallback2(RTS_HANDLE hEvent, ICmpEventCallback *pICallback, void *pUserParameter)
{
    return EventRegisterCallback3(hEvent, pICallback, 0, pUserParameter);
}

RTS_RESULT EventRegisterCallback(RTS_HANDLE hEvent, ICmpEventCallback *pICallback)
{
    return EventRegisterCallback3(hEvent, pICallback, 0, NULL);
}

static RTS_RESULT Unregister(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pf, ICmpEventCallback *pItf,
                             void *pUserParameter, int bMatchUser)
{
    RTS_HANDLE hPool = LockValidEvent(hEvent);
    if (hPool == NULL)
        return ERR_PARAMETER;
    EventDesc *e = (EventDesc *)hEvent;
    RTS_RESULT r = ERR_NO_OBJECT;
    MemPoolLock(e->hCallbackPool);
    for (EventCallbackDesc *cb = MemPoolGetFirstBlock(e->hCallbackPool, NULL); cb != NULL;
         cb = MemPoolGetNextBlock(e->hCallbackPool, cb, NULL)) {
        if (CbFlags(cb) & CB_FLAG_UNREGISTERED)
            continue;
        if ((pf != NULL && cb->pfCallbackFunction != pf) || (pItf != NULL && cb->pICallback != pItf))
            continue;
        if (bMatchUser && pUserParameter != NULL && cb->pUserParameter != pUserParameter)
            continue;
        r = ReleaseCallback(e, cb);
        break;
    }
    MemPoolUnlock(e->hCallbackPool);
    MemPoolUnlock(hPool);
    return r;
}

RTS_RESULT EventUnregisterCallbackFunction2(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction,
                                            void *pUserParameter)
{
    if (pfCallbackFunction == NULL)
        return ERR_PARAMETER;
    return Unregister(hEvent, pfCallbackFunction, NULL, pUserParameter, 1);
}

RTS_RESULT EventUnregisterCallbackFunction(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction)
{
    if (pfCallbackFunction == NULL)
        return ERR_PARAMETER;
    return Unregister(hEvent, pfCallbackFunction, NULL, NULL, 0);
}

RTS_RESULT EventUnregisterCallback(RTS_HANDLE hEvent, ICmpEventCallback *pICallback)
{
    if (pICallback == NULL)
        return ERR_PARAMETER;
    return Unregister(hEvent, NULL, pICallback, NULL, 0);
}

RTS_UI32 EventRegisteredCallbacks2(RTS_HANDLE hEvent, int bCheckEvent, RTS_RESULT *pResult)
{
    if (bCheckEvent) {
        RTS_HANDLE hPool = LockValidEvent(hEvent);
        if (hPool == NULL) {
            SetResult(pResult, ERR_PARAMETER);
            return 0;
        }
        RTS_UI32 n = Callbacks((EventDesc *)hEvent);
        MemPoolUnlock(hPool);
        SetResult(pResult, ERR_OK);
        return n;
    }
    if (RTS_HANDLE_IS_BAD(hEvent)) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return Callbacks((EventDesc *)hEvent);
}

RTS_UI32 EventRegisteredCallbacks(RTS_HANDLE hEvent, RTS_RESULT *pResult)
{
    return EventRegisteredCallbacks2(hEvent, 1, pResult);
}

/* A live descriptor of the event or wildcard list, checked under a reader
 * reference that the caller releases: a deleted handle is never touched. */
static RTS_HANDLE RefValidEvent(RTS_HANDLE hEvent)
{
    if (RTS_HANDLE_IS_BAD(hEvent))
        return NULL;
    if (PoolOk(g_evt.hEventPool) && MemPoolIsValidBlock_LF(g_evt.hEventPool, hEvent) == ERR_OK)
        return g_evt.hEventPool;
    if (PoolOk(g_evt.hEventAllPool) && MemPoolIsValidBlock_LF(g_evt.hEventAllPool, hEvent) == ERR_OK)
        return g_evt.hEventAllPool;
    return NULL;
}

static void PostWildcards(EventParam *pParam)
{
    if (!PoolOk(g_evt.hEventAllPool) || MemPoolGetFirstBlock(g_evt.hEventAllPool, NULL) == NULL)
        return;
    if (MemPoolAddRef_LF(g_evt.hEventAllPool) != ERR_OK)
        return;
    for (EventDesc *w = MemPoolGetFirstBlock(g_evt.hEventAllPool, NULL); w != NULL;
         w = MemPoolGetNextBlock(g_evt.hEventAllPool, w, NULL)) {
        if (!__atomic_load_n(&w->bDeleted, __ATOMIC_ACQUIRE) && Callbacks(w) > 0)
            CallAll(w, pParam);
    }
    MemPoolReleaseRef_LF(g_evt.hEventAllPool);
}

static RTS_RESULT PostValidated(EventDesc *e, EventParam *pParam)
{
    if (Callbacks(e) > 0)
        CallAll(e, pParam);
    PostWildcards(pParam);
    return ERR_OK;
}

RTS_RESULT EventPost(RTS_HANDLE hEvent, EventParam *pEventParam)
{
    RTS_HANDLE hPool = RefValidEvent(hEvent);
    if (hPool == NULL)
        return ERR_PARAMETER;
    PostValidated((EventDesc *)hEvent, pEventParam);
    MemPoolReleaseRef_LF(hPool);
    return ERR_OK;
}

RTS_RESULT EventPost2(RTS_HANDLE hEvent, RTS_UI16 usParamId, RTS_UI16 usVersion, void *pParameter)
{
    RTS_HANDLE hPool = RefValidEvent(hEvent);
    if (hPool == NULL)
        return ERR_PARAMETER;
    EventDesc *e = (EventDesc *)hEvent;
    EventParam p;
    p.EventId = e->EventId;
    p.CmpIdProvider = e->CmpIdProvider;
    p.usParamId = usParamId;
    p.usVersion = usVersion;
    p.pParameter = pParameter;
    p.pUserParameter = NULL;
    PostValidated(e, &p);
    MemPoolReleaseRef_LF(hPool);
    return ERR_OK;
}

RTS_RESULT EventPostByEvent(RTS_UI32 EventId, CMPID CmpIdProvider, EventParam *pEventParam)
{
    if (!PoolOk(g_evt.hEventPool))
        return ERR_NO_OBJECT;
    MemPoolLock(g_evt.hEventPool);
    EventDesc *e = FindIn(g_evt.hEventPool, EventId, CmpIdProvider);
    MemPoolUnlock(g_evt.hEventPool);
    if (e == NULL)
        return ERR_NO_OBJECT;
    return EventPost(e, pEventParam);
}

RTS_UI16 EventGetEvent(RTS_UI32 EventId)
{
    return (RTS_UI16)(EventId & 0xFFFFu);
}

RTS_UI16 EventGetClass(RTS_UI32 EventId)
{
    return (RTS_UI16)(EventId >> 16);
}

RTS_RESULT EventUnregisterAllIEC(void *pApp)
{
    (void)pApp;
    return ERR_OK;
}

/* ---- sweep and life ---- */

static void SweepPool(RTS_HANDLE hPool)
{
    if (!PoolOk(hPool) || MemPoolAddRef_LF(hPool) != ERR_OK)
        return;
    for (EventDesc *e = MemPoolGetFirstBlock(hPool, NULL); e != NULL; e = MemPoolGetNextBlock(hPool, e, NULL))
        if (__atomic_load_n(&e->nCallbacksToDelete, __ATOMIC_ACQUIRE) > 0 && PoolOk(e->hCallbackPool))
            RemoveMarkedCallbacks(e);
    MemPoolReleaseRef_LF(hPool);
}

void EventReleaseAllCallbacks(void)
{
    if (!__atomic_exchange_n(&g_evt.bCheckForLeak, 0, __ATOMIC_ACQ_REL))
        return;
    SweepPool(g_evt.hEventPool);
    SweepPool(g_evt.hEventAllPool);
}

static void CBAppEvent(EventParam *pEventParam)
{
    if (pEventParam != NULL && pEventParam->EventId == 0x1000Fu && pEventParam->usVersion != 0)
        EventUnregisterAllIEC(pEventParam->pParameter);
}

RTS_RESULT EventMgrInit(void)
{
    RTS_RESULT r = CreateResources();
    RTS_RESULT rc;
    if (r != ERR_OK)
        return r;
    g_evt.hEventCreate = EventCreate(EVT_EventCreate, CMPID_CmpEventMgr, &rc);
    r = rc;
    g_evt.hEventDelete = EventCreate(EVT_EventDelete, CMPID_CmpEventMgr, &rc);
    if (r == ERR_OK)
        r = rc;
    g_evt.hEventOpen = EventCreate(EVT_EventOpen, CMPID_CmpEventMgr, &rc);
    if (r == ERR_OK)
        r = rc;
    g_evt.hEventClose = EventCreate(EVT_EventClose, CMPID_CmpEventMgr, &rc);
    if (r == ERR_OK)
        r = rc;
    g_evt.hEventCommCycle = EventCreate(EVT_EventCommCycle, CMPID_CmpEventMgr, &rc);
    if (r == ERR_OK)
        r = rc;
    return r;
}

RTS_RESULT EventMgrInit3(void)
{
    RTS_RESULT r;
    g_evt.hAppStop = EventOpen(0x1000Cu, 2, &r);
    if (PoolOk(g_evt.hAppStop))
        EventRegisterCallbackFunction(g_evt.hAppStop, CBAppEvent, 0);
    g_evt.hAppDelete = EventOpen(0x1000Fu, 2, &r);
    if (PoolOk(g_evt.hAppDelete))
        EventRegisterCallbackFunction(g_evt.hAppDelete, CBAppEvent, 0);
    return ERR_OK;
}

void EventMgrCommCycle(void)
{
    PostOwnEvent(g_evt.hEventCommCycle, 0, 0);
    EventReleaseAllCallbacks();
}

void EventMgrExit3(void)
{
    SetCheckForLeak(1);
    EventReleaseAllCallbacks();
    if (PoolOk(g_evt.hAppStop))
        EventUnregisterCallbackFunction(g_evt.hAppStop, CBAppEvent);
    if (PoolOk(g_evt.hAppDelete))
        EventUnregisterCallbackFunction(g_evt.hAppDelete, CBAppEvent);
    g_evt.hAppStop = g_evt.hAppDelete = RTS_INVALID_HANDLE;
}

void EventMgrExit(void)
{
    RTS_HANDLE *own[] = { &g_evt.hEventCommCycle, &g_evt.hEventClose, &g_evt.hEventOpen, &g_evt.hEventDelete,
                          &g_evt.hEventCreate };
    for (size_t i = 0; i < sizeof own / sizeof own[0]; ++i) {
        RTS_HANDLE h = *own[i];
        *own[i] = RTS_INVALID_HANDLE;
        if (PoolOk(h))
            EventDelete(h);
    }
    EventDeleteAll();
    DeletePool(&g_evt.hEventPool);
    DeletePool(&g_evt.hEventAllPool);
    DeletePool(&g_evt.hCallbackPool);
    DeletePool(&g_evt.hIecCallbackPool);
}
