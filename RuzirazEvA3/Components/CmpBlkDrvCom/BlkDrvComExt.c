/* BlkDrvComExt.c: the two protocol extensions of the serial line, automatic addressing (address
 * frames) and half duplex (telegrams, roles and the token). Called with the driver's lock held;
 * nothing here calls the router. */
#include "BlkDrvComInternal.h"
#include "SysTime.h"

#include <string.h>

/* Starts every delimiter and every stuffed byte, so a raw 0x23 is written only where one of these
   begins; payload bytes go through WriteToSendBuffer. */
#define HASH 0x23u

/* Steps to the next node address and skips 255: 4 gives 5, 254 gives 0, and 255 also gives 0
   because the cast wraps 256. */
RTS_UI8 ComNextAddress(RTS_UI8 addr)
{
    addr = (RTS_UI8)(addr + 1);
    if (addr == 0xFF)
        addr = 0;
    return addr;
}

/* An address travels with its complement (all 8 bits inverted). */
static RTS_BOOL IsComplement(RTS_UI8 a, RTS_UI8 b)
{
    /* The cast back to 8 bits matters because the operands are promoted to int. 0x05 and 0xFA
       match, since 0x05 ^ 0xFA is 0xFF. */
    return (RTS_UI8)(a ^ b) == 0xFF;
}

/* Spreads the pause by the token id, so that two nodes starting together seldom ask at the same
   moment. Ids 0 to 65535 add 0 to 1008 ms, which gives 500 to 1508 ms; id 13000 gives 700 ms. */
RTS_UI32 ComHdxInitPause(RTS_UI16 usTokenId)
{
    return (RTS_UI32)usTokenId / 65u + COM_HDX_WAIT_MS;
}

/* ---- automatic addressing ---- */

static void QueueAddressFrame(SENDBUFFER *pSend, const RTS_UI8 *pBytes, int nBytes)
{
    int i;
    /* Starts from an empty buffer instead of appending, so callers first make sure that nSize is
       0. Four stuffed bytes plus delimiters need at most 12 bytes. */
    pSend->nSize = 0;
    pSend->buffer[pSend->nSize++] = HASH;
    pSend->buffer[pSend->nSize++] = 'H';
    for (i = 0; i < nBytes; i++)
        WriteToSendBuffer(pSend, pBytes[i]);
    pSend->buffer[pSend->nSize++] = HASH;
    pSend->buffer[pSend->nSize++] = 'h';
    pSend->nPos = 0;
}

RTS_RESULT CheckForAddrRequestToSend(COMPORT *pPort)
{
    RTS_UI32 now;
    if (pPort == NULL)
        return ERR_PARAMETER;
    if (!ComPortIsOpen(pPort))
        return ERR_FAILED;
    now = SysTimeGetMs();
    /* The request stays flagged until the buffer is free, so a block still being sent delays the
       answer but does not lose it. */
    if (pPort->bAddrRequestReceived && pPort->send.nSize == 0) {
        RTS_UI8 answer[4];
        pPort->bAddrRequestReceived = 0;
        /* On a collision the peer is the one to move: if both nodes are 5, the answer is 6, 5,
           0xF9, 0xFA, and the peer takes 6 as its own address. */
        if (pPort->ucPeerAddr == pPort->ucLocalAddr)
            pPort->ucPeerAddr = ComNextAddress(pPort->ucPeerAddr);
        else
            pPort->ulLastAction = now;
        answer[0] = pPort->ucPeerAddr;
        answer[1] = pPort->ucLocalAddr;
        answer[2] = (RTS_UI8)~pPort->ucPeerAddr;
        answer[3] = (RTS_UI8)~pPort->ucLocalAddr;
        QueueAddressFrame(&pPort->send, answer, 4);
        /* Longer than the 5000 ms request interval, so a peer that keeps asking keeps this node
           from asking too. */
        pPort->ulSendDelay = COM_ADDR_ANSWERED_MS;
    }
    /* The unsigned difference stays right when the millisecond counter wraps. An answer queued
       just above leaves nSize nonzero and so blocks a request in the same pass. */
    if (now - pPort->ulLastAction > pPort->ulSendDelay && pPort->send.nSize == 0) {
        RTS_UI8 request[2];
        request[0] = pPort->ucLocalAddr;
        request[1] = (RTS_UI8)~pPort->ucLocalAddr;
        QueueAddressFrame(&pPort->send, request, 2);
        pPort->ulLastAction = now;
        pPort->ulSendDelay = COM_ADDR_REQUEST_MS;
    }
    return ERR_OK;
}

