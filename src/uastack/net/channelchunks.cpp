// Message bodies: encoding a request and sending it in chunks, receiving chunks
// and assembling, checking and decoding a response.

#include "channel_p.h"
#include "channelwire_p.h"
#include "channelsecurity_p.h"

#include <uastack/opcua_encoder.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_trace.h>

#include "proxystub_p.h"
#include "uabinary_p.h"

#include <cstring>

namespace uastack {
namespace net {

// The body goes into a stream created for this call alone. Detaching hands its buffer to out,
// which owns it from then on. If encoding fails before that point, out is left as the caller
// passed it.
OpcUa_StatusCode Channel::encodeBody(const OpcUa_EncodeableType* type, const void* object, EncodedBody& out)
{
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    // ctx holds only a raw pointer to the table, so this shared_ptr has to live until encoding is
    // finished.
    const std::shared_ptr<OpcUa_StringTable> table = namespaces();
    ctx.NamespaceUris = table.get();
    OpcUa_OutputStream* stream = nullptr;
    OpcUa_Encoder* encoder = nullptr;
    OpcUa_Handle h = nullptr;
    // Small bodies keep the stream's default step.
    const std::uint32_t hint = m_bodySizeHint.load(std::memory_order_relaxed);
    // After a body of 20000 bytes the next stream starts with 20000; after one of 300 bytes it is
    // passed 0.
    OpcUa_StatusCode s = OpcUa_MemoryStream_CreateWriteable(hint > 4096 ? hint : 0, ctx.MaxMessageLength, &stream);
    if (OpcUa_IsGood(s))
        s = OpcUa_BinaryEncoder_Create(&encoder);
    if (OpcUa_IsGood(s))
        s = encoder->Open(encoder, stream, &ctx, &h);
    if (OpcUa_IsGood(s))
        s = encoder->WriteMessage(h, object, const_cast<OpcUa_EncodeableType*>(type));
    // h stays null when an earlier step failed. The encoder is closed and deleted while the stream
    // it was opened on still exists.
    if (h)
        OpcUa_Encoder_Close(encoder, &h);
    OpcUa_Encoder_Delete(&encoder);
    if (OpcUa_IsGood(s)) {
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        s = OpcUa_MemoryStream_DetachBuffer(stream, &data, &length);
        out.data.reset(data);
        out.size = OpcUa_IsGood(s) ? length : 0;
        // Relaxed order is enough: the hint only picks the starting size, so a stale value still
        // gives a correct encoding.
        if (OpcUa_IsGood(s))
            m_bodySizeHint.store(length, std::memory_order_relaxed);
    }
    OpcUa_Stream_Delete(&stream);
    if (s == OpcUa_BadEncodingLimitsExceeded)
        return OpcUa_BadRequestTooLarge;
    return s;
}

// Encodes into m_requestStream, which is kept from call to call. The returned pointer refers to
// that stream's buffer: the caller must not free it, must be done with it before the next call,
// and must not let two calls overlap.
OpcUa_StatusCode Channel::encodeRequest(const OpcUa_EncodeableType* type, const void* object,
                                        const unsigned char** data, std::size_t* size)
{
    *data = nullptr;
    *size = 0;
    if (!m_requestStream) {
        const OpcUa_StatusCode s = OpcUa_MemoryStream_CreateWriteable(0, 0, &m_requestStream);
        if (OpcUa_IsBad(s))
            return s;
    }
    const std::shared_ptr<OpcUa_StringTable> table = namespaces();
    uastack::CodecContext codec = uastack::resolveContext(nullptr);   // the limits in force
    codec.NamespaceUris = table.get();
    MemoryStream* memory = uastack::memoryStreamOf(m_requestStream);
    OpcUa_Buffer& b = memory->Buffer;
    if (b.Size > kRequestBufferKept)   // kept from an earlier large request: not for good
        OpcUa_Buffer_Clear(&b);
    b.FreeBuffer = OpcUa_True;
    OpcUa_StatusCode s = uastack::writeWholeMessage(codec, m_requestStream, type, object);
    if (s == OpcUa_BadEncodingLimitsExceeded)
        return OpcUa_BadRequestTooLarge;
    if (OpcUa_IsBad(s))
        return s;
    *data = b.Data;
    *size = b.EndOfData;
    return OpcUa_Good;
}

// On success the caller owns *object and frees it with OpcUa_EncodeableObject_Delete. Passing
// expected does not settle the type: finishMessage still compares what came back, and
// processOpenResponse passes none and tells fault from answer by *type.
OpcUa_StatusCode Channel::decodeBody(const unsigned char* data, std::size_t length, OpcUa_EncodeableType** type,
                                     void** object, const OpcUa_EncodeableType* expected)
{
    *type = nullptr;
    *object = nullptr;
    // A length of 0xFFFFFFFF still passes, one byte more is refused.
    if (length > 0xFFFFFFFFu)
        return OpcUa_BadResponseTooLarge;
    const std::shared_ptr<OpcUa_StringTable> table = namespaces();
    uastack::CodecContext codec = uastack::resolveContext(nullptr);   // the limits in force
    codec.NamespaceUris = table.get();
    // Read in place from the received bytes: no stream or decoder per response.
    OpcUa_StatusCode s = uastack::readWholeMessage(codec, data, length, type, object, expected);
    // Exceeded limits and lack of memory keep their own codes, so a caller can tell them from a
    // malformed body; other bad codes become the one decoding error.
    if (OpcUa_IsBad(s) && s != OpcUa_BadEncodingLimitsExceeded && s != OpcUa_BadOutOfMemory)
        s = OpcUa_BadDecodingError;
    return s;
}

// m_sendMutex is held from the first chunk to the last. This keeps chunks of two messages from
// mixing and makes sequence numbers reach the socket in the order they were drawn.
OpcUa_StatusCode Channel::sendChunks(const char* messageType, std::uint32_t requestId, const unsigned char* body,
                                     std::size_t size, bool tryOnly)
{
    std::unique_lock<std::mutex> lock(m_sendMutex, std::defer_lock);
    if (tryOnly) {
        // With tryOnly a busy sender is reported at once instead of waited for; nothing has been
        // written then.
        if (!lock.try_lock())
            return OpcUa_BadRequestInterrupted;
    } else {
        lock.lock();
    }
    // Checked under the lock, since the descriptor could change while this call was waiting for
    // it.
    if (m_sendFd < 0 || !m_security)
        return OpcUa_BadConnectionClosed;
    const std::size_t room = maxSymmetricBody(*m_security, m_limits.sendChunkSize);
    // Rounds up: with room for 8000 bytes, a body of 20000 gives 27999 / 8000 = 3 chunks and one
    // of 16000 gives exactly 2. An empty body still needs one chunk to carry the header.
    const std::size_t chunks = size == 0 ? 1 : (size + room - 1) / room;
    // A peer limit of 0 means no limit. Testing before the loop means a refused request sends
    // nothing and uses up no sequence number.
    if ((m_limits.peerMaxChunkCount && chunks > m_limits.peerMaxChunkCount)
        || (m_limits.peerMaxMessageSize && size > m_limits.peerMaxMessageSize))
        return OpcUa_BadRequestTooLarge;
    Bytes& chunk = m_sendChunk;
    chunk.reserve(m_limits.sendChunkSize);   // once per channel: it keeps its room
    std::size_t at = 0;
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t n = std::min<std::size_t>(room, size - at);
        // The header in place rather than byte by byte: this runs for every request.
        constexpr std::size_t header = kSymmetricHeaderSize;
        chunk.resize(header + n);
        std::memcpy(chunk.data(), messageType, 3);
        // Three chunks are marked C, C, F; a single one is F.
        chunk[3] = static_cast<unsigned char>(i + 1 == chunks ? 'F' : 'C');
        putAt32(chunk, 4, 0);   // size, patched
        putAt32(chunk, 8, m_channelId);
        putAt32(chunk, 12, m_sendTokenId);
        // handshake resets the counter to 0 and its OPN takes 1, so the first chunk sent here
        // after it carries 2.
        putAt32(chunk, 16, ++m_sendSequence);
        putAt32(chunk, 20, requestId);
        if (n > 0)
            std::memcpy(chunk.data() + header, body + at, n);
        // Header and body must both be in place by now, as sealing works on the whole chunk.
        // m_sendKeys is null on a channel without security.
        if (!sealSymmetric(*m_security, m_sendKeys.get(), chunk))
            return OpcUa_BadRequestInterrupted;
        at += n;
        if (!writeAll(m_sendFd, chunk.data(), chunk.size()))
            return OpcUa_BadRequestInterrupted;
    }
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_DEBUG, "Channel: sent %s request %u in %zu chunk(s), %zu bytes\n", messageType,
                    requestId, chunks, size);
    return OpcUa_Good;
}

