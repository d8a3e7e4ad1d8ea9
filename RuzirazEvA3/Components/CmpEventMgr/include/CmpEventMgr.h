/* CmpEventMgr.h: events. A provider creates and posts an event; others open it
 * and register callbacks, which every post calls synchronously on the posting
 * thread, newest registration first. Any thread may call every function. */
#ifndef CMPEVENTMGR_H
#define CMPEVENTMGR_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declares how one component tells others that something happened. An event is named by the pair
   of EventId and provider id; the creator and the openers work on a handle to it and pass that
   handle to register, post, close or delete. A post carries an EventParam to the registered
   functions and interface objects. Two macro tables at the end list the C functions and the
   entries offered to IEC code, and the declaration macros below them build on these tables. */
typedef struct tagEventParam {
    RTS_UI32 EventId;
    CMPID CmpIdProvider;
    /* EventPost2 takes usParamId, usVersion and pParameter as separate arguments, so its caller
       need not fill an EventParam. The logger, for example, posts its record with the values 1 and
       2. */
    RTS_UI16 usParamId;
    RTS_UI16 usVersion;
    void *pParameter;      /* the provider's record */
    void *pUserParameter;  /* set to the called callback's user parameter */
} EventParam;

/* Passed to EventCreate3 by const pointer. EventCreate2 offers the callback limit alone, and
   EventCreate offers neither setting. */
typedef struct tagEventOptions {
    RTS_UI32 nCallbacksPossible;  /* all ones: no limit */
    RTS_UI32 flags;               /* bit 0: refuse IEC callers */
} EventOptions;

/* The callback runs before the post returns, so the record behind pParameter may live on the
   poster's stack, as the logger's does in AfterAdd. A callback that needs the data later must copy
   it, not keep the pointer. */
typedef void (*PFEVENTCALLBACKFUNCTION)(EventParam *pEventParam);

/* Interface 37 of a callback object. */
typedef struct tagICmpEventCallback {
    /* Leads from the interface back to the object that implements it. */
    IBase *pBase;
    void (*IEventCallback)(RTS_HANDLE hInstance, EventParam *pEventParam);
} ICmpEventCallback;

/* Parameter of the manager's own events. */
typedef struct {
    RTS_UI32 EventId;
    CMPID CmpIdProvider;
} EVTPARAM_CmpEventMgr;

#define EVENTMGR_ITF_CALLBACK 37
#define EVENTMGR_CLASS_IEC_CALLBACK 46
/* The manager's own event ids share the upper half 0x0001 and count from 1 to 5 in the lower half,
   so 0x10003 is number 3. A new id of this group must not repeat a lower half. */
#define EVT_EventCreate 0x10001u
#define EVT_EventDelete 0x10002u
#define EVT_EventOpen 0x10003u
#define EVT_EventClose 0x10004u
#define EVT_EventCommCycle 0x10005u

/* The provider's side. The logger creates its event in CH_INIT2 and gives it back with EventDelete
   in CH_EXIT2; it clears its own copy of the handle before the delete, so that no later entry
   posts on it. */
RTS_HANDLE EventCreate(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult);
RTS_HANDLE EventCreate2(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_UI32 nCallbacksPossible, RTS_RESULT *pResult);
RTS_HANDLE EventCreate3(RTS_UI32 EventId, CMPID CmpIdProvider, const EventOptions *pEventOptions,
                        RTS_RESULT *pResult);
/* The user's side: finds an event by the same two ids with which its provider created it. */
RTS_HANDLE EventOpen(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult);
RTS_RESULT EventClose(RTS_HANDLE hEvent);
/* A delete may meet a post that is still reading the callback list. The descriptor has a bDeleted
   mark for that case, so the removal can be put off until the readers are done. */
RTS_RESULT EventDelete(RTS_HANDLE hEvent);
RTS_RESULT EventDeleteAll(void);
/* bIec tells whether the callback belongs to IEC code. An event created with bit 0 of
   EventOptions.flags refuses such callers. */
RTS_RESULT EventRegisterCallbackFunction(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction, int bIec);
/* pUserParameter comes back to the callback in EventParam.pUserParameter, so one function can
   serve several registrations and tell them apart. */
