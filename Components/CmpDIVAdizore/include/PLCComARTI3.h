/*
 * PLCComARTI3.h: the V3 connection kind that reaches the controller through the embedded
 * router: block drivers by "DriverMask", the controller found by the name service (by IP
 * address and port, own node or node name), a layer-4 channel and optionally TLS over it.
 *
 * Replies carry no request number. An exchange that timed out leaves the channel broken: its
 * late reply must not answer the next request, so every later exchange fails at once until
 * Close and a new Open, and a message that arrives while no exchange waits is dropped.
 */
#pragma once

#include "PLCComBase3.h"

#include <CmpChannelClient.h>
#include <CmpNameServiceClient.h>

#include <deque>
#include <mutex>
#include <vector>

/* What the channel callbacks share with the waiting exchange (under m_lock). */
struct SendService3AsyncTag
{
    int bChannelError;
    RTS_RESULT Result;
    RTS_HANDLE hEvent;
    RTS_UI16 usChannel;
    /* An exchange runs: only then is a message taken. Each is copied, in arrival order, as
       the channel reuses its receive buffer for the next one. */
    int bWaiting;
    std::deque<std::vector<uint8_t>> messages;
    std::mutex *pLock;
    /* Messages a controller sends beyond the queue's bound during one exchange are dropped,
       and the first drop of an exchange is logged through the owner. */
    uint32_t ulDropped;
    class CPLCComARTI3 *pOwner;
};

struct IAllChannelClientAppTag
{
    IBase Base;
    ICmpChannelClientApp ClientApp;
};

class CPLCComARTI3 : public CPLCComBase3Selector
{
public:
    CPLCComARTI3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                 void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                 void *pRequestCredentialsUserData, RTS_HANDLE hLogger);
    /* Does not close the channel: the owner calls Close first. */
    ~CPLCComARTI3() override;

    /* A null callback stops the reports of a running scan and asks nothing. */
    long ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback) override;
    long Open() override;
    long Close() override;
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override;

    /* 0 with the controller's node address in m_PlcAddress; -1. */
    virtual long ResolveIpAddress();
    /* Waits up to ulLimitMs for ResolveIpAddressCallback of the open address request; one
       still pending then is ended at the name service and its callback waited for a while.
       True when the callback brought its answer within the limit. */
    bool AwaitAddressCallback(uint32_t ulStart, uint32_t ulLimitMs);
    /* 0 when a node answered; -1 none; -517 for a null name. */
    virtual long ResolveNodename(RTS_WCHAR *pwszNodeName);

    static void ResolveIpAddressCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3,
                                         RTS_UI16 wVersion, RTS_UI8 byClientBlkDrvType, RTS_HANDLE dwRequestId,
                                         RTS_BOOL bComplete);
    static void ResolveNodeNameCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3,
                                        RTS_UI16 wVersion, RTS_UI8 byClientBlkDrvType, RTS_HANDLE dwRequestId,
                                        RTS_BOOL bComplete);
    static void ResolveAllCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3,
                                   RTS_UI16 wVersion, RTS_UI8 byClientBlkDrvType, RTS_HANDLE dwRequestId,
                                   RTS_BOOL bComplete);
    static RTS_RESULT SecureChannelSendDataCallback(PROTOCOL_DATA_UNIT pduData, void *pUserData);
    static RTS_RESULT SecureChannelDataReceivedCallback(PROTOCOL_DATA_UNIT pduData, void *pUserData);

    /* A packed node record of ulSize bytes into the scan record; false when a length inside
       points past its end. The texts point into the packet and pszNodeAddr/pszParentAddr
       (each of 76 characters). */
    static bool ReadNodeInfo(const NODEINFOPACKED3 *pNodeInfo3, uint32_t ulSize, NODEADDRESS addrNode,
                             char *pszNodeAddr, char *pszParentAddr, NodeInfoTag2 *pInfo);

protected:
    /* One open of the channel to m_PlcAddress: 0, -2 refused at once, -1 failed. */
    long OpenChannelOnce(RTS_RESULT *pResult);
    void UndoChannel();
    /* The node address text: "%04X." groups, the last dot removed. */
    void AddressText(char *pszText, size_t size) const;
    void SetAddress(const NODEADDRESS &addr);
    /* Sets the exchange's event, from the thread that aborts exchanges. */
    static void WakeExchange(CPLCComBase *pCom);
    /* A request to the name service is known to it by a token of its own, not by the object:
       the name service calls back at its answers or its time-out, also for a request the
       object stopped waiting for or whose send failed (it stays in the table until its
       time-out), and a controller or gateway may answer after the object went; a callback
       with a token no object holds any more reaches nothing. An object holds one token of
       each kind; the next request of a kind replaces the token held before, and the
       destructor ends them all. */
    enum RequestKind
    {
        kAddressRequest,
        kResolveRequest,
        kScanRequest,
        kRequestKinds
    };
    RTS_HANDLE BeginRequest(RequestKind kind);
    void EndRequest(RequestKind kind);

    PFSCANNETWORKCALLBACK m_pfScanNetworkCallback;
    RTS_UINTPTR m_ulScanNetworkUserData;
    RTS_UI16 m_usChannel;
    IAllChannelClientAppTag m_IAllChannelClientApp;
    SendService3AsyncTag m_tSendService3Async;
    uint32_t m_ulDriverMask;
    int m_bPlainTextAvailable;
    RTS_HANDLE m_hSecureChannel;
    PROTOCOL_DATA_UNIT m_pduPlainTextData;  /* into m_reply */
    /* The last exchange's reply, this object's own until the next exchange. */
    std::vector<uint8_t> m_reply;

    /* The name service's answers, and the exchange state the channel callbacks touch. */
    std::mutex m_lock;
    NODEADDRESS m_nodeResolved;
    int m_bResolvedHasAddress;
    /* An exchange timed out on this channel: nothing more goes until the next Open. */
    int m_bChannelBroken;
    /* Bytes of the send buffer as allocated (4-byte words). */
    uint32_t *m_pulSendBuffer;
    /* What the channel sends from: the channel keeps the pointer until every block is
       acknowledged, so the requests are built elsewhere (m_pulSendBuffer) and copied here.
       m_bWireHeld: an exchange ended without its reply, the channel may still resend from
       m_wire; it is not written again until Close has closed that channel. A buffer given up
       that way waits in m_wireRetired for the next Close. */
    std::vector<uint8_t> m_wire;
    std::vector<uint8_t> m_wireRetired;
    int m_bWireHeld;

    static unsigned char s_bInDriverLoadSection;

private:
    /* The object holding the token of that kind, under the registry's lock; null for none. */
    static CPLCComARTI3 *Requester(RequestKind kind, RTS_HANDLE hToken);
    /* The answer of a scan to the scan's callback. */
    void ReportScanAnswer(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3, RTS_UI16 wVersion,
                          RTS_UI8 byClientBlkDrvType, RTS_BOOL bComplete);
    /* The open requests' tokens (0: none) and the next object holding one; all under the
       registry's lock, which the address and resolve callbacks hold while they work on the
       object. A scan's callback calls the client, so it counts itself in m_nScanReports under
       the lock instead, and the destructor waits for that count once the token has gone. */
    uintptr_t m_aulTokens[kRequestKinds];
    CPLCComARTI3 *m_pNextRequester;
    int32_t m_nScanReports;
};
