/* ChannelMgrBlocks.c: the block protocol: receiving packages, storing blocks in and out of
 * order, acknowledges, the send pump with its congestion window and retransmission, and the
 * channel time-out. */
#include "ChannelMgrInternal.h"

#include "CmpChecksum.h"
#include "SysCpuHandling.h"
#include "SysTime.h"

#include <stdio.h>
#include <string.h>

static RTS_UI32 Crc32(const RTS_UI8 *p, RTS_UI32 n)
{
    return CRC32Finish2(CRC32Update2(CRC32Init(), p, n));
}

static RTS_UI16 Flags(CHANNELBUFFER *pCh)
{
    return __atomic_load_n(&pCh->wFlags, __ATOMIC_ACQUIRE);
}

static void SetFlagBit(CHANNELBUFFER *pCh, RTS_I32 iBit, RTS_I32 bSet)
{
    SysCpuTestAndSetBit(&pCh->wFlags, sizeof pCh->wFlags, iBit, bSet);
}

static BLOCKINFO *Entry(CHANNELBUFFER *pCh, RTS_UI32 dwBlock)
{
    return &pCh->blockBuffer[dwBlock % pCh->wNumBlockBuffers];
}

static int Holds(const BLOCKINFO *pEntry, RTS_UI32 dwBlock, RTS_UI16 wFlag)
{
    return (pEntry->wFlags & wFlag) != 0 && pEntry->dwBlockNr == dwBlock;
}

static PEERADDRESS PeerOf(CHANNELBUFFER *pCh, ADDRESSCOMPONENT *pCopy)
{
    PEERADDRESS peer;
    memcpy(pCopy, pCh->addrPeer, sizeof pCh->addrPeer);
    peer.type = (Flags(pCh) & CHF_RELATIVE) ? AT_RELATIVE : AT_ABSOLUTE;
    peer.nAddrOffset = (RTS_I8)pCh->ucAddrOffset;
    peer.nLength = pCh->ucAddrPeerLen;
    peer.pAddress = pCopy;
    return peer;
}

/* ---- acknowledges received ---- */

/* Under the lock. */
static void HandleAcknowledge(CHANNELBUFFER *pCh, RTS_UI32 dwAck, RTS_UI8 byFlags)
{
    CHANNELSENDSTATE *s = &pCh->sendState;
    RTS_UI32 now = SysTimeGetMs();
    RTS_UI32 b;
    if (dwAck >= s->dwNextBlock)
        return;
    if ((byFlags & PTF_MISSING) && dwAck + 1 == s->dwNextBlock) {
        ChannelMgrDebug("L4Base-HandleAcknowledge: Detected a 'missing package' request for an unsent package");
        return;
    }
    if (dwAck >= s->dwNextAck) {
        BLOCKINFO *e = Entry(pCh, dwAck);
        if (!__atomic_load_n(&g_chm.bDisableRtoCalculation, __ATOMIC_RELAXED) && Holds(e, dwAck, BIF_SENT) && !(e->wFlags & BIF_RETRANSMITTED)) {
            pCh->dwRTT = now - e->dwTimeStamp;
            if (e->wLength >= (3u * pCh->wMaxBlockSize) / 4u) {
                RTS_UI32 rto = 3u * ((4u * (pCh->dwRTO / 3u) + pCh->dwRTT) / 5u);
                if (rto < CHANNELMGR_MIN_RTO_MS)
                    rto = CHANNELMGR_MIN_RTO_MS;
                if (rto > CHANNELMGR_MAX_RTO_MS)
                    rto = CHANNELMGR_MAX_RTO_MS;
                pCh->dwRTO = rto;
                /* An interval of 0 writes no trace rather than dividing by it. */
                RTS_UI32 interval = __atomic_load_n(&g_chm.dwRtoPrintInterval, __ATOMIC_RELAXED);
                if (interval != 0 && dwAck % interval == 0)
                    ChannelMgrDebug("# Received ACK for block <block>%d</block>: RTT <rtt>%d</rtt> ms, new RTO "
                                    "<rto>%d</rto> ms",
                                    (int)dwAck, (int)pCh->dwRTT, (int)pCh->dwRTO);
            }
        }
        for (b = s->dwNextAck; b <= dwAck; b++) {
            BLOCKINFO *eb = Entry(pCh, b);
            if (Holds(eb, b, BIF_SENT))
                memset(eb, 0, sizeof *eb);
        }
        s->dwNextAck = dwAck + 1;
    }
    /* Only a message being sent can be completed; a stale acknowledge of an idle channel
       must not leave send mode. */
    if (pCh->pSendBuffer != NULL && s->dwNextBlock == s->dwNextAck && s->dwNextByte == s->dwMsgSize) {
        SetFlagBit(pCh, CHF_SENDMODE_BIT, 0);
        pCh->pSendBuffer = NULL;
        pCh->recState.dwNextByte = 0;
        pCh->recState.dwMsgSize = 0;
    }
}

