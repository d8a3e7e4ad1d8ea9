/* CommDrvShm.c: the shared-memory comm driver's work: registration, the service channel,
 * connects in rounds every 47th communication cycle, the two data handshakes, the readiness
 * thread, and close. */
#include "CmpZaDezezuCommDrvShm.h"
#include "CommDrvShmInternal.h"

#include "CMUtils.h"
#include "CmpZaDezezu.h"
#include "SysEvent.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysShm.h"
#include "SysTask.h"
#include "SysTime.h"

#include <stddef.h>
#include <string.h>

/* Carries gateway connections through memory shared with the gateway's process: a service channel
   of ten slots holds states and handshake words, and two data memories per slot hold the bytes. A
   begin connect claims a free slot, the communication cycle prepares it and waits for the gateway
   to open it, and the end connect hands out the slot number as connection handle. A polling thread
   then reports when a slot can send or has data, and send and receive move the bytes and turn the
   ready words. One semaphore guards the local records; it is released before every callback and
   event wait. */
#define CMP_NAME "CmpZaDezezuCommDrvShm"
#define LOG_CMP CMPID_CmpZaDezezuCommDrvShm
#define COMMDRVSHM_MAGIC1 0xAB4621FCu
#define COMMDRVSHM_MAGIC2 0xF423121Cu
#define NUM_SLOTS 10
#define DATA_SIZE 10000u
#define NAME_SIZE 100
/* Checked only once per round, so a connect fails in the first round after more than 5000 ms have
   passed, not at that very moment. */
#define CONNECT_TIMEOUT_MS 5000u
#define CYCLES_PER_ROUND 47
#define ERR_NO_FREE_SLOT 11
#define ERR_CONN_LOST 257

/* Slot states in the service channel. */
#define SLOT_FREE 0
/* The driver writes the states 0, 1, 2 and 4 and only reads 3 and 5. A successful connect goes 1,
   2, 3: requested by the begin connect, prepared by the cycle, opened by the other side. */
#define SLOT_REQUESTED 1
#define SLOT_PREPARED 2
#define SLOT_OPEN 3
#define SLOT_CLOSED_BY_DRIVER 4
#define SLOT_CLOSED_BY_GATEWAY 5

typedef struct
{
    /* 1 while a block waits to be read, 0 when the memory may be filled again. The driver sets it
       to 1 in ToGateway after writing and to 0 in ToZaDezezu after reading everything. */
    RTS_UI32 ulRdy;
    RTS_UI32 ulLength;
    /* Read position within the block; it lets a receiver take one block in several pieces. */
    RTS_UI32 ulOffset;
} CommDrvShmHandshake;

typedef struct
{
    CommDrvShmHandshake ToGateway;
    CommDrvShmHandshake ToZaDezezu;
    RTS_UI32 ulState;
} CommDrvShmCltChannelState;

typedef struct
{
    RTS_UI32 ulMagic1;
    RTS_UI32 ulMagic2;
    RTS_UI32 ulStructVersion;
    RTS_UI32 ulNumChannels;
    CommDrvShmCltChannelState Channel[NUM_SLOTS];
} CommDrvShmClt_ServiceChannel;

/* The gateway's layout, shared with another process: it must not move. */
_Static_assert(sizeof(CommDrvShmHandshake) == 12, "handshake is 12 bytes");
_Static_assert(sizeof(CommDrvShmCltChannelState) == 28, "slot is 28 bytes");
_Static_assert(offsetof(CommDrvShmCltChannelState, ToZaDezezu) == 12, "ToZaDezezu at 12");
_Static_assert(offsetof(CommDrvShmCltChannelState, ulState) == 24, "ulState at 24");
_Static_assert(offsetof(CommDrvShmClt_ServiceChannel, Channel) == 16, "slots from 16");
/* 16 bytes of header and 10 slots of 28 bytes give 296. */
_Static_assert(sizeof(CommDrvShmClt_ServiceChannel) == 296, "service channel is 296 bytes");

/* Byte offsets into the service channel. For slot 2 the slot starts at 16 + 2 * 28 = 72, so
   TOGW(2, ulLength) is 76, TOZD(2, ulRdy) is 84 and STATE(2) is 96. */
#define SLOT_OFFSET(n) (offsetof(CommDrvShmClt_ServiceChannel, Channel) + sizeof(CommDrvShmCltChannelState) * (size_t)(n))
#define TOGW(n, f) (SLOT_OFFSET(n) + offsetof(CommDrvShmCltChannelState, ToGateway) + offsetof(CommDrvShmHandshake, f))
#define TOZD(n, f) (SLOT_OFFSET(n) + offsetof(CommDrvShmCltChannelState, ToZaDezezu) + offsetof(CommDrvShmHandshake, f))
#define STATE(n) (SLOT_OFFSET(n) + offsetof(CommDrvShmCltChannelState, ulState))

