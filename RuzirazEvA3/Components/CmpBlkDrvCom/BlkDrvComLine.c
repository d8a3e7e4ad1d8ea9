/* BlkDrvComLine.c: frames on the line, the receive and send passes, the port state machine and
 * the send function the router calls. */
#include "BlkDrvComInternal.h"
#include "CmpChecksum.h"
#include "SysCom.h"
#include "SysTime.h"

#include <string.h>

/* The escape byte of the line: the byte after it decides whether it is a delimiter or a stuffed
   character. */
#define HASH 0x23u

RTS_BOOL ComPortIsOpen(const COMPORT *pPort)
{
    return pPort->hCom != RTS_INVALID_HANDLE;
}

/* Runs over the unstuffed bytes. With the CRC appended high byte first, the result over data and
   CRC is 0, which is how receivers check a frame. */
RTS_UI16 ComCrc16(const RTS_UI8 *pData, RTS_UI32 ulSize)
{
    return CRC16Finish(CRC16Update(CRC16Init(), pData, ulSize));
}

/* Drops bytes once the buffer is full, so a frame that did not fit would go out cut short. Senders
   therefore check the worst case or limit the length beforehand. */
static void PutRaw(SENDBUFFER *pSend, RTS_UI8 byte)
{
    if (pSend->nSize < COM_SEND_BUFFER)
        pSend->buffer[pSend->nSize++] = byte;
}

/* XON, XOFF and '#' never appear inside a frame. */
void WriteToSendBuffer(SENDBUFFER *pSend, RTS_UI8 byte)
{
    switch (byte) {
    case 0x11:
        PutRaw(pSend, HASH);
        PutRaw(pSend, '1');
        break;
    case 0x13:
        PutRaw(pSend, HASH);
        PutRaw(pSend, '2');
        break;
    case HASH:
        PutRaw(pSend, HASH);
        PutRaw(pSend, '_');
        break;
    /* All other bytes go out unchanged. As a literal 0x23 becomes "#_", the sender never produces
       "##" within a frame, and the receiver can treat it as an error. */
    default:
        PutRaw(pSend, byte);
        break;
    }
}

/* Delimiters, every byte stuffed, and the stuffed CRC of a block or telegram at its worst. */
static RTS_I32 WorstFrameSize(RTS_UI32 ulContent)
{
    return (RTS_I32)(4 + 2 * (ulContent + 2));
}

/* Computes the CRC over version, type and data before stuffing, in three steps so that they need
   not be copied together. Nothing is written unless the worst case fits: 30 data bytes reserve 4 +
   2 * (32 + 2) = 72. */
RTS_RESULT BuildHdxTelegram(SENDBUFFER *pSend, RTS_UI8 byVersion, RTS_UI8 byType, const RTS_UI8 *pData,
                            RTS_UI32 ulDataLen)
{
    RTS_UI16 crc;
    RTS_UI32 i;
    if (pSend == NULL || pData == NULL || ulDataLen > COM_HDX_MAX_DATA)
        return ERR_PARAMETER;
    /* Appended behind what is queued: it must not run past the buffer. */
    if (pSend->nSize + WorstFrameSize(ulDataLen + 2) > COM_SEND_BUFFER)
        return ERR_NOBUFFER;
    crc = CRC16Init();
    crc = CRC16Update(crc, &byVersion, 1);
    crc = CRC16Update(crc, &byType, 1);
    crc = CRC16Finish(CRC16Update(crc, pData, ulDataLen));
    PutRaw(pSend, HASH);
    PutRaw(pSend, 'T');
    WriteToSendBuffer(pSend, byVersion);
    WriteToSendBuffer(pSend, byType);
    for (i = 0; i < ulDataLen; i++)
        WriteToSendBuffer(pSend, pData[i]);
    /* High byte first, or the receiver's check for 0 would fail. */
    WriteToSendBuffer(pSend, (RTS_UI8)(crc >> 8));
    WriteToSendBuffer(pSend, (RTS_UI8)crc);
    PutRaw(pSend, HASH);
    PutRaw(pSend, 't');
    pSend->nPos = 0;
    return ERR_OK;
}