// A bad return concerns the channel: an ERR, broken framing, a failed security or sequence check,
// a close or an unknown request. Trouble with one response, such as an abort, excess size or a
// decoding error, goes to its pending request and returns Good. The chunk must be complete, with
// its 8-byte header.
OpcUa_StatusCode Channel::processChunk(unsigned char* chunk, std::uint32_t size)
{
    const char kind = char(chunk[3]);
    if (std::memcmp(chunk, "ERR", 3) == 0) {
        const OpcUa_StatusCode code = errCode(chunk + 8, size - 8);
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: the server sent an error 0x%08X\n", code);
        return code;
    }
    if (kind != 'F' && kind != 'C' && kind != 'A')
        return OpcUa_BadTcpMessageTypeInvalid;
    // Renewal answers leave here because they carry the asymmetric header; processOpenResponse
    // does its own sequence check.
    if (std::memcmp(chunk, "OPN", 3) == 0) {
        if (kind != 'F')
            return OpcUa_BadTcpMessageTypeInvalid;
        return processOpenResponse(chunk, size);
    }
    const bool isClose = std::memcmp(chunk, "CLO", 3) == 0;
    if (!isClose && std::memcmp(chunk, "MSG", 3) != 0)
        return OpcUa_BadTcpMessageTypeInvalid;
    if (size < kSymmetricHeader)
        return OpcUa_BadTcpMessageTypeInvalid;
    const std::uint32_t channelId = get32(chunk + 8);
    const std::uint32_t tokenId = get32(chunk + 12);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (channelId != m_token.ChannelId)
            return OpcUa_BadSecureChannelIdInvalid;
        // Chunks under the replaced token may still arrive after a renewal, so it is accepted
        // until m_previousTokenEnd. The test against 0 covers the time before any token has been
        // replaced.
        if (tokenId != m_token.TokenId
            && !(tokenId == m_previousTokenId && m_previousTokenId != 0 && Clock::now() < m_previousTokenEnd))
            return OpcUa_BadSecureChannelTokenUnknown;
    }
    // Nothing of the chunk past the token id counts before its signature checked out.
    const TokenKeys* keys = m_receiveKeys && m_receiveKeys->tokenId == tokenId ? m_receiveKeys.get()
                            : m_previousReceiveKeys && m_previousReceiveKeys->tokenId == tokenId
                                ? m_previousReceiveKeys.get()
                                : nullptr;
    // openSymmetric receives this by reference and may lower it, so body lengths below are taken
    // from bodyEnd and not from size.
    std::uint32_t bodyEnd = size;
    const OpcUa_StatusCode security = openSymmetric(*m_security, keys, chunk, size, bodyEnd);
    if (OpcUa_IsBad(security)) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: a chunk failed its security checks: 0x%08X\n", security);
        return security;
    }
    const std::uint32_t sequence = get32(chunk + 16);
    const std::uint32_t requestId = get32(chunk + 20);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each number must be the last plus one, except near the wrap: after 0xFFFFFFF0 a 5 is
        // accepted, while 102 after 100 is refused.
        if (sequence != m_lastReceivedSequence + 1
            && !(m_lastReceivedSequence > 0xFFFFFFFFu - 1024 && sequence < 1024))
            return OpcUa_BadSequenceNumberInvalid;
        m_lastReceivedSequence = sequence;
    }
    // Acted on only now, so a close counts only once its security and sequence checks have passed.
    if (isClose)
        return OpcUa_BadSecureChannelClosed;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_DEBUG, "Channel: chunk '%c' of %u bytes for request %u\n", kind, size,
                    requestId);

    // A response in one chunk, the usual case, is decoded where it lies.
    if (kind == 'F' && bodyEnd - kSymmetricHeader <= m_limits.maxMessageSize
        && m_assembly.find(requestId) == m_assembly.end())
        return finishMessage(requestId, chunk + kSymmetricHeader, bodyEnd - kSymmetricHeader);
    // Creates an empty record for a request's first chunk. The reference dies with erase, which is
    // why the final chunk moves the record out first.
    Assembly& a = m_assembly[requestId];
    if (kind == 'A') {
        OpcUa_StatusCode code =
            bodyEnd >= kSymmetricHeader + 4 ? get32(chunk + kSymmetricHeader) : OpcUa_BadTcpInternalError;
        // An abort must fail the request, so a code that is not bad, or a body too short to hold
        // one, is replaced.
        if (!OpcUa_IsBad(code))
            code = OpcUa_BadTcpInternalError;
        m_assembly.erase(requestId);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Pending* p = m_pending.find(requestId))
            completeLocked(p, code, nullptr, nullptr);
        return OpcUa_Good;
    }
    if (!a.dropped) {
        ++a.chunks;
        const std::size_t bodySize = bodyEnd - kSymmetricHeader;
        if ((m_limits.maxChunkCount && a.chunks > m_limits.maxChunkCount)
            || a.body.size() + bodySize > m_limits.maxMessageSize) {
            // The request fails now, but the record stays, without its bytes, so that the
            // remaining chunks are swallowed until the final or abort chunk removes it.
            a.dropped = true;
            a.body.clear();
            a.body.shrink_to_fit();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Pending* p = m_pending.find(requestId)) {
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: response %u exceeds the message limits\n",
                                requestId);
                completeLocked(p, OpcUa_BadResponseTooLarge, nullptr, nullptr);
            }
        } else {
            a.body.insert(a.body.end(), chunk + kSymmetricHeader, chunk + bodyEnd);
        }
    }
    if (kind == 'C')
        return OpcUa_Good;
    Assembly done = std::move(a);
    m_assembly.erase(requestId);
    if (done.dropped)
        return OpcUa_Good;
    return finishMessage(requestId, done.body.data(), done.body.size());
}