/* Our own view of a slot, kept apart from the shared state word: a slot that another runtime uses
   on the same service channel stays SCS_None here. */
typedef enum { SCS_None = 0, SCS_Prepare = 1, SCS_Open = 2 } ShmChannelState;

typedef struct
{
    RTS_RESULT nResult;
    RTS_UI32 uiConnHandle;
    /* 0 stands for no memory, so clearing the record with memset also forgets both handles. */
    RTS_HANDLE hShmToGateway;
    RTS_HANDLE hShmToZaDezezu;
    /* Set once readiness has been reported and cleared by the next successful receive or send, so
       the polling thread reports each readiness once instead of on every pass. */
    RTS_BOOL bRxSignaled;
    RTS_BOOL bTxSignaled;
    /* Time at which the slot was prepared; the connect time-out counts from here. */
    RTS_UI32 ulLastTs;
    /* Copy of the caller's record, made at begin connect. Its event also marks the slot as taken
       until the end connect. */
    ASYNCRESULT asyncRes;
    ShmChannelState State;
    RTS_BOOL bDone; /* completed, waiting for its end connect */
} SHMCLT_CHANNEL;

typedef struct
{
    RTS_UI32 dwNextReqId;
    SHMCLT_CHANNEL Channel[NUM_SLOTS];
} SHMCLT_CHANNELSTATESLIST;

static SHMCLT_CHANNELSTATESLIST s_ChannelStates;
/* Slots the gateway closed and the clean-up emptied: their handle answers 257 until reused. */
static RTS_BOOL s_bGatewayClosed[NUM_SLOTS];
/* Base name of the service channel and of all data memories. The first accepted connect name sets
   it, and it then stays until CommDrvShmExit2. */
static char *s_pszSharedMemName;
static RTS_HANDLE s_hShmServiceChannel = RTS_INVALID_HANDLE;
static RTS_UI8 *s_pServiceChannel;
static RTS_HANDLE s_Semaphore = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hTask = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hDriverHandle = RTS_INVALID_HANDLE;
static RTS_UI32 s_ulCycles;
/* Raised by the exception handler and read by the calls without the semaphore, hence the atomic
   store in the reset. */
static RTS_I32 s_bFaulted;

static COMMDRVINFO s_DrvInfo;
static PARAMETERDEFINITION s_ParamDefinitions[1];
static RTS_WCHAR s_wszName[26];
static char s_szSharedMemNameDefault[] = "GWDrvSharedMemShm";
static const char s_szDriverGUID[] = "77c2d5b4-316f-4d7c-b2db-fc66496d8828";

static PFCOMMDRVSHM_READY s_pfReady = ZADezezuConnectionReady;

static RTS_RESULT CommDrvBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConnHandle, ASYNCRESULT *pAsyncRes);
static RTS_RESULT CommDrvEndConnect(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phConnHandle);
static RTS_RESULT CommDrvSend(RTS_HANDLE hConn, PROTOCOL_DATA_UNIT data, RTS_UI32 *pdwSent);
static RTS_RESULT CommDrvReceive(RTS_HANDLE hConn, PROTOCOL_DATA_UNIT *pData, RTS_UI32 dwReceive);
static RTS_RESULT CommDrvClose(RTS_HANDLE hConn);
static COMMDRVITF s_Itf = {CommDrvBeginConnect, CommDrvEndConnect, CommDrvSend, CommDrvReceive, CommDrvClose};

void CommDrvShmSetReadyCall(PFCOMMDRVSHM_READY pfReady)
{
    /* NULL restores the gateway client's own call. CommDrvShmReset leaves this setting as it is. */
    s_pfReady = pfReady != NULL ? pfReady : ZADezezuConnectionReady;
}

/* A record holds a connect's event from begin to end connect. */
static int HasEvent(const SHMCLT_CHANNEL *c)
{
    /* NULL counts as no event too, because a record cleared with memset holds 0 there rather than
       RTS_INVALID_HANDLE. */
    return c->asyncRes.hEvent != RTS_INVALID_HANDLE && c->asyncRes.hEvent != NULL;
}

void CommDrvShmReset(void)
{
    /* Forgets everything and releases nothing, so it may only run while no memory, event,
       semaphore or thread is held: before CommDrvShmInit3 or after the complete shut-down. */
    memset(&s_ChannelStates, 0, sizeof s_ChannelStates);
    memset(s_bGatewayClosed, 0, sizeof s_bGatewayClosed);
    s_pszSharedMemName = NULL;
    s_hShmServiceChannel = RTS_INVALID_HANDLE;
    s_pServiceChannel = NULL;
    s_Semaphore = RTS_INVALID_HANDLE;
    s_hTask = RTS_INVALID_HANDLE;
    s_hDriverHandle = RTS_INVALID_HANDLE;
    s_ulCycles = 0;
    __atomic_store_n(&s_bFaulted, 0, __ATOMIC_RELEASE);
}