COM_BYTE_RESULT ComReceiveByte(RECBUFFER *pRec, RTS_UI8 b)
{
    /* Checked before the byte is looked at. A frame holds at most 514 bytes, that is 512 of data
       and the CRC; with 515 stored, even the '#' of an end delimiter comes too late and the frame
       is dropped. */
    if (pRec->nPos > COM_REC_BUFFER - 1) {
        pRec->nPos = -1;
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 8, "ReadToReceiveBuffer: Received block exceeded max. block size");
    }
    if (b == HASH) {
        if (pRec->bHashReceived) {
            /* The frame is given up, but bHashReceived stays set, so the next byte is still read
               as the second half of a pair: "##<" starts a new block. */
            pRec->nPos = -1;
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 9, "ReadToReceiveBuffer: Two consecutive #s received");
        } else {
            pRec->bHashReceived = 1;
        }
        return COM_BYTE_TAKEN;
    }
    if (pRec->bHashReceived) {
        pRec->bHashReceived = 0;
        switch (b) {
        case '1':
        case '2':
        case '_':
            /* Outside a frame a stuffed byte is swallowed without being stored. */
            if (pRec->nPos >= 0)
                pRec->buffer[pRec->nPos++] = b == '1' ? 0x11 : b == '2' ? 0x13 : HASH;
            break;
        case '<':
            /* A start delimiter sets its own kind: an unfinished address frame or telegram
               before it must not turn this block into one. */
            pRec->nPos = 0;
            pRec->iHeaderType = COM_FRAME_BLOCK;
            break;
        case 'H':
            pRec->nPos = 0;
            pRec->iHeaderType = COM_FRAME_ADDR;
            break;
        case 'T':
            pRec->nPos = 0;
            pRec->iHeaderType = COM_FRAME_HDX;
            break;
        case '>':
        case 'h':
        case 't':
            /* Any of the three end marks closes the frame; its kind was fixed by the start mark.
               nPos is left alone here because the evaluation needs it as the length, and
               ComHandleFrame resets it. */
            if (pRec->nPos >= 0)
                return COM_BYTE_FRAME_END;
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 10,
                   "ReadToReceiveBuffer: End delimiter without start delimiter received");
            break;
        default:
            /* An unknown pair means that the data is damaged, so the receiver waits for the next
               start delimiter. */
            pRec->nPos = -1;
            break;
        }
        return COM_BYTE_TAKEN;
    }
    if (pRec->nPos < 0)
        return COM_BYTE_OUTSIDE;
    pRec->buffer[pRec->nPos++] = b;
    return COM_BYTE_TAKEN;
}

/* Reads with a timeout of 0 until a frame is complete or the port has nothing more. A partial
   frame stays in pRec and is continued in the next pass, and bytes behind a complete frame stay in
   the port. */
RTS_RESULT ReadToReceiveBuffer(RECBUFFER *pRec, RTS_HANDLE hCom)
{
    for (;;) {
        RTS_UI8 b = 0;
        RTS_RESULT r = ERR_OK;
        RTS_UI32 n = SysComRead(hCom, &b, 1, 0, &r);
        COM_BYTE_RESULT taken;
        /* A timeout is the normal result on a quiet line. Any other error goes back to ComReceive,
           which then has the port closed and reopened. */
        if (r != ERR_OK && r != ERR_TIMEOUT) {
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, ERR_FAILED, 11,
                   "ReadToReceiveBuffer: SysComRead failed with result <result>%d</result>", (int)r);
            return r;
        }
        if (n == 0)
            return ERR_PENDING;
        taken = ComReceiveByte(pRec, b);
        if (taken == COM_BYTE_FRAME_END)
            return ERR_OK;
        if (taken == COM_BYTE_OUTSIDE)
            return ERR_PENDING;
    }
}

