/* BlkDrvShm.c: the shared-memory block driver: claiming the own channel, sending to other
 * nodes, the broadcast ring, receiving and the communication thread.
 *
 * Locks: g_shm.hSemaphore guards the node table (unicast path and idle check). The receive
 * paths take no lock of this process, and RouterHandleData is never called with one held. Only
 * the thread drains the own channel while it runs; the communication cycle drains it only when
 * there is no thread, so each filled slot reaches the router once. */
#include "BlkDrvShmInternal.h"
#include "CmpSettings.h"
#include "SysEvent.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysSemProcess.h"
#include "SysShm.h"
#include "SysTask.h"
#include "SysTime.h"

#include <stdio.h>
#include <string.h>

/* Carries router blocks between processes through named shared memories. Each node claims one
   channel as its own mailbox, and its index there is its address; a sender opens the receiver's
   channel by name on first use, fills a free slot and sets an event. Broadcasts go through one
   ring common to all nodes, where a running counter tells each reader what is new. Unicast blocks
   are drained by the thread, or by the communication cycle when there is no thread, while
   broadcasts and the release of idle channels are handled in the cycle alone. Start-up must come
   before BlkDrvShmStartComm, and BlkDrvShmStopComm before BlkDrvShmExit. */
#define SHM_CMP_NAME "CmpBlkDrvShm"
#define SHM_LOG_BAD_SIZE 5 /* the error id of the entry for a corrupt slot */

BlkDrvShmState g_shm;

/* Acquire, paired with the release in Store: whoever sees bStart set also sees what was written
   before it was set. */