/* ---- the service channel, one word at a time, within its bounds ---- */

/* Another process writes these words: each access is one whole, ordered word. */
static RTS_UI32 ReadFromServiceChannel(size_t offset)
{
    /* The last valid offset is 292, which is exactly STATE(9). An unmapped channel reads as 0, the
       same value as SLOT_FREE, so callers that act on a state must know that the channel is
       mapped. */
    if (s_pServiceChannel == NULL || offset > sizeof(CommDrvShmClt_ServiceChannel) - 4 || offset % 4 != 0)
        return 0;
    return __atomic_load_n((RTS_UI32 *)(void *)(s_pServiceChannel + offset), __ATOMIC_ACQUIRE);
}

static void WriteToServiceChannel(size_t offset, RTS_UI32 value)
{
    if (s_pServiceChannel == NULL || offset > sizeof(CommDrvShmClt_ServiceChannel) - 4 || offset % 4 != 0)
        return;
    __atomic_store_n((RTS_UI32 *)(void *)(s_pServiceChannel + offset), value, __ATOMIC_RELEASE);
}

static RTS_RESULT OpenServiceChannel(void)
{
    /* The mapping is made once and kept, even when the magic words do not match yet. A later
       connect then skips this part and only checks the words again. */
    if (s_pServiceChannel == NULL) {
        RTS_RESULT r = ERR_FAILED;
        RTS_SIZE size = sizeof(CommDrvShmClt_ServiceChannel);
        RTS_HANDLE h = SysSharedMemoryOpen(s_pszSharedMemName, 0, &size, &r);
        void *p;
        if (h == RTS_INVALID_HANDLE || r != ERR_OK) {
            LogAdd(NULL, LOG_CMP, LOG_ERROR, r, 0, "Could not open service channel sharedmemory <name>%s</name>",
                   s_pszSharedMemName);
            return ERR_NOMEMORY;
        }
        p = SysSharedMemoryGetPointer(h, &r);
        if (p == NULL) {
            (void)SysSharedMemoryClose(h);
            LogAdd(NULL, LOG_CMP, LOG_ERROR, r, 0, "Could not get pointer to sharedmemory");
            return ERR_NOMEMORY;
        }
        s_hShmServiceChannel = h;
        s_pServiceChannel = (RTS_UI8 *)p;
    }
    /* Without both magic words the channel's contents cannot be relied on yet; the begin connect
       treats this pending result as a failure. */
    return ReadFromServiceChannel(offsetof(CommDrvShmClt_ServiceChannel, ulMagic1)) == COMMDRVSHM_MAGIC1 &&
                   ReadFromServiceChannel(offsetof(CommDrvShmClt_ServiceChannel, ulMagic2)) == COMMDRVSHM_MAGIC2
               ? ERR_OK
               : ERR_PENDING;
}

static void CloseServiceChannel(void)
{
    if (s_hShmServiceChannel == RTS_INVALID_HANDLE)
        return;
    /* With the pointer cleared first, reads give 0 and writes are dropped instead of touching
       memory that is about to be unmapped. */
    s_pServiceChannel = NULL;
    (void)SysSharedMemoryClose(s_hShmServiceChannel);
    s_hShmServiceChannel = RTS_INVALID_HANDLE;
}

/* ---- data memories ---- */

static void DataName(char *psz, int n, const char *pszDirection)
{
    (void)CMUtlsnprintf(psz, NAME_SIZE, "%s_%d_%s", s_pszSharedMemName, n, pszDirection);
}

/* A fresh object under each name: a leftover, or one another process made beforehand, is
   removed and never used. */
static RTS_HANDLE CreateDataMemory(const char *pszName, RTS_RESULT *pResult)
{
    RTS_SIZE size = DATA_SIZE;
    (void)SysSharedMemoryUnlink(pszName);
    return SysSharedMemoryCreateExclusive(pszName, &size, pResult);
}

