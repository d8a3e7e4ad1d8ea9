/* BlkDrvComInternal.h: the port table of the serial-line block driver, its passes and the
 * protocol extensions. Everything here runs under the driver's one lock (s_hSemaphore of the
 * state record) unless a function says otherwise. */
#ifndef BLKDRVCOMINTERNAL_H
#define BLKDRVCOMINTERNAL_H

#include "CmpBlkDrvCom.h"
#include "CmpRouter.h"
#include "SysTask.h"

#ifdef __cplusplus
extern "C" {
#endif

#define COM_MAX_PORTS 3
#define COM_MAX_BLOCK 512
#define COM_SEND_BUFFER 1040
#define COM_REC_BUFFER 515
#define COM_SETTINGS "CmpBlkDrvCom"
#define COM_INIT_TOKEN 30
#define COM_HDX_MAX_DATA 510

#define COM_REOPEN_MS 1500u
#define COM_TURNAROUND_MS 3u
#define COM_ADDR_REQUEST_MS 5000u
#define COM_ADDR_ANSWERED_MS 7000u
#define COM_HDX_WAIT_MS 500u
#define COM_HDX_TOKEN_DELAY_MS 50u
#define COM_HDX_INITIATOR_MS 2000u
#define COM_HDX_RESPONDER_MS 3000u

/* Frame kinds */
#define COM_FRAME_BLOCK 0
#define COM_FRAME_ADDR 1
#define COM_FRAME_HDX 2

/* Protocol extension types */
#define COM_EXT_NONE 0
#define COM_EXT_AUTOADDR 1
#define COM_EXT_HALFDUPLEX 2

/* Half-duplex roles */
#define COM_ROLE_NONE 0
#define COM_ROLE_INITIATOR 1
#define COM_ROLE_RESPONDER 2

/* Half-duplex telegram types */
#define HDX_INIT_REQUEST 1
#define HDX_INIT_ANSWER 129
#define HDX_ADDR_REQUEST 2
#define HDX_ADDR_ANSWER 130
#define HDX_TOKEN_INITIATOR 3
#define HDX_TOKEN_RESPONDER 131

typedef enum
{
    CPOP_NONE = 0,
    CPOP_OPEN = 1,
    CPOP_CLOSE = 2,
    CPOP_REREGISTER = 3,
    CPOP_ACTIVE = 4,
    CPOP_HDX_INIT = 5,
    CPOP_HDX_WAIT_ADDR_REQ = 6,
    CPOP_HDX_WAIT_ADDR_ANSW = 7,
    CPOP_HDX_WAIT_SEND = 8,
    CPOP_HDX_SEND = 9,
    CPOP_HDX_RECEIVE = 10,
    CPOP_PORT_UNUSED = 11
} COMPORT_OPERATION;

typedef struct tagSendBuffer
{
    RTS_I32 nSize; /* bytes queued; 0: free */
    RTS_I32 nPos;  /* of those, written to the port */
    RTS_UI8 buffer[COM_SEND_BUFFER];
} SENDBUFFER;

typedef struct tagReceiveBuffer
{
    RTS_I32 nPos;  /* frame bytes collected; -1 while no frame is open */
    RTS_I32 nRead; /* stays 0: the port is read one byte at a time */
    RTS_BOOL bHashReceived;
    RTS_I32 iHeaderType;
    RTS_UI8 buffer[COM_REC_BUFFER];
} RECBUFFER;

typedef struct tagComPort
{
    RTS_HANDLE hCom;
    RTS_I32 nPort;
    RTS_UI32 ulBaudrate;
    COMPORT_OPERATION pendingOp;
    RTS_HANDLE hNetwork;
    SENDBUFFER send;
    RECBUFFER rec;
    RTS_UI32 ulLastAction;
    RTS_UI32 ulSendDelay;
    RTS_BOOL bUseOldSettingsFormat;
    RTS_BOOL bAddrRequestReceived;
    RTS_BOOL bForceReregister;
    RTS_UI32 ui32PortTimeout;
    RTS_UI32 ui32ProtocolExtensionType;
    RTS_I32 i32EnableAutoAddressing;
    RTS_I32 i32EnableHalfDuplexMode;
    RTS_BOOL bRtsToggleHandshake;
    RTS_UI16 usHdxTokenId;
    RTS_UI8 ucHdxRole;
    RTS_UI8 ucPeerAddr;
    RTS_UI8 ucLocalAddr;
    RTS_UI8 ucParity;
    RTS_UI8 ucStopBits;
    RTS_UI8 ucHdxRetries;
    char szName[20];
    RTS_UI8 szInitToken[COM_INIT_TOKEN];
} COMPORT;

typedef struct tagBlkDrvComState
{
    COMPORT ports[COM_MAX_PORTS];
    RTS_UI32 nNumPorts;
    RTS_BOOL bStart;
    RTS_BOOL bFaulted; /* the thread faulted: the driver stays stopped */
    RTS_HANDLE hTask;
    RTS_HANDLE hSemaphore;
} BlkDrvComState;

extern BlkDrvComState g_com;

/* ---- frame, settings, thread (CmpBlkDrvCom.c) ---- */
void ComLock(void);
void ComUnlock(void);
RTS_RESULT ComReadSettings(void);
RTS_RESULT ComStartCommunicationThread(void);
RTS_RESULT ComStopCommunicationThread(void);
RTS_RESULT CmpBlkDrvComExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);