// Decoding runs between two locked sections so that m_mutex is not held for its duration. The
// request is therefore looked up twice, and no Pending pointer is carried across.
OpcUa_StatusCode Channel::finishMessage(std::uint32_t requestId, const unsigned char* body, std::size_t size)
{
    // Only the id and the expected type are taken: the record may go (Disconnect)
    // while the body is decoded.
    const OpcUa_EncodeableType* expected = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Pending* found = m_pending.find(requestId);
        if (!found) {
            // An answer to a request that already timed out is expected traffic: Good is returned
            // so that the channel carries on.
            if (m_timedOutSet.count(requestId)) {
                if (m_lateAwaited > 0)
                    --m_lateAwaited;
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING,
                                "Channel: late response to timed-out request %u dropped\n", requestId);
                return OpcUa_Good;
            }
            OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: response to unknown request %u\n", requestId);
            return OpcUa_BadUnknownResponse;
        }
        expected = found->responseType;
    }
    OpcUa_EncodeableType* type = nullptr;
    void* object = nullptr;
    OpcUa_StatusCode s = decodeBody(body, size, &type, &object, expected);
    // A ServiceFault may stand in for any response and is passed on with its own type. Another
    // type is deleted here, and the request completes with an error and no object.
    if (OpcUa_IsGood(s) && type != expected && type != &OpcUa_ServiceFault_EncodeableType) {
        OpcUa_EncodeableObject_Delete(type, &object);
        type = nullptr;
        s = OpcUa_BadUnknownResponse;
    }
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Pending* p = m_pending.find(requestId);
        if (!p) {   // failed meanwhile (Disconnect)
            // With the request gone nobody else will take the decoded object, so it is freed here.
            if (object)
                OpcUa_EncodeableObject_Delete(type, &object);
            return OpcUa_Good;
        }
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "Channel: response %u: %s 0x%08X\n", requestId,
                        type ? type->TypeName : "none", s);
        // Queued in order under the lock, the dispatcher woken after it; the
        // channel outlives this call as it outlives enqueue's own wake.
        queued = completeLocked(p, s, object, type, true);
    }
    if (queued)
        wakeDispatcher();
    return OpcUa_Good;
}

} // namespace net
} // namespace uastack