/* ---- blocks received ---- */

/* Under the lock; 1 when the block was stored. */
static int StoreInOrderDataChecked(CHANNELBUFFER *pCh, const RTS_UI8 *pPkg, RTS_UI32 ulSize, RTS_UI32 b)
{
    CHANNELRECEIVESTATE *r = &pCh->recState;
    RTS_UI32 now = SysTimeGetMs();
    RTS_UI32 header, len, t, start, k;
    BLOCKINFO *prev, *last;
    ChannelMgrTrace(PLF_STORE_IN_ORDER,
                    "# Store block InOrder: <timestamp>%d</timestamp>, Block <block>%d</block>, <lastack>%d</lastack>, "
                    "NextByte <nextbyte>%d</nextbyte>",
                    (int)now, (int)b, (int)r->dwLastAck, (int)r->dwNextByte);
    if (pPkg[1] & PTF_FIRSTPACKAGE) {
        if (r->dwNextByte != 0) {
            ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Unexpected flag PTF_FIRSTPACKAGE for block nr "
                            "<block>%d<block>",
                            (int)b);
            return 0;
        }
        if (ulSize < L4_DATA_HEADER_FIRST) {
            ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Invalid package size <size>%d</size> for the first "
                            "package",
                            (int)ulSize);
            return 0;
        }
        r->dwMsgSize = L4GetLe32(pPkg + 12);
        r->dwMsgChecksum = L4GetLe32(pPkg + 16);
        if (r->dwMsgSize > pCh->dwCommBufferSize) {
            ChannelMgrDebug("L4Base->StoreInOrderDataChecked: Message size <size>%d</size> exceeds communication "
                            "buffer",
                            (int)r->dwMsgSize);
            return 0;
        }
        header = L4_DATA_HEADER_FIRST;
    } else {
        if (r->dwNextByte == 0) {
            ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Expected flag PTF_FIRSTPACKAGE not set for block nr "
                            "<block>%d</block>",
                            (int)b);
            return 0;
        }
        header = L4_DATA_HEADER;
    }
    len = ulSize - header;
    if (!((ulSize == pCh->wMaxBlockSize && (RTS_UI64)r->dwNextByte + len <= r->dwMsgSize) ||
          (RTS_UI64)r->dwNextByte + len == r->dwMsgSize)) {
        ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Block <block>%d</block> has wrong size <size>%d</size>",
                        (int)b, (int)ulSize);
        return 0;
    }
    memcpy(pCh->pReceiveBuffer + r->dwNextByte, pPkg + header, len);

    t = now;
    prev = Entry(pCh, b - 1);
    if (Holds(prev, b - 1, BIF_RECEIVED)) {
        if (b - 1 > r->dwLastAck)
            t = prev->dwTimeStamp;
        memset(prev, 0, sizeof *prev);
    }
    start = r->dwNextByte;
    r->dwLastBlock++;
    r->dwNextByte += len;

    for (k = b + 1;; k++) {
        BLOCKINFO *e = Entry(pCh, k);
        BLOCKINFO *before;
        if (!Holds(e, k, BIF_RECEIVED))
            break;
        if (e->dwStartByte < r->dwNextByte) {
            ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Fatal error - startbyte of out of order block overlaps "
                            "with data of previous received block");
            break;
        }
        if (e->dwStartByte > r->dwNextByte)
            memmove(pCh->pReceiveBuffer + r->dwNextByte, pCh->pReceiveBuffer + e->dwStartByte, e->wLength);
        start = r->dwNextByte;
        r->dwLastBlock++;
        r->dwNextByte += e->wLength;
        if ((RTS_I32)(e->dwTimeStamp - t) < 0)
            t = e->dwTimeStamp;
        before = Entry(pCh, k - 1);
        if (Holds(before, k - 1, BIF_RECEIVED))
            memset(before, 0, sizeof *before);
        ChannelMgrTrace(PLF_MERGE,
                        "# Compress block: Block nr <block>%d</block>, LastBlock <lastblock>%d</lastblock>, LastAck "
                        "<lastack>%d</lastack>",
                        (int)k, (int)r->dwLastBlock, (int)r->dwLastAck);
        if (r->dwNextByte > r->dwMsgSize) {
            ChannelMgrDebug("L4Base-StoreInOrderDataChecked: Block <block>%d</block> exceeds message size "
                            "<size>%d</size>",
                            (int)k, (int)r->dwMsgSize);
            k++;
            break;
        }
    }
    last = Entry(pCh, k - 1);
    last->dwBlockNr = k - 1;
    last->dwStartByte = start;
    last->wFlags = BIF_RECEIVED;
    last->wLength = (RTS_UI16)(r->dwNextByte - start);
    last->dwTimeStamp = t;
    return 1;
}

