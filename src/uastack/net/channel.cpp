#include "channel_p.h"
#include "channelsecurity_p.h"
#include "reverse_p.h"
#include "url_p.h"

#include <uastack/opcua_encoder.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_proxystub.h>
#include <uastack/opcua_string.h>
#include <uastack/opcua_trace.h>
#include <uastack/opcua_datetime.h>

#include "apiguard.h"
#include "proxystub_p.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uastack {
namespace net {

namespace {

constexpr std::uint32_t kMinBufferSize = 8192;
constexpr std::size_t kTimedOutKept = 1024;
constexpr std::uint32_t kSymmetricHeader = kSymmetricHeaderSize;
constexpr std::uint32_t kRequestTypeIssue = 0;
constexpr std::uint32_t kRequestTypeRenew = 1;

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void putAt32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void putHeader(Bytes& b, const char* type, char chunk)
{
    b.insert(b.end(), type, type + 3);
    b.push_back(static_cast<unsigned char>(chunk));
    put32(b, 0);   // size, patched
}

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 60000 ? 60000 : int(left) + 1;
}

bool writeAll(int fd, const unsigned char* data, std::size_t n)
{
    while (n) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= std::size_t(w);
    }
    return true;
}

// Reads exactly n bytes before the deadline (used while connecting).
OpcUa_StatusCode readAll(int fd, unsigned char* out, std::size_t n, Clock::time_point deadline)
{
    while (n) {
        pollfd p{fd, POLLIN, 0};
        const int left = msLeft(deadline);
        if (left == 0)
            return OpcUa_BadTimeout;
        const int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            return OpcUa_BadTimeout;
        const ssize_t got = ::recv(fd, out, n, MSG_DONTWAIT);
        if (got == 0)
            return OpcUa_BadConnectionClosed;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return OpcUa_BadCommunicationError;
        }
        out += got;
        n -= std::size_t(got);
    }
    return OpcUa_Good;
}

OpcUa_StatusCode tcpConnect(const TcpUrl& url, Clock::time_point deadline, int& fdOut)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &list) != 0 || !list)
        return OpcUa_BadHostUnknown;
    OpcUa_StatusCode result = OpcUa_BadConnectionRejected;
    for (addrinfo* a = list; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = -1;
            int pr;
            do {
                pr = ::poll(&p, 1, msLeft(deadline));
            } while (pr < 0 && errno == EINTR);
            if (pr == 0) {
                result = OpcUa_BadTimeout;
            } else if (pr > 0) {
                int err = 0;
                socklen_t l = sizeof(err);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l);
                rc = err == 0 ? 0 : -1;
            }
        }
        if (rc == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one));
            fdOut = fd;
            result = OpcUa_Good;
            break;
        }
        ::close(fd);
        if (result == OpcUa_BadTimeout)
            break;
    }
    ::freeaddrinfo(list);
    return result;
}

// "ERR": Error (4) and Reason (String); any Good code in it is still a failure.
OpcUa_StatusCode errCode(const unsigned char* body, std::uint32_t length)
{
    if (length < 4)
        return OpcUa_BadTcpMessageTypeInvalid;
    const OpcUa_StatusCode code = get32(body);
    return OpcUa_IsBad(code) ? code : OpcUa_BadTcpInternalError;
}

} // namespace

namespace {

std::shared_ptr<OpcUa_StringTable> newTable()
{
    auto* t = new OpcUa_StringTable;
    OpcUa_StringTable_Initialize(t);
    return std::shared_ptr<OpcUa_StringTable>(t, [](OpcUa_StringTable* p) {
        OpcUa_StringTable_Clear(p);
        delete p;
    });
}

} // namespace

Channel::Channel() = default;

std::shared_ptr<OpcUa_StringTable> Channel::namespaces()
{
    std::lock_guard<std::mutex> lock(m_namespaceMutex);
    return m_namespaces;
}

Channel::~Channel()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

OpcUa_StatusCode Channel::start()
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return OpcUa_BadResourceUnavailable;
    static const OpcUa_String kStandard = {0, sizeof("http://opcfoundation.org/UA/") - 1,
                                           const_cast<char*>("http://opcfoundation.org/UA/")};
    m_namespaces = newTable();
    OpcUa_StatusCode s = OpcUa_StringTable_AddStrings(m_namespaces.get(), &kStandard, 1);
    if (OpcUa_IsBad(s))
        return s;
    m_io = std::thread([this] { ioMain(); });
    m_dispatcher = std::thread([this] { dispatcherMain(); });
    m_dispatcherId = m_dispatcher.get_id();
    return OpcUa_Good;
}

void Channel::wakeIo()
{
    const std::uint64_t one = 1;
    ssize_t r = ::write(m_wakeFd, &one, sizeof(one));
    (void)r;
}

std::uint32_t Channel::nextRequestId()
{
    if (++m_requestCounter == 0)
        m_requestCounter = 1;
    return m_requestCounter;
}

// --- encoding ------------------------------------------------------------------------------------

OpcUa_StatusCode Channel::encodeBody(const OpcUa_EncodeableType* type, const void* object, Bytes& out)
{
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    const std::shared_ptr<OpcUa_StringTable> table = namespaces();
    ctx.NamespaceUris = table.get();
    OpcUa_OutputStream* stream = nullptr;
    OpcUa_Encoder* encoder = nullptr;
    OpcUa_Handle h = nullptr;
    OpcUa_StatusCode s = OpcUa_MemoryStream_CreateWriteable(0, ctx.MaxMessageLength, &stream);
    if (OpcUa_IsGood(s))
        s = OpcUa_BinaryEncoder_Create(&encoder);
    if (OpcUa_IsGood(s))
        s = encoder->Open(encoder, stream, &ctx, &h);
    if (OpcUa_IsGood(s))
        s = encoder->WriteMessage(h, object, const_cast<OpcUa_EncodeableType*>(type));
    if (h)
        OpcUa_Encoder_Close(encoder, &h);
    OpcUa_Encoder_Delete(&encoder);
    if (OpcUa_IsGood(s)) {
        OpcUa_Byte* data = nullptr;
        OpcUa_UInt32 length = 0;
        s = OpcUa_MemoryStream_DetachBuffer(stream, &data, &length);
        if (OpcUa_IsGood(s))
            out.assign(data, data + length);
        OpcUa_Memory_Free(data);
    }
    OpcUa_Stream_Delete(&stream);
    if (s == OpcUa_BadEncodingLimitsExceeded)
        return OpcUa_BadRequestTooLarge;
    return s;
}