RTS_RESULT OpenComPort(COMPORT *pPort)
{
    SysComSettings s;
    SysComSettingsEx ex;
    RTS_RESULT r = ERR_FAILED;
    memset(&s, 0, sizeof s);
    s.sPort = (RTS_I16)pPort->nPort;
    s.byStopBits = pPort->ucStopBits;
    s.byParity = pPort->ucParity;
    s.ulBaudrate = pPort->ulBaudrate;
    s.ulTimeout = pPort->ui32PortTimeout;
    s.ulBufferSize = 1024;
    memset(&ex, 0, sizeof ex);
    ex.byByteSize = 8;
    ex.bBinary = 1;
    ex.byDtrControl = 1;
    ex.byRtsControl = 3; /* toggle */
    ex.byXonChar = 0x11;
    ex.byXoffChar = 0x13;
    ex.wXonLim = 2048;
    ex.wXoffLim = 512;
    /* The extended settings are passed only for the RTS toggle handshake; otherwise they are
       filled in but not used. */
    pPort->hCom = SysComOpen2(&s, pPort->bRtsToggleHandshake ? &ex : NULL, &r);
    if (r == ERR_OK && pPort->hCom != RTS_INVALID_HANDLE)
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_INFO, 0, 4, "Successfully opened COM interface (<com>%d</com>)",
               (int)pPort->nPort);
    else
        pPort->hCom = RTS_INVALID_HANDLE;
    /* A success result with an invalid handle is turned into a failure, so ERR_OK always means
       that hCom can be used. */
    return r == ERR_OK && pPort->hCom == RTS_INVALID_HANDLE ? ERR_FAILED : r;
}

/* ---- the send function of every port's interface ---- */

RTS_RESULT ComSendBlock(RTS_HANDLE hInterface, NETWORKADDRESS addrReceiver, PROTOCOL_DATA_UNIT pduData)
{
    /* The interface handle is the port's index, as InterfaceRecord set it, so it has to be checked
       before it is used on the table. */
    RTS_UINTPTR idx = (RTS_UINTPTR)hInterface;
    COMPORT *pPort;
    RTS_RESULT r;
    RTS_UI32 i;
    RTS_UI16 crc;
    (void)addrReceiver; /* the line is point to point */
    if (idx >= g_com.nNumPorts || idx >= COM_MAX_PORTS)
        return ERR_PARAMETER;
    /* The send buffer holds one fully stuffed block of the router's largest size. */
    if (pduData.ulCount > COM_MAX_BLOCK || (pduData.pData == NULL && pduData.ulCount > 0))
        return ERR_PARAMETER;
    /* Read atomically because the lock is not held yet. */
    if (__atomic_load_n(&g_com.bFaulted, __ATOMIC_ACQUIRE))
        return ERR_FAILED;
    ComLock();
    pPort = &g_com.ports[idx];
    if (!ComPortIsOpen(pPort))
        r = ERR_FAILED;
    else if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX && pPort->pendingOp != CPOP_HDX_SEND &&
             pPort->pendingOp != CPOP_HDX_RECEIVE)
        r = ERR_NOBUFFER;
    else if (pPort->send.nSize != 0)
        r = ERR_NOBUFFER;
    else {
        SENDBUFFER *pSend = &pPort->send;
        /* The CRC covers the data before stuffing, since the receiver checks it after unstuffing. */
        crc = ComCrc16(pduData.pData, pduData.ulCount);
        pSend->nSize = 0;
        PutRaw(pSend, HASH);
        PutRaw(pSend, '<');
        for (i = 0; i < pduData.ulCount; i++)
            WriteToSendBuffer(pSend, pduData.pData[i]);
        WriteToSendBuffer(pSend, (RTS_UI8)(crc >> 8));
        WriteToSendBuffer(pSend, (RTS_UI8)crc);
        PutRaw(pSend, HASH);
        PutRaw(pSend, '>');
        pSend->nPos = 0;
        r = ERR_OK;
    }
    ComUnlock();
    return r;
}