RTS_RESULT EventRegisterCallbackFunction2(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction, int bIec,
                                          void *pUserParameter);
RTS_RESULT EventRegisterCallback(RTS_HANDLE hEvent, ICmpEventCallback *pICallback);
RTS_RESULT EventRegisterCallback2(RTS_HANDLE hEvent, ICmpEventCallback *pICallback, void *pUserParameter);
RTS_RESULT EventRegisterCallback3(RTS_HANDLE hEvent, ICmpEventCallback *pICallback, int bIec, void *pUserParameter);
RTS_RESULT EventUnregisterCallbackFunction(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction);
/* Takes the user parameter as well as the function, which names one registration among several of
   the same function. */
RTS_RESULT EventUnregisterCallbackFunction2(RTS_HANDLE hEvent, PFEVENTCALLBACKFUNCTION pfCallbackFunction,
                                            void *pUserParameter);
RTS_RESULT EventUnregisterCallback(RTS_HANDLE hEvent, ICmpEventCallback *pICallback);
RTS_UI32 EventRegisteredCallbacks(RTS_HANDLE hEvent, RTS_RESULT *pResult);
RTS_UI32 EventRegisteredCallbacks2(RTS_HANDLE hEvent, int bCheckEvent, RTS_RESULT *pResult);
/* Callbacks run on the calling thread, so the post lasts as long as they do, and a lock held by
   the poster stays held while they run. */
RTS_RESULT EventPost(RTS_HANDLE hEvent, EventParam *pEventParam);
RTS_RESULT EventPost2(RTS_HANDLE hEvent, RTS_UI16 usParamId, RTS_UI16 usVersion, void *pParameter);
/* Names the event by its two ids instead of a handle, for a poster that has not kept one. */
RTS_RESULT EventPostByEvent(RTS_UI32 EventId, CMPID CmpIdProvider, EventParam *pEventParam);
/* EventGetEvent and EventGetClass each reduce a 32-bit id to 16 bits. */
RTS_UI16 EventGetEvent(RTS_UI32 EventId);
RTS_UI16 EventGetClass(RTS_UI32 EventId);
RTS_RESULT EventUnregisterAllIEC(void *pApp);

/* Component life, called by the frame's hooks. */
RTS_RESULT EventMgrInit(void);
RTS_RESULT EventMgrInit3(void);
void EventMgrCommCycle(void);
void EventMgrExit3(void);
void EventMgrExit(void);
void EventMgrReset(void);

#ifdef __cplusplus
}
#endif

/* One X(name) per C function that other components may use. The EventMgr life functions are left
   out, since the frame's hooks call them. A function added above must be added here too if it is
   to be part of the interface. */
#define CmpEventMgr_ITF(X)                                                                                   \
    X(EventUnregisterAllIEC) X(EventGetClass) X(EventGetEvent) X(EventPostByEvent) X(EventPost2) X(EventPost) \
    X(EventRegisteredCallbacks2) X(EventRegisteredCallbacks) X(EventUnregisterCallback)                      \
    X(EventUnregisterCallbackFunction2) X(EventUnregisterCallbackFunction) X(EventRegisterCallback3)          \
    X(EventRegisterCallback2) X(EventRegisterCallback) X(EventRegisterCallbackFunction2)                     \
    X(EventRegisterCallbackFunction) X(EventDeleteAll) X(EventDelete) X(EventClose) X(EventOpen)             \
    X(EventCreate3) X(EventCreate2) X(EventCreate)

/* One row per entry for IEC code: kind, lower-case name, C name, two numbers, result type, then
   the parameters as (type, name) pairs. The FWD rows have the same parameters as the C function of
   that name. Among the OWN rows are some that differ: eventregistercallback returns a handle and
   adds pResult, and eventregistercallbackfunction has no bIec. Changing the parameters of a C
   function therefore means checking its row. */