/* Tells the two address frames apart by length: two bytes are a request (address, complement),
   four are an answer (receiver's new address, sender's address, both complements). The complements
   take the place of a CRC. */
RTS_RESULT EvaluateAddrRequestHeader(COMPORT *pPort)
{
    const RTS_UI8 *b;
    if (pPort == NULL)
        return ERR_PARAMETER;
    if (!ComPortIsOpen(pPort))
        return ERR_FAILED;
    b = pPort->rec.buffer;
    /* 255 is no node address on the line (a configured 255 is mended to 0), so no peer
     * may hand it out or claim it. */
    if ((pPort->rec.nPos == 2 || pPort->rec.nPos == 4) && (b[0] == 0xFF || (pPort->rec.nPos == 4 && b[1] == 0xFF)))
        return ERR_PARAMETER;
    if (pPort->rec.nPos == 2 && IsComplement(b[0], b[1])) {
        pPort->ucPeerAddr = b[0];
        /* Only flagged here; CheckForAddrRequestToSend queues the answer in a later watch pass. */
        pPort->bAddrRequestReceived = 1;
    } else if (pPort->rec.nPos == 4 && IsComplement(b[0], b[2]) && IsComplement(b[1], b[3])) {
        /* The router is told only when the address really changes, so a repeated answer does not
           cause another registration. */
        if (pPort->ucLocalAddr != b[0]) {
            pPort->ucLocalAddr = b[0];
            pPort->pendingOp = CPOP_REREGISTER;
        }
        pPort->ucPeerAddr = b[1];
    } else {
        return ERR_PARAMETER;
    }
    if (pPort->ui32ProtocolExtensionType != COM_EXT_AUTOADDR) {
        if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX) {
            /* Leaves whatever half-duplex state the port was in, but a registration requested just
               above must not be overwritten. */
            if (pPort->pendingOp != CPOP_REREGISTER)
                pPort->pendingOp = CPOP_ACTIVE;
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 16,
                   "EvaluateAddrRequestHeader: Switching from HalfDuplex to AutoAddressing");
        } else {
            /* Without an extension the port was registered with a 1-bit address, so it has to be
               registered again with 8 bits. */
            pPort->pendingOp = CPOP_REREGISTER;
            LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 14,
                   "EvaluateAddrRequestHeader: Switching from None to AutoAddressing");
        }
        pPort->ulSendDelay = COM_ADDR_REQUEST_MS;
        pPort->ui32ProtocolExtensionType = COM_EXT_AUTOADDR;
    }
    return ERR_OK;
}

/* ---- half duplex ---- */

static void PutLe32(RTS_UI8 *p, RTS_UI32 v)
{
    p[0] = (RTS_UI8)v;
    p[1] = (RTS_UI8)(v >> 8);
    p[2] = (RTS_UI8)(v >> 16);
    p[3] = (RTS_UI8)(v >> 24);
}

/* Hashes the millisecond and microsecond clocks into 16 bits. The id marks the telegrams of one
   handshake and also sets the length of the next init pause. */
RTS_UI16 GenerateHdxTokenId(void)
{
    RTS_UI8 bytes[12];
    RTS_SYSTIME us = 0;
    (void)SysTimeGetUs(&us);
    PutLe32(bytes, SysTimeGetMs());
    PutLe32(bytes + 4, (RTS_UI32)us);
    PutLe32(bytes + 8, (RTS_UI32)(us >> 32));
    return ComCrc16(bytes, sizeof bytes);
}

/* Renews bytes 20 to 29 of the init token and leaves the first 20 as they are. The token stays in
   the port because EvaluateHalfDuplexHeader compares it with incoming telegrams, to match an
   answer or to recognise the node's own request. */