/* ---- receive pass ---- */

static RTS_BOOL IsReceivingState(COMPORT_OPERATION op)
{
    return op == CPOP_ACTIVE || op == CPOP_HDX_INIT || op == CPOP_HDX_WAIT_ADDR_REQ ||
           op == CPOP_HDX_WAIT_ADDR_ANSW || op == CPOP_HDX_SEND || op == CPOP_HDX_RECEIVE;
}

/* Like receiving, but without the time in which the peer has the turn. Frames queued during
   CPOP_HDX_RECEIVE or CPOP_REREGISTER stay in the buffer until the state changes. */
static RTS_BOOL IsSendingState(COMPORT_OPERATION op)
{
    return op != CPOP_HDX_RECEIVE && IsReceivingState(op);
}

RTS_UI32 ComHandleFrame(COMPORT *pPort)
{
    RECBUFFER *pRec = &pPort->rec;
    RTS_UI32 deliver = 0;
    switch (pRec->iHeaderType) {
    case COM_FRAME_ADDR:
        /* Both 1 and 2 let a peer's address frames through. With 0 the frame is dropped, so a peer
           cannot switch the port to an extension that is not enabled. */
        if (pPort->i32EnableAutoAddressing != 0)
            (void)EvaluateAddrRequestHeader(pPort);
        break;
    case COM_FRAME_HDX:
        if (pPort->i32EnableHalfDuplexMode != 0)
            (void)EvaluateHalfDuplexHeader(pPort);
        break;
    default:
        /* One data byte and the CRC are the minimum; an empty block is never delivered. */
        if (pRec->nPos < 3)
            break;
        if (ComCrc16(pRec->buffer, (RTS_UI32)pRec->nPos) != 0) {
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 3, "CRC error");
            break;
        }
        if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX && pPort->pendingOp == CPOP_HDX_RECEIVE) {
            /* The peer's block hands the token over. */
            pPort->pendingOp = CPOP_HDX_SEND;
            /* With no delay left, an initiator that has nothing to send returns the token almost
               at once instead of waiting 50 ms. */
            pPort->ulSendDelay = 0;
        }
        /* In CPOP_ACTIVE the field times the address and init requests, so ordinary traffic must
           not push them back. */
        if (pPort->pendingOp != CPOP_ACTIVE)
            pPort->ulLastAction = SysTimeGetMs();
        /* Takes off the two CRC bytes: 10 collected bytes deliver 8. */
        deliver = (RTS_UI32)pRec->nPos - 2;
        break;
    }
    /* Only the collecting state is reset; the bytes stay in the buffer for ComReceive to hand on. */
    pRec->iHeaderType = COM_FRAME_BLOCK;
    pRec->nPos = -1;
    return deliver;
}

/* Handles at most one frame per port in each pass. Reading and evaluating happen under the lock,
   but the router is called without it, because ComSendBlock, the router's way back into the
   driver, takes the same lock. */
void ComReceive(void)
{
    RTS_UI32 i;
    for (i = 0; i < g_com.nNumPorts && i < COM_MAX_PORTS; i++) {
        COMPORT *pPort = &g_com.ports[i];
        RTS_UI32 deliver = 0;
        RTS_HANDLE hNetwork;
        ComLock();
        if (IsReceivingState(pPort->pendingOp) && ComPortIsOpen(pPort)) {
            RTS_RESULT r = ReadToReceiveBuffer(&pPort->rec, pPort->hCom);
            if (r == ERR_OK)
                deliver = ComHandleFrame(pPort);
            else if (r != ERR_TIMEOUT && r != ERR_PENDING)
                pPort->pendingOp = CPOP_CLOSE;
        }
        /* Copied under the lock, since a new registration replaces the handle. If registration
           failed, it is invalid and the block is dropped. */
        hNetwork = pPort->hNetwork;
        ComUnlock();
        /* The buffer stays as it is until the router returns: only this thread reads into it. */
        if (deliver > 0 && hNetwork != RTS_INVALID_HANDLE) {
            NETWORKADDRESS sender;
            PROTOCOL_DATA_UNIT pdu;
            memset(&sender, 0, sizeof sender);
            /* The line has just one peer, so every block is reported with the fixed sender address
               1. */
            sender.nLength = 1;
            sender.address[0] = 1;
            pdu.pData = pPort->rec.buffer;
            pdu.ulCount = deliver;
            (void)RouterHandleData(hNetwork, sender, pdu, 0);
        }
    }
}