/* Under the lock. */
static void StoreOutOfOrderDataChecked(CHANNELBUFFER *pCh, const RTS_UI8 *pPkg, RTS_UI32 ulSize, RTS_UI32 b)
{
    CHANNELRECEIVESTATE *r = &pCh->recState;
    RTS_UI32 len = ulSize - L4_DATA_HEADER;
    RTS_UI64 gap = (RTS_UI64)b - r->dwLastBlock - 1;
    RTS_UI64 position = r->dwNextByte + gap * (RTS_UI64)(pCh->wMaxBlockSize - L4_DATA_HEADER);
    BLOCKINFO *e;
    ChannelMgrTrace(PLF_STORE_OUT_OF_ORDER,
                    "# Store block OutOfOrder: Block <block>%d</block>, LastBlock <lastblock>%d</lastblock>, LastAck "
                    "<lastack>%d</lastack>",
                    (int)b, (int)r->dwLastBlock, (int)r->dwLastAck);
    if (pPkg[1] & PTF_FIRSTPACKAGE)
        ChannelMgrDebug("L4Base-StoreOutOfOrderDataChecked: Unexpected flag PTF_FIRSTPACKAGE for block nr "
                        "<block>%d</block>",
                        (int)b);
    if (r->dwNextByte == 0)
        position -= L4_DATA_HEADER_FIRST - L4_DATA_HEADER;
    if (gap + 2 > pCh->wNumBlockBuffers) {
        ChannelMgrDebug("L4Base-StoreOutOfOrderDataChecked: Sender exceeded window of <blocks>%d<blocks> "
                        "unacknowledged blocks",
                        (int)pCh->wNumBlockBuffers);
        return;
    }
    if (r->dwNextByte == 0) {
        if (position + len > pCh->dwCommBufferSize) {
            ChannelMgrDebug("L4Base-StoreOutOfOrderDataChecked: Block <block>%d</block> data exceeds the channel "
                            "buffer <size>%d</size>",
                            (int)b, (int)ulSize);
            return;
        }
    } else if (!((ulSize == pCh->wMaxBlockSize && position + len <= r->dwMsgSize) ||
                 position + len == r->dwMsgSize)) {
        ChannelMgrDebug("L4Base-StoreOutOfOrderDataChecked: Block <block>%d</block> has wrong size <size>%d</size>",
                        (int)b, (int)ulSize);
        return;
    }
    memcpy(pCh->pReceiveBuffer + position, pPkg + L4_DATA_HEADER, len);
    e = Entry(pCh, b);
    e->dwBlockNr = b;
    e->dwStartByte = (RTS_UI32)position;
    e->dwTimeStamp = SysTimeGetMs();
    e->wFlags = BIF_RECEIVED;
    e->wLength = (RTS_UI16)len;
}

/* Under the lock; 1 when a message is complete. */
static int HandleL4DataPackage(CHANNELBUFFER *pCh, const RTS_UI8 *pPkg, RTS_UI32 ulSize)
{
    CHANNELRECEIVESTATE *r = &pCh->recState;
    RTS_UI32 b = L4GetLe32(pPkg + 4);
    if (b <= r->dwLastBlock) {
        r->dwLastAck = b - 1;
        ChannelMgrTrace(PLF_DUPLICATE,
                        "Received duplicate of block <block>%d</block>, last ack=<lastack>%d</lastack>, ts=<ts>%d</ts>",
                        (int)b, (int)r->dwLastAck, (int)SysTimeGetMs());
        return 0;
    }
    if (Flags(pCh) & CHF_SENDMODE) {
        ChannelMgrDebug("Received block <block>%d</block> while in sendmode. Dropping package. (Last "
                        "ack=<lastack>%d</lastack>, ts=<ts>%d</ts>)",
                        (int)b, (int)r->dwLastAck, (int)SysTimeGetMs());
        return 0;
    }
    if (b == r->dwLastBlock + 1) {
        if (StoreInOrderDataChecked(pCh, pPkg, ulSize, b) && r->dwNextByte == r->dwMsgSize) {
            SetFlagBit(pCh, CHF_SENDMODE_BIT, 1);
            return 1;
        }
        return 0;
    }
    StoreOutOfOrderDataChecked(pCh, pPkg, ulSize, b);
    return 0;
}