RTS_RESULT SendHalfDuplexInitRequest(COMPORT *pPort)
{
    RTS_SYSTIME us = 0;
    if (pPort == NULL)
        return ERR_PARAMETER;
    if (!ComPortIsOpen(pPort) || pPort->send.nSize != 0)
        return ERR_FAILED;
    (void)SysTimeGetUs(&us);
    PutLe32(pPort->szInitToken + 20, SysTimeGetMs());
    PutLe32(pPort->szInitToken + 24, (RTS_UI32)us);
    pPort->szInitToken[28] = 0xFF;
    pPort->szInitToken[29] = 0xFF;
    return BuildHdxTelegram(&pPort->send, 1, HDX_INIT_REQUEST, pPort->szInitToken, COM_INIT_TOKEN);
}

static RTS_RESULT QueueTokenTelegram(COMPORT *pPort, RTS_UI8 byType, RTS_BOOL bWithAddress)
{
    /* The id goes low byte first, as EvaluateHalfDuplexHeader reads it. The address is always
       filled in but only sent when three bytes are asked for. */
    RTS_UI8 data[3];
    data[0] = (RTS_UI8)pPort->usHdxTokenId;
    data[1] = (RTS_UI8)(pPort->usHdxTokenId >> 8);
    data[2] = pPort->ucLocalAddr;
    return BuildHdxTelegram(&pPort->send, 1, byType, data, bWithAddress ? 3u : 2u);
}

RTS_RESULT SendToken(COMPORT *pPort)
{
    if (pPort == NULL)
        return ERR_PARAMETER;
    /* A queued frame has precedence: once it is completely sent, it passes the turn on by itself
       and no token is needed. */
    if (!ComPortIsOpen(pPort) || pPort->ucHdxRole == COM_ROLE_NONE || pPort->send.nSize != 0)
        return ERR_FAILED;
    return QueueTokenTelegram(pPort,
                              pPort->ucHdxRole == COM_ROLE_INITIATOR ? HDX_TOKEN_INITIATOR : HDX_TOKEN_RESPONDER, 0);
}

/* Does nothing if half duplex is already on, so a repeated handshake neither logs a switch nor
   forces a registration. Coming from automatic addressing, the port already has an 8-bit address. */
static void SwitchToHalfDuplex(COMPORT *pPort)
{
    if (pPort->ui32ProtocolExtensionType == COM_EXT_HALFDUPLEX)
        return;
    if (pPort->ui32ProtocolExtensionType == COM_EXT_AUTOADDR) {
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 15,
               "EvaluateHalfDuplexHeader: Switching from AutoAddressing to HalfDuplex");
    } else {
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 13,
               "EvaluateHalfDuplexHeader: Switching from None to HalfDuplex");
        /* Registered again with 8-bit addressing once the handshake is complete. */
        pPort->bForceReregister = 1;
    }
    pPort->ulSendDelay = 0;
    pPort->ui32ProtocolExtensionType = COM_EXT_HALFDUPLEX;
}

static void EmptySendBuffer(COMPORT *pPort)
{
    pPort->send.nSize = 0;
    pPort->send.nPos = 0;
}