/* ---- send pass ---- */

void Send(void)
{
    RTS_UI32 i;
    ComLock();
    for (i = 0; i < g_com.nNumPorts && i < COM_MAX_PORTS; i++) {
        COMPORT *pPort = &g_com.ports[i];
        RTS_UI32 now = SysTimeGetMs();
        RTS_RESULT r = ERR_OK;
        RTS_UI32 n;
        if (pPort->send.nSize <= 0 || !IsSendingState(pPort->pendingOp) || !ComPortIsOpen(pPort))
            continue;
        /* Half duplex and the handshakes leave the peer time to turn its line around. */
        if (pPort->pendingOp != CPOP_ACTIVE && now - pPort->ulLastAction <= COM_TURNAROUND_MS)
            continue;
        n = SysComWrite(pPort->hCom, pPort->send.buffer + pPort->send.nPos,
                        (RTS_UI32)(pPort->send.nSize - pPort->send.nPos), 0, &r);
        if (r != ERR_OK && r != ERR_TIMEOUT && r != ERR_PENDING) {
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, ERR_FAILED, 12,
                   "Send: SysComWrite failed with result <result>%d</result>", (int)r);
            pPort->pendingOp = CPOP_CLOSE;
            continue;
        }
        pPort->send.nPos += (RTS_I32)n;
        /* The buffer becomes free for the next frame only when every byte has been written. */
        if (pPort->send.nPos >= pPort->send.nSize) {
            pPort->send.nSize = 0;
            pPort->send.nPos = 0;
            /* Holds for a block, a token and the responder's address answer alike, so that answer
               gives the initiator the first turn. */
            if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX && pPort->pendingOp == CPOP_HDX_SEND) {
                /* A completed send hands the token over. */
                pPort->pendingOp = CPOP_HDX_RECEIVE;
                /* Applies when the turn comes back as a bare token: the initiator then holds it
                   for 50 ms, so that an idle line is not filled with tokens. */
                pPort->ulSendDelay = COM_HDX_TOKEN_DELAY_MS;
            }
            /* Starts the wait for the peer's reply, or the pause before the next init request. */
            if (pPort->pendingOp != CPOP_ACTIVE)
                pPort->ulLastAction = now;
        }
    }
    ComUnlock();
}

/* ---- port state machine ---- */

static void InterfaceRecord(const COMPORT *pPort, RTS_UI32 idx, int nBits, RTS_UI8 byDevice,
                            NETWORKINTERFACEINFO2 *pInfo)
{
    memset(pInfo, 0, sizeof *pInfo);
    pInfo->pfBDSend = ComSendBlock;
    /* Comes back as the first argument of ComSendBlock, which uses it to find the port. */
    pInfo->hInterface = (RTS_HANDLE)(RTS_UINTPTR)idx;
    pInfo->nMaxBlockSize = COM_MAX_BLOCK;
    pInfo->nNetworkAddressBitSize = nBits;
    pInfo->bServiceChannel = 0;
    pInfo->addrDevice.nLength = 1;
    pInfo->addrDevice.address[0] = byDevice;
    memcpy(pInfo->szName, pPort->szName, sizeof pInfo->szName);
    pInfo->szName[sizeof pInfo->szName - 1] = '\0';
    pInfo->usType = RTR_BLKDRV_TYPE_COM;
    pInfo->usDummy = 0;
    pInfo->pTypeSpecific = NULL;
}