OpcUa_StatusCode Channel::decodeBody(const unsigned char* data, std::size_t length, OpcUa_EncodeableType** type,
                                     void** object)
{
    *type = nullptr;
    *object = nullptr;
    if (length > 0xFFFFFFFFu)
        return OpcUa_BadResponseTooLarge;
    OpcUa_MessageContext ctx;
    OpcUa_MessageContext_Initialize(&ctx);
    const std::shared_ptr<OpcUa_StringTable> table = namespaces();
    ctx.NamespaceUris = table.get();
    OpcUa_InputStream* stream = nullptr;
    OpcUa_Decoder* decoder = nullptr;
    OpcUa_Handle h = nullptr;
    // The readable stream reads the bytes in place and never writes them.
    OpcUa_StatusCode s = OpcUa_MemoryStream_CreateReadable(const_cast<unsigned char*>(data), OpcUa_UInt32(length),
                                                           OpcUa_False, &stream);
    if (OpcUa_IsGood(s))
        s = OpcUa_BinaryDecoder_Create(&decoder);
    if (OpcUa_IsGood(s))
        s = decoder->Open(decoder, stream, &ctx, &h);
    if (OpcUa_IsGood(s))
        s = decoder->ReadMessage(h, type, object);
    if (h)
        OpcUa_Decoder_Close(decoder, &h);
    OpcUa_Decoder_Delete(&decoder);
    OpcUa_Stream_Delete(&stream);
    if (OpcUa_IsBad(s)) {
        if (*object)
            OpcUa_EncodeableObject_Delete(*type, object);
        *type = nullptr;
        if (s != OpcUa_BadEncodingLimitsExceeded && s != OpcUa_BadOutOfMemory)
            s = OpcUa_BadDecodingError;
    }
    return s;
}

// --- sending -------------------------------------------------------------------------------------

OpcUa_StatusCode Channel::sendChunks(const char* messageType, std::uint32_t requestId, const Bytes& body,
                                     bool tryOnly)
{
    std::unique_lock<std::mutex> lock(m_sendMutex, std::defer_lock);
    if (tryOnly) {
        if (!lock.try_lock())
            return OpcUa_BadRequestInterrupted;
    } else {
        lock.lock();
    }
    if (m_sendFd < 0 || !m_security)
        return OpcUa_BadConnectionClosed;
    const std::size_t room = maxSymmetricBody(*m_security, m_limits.sendChunkSize);
    const std::size_t chunks = body.empty() ? 1 : (body.size() + room - 1) / room;
    if ((m_limits.peerMaxChunkCount && chunks > m_limits.peerMaxChunkCount)
        || (m_limits.peerMaxMessageSize && body.size() > m_limits.peerMaxMessageSize))
        return OpcUa_BadRequestTooLarge;
    Bytes chunk;
    chunk.reserve(m_limits.sendChunkSize);
    std::size_t at = 0;
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t n = std::min<std::size_t>(room, body.size() - at);
        chunk.clear();
        putHeader(chunk, messageType, i + 1 == chunks ? 'F' : 'C');
        put32(chunk, m_channelId);
        put32(chunk, m_sendTokenId);
        put32(chunk, ++m_sendSequence);
        put32(chunk, requestId);
        chunk.insert(chunk.end(), body.begin() + std::ptrdiff_t(at), body.begin() + std::ptrdiff_t(at + n));
        if (!sealSymmetric(*m_security, m_sendKeys.get(), chunk))
            return OpcUa_BadRequestInterrupted;
        at += n;
        if (!writeAll(m_sendFd, chunk.data(), chunk.size()))
            return OpcUa_BadRequestInterrupted;
    }
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_DEBUG, "Channel: sent %s request %u in %zu chunk(s), %zu bytes\n", messageType,
                    requestId, chunks, body.size());
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::sendOpen(int fd, std::uint32_t requestId, std::uint32_t requestType,
                                   std::uint32_t lifetime, const OpcUa_String* auditEntryId)
{
    OpcUa_OpenSecureChannelRequest request;
    OpcUa_OpenSecureChannelRequest_Initialize(&request);
    request.RequestHeader.Timestamp = OpcUa_DateTime_UtcNow();
    request.RequestHeader.TimeoutHint = 10000;
    if (auditEntryId && auditEntryId->strContent)
        request.RequestHeader.AuditEntryId = *auditEntryId;   // borrowed for encoding only
    request.ClientProtocolVersion = 0;
    request.RequestType = OpcUa_SecurityTokenRequestType(requestType);
    request.SecurityMode = m_security->mode();
    request.RequestedLifetime = lifetime;
    if (!m_clientNonce.empty())
        OPENSSL_cleanse(m_clientNonce.data(), m_clientNonce.size());
    m_clientNonce.assign(m_security->nonceLength(), 0);
    if (!m_clientNonce.empty()) {
        if (RAND_bytes(m_clientNonce.data(), int(m_clientNonce.size())) != 1)
            return OpcUa_BadInternalError;
        request.ClientNonce.Data = m_clientNonce.data();   // borrowed for encoding only
        request.ClientNonce.Length = OpcUa_Int32(m_clientNonce.size());
    }
    Bytes body;
    OpcUa_StatusCode s = encodeBody(&OpcUa_OpenSecureChannelRequest_EncodeableType, &request, body);
    if (OpcUa_IsBad(s))
        return s;
    Bytes chunk;
    s = m_security->sealOpen(m_channelId, ++m_sendSequence, requestId, body, m_limits.sendChunkSize, chunk);
    if (OpcUa_IsBad(s))
        return s;
    return writeAll(fd, chunk.data(), chunk.size()) ? OpcUa_Good : OpcUa_BadCommunicationError;
}

