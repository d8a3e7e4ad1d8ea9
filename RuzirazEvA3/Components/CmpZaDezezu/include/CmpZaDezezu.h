/* CmpZaDezezu.h: the gateway client. It connects to gateways over registered comm drivers and
 * carries every request as a Begin/End pair: the Begin registers the request and returns 10,
 * the bytes move in the communication cycle and on the drivers' readiness calls, the End waits
 * for the result and releases the request. */
#ifndef CMPZADEZEZU_H
#define CMPZADEZEZU_H

#include "CMUtils.h"
#include "CmpFrame.h"
#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZADEZEZU_ITF_VERSION_MAJOR 1
#define ZADEZEZU_ITF_VERSION_MINOR 9
#define ZADEZEZU_MAX_COMMDRIVERS 5

/* Results of the gateway client beyond the common ones. */
#define ERR_ZADEZEZU_VERSION 4               /* the gateway's protocol version is not supported */
#define ERR_ZADEZEZU_REPLY_SIZE 449          /* a reply of the wrong size, magic or length */
#define ERR_ZADEZEZU_NO_RESOLVE 454          /* no pending resolve of that kind */
#define ERR_ZADEZEZU_UNKNOWN_GATEWAY 456     /* unknown gateway handle, or the gateway is gone */
#define ERR_ZADEZEZU_OLD_GW_OPTION 458       /* an option a gateway before 2.0 lacks */
#define ERR_ZADEZEZU_OLD_GW_ADJUST 459       /* a gateway before 2.0 cannot adjust a time-out */
#define ERR_ZADEZEZU_GATEWAY_INACTIVE 460    /* nothing received within the inactivity time-out */

/* Parameter type codes of the comm drivers' connect parameters. */
enum
{
    PT_CHAR = 17,
    PT_BYTE = 18,
    PT_INT16 = 19,
    PT_UINT16 = 20,
    PT_INT32 = 21,
    PT_UINT32 = 22,
    PT_INT64 = 23,
    PT_UINT64 = 24,
    PT_WCHAR = 25,
    PT_FLOAT = 26,
    PT_DOUBLE = 27,
    PT_BOOLEAN = 28,
    PT_STRING = 29,
    PT_WSTRING = 30
};

/* Readiness actions of ZADezezuConnectionReady. */
#define COMMDRV_ACTION_SEND 0
#define COMMDRV_ACTION_RECEIVE 1

typedef struct tagPARAMETERDEFINITION
{
    RTS_WCHAR pwszName[20];
    RTS_UI32 dwParamId;
    RTS_UI32 dwType;
    void *pDefaultValue;
} PARAMETERDEFINITION;

typedef struct tagPARAMDEFLIST
{
    RTS_I32 nNumParams;
    PARAMETERDEFINITION *pParam;
} PARAMDEFLIST;

typedef struct tagPARAMETER
{
    RTS_UI32 dwParamId;
    RTS_UI32 type;
    void *pValue;
} PARAMETER;

typedef struct tagPARAMLIST
{
    RTS_I32 nNumParams;
    PARAMETER *pParam;
} PARAMLIST;

typedef struct tagASYNCRESULT ASYNCRESULT;
typedef void (*PFASYNCCALLBACK)(ASYNCRESULT *pAsyncRes);

/* The record of every Begin/End pair, owned by the caller. A Begin writes hEvent and
   ulRequestId; pUser and pfCallback are the caller's and stay as they are. */
struct tagASYNCRESULT
{
    void *pUser;
    PFASYNCCALLBACK pfCallback;
    RTS_HANDLE hEvent;
    RTS_UI32 ulRequestId;
};

typedef struct tagCOMMDRVINFO
{
    RTS_UI32 dwStructLength;
    RTS_HANDLE hDriver;
    RTS_GUID guid;
    RTS_WCHAR *pwszName;
    PARAMDEFLIST params;
    RTS_I32 nMinPingInterval;
} COMMDRVINFO;

/* A comm driver's operations. The gateway client calls them with its lock held: none may
   block, and a driver calls back (its connect callback, ZADezezuConnectionReady) holding none
   of its own locks. */
typedef RTS_RESULT (*PFCOMMDRVBEGINCONNECT)(PARAMLIST *pParams, RTS_HANDLE *phConnHandle, ASYNCRESULT *pAsyncRes);
typedef RTS_RESULT (*PFCOMMDRVENDCONNECT)(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phConnHandle);
typedef RTS_RESULT (*PFCOMMDRVSEND)(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT data, RTS_UI32 *pdwSent);
typedef RTS_RESULT (*PFCOMMDRVRECEIVE)(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT *pData, RTS_UI32 dwReceive);
typedef RTS_RESULT (*PFCOMMDRVCLOSE)(RTS_HANDLE hConnHandle);