static RTS_BOOL Load(const RTS_BOOL *p)
{
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

static void Store(RTS_BOOL *p, RTS_BOOL v)
{
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}

/* Only overwrites the fields and releases nothing; ResetNode is the one that lets go of open
   handles first. */
static void ResetNodeRecord(SHMNODE *pNode)
{
    pNode->hShmChannel = RTS_INVALID_HANDLE;
    pNode->hSentEvent = RTS_INVALID_HANDLE;
    pNode->pChannel = NULL;
    pNode->ulLastSendTime = 0;
}

static void ResetMyChannelRecord(void)
{
    g_shm.my.ulMyIndex = SHM_NO_INDEX;
    g_shm.my.hReceiveEvent = RTS_INVALID_HANDLE;
    g_shm.my.hShmChannel = RTS_INVALID_HANDLE;
    g_shm.my.pChannel = NULL;
}

static void ResetBroadcastRecord(void)
{
    g_shm.broadcast.hShm = RTS_INVALID_HANDLE;
    g_shm.broadcast.hSemBroadcastAccess = RTS_INVALID_HANDLE;
    g_shm.broadcast.ulBroadCastRead = 0;
    g_shm.broadcast.pChannel = NULL;
}

/* Discards whatever handles g_shm holds without closing them, so it belongs before start-up or
   after BlkDrvShmExit. The forced address -1 means that any free index may be taken. */
void BlkDrvShmReset(void)
{
    RTS_UI32 i;
    memset(&g_shm, 0, sizeof g_shm);
    for (i = 0; i < SHM_MAX_NODES; i++)
        ResetNodeRecord(&g_shm.nodes[i]);
    ResetMyChannelRecord();
    g_shm.my.hNetworkInterface = RTS_INVALID_HANDLE;
    ResetBroadcastRecord();
    g_shm.hTask = RTS_INVALID_HANDLE;
    g_shm.hSemaphore = RTS_INVALID_HANDLE;
    g_shm.iForcedAddress = -1;
}

/* Processes find each other by these names alone, so all must build them alike. With the base name
   "BlkDrvShm" and index 3, the channel is "SHMBlkDrvShm_3_0" and its event "EVTBlkDrvShm_3_0"; the
   broadcast memory is "BCSHMBlkDrvShm__0", without an index. */
void BlkDrvShmName(NameType type, RTS_UI32 index, char *pszName, size_t size)
{
    /* Indexed by the NameType value, so the order of the prefixes must follow that type. */
    static const char *const kPrefix[] = {"SHM", "EVT", "BCSHM", "BCSEM"};
    if (type == BlockSharedMemory || type == BlockEvent)
        snprintf(pszName, size, "%s%s_%u_0", kPrefix[type], g_shm.szBaseName, (unsigned)index);
    else
        snprintf(pszName, size, "%s%s__0", kPrefix[type], g_shm.szBaseName);
}

/* ---- atomic bits of the shared words ---- */

/* 1 when the bit was clear and this call set it. */
static int TakeBit(RTS_UI32 *pWord, RTS_UI32 bit)
{
    /* The test and the set are one atomic step, so when two processes try for the same bit only
       one of them gets it. */
    return SysCpuTestAndSetBit(pWord, 4, (RTS_I32)bit, 1) == ERR_OK;
}

static void ClearBit(RTS_UI32 *pWord, RTS_UI32 bit)
{
    (void)SysCpuTestAndSetBit(pWord, 4, (RTS_I32)bit, 0);
}

static int BitIsSet(RTS_UI32 *pWord, RTS_UI32 bit)
{
    return (__atomic_load_n(pWord, __ATOMIC_ACQUIRE) >> bit) & 1u;
}

/* Both flags are needed: an owner sets CLAIMED first, then empties the slot words, and sets READY
   last. A block sent between the two could be wiped by that emptying. */
static int ReceiverReady(SHMCHANNEL *pChannel)
{
    return BitIsSet(&pChannel->ulFlags, SHM_FLAG_CLAIMED) && BitIsSet(&pChannel->ulFlags, SHM_FLAG_READY);
}

/* ---- shared memories that remember who created them ---- */

static RTS_HANDLE LocalShmOpenOrCreate(const char *pszName, RTS_SIZE size, RTS_RESULT *pResult)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE s = size;
    /* The returned handle is really a pointer to this record. It must go through
       LocalShmGetPointer and LocalShmCloseOrDelete, not straight to the system calls. */
    LocalSharedMemory *p = (LocalSharedMemory *)SysMemAllocData(SHM_CMP_NAME, sizeof *p, &r);
    if (p == NULL) {
        *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    p->bCreated = 0;
    p->hShm = SysSharedMemoryOpen(pszName, 0, &s, &r);
    /* Only a missing object leads to creation; any other failure to open is reported to the caller
       as ERR_NOMEMORY. */
    if (r == ERR_NO_OBJECT) {
        s = size;
        /* Owner only: the sender index in a slot is the sender's own claim, so no other user's
           process may write into these memories. */
        p->hShm = SysSharedMemoryCreateOwnerOnly(pszName, 0, &s, &r);
        /* Stays 0 when another process was faster, so that closing here later does not remove the
           name the other one created. */
        p->bCreated = r == ERR_OK;
        if (r == ERR_DUPLICATE) /* another process created it meanwhile */
            r = ERR_OK;
    }
    if (r != ERR_OK || RTS_HANDLE_IS_BAD(p->hShm)) {
        if (r == ERR_OK && !RTS_HANDLE_IS_BAD(p->hShm))
            (void)SysSharedMemoryClose(p->hShm);
        SysMemFreeData(SHM_CMP_NAME, p);
        *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    *pResult = ERR_OK;
    return (RTS_HANDLE)p;
}

/* The creator removes the name; others only let go of their mapping. */
static RTS_RESULT LocalShmCloseOrDelete(RTS_HANDLE h)
{
    /* Frees the record too, so the handle is dead after this call. The callers reset their own
       record next. */
    LocalSharedMemory *p = (LocalSharedMemory *)h;
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_PARAMETER;
    if (p->bCreated)
        (void)SysSharedMemoryDelete(p->hShm);
    else
        (void)SysSharedMemoryClose(p->hShm);
    SysMemFreeData(SHM_CMP_NAME, p);
    return ERR_OK;
}

static void *LocalShmGetPointer(RTS_HANDLE h, RTS_RESULT *pResult)
{
    if (RTS_HANDLE_IS_BAD(h)) {
        *pResult = ERR_PARAMETER;
        return NULL;
    }
    return SysSharedMemoryGetPointer(((LocalSharedMemory *)h)->hShm, pResult);
}

/* ---- the node table ---- */

/* The node table is locked also without a thread: senders on their own threads and the idle
   release in the cycle both reach it. */
static void Lock(void)
{
    SysTaskFrameLock(g_shm.hSemaphore);
}

static void Unlock(void)
{
    SysTaskFrameUnlock(g_shm.hSemaphore);
}

/* The opening steps undo themselves when they fail, so outside the lock a node has either both of
   these or neither. */
static int IsClientChannelInitialized(const SHMNODE *pNode)
{
    return !RTS_HANDLE_IS_BAD(pNode->hShmChannel) && pNode->pChannel != NULL;
}

/* Copes with a node that is only partly set up, since each handle is tested on its own. A second
   call finds invalid handles and does nothing more. */
static void ResetNode(SHMNODE *pNode)
{
    if (!RTS_HANDLE_IS_BAD(pNode->hSentEvent))
        (void)SysEventDelete(pNode->hSentEvent);
    if (!RTS_HANDLE_IS_BAD(pNode->hShmChannel))
        (void)LocalShmCloseOrDelete(pNode->hShmChannel);
    ResetNodeRecord(pNode);
}

/* Opens the channel of another node for sending; called with the node table locked. Each failure
   after the memory is open goes through ResetNode, so the next send starts again from nothing. */
static RTS_RESULT InitializeClientChannel(RTS_UI32 index, SHMNODE *pNode)
{
    char name[SHM_NAME_SIZE];
    RTS_RESULT r = ERR_OK;
    pNode->hSentEvent = RTS_INVALID_HANDLE;
    BlkDrvShmName(BlockSharedMemory, index, name, sizeof name);
    pNode->hShmChannel = LocalShmOpenOrCreate(name, sizeof(SHMCHANNEL), &r);
    if (RTS_HANDLE_IS_BAD(pNode->hShmChannel)) {
        ResetNodeRecord(pNode);
        return ERR_NOMEMORY;
    }
    pNode->pChannel = (SHMCHANNEL *)LocalShmGetPointer(pNode->hShmChannel, &r);
    if (pNode->pChannel == NULL) {
        ResetNode(pNode);
        return ERR_NOMEMORY;
    }
    /* Opening by name also succeeds for an index that no node has claimed, because the memory is
       then created. Only the flags show whether anybody is there to read it. */
    if (!ReceiverReady(pNode->pChannel)) {
        ResetNode(pNode); /* removes a memory this process has just created */
        return ERR_NOTINITIALIZED;
    }
    /* Without multitasking no event is opened, and ShmSendBlock then skips the signal. */
    if (g_shm.bUseMultitasking) {
        BlkDrvShmName(BlockEvent, index, name, sizeof name);
        pNode->hSentEvent = SysEventCreateOwnerOnly(name, &r);
        if (RTS_HANDLE_IS_BAD(pNode->hSentEvent)) {
            ResetNode(pNode);
            return ERR_NO_OBJECT;
        }
    }
    LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_DEBUG, ERR_OK, 0,
           "Shared memory channel for sending to <address>%d</address> created", (int)index);
    return ERR_OK;
}

/* The caller must have checked ulCount against SHM_BLOCK_DATA: the size is narrowed to 16 bits
   here and the copy has no limit of its own. */
static void FillBlock(SHMBLOCK *pBlock, PROTOCOL_DATA_UNIT pdu)
{
    pBlock->btSenderAddr0 = (RTS_UI8)g_shm.my.ulMyIndex;
    pBlock->btSenderAddr1 = 0;
    pBlock->usSize = (RTS_UI16)pdu.ulCount;
    if (pdu.ulCount > 0)
        memcpy(pBlock->data, pdu.pData, pdu.ulCount);
}

/* A slot passes through two words: the bit in ulBlocksToWrite reserves it for one sender, and the
   bit in ulBlocksWritten hands it to the receiver. With slots 0 and 1 reserved, the block goes
   into slot 2 and both of its bits end up set. */
static RTS_RESULT ShmSendBlock(SHMNODE *pNode, PROTOCOL_DATA_UNIT pdu)
{
    RTS_UI32 i;
    if (pdu.ulCount > SHM_BLOCK_DATA)
        return ERR_PARAMETER;
    for (i = 0; i < SHM_SLOTS; i++) {
        if (!TakeBit(&pNode->pChannel->ulBlocksToWrite, i))
            continue;
        /* Filled before the written bit is set; the other way round the receiver could read a
           half-copied block. */
        FillBlock(&pNode->pChannel->dataBlocks[i], pdu);
        (void)TakeBit(&pNode->pChannel->ulBlocksWritten, i);
        /* Only a stored block renews the time, so attempts that find all slots taken do not keep a
           channel from being released as idle. */
        pNode->ulLastSendTime = SysTimeGetMs();
        if (g_shm.bUseMultitasking && !RTS_HANDLE_IS_BAD(pNode->hSentEvent))
            (void)SysEventSet(pNode->hSentEvent);
        return ERR_OK;
    }
    return ERR_NOBUFFER;
}

static RTS_RESULT ShmSendUnicast(RTS_UI32 index, PROTOCOL_DATA_UNIT pdu)
{
    SHMNODE *pNode;
    RTS_RESULT r = ERR_OK;
    if (index >= SHM_MAX_NODES)
        return ERR_ROUTER_OUT_OF_RANGE;
    pNode = &g_shm.nodes[index];
    /* Held until the block is stored, because BlkDrvShmCheckOldConnections could otherwise unmap
       the channel during the copy. */
    Lock();
    /* A receiver that went away cleared its flags; one that took the index since lives in a new
       memory under the same name. Either way the old mapping is let go and the name opened anew. */
    if (IsClientChannelInitialized(pNode) && !ReceiverReady(pNode->pChannel))
        ResetNode(pNode);
    if (!IsClientChannelInitialized(pNode))
        r = InitializeClientChannel(index, pNode);
    if (r == ERR_OK)
        r = ShmSendBlock(pNode, pdu);
    Unlock();
    if (r == ERR_NOBUFFER)
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_DEBUG, ERR_OK, 0,
               "All shared memory blocks are full, let the router try again later");
    return r;
}