/* Creates the communication thread; replaceable so tests can run the driver from the
   communication cycle. Null restores SysTaskCreate2; answers the previous one. */
typedef RTS_HANDLE (*PF_COM_TASK_CREATE)(const char *pszTaskName, const char *pszTaskGroup,
                                         PFSYS_TASK_FUNCTION pFunction, void *pParam, RTS_UI32 ulPriority,
                                         RTS_UI32 ulInterval, RTS_UI32 ulStackSize,
                                         PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler, RTS_RESULT *pResult);
PF_COM_TASK_CREATE BlkDrvComSetTaskCreate(PF_COM_TASK_CREATE pfCreate);

/* ---- the line (BlkDrvComLine.c) ---- */
/* Appends one byte, stuffed, to the send buffer (the caller checks the room). */
void WriteToSendBuffer(SENDBUFFER *pSend, RTS_UI8 byte);
RTS_UI16 ComCrc16(const RTS_UI8 *pData, RTS_UI32 ulSize);
/* Appends a telegram behind what is queued; 2 for a missing buffer or data or more than 510
   bytes of data. */
RTS_RESULT BuildHdxTelegram(SENDBUFFER *pSend, RTS_UI8 byVersion, RTS_UI8 byType, const RTS_UI8 *pData,
                            RTS_UI32 ulDataLen);
/* What one received byte did to the frame being collected. */
typedef enum
{
    COM_BYTE_TAKEN = 0,     /* read on */
    COM_BYTE_FRAME_END = 1, /* a frame is complete in the buffer */
    COM_BYTE_OUTSIDE = 2    /* dropped outside any frame: the rest waits for the next pass */
} COM_BYTE_RESULT;
/* The line's receive state machine (unstuffing, start and end delimiters, the size limit). */
COM_BYTE_RESULT ComReceiveByte(RECBUFFER *pRec, RTS_UI8 b);
/* 0 a frame is complete; 10 nothing more to read now; anything else the port's read error. */
RTS_RESULT ReadToReceiveBuffer(RECBUFFER *pRec, RTS_HANDLE hCom);
/* Takes a complete frame apart (checks, extension telegrams); answers the length of a block
   to deliver from the receive buffer, else 0. Lock held. */
RTS_UI32 ComHandleFrame(COMPORT *pPort);
RTS_RESULT OpenComPort(COMPORT *pPort);
RTS_RESULT ComSendBlock(RTS_HANDLE hInterface, NETWORKADDRESS addrReceiver, PROTOCOL_DATA_UNIT pduData);
void ComReceive(void);
void Send(void);
void WatchComPorts(void);
/* Unregisters and closes every open port (the lock is gone by then). */
void ComCloseAll(void);
RTS_BOOL ComPortIsOpen(const COMPORT *pPort);

/* ---- protocol extensions (BlkDrvComExt.c) ---- */
RTS_RESULT CheckForAddrRequestToSend(COMPORT *pPort);
RTS_RESULT EvaluateAddrRequestHeader(COMPORT *pPort);
RTS_UI16 GenerateHdxTokenId(void);
RTS_RESULT SendHalfDuplexInitRequest(COMPORT *pPort);
RTS_RESULT SendToken(COMPORT *pPort);
RTS_RESULT EvaluateHalfDuplexHeader(COMPORT *pPort);
/* The next address after one that collided; 255 is never handed out. */
RTS_UI8 ComNextAddress(RTS_UI8 addr);
/* The pause between init requests. */
RTS_UI32 ComHdxInitPause(RTS_UI16 usTokenId);

#ifdef __cplusplus
}
#endif

#endif /* BLKDRVCOMINTERNAL_H */
