/*
 * Carries V3 requests in process to the simulator's responder. A send records the request, lets
 * the test hold or fail it, has it answered under the responder's lock, and measures the reply,
 * which the test may have altered, against the buffers before handing it over. Open sizes the send
 * buffer and takes the byte order from the public fields, so a test that changes them calls Open
 * again. The recorded lists have a mutex of their own and can be read while a reply is being made.
 */
#include "V3SimKind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace plchtest {

namespace {

/* With PLCH_V3_SEED_DIR set, every reply's tags go into that folder as an input of the reply
   fuzz target (the byte order in its first byte), named by service, so its corpus can be
   seeded from what the responder answers. */
void KeepSeed(const ctlsim::Bytes &reply, bool bBig, bool bSwap)
{
    const char *pszDir = std::getenv("PLCH_V3_SEED_DIR");
    if (pszDir == nullptr || reply.size() < sizeof(HEADER_TAG_EXT))
        return;
    HEADER_TAG_EXT header;
    std::memcpy(&header, reply.data(), sizeof(header));
    // Swapped for the file name alone; the seed takes the bytes behind the header as they came.
    BTagSwapHeader(&header, bSwap);
    std::string seed(1, bBig ? '\1' : '\0');
    seed.append(reply.begin() + sizeof(header), reply.end());
    // A reply group of 0x89 gives 9, its request's group. The hash ends the name, so equal replies
    // overwrite one file.
    const std::string name = std::string(pszDir) + "/" + std::to_string(header.usServiceGroup & 0x7F) + "_" +
                             std::to_string(header.usService) + "_" +
                             std::to_string(std::hash<std::string>()(seed) & 0xFFFFFFu);
    if (FILE *f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
}

} // namespace

V3SimKind::V3SimKind(ctlsim::V3Responder &responder, PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger,
                     PFVERIFYCERTCALLBACK pfVerify, void *pVerifyUserData)
    : CPLCComBase3Selector(pConfig, pDevice, pfVerify, pVerifyUserData, nullptr, nullptr, hLogger),
      m_responder(responder)
{
}

// As the real kinds: the encrypted communication task calls SendService3 of this part.
V3SimKind::~V3SimKind()
{
    // Has to happen here: in the base destructor a virtual call no longer reaches this class's
    // SendService3.
    EndSendServiceTask();
}

long V3SimKind::Open()
{
    beforeOpen();
    if (refuseOpen.load())
        return -1;
    m_ulBufferSize = bufferSize;
    m_bMotorola = bigEndian ? 1 : 0;
    m_send.assign((bufferSize + 3) / 4, 0);
    m_SendPdu.pData = reinterpret_cast<RTS_UI8 *>(m_send.data());
    m_SendPdu.ulCount = 0;
    return 0;
}

long V3SimKind::Close()
{
    beforeClose();
    const auto exchange = HoldEncryptedExchange();  // as the real kinds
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
    beforeReply();
    // Takes one failure off the count without going below zero, also when senders race: a failed
    // exchange reloads iFail. It keeps the value from before the decrement, so 1 fails this
    // request and leaves 0 for the next.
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
    if (!reply.empty())
        alterReply(reply);
    KeepSeed(reply, bigEndian, bigEndian != (m_bMotorolaHost != 0));
    // A transport takes no reply larger than its buffer, nor than the receiver holds.
    const size_t capacity = bUseExternalRxBuffer ? ppduRecv->ulCount : m_ulBufferSize;
    // An external buffer's ulCount comes in as its capacity and goes out as the reply's length. A
    // reply of exactly the capacity still passes.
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
        // The pointer handed out is good until the next send without an external buffer replaces
        // m_reply.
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