// --- connect -------------------------------------------------------------------------------------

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
    putAt32(hel, 4, std::uint32_t(hel.size()));
    if (!writeAll(fd, hel.data(), hel.size()))
        return OpcUa_BadCommunicationError;

    unsigned char header[8];
    OpcUa_StatusCode s = readAll(fd, header, 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    std::uint32_t size = get32(header + 4);
    if (size < 8 || size > t.receiveBufferSize)
        return OpcUa_BadTcpMessageTooLarge;
    Bytes body(size - 8);
    s = readAll(fd, body.data(), body.size(), deadline);
    if (OpcUa_IsBad(s))
        return s;
    if (std::memcmp(header, "ERRF", 4) == 0)
        return errCode(body.data(), std::uint32_t(body.size()));
    if (std::memcmp(header, "ACKF", 4) != 0 || body.size() < 20)
        return OpcUa_BadTcpMessageTypeInvalid;
    const std::uint32_t peerReceive = get32(body.data() + 4);
    const std::uint32_t peerSend = get32(body.data() + 8);
    if (peerReceive < kMinBufferSize || peerSend < kMinBufferSize)
        return OpcUa_BadCommunicationError;
    t.sendChunkSize = std::min(t.receiveBufferSize, peerReceive);
    t.peerMaxMessageSize = get32(body.data() + 12);
    t.peerMaxChunkCount = get32(body.data() + 16);
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_limits = t;
        m_channelId = 0;
        m_sendTokenId = 0;
        m_sendSequence = 0;
    }

    std::uint32_t requestId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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
    std::memcpy(chunk.data(), header, 8);
    s = readAll(fd, chunk.data() + 8, size - 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    if (std::memcmp(header, "ERRF", 4) == 0)
        return errCode(chunk.data() + 8, size - 8);
    if (std::memcmp(header, "OPNF", 4) != 0)
        return OpcUa_BadTcpMessageTypeInvalid;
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
        first = m_state == State::Connecting;
        if (!first && sequence != m_lastReceivedSequence + 1
            && !(m_lastReceivedSequence > 0xFFFFFFFFu - 1024 && sequence < 1024))
            return OpcUa_BadSequenceNumberInvalid;
        m_lastReceivedSequence = sequence;
        if (requestId != m_renewRequestId)
            return OpcUa_BadUnknownResponse;
        m_renewRequestId = 0;
    }
    OpcUa_EncodeableType* type = nullptr;
    void* object = nullptr;
    s = decodeBody(opened.body.data(), opened.body.size(), &type, &object);
    if (OpcUa_IsBad(s))
        return s;
    if (type == &OpcUa_ServiceFault_EncodeableType) {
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
    OpcUa_ChannelSecurityToken token = response->SecurityToken;
    std::shared_ptr<TokenKeys> keys;
    if (OpcUa_IsGood(s) && m_security->secured()) {
        const OpcUa_ByteString& nonce = response->ServerNonce;
        keys = std::make_shared<TokenKeys>();
        keys->tokenId = token.TokenId;
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        if (nonce.Length < OpcUa_Int32(m_security->nonceLength()) || !nonce.Data)
            s = OpcUa_BadSecurityChecksFailed;
        else if (!deriveTokenKeys(*m_security, m_clientNonce.data(), m_clientNonce.size(), nonce.Data,
                                  std::size_t(nonce.Length), *keys))
            s = OpcUa_BadInternalError;
        OPENSSL_cleanse(m_clientNonce.data(), m_clientNonce.size());
        m_clientNonce.clear();
        if (nonce.Data && nonce.Length > 0)
            OPENSSL_cleanse(nonce.Data, std::size_t(nonce.Length));
    }
    OpcUa_EncodeableObject_Delete(type, &object);
    if (OpcUa_IsBad(s))
        return s;
    if (token.ChannelId != opened.channelId || (!first && token.ChannelId != m_channelId))
        return OpcUa_BadSecureChannelIdInvalid;
    if (token.RevisedLifetime == 0)
        token.RevisedLifetime = m_requestedLifetime;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_previousTokenId = m_token.TokenId;
        m_previousTokenEnd = m_tokenEnd + scaled(m_token.RevisedLifetime / 4);
        m_token = token;
        m_tokenEnd = now + scaled(token.RevisedLifetime);
        m_renewAt = now + scaled(std::uint64_t(token.RevisedLifetime) * 3 / 4);
    }
    m_previousReceiveKeys = first ? nullptr : m_receiveKeys;
    m_receiveKeys = keys;
    {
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
        item.stateCb = m_stateCb;
        item.cbData = m_stateCbData;
        if (item.stateCb)
            enqueue(std::move(item));
    }
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::connect(const char* url, OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData,
                                  std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId,
                                  OpcUa_Channel_SecurityToken** ppToken, std::uint32_t networkTimeout,
                                  int preparedFd, std::shared_ptr<const SecurityConfig> security, bool fromAccept)
{
    if (ppToken)
        *ppToken = nullptr;
    TcpUrl parsed;
    OpcUa_StatusCode s = OpcUa_Good;
    if (preparedFd < 0) {
        s = parseTcpUrl(url, parsed);
        if (OpcUa_IsBad(s))
            return s;
    }
    const Clock::time_point deadline = Clock::now() + scaled(networkTimeout ? networkTimeout : 10000);
    std::uint64_t generation;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (fromAccept && (m_state != State::Accepting || m_acceptCancelled)) {
            ::close(preparedFd);
            return OpcUa_BadDisconnect;
        }
        if (!fromAccept && m_state != State::Created && m_state != State::Disconnected)
            return OpcUa_BadInvalidState;
        // The I/O thread lets go of the previous connection's socket first.
        m_ioCv.wait(lock, [&] { return m_ioFd < 0; });
        m_state = State::Connecting;
        generation = ++m_generation;
        m_stateCb = cb;
        m_stateCbData = cbData;
        m_token = OpcUa_ChannelSecurityToken{};
        m_previousTokenId = 0;
        m_lastReceivedSequence = 0;
        m_timedOut.clear();
        m_timedOutSet.clear();
    }
    {
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        m_security = std::move(security);
        m_sendKeys = nullptr;
    }
    m_receiveKeys = nullptr;
    m_previousReceiveKeys = nullptr;
    const EffectiveLimits limits = currentLimits();
    std::uint32_t lifetime = requestedLifetime;
    if (lifetime < limits.minRevisedSecureChannelLifetime)
        lifetime = limits.minRevisedSecureChannelLifetime;
    if (lifetime > limits.maxRevisedSecureChannelLifetime)
        lifetime = limits.maxRevisedSecureChannelLifetime;

    int fd = preparedFd;
    if (fd < 0)
        s = tcpConnect(parsed, deadline, fd);
    if (OpcUa_IsGood(s)) {
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        m_openFd = fd;
    }
    if (OpcUa_IsGood(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_generation != generation)
            s = OpcUa_BadDisconnect;
    }
    if (OpcUa_IsGood(s))
        s = handshake(fd, url, deadline, lifetime, auditEntryId);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_generation != generation)
        s = OpcUa_BadDisconnect;
    if (OpcUa_IsBad(s)) {
        if (m_generation == generation)
            m_state = State::Disconnected;
        lock.unlock();
        m_receiveKeys.reset();
        m_previousReceiveKeys.reset();
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        m_sendFd = -1;
        m_sendKeys.reset();
        {
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            m_openFd = -1;
            if (fd >= 0)
                ::close(fd);
        }
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: connect to %s failed: 0x%08X\n", url, s);
        return s;
    }
    m_state = State::Connected;
    m_ioFd = fd;
    m_tokenRecord.eTokenType = 1;
    m_tokenRecord.pToken = &m_token;
    if (ppToken)
        *ppToken = &m_tokenRecord;
    {
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        m_sendFd = fd;
    }
    m_ioCv.notify_all();
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: connected to %s, channel %u token %u lifetime %u ms\n", url,
                    m_token.ChannelId, m_token.TokenId, m_token.RevisedLifetime);
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::disconnect()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Armed || m_state == State::Accepting) {
            m_acceptCancelled = true;   // the accept thread closes what it holds, raising no event
            m_state = State::Disconnected;
            m_acceptCv.notify_all();
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            if (m_openFd >= 0)   // a ReverseHello being read ends now
                ::shutdown(m_openFd, SHUT_RDWR);
            return OpcUa_Good;
        }
        if (m_state == State::Connecting) {
            ++m_generation;
            m_state = State::Disconnected;
            m_acceptCancelled = true;
            m_acceptCv.notify_all();
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            if (m_openFd >= 0)
                ::shutdown(m_openFd, SHUT_RDWR);
            return OpcUa_Good;
        }
        if (m_state != State::Connected)
            return OpcUa_BadInvalidState;
        ++m_generation;
        m_state = State::Disconnected;
        failAllLocked(OpcUa_BadDisconnect);
    }
    {
        OpcUa_CloseSecureChannelRequest request;
        OpcUa_CloseSecureChannelRequest_Initialize(&request);
        request.RequestHeader.Timestamp = OpcUa_DateTime_UtcNow();
        Bytes body;
        std::uint32_t id;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            id = nextRequestId();
        }
        if (OpcUa_IsGood(encodeBody(&OpcUa_CloseSecureChannelRequest_EncodeableType, &request, body)))
            (void)sendChunks("CLO", id, body, true);   // best effort, never behind a blocked sender
    }
    {
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        if (m_openFd >= 0)
            ::shutdown(m_openFd, SHUT_RDWR);
    }
    wakeIo();
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: disconnected by the caller\n");
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::setNamespaceUris(char** uris)
{
    std::shared_ptr<OpcUa_StringTable> table = newTable();
    std::vector<OpcUa_String> strings;
    if (uris) {
        for (char** u = uris; *u; ++u)
            strings.push_back(OpcUa_String{0, OpcUa_UInt32(std::strlen(*u)), *u});
    }
    if (strings.empty()) {
        static const char* kStandard = "http://opcfoundation.org/UA/";
        strings.push_back(OpcUa_String{0, OpcUa_UInt32(std::strlen(kStandard)), const_cast<char*>(kStandard)});
    }
    const OpcUa_StatusCode s = OpcUa_StringTable_AddStrings(table.get(), strings.data(), OpcUa_UInt32(strings.size()));
    if (OpcUa_IsBad(s))
        return s;
    std::lock_guard<std::mutex> lock(m_namespaceMutex);
    m_namespaces = std::move(table);
    return OpcUa_Good;
}

