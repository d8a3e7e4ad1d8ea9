// V3SimKind.h: a V3 connection kind without a transport. Open takes the buffer size and byte
// order the test chose, and each request goes in process to the simulator's service responder,
// in both receive modes. Requests, the threads that sent them and the responder's complaints
// are kept for the test; a hook runs before each reply (a test may hold the reply there).
// Calls reach the responder one at a time.
#pragma once

#include <PLCComBase3.h>

#include "ctlsim/V3Responder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plchtest {

template <typename Signature>
class SimHook;

// A test sets a hook while the handler's threads may be calling it (a keep-alive check still
// in flight from the connect): each call runs the hook as it was when the call began, and runs
// it outside the lock, since a hook may hold its thread.
template <typename... Args>
class SimHook<void(Args...)>
{
public:
    SimHook &operator=(std::function<void(Args...)> f)
    {
        auto held = f ? std::make_shared<const std::function<void(Args...)>>(std::move(f)) : nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_f = std::move(held);
        return *this;
    }
    void operator()(Args... args) const
    {
        std::shared_ptr<const std::function<void(Args...)>> f;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            f = m_f;
        }
        if (f)
            (*f)(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::function<void(Args...)>> m_f;
};

class V3SimKind : public CPLCComBase3Selector
{
public:
    V3SimKind(ctlsim::V3Responder &responder, PlcConfig *pConfig, PlcDeviceDesc *pDevice,
              RTS_HANDLE hLogger = RTS_INVALID_HANDLE, PFVERIFYCERTCALLBACK pfVerify = nullptr,
              void *pVerifyUserData = nullptr);
    ~V3SimKind() override;

    // What Open applies.
    bool bigEndian = false;
    uint32_t bufferSize = 0x4000;

    long Open() override;
    long Close() override;
    long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) override;

    // Runs on the sending thread before the responder answers.
    SimHook<void()> beforeReply;
    // Runs at the start of Close, before it waits for the task's exchange.
    SimHook<void()> beforeClose;
    // Changes each reply of the responder before the kind hands it over.
    SimHook<void(ctlsim::Bytes &)> alterReply;
    // Requests that fail in the transport, as over a lost connection, before the next one
    // reaches the responder again.
    std::atomic<int> failNext{0};
    // Open fails while set, as towards a controller that is gone; beforeOpen runs first.
    std::atomic<bool> refuseOpen{false};
    SimHook<void()> beforeOpen;
    // The responder takes no lock: every request, and every change a test makes to its store
    // while the handler's threads run, goes through this one.
    template <typename F>
    void withResponder(F f)
    {
        std::lock_guard<std::mutex> lock(m_responderMutex);
        f(m_responder);
    }

    std::vector<ctlsim::Bytes> requests() const;
    std::vector<std::thread::id> senders() const;
    std::vector<std::string> violations() const;

    using CPLCComBase3::ForEachReplyTag;
    using CPLCComBase3::m_nInterfaces;
    using CPLCComBase3::m_nLeafNodes;
    using CPLCComBase3::m_nTypeNodes;
    using CPLCComBase3::m_pInterfaces;
    using CPLCComBase3::m_ppLeafNodes;
    using CPLCComBase3::m_symbolLimits;
    using CPLCComBase::m_transferLimits;
    using CPLCComBase3::m_ullMaxKeptDescriptorBytes;
    using CPLCComBase3::m_nExpandedSymbolLists;
    using CPLCComBase3::m_bAllowPlainPasswordLogin;
    using CPLCComBase3::m_bClientAddressResolution;
    using CPLCComBase3::m_bConnectToSelf;
    using CPLCComBase3::m_bDontExpandComplexTypeArrays;
    using CPLCComBase3::m_bDontExpandSimpleTypeArrays;
    using CPLCComBase3::m_bDontLoadSymbolsFromPlc;
    using CPLCComBase3::m_bEncryptCommunication;
    using CPLCComBase3::m_bEncryptedCommunicationPossible;
    using CPLCComBase3::m_bLoadSymbolfileFromPlc;
    using CPLCComBase3::m_bMotorola;
    using CPLCComBase3::m_bRecallAddressInformation;
    using CPLCComBase3Selector::m_bSendMonitoringServices;
    using CPLCComBase3::m_DetectAddressState;
    using CPLCComBase3::m_DeviceInfo3;
    using CPLCComBase3::m_hSendServiceTask;
    using CPLCComBase3::m_hTlsContext;
    using CPLCComBase3::m_iAddressType;
    using CPLCComBase3::m_iNumNodesAnswered;
    using CPLCComBase3::m_PlcAddress;
    using CPLCComBase3::m_pszCipherList;
    using CPLCComBase3::m_pszSimulationDeviceName;
    using CPLCComBase3::m_pszSymbolAppName;
    using CPLCComBase3::m_pszTcpIpAddress;
    using CPLCComBase3::m_pwszNodeName;
    using CPLCComBase3::m_ReceivePdu;
    using CPLCComBase3::m_SendPdu;
    using CPLCComBase3::m_Status;
    using CPLCComBase3::m_szScrambleKey;
    using CPLCComBase3::m_ulAuthType;
    using CPLCComBase3::m_ulBufferSize;
    using CPLCComBase3::m_ulConfigChangedTimestamp;
    using CPLCComBase3::m_ulResolveNodenameStarttime;
    using CPLCComBase3::m_ulResolveNodenameTimeout;
    using CPLCComBase3::m_ulSessionID;
    using CPLCComBase3::m_ulTimeout;
    using CPLCComBase3::m_ulTries;
    using CPLCComBase3::m_usTcpPort;
    using CPLCComBase3::ReplyIs;

private:
    ctlsim::V3Responder &m_responder;
    std::vector<uint32_t> m_send;   // 4-byte aligned, as a transport's buffers are
    std::vector<uint32_t> m_reply;
    mutable std::mutex m_mutex;
    std::mutex m_responderMutex;
    std::vector<ctlsim::Bytes> m_requests;
    std::vector<std::thread::id> m_senders;
    std::vector<std::string> m_violations;
};

} // namespace plchtest