typedef struct tagCOMMDRVITF
{
    PFCOMMDRVBEGINCONNECT pfBeginConnect;
    PFCOMMDRVENDCONNECT pfEndConnect;
    PFCOMMDRVSEND pfSend;
    PFCOMMDRVRECEIVE pfReceive;
    PFCOMMDRVCLOSE pfClose;
} COMMDRVITF;

typedef void (*PFENUMCOMMDRVCALLBACK)(RTS_HANDLE hDriver, RTS_GUID *pGuid, RTS_WCHAR *pwszName,
                                      PARAMDEFLIST *pParams, RTS_I8 bLast, RTS_I32 nMinPingInterval);
typedef void (*PFENUMCOMMDRVCALLBACK2)(RTS_UINTPTR dwUser, RTS_HANDLE hDriver, RTS_GUID *pGuid,
                                       RTS_WCHAR *pwszName, PARAMDEFLIST *pParams, RTS_I8 bLast,
                                       RTS_I32 nMinPingInterval);

/* 0 with 1.9; 2 (nothing written) when either pointer is null. */
RTS_RESULT ZADezezuGetInterfaceVersion(RTS_UI16 *pwMajor, RTS_UI16 *pwMinor);
/* 0 with the driver's handle (its slot, from 0), or 1: no lock, five drivers already, no
   memory. The name and the definitions are copied; each definition's default value stays the
   driver's. */
RTS_RESULT ZADezezuRegisterCommDrv(COMMDRVITF *pItf, COMMDRVINFO *pDrvInfo, RTS_HANDLE *phDriverHandle);
/* Calls back once per driver in registration order, bLast 1 for the last; 2 for a null callback. */
RTS_RESULT ZADezezuEnumCommDrivers(PFENUMCOMMDRVCALLBACK pfCallback);
RTS_RESULT ZADezezuEnumCommDrivers2(PFENUMCOMMDRVCALLBACK2 pfCallback, RTS_UINTPTR dwUser);

/* With a record: 10, the handle comes from the End. Without one (null) the call waits and
   answers the End's result, the handle written only on 0. A time-out of 0 takes the configured
   InactivityTimeoutMs. 3 before the component has started, 2 for an unknown driver handle. */
