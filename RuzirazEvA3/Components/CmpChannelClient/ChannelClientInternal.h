/* State of the channel client (internal): the channel table and the pending open requests,
 * both circular doubly linked lists. */
#ifndef CHANNELCLIENTINTERNAL_H
#define CHANNELCLIENTINTERNAL_H

#include "CmpChannelClient.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CHANNELCLIENT_CMP_NAME "CmpChannelClient"
#define CHANNELCLIENT_OPEN_WAIT_MS 100u
#define CHANNELCLIENT_OPEN_REPEAT_MS 3000u
#define CHANNELCLIENT_OPEN_REPEATS 2

typedef struct tagCCLINK CCLINK;
struct tagCCLINK
{
    CCLINK *pNext;
    CCLINK *pPrev;
};

typedef struct tagCHANNELBUFFERSTATUS
{
    CCLINK link; /* first: the record is its link */
    RTS_UI32 dwRequestId;
    RTS_UI16 wChannelHandle;
    RTS_UI16 wReferences;
    RTS_UI8 bClosing;
    RTS_UI8 bClaimed; /* the opener's reference is held */
    CHANNELBUFFER *pChBuffer;
    ICmpChannelClientApp *pICmpChannelClientApp;
} CHANNELBUFFERSTATUS;

typedef struct tagOPENCHANNEL
{
    RTS_UI32 dwCommBufferSize;
    RTS_UI16 wChannelHandle;
    RTS_UI8 byFlags;
} OPENCHANNEL;

typedef struct tagPENDINGREQUEST
{
    CCLINK link;
    RTS_UI32 dwMasterRequestId;
    RTS_UI32 dwMessageRequestId;
    ADDRESSTYPE addressType;
    RTS_UI16 wAddrOffset;
    RTS_UI16 wAddrLength;
    ADDRESSCOMPONENT addrReceiver[15];
    RTS_UI32 dwTimeStamp;
    RTS_UI32 dwSettledTime; /* when nResult became final */
    RTS_I32 nRetryCounter;
    RTS_I32 nResult;
    RTS_UI8 byType;
    union {
        OPENCHANNEL openChannel;
    } req;
} PENDINGREQUEST;

typedef struct
{
    RTS_HANDLE hSem;
    RTS_UI32 dwLastRequestId;
    RTS_UI16 wLastChannelHandle;
    CCLINK *pChannelBufferList;
    CCLINK *pRequestList;
    /* Handles of the records in the table, so that finding a free one never walks the table
       once per candidate. */
    RTS_UI32 handlesInUse[65536 / 32];
} CHANNELCLIENT_STATE;

extern CHANNELCLIENT_STATE g_ccl;

void ChannelClientLock(void);
void ChannelClientUnlock(void);

/* ---- lists (ChannelClientList.c), under the lock ---- */
void CcAppend(CCLINK **ppHead, CCLINK *pLink);
/* 0 when unlinked; the broken cases are logged and change nothing. */
int CcUnlinkRequest(PENDINGREQUEST *pRequest);
int CcUnlinkChannel(CHANNELBUFFERSTATUS *pStatus);
CHANNELBUFFERSTATUS *CcChannelByHandle(RTS_UI16 wHandle);
CHANNELBUFFERSTATUS *CcChannelByBuffer(const CHANNELBUFFER *pChBuffer);
CHANNELBUFFERSTATUS *CcChannelByIdAndPeer(RTS_UI16 wChannelId, const PEERADDRESS *pPeer);
PENDINGREQUEST *CcRequestById(RTS_UI32 dwId);
/* Drops a reference; a closing record that reaches 0 is unlinked and freed. */
void CcReleaseChannelChecked(CHANNELBUFFERSTATUS *pStatus);
void CcFreeChannel(CHANNELBUFFERSTATUS *pStatus);
RTS_UI32 CcCreateRequestId(void);
RTS_RESULT CcCreateChannelHandle(CHANNELBUFFERSTATUS *pStatus);
void CcLogFatal(int nLine, const char *pszWhat);

/* ---- the periodic discard of uncollected open requests (ChannelClient.c) ---- */
void ChannelClientDiscardStaleRequests(void);
void ChannelClientCloseAll(void);

#ifdef __cplusplus
}
#endif

#endif