/* ---- the broadcast ring ---- */

static RTS_RESULT ShmInitBroadcast(void)
{
    char name[SHM_NAME_SIZE];
    RTS_RESULT r = ERR_OK;
    BlkDrvShmName(BroadcastSharedMemory, 0, name, sizeof name);
    g_shm.broadcast.hShm = LocalShmOpenOrCreate(name, sizeof(SHMBROADCASTCHANNEL), &r);
    if (RTS_HANDLE_IS_BAD(g_shm.broadcast.hShm)) {
        ResetBroadcastRecord();
        return ERR_NOMEMORY;
    }
    g_shm.broadcast.pChannel = (SHMBROADCASTCHANNEL *)LocalShmGetPointer(g_shm.broadcast.hShm, &r);
    if (g_shm.broadcast.pChannel == NULL) {
        (void)LocalShmCloseOrDelete(g_shm.broadcast.hShm);
        ResetBroadcastRecord();
        return ERR_NOMEMORY;
    }
    if (g_shm.bUseMultitasking) {
        BlkDrvShmName(BroadcastSemaphore, 0, name, sizeof name);
        g_shm.broadcast.hSemBroadcastAccess = SysSemProcessCreateOwnerOnly(name, &r);
        /* ERR_DUPLICATE is no failure: another node has already created the semaphore, and the
           handle refers to that one. */
        if (RTS_HANDLE_IS_BAD(g_shm.broadcast.hSemBroadcastAccess) || (r != ERR_OK && r != ERR_DUPLICATE)) {
            (void)LocalShmCloseOrDelete(g_shm.broadcast.hShm);
            ResetBroadcastRecord();
            return ERR_NOMEMORY;
        }
    }
    /* Broadcasts written before this node started are not read. */
    g_shm.broadcast.ulBroadCastRead = __atomic_load_n(&g_shm.broadcast.pChannel->ulCounter, __ATOMIC_ACQUIRE);
    return ERR_OK;
}

