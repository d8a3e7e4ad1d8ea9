/* CmpChannelMgr.h: layer-4 channels over the router (protocol 64): the channel buffer that
 * holds one channel's state, the package layouts, and the operations the channel client
 * drives a channel with.
 *
 * Every multi-byte field of a layer-4 package is little-endian on the wire. A data block has
 * a 20-byte header on the first block of a message (length and CRC-32 of the message) and 12
 * bytes on the others; meta packages (top bit of the type set) carry a CRC-32 over the whole
 * package with bytes 4 to 7 zeroed.
 *
 * The channel client sits above: it registers the calls this component needs of it with
 * ChannelMgrSetClientCalls, so links point down only. */
#ifndef CMPCHANNELMGR_H
#define CMPCHANNELMGR_H

#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results of the channel layer ---- */
enum
{
    ERR_CHANNEL_REFUSED = 391,        /* open refused by the server (result 1) */
    ERR_CHANNEL_REFUSED_2 = 400,      /* open refused by the server (result 2) */
    ERR_CHANNEL_UNKNOWN_HANDLE = 417, /* status of an unknown channel */
    ERR_CHANNEL_TIMEOUT = 418,        /* open unanswered or peer silent */
    ERR_CHANNEL_BUFFER_SIZE = 419,    /* server reserved more than asked */
    ERR_CHANNEL_CHECKSUM = 420,       /* reply with a wrong CRC-32 */
    ERR_CHANNEL_NOT_READY = 421,      /* not in send mode, or a message is still being sent */
    ERR_CHANNEL_MSG_TOO_LARGE = 425,  /* message above the communication buffer */
    ERR_CHANNEL_NO_MEMORY = 426       /* no memory for the channel */
};

/* ---- package types and flags ---- */
#define L4_DATA 1u
#define L4_ACKNOWLEDGE 2u
#define L4_KEEPALIVE 3u
#define L4_OPEN_RESPONSE 0x83u
#define L4_CLOSE_NOTICE 0x84u
#define L4_OPEN_REQUEST 0xC3u
#define L4_CLOSE_REQUEST 0xC4u
#define L4_META_VERSION 0x0101u

#define PTF_FIRSTPACKAGE 0x01u
#define PTF_MISSING 0x02u /* the peer asks for a missing package */
#define PTF_FROMCLIENT 0x80u

#define L4_DATA_HEADER_FIRST 20u
#define L4_DATA_HEADER 12u
#define L4_ACK_SIZE 8u
#define L4_KEEPALIVE_SIZE 4u
#define L4_META_HEADER 8u
#define L4_OPEN_REQUEST_SIZE 20u
#define L4_OPEN_RESPONSE_SIZE 24u
#define L4_OPEN_RESPONSE_OLD_SIZE 20u
#define L4_CLOSE_SIZE 12u

/* Little-endian fields of layer-4 packages, read and written byte by byte on any host. */
static inline RTS_UI16 L4GetLe16(const RTS_UI8 *p)
{
    return (RTS_UI16)(p[0] | (p[1] << 8));
}

static inline RTS_UI32 L4GetLe32(const RTS_UI8 *p)
{
    return (RTS_UI32)p[0] | ((RTS_UI32)p[1] << 8) | ((RTS_UI32)p[2] << 16) | ((RTS_UI32)p[3] << 24);
}

static inline void L4PutLe16(RTS_UI8 *p, RTS_UI16 v)
{
    p[0] = (RTS_UI8)v;
    p[1] = (RTS_UI8)(v >> 8);
}

static inline void L4PutLe32(RTS_UI8 *p, RTS_UI32 v)
{
    L4PutLe16(p, (RTS_UI16)v);
    L4PutLe16(p + 2, (RTS_UI16)(v >> 16));
}

/* The wire layout is written byte by byte; only the meta header is handed around as a record. */
typedef struct tagL4METAPACKAGE
{
    RTS_UI8 byPkgType;
    RTS_UI8 byFlags;
    RTS_UI16 wVersion;
    RTS_UI32 dwChecksum;
} L4METAPACKAGE;