// --- requests ------------------------------------------------------------------------------------

OpcUa_StatusCode Channel::registerAndSend(const PendingPtr& p, const OpcUa_EncodeableType* requestType,
                                          void* request)
{
    Bytes body;
    OpcUa_StatusCode s = encodeBody(requestType, request, body);
    if (OpcUa_IsBad(s))
        return s;
    const std::uint32_t hint = static_cast<const OpcUa_RequestHeader*>(request)->TimeoutHint;
    bool sooner = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != State::Connected)
            return OpcUa_BadConnectionClosed;
        p->id = nextRequestId();
        p->deadline = Clock::now() + scaled(std::uint64_t(hint ? hint : 600000) + 1000);
        m_pending[p->id] = p;
        // The I/O thread plans its next wake-up with the new deadline; one due no
        // sooner than the planned wake-up needs no extra wake-up (a context switch
        // per request otherwise).
        sooner = p->deadline < m_plannedWake;
    }
    if (sooner)
        wakeIo();
    s = sendChunks("MSG", p->id, body);
    if (OpcUa_IsBad(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.count(p->id) == 0)
            return OpcUa_Good;   // already failed (Disconnect, loss): that is its one completion
        if (s == OpcUa_BadRequestTooLarge) {
            m_pending.erase(p->id);   // refused before any byte went out: no completion
            return s;
        }
        completeLocked(p, OpcUa_BadRequestInterrupted, nullptr, nullptr);
    }
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::call(const OpcUa_EncodeableType* requestType, void* request,
                               const OpcUa_EncodeableType* responseType, void** response,
                               OpcUa_EncodeableType** actualType)
{
    auto p = std::make_shared<Pending>();
    p->sync = true;
    p->responseType = responseType;
    OpcUa_StatusCode s = registerAndSend(p, requestType, request);
    if (OpcUa_IsBad(s))
        return s;
    std::unique_lock<std::mutex> lock(m_mutex);
    p->cv.wait(lock, [&] { return p->done; });
    *response = p->response;
    *actualType = p->type;
    return p->status;
}

OpcUa_StatusCode Channel::begin(const OpcUa_EncodeableType* requestType, void* request,
                                const OpcUa_EncodeableType* responseType, OpcUa_Channel_PfnRequestComplete cb,
                                void* cbData)
{
    if (!cb)
        return OpcUa_BadInvalidArgument;
    auto p = std::make_shared<Pending>();
    p->responseType = responseType;
    p->cb = cb;
    p->cbData = cbData;
    return registerAndSend(p, requestType, request);
}

// p by value: callers may pass the map entry that this erases.
void Channel::completeLocked(PendingPtr p, OpcUa_StatusCode status, void* response,
                             OpcUa_EncodeableType* type)
{
    m_pending.erase(p->id);
    if (p->sync) {
        p->status = status;
        p->response = response;
        p->type = type;
        p->done = true;
        p->cv.notify_all();
        return;
    }
    Item item;
    item.cb = p->cb;
    item.cbData = p->cbData;
    item.response = response;
    item.type = type;
    item.status = status;
    enqueue(std::move(item));
}

void Channel::failAllLocked(OpcUa_StatusCode status)
{
    while (!m_pending.empty()) {
        PendingPtr p = m_pending.begin()->second;
        completeLocked(p, status, nullptr, nullptr);
    }
}

void Channel::loseLocked(OpcUa_StatusCode cause)
{
    ++m_generation;
    m_state = State::Disconnected;
    failAllLocked(OpcUa_BadCommunicationError);
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: connection lost: 0x%08X\n", cause);
    if (m_stateCb) {
        Item item;
        item.event = true;
        item.stateCb = m_stateCb;
        item.cbData = m_stateCbData;
        item.ev = OpcUa_Channel_Event_Disconnected;
        item.status = cause;
        enqueue(std::move(item));
    }
}

void Channel::expireLocked(Clock::time_point now)
{
    std::vector<PendingPtr> expired;
    for (auto& e : m_pending)
        if (e.second->deadline <= now)
            expired.push_back(e.second);
    for (auto& p : expired) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "Channel: request %u timed out\n", p->id);
        m_timedOut.push_back(p->id);
        m_timedOutSet.insert(p->id);
        if (m_timedOut.size() > kTimedOutKept) {
            m_timedOutSet.erase(m_timedOut.front());
            m_timedOut.pop_front();
        }
        completeLocked(p, OpcUa_BadTimeout, nullptr, nullptr);
    }
}

