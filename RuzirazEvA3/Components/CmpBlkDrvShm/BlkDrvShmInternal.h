/* BlkDrvShmInternal.h: the shared layouts, the state record and the internal calls of the
 * shared-memory block driver.
 *
 * The layouts are the interface between processes: words in the machine's own byte order, at
 * the offsets asserted below. Flag and slot bits change only through atomic bit operations. */
#ifndef BLKDRVSHMINTERNAL_H
#define BLKDRVSHMINTERNAL_H

#include "CmpBlkDrvShm.h"
#include "CmpRouter.h"
#include "SysCpuHandling.h"

#include <assert.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SHM_MAX_NODES 100u
#define SHM_SLOTS 5u
#define SHM_BLOCK_DATA 512u
#define SHM_BROADCAST_ADDRESS 255u
#define SHM_FLAG_CLAIMED 0   /* bit of ulFlags: a receiver owns the index */
#define SHM_FLAG_READY 1     /* bit of ulFlags: the receiver drains its channel */
#define SHM_NO_INDEX 0xFFFFFFFFu
#define SHM_BASENAME_MAX 68
#define SHM_NAME_SIZE 100
#define SHM_THREAD_WAIT_MS 500
#define SHM_BROADCAST_WRITE_WAIT_MS 100u
#define SHM_BROADCAST_READ_WAIT_MS 5u
#define SHM_BROADCAST_YOUNG_MS 50u
#define SHM_IDLE_RELEASE_MS 10000u
#define SHM_BROADCAST_CYCLES 7
#define SHM_IDLE_CHECK_CYCLES 577

typedef struct _SHMBLOCK
{
    RTS_UI16 usSize;       /* data bytes, 0 to 512 */
    RTS_UI8 btSenderAddr0; /* the sender's index, low byte */
    RTS_UI8 btSenderAddr1; /* high byte, 0 */
    RTS_UI8 data[SHM_BLOCK_DATA];
} SHMBLOCK;

typedef struct _SHMCHANNEL
{
    RTS_UI32 ulFlags;
    RTS_UI32 ulAvailableBlockCount;
    RTS_UI32 ulBlocksToWrite; /* bit i: slot i taken by a sender */
    RTS_UI32 ulBlocksWritten; /* bit i: slot i filled, waiting for the receiver */
    SHMBLOCK dataBlocks[SHM_SLOTS];
} SHMCHANNEL;

typedef struct _SHMBROADCASTCHANNEL
{
    RTS_UI32 ulCounter;                 /* broadcasts written so far */
    RTS_UI32 ulBlocks[SHM_SLOTS];       /* counter value of the broadcast in slot i */
    RTS_UI32 ulTimeStamps[SHM_SLOTS];   /* tick at which slot i was written, 0 never */
    SHMCHANNEL channel;                 /* only its slots are used */
} SHMBROADCASTCHANNEL;

static_assert(sizeof(SHMBLOCK) == 516, "block slot size");
static_assert(offsetof(SHMBLOCK, btSenderAddr0) == 2 && offsetof(SHMBLOCK, data) == 4, "block slot offsets");
static_assert(sizeof(SHMCHANNEL) == 2596, "receive channel size");
static_assert(offsetof(SHMCHANNEL, ulBlocksToWrite) == 8 && offsetof(SHMCHANNEL, ulBlocksWritten) == 12 &&
                  offsetof(SHMCHANNEL, dataBlocks) == 16,
              "receive channel offsets");
static_assert(sizeof(SHMBROADCASTCHANNEL) == 2640, "broadcast area size");
static_assert(offsetof(SHMBROADCASTCHANNEL, ulBlocks) == 4 && offsetof(SHMBROADCASTCHANNEL, ulTimeStamps) == 24 &&
                  offsetof(SHMBROADCASTCHANNEL, channel) == 44,
              "broadcast area offsets");

typedef enum
{
    BlockSharedMemory = 0,
    BlockEvent = 1,
    BroadcastSharedMemory = 2,
    BroadcastSemaphore = 3
} NameType;

/* A shared memory together with whether this process created it; its address is the handle. */
typedef struct _LocalSharedMemory
{
    RTS_BOOL bCreated;
    RTS_HANDLE hShm;
} LocalSharedMemory;

/* The sending side's view of one destination index. */
typedef struct _SHMNODE
{
    RTS_HANDLE hShmChannel;
    RTS_HANDLE hSentEvent;
    SHMCHANNEL *pChannel;
    RTS_UI32 ulLastSendTime;
} SHMNODE;

typedef struct _SHMMYCHANNEL
{
    RTS_UI32 ulMyIndex;
    RTS_HANDLE hReceiveEvent;
    RTS_HANDLE hShmChannel;
    RTS_HANDLE hNetworkInterface;
    SHMCHANNEL *pChannel;
} SHMMYCHANNEL;

typedef struct _SHMBROADCAST
{
    RTS_HANDLE hShm;
    RTS_HANDLE hSemBroadcastAccess;
    RTS_UI32 ulBroadCastRead;
    SHMBROADCASTCHANNEL *pChannel;
} SHMBROADCAST;

typedef struct
{
    SHMNODE nodes[SHM_MAX_NODES];
    SHMMYCHANNEL my;
    SHMBROADCAST broadcast;
    RTS_BOOL bStart;            /* sending and receiving allowed (read by any thread) */
    RTS_BOOL bFaulted;          /* the thread faulted: the driver stays stopped */
    RTS_I32 iCommCycleCount;
    RTS_HANDLE hTask;
    RTS_HANDLE hSemaphore;      /* guards nodes[] */
    char szBaseName[SHM_BASENAME_MAX + 2];
    RTS_I32 iForcedAddress;
    RTS_BOOL bReceiveChannelFailed;
    RTS_BOOL bUseMultitasking;
} BlkDrvShmState;

extern BlkDrvShmState g_shm;

void BlkDrvShmReset(void);
/* The name of an object; index only for the per-node kinds. */
void BlkDrvShmName(NameType type, RTS_UI32 index, char *pszName, size_t size);

/* Hook work. */
RTS_RESULT BlkDrvShmStartUp(void);
void BlkDrvShmStartComm(void);
void BlkDrvShmStopComm(void);
void BlkDrvShmExit(void);
void BlkDrvShmCommCycle(void);

/* The router's send function. */
RTS_RESULT BlkDrvShmBdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData);
/* Delivers every filled slot of the own channel. */
void BlkDrvShmReceiveAll(void);
void BlkDrvShmReceiveBroadcasts(void);
void BlkDrvShmCheckOldConnections(void);
RTS_RESULT BlkDrvShmExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);

#ifdef __cplusplus
}
#endif

#endif /* BLKDRVSHMINTERNAL_H */
