/*
 * PLCComGateway3.h: the V3 connection through a gateway. The gateway client's functions are
 * reached through one table of function pointers, so tests can put a scripted client in its
 * place; the default table holds the linked client's functions.
 *
 * The gateway client calls the node and completion callbacks from its communication cycle.
 * The fields they write are read by the waiting caller, so they go through atomics or the
 * object's address lock. Every request that will call back is counted; the destructor ends
 * the gateway connection and waits (bounded) until the count is back at zero.
 */
#pragma once

#include "PLCComBase3.h"

#include <CmpSecureChannel.h>
#include <CmpZaDezezu.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

/* The gateway client's functions this object calls. */
struct PLCHGw3ClientApi
{
    RTS_RESULT (*pfGetInterfaceVersion)(RTS_UI16 *pwMajor, RTS_UI16 *pwMinor);
    RTS_RESULT (*pfEnumCommDrivers2)(PFENUMCOMMDRVCALLBACK2 pfCallback, RTS_UINTPTR dwUser);
    RTS_RESULT (*pfBeginConnectToGateway2)(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                           RTS_UI32 ui32GwInactivityTimeout, RTS_HANDLE *phGateway,
                                           ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndConnectToGateway)(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phGateway);
    RTS_RESULT (*pfDisconnectFromGateway)(RTS_HANDLE hGateway);
    RTS_RESULT (*pfBeginResolveBlockDriverAddress3)(RTS_UI8 byBlkDrvType, RTS_UI8 byBlkDrvFlags,
                                                    RTS_UI8 byAddrBitLength, RTS_UI8 *pbyAddress,
                                                    RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                    PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndResolveBlockDriverAddress)(ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfBeginIncrementalResolveName3)(RTS_WCHAR *pwszNodeName, RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                 RTS_BOOL bFinishWithFirstNode, RTS_UINTPTR dwUser,
                                                 PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndIncrementalResolveName)(ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfBeginIncrementalResolveAllNodes3)(RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                     PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndIncrementalResolveAllNodes)(ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfBeginOpenChannel2)(RTS_HANDLE hGateway, PEERADDRESS addrTo, CHANNELQOS qosChannel,
                                      RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize, RTS_UI8 *pbBigEndianTarget,
                                      ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfBeginCloseChannel)(RTS_HANDLE hGateway, RTS_HANDLE hChannel, ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfBeginSendRequest)(RTS_HANDLE hGateway, RTS_HANDLE hChannel, PROTOCOL_DATA_UNIT pduReq,
                                     PROTOCOL_DATA_UNIT *ppduResp, ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndSendRequest)(ASYNCRESULT *pAsyncRes, PROTOCOL_DATA_UNIT *ppduResp);
    /* Added later, so a table may end before them (null): without the cancel an abort does not
       wake a wait in the gateway client; without the channel Ends the channel is opened and
       closed through the Begins' synchronous form. */
    /* From another thread: the request's End returns at once with a failure. */
    RTS_RESULT (*pfCancelRequest)(ASYNCRESULT *pAsyncRes);
    RTS_RESULT (*pfEndOpenChannel)(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize,
                                   RTS_UI8 *pbBigEndianTarget);
    RTS_RESULT (*pfEndCloseChannel)(ASYNCRESULT *pAsyncRes);
};

/* The table objects made from now on use (null: the linked client's); answers the one before.
   An object keeps the table it was made with. */
const PLCHGw3ClientApi *PLCHGw3SetClientApi(const PLCHGw3ClientApi *pApi);
const PLCHGw3ClientApi *PLCHGw3DefaultClientApi();

class CDIVAdizore;  // pointer only

/* The handler's creator of the kind; with a handler its certificate and credential callbacks
   are used. */
CPLCComBase *PLCHCreateGateway3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler);

/* The wanted comm driver and what the enumeration found. */
struct Gw3CommInfo
{
    COMMDRVINFO ComDrvInfo;
    RTS_I8 bAllCommDriversChecked;
    RTS_I8 bDriverIsAvailable;
};

/* The driver match; dwUser is a Gw3CommInfo. */
void EnumCommDrvCallback2(RTS_UINTPTR dwUser, RTS_HANDLE hDriver, RTS_GUID *pGuid, RTS_WCHAR *pwszName,
                          PARAMDEFLIST *pParams, RTS_I8 bLast, RTS_I32 nMinPingInterval);