static RTS_RESULT OpenChannelShm(int n)
{
    /* DataName writes up to NAME_SIZE bytes here; TakeName has already refused base names that
       would be cut off. */
    char name[NAME_SIZE];
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h;
    DataName(name, n, "ToGateway");
    h = CreateDataMemory(name, &r);
    if (h == RTS_INVALID_HANDLE || r != ERR_OK) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, r, 0, "Could not create sharedmemory to Gateway");
        return ERR_NOMEMORY;
    }
    s_ChannelStates.Channel[n].hShmToGateway = h;
    DataName(name, n, "ToZaDezezu");
    h = CreateDataMemory(name, &r);
    if (h == RTS_INVALID_HANDLE || r != ERR_OK) {
        (void)SysSharedMemoryDelete(s_ChannelStates.Channel[n].hShmToGateway);
        /* Back to 0, so a later CloseChannelShm does not delete the same memory twice. */
        s_ChannelStates.Channel[n].hShmToGateway = 0;
        LogAdd(NULL, LOG_CMP, LOG_ERROR, r, 0, "Could not create sharedmemory to ZaDezezu");
        return ERR_NOMEMORY;
    }
    s_ChannelStates.Channel[n].hShmToZaDezezu = h;
    return ERR_OK;
}

/* Deletes the slot's memories and clears its record, keeping a pending request's completion. */
static void CloseChannelShm(int n)
{
    SHMCLT_CHANNEL *c = &s_ChannelStates.Channel[n];
    /* An end connect may still be waiting on this event and will fetch nResult afterwards;
       clearing these with the rest would leave it without its slot and result. */
    ASYNCRESULT keep = c->asyncRes;
    RTS_RESULT nResult = c->nResult;
    RTS_BOOL bDone = c->bDone;
    if (c->hShmToGateway != 0)
        (void)SysSharedMemoryDelete(c->hShmToGateway);
    if (c->hShmToZaDezezu != 0)
        (void)SysSharedMemoryDelete(c->hShmToZaDezezu);
    memset(c, 0, sizeof *c);
    c->asyncRes = keep;
    c->nResult = nResult;
    c->bDone = bDone;
}

/* ---- connects ---- */

static RTS_RESULT TakeName(const char *pszName)
{
    /* Counts the terminator. The longer suffix has 13 characters, so n may be at most 87: a base
       name of 86 characters gives 86 + 13 + 1 = 100 bytes, just the buffer size. */
    size_t n = strlen(pszName) + 1;
    /* Both data memory names must fit their buffers. */
    if (n + sizeof "_9_ToZaDezezu" - 1 > NAME_SIZE)
        return ERR_PARAMETER;
    /* One service channel serves all connections, so later connects must give the same name or
       none at all. The name stays fixed even if the connect that brought it fails. */
    if (s_pszSharedMemName != NULL)
        return strcmp(s_pszSharedMemName, pszName) == 0 ? ERR_OK : ERR_PARAMETER;
    s_pszSharedMemName = (char *)SysMemAllocData(CMP_NAME, n, NULL);
    if (s_pszSharedMemName == NULL)
        return ERR_NOMEMORY;
    memcpy(s_pszSharedMemName, pszName, n);
    return ERR_OK;
}

static RTS_RESULT CommDrvBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConnHandle, ASYNCRESULT *pAsyncRes)
{
    RTS_RESULT r = ERR_OK;
    RTS_I32 i;
    int n;
    (void)phConnHandle;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    /* Completion comes from a later communication cycle, so a record is needed to carry the event
       and callback until then. */
    if (pAsyncRes == NULL) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "Synchronous calls to BeginConnect not yet supported");
        return ERR_FAILED;
    }
    SysTaskFrameLock(s_Semaphore);
    /* The only parameter accepted is the base name, with id 0 and type PT_STRING. A null or empty
       value is skipped, and the name already in use or the default applies. */
    if (pParams != NULL && pParams->nNumParams > 1)
        r = ERR_PARAMETER;
    for (i = 0; pParams != NULL && pParams->pParam != NULL && i < pParams->nNumParams && r == ERR_OK; i++) {
        PARAMETER *p = &pParams->pParam[i];
        if (p->dwParamId != 0 || p->type != PT_STRING)
            r = ERR_PARAMETER;
        else if (p->pValue != NULL && ((const char *)p->pValue)[0] != 0)
            r = TakeName((const char *)p->pValue);
    }
    if (r == ERR_OK && s_pszSharedMemName == NULL)
        r = TakeName(s_szSharedMemNameDefault);
    if (r != ERR_OK) {
        SysTaskFrameUnlock(s_Semaphore);
        return r;
    }
    if (OpenServiceChannel() != ERR_OK) {
        SysTaskFrameUnlock(s_Semaphore);
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "Service shared memory not available");
        return ERR_FAILED;
    }
    for (n = 0; n < NUM_SLOTS; n++) {
        /* A slot freed by a failed connect stays ours until its end connect. */
        if (ReadFromServiceChannel(STATE(n)) == SLOT_FREE && !HasEvent(&s_ChannelStates.Channel[n])) {
            SHMCLT_CHANNEL *c = &s_ChannelStates.Channel[n];
            /* The slot number doubles as request id. Id and event go into the caller's record
               before it is copied, so that the slot's copy carries both for the end connect. */
            pAsyncRes->ulRequestId = (RTS_UI32)n;
            pAsyncRes->hEvent = SysEventCreate(NULL, &r);
            memset(c, 0, sizeof *c);
            c->asyncRes = *pAsyncRes;
            s_bGatewayClosed[n] = 0;
            /* Written after the local record is filled. The next round of the communication cycle
               finds the request by this state together with the event. */
            WriteToServiceChannel(STATE(n), SLOT_REQUESTED);
            SysTaskFrameUnlock(s_Semaphore);
            return ERR_PENDING;
        }
    }
    SysTaskFrameUnlock(s_Semaphore);
    return ERR_NO_FREE_SLOT;
}