Clock::time_point Channel::nextWakeLocked() const
{
    Clock::time_point next = m_renewRequestId ? m_tokenEnd : m_renewAt;
    for (auto& e : m_pending)
        if (e.second->deadline < next)
            next = e.second->deadline;
    return next;
}

// --- receiving -----------------------------------------------------------------------------------

void Channel::ioMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_ioCv.wait(lock, [&] { return m_stop || m_ioFd >= 0; });
        if (m_ioFd < 0)
            break;
        const int fd = m_ioFd;
        const std::uint64_t generation = m_generation;
        lock.unlock();
        m_assembly.clear();
        const OpcUa_StatusCode cause = receiveLoop(fd, generation);
        m_assembly.clear();
        m_receiveKeys.reset();   // key bytes are wiped as they go
        m_previousReceiveKeys.reset();
        lock.lock();
        if (m_generation == generation && m_state == State::Connected)
            loseLocked(cause);
        lock.unlock();
        {
            std::lock_guard<std::mutex> sendLock(m_sendMutex);
            if (m_sendFd == fd) {
                m_sendFd = -1;
                m_sendKeys.reset();
            }
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            m_openFd = -1;
            ::close(fd);
        }
        lock.lock();
        m_ioFd = -1;
        m_ioCv.notify_all();
    }
}

OpcUa_StatusCode Channel::receiveLoop(int fd, std::uint64_t generation)
{
    Bytes buffer;
    std::size_t filled = 0;
    const std::uint32_t maxChunk = m_limits.receiveBufferSize;
    buffer.resize(maxChunk);
    std::uint32_t renewId = 0;
    std::uint32_t lifetime = 0;
    for (;;) {
        Clock::time_point wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || m_generation != generation)
                return OpcUa_Good;
            const Clock::time_point now = Clock::now();
            expireLocked(now);
            if (m_renewRequestId && now >= m_tokenEnd)
                return OpcUa_BadTimeout;   // no renewal before the token ended
            if (!m_renewRequestId && now >= m_renewAt) {
                m_renewRequestId = nextRequestId();
                renewId = m_renewRequestId;
                lifetime = m_requestedLifetime;
            }
            wake = nextWakeLocked();
            m_plannedWake = wake;
        }
        if (renewId) {   // sent without m_mutex: a blocked send must not stall the callers
            std::lock_guard<std::mutex> sendLock(m_sendMutex);
            if (m_sendFd >= 0 && OpcUa_IsBad(sendOpen(m_sendFd, renewId, kRequestTypeRenew, lifetime, nullptr)))
                return OpcUa_BadCommunicationError;
            renewId = 0;
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(p, 2, msLeft(wake));
        if (r < 0 && errno != EINTR)
            return OpcUa_BadCommunicationError;
        if (r <= 0)
            continue;
        if (p[1].revents) {
            std::uint64_t v;
            ssize_t n = ::read(m_wakeFd, &v, sizeof(v));
            (void)n;
        }
        if (!p[0].revents)
            continue;
        const ssize_t got = ::recv(fd, buffer.data() + filled, buffer.size() - filled, MSG_DONTWAIT);
        if (got == 0)
            return OpcUa_BadConnectionClosed;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return OpcUa_BadCommunicationError;
        }
        filled += std::size_t(got);
        std::size_t at = 0;
        while (filled - at >= 8) {
            unsigned char* chunk = buffer.data() + at;
            const std::uint32_t size = get32(chunk + 4);
            if (size < 8 || size > maxChunk)
                return OpcUa_BadTcpMessageTooLarge;
            if (filled - at < size)
                break;
            const OpcUa_StatusCode s = processChunk(chunk, size);
            if (OpcUa_IsBad(s))
                return s;
            at += size;
        }
        if (at) {
            std::memmove(buffer.data(), buffer.data() + at, filled - at);
            filled -= at;
        }
    }
}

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
        if (tokenId != m_token.TokenId
            && !(tokenId == m_previousTokenId && m_previousTokenId != 0 && Clock::now() < m_previousTokenEnd))
            return OpcUa_BadSecureChannelTokenUnknown;
    }
    // Nothing of the chunk past the token id counts before its signature checked out.
    const TokenKeys* keys = m_receiveKeys && m_receiveKeys->tokenId == tokenId ? m_receiveKeys.get()
                            : m_previousReceiveKeys && m_previousReceiveKeys->tokenId == tokenId
                                ? m_previousReceiveKeys.get()
                                : nullptr;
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
        if (sequence != m_lastReceivedSequence + 1
            && !(m_lastReceivedSequence > 0xFFFFFFFFu - 1024 && sequence < 1024))
            return OpcUa_BadSequenceNumberInvalid;
        m_lastReceivedSequence = sequence;
    }
    if (isClose)
        return OpcUa_BadSecureChannelClosed;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_DEBUG, "Channel: chunk '%c' of %u bytes for request %u\n", kind, size,
                    requestId);

    Assembly& a = m_assembly[requestId];
    if (kind == 'A') {
        OpcUa_StatusCode code =
            bodyEnd >= kSymmetricHeader + 4 ? get32(chunk + kSymmetricHeader) : OpcUa_BadTcpInternalError;
        if (!OpcUa_IsBad(code))
            code = OpcUa_BadTcpInternalError;
        m_assembly.erase(requestId);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.find(requestId);
        if (it != m_pending.end())
            completeLocked(it->second, code, nullptr, nullptr);
        return OpcUa_Good;
    }
    if (!a.dropped) {
        ++a.chunks;
        const std::size_t bodySize = bodyEnd - kSymmetricHeader;
        if ((m_limits.maxChunkCount && a.chunks > m_limits.maxChunkCount)
            || a.body.size() + bodySize > m_limits.maxMessageSize) {
            a.dropped = true;
            a.body.clear();
            a.body.shrink_to_fit();
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_pending.find(requestId);
            if (it != m_pending.end()) {
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: response %u exceeds the message limits\n",
                                requestId);
                completeLocked(it->second, OpcUa_BadResponseTooLarge, nullptr, nullptr);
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
    return finishMessage(requestId, done);
}

OpcUa_StatusCode Channel::finishMessage(std::uint32_t requestId, Assembly& a)
{
    PendingPtr p;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pending.find(requestId);
        if (it == m_pending.end()) {
            if (m_timedOutSet.count(requestId)) {
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING,
                                "Channel: late response to timed-out request %u dropped\n", requestId);
                return OpcUa_Good;
            }
            OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: response to unknown request %u\n", requestId);
            return OpcUa_BadUnknownResponse;
        }
        p = it->second;
    }
    OpcUa_EncodeableType* type = nullptr;
    void* object = nullptr;
    OpcUa_StatusCode s = decodeBody(a.body.data(), a.body.size(), &type, &object);
    if (OpcUa_IsGood(s) && type != p->responseType && type != &OpcUa_ServiceFault_EncodeableType) {
        OpcUa_EncodeableObject_Delete(type, &object);
        type = nullptr;
        s = OpcUa_BadUnknownResponse;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.count(requestId) == 0) {   // failed meanwhile (Disconnect)
        if (object)
            OpcUa_EncodeableObject_Delete(type, &object);
        return OpcUa_Good;
    }
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_INFO, "Channel: response %u: %s 0x%08X\n", requestId,
                    type ? type->TypeName : "none", s);
    completeLocked(p, s, object, type);
    return OpcUa_Good;
}