/* Invalidates both handles at once, so that ComSendBlock and ComReceive no longer use the port,
   and gives the network handle to the caller, who unregisters it after releasing the lock. */
static void ClosePort(COMPORT *pPort, RTS_HANDLE *phNetwork)
{
    (void)SysComClose(pPort->hCom);
    pPort->hCom = RTS_INVALID_HANDLE;
    *phNetwork = pPort->hNetwork;
    pPort->hNetwork = RTS_INVALID_HANDLE;
}

static void Unregister(RTS_HANDLE hNetwork)
{
    /* A port whose registration failed has nothing to remove. */
    if (hNetwork != RTS_INVALID_HANDLE)
        (void)RouterUnregisterNetworkInterface(hNetwork);
}

/* Called without the lock, which is taken only to store the handle. After a failure the port stays
   open, but with an invalid network handle. */
static void Register(COMPORT *pPort, NETWORKINTERFACEINFO2 *pInfo, RTS_BOOL *pbRegistered)
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    *pbRegistered = RouterRegisterNetworkInterface2(pInfo, &h) == ERR_OK && h != RTS_INVALID_HANDLE;
    ComLock();
    pPort->hNetwork = *pbRegistered ? h : RTS_INVALID_HANDLE;
    ComUnlock();
}

/* A closed port was opened: choose the protocol and register it. Called with the lock held,
   answers with it released. */
static void OnOpened(COMPORT *pPort, RTS_UI32 idx, RTS_UI32 now)
{
    NETWORKINTERFACEINFO2 info;
    RTS_BOOL bRegistered = 0;
    RTS_UI8 byDevice;
    int nBits = 1;
    RTS_UI32 ext = COM_EXT_NONE;
    /* Half-duplex mode 1 comes before automatic addressing mode 1; both start at once with an
       8-bit address. Mode 2 of either starts with the basic protocol and a 1-bit address 0, and
       switches when the peer takes part. With neither, the address is 1. */
    if (pPort->i32EnableHalfDuplexMode == 1) {
        ext = COM_EXT_HALFDUPLEX;
        nBits = 8;
        byDevice = pPort->ucLocalAddr;
        pPort->ulSendDelay = 0;
    } else if (pPort->i32EnableAutoAddressing == 1) {
        ext = COM_EXT_AUTOADDR;
        nBits = 8;
        byDevice = pPort->ucLocalAddr;
        pPort->ulSendDelay = COM_ADDR_REQUEST_MS;
    } else if (pPort->i32EnableAutoAddressing == 2) {
        byDevice = 0;
        pPort->ulSendDelay = COM_ADDR_REQUEST_MS;
    } else if (pPort->i32EnableHalfDuplexMode == 2) {
        byDevice = 0;
        /* The first init request is due one pause after opening, its length taken from the new
           token id. */
        pPort->ulLastAction = now;
        pPort->usHdxTokenId = GenerateHdxTokenId();
        pPort->ucHdxRetries = 0;
        pPort->ulSendDelay = 0;
    } else {
        byDevice = 1;
    }
    pPort->ui32ProtocolExtensionType = ext;
    pPort->bAddrRequestReceived = 0;
    memset(&pPort->send, 0, sizeof pPort->send);
    memset(&pPort->rec, 0, sizeof pPort->rec);
    /* Half duplex starts here too: the next watch pass sees the extension and goes on to
       CPOP_HDX_INIT. */
    pPort->pendingOp = CPOP_ACTIVE;
    /* Filled while the lock is still held, because it reads the port's fields. */
    InterfaceRecord(pPort, idx, nBits, byDevice, &info);
    ComUnlock();
    Register(pPort, &info, &bRegistered);
    if (!bRegistered)
        return;
    if (ext == COM_EXT_HALFDUPLEX)
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 17,
               "Instance <com>%d</com> using half duplex extension, local address: 0x%02x", (int)pPort->nPort,
               (unsigned)byDevice);
    else if (ext == COM_EXT_AUTOADDR)
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 16,
               "Instance <com>%d</com> using auto addressing extension, local address: 0x%02x", (int)pPort->nPort,
               (unsigned)byDevice);
    else
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 16,
               "Instance <com>%d</com> using basic protocol, local address: 0x%1x", (int)pPort->nPort,
               (unsigned)byDevice);
}