static RTS_RESULT HandleL4Data(PEERADDRESS addrSender, PROTOCOL_DATA_UNIT pdu, RTS_UI8 byType)
{
    const CHANNELMGR_CLIENT_CALLS *pClient = ChannelMgrClient();
    const RTS_UI8 *p = pdu.pData;
    CHANNELBUFFER *pCh = NULL;
    RTS_UI32 now = SysTimeGetMs();
    int complete = 0;
    PROTOCOL_DATA_UNIT message = {NULL, 0};
    RTS_UI32 checksum = 0;
    switch (byType) {
    case L4_DATA:
        if (pdu.ulCount < L4_DATA_HEADER)
            return ERR_FAILED;
        break;
    case L4_ACKNOWLEDGE:
        if (pdu.ulCount < L4_ACK_SIZE)
            return ERR_FAILED;
        break;
    case L4_KEEPALIVE:
        if (pdu.ulCount < L4_KEEPALIVE_SIZE)
            return ERR_FAILED;
        break;
    default:
        LogAdd(NULL, CMPID_CmpChannelMgr, LOG_DEBUG, 1, 0,
               "L4Base-HandleL4Data: Unexpected package type <type>%d</type>", (int)byType);
        return ERR_FAILED;
    }
    if (p[1] & PTF_FROMCLIENT)
        return ERR_FAILED; /* meant for a server end; this node has none */
    if (pClient == NULL || pClient->pfGetChannel(addrSender, L4GetLe16(p + 2), &pCh) != 0 || pCh == NULL)
        return ERR_FAILED;

    ChannelMgrLock();
    pCh->recState.dwLastTime = now;
    switch (byType) {
    case L4_DATA:
        ChannelMgrTrace(PLF_RECEIVED, "%9d: --> Blk [%d] received, Ack [%d]", (int)now, (int)L4GetLe32(p + 4),
                        (int)L4GetLe32(p + 8));
        HandleAcknowledge(pCh, L4GetLe32(p + 8), p[1]);
        complete = HandleL4DataPackage(pCh, p, pdu.ulCount);
        if (complete) {
            message.pData = pCh->pReceiveBuffer;
            message.ulCount = pCh->recState.dwMsgSize;
            checksum = pCh->recState.dwMsgChecksum;
        }
        break;
    case L4_ACKNOWLEDGE:
        ChannelMgrTrace(PLF_RECEIVED, "%9d: --> Ack [%d] received", (int)now, (int)L4GetLe32(p + 4));
        HandleAcknowledge(pCh, L4GetLe32(p + 4), p[1]);
        break;
    default:
        ChannelMgrTrace(PLF_RECEIVED, "%9d: --> Keepalive received", (int)now);
        break;
    }
    ChannelMgrUnlock();

    if (complete) {
        if (Crc32(message.pData, message.ulCount) == checksum)
            pClient->pfMessageReceived(pCh, message);
        else
            pClient->pfChannelError(pCh, ERR_CHANNEL_CHECKSUM);
    }
    SendNextBlocks(pCh, NULL);
    pClient->pfReleaseChannel(pCh);
    return ERR_OK;
}

RTS_RESULT ChannelMgrHandleData(RTS_HANDLE hRouter, RTS_HANDLE hNetworkInterface, RTS_UI8 byServiceId,
                                RTS_UI8 byMessageId, PEERADDRESS addrSender, PEERADDRESS addrReceiver,
                                PROTOCOL_DATA_UNIT pduData, RTS_RESULT nRouterError)
{
    const CHANNELMGR_CLIENT_CALLS *pClient = ChannelMgrClient();
    RTS_UI8 *p = pduData.pData;
    (void)hNetworkInterface;
    (void)byServiceId;
    (void)byMessageId;
    (void)addrReceiver;
    (void)nRouterError;
    if (p == NULL || pduData.ulCount < 2)
        return ERR_ROUTER_MALFORMED;
    if (addrSender.type == AT_RELATIVE)
        return ERR_FAILED;
    if (p[0] & 0x80) {
        RTS_UI32 received, computed;
        if (pduData.ulCount < L4_META_HEADER)
            return ERR_ROUTER_MALFORMED;
        received = L4GetLe32(p + 4);
        memset(p + 4, 0, 4);
        computed = Crc32(p, pduData.ulCount);
        L4PutLe32(p + 4, computed);
        if (computed != received)
            return ERR_ROUTER_MALFORMED;
        if ((p[0] & 0xC0) == 0xC0)
            return ERR_OK;
        if (g_chm.bClientEnabled && pClient != NULL)
            pClient->pfHandleMetaResponse(hRouter, addrSender, pduData);
        return ERR_OK;
    }
    HandleL4Data(addrSender, pduData, p[0]);
    return ERR_OK;
}