static void Complete(ASYNCRESULT *pRecord)
{
    /* Called without the semaphore, since the callback may go straight into CommDrvEndConnect,
       which takes it. */
    if (pRecord->hEvent != RTS_INVALID_HANDLE)
        (void)SysEventSet(pRecord->hEvent);
    if (pRecord->pfCallback != NULL)
        pRecord->pfCallback(pRecord);
}

static void CheckPendingConnects(void)
{
    int n;
    for (n = 0; n < NUM_SLOTS; n++) {
        SHMCLT_CHANNEL *c = &s_ChannelStates.Channel[n];
        int bComplete = 0;
        /* Taken anew for each slot, so that it can be released before that slot's completion runs. */
        SysTaskFrameLock(s_Semaphore);
        if (s_pServiceChannel == NULL) {
            SysTaskFrameUnlock(s_Semaphore);
            return;
        }
        /* The event tells our request from one another runtime placed on the same channel. bDone
           keeps a request whose memories could not be created from being tried again before its
           end connect. */
        if (ReadFromServiceChannel(STATE(n)) == SLOT_REQUESTED && c->State == SCS_None && HasEvent(c) &&
            !c->bDone) {
            if (OpenChannelShm(n) != ERR_OK) {
                c->nResult = ERR_FAILED;
                bComplete = 1;
            } else {
                c->uiConnHandle = (RTS_UI32)n;
                c->State = SCS_Prepare;
                c->ulLastTs = SysTimeGetMs();
                /* Both ready words are cleared and both memories exist before the state says
                   prepared; otherwise the other side could act on a ready word left by the slot's
                   previous connection. */
                WriteToServiceChannel(TOGW(n, ulRdy), 0);
                WriteToServiceChannel(TOZD(n, ulRdy), 0);
                WriteToServiceChannel(STATE(n), SLOT_PREPARED);
            }
        } else if (c->State == SCS_Prepare) {
            RTS_UI32 state = ReadFromServiceChannel(STATE(n));
            if (state == SLOT_OPEN) {
                c->nResult = ERR_OK;
                c->State = SCS_Open;
                bComplete = 1;
            } else if (state == SLOT_CLOSED_BY_GATEWAY || SysTimeGetMs() - c->ulLastTs > CONNECT_TIMEOUT_MS) {
                /* A refusal and a time-out end alike: memories deleted, slot freed, completion
                   with ERR_FAILED. A wait of exactly 5000 ms still goes on, 5001 ms fails. */
                c->nResult = ERR_FAILED;
                CloseChannelShm(n);
                WriteToServiceChannel(STATE(n), SLOT_FREE);
                c->State = SCS_None;
                bComplete = 1;
            }
        }
        if (bComplete)
            c->bDone = 1;
        SysTaskFrameUnlock(s_Semaphore);
        if (bComplete)
            Complete(&c->asyncRes);
    }
}

/* Our open slots the gateway closed: memories deleted, slot freed. A slot we do not hold open
 * belongs to another runtime on the same service channel (or to a connect under way, which
 * CheckPendingConnects ends), so it is left alone. Lock held. */
static void CheckedDeleteOldConnections(void)
{
    int n;
    if (s_pServiceChannel == NULL)
        return;
    for (n = 0; n < NUM_SLOTS; n++) {
        if (ReadFromServiceChannel(STATE(n)) == SLOT_CLOSED_BY_GATEWAY &&
            s_ChannelStates.Channel[n].State == SCS_Open) {
            /* Set because the cleared record no longer shows that a connection existed: without
               it, send and receive would answer pending for ever instead of 257. */
            s_bGatewayClosed[n] = 1;
            CloseChannelShm(n);
            WriteToServiceChannel(STATE(n), SLOT_FREE);
        }
    }
}