/* ---- the channel buffer ---- */

/* Channel flags (wFlags). 0x02, 0x08 and 0x10 change only through SysCpuTestAndSetBit. */
#define CHF_SERVER 0x01u
#define CHF_SENDMODE 0x02u
#define CHF_RELATIVE 0x04u
#define CHF_PUMPING 0x08u
#define CHF_PUMP_AGAIN 0x10u
#define CHF_SENDMODE_BIT 1
#define CHF_PUMPING_BIT 3
#define CHF_PUMP_AGAIN_BIT 4

/* Ring entry flags */
#define BIF_SENT 0x1u
#define BIF_RECEIVED 0x2u
#define BIF_RETRANSMITTED 0x4u

typedef struct tagBLOCKINFO
{
    RTS_UI32 dwTimeStamp;
    RTS_UI32 dwStartByte;
    RTS_UI32 dwBlockNr;
    RTS_UI16 wLength;
    RTS_UI16 wFlags;
} BLOCKINFO;

typedef struct tagCHANNELSENDSTATE
{
    RTS_UI32 dwNextByte;
    RTS_UI32 dwNextAck;
    RTS_UI32 dwNextBlock;
    RTS_UI32 dwMsgSize;
    RTS_UI32 dwMsgChecksum;
    RTS_UI32 dwLastTime;
} CHANNELSENDSTATE;

typedef struct tagCHANNELRECEIVESTATE
{
    RTS_UI32 dwNextByte;
    RTS_UI32 dwLastAck;
    RTS_UI32 dwLastBlock;
    RTS_UI32 dwMsgSize;
    RTS_UI32 dwMsgChecksum;
    RTS_UI32 dwLastTime;
} CHANNELRECEIVESTATE;

/* One contiguous block: this header, wNumBlockBuffers ring entries from blockBuffer on, then
   the receive buffer of dwCommBufferSize bytes. The sizing counts the header as
   offsetof(CHANNELBUFFER, blockBuffer) and each entry as sizeof(BLOCKINFO). */
typedef struct tagCHANNELBUFFER
{
    RTS_UI8 ucAddrOffset;
    RTS_UI8 ucAddrPeerLen;
    ADDRESSCOMPONENT addrPeer[15];
    RTS_UI16 wChannelId;
    RTS_HANDLE hRouter;
    RTS_UI32 dwCommBufferSize;
    RTS_UI16 wNumBlockBuffers;
    RTS_UI16 wMaxBlockSize;
    RTS_UI16 wFlags;
    RTS_UI16 wCWnd;
    RTS_UI16 wCWndCheckCount;
    RTS_UI16 wLastCWnd;
    RTS_UI16 wGoodCWnd;
    RTS_UI16 wGoodCWndCount;
    RTS_UI32 dwCWndFreezeTime;
    RTS_UI32 dwRTT;
    RTS_UI32 dwRTO;
    RTS_UI8 *pReceiveBuffer;
    const RTS_UI8 *pSendBuffer;
    CHANNELSENDSTATE sendState;
    CHANNELRECEIVESTATE recState;
    BLOCKINFO blockBuffer[1];
} CHANNELBUFFER;

#define CHANNELBUFFER_HEADER_SIZE (offsetof(CHANNELBUFFER, blockBuffer))

/* Progress states of NetworkGetStatus */
#define NETWORK_STATUS_READY 1u
#define NETWORK_STATUS_SENDING 16u
#define NETWORK_STATUS_RECEIVING 17u
#define NETWORK_STATUS_WAITING 4096u

/* The shape of the per-channel operations run over every channel. */
typedef int (*PFCHANNELHANDLER)(CHANNELBUFFER *pChBuffer, void *pParam);