/* ---- sending ---- */

RTS_RESULT NetworkSendMessage(CHANNELBUFFER *pChBuffer, PROTOCOL_DATA_UNIT pduData)
{
    RTS_UI32 crc;
    RTS_RESULT r = ERR_OK;
    BLOCKINFO *e;
    /* No block would ever carry an empty message: the channel would stay sending for good. */
    if (pChBuffer == NULL || pduData.pData == NULL || pduData.ulCount == 0)
        return ERR_PARAMETER;
    crc = Crc32(pduData.pData, pduData.ulCount);
    ChannelMgrLock();
    if (!(Flags(pChBuffer) & CHF_SENDMODE) || pChBuffer->pSendBuffer != NULL)
        r = ERR_CHANNEL_NOT_READY;
    else if (pduData.ulCount > pChBuffer->dwCommBufferSize)
        r = ERR_CHANNEL_MSG_TOO_LARGE;
    else {
        e = Entry(pChBuffer, pChBuffer->recState.dwLastBlock);
        if (Holds(e, pChBuffer->recState.dwLastBlock, BIF_RECEIVED))
            memset(e, 0, sizeof *e);
        pChBuffer->pSendBuffer = pduData.pData;
        pChBuffer->sendState.dwMsgSize = pduData.ulCount;
        pChBuffer->sendState.dwNextByte = 0;
        pChBuffer->sendState.dwMsgChecksum = crc;
    }
    ChannelMgrUnlock();
    if (r == ERR_OK)
        SendNextBlocks(pChBuffer, NULL);
    return r;
}

/* Under the lock. */
static void UpdateWindowSize(CHANNELBUFFER *pCh, int bRetransmission)
{
    RTS_UI32 now = SysTimeGetMs();
    if (pCh->wGoodCWndCount == CHANNELMGR_WINDOW_FROZEN && now - pCh->dwCWndFreezeTime > CHANNELMGR_FREEZE_MS) {
        pCh->wGoodCWndCount = 2;
        pCh->wCWndCheckCount = 0;
    }
    if (!bRetransmission) {
        if (pCh->wCWndCheckCount >= 3u * pCh->wCWnd && pCh->wGoodCWndCount != CHANNELMGR_WINDOW_FROZEN) {
            pCh->wCWndCheckCount = 0;
            pCh->wLastCWnd = pCh->wCWnd;
            if (pCh->wCWnd < CHANNELMGR_MAX_WINDOW)
                pCh->wCWnd++;
        }
    } else if (pCh->wCWndCheckCount >= pCh->wCWnd) {
        pCh->wCWndCheckCount = 0;
        if (pCh->wGoodCWndCount == 2 && pCh->wLastCWnd == pCh->wGoodCWnd) {
            pCh->wGoodCWndCount = CHANNELMGR_WINDOW_FROZEN;
            pCh->wCWnd = pCh->wGoodCWnd;
            pCh->dwCWndFreezeTime = now;
        } else {
            if (pCh->wGoodCWndCount == CHANNELMGR_WINDOW_FROZEN || pCh->wLastCWnd == 1) {
                pCh->wGoodCWndCount = 0;
                pCh->wGoodCWnd = 0;
            } else if (pCh->wLastCWnd == pCh->wGoodCWnd) {
                pCh->wGoodCWndCount++;
            } else {
                pCh->wGoodCWndCount = 1;
                pCh->wGoodCWnd = pCh->wLastCWnd;
            }
            pCh->wLastCWnd = pCh->wCWnd;
            pCh->wCWnd = (RTS_UI16)((pCh->wCWnd + 1) / 2);
            if (pCh->wCWnd < 1)
                pCh->wCWnd = 1;
        }
    }
    pCh->wCWndCheckCount++;
}