RTS_RESULT ZADezezuBeginConnectToGateway2(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                          RTS_UI32 ui32GwInactivityTimeout, RTS_HANDLE *phGateway,
                                          ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginConnectToGateway(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                         RTS_HANDLE *phGateway, ASYNCRESULT *pAsyncRes);
/* The connect's result; the gateway handle on 0. A failed connect has dropped its gateway.
   2 when the record names no pending connect (also for a second End). */
RTS_RESULT ZADezezuEndConnectToGateway(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phGateway);
/* 0, or 456 for an unknown handle. Requests still pending on the gateway complete with 456. */
RTS_RESULT ZADezezuDisconnectFromGateway(RTS_HANDLE hGateway);

/* ---- channels ---- */

#define ZADEZEZU_MAX_CHANNEL_NAME 20

/* The buffer size asked for and a name terminated within its 20 characters. */
typedef struct tagCHANNELQOS
{
    RTS_UI32 dwCommBuffer;
    RTS_WCHAR wszName[ZADEZEZU_MAX_CHANNEL_NAME];
} CHANNELQOS;

/* Opens a channel to a node through the gateway. With a record: 10, the outputs come from the
   End. Without (null): waits and answers the End's result, the outputs written only on 0.
   456 for an unknown gateway; 2 for more than 15 address components or a name not terminated
   within its field. */
RTS_RESULT ZADezezuBeginOpenChannel2(RTS_HANDLE hGateway, PEERADDRESS addrTo, CHANNELQOS qosChannel,
                                     RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize, RTS_UI8 *pbBigEndianTarget,
                                     ASYNCRESULT *pAsyncRes);
/* The same with an absolute address. */
RTS_RESULT ZADezezuBeginOpenChannel(RTS_HANDLE hGateway, NODEADDRESS_OLD addrTo, CHANNELQOS qosChannel,
                                    RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize, RTS_UI8 *pbBigEndianTarget,
                                    ASYNCRESULT *pAsyncRes);
/* On 0 the channel, the granted buffer size and the node's byte order (1 big-endian); on any
   other result the outputs are left as they were. */
RTS_RESULT ZADezezuEndOpenChannel(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize,
                                  RTS_UI8 *pbBigEndianTarget);
RTS_RESULT ZADezezuBeginCloseChannel(RTS_HANDLE hGateway, RTS_HANDLE hChannel, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuEndCloseChannel(ASYNCRESULT *pAsyncRes);
/* Sends pduReq on the channel; its data is copied only when the message is built, so it stays
   unchanged until the End. ppduResp is used by the synchronous form (null record) alone. */
RTS_RESULT ZADezezuBeginSendRequest(RTS_HANDLE hGateway, RTS_HANDLE hChannel, PROTOCOL_DATA_UNIT pduReq,
                                    PROTOCOL_DATA_UNIT *ppduResp, ASYNCRESULT *pAsyncRes);
/* ppduResp: the caller's buffer and its size. On 0 the reply is copied and ulCount set to its
   size; on 15 ulCount is the size needed, nothing is copied and the request stays for another
   End (the synchronous form releases it). */
RTS_RESULT ZADezezuEndSendRequest(ASYNCRESULT *pAsyncRes, PROTOCOL_DATA_UNIT *ppduResp);

/* ---- name resolution ---- */

#define ZADEZEZU_MAX_RESOLVE_NAME 255

/* What a third-generation node callback gets beside the names. byIntelByteOrder: 1 little-,
   0 big-endian, 255 unknown (records of older gateways). */
typedef struct tagZADEZEZUNODEINFO
{
    RTS_UI32 dwRtsMaxChannels;
    RTS_UI32 dwTargetType;
    RTS_UI32 dwTargetId;
    RTS_UI32 dwTargetVersion;
    RTS_UI32 dwFlags;
    RTS_UI8 byIntelByteOrder;
    RTS_UI8 byByte;
    RTS_UI16 wRtsBlkDrvType;
    RTS_UI16 wGwBlkDrvType;
    RTS_UI16 wGwRtsNsVersion;
    RTS_UI32 dwZaDezezuGwVersion;
} ZADEZEZUNODEINFO;

/* Node callbacks of a resolve, called once per node found. Every pointer is valid only during
   the call. */
typedef void (*PFNODEINFOCALLBACK)(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                   RTS_I32 nMaxChannels, RTS_UI32 dwTargetId, RTS_WCHAR *pwszNodeName,
                                   RTS_WCHAR *pwszTargetName);
typedef void (*PFNODEINFOCALLBACK2)(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                    RTS_I32 nMaxChannels, RTS_UI32 dwTargetType, RTS_UI32 dwTargetId,
                                    RTS_UI32 dwTargetVersion, RTS_WCHAR *pwszNodeName, RTS_WCHAR *pwszDeviceName,
                                    RTS_WCHAR *pwszVendorName);
typedef void (*PFNODEINFOCALLBACK3)(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                    ZADEZEZUNODEINFO *pZaDezezuNodeInfo, RTS_WCHAR *wszNodeName,
                                    RTS_WCHAR *wszDeviceName, RTS_WCHAR *wszVendorName, char *pszSerialNumber,
                                    RTS_UI8 *pbyOemData, RTS_UI32 dwOemDataLength);

/* Resolves through a connected gateway: 10 while under way, the node callbacks as nodes come,
   then the completion. There is no synchronous form: a null record gives 2, as does no
   callback, a name above 255 characters, more than 15 components or more than 64 bits. 456
   for an unknown gateway; 458 for a time-out or the finish flag to a gateway before 2.0. */
RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes3(RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                    PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes2(RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                    PFNODEINFOCALLBACK2 pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes(RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                   PFNODEINFOCALLBACK pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginIncrementalResolveName3(RTS_WCHAR *pwszNodeName, RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                RTS_BOOL bFinishWithFirstNode, RTS_UINTPTR dwUser,
                                                PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginIncrementalResolveName(RTS_WCHAR *pwszNodeName, RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                               PFNODEINFOCALLBACK pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginResolveAddress3(RTS_UI8 byAddrComponentLength, RTS_UI8 *pbyAddress, RTS_HANDLE hGateway,
                                        RTS_UI32 dwTimeout, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pfCallback,
                                        ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginResolveAddress(RTS_UI8 byAddrComponentLength, RTS_UI8 *pbyAddress, RTS_HANDLE hGateway,
                                       RTS_UINTPTR dwUser, PFNODEINFOCALLBACK2 pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginResolveBlockDriverAddress3(RTS_UI8 byBlkDrvType, RTS_UI8 byBlkDrvFlags,
                                                   RTS_UI8 byAddrBitLength, RTS_UI8 *pbyAddress, RTS_HANDLE hGateway,
                                                   RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                   PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuBeginResolveBlockDriverAddress(RTS_UI8 byBlkDrvType, RTS_UI8 byBlkDrvFlags,
                                                  RTS_UI8 byAddrBitLength, RTS_UI8 *pbyAddress, RTS_HANDLE hGateway,
                                                  RTS_UINTPTR dwUser, PFNODEINFOCALLBACK2 pfCallback,
                                                  ASYNCRESULT *pAsyncRes);
/* The resolve's result; 2 for no pending resolve of that kind (also a second End). */
RTS_RESULT ZADezezuEndIncrementalResolveAllNodes(ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuEndIncrementalResolveName(ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuEndResolveAddress(ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuEndResolveBlockDriverAddress(ASYNCRESULT *pAsyncRes);
/* 0: the gateway is told the new remaining time-out, and the record now names the adjust
   request (keep a copy of the resolve's record to End it). 454 for no incomplete resolve of
   that kind, 459 for a gateway before 2.0. */
RTS_RESULT ZADezezuAdjustIncrementalResolveAllNodesTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuAdjustIncrementalResolveNameTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuAdjustResolveAddressTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes);
RTS_RESULT ZADezezuAdjustResolveBlockDriverAddressTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes);

/* 0 with the request's progress; 2 for an id not registered (status 0, items 0 of -1, the
   scaling untouched). Items times 2^scaling are bytes. */
RTS_RESULT ZADezezuGetRequestStatus(ASYNCRESULT *pAsyncRes, RTS_UI16 *pwStatus, RTS_UI8 *pbyScaling,
                                    RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems);
/* Ends a pending request from any thread as its expiry would: its End returns 5 at once and
   its callback is called; a reply that still comes for it is dropped. 0, also for a request that
   is complete already; 2 for an id not registered. */
RTS_RESULT ZADezezuCancelRequest(ASYNCRESULT *pAsyncRes);
/* Called by a comm driver from its own thread when a connection can take data or has data;
   always 0. */
RTS_RESULT ZADezezuConnectionReady(RTS_HANDLE hDriverHandle, RTS_HANDLE hConnHandle, RTS_I32 nAction);

/* The communication cycle's work, also reachable for tests. */
void ZADezezuCommCycleHook(void);

#define CmpZaDezezu_ITF(X)                                                                                   \
    X(ZADezezuEndCloseChannel) X(ZADezezuBeginCloseChannel) X(ZADezezuEndOpenChannel)                        \
    X(ZADezezuBeginOpenChannel2) X(ZADezezuBeginOpenChannel) X(ZADezezuGetRequestStatus)                     \
    X(ZADezezuEndSendRequest) X(ZADezezuBeginSendRequest) X(ZADezezuEndResolveAddress)                      \
    X(ZADezezuAdjustResolveAddressTimeout) X(ZADezezuBeginResolveAddress3) X(ZADezezuBeginResolveAddress)    \
    X(ZADezezuEndResolveBlockDriverAddress) X(ZADezezuAdjustResolveBlockDriverAddressTimeout)                \
    X(ZADezezuBeginResolveBlockDriverAddress3) X(ZADezezuBeginResolveBlockDriverAddress)                     \
    X(ZADezezuEndIncrementalResolveName) X(ZADezezuAdjustIncrementalResolveNameTimeout)                      \
    X(ZADezezuBeginIncrementalResolveName3) X(ZADezezuBeginIncrementalResolveName)                           \
    X(ZADezezuEndIncrementalResolveAllNodes) X(ZADezezuAdjustIncrementalResolveAllNodesTimeout)              \
    X(ZADezezuBeginIncrementalResolveAllNodes3) X(ZADezezuBeginIncrementalResolveAllNodes2)                  \
    X(ZADezezuBeginIncrementalResolveAllNodes) X(ZADezezuDisconnectFromGateway) X(ZADezezuEndConnectToGateway)              \
    X(ZADezezuBeginConnectToGateway2) X(ZADezezuBeginConnectToGateway) X(ZADezezuEnumCommDrivers2)           \
    X(ZADezezuEnumCommDrivers) X(ZADezezuGetInterfaceVersion) X(ZADezezuConnectionReady)                     \
    X(ZADezezuRegisterCommDrv)
#define CmpZaDezezu_EXT(X)

#ifdef __cplusplus
}
#endif

RTS_DECLARE_COMPONENT(CmpZaDezezu)

#endif /* CMPZADEZEZU_H */
