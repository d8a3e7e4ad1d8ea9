/* CmpChannelClient.h: the client end of layer-4 channels: open a channel to a node and poll
 * for the outcome, send one request at a time, receive replies and channel errors through a
 * registered application interface, close. Handles are never 0, so 0 means "no channel". */
#ifndef CMPCHANNELCLIENT_H
#define CMPCHANNELCLIENT_H

#include "CmpChannelMgr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The data points into the channel's receive buffer and stays valid until the next send of
   the caller has been completely acknowledged. */
typedef int (*PFCLIENTAPPHANDLEMESSAGE)(RTS_HANDLE hInstance, RTS_UI16 wChannelHandle, PROTOCOL_DATA_UNIT pduData);
/* 418 peer silent, 420 reply checksum wrong, else the error of the server's close notice. */
typedef int (*PFCLIENTAPPONCHANNELERROR)(RTS_HANDLE hInstance, RTS_UI16 wChannelHandle, int nError);

/* Supplied and owned by the caller; only pBase->hInstance is used. A null pointer or one with
   all bits set counts as no interface. */
typedef struct tagICmpChannelClientApp
{
    IBase *pBase;
    PFCLIENTAPPHANDLEMESSAGE IClientAppHandleMessage;
    PFCLIENTAPPONCHANNELERROR IClientAppOnChannelError;
} ICmpChannelClientApp;

RTS_RESULT NetClientUnregisterAppInterface(RTS_UI16 wChannelHandle, ICmpChannelClientApp *pIChannelClientApp);
RTS_RESULT NetClientRegisterAppInterface(RTS_UI16 wChannelHandle, ICmpChannelClientApp *pIChannelClientApp);
int NetClientChannelError(CHANNELBUFFER *pChBuffer, int nError);
int NetClientMessageReceived(CHANNELBUFFER *pChBuffer, PROTOCOL_DATA_UNIT pduData);
void NetClientForEachChannel(PFCHANNELHANDLER pfChannelHandler, void *pParam);
int NetClientHandleMetaResponse(RTS_HANDLE hRouter, PEERADDRESS addrSender, PROTOCOL_DATA_UNIT pduData);
int NetClientReleaseChannel(CHANNELBUFFER *pChBuffer);
int NetClientGetChannel(PEERADDRESS addrPeer, RTS_UI16 wChannelId, CHANNELBUFFER **ppChBuffer);
RTS_RESULT NetClientGetStatus(RTS_UI16 wChannelHandle, RTS_UI16 *pusStatus, RTS_UI8 *pbyScalingFactor,
                              RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems);
int NetClientSend(RTS_UI16 wChannelHandle, PROTOCOL_DATA_UNIT pduData);
int NetClientCloseChannel(RTS_UI16 wChannelHandle);
/* 10 while pending; 0 with the outputs filled; else the final failure. */
int NetClientOpenChannelResult(RTS_UI32 dwRequestId, RTS_UI16 *pwChannelHandle, RTS_UI32 *pdwCommBufferSize,
                               RTS_BOOL *pbBigEndianByteOrder);
/* 10 and the request id when the open request went out. */
int NetClientOpenChannel(PEERADDRESS addrReceiver, RTS_UI32 dwCommBufferSize, RTS_UI32 *pdwReqId);

/* The wait before the first open request is sent; it polls the millisecond tick by default.
   Null restores that. */
typedef void (*PFCHANNELCLIENTWAIT)(RTS_UI32 ulMs);
void ChannelClientSetWait(PFCHANNELCLIENTWAIT pfWait);

#ifdef __cplusplus
}
#endif

/* The thirteen exported functions, in registration order. */
#define CmpChannelClient_ITF(X)                                                                              \
    X(NetClientUnregisterAppInterface) X(NetClientRegisterAppInterface) X(NetClientChannelError)             \
    X(NetClientMessageReceived) X(NetClientForEachChannel) X(NetClientHandleMetaResponse)                    \
    X(NetClientReleaseChannel) X(NetClientGetChannel) X(NetClientGetStatus) X(NetClientSend)                 \
    X(NetClientCloseChannel) X(NetClientOpenChannelResult) X(NetClientOpenChannel)

#define CmpChannelClient_EXT(X)

RTS_DECLARE_COMPONENT(CmpChannelClient)

#endif /* CMPCHANNELCLIENT_H */
