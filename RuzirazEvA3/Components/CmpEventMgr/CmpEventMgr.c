/* CmpEventMgr.c: the component frame, the hand-written twins and class 46. */
#include "CmpEventMgr.h"
#include "EventMgrInternal.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(CmpEventMgr, CMPID_CmpEventMgr, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    EventMgrReset();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        return EventMgrInit();
    case CH_INIT3:
        return EventMgrInit3();
    case CH_COMM_CYCLE:
        EventMgrCommCycle();
        return ERR_OK;
    case CH_EXIT3:
        EventMgrExit3();
        return ERR_OK;
    case CH_EXIT:
        EventMgrExit();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}

/* ---- class 46 ---- */

static RTS_UI32 IecAddRef(IBase *pBase)
{
    return pBase != NULL ? (RTS_UI32)++pBase->iRefCount : 0;
}

static RTS_UI32 IecRelease(IBase *pBase)
{
    return pBase != NULL ? (RTS_UI32)--pBase->iRefCount : 0;
}

static void *IecQueryInterface(IBase *pBase, ITFID iid, RTS_RESULT *pResult)
{
    EventIecCallback *obj = (EventIecCallback *)pBase;
    if (obj == NULL || iid != EVENTMGR_ITF_CALLBACK) {
        if (obj != NULL && iid == 0) {
            IecAddRef(obj->itf.pBase);
            if (pResult != NULL)
                *pResult = ERR_OK;
            return obj->itf.pBase;
        }
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return NULL;
    }
    obj->itf.pBase = &obj->base;
    IecAddRef(&obj->base);
    if (pResult != NULL)
        *pResult = ERR_OK;
    return &obj->itf;
}

static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (cid != EVENTMGR_CLASS_IEC_CALLBACK || RTS_HANDLE_IS_BAD(g_evt.hIecCallbackPool))
        return NULL;
    EventIecCallback *obj = MemPoolGetBlock2(g_evt.hIecCallbackPool, 1, "CmpEventMgr", &r);
    if (obj == NULL) {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(obj, 0, sizeof *obj);
    obj->base.AddRef = IecAddRef;
    obj->base.Release = IecRelease;
    obj->base.QueryInterface = IecQueryInterface;
    obj->base.ClassId = EVENTMGR_CLASS_IEC_CALLBACK;
    obj->itf.pBase = &obj->base;
    MemPoolAddUsedBlock(obj);
    if (pResult != NULL)
        *pResult = ERR_OK;
    return &obj->base;
}

static RTS_RESULT DeleteInstance(IBase *pBase)
{
    (void)pBase;
    return ERR_NOTIMPLEMENTED;
}

/* ---- twins with rules of their own ---- */

void eventopen(eventopen_struct *p)
{
    p->EventOpen = EventOpenInternal(p->EventId, p->CmpIdProvider, 1, p->pResult);
}

void eventpost(eventpost_struct *p)
{
    if (p->pEventParam == NULL) {
        p->EventPost = EventPost(p->hEvent, NULL);
        return;
    }
    EventParam copy = *p->pEventParam;
    copy.pUserParameter = NULL;
    p->EventPost = EventPost(p->hEvent, &copy);
}

void eventpostbyevent(eventpostbyevent_struct *p)
{
    if (p->pEventParam == NULL) {
        p->EventPostByEvent = EventPostByEvent(p->EventId, p->CmpIdProvider, NULL);
        return;
    }
    EventParam copy = *p->pEventParam;
    copy.pUserParameter = NULL;
    p->EventPostByEvent = EventPostByEvent(p->EventId, p->CmpIdProvider, &copy);
}

void eventpostbyevent2(eventpostbyevent2_struct *p)
{
    EventParam param;
    param.EventId = p->EventId;
    param.CmpIdProvider = p->CmpIdProvider;
    param.usParamId = p->usParamId;
    param.usVersion = p->usVersion;
    param.pParameter = p->pParameter;
    param.pUserParameter = NULL;
    p->EventPostByEvent2 = EventPostByEvent(p->EventId, p->CmpIdProvider, &param);
}

/* IEC code cannot register callbacks in this system. */
void eventregistercallback(eventregistercallback_struct *p)
{
    if (p->pResult != NULL)
        *p->pResult = ERR_NOT_SUPPORTED;
    p->EventRegisterCallback = RTS_INVALID_HANDLE;
}

void eventregistercallback2(eventregistercallback2_struct *p)
{
    if (p->pResult != NULL)
        *p->pResult = ERR_NOT_SUPPORTED;
    p->EventRegisterCallback2 = RTS_INVALID_HANDLE;
}

void eventregistercallbackfunction(eventregistercallbackfunction_struct *p)
{
    p->EventRegisterCallbackFunction = ERR_NOT_SUPPORTED;
}

void eventregistercallbackfunction2(eventregistercallbackfunction2_struct *p)
{
    p->EventRegisterCallbackFunction2 = ERR_NOT_SUPPORTED;
}