class CPLCComGateway3 : public CPLCComBase3Selector
{
public:
    CPLCComGateway3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                    void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                    void *pRequestCredentialsUserData, RTS_HANDLE hLogger);
    ~CPLCComGateway3() override;

    /* A null callback stops the reports of a running scan and ends its gateway requests. */
    long ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback) override;
    long Open() override;
    long Close() override;
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override;

    virtual void ClearGw3CommInfo();
    virtual long ResolveIpAddress();
    virtual long ResolveNodename(RTS_WCHAR *pwszNodeName);

    static void ResolveIpAddressCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                         ZADEZEZUNODEINFO *pInfo, RTS_WCHAR *wszNodeName, RTS_WCHAR *wszDeviceName,
                                         RTS_WCHAR *wszVendorName, char *pszSerialNumber, RTS_UI8 *pbyOemData,
                                         RTS_UI32 dwOemDataLength);
    static void ResolveNodeNameCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                        ZADEZEZUNODEINFO *pInfo, RTS_WCHAR *wszNodeName, RTS_WCHAR *wszDeviceName,
                                        RTS_WCHAR *wszVendorName, char *pszSerialNumber, RTS_UI8 *pbyOemData,
                                        RTS_UI32 dwOemDataLength);
    static void ResolveAllCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                   ZADEZEZUNODEINFO *pInfo, RTS_WCHAR *wszNodeName, RTS_WCHAR *wszDeviceName,
                                   RTS_WCHAR *wszVendorName, char *pszSerialNumber, RTS_UI8 *pbyOemData,
                                   RTS_UI32 dwOemDataLength);
    static void ResolveNameAsyncResultCallback(ASYNCRESULT *pAsyncRes);
    static void ResolveAllAsyncResultCallback(ASYNCRESULT *pAsyncRes);
    static void ConnectGwAsyncResultCallback(ASYNCRESULT *pAsyncRes);
    static RTS_RESULT SecureChannelSendDataCallback(PROTOCOL_DATA_UNIT pduData, void *pSendUserData);
    static RTS_RESULT SecureChannelDataReceivedCallback(PROTOCOL_DATA_UNIT pduData, void *pReceiveUserData);

protected:
    /* The connect parameters from the driver's definitions; null when there are none. */
    PARAMETER *BuildParameters();
    /* Ends a scan: the final record to the scan callback. */
    void ReportScanEnd(long lResult);
    /* Starts the scan on the connected gateway; the gateway client's result. */
    RTS_RESULT BeginScan(RTS_HANDLE hGateway);
    /* Copies a node address into m_PlcAddress under the address lock; false when refused. */
    bool TakeNodeAddress(const NODEADDRESS_OLD &addrNode);
    bool PlcAddressEmpty();
    void OpenCleanup();
    RTS_RESULT ReleaseGateway(bool *pbConnected);
    /* A reply the gateway client kept because it was larger than the buffer. */
    void CollectOversizedReply(uint32_t ulNeeded);
    /* No new callback is taken; the gateway connection ends, and with it its pending requests. */
    void EndGatewayRequests();
    void EndPending();
    /* A request a thread of this object waits on from now until WaitDone; one begun after the
       exchanges were aborted is ended at once. */
    void WaitOn(const ASYNCRESULT &rec);
    void WaitDone(const ASYNCRESULT &rec);
    /* Begin's result, or, when it is pending, End's, in a wait an abort ends. */
    RTS_RESULT Await(RTS_RESULT rBegin, const ASYNCRESULT &rec, const std::function<RTS_RESULT()> &end);
    /* Ends the requests waited on, from the thread that aborts the exchanges. */
    static void WakeExchange(CPLCComBase *pCom);

    PFSCANNETWORKCALLBACK m_pfScanNetworkCallback;
    RTS_UINTPTR m_ulScanNetworkUserData;
    Gw3CommInfo m_Gw3CommInfo;
    RTS_HANDLE m_hSecureChannel;
    ASYNCRESULT m_AsyncResult;
    uint32_t m_ulPlainChannelSize;
    PROTOCOL_DATA_UNIT m_pduProtocolData;
    PROTOCOL_DATA_UNIT m_pduPlainTextData;
    int m_bPlainTextAvailable;

    static RTS_UI8 s_bInDriverLoadSection;

    const PLCHGw3ClientApi *m_pApi;
    /* Records of the requests that call back after their Begin returned. */
    ASYNCRESULT m_ConnectAsync;
    ASYNCRESULT m_ResolveAllAsync;
    ASYNCRESULT m_ResolveNameAsync;
    std::atomic<int> m_nPendingCallbacks;
    std::atomic<bool> m_bEnding;
    /* m_PlcAddress and, for the scan, m_hGateway, between callers and callbacks. */
    std::mutex m_addressLock;
    std::mutex m_gatewayLock;
    /* The ids of the requests waited on, between the waiting threads and one aborting their
       exchanges. */
    std::mutex m_waitLock;
    std::vector<RTS_UI32> m_waiting;
};