RTS_RESULT EvaluateHalfDuplexHeader(COMPORT *pPort)
{
    const RTS_UI8 *pData;
    RTS_I32 n;
    RTS_UI16 id;
    if (pPort == NULL)
        return ERR_PARAMETER;
    if (!ComPortIsOpen(pPort))
        return ERR_FAILED;
    n = pPort->rec.nPos;
    /* The shortest telegram is a token: version, type, two id bytes and two CRC bytes. */
    if (n < 6)
        return ERR_PARAMETER;
    /* The sender appends the CRC high byte first, so the CRC over the whole telegram, CRC
       included, comes out as 0. */
    if (ComCrc16(pPort->rec.buffer, (RTS_UI32)n) != 0) {
        LogAdd(NULL, CMPID_CmpBlkDrvCom, LOG_DEBUG, 0, 3, "CRC error");
        return ERR_FAILED;
    }
    /* Telegrams of another version are ignored without touching the state or ulLastAction. */
    if (pPort->rec.buffer[0] != 1)
        return ERR_OK;
    pData = pPort->rec.buffer + 2;
    id = (RTS_UI16)(pData[0] | (pData[1] << 8));
    switch (pPort->rec.buffer[1]) {
    case HDX_INIT_REQUEST:
        /* The node's own request, heard back on the line, is no peer's. */
        if (n == 34 && memcmp(pData, pPort->szInitToken, COM_INIT_TOKEN) != 0) {
            /* The handshake replaces whatever was waiting, and the answer returns the peer's token
               unchanged so that the peer can recognise it. */
            EmptySendBuffer(pPort);
            pPort->ucHdxRole = COM_ROLE_NONE;
            (void)BuildHdxTelegram(&pPort->send, 1, HDX_INIT_ANSWER, pData, COM_INIT_TOKEN);
            pPort->pendingOp = CPOP_HDX_WAIT_ADDR_REQ;
            SwitchToHalfDuplex(pPort);
        }
        break;
    case HDX_INIT_ANSWER:
        if (n != 34)
            break;
        /* CPOP_ACTIVE counts as well, because a port in half-duplex mode 2 sends its init requests
           while still running the basic protocol. */
        if ((pPort->pendingOp == CPOP_HDX_INIT || pPort->pendingOp == CPOP_ACTIVE) &&
            memcmp(pData, pPort->szInitToken, COM_INIT_TOKEN) == 0) {
            EmptySendBuffer(pPort);
            pPort->usHdxTokenId = GenerateHdxTokenId();
            (void)QueueTokenTelegram(pPort, HDX_ADDR_REQUEST, 1);
            pPort->pendingOp = CPOP_HDX_WAIT_ADDR_ANSW;
            SwitchToHalfDuplex(pPort);
        } else {
            pPort->pendingOp = CPOP_HDX_INIT;
        }
        break;
    case HDX_ADDR_REQUEST:
        if (n != 7)
            break;
        if (pPort->pendingOp == CPOP_HDX_WAIT_ADDR_REQ) {
            pPort->usHdxTokenId = id;
            pPort->ucPeerAddr = pData[2];
            /* Here the responder moves, not the peer: if both are 7, it becomes 8. The answer is
               queued after this change and so carries 8. */
            if (pPort->ucLocalAddr == pPort->ucPeerAddr) {
                pPort->ucLocalAddr = ComNextAddress(pPort->ucLocalAddr);
                pPort->pendingOp = CPOP_REREGISTER;
            } else if (pPort->bForceReregister) {
                pPort->bForceReregister = 0;
                pPort->pendingOp = CPOP_REREGISTER;
            } else {
                pPort->pendingOp = CPOP_HDX_SEND;
            }
            /* Behind anything still queued. */
            (void)QueueTokenTelegram(pPort, HDX_ADDR_ANSWER, 1);
            pPort->ucHdxRole = COM_ROLE_RESPONDER;
        } else {
            pPort->pendingOp = CPOP_HDX_INIT;
        }
        break;
    case HDX_ADDR_ANSWER:
        if (n != 7)
            break;
        /* The id must be the one this node generated for its address request; an answer from
           another handshake starts the handshake over. */
        if (pPort->pendingOp == CPOP_HDX_WAIT_ADDR_ANSW && id == pPort->usHdxTokenId) {
            pPort->ucPeerAddr = pData[2];
            if (pPort->bForceReregister) {
                pPort->bForceReregister = 0;
                pPort->pendingOp = CPOP_REREGISTER;
            } else {
                pPort->pendingOp = CPOP_HDX_SEND;
            }
            pPort->ucHdxRole = COM_ROLE_INITIATOR;
        } else {
            pPort->pendingOp = CPOP_HDX_INIT;
        }
        break;
    case HDX_TOKEN_INITIATOR:
    case HDX_TOKEN_RESPONDER: {
        /* The type names the sender's role, so the receiver must hold the opposite one. */
        RTS_UI8 receiverRole = pPort->rec.buffer[1] == HDX_TOKEN_INITIATOR ? COM_ROLE_RESPONDER : COM_ROLE_INITIATOR;
        if (n != 6)
            break;
        /* A token is accepted only while waiting for it, with the right role and id. Anything else
           means that the two sides disagree, and the handshake is repeated. */
        if (pPort->pendingOp == CPOP_HDX_RECEIVE && pPort->ucHdxRole == receiverRole && id == pPort->usHdxTokenId)
            pPort->pendingOp = CPOP_HDX_SEND;
        else
            pPort->pendingOp = CPOP_HDX_INIT;
        break;
    }
    default:
        break;
    }
    /* Restarts the turnaround pause and the state timeouts, even for a telegram whose length did
       not fit its type. */
    pPort->ulLastAction = SysTimeGetMs();
    return ERR_OK;
}