void CommDrvShmCommCycle(void)
{
    /* 46 calls only count; the 47th does the work and starts the count again. */
    if (s_Semaphore == RTS_INVALID_HANDLE || ++s_ulCycles < CYCLES_PER_ROUND)
        return;
    s_ulCycles = 0;
    /* Takes the semaphore itself and runs callbacks, so it is called unlocked;
       CheckedDeleteOldConnections expects the caller to hold it. */
    CheckPendingConnects();
    SysTaskFrameLock(s_Semaphore);
    CheckedDeleteOldConnections();
    SysTaskFrameUnlock(s_Semaphore);
}

static RTS_RESULT CommDrvEndConnect(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phConnHandle)
{
    RTS_HANDLE hEvent = RTS_INVALID_HANDLE;
    RTS_RESULT r;
    int n;
    if (pAsyncRes == NULL || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    SysTaskFrameLock(s_Semaphore);
    for (n = 0; n < NUM_SLOTS; n++)
        if (HasEvent(&s_ChannelStates.Channel[n]) && s_ChannelStates.Channel[n].asyncRes.ulRequestId == pAsyncRes->ulRequestId)
            break;
    if (n < NUM_SLOTS)
        hEvent = s_ChannelStates.Channel[n].asyncRes.hEvent;
    /* The wait has to run unlocked: the cycle needs the semaphore to complete this very connect,
       and holding it here would block both. */
    SysTaskFrameUnlock(s_Semaphore);
    if (n == NUM_SLOTS)
        return ERR_PARAMETER;
    (void)SysEventWait(hEvent, -1);
    (void)SysEventDelete(hEvent);
    SysTaskFrameLock(s_Semaphore);
    /* From here the slot no longer counts as taken by a connect, and a second end connect with the
       same record finds nothing and gets ERR_PARAMETER. */
    s_ChannelStates.Channel[n].asyncRes.hEvent = RTS_INVALID_HANDLE;
    s_ChannelStates.Channel[n].bDone = 0;
    r = s_ChannelStates.Channel[n].nResult;
    /* When creating the memories failed, the state still reads requested; writing free gives the
       slot back. On success the handle is the slot number, so 0 is a valid handle. */
    if (r != ERR_OK)
        WriteToServiceChannel(STATE(n), SLOT_FREE);
    else if (phConnHandle != NULL)
        *phConnHandle = (RTS_HANDLE)(RTS_UINTPTR)s_ChannelStates.Channel[n].uiConnHandle;
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

/* ---- readiness ---- */

static void CheckForReadyConnection(void)
{
    int n;
    for (n = 0; n < NUM_SLOTS; n++) {
        SHMCLT_CHANNEL *c = &s_ChannelStates.Channel[n];
        int bTx = 0, bRx = 0;
        SysTaskFrameLock(s_Semaphore);
        if (s_pServiceChannel == NULL) {
            SysTaskFrameUnlock(s_Semaphore);
            return;
        }
        /* A slot that has just opened has a ToGateway ready word of 0 and no signal given, so the
           first pass reports it as able to send. It is reported again only after a send has filled
           the memory and the word is back at 0. */
        if (c->State == SCS_Open && ReadFromServiceChannel(STATE(n)) == SLOT_OPEN) {
            if (ReadFromServiceChannel(TOGW(n, ulRdy)) == 0 && !c->bTxSignaled)
                bTx = c->bTxSignaled = 1;
            if (ReadFromServiceChannel(TOZD(n, ulRdy)) == 1 && !c->bRxSignaled)
                bRx = c->bRxSignaled = 1;
        }
        /* The signal flags are set before this and the calls come after it: the gateway client may
           call send or receive from within them, and both take this semaphore. */
        SysTaskFrameUnlock(s_Semaphore);
        if (bTx)
            (void)s_pfReady(s_hDriverHandle, (RTS_HANDLE)(RTS_UINTPTR)n, COMMDRV_ACTION_SEND);
        if (bRx)
            (void)s_pfReady(s_hDriverHandle, (RTS_HANDLE)(RTS_UINTPTR)n, COMMDRV_ACTION_RECEIVE);
    }
}

static void CommunicationThread(SYS_TASK_PARAM *ptp)
{
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        (void)SysTaskEnter(ptp->hTask);
        CheckForReadyConnection();
        (void)SysTaskLeave(ptp->hTask);
        (void)SysTaskWaitSleep(RTS_INVALID_HANDLE, 1);
    }
}

static RTS_RESULT ExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    /* The faulted thread may have left a slot half changed: no new thread takes it over, and the
       operations fail from now on. */
    SysTaskFrameFault(LOG_CMP, 0, &s_bFaulted, NULL, hTask, ulException, &Context);
    return ERR_OK;
}

