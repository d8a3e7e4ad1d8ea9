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

/* ---- class 46: an IEC callback object; its callback slot is the IEC side's to fill ---- */

static const ICmpEventCallback s_callbackItf = {.IEventCallback = NULL};

static const RTS_CLASS_ITF s_callbackItfs[] = {
    RTS_CLASS_ITF(EventIecCallback, itf, EVENTMGR_ITF_CALLBACK, &s_callbackItf),
};

/* No pool before CH_INIT: no instance, result untouched. */
static IBase *AllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(g_evt.hIecCallbackPool))
        return NULL;
    EventIecCallback *obj = MemPoolGetBlock2(g_evt.hIecCallbackPool, 1, pClass->pszOwner, &r);
    if (obj == NULL) {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return NULL;
    }
    memset(obj, 0, sizeof *obj);
    MemPoolAddUsedBlock(obj);
    return &obj->base;
}

/* The objects go back with their event's callbacks, never through DeleteInstance. */
RTS_CLASS_DEFINE(EventIec, .classId = EVENTMGR_CLASS_IEC_CALLBACK, .pszOwner = "CmpEventMgr",
                 RTS_CLASS_ITFS(s_callbackItfs), .unknownResult = ERR_FAILED, .pfAlloc = AllocInstance)
RTS_CLASS_INSTANCES(EventIec)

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