/* Under the lock: the block to send next, or 0. */
static RTS_UI32 FindNextBlockToSendChecked(CHANNELBUFFER *pCh, RTS_UI32 *pdwStartByte, int *pbRetransmission)
{
    CHANNELSENDSTATE *s = &pCh->sendState;
    RTS_UI32 now = SysTimeGetMs();
    if (pCh->pSendBuffer == NULL)
        return 0;
    if (s->dwNextAck < s->dwNextBlock) {
        BLOCKINFO *e = Entry(pCh, s->dwNextAck);
        if (Holds(e, s->dwNextAck, BIF_SENT) && now - e->dwTimeStamp > pCh->dwRTO) {
            e->wFlags |= BIF_RETRANSMITTED;
            *pdwStartByte = e->dwStartByte;
            *pbRetransmission = 1;
            return s->dwNextAck;
        }
    }
    if (s->dwNextBlock - s->dwNextAck < pCh->wCWnd && s->dwNextByte < s->dwMsgSize) {
        *pdwStartByte = s->dwNextByte;
        *pbRetransmission = 0;
        return s->dwNextBlock;
    }
    return 0;
}

/* Under the lock: 0, or 1 and 2 as failures. */
static RTS_RESULT PrepareBlockChecked(CHANNELBUFFER *pCh, RTS_UI32 dwBlock, RTS_UI32 dwStartByte, RTS_UI8 *pBuffer,
                                      RTS_UI32 ulBufferSize, RTS_UI32 *pulPkgSize, RTS_UI32 *pulDataSize)
{
    RTS_UI32 header = dwStartByte == 0 ? L4_DATA_HEADER_FIRST : L4_DATA_HEADER;
    RTS_UI32 capacity = pCh->wMaxBlockSize > header ? pCh->wMaxBlockSize - header : 0;
    RTS_UI32 data;
    BLOCKINFO *e;
    if (capacity == 0) {
        ChannelMgrDebug("L4Base-PrepareBlock: Invalid ulSendSize (<maxblock>%hu</maxblock>, <msgsize>%lu</msgsize>, "
                        "<startbyte>%lu</startbyte>)",
                        pCh->wMaxBlockSize, (unsigned long)pCh->sendState.dwMsgSize, (unsigned long)dwStartByte);
        return ERR_FAILED;
    }
    if (dwStartByte >= pCh->sendState.dwMsgSize) {
        ChannelMgrDebug("L4Base-PrepareBlock: <startbyte>%lu</startbyte> is greater then the message size "
                        "<size>%lu</size>",
                        (unsigned long)dwStartByte, (unsigned long)pCh->sendState.dwMsgSize);
        return ERR_FAILED;
    }
    data = pCh->sendState.dwMsgSize - dwStartByte;
    if (data > capacity)
        data = capacity;
    if (data + header > ulBufferSize) {
        ChannelMgrDebug("L4Base-PrepareBlock: BufferSize <buffersize>%lu</buffersize> to small for send size "
                        "<sendsize>%lu</sendsize>",
                        (unsigned long)ulBufferSize, (unsigned long)(data + header));
        return ERR_PARAMETER;
    }
    pBuffer[0] = L4_DATA;
    pBuffer[1] = (RTS_UI8)(((Flags(pCh) & CHF_SERVER) ? 0 : PTF_FROMCLIENT) | (dwStartByte == 0 ? PTF_FIRSTPACKAGE : 0));
    L4PutLe16(pBuffer + 2, pCh->wChannelId);
    L4PutLe32(pBuffer + 4, dwBlock);
    L4PutLe32(pBuffer + 8, pCh->recState.dwLastBlock);
    if (dwStartByte == 0) {
        L4PutLe32(pBuffer + 12, pCh->sendState.dwMsgSize);
        L4PutLe32(pBuffer + 16, pCh->sendState.dwMsgChecksum);
    }
    memcpy(pBuffer + header, pCh->pSendBuffer + dwStartByte, data);
    e = Entry(pCh, dwBlock);
    e->dwBlockNr = dwBlock;
    e->dwStartByte = dwStartByte;
    e->wFlags = (RTS_UI16)((Holds(e, dwBlock, BIF_SENT) ? e->wFlags : 0) | BIF_SENT);
    e->wLength = (RTS_UI16)data;
    e->dwTimeStamp = SysTimeGetMs();
    *pulPkgSize = data + header;
    *pulDataSize = data;
    return ERR_OK;
}

