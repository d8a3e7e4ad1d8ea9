// The handshake: HEL and ACK, then OPN to issue the channel's token and to renew it.

#include "channel_p.h"
#include "channelwire_p.h"
#include "channelsecurity_p.h"

#include <uastack/opcua_datetime.h>
#include <uastack/opcua_encoder.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_trace.h>
#include <openssl/rand.h>

#include "proxystub_p.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace uastack {
namespace net {

namespace {

// Some servers refuse an OpenSecureChannel with an ERR whose body is laid out as their
// OPN answer would be: channel id, the asymmetric security header (policy, certificate,
// thumbprint), the sequence header and a ServiceFault. Its ServiceResult is the refusal's
// cause (an untrusted certificate, say); 0 when the body is not of that form.
OpcUa_StatusCode serviceFaultIn(const unsigned char* body, std::uint32_t length)
{
    // The caller must supply at least 4 bytes. From here on at <= length holds at the top of each
    // pass, so length - at cannot wrap.
    std::uint32_t at = 4;   // channel id
    for (int field = 0; field < 3; ++field) {
        if (length - at < 4)
            return 0;
        // A length of -1 stands for a null field and 0 for an empty one; neither has bytes to
        // skip. Anything lower cannot be this layout.
        const std::int32_t n = std::int32_t(get32(body + at));
        at += 4;
        if (n > 0) {
            // Compared with what remains instead of adding first, so a huge length cannot overflow
            // at.
            if (std::uint32_t(n) > length - at)
                return 0;
            at += std::uint32_t(n);
        } else if (n < -1) {
            return 0;
        }
    }
    at += 8;   // sequence number and request id
    // Restores at <= length after the jump, for the subtractions below.
    if (at > length)
        return 0;
    // The ServiceFault's encoding id 397, in the four-byte or the numeric form.
    static const unsigned char kFourByte[] = {0x01, 0x00, 0x8D, 0x01};
    // Both forms hold the id in little-endian order: 0x8D + 0x01 * 256 = 141 + 256 = 397. They
    // differ in the width of namespace and id.
    static const unsigned char kNumeric[] = {0x02, 0x00, 0x00, 0x8D, 0x01, 0x00, 0x00};
    if (length - at >= sizeof kFourByte && std::memcmp(body + at, kFourByte, sizeof kFourByte) == 0)
        at += sizeof kFourByte;
    else if (length - at >= sizeof kNumeric && std::memcmp(body + at, kNumeric, sizeof kNumeric) == 0)
        at += sizeof kNumeric;
    else
        return 0;
    at += 8 + 4;   // response header: timestamp and request handle
    // at may now lie past the end. With length 100 and at 108, min gives 100 and the difference is
    // 0, where a plain subtraction would wrap to a huge value.
    if (length - std::min(at, length) < 4)
        return 0;
    return get32(body + at);
}

} // namespace

// "ERR": Error (4) and Reason (String); any Good code in it is still a failure.
OpcUa_StatusCode errCode(const unsigned char* body, std::uint32_t length)
{
    if (length < 4)
        return OpcUa_BadTcpMessageTypeInvalid;
    const OpcUa_StatusCode code = get32(body);
    if (OpcUa_IsBad(code))
        return code;
    // In the OPN-like layout the channel id sits where Error would be. An id of 7, for example,
    // reads as a code that is not bad, which leads here to look for the real cause.
    const OpcUa_StatusCode fault = serviceFaultIn(body, length);
    return OpcUa_IsBad(fault) ? fault : OpcUa_BadTcpInternalError;
}

// The caller holds m_sendMutex, as handshake does, because the send sequence and m_clientNonce
// change here. The nonce outlives the call: processOpenResponse needs it to derive the keys.
OpcUa_StatusCode Channel::sendOpen(int fd, std::uint32_t requestId, std::uint32_t requestType,
                                   std::uint32_t lifetime, const OpcUa_String* auditEntryId)
{
    OpcUa_OpenSecureChannelRequest request;
    OpcUa_OpenSecureChannelRequest_Initialize(&request);
    request.RequestHeader.Timestamp = OpcUa_DateTime_UtcNow();
    request.RequestHeader.TimeoutHint = 10000;
    // Because this string and the nonce below belong to others, request must not be cleared on any
    // way out.
    if (auditEntryId && auditEntryId->strContent)
        request.RequestHeader.AuditEntryId = *auditEntryId;   // borrowed for encoding only
    request.ClientProtocolVersion = 0;
    request.RequestType = OpcUa_SecurityTokenRequestType(requestType);
    request.SecurityMode = m_security->mode();
    request.RequestedLifetime = lifetime;
    // Wiped before assign, which could otherwise release the old storage with the nonce still in
    // it.
    if (!m_clientNonce.empty())
        OPENSSL_cleanse(m_clientNonce.data(), m_clientNonce.size());
    m_clientNonce.assign(m_security->nonceLength(), 0);
    // When the policy asks for no nonce, ClientNonce stays as initialized.
    if (!m_clientNonce.empty()) {
        if (RAND_bytes(m_clientNonce.data(), int(m_clientNonce.size())) != 1)
            return OpcUa_BadInternalError;
        request.ClientNonce.Data = m_clientNonce.data();   // borrowed for encoding only
        request.ClientNonce.Length = OpcUa_Int32(m_clientNonce.size());
    }
    EncodedBody encoded;
    OpcUa_StatusCode s = encodeBody(&OpcUa_OpenSecureChannelRequest_EncodeableType, &request, encoded);
    if (OpcUa_IsBad(s))
        return s;
    const Bytes body(encoded.data.get(), encoded.data.get() + encoded.size);
    Bytes chunk;
    // m_channelId is 0 for the first OPN, after the reset in handshake, and the current id for a
    // renewal.
    s = m_security->sealOpen(m_channelId, ++m_sendSequence, requestId, body, m_limits.sendChunkSize, chunk);
    if (OpcUa_IsBad(s))
        return s;
    return writeAll(fd, chunk.data(), chunk.size()) ? OpcUa_Good : OpcUa_BadCommunicationError;
}

// Runs HEL, ACK, OPN and its answer in turn on the calling thread, with one deadline shared by all
// reads. m_state must be Connecting, or processOpenResponse would treat the answer as a renewal.
// The descriptor is not closed here on failure.
OpcUa_StatusCode Channel::handshake(int fd, const char* url, Clock::time_point deadline,
                                    std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId)
{
    const EffectiveLimits limits = currentLimits();
    TransportLimits t;
    t.receiveBufferSize = limits.connectionChunkSize;
    t.maxMessageSize = limits.maxMessageLength;
    t.maxChunkCount = limits.maxChunkCount;

    Bytes hel;
    putHeader(hel, "HEL", 'F');
    put32(hel, 0);
    put32(hel, t.receiveBufferSize);
    put32(hel, t.receiveBufferSize);
    put32(hel, t.maxMessageSize);
    put32(hel, t.maxChunkCount);
    const std::uint32_t urlLength = std::uint32_t(std::strlen(url));
    put32(hel, urlLength);
    hel.insert(hel.end(), url, url + urlLength);
    // The size is known only once the URL is appended. For a URL of 24 characters it is 8 + 5 * 4
    // + 4 + 24 = 56.
    putAt32(hel, 4, std::uint32_t(hel.size()));
    if (!writeAll(fd, hel.data(), hel.size()))
        return OpcUa_BadCommunicationError;

    unsigned char header[8];
    OpcUa_StatusCode s = readAll(fd, header, 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    std::uint32_t size = get32(header + 4);
    // Checked before anything is allocated. The size includes the 8 header bytes, so a smaller
    // value would make size - 8 wrap.
    if (size < 8 || size > t.receiveBufferSize)
        return OpcUa_BadTcpMessageTooLarge;
    Bytes body(size - 8);
    s = readAll(fd, body.data(), body.size(), deadline);
    if (OpcUa_IsBad(s))
        return s;
    if (std::memcmp(header, "ERRF", 4) == 0)
        return errCode(body.data(), std::uint32_t(body.size()));
    // An ACK body has five 32-bit fields, 20 bytes: protocol version, receive and send buffer
    // sizes, maximum message size and maximum chunk count.
    if (std::memcmp(header, "ACKF", 4) != 0 || body.size() < 20)
        return OpcUa_BadTcpMessageTypeInvalid;
    const std::uint32_t peerReceive = get32(body.data() + 4);
    const std::uint32_t peerSend = get32(body.data() + 8);
    if (peerReceive < kMinBufferSize || peerSend < kMinBufferSize)
        return OpcUa_BadCommunicationError;
    // Chunks must fit both sides: with 65536 here and 8192 at the peer, 8192 is used.
    t.sendChunkSize = std::min(t.receiveBufferSize, peerReceive);
    t.peerMaxMessageSize = get32(body.data() + 12);
    t.peerMaxChunkCount = get32(body.data() + 16);
    {
        // The limits and the fresh numbering are set together under the send lock, before sendOpen
        // reads them: the OPN goes out with channel id 0 and sequence number 1.
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_limits = t;
        m_channelId = 0;
        m_sendTokenId = 0;
        m_sendSequence = 0;
    }

    std::uint32_t requestId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drawn before m_sendMutex is taken, so the two locks are not nested.
        requestId = nextRequestId();
    }
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        s = sendOpen(fd, requestId, kRequestTypeIssue, requestedLifetime, auditEntryId);
    }
    if (OpcUa_IsBad(s))
        return s;
    s = readAll(fd, header, 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    size = get32(header + 4);
    if (size < 8 || size > t.receiveBufferSize)
        return OpcUa_BadTcpMessageTooLarge;
    Bytes chunk(size);
    // openOpen expects the complete chunk, so the header already read is put back in front.
    std::memcpy(chunk.data(), header, 8);
    s = readAll(fd, chunk.data() + 8, size - 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    if (std::memcmp(header, "ERRF", 4) == 0)
        return errCode(chunk.data() + 8, size - 8);
    if (std::memcmp(header, "OPNF", 4) != 0)
        return OpcUa_BadTcpMessageTypeInvalid;
    // Both must be set before the call below, which matches the answer against the id and may fall
    // back on the lifetime.
    m_renewRequestId = requestId;
    m_requestedLifetime = requestedLifetime;
    return processOpenResponse(chunk.data(), size);
}

// An OPN response chunk: the first one while connecting, later ones renewals.
OpcUa_StatusCode Channel::processOpenResponse(const unsigned char* chunk, std::uint32_t size)
{
    SecurityConfig::Opened opened;
    OpcUa_StatusCode s = m_security->openOpen(chunk, size, opened);
    if (OpcUa_IsBad(s))
        return s;
    const std::uint32_t sequence = opened.sequence;
    const std::uint32_t requestId = opened.requestId;
    bool first;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // While connecting, whatever number the server starts with is taken as the base;
        // afterwards the rule of processChunk applies.
        first = m_state == State::Connecting;
        if (!first && sequence != m_lastReceivedSequence + 1
            && !(m_lastReceivedSequence > 0xFFFFFFFFu - 1024 && sequence < 1024))
            return OpcUa_BadSequenceNumberInvalid;
        m_lastReceivedSequence = sequence;
        if (requestId != m_renewRequestId)
            return OpcUa_BadUnknownResponse;
        // One answer per request: a second one with the same id no longer matches and is refused.
        m_renewRequestId = 0;
    }
    OpcUa_EncodeableType* type = nullptr;
    void* object = nullptr;
    s = decodeBody(opened.body.data(), opened.body.size(), &type, &object);
    if (OpcUa_IsBad(s))
        return s;
    if (type == &OpcUa_ServiceFault_EncodeableType) {
        // The result is read before the object is deleted. A fault with a code that is not bad
        // still fails the open.
        s = static_cast<OpcUa_ServiceFault*>(object)->ResponseHeader.ServiceResult;
        OpcUa_EncodeableObject_Delete(type, &object);
        return OpcUa_IsBad(s) ? s : OpcUa_BadUnknownResponse;
    }
    if (type != &OpcUa_OpenSecureChannelResponse_EncodeableType) {
        OpcUa_EncodeableObject_Delete(type, &object);
        return OpcUa_BadUnknownResponse;
    }
    auto* response = static_cast<OpcUa_OpenSecureChannelResponse*>(object);
    s = response->ResponseHeader.ServiceResult;
    // Copied by value because the response is deleted before the token is used. ServerNonce is
    // only referenced, so the keys are derived before that.
    OpcUa_ChannelSecurityToken token = response->SecurityToken;
    std::shared_ptr<TokenKeys> keys;
    if (OpcUa_IsGood(s) && m_security->secured()) {
        const OpcUa_ByteString& nonce = response->ServerNonce;
        keys = std::make_shared<TokenKeys>();
        keys->tokenId = token.TokenId;
        // sendOpen writes m_clientNonce under this mutex, so it is read and cleared under it too.
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        if (nonce.Length < OpcUa_Int32(m_security->nonceLength()) || !nonce.Data)
            s = OpcUa_BadSecurityChecksFailed;
        else if (!deriveTokenKeys(*m_security, m_clientNonce.data(), m_clientNonce.size(), nonce.Data,
                                  std::size_t(nonce.Length), *keys))
            s = OpcUa_BadInternalError;
        // Both nonces are wiped whether or not derivation succeeded, since the keys are derived
        // from them.
        OPENSSL_cleanse(m_clientNonce.data(), m_clientNonce.size());
        m_clientNonce.clear();
        if (nonce.Data && nonce.Length > 0)
            OPENSSL_cleanse(nonce.Data, std::size_t(nonce.Length));
    }
    OpcUa_EncodeableObject_Delete(type, &object);
    if (OpcUa_IsBad(s))
        return s;
    // The token must name the channel given in the chunk's own header, and a renewal must not move
    // to another channel.
    if (token.ChannelId != opened.channelId || (!first && token.ChannelId != m_channelId))
        return OpcUa_BadSecureChannelIdInvalid;
    if (token.RevisedLifetime == 0)
        token.RevisedLifetime = m_requestedLifetime;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The outgoing token has to be saved before m_token and m_tokenEnd are overwritten. With a
        // lifetime of 3600000 ms it stays acceptable for a further 900000 past its end, as passed
        // to scaled().
        m_previousTokenId = m_token.TokenId;
        m_previousTokenEnd = m_tokenEnd + scaled(m_token.RevisedLifetime / 4);
        m_token = token;
        m_tokenEnd = now + scaled(token.RevisedLifetime);
        // Renewal falls due at three quarters, 2700000 of 3600000 ms. The product is 64-bit
        // because three times a lifetime above 1431655765 would overflow 32 bits.
        m_renewAt = now + scaled(std::uint64_t(token.RevisedLifetime) * 3 / 4);
    }
    // One older set is kept so that processChunk can still open chunks under the previous token. A
    // first open drops the old set, as it belongs to an earlier connection.
    m_previousReceiveKeys = first ? nullptr : m_receiveKeys;
    m_receiveKeys = keys;
    {
        // Channel id, token id and keys change together, so sendChunks cannot name one token in
        // the header and seal with the keys of another.
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_channelId = token.ChannelId;
        m_sendTokenId = token.TokenId;
        m_sendKeys = keys;
    }
    if (!first) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: security token %u renewed, lifetime %u ms\n",
                        token.TokenId, token.RevisedLifetime);
        Item item;
        item.event = true;
        item.ev = OpcUa_Channel_Event_Renewed;
        item.hasToken = true;
        item.token = token;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Callback and data are copied as a pair under m_mutex, and without a callback no event is
        // queued.
        item.stateCb = m_stateCb;
        item.cbData = m_stateCbData;
        if (item.stateCb)
            enqueue(std::move(item));
    }
    return OpcUa_Good;
}

} // namespace net
} // namespace uastack