/* Also serves after a partial start, since each handle is tested before it is released. */
static void ShmExitBroadcast(void)
{
    if (!RTS_HANDLE_IS_BAD(g_shm.broadcast.hSemBroadcastAccess))
        (void)SysSemProcessDelete(g_shm.broadcast.hSemBroadcastAccess);
    if (!RTS_HANDLE_IS_BAD(g_shm.broadcast.hShm))
        (void)LocalShmCloseOrDelete(g_shm.broadcast.hShm);
    ResetBroadcastRecord();
}

static int UseBroadcastSemaphore(void)
{
    return g_shm.bUseMultitasking && !RTS_HANDLE_IS_BAD(g_shm.broadcast.hSemBroadcastAccess);
}

static RTS_RESULT ShmSendBroadcast(PROTOCOL_DATA_UNIT pdu)
{
    SHMBROADCASTCHANNEL *pArea = g_shm.broadcast.pChannel;
    RTS_UI32 now, old, counter, slot;
    if (pdu.ulCount > SHM_BLOCK_DATA)
        return ERR_PARAMETER;
    if (pArea == NULL)
        return ERR_NOTINITIALIZED;
    now = SysTimeGetMs();
    if (UseBroadcastSemaphore()) {
        /* Writers in all processes share the counter and the slots, so they take turns. A timeout
           becomes ERR_NOBUFFER, the same answer as for a full unicast channel. */
        RTS_RESULT r = SysSemProcessEnter(g_shm.broadcast.hSemBroadcastAccess, SHM_BROADCAST_WRITE_WAIT_MS);
        if (r == ERR_TIMEOUT)
            return ERR_NOBUFFER;
        if (r != ERR_OK)
            return r;
    }
    /* The new counter value is the number of this block and also picks its slot: after 41 comes
       42, stored in slot 42 % SHM_SLOTS. The oldest block is overwritten without asking whether
       every node has read it. */
    counter = pArea->ulCounter + 1;
    slot = counter % SHM_SLOTS;
    pArea->ulBlocks[slot] = counter;
    old = pArea->ulTimeStamps[slot];
    pArea->ulTimeStamps[slot] = now;
    FillBlock(&pArea->channel.dataBlocks[slot], pdu);
    /* Raised after the slot is complete, since readers compare this counter with their own mark
       before they look at the slots. */
    __atomic_store_n(&pArea->ulCounter, counter, __ATOMIC_RELEASE);
    if (UseBroadcastSemaphore())
        (void)SysSemProcessLeave(g_shm.broadcast.hSemBroadcastAccess);
    /* Reported after the semaphore is left, so logging holds up no other node. A time stamp of 0
       counts as a slot not used before; a young one means that a slow reader may have missed the
       block just replaced. */
    if (old != 0 && now - old < SHM_BROADCAST_YOUNG_MS)
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_WARNING, ERR_OK, 0,
               "Overwriting broadcast block after less than <timediff>%d<timediff> ms, <oldTime>%u</oldTime>, "
               "<newTime>%u</newTime>",
               (int)SHM_BROADCAST_YOUNG_MS, (unsigned)old, (unsigned)now);
    return ERR_OK;
}