// --- dispatcher ----------------------------------------------------------------------------------

void Channel::enqueue(Item&& item)
{
    std::lock_guard<std::mutex> lock(m_dispatchMutex);
    m_queue.push_back(std::move(item));
    m_dispatchCv.notify_one();
}

void Channel::deliver(Item& item)
{
    if (item.rheCb) {
        const OpcUa_String serverUri{0, OpcUa_UInt32(item.serverUri.size()), &item.serverUri[0]};
        const OpcUa_String endpointUrl{0, OpcUa_UInt32(item.endpointUrl.size()), &item.endpointUrl[0]};
        const OpcUa_StatusCode answer = item.rheCb(this, item.cbData, &serverUri, &endpointUrl);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rheAnswer = answer;
        m_rheAnswered = true;
        m_acceptCv.notify_all();
        return;
    }
    if (item.event) {
        item.stateCb(this, item.cbData, item.ev, item.status, item.hasToken ? &item.token : nullptr);
        return;
    }
    item.cb(this, item.response, item.type, item.cbData, item.status);
}

void Channel::dispatcherMain()
{
    std::unique_lock<std::mutex> lock(m_dispatchMutex);
    for (;;) {
        m_dispatchCv.wait(lock, [&] { return !m_queue.empty() || m_dispatchStop || m_deferredDelete; });
        if (m_queue.empty()) {
            if (m_deferredDelete)
                break;
            if (m_dispatchStop)
                return;
            continue;
        }
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        deliver(item);
        lock.lock();
        if (m_deferredDelete && m_queue.empty())
            break;
    }
    // Deferred Delete: the I/O thread goes first, then what it queued is delivered.
    lock.unlock();
    teardownThreads(true);
    lock.lock();
    while (!m_queue.empty()) {
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        deliver(item);
        lock.lock();
    }
    lock.unlock();
    m_dispatcher.detach();
    channelDeleted();
    delete this;
}

void Channel::teardownThreads(bool fromDispatcher)
{
    (void)disconnect();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_ioCv.notify_all();
    }
    wakeIo();
    if (m_io.joinable())
        m_io.join();
    if (!fromDispatcher) {
        {
            std::lock_guard<std::mutex> lock(m_dispatchMutex);
            m_dispatchStop = true;
            m_dispatchCv.notify_all();
        }
        if (m_dispatcher.joinable())
            m_dispatcher.join();
    }
}

bool Channel::prepareDelete()
{
    if (std::this_thread::get_id() == m_dispatcherId) {
        std::lock_guard<std::mutex> lock(m_dispatchMutex);
        m_deferredDelete = true;
        return false;
    }
    teardownThreads(false);
    return true;
}

// --- reverse connect -----------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kMaxReverseHelloString = kMaxUrlLength;

// "RHEF", size, ServerUri and EndpointUrl (Strings of at most 4096 bytes), before the deadline.
OpcUa_StatusCode readReverseHello(int fd, Clock::time_point deadline, std::string& serverUri,
                                  std::string& endpointUrl)
{
    unsigned char header[8];
    OpcUa_StatusCode s = readAll(fd, header, 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    const std::uint32_t size = get32(header + 4);
    if (std::memcmp(header, "RHEF", 4) != 0 || size < 16 || size > 16 + 2 * kMaxReverseHelloString)
        return OpcUa_BadDecodingError;
    Bytes body(size - 8);
    s = readAll(fd, body.data(), body.size(), deadline);
    if (OpcUa_IsBad(s))
        return s;
    std::size_t at = 0;
    for (std::string* out : {&serverUri, &endpointUrl}) {
        if (body.size() - at < 4)
            return OpcUa_BadDecodingError;
        const std::uint32_t n = get32(body.data() + at);
        at += 4;
        if (n == 0xFFFFFFFFu)
            continue;
        if (n > kMaxReverseHelloString || body.size() - at < n)
            return OpcUa_BadDecodingError;
        out->assign(reinterpret_cast<const char*>(body.data() + at), n);
        at += n;
    }
    return at == body.size() ? OpcUa_Good : OpcUa_BadDecodingError;
}

} // namespace

OpcUa_StatusCode Channel::beginAccept(const char* url, std::shared_ptr<const SecurityConfig> security,
                                      std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId,
                                      std::uint32_t timeout, OpcUa_Channel_PfnReverseHello rheCb,
                                      OpcUa_Channel_PfnConnectionStateChanged stateCb, void* cbData)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != State::Created && m_state != State::Disconnected)
            return OpcUa_BadInvalidState;
    }
    // In these states a previous accept thread waits for nothing more: it ends at once.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    State before;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != State::Created && m_state != State::Disconnected)
            return OpcUa_BadInvalidState;
        before = m_state;
        m_rheCb = rheCb;
        m_rheCbData = cbData;
        m_state = State::Armed;
        m_acceptCancelled = false;
        m_acceptFd = -1;
        m_rheAnswered = false;
        m_acceptSecurity = std::move(security);
        m_acceptLifetime = requestedLifetime;
        m_acceptTimeout = timeout ? timeout : 10000;
        m_acceptHasAudit = auditEntryId && auditEntryId->strContent;
        m_acceptAudit = m_acceptHasAudit ? std::string(auditEntryId->strContent, auditEntryId->uLength) : std::string();
        m_stateCb = stateCb;
        m_stateCbData = cbData;
    }
    const Clock::time_point deadline = Clock::now() + scaled(timeout ? timeout : 10000);
    const OpcUa_StatusCode s = armReverse(this, url);
    if (OpcUa_IsBad(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Armed)
            m_state = before;
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: cannot accept reverse connections on %s: 0x%08X\n", url,
                        s);
        return s;
    }
    m_acceptThread = std::thread([this, deadline] { acceptMain(deadline); });
    return OpcUa_Good;
}

bool Channel::takeConnection(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::Armed || m_acceptCancelled)
        return false;
    m_acceptFd = fd;
    m_state = State::Accepting;
    m_acceptCv.notify_all();
    return true;
}