/* The address the peer handed over holds for this run only: it is not written to the
   settings, so a peer on the line cannot rewrite the configuration. */
static void Reregister(COMPORT *pPort, RTS_UI32 idx)
{
    NETWORKINTERFACEINFO2 info;
    RTS_HANDLE hOld;
    RTS_BOOL bRegistered = 0;
    RTS_UI8 addr = pPort->ucLocalAddr;
    InterfaceRecord(pPort, idx, 8, addr, &info);
    hOld = pPort->hNetwork;
    pPort->hNetwork = RTS_INVALID_HANDLE;
    ComUnlock();
    LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_INFO, 0, 6, "Reregister port <com>%d</com>, local address: 0x%02x",
           (int)pPort->nPort, (unsigned)addr);
    /* The old registration goes first, so the port is never registered under two addresses at
       once. */
    Unregister(hOld);
    Register(pPort, &info, &bRegistered);
}

/* Moves one port a single step per pass. Cases that call the router release the lock first and
   return directly; all others leave through the unlock at the end. */
static void WatchPort(COMPORT *pPort, RTS_UI32 idx)
{
    RTS_UI32 now;
    RTS_HANDLE hNetwork = RTS_INVALID_HANDLE;
    ComLock();
    now = SysTimeGetMs();
    switch (pPort->pendingOp) {
    case CPOP_NONE:
        /* After a failed opening at 10000 ms the port leaves this state once 11500 ms is passed,
           and the pass after that tries again. */
        if (now - pPort->ulLastAction > COM_REOPEN_MS)
            pPort->pendingOp = CPOP_OPEN;
        break;
    case CPOP_OPEN:
        /* A port still open is closed first; the state stays CPOP_OPEN, so the next pass opens it
           again. */
        if (ComPortIsOpen(pPort)) {
            ClosePort(pPort, &hNetwork);
            ComUnlock();
            Unregister(hNetwork);
            return;
        }
        if (OpenComPort(pPort) != ERR_OK) {
            pPort->ulLastAction = now;
            pPort->pendingOp = CPOP_NONE;
            break;
        }
        OnOpened(pPort, idx, now);
        return;
    case CPOP_CLOSE:
        /* Closing always leads to reopening, which is how a port recovers from read and write
           errors. */
        pPort->pendingOp = CPOP_OPEN;
        if (ComPortIsOpen(pPort)) {
            int nPort = (int)pPort->nPort;
            ClosePort(pPort, &hNetwork);
            ComUnlock();
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_INFO, 0, 5, "Close port <com>%d</com>", nPort);
            Unregister(hNetwork);
            return;
        }
        break;
    case CPOP_REREGISTER:
        /* Set before Reregister releases the lock, so a state set by others afterwards is not
           overwritten. */
        pPort->pendingOp =
            pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX ? CPOP_HDX_SEND : CPOP_ACTIVE;
        if (ComPortIsOpen(pPort)) {
            Reregister(pPort, idx);
            return;
        }
        break;
    case CPOP_ACTIVE:
        if (!ComPortIsOpen(pPort))
            break;
        /* In half duplex this state is only passed through: arriving here, after opening or after
           a timeout, starts a new handshake with a fresh id and pause. */
        if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX) {
            pPort->pendingOp = CPOP_HDX_INIT;
            pPort->ulLastAction = now;
            pPort->usHdxTokenId = GenerateHdxTokenId();
            pPort->ucHdxRetries = 0;
        } else if (pPort->i32EnableAutoAddressing != 0) {
            (void)CheckForAddrRequestToSend(pPort);
        } else if (pPort->i32EnableHalfDuplexMode == 2 &&
                   now - pPort->ulLastAction > ComHdxInitPause(pPort->usHdxTokenId)) {
            pPort->ucHdxRole = COM_ROLE_NONE;
            /* Fails while a block is queued. The time is then left as it was, so the request is
               tried again in the next pass. */
            if (SendHalfDuplexInitRequest(pPort) == ERR_OK) {
                pPort->ulLastAction = now;
                pPort->usHdxTokenId = GenerateHdxTokenId();
            }
        }
        break;
    case CPOP_HDX_INIT:
        if (ComPortIsOpen(pPort) && now - pPort->ulLastAction > ComHdxInitPause(pPort->usHdxTokenId)) {
            /* Makes room for the request, which is refused unless the buffer is empty.
               ulLastAction is not set here; Send does that when the request has gone out. */
            pPort->send.nSize = 0;
            pPort->send.nPos = 0;
            pPort->ucHdxRole = COM_ROLE_NONE;
            if (SendHalfDuplexInitRequest(pPort) == ERR_OK)
                pPort->usHdxTokenId = GenerateHdxTokenId();
        }
        break;
    case CPOP_HDX_WAIT_ADDR_REQ:
    case CPOP_HDX_WAIT_ADDR_ANSW:
        if (ComPortIsOpen(pPort) && now - pPort->ulLastAction > COM_HDX_WAIT_MS)
            pPort->pendingOp = CPOP_ACTIVE;
        break;
    case CPOP_HDX_SEND:
        /* Offers the token if no block is queued. The responder returns it at once, while the
           initiator first waits for ulSendDelay, and so sets the pace on an idle line. */
        if (ComPortIsOpen(pPort) &&
            (pPort->ucHdxRole == COM_ROLE_RESPONDER ||
             (pPort->ucHdxRole == COM_ROLE_INITIATOR && now - pPort->ulLastAction > pPort->ulSendDelay)))
            (void)SendToken(pPort);
        break;
    case CPOP_HDX_RECEIVE:
        if (!ComPortIsOpen(pPort))
            break;
        if (pPort->ucHdxRole == COM_ROLE_INITIATOR) {
            /* The initiator waits 2000 ms and the responder 3000 ms, so a token passed again can
               still reach a responder that is waiting. */
            if (now - pPort->ulLastAction > COM_HDX_INITIATOR_MS) {
                /* The counter is cleared only when a handshake starts, so one repeat is allowed
                   for each handshake; the next timeout starts over. */
                if (pPort->ucHdxRetries == 0) {
                    pPort->ucHdxRetries++;
                    pPort->pendingOp = CPOP_HDX_SEND; /* the token is passed again */
                } else {
                    pPort->pendingOp = CPOP_ACTIVE;
                }
            }
        } else if (now - pPort->ulLastAction > COM_HDX_RESPONDER_MS) {
            pPort->pendingOp = CPOP_ACTIVE;
        }
        break;
    case CPOP_PORT_UNUSED:
        break;
    default:
        /* A state without a case of its own, such as CPOP_HDX_WAIT_SEND, is left by closing and
           reopening the port. */
        pPort->pendingOp = CPOP_CLOSE;
        break;
    }
    ComUnlock();
}

void WatchComPorts(void)
{
    RTS_UI32 i;
    for (i = 0; i < g_com.nNumPorts && i < COM_MAX_PORTS; i++)
        WatchPort(&g_com.ports[i], i);
}

/* Calls the router directly, as no lock is held. ClosePort invalidates the handles, so a second
   call finds nothing left to close. */
void ComCloseAll(void)
{
    RTS_UI32 i;
    for (i = 0; i < g_com.nNumPorts && i < COM_MAX_PORTS; i++) {
        COMPORT *pPort = &g_com.ports[i];
        if (ComPortIsOpen(pPort)) {
            RTS_HANDLE hNetwork;
            ClosePort(pPort, &hNetwork);
            Unregister(hNetwork);
        }
    }
}