/* Called by the router through pfBDSend. The state is checked before the arguments, and a fault
   before the start flag, so a faulted driver answers ERR_FAILED and a stopped one
   ERR_NOTINITIALIZED. */
RTS_RESULT BlkDrvShmBdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData)
{
    if (Load(&g_shm.bFaulted))
        return ERR_FAILED;
    if (!Load(&g_shm.bStart))
        return ERR_NOTINITIALIZED;
    /* The same 0 that BlkDrvShmStartUp registers as hInterface. */
    if (hInterface != (RTS_HANDLE)0)
        return ERR_PARAMETER;
    if (naReceiver.nLength > 1)
        return ERR_PARAMETER;
    if (pduData.ulCount > 0 && pduData.pData == NULL)
        return ERR_PARAMETER;
    /* An empty address means everyone, just like the explicit broadcast address. */
    if (naReceiver.nLength == 0 || naReceiver.address[0] == SHM_BROADCAST_ADDRESS)
        return ShmSendBroadcast(pduData);
    return ShmSendUnicast(naReceiver.address[0], pduData);
}

/* ---- receiving ---- */

static void ShmReceiveBlock(const SHMBLOCK *pBlock)
{
    RTS_UI8 data[SHM_BLOCK_DATA];
    /* Taken once into a local: the slot lies in memory that other processes can write, so the
       value checked must be the value used for the copy. */
    RTS_UI16 size = pBlock->usSize;
    /* Low byte first: 0x05 and 0x00 give sender 5, 0x05 and 0x01 give 261. FillBlock always writes
       0 as the high byte. */
    RTS_UI32 sender = (RTS_UI32)pBlock->btSenderAddr0 | ((RTS_UI32)pBlock->btSenderAddr1 << 8);
    NETWORKADDRESS naSender;
    PROTOCOL_DATA_UNIT pdu;
    if (size > SHM_BLOCK_DATA) {
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, SHM_LOG_BAD_SIZE, 0,
               "Invalid receive block size detected (<size>%d</size>); dropped", (int)size);
        return;
    }
    /* Nothing to deliver, the node's own block (its own broadcast), or a sender that claims no
       index at all. */
    if (size == 0 || sender == g_shm.my.ulMyIndex || sender >= SHM_MAX_NODES)
        return;
    memcpy(data, pBlock->data, size); /* the router works on the block in place */
    memset(&naSender, 0, sizeof naSender);
    naSender.nLength = 1;
    naSender.address[0] = (RTS_UI8)sender;
    pdu.pData = data;
    pdu.ulCount = size;
    (void)RouterHandleData(g_shm.my.hNetworkInterface, naSender, pdu, 0);
}

void BlkDrvShmReceiveAll(void)
{
    SHMCHANNEL *pChannel = g_shm.my.pChannel;
    RTS_UI32 i;
    if (pChannel == NULL)
        return;
    /* Visits the slots by index, so blocks are delivered in slot order, which need not be the
       order of sending. */
    for (i = 0; i < SHM_SLOTS; i++) {
        if (!BitIsSet(&pChannel->ulBlocksWritten, i))
            continue;
        ShmReceiveBlock(&pChannel->dataBlocks[i]);
        /* The written bit goes first. If the slot were freed first, a sender could fill it and set
           the written bit at once, and this clear would then lose the new block. */
        ClearBit(&pChannel->ulBlocksWritten, i);
        ClearBit(&pChannel->ulBlocksToWrite, i);
    }
}

/* The slots are copied out under the process semaphore and delivered after it is left, so no
   other node's broadcast waits on this node's router. */
