/* CmpSecureChannel.h: TLS between the services and a channel the caller owns. Every package on
 * the channel is a 24-byte header (tag 0x7557, in the controller's byte order) and the TLS bytes
 * behind it. The caller hands in a send function for outgoing packages and a receive function
 * for decrypted data, and feeds every package that arrives into SecChClientDataReceived. The
 * first send starts the handshake and holds its package back until the handshake is done.
 * A channel belongs to one caller: send and receive are never called at the same time.
 * Only the client side exists; the server functions answer 12. */
#ifndef CMPSECURECHANNEL_H
#define CMPSECURECHANNEL_H

#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    ERR_SECCH_NOT_SECURE = 772,    /* not a secure-channel package; left as received */
    ERR_SECCH_HELD = 421           /* a package is already held back for the handshake */
};

#define SECCH_HEADER_TAG 0x7557u
#define SECCH_HEADER_SIZE 24u

typedef RTS_RESULT (*PFSENDDATA)(PROTOCOL_DATA_UNIT pduData, void *pUserData);
typedef RTS_RESULT (*PFDATARECEIVED)(PROTOCOL_DATA_UNIT pduData, void *pUserData);

typedef struct tagHEADER_TAG_CRYPT
{
    RTS_UI16 ui16HeaderTag;
    RTS_UI16 ui16HeaderLength;
    RTS_UI16 ui16ServiceGroup;
    RTS_UI16 ui16Service;
    RTS_UI32 ui32SessionID;
    RTS_UI32 ui32ServiceLength;
    RTS_UI32 ui32NumBlocks;
    RTS_UI8 ui8MajorVersion;
    RTS_UI8 ui8MinorVersion;
    RTS_UI16 ui16Reserved;
} HEADER_TAG_CRYPT;

/* The server side's channel record; declared, not used. */
typedef struct tagCHANNELINFO
{
    RTS_UI8 ui8AddrOffset;
    RTS_UI8 ui8AddrPeerLen;
    ADDRESSCOMPONENT addrPeer[15];
    RTS_BOOL bAddrRelative;
    RTS_BOOL bSecureChannel;
    RTS_UI32 ui32ChannelHandle;
    RTS_UI32 ui32CommBufferSize;
    RTS_UI32 ui32LastRecvTime;
    RTS_UI32 ui32LastSendTime;
} CHANNELINFO;

/* Plaintext bytes that fit into one package of that size: 0 up to 367. */
RTS_UI32 SecChGetSecureChannelSize(RTS_UI32 ui32ChannelSize);
/* The channel handle, or the invalid handle with the result (2 for a channel of 24 bytes or
   less, 17 out of memory, or the TLS layer's). The handshake starts with the first send. */
RTS_HANDLE SecChClientInit(PFSENDDATA pfSendPDU, void *pSendUserData, PFDATARECEIVED pfDataReceived,
                           void *pReceiveUserData, RTS_HANDLE hTlsContext, RTS_UI32 ui32ChannelSize,
                           RTS_BOOL bPLCBigEndian, RTS_RESULT *pResult);
/* During the handshake the package is held (by reference: keep it until it has gone) and the
   result is TLS's (1555) or the send's; 421 while one is held already. */
RTS_RESULT SecChClientSendData(RTS_HANDLE hSecureChannel, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT SecChClientDataReceived(RTS_HANDLE hSecureChannel, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT SecChClientCleanup(RTS_HANDLE hSecureChannel);

RTS_RESULT SecChServerHandleRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT pduRequest,
                                    PROTOCOL_DATA_UNIT pduReply, RTS_BOOL bFirstCall);
RTS_RESULT SecChServerGetMaxChannels(RTS_UI16 *pui16MaxChannels);
RTS_RESULT SecChServerGetChannelInfoByIndex(RTS_UI16 ui16ChannelIndex, RTS_UI32 *pui32ServerState,
                                            CHANNELINFO *pChInfoBuffer, RTS_I32 *psiBufferLen);
RTS_RESULT SecChServerGetStatus(RTS_UI32 ui32ChannelHandle, RTS_UI16 *pui16Status, RTS_UI8 *pui8ScalingFactor,
                                RTS_I32 *pi32ItemsComplete, RTS_I32 *pi32TotalItems);
RTS_RESULT SecChServerGetRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT **ppduRequest,
                                 PROTOCOL_DATA_UNIT **ppduReplyBuffer);
RTS_RESULT SecChServerFinishRequest(RTS_UI32 ui32ChannelHandle, PROTOCOL_DATA_UNIT pduData);

#ifdef __cplusplus
}
#endif

/* The eleven exported functions, in registration order. */
#define CmpSecureChannel_ITF(X)                                                                              \
    X(SecChClientInit) X(SecChClientSendData) X(SecChClientDataReceived) X(SecChClientCleanup)               \
    X(SecChGetSecureChannelSize) X(SecChServerHandleRequest) X(SecChServerGetMaxChannels)                    \
    X(SecChServerGetChannelInfoByIndex) X(SecChServerGetStatus) X(SecChServerGetRequest)                     \
    X(SecChServerFinishRequest)
#define CmpSecureChannel_EXT(X)
RTS_DECLARE_COMPONENT(CmpSecureChannel)

#endif /* CMPSECURECHANNEL_H */