void CommDrvShmStartThread(void)
{
    /* A second start keeps the running thread. */
    if (s_hTask != RTS_INVALID_HANDLE || SysTaskFrameFaulted(&s_bFaulted))
        return;
    s_hTask = SysTaskFrameStart("ZaDezezuCommDrvShm", CommunicationThread, ExceptionHandler, NULL);
}

void CommDrvShmStopThread(void)
{
    if (s_hTask == RTS_INVALID_HANDLE)
        return;
    (void)SysTaskSetExit(s_hTask);
    (void)SysTaskExit(s_hTask, 100);
    /* Cleared whatever the exit call answered, so a later CH_INIT_COMM can start a thread again. */
    s_hTask = RTS_INVALID_HANDLE;
}

/* ---- send, receive, close ---- */

static int BadHandle(RTS_HANDLE hConn)
{
    /* The comparison is unsigned, so a handle that would be negative as a signed number is refused
       as well. Every use of the slot index comes after this check. */
    return (RTS_UINTPTR)hConn >= NUM_SLOTS;
}

static RTS_RESULT CommDrvSend(RTS_HANDLE hConn, PROTOCOL_DATA_UNIT data, RTS_UI32 *pdwSent)
{
    RTS_RESULT r = ERR_OK;
    SHMCLT_CHANNEL *c;
    RTS_UI32 count;
    int n = (int)(RTS_UINTPTR)hConn;
    if (pdwSent == NULL || BadHandle(hConn))
        return ERR_PARAMETER;
    *pdwSent = 0;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    SysTaskFrameLock(s_Semaphore);
    c = &s_ChannelStates.Channel[n];
    /* A ready word other than 0 means the previous block has not been taken yet. Nothing is
       overwritten, and the caller tries again after the next readiness call. */
    if (c->hShmToGateway == 0 || ReadFromServiceChannel(TOGW(n, ulRdy)) != 0) {
        SysTaskFrameUnlock(s_Semaphore);
        return s_bGatewayClosed[n] ? ERR_CONN_LOST : ERR_PENDING;
    }
    /* One call moves at most one block: of 12000 bytes, 10000 are written and reported in pdwSent,
       and the caller has to send the other 2000 later. */
    count = data.ulCount < DATA_SIZE ? data.ulCount : DATA_SIZE;
    (void)SysSharedMemoryWrite(c->hShmToGateway, 0, data.pData, count, &r);
    if (r == ERR_OK) {
        /* Lets the thread report the slot again once the gateway has emptied it. The semaphore
           keeps the thread from looking between this line and the ready word. */
        c->bTxSignaled = 0;
        WriteToServiceChannel(TOGW(n, ulLength), count);
        WriteToServiceChannel(TOGW(n, ulOffset), 0);
        WriteToServiceChannel(TOGW(n, ulRdy), 1); /* last: the data is complete before the gateway looks */
        *pdwSent = count;
    }
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

static RTS_RESULT CommDrvReceive(RTS_HANDLE hConn, PROTOCOL_DATA_UNIT *pData, RTS_UI32 dwReceive)
{
    RTS_RESULT r = ERR_OK;
    SHMCLT_CHANNEL *c;
    RTS_UI32 length, offset, count;
    int n = (int)(RTS_UINTPTR)hConn;
    if (pData == NULL || BadHandle(hConn))
        return ERR_PARAMETER;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    SysTaskFrameLock(s_Semaphore);
    c = &s_ChannelStates.Channel[n];
    if (c->hShmToZaDezezu == 0 || ReadFromServiceChannel(TOZD(n, ulRdy)) != 1) {
        SysTaskFrameUnlock(s_Semaphore);
        return s_bGatewayClosed[n] ? ERR_CONN_LOST : ERR_PENDING;
    }
    /* Each word is read once into a local, so the values checked below are the ones used, even if
       the other process changes them meanwhile. */
    length = ReadFromServiceChannel(TOZD(n, ulLength));
    offset = ReadFromServiceChannel(TOZD(n, ulOffset));
    /* An offset above the length would make length - offset wrap to a huge count. */
    if (length > DATA_SIZE || offset > length) {
        /* The gateway's words point outside its data: the connection is lost. */
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_CONN_LOST;
    }
    /* With a length of 10000 and 4096 asked for each time, three calls give 4096, 4096 and 1808
       bytes. The first two only move the offset, the third clears the ready word. */
    count = length - offset < dwReceive ? length - offset : dwReceive;
    if (count > 0)
        (void)SysSharedMemoryRead(c->hShmToZaDezezu, offset, pData->pData, count, &r);
    if (r == ERR_OK) {
        pData->ulCount = count;
        /* Cleared after a partial read too, so the thread reports the remaining bytes with a new
           call. */
        c->bRxSignaled = 0;
        if (offset + count < length)
            WriteToServiceChannel(TOZD(n, ulOffset), offset + count);
        else
            WriteToServiceChannel(TOZD(n, ulRdy), 0);
    } else {
        pData->ulCount = 0;
    }
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

static RTS_RESULT CommDrvClose(RTS_HANDLE hConn)
{
    int n = (int)(RTS_UINTPTR)hConn;
    if (BadHandle(hConn))
        return ERR_PARAMETER;
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_OK;
    SysTaskFrameLock(s_Semaphore);
    /* A slot already closed, by us or after the gateway's close, is left alone: its state word may
       belong to someone else by now. */
    if (s_ChannelStates.Channel[n].State != SCS_None) {
        CloseChannelShm(n);
        WriteToServiceChannel(STATE(n), SLOT_CLOSED_BY_DRIVER);
    }
    /* The handle is given up, so the slot stops answering 257 for it. */
    s_bGatewayClosed[n] = 0;
    SysTaskFrameUnlock(s_Semaphore);
    return ERR_OK;
}

/* ---- start-up and shut-down ---- */

RTS_RESULT CommDrvShmInit3(void)
{
    RTS_RESULT r = ERR_FAILED;
    size_t i;
    static const char name[] = "SharedMemory", param[] = "ShmBaseName";
    /* Comes before the registration, because the driver's operations refuse to work without it. If
       the registration fails it is kept until CommDrvShmExit2. */
    s_Semaphore = SysSemCreate(&r);
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return r != ERR_OK ? r : ERR_FAILED;
    memset(&s_DrvInfo, 0, sizeof s_DrvInfo);
    memset(s_ParamDefinitions, 0, sizeof s_ParamDefinitions);
    memset(s_wszName, 0, sizeof s_wszName);
    /* Copied character by character because RTS_WCHAR need not match the compiler's wide literals;
       the cleared arrays supply the terminators. */
    for (i = 0; i < sizeof name - 1; i++)
        s_wszName[i] = (RTS_WCHAR)name[i];
    for (i = 0; i < sizeof param - 1; i++)
        s_ParamDefinitions[0].pwszName[i] = (RTS_WCHAR)param[i];
    s_ParamDefinitions[0].dwParamId = 0;
    s_ParamDefinitions[0].dwType = PT_STRING;
    s_ParamDefinitions[0].pDefaultValue = s_szSharedMemNameDefault;
    s_DrvInfo.hDriver = RTS_INVALID_HANDLE;
    (void)CMUtlStringToGUID(s_szDriverGUID, &s_DrvInfo.guid);
    s_DrvInfo.pwszName = s_wszName;
    s_DrvInfo.params.nNumParams = 1;
    s_DrvInfo.params.pParam = s_ParamDefinitions;
    s_DrvInfo.nMinPingInterval = 5;
    r = ZADezezuRegisterCommDrv(&s_Itf, &s_DrvInfo, &s_hDriverHandle);
    if (r != ERR_OK)
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "Failed to register with the gwclient");
    return r;
}

void CommDrvShmExit3(void)
{
    int n;
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return;
    SysTaskFrameLock(s_Semaphore);
    /* Closed while the service channel is still mapped, since marking a slot as closed by the
       driver needs it. */
    for (n = 0; n < NUM_SLOTS; n++) {
        SHMCLT_CHANNEL *c = &s_ChannelStates.Channel[n];
        if (s_pServiceChannel != NULL && c->State != SCS_None && ReadFromServiceChannel(STATE(n)) != SLOT_FREE) {
            CloseChannelShm(n);
            WriteToServiceChannel(STATE(n), SLOT_CLOSED_BY_DRIVER);
        }
        /* Events of connects nobody ended. */
        if (HasEvent(c))
            (void)SysEventDelete(c->asyncRes.hEvent);
        /* Makes HasEvent false for every slot, so no deleted event is found by a late end connect. */
        c->asyncRes.hEvent = RTS_INVALID_HANDLE;
    }
    CloseServiceChannel();
    SysTaskFrameUnlock(s_Semaphore);
}

void CommDrvShmExit2(void)
{
    if (s_pszSharedMemName != NULL) {
        (void)SysMemFreeData(CMP_NAME, s_pszSharedMemName);
        s_pszSharedMemName = NULL;
    }
    /* The semaphore goes last; once its handle is invalid, connect, send and receive fail and
       close does nothing. */
    if (s_Semaphore != RTS_INVALID_HANDLE) {
        (void)SysSemDelete(s_Semaphore);
        s_Semaphore = RTS_INVALID_HANDLE;
    }
}