void BlkDrvShmReceiveBroadcasts(void)
{
    SHMBROADCASTCHANNEL *pArea = g_shm.broadcast.pChannel;
    SHMBLOCK blocks[SHM_SLOTS];
    RTS_UI32 i, n = 0, largest = g_shm.broadcast.ulBroadCastRead;
    /* A look without the semaphore, so a cycle with nothing new costs no waiting. */
    if (pArea == NULL || g_shm.broadcast.ulBroadCastRead >= __atomic_load_n(&pArea->ulCounter, __ATOMIC_ACQUIRE))
        return;
    /* If the semaphore is not obtained, the read mark stays put and a later cycle fetches the same
       blocks. */
    if (UseBroadcastSemaphore() &&
        SysSemProcessEnter(g_shm.broadcast.hSemBroadcastAccess, SHM_BROADCAST_READ_WAIT_MS) != ERR_OK)
        return;
    for (i = 0; i < SHM_SLOTS; i++) {
        /* With the mark at 7 and slots numbered 8, 9, 6 and 7, the first two are copied and the
           mark moves to 9. Blocks overwritten since the last call are simply gone. */
        if (pArea->ulBlocks[i] <= g_shm.broadcast.ulBroadCastRead)
            continue;
        memcpy(&blocks[n++], &pArea->channel.dataBlocks[i], sizeof(SHMBLOCK));
        if (pArea->ulBlocks[i] > largest)
            largest = pArea->ulBlocks[i];
    }
    if (UseBroadcastSemaphore())
        (void)SysSemProcessLeave(g_shm.broadcast.hSemBroadcastAccess);
    /* Moved on before delivery, so a block the router refuses is not read a second time. */
    g_shm.broadcast.ulBroadCastRead = largest;
    for (i = 0; i < n; i++)
        ShmReceiveBlock(&blocks[i]);
}

void BlkDrvShmCheckOldConnections(void)
{
    RTS_UI32 i, now = SysTimeGetMs();
    Lock();
    for (i = 0; i < SHM_MAX_NODES; i++) {
        SHMNODE *pNode = &g_shm.nodes[i];
        /* Unsigned arithmetic keeps the difference right when the millisecond clock wraps: from
           0xFFFFFFF0 to 0x10 gives 32. */
        RTS_UI32 idle = now - pNode->ulLastSendTime;
        if (!IsClientChannelInitialized(pNode) || idle <= SHM_IDLE_RELEASE_MS)
            continue;
        ResetNode(pNode);
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_DEBUG, ERR_OK, 0,
               "Shared memory channel for <address>%d</address> has not been used for <timediff>%d</timediff> ms; "
               "will be released",
               (int)i, (int)idle);
    }
    Unlock();
}

/* ---- the own receive channel ---- */

static void ShmExitReceiveChannel(int bResetFlags)
{
    if (bResetFlags && g_shm.my.pChannel != NULL) {
        /* READY goes before CLAIMED. Once CLAIMED is clear another node may take the channel and
           set READY itself, and a later clear would hit the new owner's flag. Senders that find a
           flag missing let go of their mapping. */
        ClearBit(&g_shm.my.pChannel->ulFlags, SHM_FLAG_READY);
        ClearBit(&g_shm.my.pChannel->ulFlags, SHM_FLAG_CLAIMED);
    }
    if (!RTS_HANDLE_IS_BAD(g_shm.my.hShmChannel))
        (void)LocalShmCloseOrDelete(g_shm.my.hShmChannel);
    if (!RTS_HANDLE_IS_BAD(g_shm.my.hReceiveEvent))
        (void)SysEventDelete(g_shm.my.hReceiveEvent);
    ResetMyChannelRecord();
}

/* Finds this node's address by trying to claim each channel in turn; the first one whose CLAIMED
   bit was clear is taken. If nodes hold 0 and 1, this one becomes 2. A forced address leaves a
   single candidate, so the call fails if that one is taken. */