#define CmpEventMgr_EXT(X)                                                                                   \
    X(FWD, eventcreate, EventCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                     \
      (RTS_IEC_UDINT, EventId)(RTS_IEC_UDINT, CmpIdProvider)(RTS_IEC_RESULT *, pResult))                     \
    X(FWD, eventcreate2, EventCreate2, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                   \
      (RTS_IEC_UDINT, EventId)(RTS_IEC_UDINT, CmpIdProvider)(RTS_IEC_UDINT, nCallbacksPossible)              \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, eventdelete, EventDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent))           \
    X(FWD, eventclose, EventClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent))             \
    X(FWD, eventgetevent, EventGetEvent, 0, RTS_EXT_VERSION, RTS_IEC_WORD, (RTS_IEC_UDINT, EventId))         \
    X(FWD, eventgetclass, EventGetClass, 0, RTS_EXT_VERSION, RTS_IEC_WORD, (RTS_IEC_UDINT, EventId))         \
    X(FWD, eventregisteredcallbacks, EventRegisteredCallbacks, 0, RTS_EXT_VERSION, RTS_IEC_UDINT,            \
      (RTS_IEC_HANDLE, hEvent)(RTS_IEC_RESULT *, pResult))                                                   \
    X(FWD, eventunregistercallback, EventUnregisterCallback, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,             \
      (RTS_IEC_HANDLE, hEvent)(ICmpEventCallback *, pICallback))                                             \
    X(FWD, eventunregistercallbackfunction, EventUnregisterCallbackFunction, 0, RTS_EXT_VERSION,             \
      RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent)(PFEVENTCALLBACKFUNCTION, pfCallbackFunction))                 \
    X(FWD, eventunregistercallbackfunction2, EventUnregisterCallbackFunction2, 0x779853A9, RTS_EXT_VERSION,  \
      RTS_IEC_RESULT,                                                                                        \
      (RTS_IEC_HANDLE, hEvent)(PFEVENTCALLBACKFUNCTION, pfCallbackFunction)(void *, pUserParameter))         \
    X(FWD, eventpost2, EventPost2, 0xCE90F5F0, RTS_EXT_VERSION, RTS_IEC_RESULT,                              \
      (RTS_IEC_HANDLE, hEvent)(RTS_IEC_WORD, usParamId)(RTS_IEC_WORD, usVersion)(void *, pParameter))        \
    X(OWN, eventpostbyevent2, EventPostByEvent2, 0x61F1EA28, RTS_EXT_VERSION, RTS_IEC_RESULT,                \
      (RTS_IEC_UDINT, EventId)(RTS_IEC_UDINT, CmpIdProvider)(RTS_IEC_WORD, usParamId)                        \
      (RTS_IEC_WORD, usVersion)(void *, pParameter))                                                         \
    X(OWN, eventopen, EventOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                         \
      (RTS_IEC_UDINT, EventId)(RTS_IEC_UDINT, CmpIdProvider)(RTS_IEC_RESULT *, pResult))                     \
    X(OWN, eventpost, EventPost, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                         \
      (RTS_IEC_HANDLE, hEvent)(EventParam *, pEventParam))                                                   \
    X(OWN, eventpostbyevent, EventPostByEvent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                           \
      (RTS_IEC_UDINT, EventId)(RTS_IEC_UDINT, CmpIdProvider)(EventParam *, pEventParam))                     \
    X(OWN, eventregistercallback, EventRegisterCallback, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                 \
      (RTS_IEC_HANDLE, hEvent)(ICmpEventCallback *, pICallback)(RTS_IEC_RESULT *, pResult))                  \
    X(OWN, eventregistercallback2, EventRegisterCallback2, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,               \
      (RTS_IEC_HANDLE, hEvent)(ICmpEventCallback *, pICallback)(void *, pUserParameter)                      \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, eventregistercallbackfunction, EventRegisterCallbackFunction, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, \
      (RTS_IEC_HANDLE, hEvent)(PFEVENTCALLBACKFUNCTION, pfCallbackFunction))                                 \
    X(OWN, eventregistercallbackfunction2, EventRegisterCallbackFunction2, 0, RTS_EXT_VERSION,               \
      RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent)(PFEVENTCALLBACKFUNCTION, pfCallbackFunction)                  \
      (void *, pUserParameter))

/* Expands the table above into declarations, so the rows and the declared twins cannot drift
   apart. */
RTS_DECLARE_TWINS(CmpEventMgr_EXT)
RTS_DECLARE_COMPONENT(CmpEventMgr)

#endif /* CMPEVENTMGR_H */