/* Under the lock. */
static int OutstandingAckChecked(CHANNELBUFFER *pCh)
{
    CHANNELRECEIVESTATE *r = &pCh->recState;
    BLOCKINFO *e;
    RTS_UI32 now, age;
    if (r->dwLastAck == r->dwLastBlock)
        return 0;
    if (r->dwLastBlock - r->dwLastAck >= 2) {
        ChannelMgrTrace(PLF_ACK_PKG, "# ACK (PKGTRIGGER): <lastrecv>%d</lastrecv>, <lastack>%d</lastack>",
                        (int)r->dwLastBlock, (int)r->dwLastAck);
        return 1;
    }
    e = Entry(pCh, r->dwLastBlock);
    now = SysTimeGetMs();
    age = now - e->dwTimeStamp;
    if (Holds(e, r->dwLastBlock, BIF_RECEIVED) && age >= CHANNELMGR_ACK_DELAY_MS) {
        ChannelMgrTrace(PLF_ACK_TIMEOUT, "# ACK (Timeout): <timestamp>%d</timestamp>, <time>%d</time>", (int)now,
                        (int)age);
        return 1;
    }
    return 0;
}

enum { PKG_NONE, PKG_BLOCK, PKG_ACK, PKG_KEEPALIVE };

/* Sends at most one package; *pbCallAgain after a new data block went out. */
static void SendNextBlocksInternal(CHANNELBUFFER *pCh, int *pbCallAgain)
{
    RTS_UI8 pkg[ROUTER_MAX_PACKAGE_SIZE];
    ADDRESSCOMPONENT peerCopy[15];
    PEERADDRESS peer;
    RTS_HANDLE hRouter;
    PROTOCOL_DATA_UNIT pdu = {pkg, 0};
    RTS_UI32 now = SysTimeGetMs();
    RTS_UI32 block = 0, startByte = 0, dataSize = 0, oldNextByte = 0, oldNextBlock = 0, previousTime, ack = 0;
    int retransmission = 0, kind = PKG_NONE;
    RTS_RESULT r;
    *pbCallAgain = 0;

    ChannelMgrLock();
    if (Flags(pCh) & CHF_SENDMODE) {
        block = FindNextBlockToSendChecked(pCh, &startByte, &retransmission);
        if (block != 0 && PrepareBlockChecked(pCh, block, startByte, pkg, sizeof pkg, &pdu.ulCount, &dataSize) ==
                              ERR_OK) {
            kind = PKG_BLOCK;
            oldNextByte = pCh->sendState.dwNextByte;
            oldNextBlock = pCh->sendState.dwNextBlock;
            if (!retransmission) {
                pCh->sendState.dwNextByte += dataSize;
                pCh->sendState.dwNextBlock = block + 1;
            }
            if (!__atomic_load_n(&g_chm.bDisableCWndCalculation, __ATOMIC_RELAXED))
                UpdateWindowSize(pCh, retransmission);
            ack = pCh->recState.dwLastBlock;
            pCh->recState.dwLastAck = ack;
        }
    }
    if (kind == PKG_NONE && OutstandingAckChecked(pCh)) {
        kind = PKG_ACK;
        ack = pCh->recState.dwLastBlock;
        pkg[0] = L4_ACKNOWLEDGE;
        pkg[1] = (Flags(pCh) & CHF_SERVER) ? 0 : PTF_FROMCLIENT;
        L4PutLe16(pkg + 2, pCh->wChannelId);
        L4PutLe32(pkg + 4, ack);
        pdu.ulCount = L4_ACK_SIZE;
        pCh->recState.dwLastAck = ack;
    }
    if (kind == PKG_NONE && now - pCh->sendState.dwLastTime >= CHANNELMGR_KEEPALIVE_MS) {
        kind = PKG_KEEPALIVE;
        pkg[0] = L4_KEEPALIVE;
        pkg[1] = (Flags(pCh) & CHF_SERVER) ? 0 : PTF_FROMCLIENT;
        L4PutLe16(pkg + 2, pCh->wChannelId);
        pdu.ulCount = L4_KEEPALIVE_SIZE;
    }
    if (kind == PKG_NONE) {
        ChannelMgrUnlock();
        return;
    }
    peer = PeerOf(pCh, peerCopy);
    hRouter = pCh->hRouter;
    previousTime = pCh->sendState.dwLastTime;
    pCh->sendState.dwLastTime = now;
    ChannelMgrUnlock();

    r = RouterSend2(hRouter, peer, PID_LAYER4, 0, RPRIO_NORMAL, pdu, 0);
    if (r != ERR_OK) {
        ChannelMgrLock();
        pCh->sendState.dwLastTime = previousTime;
        if (r == ERR_NOBUFFER && kind == PKG_BLOCK && !retransmission) {
            pCh->sendState.dwNextByte = oldNextByte;
            pCh->sendState.dwNextBlock = oldNextBlock;
        }
        ChannelMgrUnlock();
        if (r == ERR_MSGSIZE)
            ChannelMgrDebug("L4Base-CheckSendBuffer: Router refused package (ERR_MSGSIZE)");
        return;
    }
    switch (kind) {
    case PKG_BLOCK:
        *pbCallAgain = !retransmission;
        ChannelMgrTrace(PLF_SENT, "%9d: <-- Blk [%d] sent, Ack [%d]", (int)now, (int)block, (int)ack);
        break;
    case PKG_ACK:
        ChannelMgrTrace(PLF_SENT, "%9d: <-- Ack [%d] sent", (int)now, (int)ack);
        break;
    default:
        ChannelMgrTrace(PLF_SENT, "%9d: <-- Keepalive sent", (int)now);
        break;
    }
}