static RTS_RESULT ShmInitReceiveChannel(void)
{
    char name[SHM_NAME_SIZE];
    RTS_UI32 i, first = 0, last = SHM_MAX_NODES - 1;
    g_shm.my.hNetworkInterface = RTS_INVALID_HANDLE;
    if (g_shm.iForcedAddress >= (RTS_I32)SHM_MAX_NODES)
        return ERR_FAILED; /* no node could ever reach it */
    if (g_shm.iForcedAddress >= 0)
        first = last = (RTS_UI32)g_shm.iForcedAddress;
    for (i = first; i <= last; i++) {
        RTS_RESULT r = ERR_OK;
        SHMCHANNEL *pChannel;
        RTS_HANDLE h;
        BlkDrvShmName(BlockSharedMemory, i, name, sizeof name);
        h = LocalShmOpenOrCreate(name, sizeof(SHMCHANNEL), &r);
        if (RTS_HANDLE_IS_BAD(h))
            continue;
        pChannel = (SHMCHANNEL *)LocalShmGetPointer(h, &r);
        /* A channel owned by another node is only let go again; its flags are left alone. */
        if (pChannel == NULL || !TakeBit(&pChannel->ulFlags, SHM_FLAG_CLAIMED)) {
            (void)LocalShmCloseOrDelete(h);
            continue;
        }
        g_shm.my.ulMyIndex = i;
        g_shm.my.hShmChannel = h;
        g_shm.my.pChannel = pChannel;
        if (g_shm.bUseMultitasking) {
            BlkDrvShmName(BlockEvent, i, name, sizeof name);
            g_shm.my.hReceiveEvent = SysEventCreateOwnerOnly(name, &r);
            if (RTS_HANDLE_IS_BAD(g_shm.my.hReceiveEvent)) {
                ShmExitReceiveChannel(0);
                LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, r, 6, "Creating the event for receiving data failed");
                return ERR_NO_OBJECT;
            }
        }
        /* Whatever a former owner left is dropped. */
        pChannel->ulAvailableBlockCount = SHM_SLOTS;
        /* Clears the slots before READY is set, so senders that respect the flags meet an empty
           channel. */
        __atomic_store_n(&pChannel->ulBlocksToWrite, 0u, __ATOMIC_RELEASE);
        __atomic_store_n(&pChannel->ulBlocksWritten, 0u, __ATOMIC_RELEASE);
        (void)TakeBit(&pChannel->ulFlags, SHM_FLAG_READY);
        return ERR_OK;
    }
    return ERR_FAILED;
}

/* ---- start-up and shut-down ---- */

static void DetermineSettings(void)
{
    RTS_I32 len = SHM_BASENAME_MAX + 1;
    RTS_I32 forced = -1;
    RTS_RESULT r = SettgGetStringValue(SHM_CMP_NAME, "BaseName", g_shm.szBaseName, &len, "BlkDrvShm", 0);
    /* A name too long for the buffer is kept in its cut form; other failures select the default
       name. The terminator is set below in either case. */
    if (r != ERR_OK && r != ERR_BUFFERSIZE)
        snprintf(g_shm.szBaseName, sizeof g_shm.szBaseName, "%s", "BlkDrvShm");
    g_shm.szBaseName[SHM_BASENAME_MAX] = '\0';
    (void)SettgGetIntValue(SHM_CMP_NAME, "ForcedAddress", &forced, -1, 0);
    g_shm.iForcedAddress = forced;
}

/* The order matters: the settings give the base name for all object names, and the receive channel
   gives the index that stands in each sent block and in the address told to the router.
   Registration comes last, because from then on the router knows the send function. */
RTS_RESULT BlkDrvShmStartUp(void)
{
    NETWORKINTERFACEINFO2 info;
    RTS_RESULT r = ERR_OK;
    RTS_UI32 i;
    g_shm.bUseMultitasking = 1;
    g_shm.hSemaphore = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(g_shm.hSemaphore)) {
        g_shm.hSemaphore = RTS_INVALID_HANDLE;
        g_shm.bReceiveChannelFailed = 1;
        return r != ERR_OK ? r : ERR_FAILED;
    }
    for (i = 0; i < SHM_MAX_NODES; i++)
        ResetNodeRecord(&g_shm.nodes[i]);
    DetermineSettings();

    r = ShmInitReceiveChannel();
    if (r != ERR_OK) {
        /* Makes BlkDrvShmStartComm return at once. bStart then stays 0 and BlkDrvShmBdSend refuses
           every block. */
        g_shm.bReceiveChannelFailed = 1;
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, r, 7, "Allocating the receive channel failed");
        if (g_shm.iForcedAddress >= 0)
            LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_INFO, r, 7, "Local address was forced to <address>%d</address>",
                   (int)g_shm.iForcedAddress);
        return r;
    }
    r = ShmInitBroadcast();
    if (r != ERR_OK) {
        g_shm.bReceiveChannelFailed = 1;
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, r, 8, "Allocating the broadcast channel failed");
        ShmExitReceiveChannel(0);
        return r;
    }

    /* The zeroed record also ends szName: the copy below leaves out its last byte. */
    memset(&info, 0, sizeof info);
    info.pfBDSend = BlkDrvShmBdSend;
    info.hInterface = (RTS_HANDLE)0;
    info.nMaxBlockSize = (int)SHM_BLOCK_DATA;
    info.nNetworkAddressBitSize = 8;
    info.bServiceChannel = 0;
    info.addrDevice.nLength = 1;
    info.addrDevice.address[0] = (RTS_UI8)g_shm.my.ulMyIndex;
    memcpy(info.szName, g_shm.szBaseName, sizeof info.szName - 1); /* cut to 19 characters */
    info.usType = RTR_BLKDRV_TYPE_SHM;
    r = RouterRegisterNetworkInterface2(&info, &g_shm.my.hNetworkInterface);
    if (r != ERR_OK) {
        g_shm.my.hNetworkInterface = RTS_INVALID_HANDLE;
        g_shm.bReceiveChannelFailed = 1;
        LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, ERR_OK, 2, "Registering interface in the router failed");
        ShmExitBroadcast();
        ShmExitReceiveChannel(0);
    }
    LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_INFO, r, 9, "Local address (BlkDrvShm) set to <address>%d</address>",
           (int)g_shm.my.ulMyIndex);
    return ERR_OK;
}