void Channel::enqueueStateLocked(OpcUa_Channel_Event ev, OpcUa_StatusCode status,
                                 const OpcUa_ChannelSecurityToken* token)
{
    if (!m_stateCb)
        return;
    Item item;
    item.event = true;
    item.stateCb = m_stateCb;
    item.cbData = m_stateCbData;
    item.ev = ev;
    item.status = status;
    if (token) {
        item.hasToken = true;
        item.token = *token;
    }
    enqueue(std::move(item));
}

void Channel::acceptMain(Clock::time_point deadline)
{
    int fd = -1;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_acceptCv.wait_until(lock, deadline, [&] { return m_acceptFd >= 0 || m_acceptCancelled; });
    }
    disarmReverse(this);   // a connection handed meanwhile is in m_acceptFd now
    OpcUa_StatusCode status = OpcUa_BadTimeout;
    std::string serverUri, endpointUrl;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_acceptFd;
        m_acceptFd = -1;
        if (m_acceptCancelled) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd >= 0) {
            m_state = State::Accepting;
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            m_openFd = fd;
        }
    }
    if (fd >= 0)
        status = readReverseHello(fd, deadline, serverUri, endpointUrl);
    auto release = [&] {   // Connect takes the socket over, or it closes
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        m_openFd = -1;
    };
    if (OpcUa_IsGood(status)) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: ReverseHello from %s for %s\n", serverUri.c_str(),
                        endpointUrl.c_str());
        std::unique_lock<std::mutex> lock(m_mutex);
        Item item;
        item.rheCb = m_rheCb;
        item.cbData = m_rheCbData;
        item.serverUri = serverUri;
        item.endpointUrl = endpointUrl;
        enqueue(std::move(item));
        m_acceptCv.wait(lock, [&] { return m_rheAnswered || m_acceptCancelled; });
        if (m_acceptCancelled) {
            release();
            ::close(fd);
            return;
        }
        status = m_rheAnswer;
        if (status == OpcUa_BadContinue) {
            // Opened with the parameters as the callback left them.
            std::shared_ptr<const SecurityConfig> security = m_acceptSecurity;
            const std::uint32_t lifetime = m_acceptLifetime;
            const std::uint32_t timeout = m_acceptTimeout;
            const std::string audit = m_acceptAudit;
            const bool hasAudit = m_acceptHasAudit;
            OpcUa_Channel_PfnConnectionStateChanged cb = m_stateCb;
            void* cbData = m_stateCbData;
            lock.unlock();
            release();
            const OpcUa_String auditEntryId{0, OpcUa_UInt32(audit.size()), const_cast<char*>(audit.c_str())};
            OpcUa_Channel_SecurityToken* token = nullptr;
            const OpcUa_StatusCode opened = connect(endpointUrl.c_str(), cb, cbData, lifetime,
                                                    hasAudit ? &auditEntryId : nullptr, &token, timeout, fd,
                                                    std::move(security), true);
            lock.lock();
            if (OpcUa_IsBad(opened) && m_acceptCancelled)
                return;   // Disconnect or Delete: no event
            enqueueStateLocked(OpcUa_Channel_Event_Connected, opened,
                               OpcUa_IsGood(opened) ? static_cast<OpcUa_ChannelSecurityToken*>(token->pToken)
                                                    : nullptr);
            return;
        }
    }
    if (fd >= 0) {
        release();
        ::close(fd);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_acceptCancelled)
        return;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: reverse connection not taken: 0x%08X\n", status);
    m_state = State::Created;
    enqueueStateLocked(OpcUa_Channel_Event_Disconnected, status, nullptr);
}

OpcUa_StatusCode Channel::changeCallbackInformation(OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Connected || m_state == State::Connecting)
        return OpcUa_BadInvalidState;
    m_stateCb = cb;
    m_stateCbData = cbData;
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::setEndpointSecurityParameters(std::shared_ptr<const SecurityConfig> security,
                                                        std::uint32_t requestedLifetime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Connected || m_state == State::Connecting)
        return OpcUa_BadInvalidState;
    m_acceptSecurity = std::move(security);
    m_acceptLifetime = requestedLifetime;
    return OpcUa_Good;
}

OpcUa_StatusCode connectOverSocket(OpcUa_Channel channel, int fd, const char* url, std::uint32_t networkTimeout,
                                   OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData)
{
    if (!channel || fd < 0 || !url)
        return OpcUa_BadInvalidArgument;
    return apiGuard([&] {
        std::shared_ptr<const SecurityConfig> none;
        OpcUa_String policy{0, sizeof(OpcUa_SecurityPolicy_None) - 1, const_cast<char*>(OpcUa_SecurityPolicy_None)};
        const OpcUa_StatusCode s = SecurityConfig::create(&policy, OpcUa_MessageSecurityMode_None, nullptr, nullptr,
                                                          nullptr, none);
        if (OpcUa_IsBad(s))
            return s;
        return static_cast<Channel*>(channel)->connect(url, cb, cbData, 60000, nullptr, nullptr, networkTimeout, fd,
                                                       none);
    });
}

} // namespace net
} // namespace uastack

using uastack::apiGuard;
using uastack::net::Channel;

OpcUa_Void OpcUa_Key_Initialize(OpcUa_Key* key)
{
    if (!key)
        return;
    key->Type = 0;
    OpcUa_ByteString_Initialize(&key->Key);
}

OpcUa_Void OpcUa_Key_Clear(OpcUa_Key* key)
{
    if (!key)
        return;
    // Key bytes never go back to the heap readable.
    if (key->Key.Data && key->Key.Length > 0)
        OPENSSL_cleanse(key->Key.Data, static_cast<size_t>(key->Key.Length));
    OpcUa_ByteString_Clear(&key->Key);
    key->Type = 0;
}

namespace {

// The transport profile argument of Connect and BeginAccept: uatcp, or nothing.
OpcUa_StatusCode checkTransportProfile(const OpcUa_CharA* profile)
{
    if (profile && std::strcmp(profile, OpcUa_TransportProfile_HttpsBinary) == 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "https-uabinary transport is not supported\n");
        return OpcUa_BadNotSupported;
    }
    if (profile && *profile && std::strcmp(profile, OpcUa_TransportProfile_UaTcp) != 0)
        return OpcUa_BadInvalidArgument;
    return OpcUa_Good;
}

} // namespace