void (*g_chmPumpDoneSeam)(CHANNELBUFFER *pCh);

/* One thread pumps a channel at a time. A caller that finds the pump busy leaves a request
 * (CHF_PUMP_AGAIN) before it tries; the pump takes the request before each round and looks
 * for one after letting the channel go, so a request made between its last pass and its
 * leaving is served now, not at the next cycle. */
int SendNextBlocks(CHANNELBUFFER *pChBuffer, void *pParam)
{
    RTS_UI32 start;
    int again = 0;
    (void)pParam;
    if (pChBuffer == NULL)
        return 0;
    SetFlagBit(pChBuffer, CHF_PUMP_AGAIN_BIT, 1);
    start = SysTimeGetMs();
    for (;;) {
        /* Another thread pumping this channel: it finds the request and sends for us. */
        if (SysCpuTestAndSetBit(&pChBuffer->wFlags, sizeof pChBuffer->wFlags, CHF_PUMPING_BIT, 1) != ERR_OK)
            return 0;
        while (SysCpuTestAndSetBit(&pChBuffer->wFlags, sizeof pChBuffer->wFlags, CHF_PUMP_AGAIN_BIT, 0) == ERR_OK) {
            do {
                SendNextBlocksInternal(pChBuffer, &again);
            } while (again && SysTimeGetMs() - start <= CHANNELMGR_PUMP_BUDGET_MS);
        }
        if (g_chmPumpDoneSeam != NULL)
            g_chmPumpDoneSeam(pChBuffer);
        SetFlagBit(pChBuffer, CHF_PUMPING_BIT, 0);
        if (!(Flags(pChBuffer) & CHF_PUMP_AGAIN))
            return 0;
    }
}

/* ---- the channel time-out ---- */

static void FormatPeer(const CHANNELBUFFER *pCh, char *pszOut, RTS_SIZE size)
{
    RTS_SIZE at = 0;
    int i;
    pszOut[0] = '\0';
    for (i = 0; i < pCh->ucAddrPeerLen && i < 15; i++) {
        int n = snprintf(pszOut + at, size - at, "%s%02x%02x", i ? ":" : "", pCh->addrPeer[i].b[0],
                         pCh->addrPeer[i].b[1]);
        if (n < 0) {
            snprintf(pszOut, size, "INVALID");
            return;
        }
        if ((RTS_SIZE)n >= size - at)
            return;
        at += (RTS_SIZE)n;
    }
}

int CyclicCheck(CHANNELBUFFER *pChBuffer, void *pParam)
{
    const CHANNELMGR_CLIENT_CALLS *pClient = ChannelMgrClient();
    RTS_UI32 now = SysTimeGetMs();
    RTS_UI32 last;
    int expired;
    char address[76];
    (void)pParam;
    if (pChBuffer == NULL)
        return 0;
    ChannelMgrLock();
    last = pChBuffer->recState.dwLastTime;
    expired = now - last > g_chm.ulChannelTimeoutMs;
    if (expired)
        FormatPeer(pChBuffer, address, sizeof address);
    ChannelMgrUnlock();
    if (!expired)
        return 0;
    LogAdd(NULL, CMPID_CmpChannelMgr, LOG_INFO, ERR_CHANNEL_TIMEOUT, 0,
           "Channel timeout (<curtime>%u</curtime>, <lasttime>%u</lasttime>)", now, last);
    LogAdd(NULL, CMPID_CmpChannelMgr, LOG_INFO, ERR_CHANNEL_TIMEOUT, 0, "Closing connection to <address>%s</address>",
           address);
    return pClient != NULL ? pClient->pfChannelError(pChBuffer, ERR_CHANNEL_TIMEOUT) : ERR_FAILED;
}
