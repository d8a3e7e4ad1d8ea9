#include "V3SimKind.h"

#include <cstring>

namespace plchtest {

V3SimKind::V3SimKind(ctlsim::V3Responder &responder, PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger,
                     PFVERIFYCERTCALLBACK pfVerify, void *pVerifyUserData)
    : CPLCComBase3Selector(pConfig, pDevice, pfVerify, pVerifyUserData, nullptr, nullptr, hLogger),
      m_responder(responder)
{
}

V3SimKind::~V3SimKind() = default;

long V3SimKind::Open()
{
    m_ulBufferSize = bufferSize;
    m_bMotorola = bigEndian ? 1 : 0;
    m_send.assign((bufferSize + 3) / 4, 0);
    m_SendPdu.pData = reinterpret_cast<RTS_UI8 *>(m_send.data());
    m_SendPdu.ulCount = 0;
    return 0;
}

long V3SimKind::Close()
{
    m_SendPdu.pData = nullptr;
    m_SendPdu.ulCount = 0;
    return 0;
}

long V3SimKind::SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer)
{
    ctlsim::Bytes request(pduSend.pData, pduSend.pData + pduSend.ulCount);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        m_senders.push_back(std::this_thread::get_id());
    }
    if (beforeReply)
        beforeReply();
    int iFail = failNext.load();
    while (iFail > 0 && !failNext.compare_exchange_weak(iFail, iFail - 1)) {
    }
    if (iFail > 0) {
        if (!bUseExternalRxBuffer)
            ppduRecv->pData = nullptr;
        ppduRecv->ulCount = 0;
        return -1;
    }
    std::vector<std::string> violations;
    ctlsim::Bytes reply;
    {
        std::lock_guard<std::mutex> lock(m_responderMutex);
        reply = m_responder.handle(request, violations);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_violations.insert(m_violations.end(), violations.begin(), violations.end());
    }
    // A transport takes no reply larger than its buffer, nor than the receiver holds.
    const size_t capacity = bUseExternalRxBuffer ? ppduRecv->ulCount : m_ulBufferSize;
    if (reply.empty() || reply.size() > capacity || reply.size() > m_ulBufferSize) {
        if (!bUseExternalRxBuffer)
            ppduRecv->pData = nullptr;
        ppduRecv->ulCount = 0;
        return -1;
    }
    if (bUseExternalRxBuffer) {
        if (ppduRecv->pData != nullptr)
            std::memcpy(ppduRecv->pData, reply.data(), reply.size());
    } else {
        m_reply.assign((reply.size() + 3) / 4, 0);
        std::memcpy(m_reply.data(), reply.data(), reply.size());
        ppduRecv->pData = reinterpret_cast<RTS_UI8 *>(m_reply.data());
    }
    ppduRecv->ulCount = static_cast<RTS_UI32>(reply.size());
    return 0;
}

std::vector<ctlsim::Bytes> V3SimKind::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::thread::id> V3SimKind::senders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_senders;
}

std::vector<std::string> V3SimKind::violations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_violations;
}

} // namespace plchtest
