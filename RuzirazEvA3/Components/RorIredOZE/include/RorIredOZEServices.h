/* RorIredOZEServices.h: the certificate services a remote peer calls over a channel: import,
 * export, delete, move and list certificates, list use cases, create a self-signed certificate
 * in the background and poll for its outcome. Requests and replies are bin-tag streams; every
 * reply starts with the result tag. Services that change the store need the dispatcher's
 * access check; without one they answer 25. */
#ifndef RORIREDOZESERVICES_H
#define RORIREDOZESERVICES_H

#include "CmpEventMgr.h"
#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    RTS_UI16 usHeaderTag;
    RTS_UI16 usHeaderLength;
    RTS_UI16 usServiceGroup;
    RTS_UI16 usService;
    RTS_UI32 ulSessionID;
    RTS_UI32 ulServiceLength;
} HEADER_TAG;

typedef struct
{
    RTS_UI8 *pData;
    RTS_UI32 ulCount;
} PROTOCOL_DATA_UNIT;

#define ERR_X509_NO_SERVICE 770u
#define X509_SERVICE_RESULT_TAG 0xFF7Fu
#define X509_OPERATION_SELF_SIGNED 7u

/* 0 lets the channel use the service. */
typedef RTS_RESULT (*PFX509SERVICEACCESSCHECK)(RTS_UI32 ulChannelId, RTS_UI16 usService);
/* The dispatcher's check; null removes it. */
void X509ServiceSetAccessCheck(PFX509SERVICEACCESSCHECK pfCheck);

/* 1 for missing arguments, else 0; the reply's length goes into pduSendBuffer->ulCount (0 for
   no reply). */
RTS_RESULT X509ServiceHandler(RTS_UI32 ulChannelId, HEADER_TAG *pHeaderTag, PROTOCOL_DATA_UNIT pduData,
                              PROTOCOL_DATA_UNIT *pduSendBuffer);
/* A closed channel: its finished status records go at once, pending ones when their job ends. */
RTS_RESULT RemoveChannel(RTS_UI32 ui32ChannelId);
void CBX509ServerChannelClosed(EventParam *pEventParam);
/* Status records alive now; for tests and diagnostics. */
RTS_I32 X509ServiceOperationCount(void);

RTS_RESULT InitX509ServiceHandler(void);
RTS_RESULT ExitX509ServiceHandler(void);

#ifdef __cplusplus
}
#endif

#endif /* RORIREDOZESERVICES_H */
