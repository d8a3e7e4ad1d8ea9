/* State of the event manager (internal). */
#ifndef EVENTMGRINTERNAL_H
#define EVENTMGRINTERNAL_H

#include "CmpEventMgr.h"
#include "CmpMemPool.h"

/* An event or wildcard descriptor; its callbacks hang in the used list of a
   block-less pool inside it, which also gives the list its own lock. */
typedef struct tagEventDesc {
    RTS_UI32 EventId;
    RTS_HANDLE hCallbackPool;
    RTS_UI8 CallbackPool[MEMPOOL_STATIC_BUFFER(0, RTS_UI8)];
    CMPID CmpIdProvider;
    RTS_UI32 nCallbacksPossible;
    RTS_UI32 nCallbacks;
    RTS_I32 nCallbacksToDelete;
    RTS_UI32 flags;
    int bDeleted;  /* deletion deferred while posts read the list */
} EventDesc;

typedef struct tagEventCallbackDesc {
    ICmpEventCallback *pICallback;
    PFEVENTCALLBACKFUNCTION pfCallbackFunction;
    void *pUserParameter;
    RTS_UI32 flags;  /* bit 0 IEC; bit 2 unregistered while it was being called */
    void *pApp;
    RTS_I32 nCallsInProgress;
} EventCallbackDesc;

/* The object of class 46 through which IEC callers would register interfaces. */
typedef struct tagEventIecCallback {
    IBase base;
    ICmpEventCallback itf;
} EventIecCallback;

typedef struct {
    RTS_HANDLE hEventPool, hEventAllPool, hCallbackPool, hIecCallbackPool;
    RTS_HANDLE hEventCreate, hEventDelete, hEventOpen, hEventClose, hEventCommCycle;
    RTS_HANDLE hAppStop, hAppDelete;
    int bCheckForLeak;
    RTS_UI8 eventBuffer[MEMPOOL_STATIC_BUFFER(50, EventDesc)];
    RTS_UI8 eventAllBuffer[MEMPOOL_STATIC_BUFFER(1, EventDesc)];
    RTS_UI8 callbackBuffer[MEMPOOL_STATIC_BUFFER(10, EventCallbackDesc)];
    RTS_UI8 iecBuffer[MEMPOOL_STATIC_BUFFER(5, EventIecCallback)];
} EventMgrState;

extern EventMgrState g_evt;

RTS_HANDLE EventOpenInternal(RTS_UI32 EventId, CMPID CmpIdProvider, int bIec, RTS_RESULT *pResult);
void EventReleaseAllCallbacks(void);

#endif