OpcUa_StatusCode OpcUa_Channel_Create(OpcUa_Channel* phChannel, OpcUa_Channel_SerializerType eSerializerType)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!phChannel)
            return OpcUa_BadInvalidArgument;
        *phChannel = nullptr;
        if (eSerializerType != OpcUa_Channel_SerializerType_Binary)
            return OpcUa_BadNotSupported;
        if (!uastack::proxyStubInitialized())
            return OpcUa_BadInvalidState;
        auto* channel = new Channel();
        const OpcUa_StatusCode s = channel->start();
        if (OpcUa_IsBad(s)) {
            channel->prepareDelete();
            delete channel;
            return s;
        }
        uastack::channelCreated();
        *phChannel = channel;
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_Connect(OpcUa_Channel hChannel, const OpcUa_CharA* sUrl,
                                       const OpcUa_CharA* sTransportProfileUri,
                                       OpcUa_Channel_PfnConnectionStateChanged pfCallback, OpcUa_Void* pCallbackData,
                                       const OpcUa_ByteString* pClientCertificate, const OpcUa_Key* pClientPrivateKey,
                                       const OpcUa_ByteString* pServerCertificate,
                                       OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                       const OpcUa_String* pSecurityPolicyUri, OpcUa_UInt32 nRequestedLifetime,
                                       OpcUa_MessageSecurityMode eMessageSecurityMode,
                                       const OpcUa_String* pAuditEntryId,
                                       OpcUa_Channel_SecurityToken** ppSecurityToken, OpcUa_UInt32 nNetworkTimeout)
{
    (void)pPkiConfig;   // opc.tcp makes no trust decision: the caller validated the server certificate
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (ppSecurityToken)
            *ppSecurityToken = nullptr;
        if (!hChannel || !sUrl || !pSecurityPolicyUri)
            return OpcUa_BadInvalidArgument;
        if (!uastack::proxyStubInitialized())
            return OpcUa_BadInvalidState;
        const OpcUa_StatusCode profile = checkTransportProfile(sTransportProfileUri);
        if (OpcUa_IsBad(profile))
            return profile;
        std::shared_ptr<const uastack::net::SecurityConfig> security;
        const OpcUa_StatusCode s =
            uastack::net::SecurityConfig::create(pSecurityPolicyUri, eMessageSecurityMode, pClientCertificate,
                                                 pClientPrivateKey, pServerCertificate, security);
        if (OpcUa_IsBad(s))
            return s;
        return static_cast<Channel*>(hChannel)->connect(sUrl, pfCallback, pCallbackData, nRequestedLifetime,
                                                        pAuditEntryId, ppSecurityToken, nNetworkTimeout, -1,
                                                        std::move(security));
    });
}

OpcUa_StatusCode OpcUa_Channel_Disconnect(OpcUa_Channel hChannel)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel)
            return OpcUa_BadInvalidArgument;
        return static_cast<Channel*>(hChannel)->disconnect();
    });
}

OpcUa_StatusCode OpcUa_Channel_Delete(OpcUa_Channel* phChannel)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!phChannel || !*phChannel)
            return OpcUa_BadInvalidArgument;
        auto* channel = static_cast<Channel*>(*phChannel);
        *phChannel = nullptr;
        if (channel->prepareDelete()) {
            delete channel;
            uastack::channelDeleted();
        }
        return OpcUa_Good;
    });
}

OpcUa_StatusCode OpcUa_Channel_SetNamespaceUris(OpcUa_Channel hChannel, OpcUa_CharA** psNamespaceUris,
                                                OpcUa_Boolean bCopy)
{
    (void)bCopy;
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel)
            return OpcUa_BadInvalidArgument;
        return static_cast<Channel*>(hChannel)->setNamespaceUris(psNamespaceUris);
    });
}

OpcUa_StatusCode OpcUa_Channel_BeginAccept(OpcUa_Channel hChannel, const OpcUa_CharA* sClientUrl,
                                           const OpcUa_CharA* sTransportProfileUri,
                                           const OpcUa_ByteString* pClientCertificate,
                                           const OpcUa_Key* pClientPrivateKey,
                                           const OpcUa_ByteString* pServerCertificate,
                                           OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                           const OpcUa_String* pSecurityPolicyUri,
                                           OpcUa_MessageSecurityMode eMessageSecurityMode,
                                           OpcUa_UInt32 nRequestedLifetime, const OpcUa_String* pAuditEntryId,
                                           OpcUa_UInt32 nTimeout, OpcUa_Channel_PfnReverseHello pfReverseHello,
                                           OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                           OpcUa_Void* pCallbackData)
{
    (void)pPkiConfig;
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel || !sClientUrl || !pSecurityPolicyUri || !pfReverseHello)
            return OpcUa_BadInvalidArgument;
        if (!uastack::proxyStubInitialized())
            return OpcUa_BadInvalidState;
        OpcUa_StatusCode s = checkTransportProfile(sTransportProfileUri);
        if (OpcUa_IsBad(s))
            return s;
        std::shared_ptr<const uastack::net::SecurityConfig> security;
        s = uastack::net::SecurityConfig::create(pSecurityPolicyUri, eMessageSecurityMode, pClientCertificate,
                                                 pClientPrivateKey, pServerCertificate, security);
        if (OpcUa_IsBad(s))
            return s;
        return static_cast<Channel*>(hChannel)->beginAccept(sClientUrl, std::move(security), nRequestedLifetime,
                                                            pAuditEntryId, nTimeout, pfReverseHello, pfCallback,
                                                            pCallbackData);
    });
}

OpcUa_StatusCode OpcUa_Channel_ChangeCallbackInformation(OpcUa_Channel hChannel,
                                                         OpcUa_Channel_PfnConnectionStateChanged pfCallback,
                                                         OpcUa_Void* pCallbackData)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel)
            return OpcUa_BadInvalidArgument;
        return static_cast<Channel*>(hChannel)->changeCallbackInformation(pfCallback, pCallbackData);
    });
}

OpcUa_StatusCode OpcUa_Channel_SetEndpointSecurityParameters(OpcUa_Channel hChannel,
                                                             const OpcUa_ByteString* pClientCertificate,
                                                             const OpcUa_Key* pClientPrivateKey,
                                                             const OpcUa_ByteString* pServerCertificate,
                                                             OpcUa_CertificateStoreConfiguration* pPkiConfig,
                                                             const OpcUa_String* pSecurityPolicyUri,
                                                             OpcUa_UInt32 nRequestedLifetime,
                                                             OpcUa_MessageSecurityMode eMessageSecurityMode)
{
    (void)pPkiConfig;
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel || !pSecurityPolicyUri)
            return OpcUa_BadInvalidArgument;
        std::shared_ptr<const uastack::net::SecurityConfig> security;
        const OpcUa_StatusCode s =
            uastack::net::SecurityConfig::create(pSecurityPolicyUri, eMessageSecurityMode, pClientCertificate,
                                                 pClientPrivateKey, pServerCertificate, security);
        if (OpcUa_IsBad(s))
            return s;
        return static_cast<Channel*>(hChannel)->setEndpointSecurityParameters(std::move(security),
                                                                              nRequestedLifetime);
    });
}