/* ---- the communication thread ---- */

static void CommunicationThread(SYS_TASK_PARAM *ptp)
{
    (void)SysTaskEnter(ptp->hTask);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        RTS_RESULT r = SysEventWait(g_shm.my.hReceiveEvent, SHM_THREAD_WAIT_MS);
        /* bExit is tested again after the wait, because BlkDrvShmStopComm sets the event merely to
           wake the thread. The slots are not searched after a timeout. */
        if (r != ERR_TIMEOUT && !__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE))
            BlkDrvShmReceiveAll();
    }
    SysTaskFrameEnd(ptp->hTask);
}

/* Stopped for good, the cycle's receive included. */
RTS_RESULT BlkDrvShmExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    SysTaskFrameFault(CMPID_CmpBlkDrvShm, 4, &g_shm.bFaulted, &g_shm.bStart, hTask, ulException, &Context);
    return ERR_OK;
}

void BlkDrvShmStartComm(void)
{
    RTS_RESULT r = ERR_OK;
    if (g_shm.bReceiveChannelFailed)
        return;
    if (g_shm.bUseMultitasking) {
        g_shm.hTask = SysTaskFrameStart("BlkDrvShm", CommunicationThread, BlkDrvShmExceptionHandler, &r);
        if (RTS_HANDLE_IS_BAD(g_shm.hTask)) {
            LogAdd(NULL, CMPID_CmpBlkDrvShm, LOG_ERROR, r, 3,
                   "Could not create the communication thread. Running in singletasking mode");
            /* From here on BlkDrvShmCommCycle drains the own channel in place of the thread. */
            g_shm.bUseMultitasking = 0;
        }
    }
    /* Set last, when it is settled whether the thread or the cycle receives; until then sends are
       refused and the cycle does nothing. */
    Store(&g_shm.bStart, 1);
}

void BlkDrvShmStopComm(void)
{
    /* Cleared first, so that new sends are refused and the cycle stops its work before the thread
       is brought down. */
    Store(&g_shm.bStart, 0);
    if (!RTS_HANDLE_IS_BAD(g_shm.hTask)) {
        (void)SysTaskSetExit(g_shm.hTask);
        /* Wakes the thread out of its wait. The exit flag is already set, so it leaves its loop
           instead of sleeping until SHM_THREAD_WAIT_MS has passed. */
        if (!RTS_HANDLE_IS_BAD(g_shm.my.hReceiveEvent))
            (void)SysEventSet(g_shm.my.hReceiveEvent);
        (void)SysTaskExit(g_shm.hTask, 5000);
        g_shm.hTask = RTS_INVALID_HANDLE;
    }
}

void BlkDrvShmCommCycle(void)
{
    /* Counts also while the driver is stopped; the two divisions below use it to spread the slower
       jobs over many cycles. */
    g_shm.iCommCycleCount++;
    if (!Load(&g_shm.bStart))
        return;
    if (!g_shm.bUseMultitasking)
        BlkDrvShmReceiveAll();
    if (g_shm.iCommCycleCount % SHM_BROADCAST_CYCLES == 0)
        BlkDrvShmReceiveBroadcasts();
    if (g_shm.iCommCycleCount % SHM_IDLE_CHECK_CYCLES == 0)
        BlkDrvShmCheckOldConnections();
}

void BlkDrvShmExit(void)
{
    RTS_UI32 i;
    /* Unregistered before the memories are released, so that the router no longer has an interface
       whose channels are gone. */
    if (!RTS_HANDLE_IS_BAD(g_shm.my.hNetworkInterface))
        (void)RouterUnregisterNetworkInterface(g_shm.my.hNetworkInterface);
    g_shm.my.hNetworkInterface = RTS_INVALID_HANDLE;
    ShmExitBroadcast();
    ShmExitReceiveChannel(1);
    /* Runs without the lock, so no sender may still be active. Nodes never opened pass through
       unchanged. */
    for (i = 0; i < SHM_MAX_NODES; i++)
        ResetNode(&g_shm.nodes[i]);
    /* Whatever the mode, every handle made at start-up is let go. */
    if (!RTS_HANDLE_IS_BAD(g_shm.hSemaphore))
        (void)SysSemDelete(g_shm.hSemaphore);
    g_shm.hSemaphore = RTS_INVALID_HANDLE;
}
