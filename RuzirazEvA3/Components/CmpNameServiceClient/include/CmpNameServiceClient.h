/* CmpNameServiceClient.h: finding controllers on the router network. Requests go out once, as
 * broadcasts (by name, scan) or to one node (by address, by block-driver address); each reply
 * is checked, converted into the record version the caller asked for and handed to its
 * callback. Requests end with their first reply or by time-out (result 5, bComplete 1), which
 * the communication cycle reports, at most one per cycle.
 *
 * Replies call back on the thread that delivered the package, with the router's lock held;
 * time-outs on the communication-cycle thread. */
#ifndef CMPNAMESERVICECLIENT_H
#define CMPNAMESERVICECLIENT_H

#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NS_PKG_RESOLVE_NAME 0xC201u
#define NS_PKG_RESOLVE_ADDRESS 0xC202u
#define NS_PKG_IDENTIFICATION 0xC280u
#define NS_VERSION_REQUEST 0x0400u
#define NS_MAX_REQUESTS 80
#define NS_DEFAULT_SCAN_SECONDS 10

/* The records the callbacks receive: the fixed fields, then the parent address, the strings
   (UTF-16, host order, each with its terminator) and, in the third, the serial number (8-bit,
   terminated) and the OEM data, all directly behind, in host byte order. */
typedef struct tagNODEINFOPACKED
{
    RTS_UI32 ulType;
    RTS_UI16 wMaxChannels;
    RTS_UI8 bIntelByteOrder;
    RTS_UI8 byDummy;
    RTS_UI16 wParentAddrSize;
    RTS_UI16 wNameLength;
    RTS_UI16 wTypeLength;
    ADDRESSCOMPONENT addrParent[1];
} NODEINFOPACKED;

typedef struct tagNODEINFOPACKED2
{
    RTS_UI16 wMaxChannels;
    RTS_UI8 bIntelByteOrder;
    RTS_UI8 byAddrDifference;
    RTS_UI16 wParentAddrSize;
    RTS_UI16 wNodeNameLength;
    RTS_UI16 wDeviceNameLength;
    RTS_UI16 wVendorNameLength;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetVersion;
    ADDRESSCOMPONENT addrParent[1];
} NODEINFOPACKED2;

typedef struct tagNODEINFOPACKED3
{
    RTS_UI16 wMaxChannels;
    RTS_UI8 bIntelByteOrder;
    RTS_UI8 byAddrDifference;
    RTS_UI16 wParentAddrSize;
    RTS_UI16 wNodeNameLength;
    RTS_UI16 wDeviceNameLength;
    RTS_UI16 wVendorNameLength;
    RTS_UI32 ulTargetType;
    RTS_UI32 ulTargetId;
    RTS_UI32 ulTargetVersion;
    RTS_UI32 ulFlags;
    RTS_UI8 bySerialNumberLength;
    RTS_UI8 byOemDataLength;
    RTS_UI8 byBlkDrvType;
    RTS_UI8 byByte;
    RTS_UI32 ulDWord1;
    RTS_UI32 ulDWord2;
    ADDRESSCOMPONENT addrParent[1];
} NODEINFOPACKED3;

/* Result 0 with a node; else (5: time-out, 288: reply too large) an empty node address, a null
   record and version 0. bComplete 1: no further callbacks for this request. */
typedef void (*PFHANDLENSRESPONSE)(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED *pNodeInfo,
                                   RTS_UI16 wVersion, RTS_HANDLE hRequest, RTS_BOOL bComplete);
typedef void (*PFHANDLENSRESPONSE2)(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED2 *pNodeInfo,
                                    RTS_UI16 wVersion, RTS_HANDLE hRequest, RTS_BOOL bComplete);
typedef void (*PFHANDLENSRESPONSE3)(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo,
                                    RTS_UI16 wVersion, RTS_UI8 byBlkDrvType, RTS_HANDLE hRequest,
                                    RTS_BOOL bComplete);

/* dwRequestId is the caller's handle, given back in every callback; dwTimeout in ms, 0 for
   ScanTimeSeconds. 11: table full or not initialised (nothing sent). */
RTS_RESULT NSResolveName(RTS_WCHAR *pwszName, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback);
RTS_RESULT NSResolveName3(RTS_WCHAR *pwszName, RTS_UI32 dwTimeout, RTS_BOOL bFinishWithFirstNode,
                          RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE3 pfCallback3);
RTS_RESULT NSResolveAddress(NODEADDRESS addrNode, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback);
RTS_RESULT NSResolveAddress2(NODEADDRESS addrNode, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE2 pfCallback2);
RTS_RESULT NSResolveAddress3(NODEADDRESS addrNode, RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId,
                             PFHANDLENSRESPONSE3 pfCallback3);
/* Type 0 with flags bit 1 answers the own node at once, on the caller's thread. */
RTS_RESULT NSResolveBlkDrvAddress2(RTS_UI8 byBlkDrvType, RTS_UI8 byFlags, RTS_UI8 byAddrBitLength,
                                   NETWORKADDRESS *pNetworkAddr, RTS_HANDLE dwRequestId,
                                   PFHANDLENSRESPONSE2 pfCallback2);
RTS_RESULT NSResolveBlkDrvAddress3(RTS_UI8 byBlkDrvType, RTS_UI8 byFlags, RTS_UI8 byAddrBitLength,
                                   NETWORKADDRESS *pNetworkAddr, RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId,
                                   PFHANDLENSRESPONSE3 pfCallback3);
RTS_RESULT NSResolveAll(RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback);
RTS_RESULT NSResolveAll2(RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE2 pfCallback2);
RTS_RESULT NSResolveAll3(RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE3 pfCallback3);
/* 16 when no open request has that handle. */
RTS_RESULT NSAdjustResolveTimeout(RTS_UI32 dwRemainingTimeout, RTS_HANDLE dwRequestId);
/* The router's handler of protocol 4. */
RTS_RESULT NSClientHandleData(RTS_HANDLE hRouter, RTS_HANDLE hNetworkInterface, RTS_UI8 byServiceId,
                              RTS_UI8 byMessageId, PEERADDRESS addrSender, PEERADDRESS addrReceiver,
                              PROTOCOL_DATA_UNIT pduData, RTS_RESULT nRouterError);

#ifdef __cplusplus
}
#endif

/* The twelve exported functions, in registration order. */
#define CmpNameServiceClient_ITF(X)                                                                          \
    X(NSResolveName) X(NSResolveName3) X(NSResolveAddress) X(NSResolveAddress2) X(NSResolveAddress3)         \
    X(NSResolveBlkDrvAddress2) X(NSResolveBlkDrvAddress3) X(NSResolveAll) X(NSResolveAll2) X(NSResolveAll3)  \
    X(NSAdjustResolveTimeout) X(NSClientHandleData)
#define CmpNameServiceClient_EXT(X)
RTS_DECLARE_COMPONENT(CmpNameServiceClient)

#endif /* CMPNAMESERVICECLIENT_H */