/* What the channel manager calls of the channel client. */
typedef struct tagCHANNELMGR_CLIENT_CALLS
{
    int (*pfGetChannel)(PEERADDRESS addrPeer, RTS_UI16 wChannelId, CHANNELBUFFER **ppChBuffer);
    int (*pfReleaseChannel)(CHANNELBUFFER *pChBuffer);
    int (*pfMessageReceived)(CHANNELBUFFER *pChBuffer, PROTOCOL_DATA_UNIT pduData);
    int (*pfChannelError)(CHANNELBUFFER *pChBuffer, int nError);
    int (*pfHandleMetaResponse)(RTS_HANDLE hRouter, PEERADDRESS addrSender, PROTOCOL_DATA_UNIT pduData);
    void (*pfForEachChannel)(PFCHANNELHANDLER pfChannelHandler, void *pParam);
} CHANNELMGR_CLIENT_CALLS;

/* The record stays the caller's and must live as long as the process; null removes it. */
void ChannelMgrSetClientCalls(const CHANNELMGR_CLIENT_CALLS *pCalls);
/* The silence in ms after which a channel fails ("ChannelTimeoutMs"). */
RTS_UI32 ChannelMgrGetChannelTimeout(void);

RTS_RESULT NetworkGetChannelInfo(CHANNELBUFFER *pChBuffer, CHANNELBUFFER *pChInfoBuffer, RTS_SIZE *psiBufferLen);
RTS_RESULT NetworkGetStatus(CHANNELBUFFER *pChBuffer, RTS_UI16 *pusStatus, RTS_UI8 *pbyScalingFactor,
                            RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems);
/* The bytes are borrowed until the message is completely acknowledged. An empty message
   gives 2: it would leave the channel sending for good. */
RTS_RESULT NetworkSendMessage(CHANNELBUFFER *pChBuffer, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT NetworkSendMetaPkg(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, L4METAPACKAGE *pMetaPkg, int nPkgSize);
/* The channel's communication buffer size, 0 on failure (also for block sizes of 20 or less). */
RTS_UI32 NetworkInitChannelBuffer2(CHANNELBUFFER *pChBuffer, RTS_HANDLE hRouter, RTS_UI32 dwBufferSize,
                                   RTS_UI16 wChannelId, PEERADDRESS addrSender, RTS_UI8 byChFlags,
                                   RTS_UI32 dwMaxCommBuffer, RTS_UI16 wMaxBlockSize);
RTS_UI32 NetworkInitChannelBuffer(CHANNELBUFFER *pChBuffer, RTS_HANDLE hRouter, RTS_UI32 dwBufferSize,
                                  RTS_UI16 wChannelId, PEERADDRESS addrSender, RTS_UI8 byChFlags,
                                  RTS_UI32 dwMaxCommBuffer);
/* 0 for block sizes of 20 or less. */
RTS_UI32 NetworkGetChBufferSize(RTS_UI32 dwCommBufferSize, RTS_UI16 wMaxBlockSize, int *pnNumBlocks);
RTS_RESULT ChannelMgrHandleData(RTS_HANDLE hRouter, RTS_HANDLE hNetworkInterface, RTS_UI8 byServiceId,
                                RTS_UI8 byMessageId, PEERADDRESS addrSender, PEERADDRESS addrReceiver,
                                PROTOCOL_DATA_UNIT pduData, RTS_RESULT nRouterError);

/* The per-channel operations of the communication cycle. */
int CyclicCheck(CHANNELBUFFER *pChBuffer, void *pParam);
int SendNextBlocks(CHANNELBUFFER *pChBuffer, void *pParam);

#ifdef __cplusplus
}
#endif

/* The eight exported functions, in registration order. */
#define CmpChannelMgr_ITF(X)                                                                                 \
    X(NetworkGetChannelInfo) X(NetworkGetStatus) X(NetworkSendMessage) X(NetworkSendMetaPkg)                  \
    X(NetworkInitChannelBuffer2) X(NetworkInitChannelBuffer) X(NetworkGetChBufferSize) X(ChannelMgrHandleData)

#define CmpChannelMgr_EXT(X)

RTS_DECLARE_COMPONENT(CmpChannelMgr)

#endif /* CMPCHANNELMGR_H */
