/*
 * Implements the channel's life cycle (start, connect, disconnect, delete) and the C functions
 * that check their arguments and forward to it. A channel starts its I/O and dispatcher threads
 * once, then goes through any number of connections: connect() runs the TCP connect and the
 * handshake on the calling thread and publishes the socket to the I/O thread and the senders only
 * when both succeeded. m_generation ties the steps together: connect() remembers the value it set,
 * disconnect() raises it, and a mismatch tells connect() that it was cancelled while it worked
 * without m_mutex. prepareDelete() has to come before the destructor, because the threads use the
 * channel's members.
 */
#include "channel_p.h"
#include "channelwire_p.h"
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
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uastack {
namespace net {

namespace {

// The deleter pairs Clear with delete, so the table's contents go with its last holder. A table
// replaced by setNamespaceUris() therefore stays valid for whoever still holds it.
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

// Returns a shared_ptr copy taken under the lock, since setNamespaceUris() may assign m_namespaces
// on another thread at that moment. Take it once per operation and keep it: a second call may
// return a different table.
std::shared_ptr<OpcUa_StringTable> Channel::namespaces()
{
    std::lock_guard<std::mutex> lock(m_namespaceMutex);
    return m_namespaces;
}

// The threads must have ended before this runs: destroying a std::thread that is still joinable
// terminates the process. Either descriptor can still be -1 when start() failed halfway, and a
// request stream that was never created is NULL, which Delete ignores.
Channel::~Channel()
{
    OpcUa_Stream_Delete(&m_requestStream);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    if (m_epollFd >= 0)
        ::close(m_epollFd);
}

// Runs once per channel, before any other method. On failure it releases nothing itself; the
// destructor closes whichever descriptor was opened.
OpcUa_StatusCode Channel::start()
{
    // Non-blocking, so that reading the counter when nobody signalled returns at once instead of
    // hanging the reader.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_wakeFd < 0 || m_epollFd < 0)
        return OpcUa_BadResourceUnavailable;
    // Only the wake-up descriptor is registered here, as no connection exists yet.
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = m_wakeFd;
    if (::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &ev) != 0)
        return OpcUa_BadResourceUnavailable;
    // sizeof counts the closing NUL, the string's length does not: 29 - 1 = 28 bytes.
    static const OpcUa_String kStandard = {0, sizeof("http://opcfoundation.org/UA/") - 1,
                                           const_cast<char*>("http://opcfoundation.org/UA/")};
    // Set without m_namespaceMutex, which is fine only because neither thread is running yet.
    m_namespaces = newTable();
    OpcUa_StatusCode s = OpcUa_StringTable_AddStrings(m_namespaces.get(), &kStandard, 1);
    if (OpcUa_IsBad(s))
        return s;
    // The threads come last: from here on they may use every member, so the descriptors and the
    // namespace table have to be ready.
    m_io = std::thread([this] { ioMain(); });
    m_dispatcher = std::thread([this] { dispatcherMain(); });
    // Lets prepareDelete() recognise a call made from one of the channel's own callbacks.
    m_dispatcherId = m_dispatcher.get_id();
    return OpcUa_Good;
}

// Opens a connection in phases: claim the state under m_mutex, connect and shake hands without it,
// then take it again to publish the result. With preparedFd >= 0 the URL is not parsed and no TCP
// connect is made. fromAccept marks the call that continues a reverse connect, which must find the
// state Accepting. The call blocks until the channel is connected or has failed.
OpcUa_StatusCode Channel::connect(const char* url, OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData,
                                  std::uint32_t requestedLifetime, const OpcUa_String* auditEntryId,
                                  OpcUa_Channel_SecurityToken** ppToken, std::uint32_t networkTimeout,
                                  int preparedFd, std::shared_ptr<const SecurityConfig> security, bool fromAccept)
{
    // Cleared first, so every failing return leaves the caller with NULL rather than an old
    // record.
    if (ppToken)
        *ppToken = nullptr;
    TcpUrl parsed;
    OpcUa_StatusCode s = OpcUa_Good;
    if (preparedFd < 0) {
        s = parseTcpUrl(url, parsed);
        if (OpcUa_IsBad(s))
            return s;
    }
    // A networkTimeout of 0 counts as 10000. TCP connect and handshake share this one deadline, so
    // time spent on the first is missing from the second.
    const Clock::time_point deadline = Clock::now() + scaled(networkTimeout ? networkTimeout : 10000);
    std::uint64_t generation;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A disconnect() that came before this point has cancelled the accept. The socket was
        // already handed over, so it is closed here.
        if (fromAccept && (m_state != State::Accepting || m_acceptCancelled)) {
            ::close(preparedFd);
            return OpcUa_BadDisconnect;
        }
        // A direct connect starts only from Created or Disconnected; an armed channel has to be
        // disconnected first.
        if (!fromAccept && m_state != State::Created && m_state != State::Disconnected)
            return OpcUa_BadInvalidState;
        // The I/O thread lets go of the previous connection's socket first.
        m_ioCv.wait(lock, [&] { return m_ioFd < 0; });
        m_state = State::Connecting;
        // Identifies this attempt. If it becomes 5 here and disconnect() makes it 6, the
        // comparisons with generation below fail and the attempt ends with BadDisconnect.
        generation = ++m_generation;
        m_stateCb = cb;
        m_stateCbData = cbData;
        // Token, sequence number and the list of timed-out requests belong to one connection. Left
        // over, they would be matched against the new server's messages.
        m_token = OpcUa_ChannelSecurityToken{};
        m_previousTokenId = 0;
        m_lastReceivedSequence = 0;
        m_timedOut.clear();
        m_timedOutSet.clear();
        m_lateAwaited = 0;
    }
    {
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        m_security = std::move(security);
        m_sendKeys = nullptr;
    }
    // Needs no lock: the wait above made sure that the I/O thread has dropped the old socket, and
    // it gets the new one only at the end of this method.
    m_receiveKeys = nullptr;
    m_previousReceiveKeys = nullptr;
    const EffectiveLimits limits = currentLimits();
    // Clamps the requested lifetime into the configured range. With limits of 60 and 100, a
    // request of 0 becomes 60, 80 stays and 500 becomes 100.
    std::uint32_t lifetime = requestedLifetime;
    if (lifetime < limits.minRevisedSecureChannelLifetime)
        lifetime = limits.minRevisedSecureChannelLifetime;
    if (lifetime > limits.maxRevisedSecureChannelLifetime)
        lifetime = limits.maxRevisedSecureChannelLifetime;

    int fd = preparedFd;
    if (fd < 0)
        s = tcpConnect(parsed, deadline, fd);
    if (OpcUa_IsGood(s)) {
        // From here disconnect() can find the socket and shut it down, which breaks off a
        // handshake waiting on it.
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        m_openFd = fd;
    }
    // Closes the gap before m_openFd was set: a disconnect() in that time found no socket to shut
    // down and left only the raised generation. Without this check the handshake would run on for
    // a connection nobody wants.
    if (OpcUa_IsGood(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_generation != generation)
            s = OpcUa_BadDisconnect;
    }
    if (OpcUa_IsGood(s))
        s = handshake(fd, url, deadline, lifetime, auditEntryId);
    // Held until the state is published, so a disconnect() comes either before this check, which
    // sees it, or after the channel is Connected and can be closed in the normal way.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_generation != generation)
        s = OpcUa_BadDisconnect;
    if (OpcUa_IsBad(s)) {
        // On a mismatch disconnect() has already set the state, so it is left alone.
        if (m_generation == generation)
            m_state = State::Disconnected;
        lock.unlock();
        m_receiveKeys.reset();
        m_previousReceiveKeys.reset();
        // Held to the end of the clean-up: senders lose the descriptor and the keys before the
        // socket is closed.
        std::lock_guard<std::mutex> sendLock(m_sendMutex);
        m_sendFd = -1;
        m_sendKeys.reset();
        {
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            // Forgotten before the close and under the same lock, so disconnect() can't shut down
            // a number the system has meanwhile given to another file.
            m_openFd = -1;
            if (fd >= 0)
                ::close(fd);
        }
        // Part of the channel's life cycle: whoever asked for the connection reports its failure
        // (a missing local discovery server is expected and no error of the user's).
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: connect to %s failed: 0x%08X\n", url, s);
        return s;
    }
    m_state = State::Connected;
    // Hands the socket to the I/O thread, which the notify below wakes. From then on the receive
    // side is no longer connect()'s to touch.
    m_ioFd = fd;
    m_tokenRecord.eTokenType = 1;
    // The caller gets a pointer into the channel, not a copy: it is valid while the channel lives,
    // must not be freed, and its token is reset by the next connect().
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

// What happens depends on the state: an accept or a connect in progress is cancelled and its own
// thread cleans up, while an established connection is closed with a CLO message. Created and
// Disconnected give BadInvalidState, so a second call in a row fails.
OpcUa_StatusCode Channel::disconnect()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Armed || m_state == State::Accepting) {
            m_acceptCancelled = true;   // the accept thread closes what it holds, raising no event
            m_state = State::Disconnected;
            m_acceptCv.notify_all();
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            // shutdown, not close: it ends a blocked read at once but keeps the number reserved
            // until the thread that owns the socket closes it.
            if (m_openFd >= 0)   // a ReverseHello being read ends now
                ::shutdown(m_openFd, SHUT_RDWR);
            return OpcUa_Good;
        }
        if (m_state == State::Connecting) {
            // The connect() under way sees the new generation, returns BadDisconnect and closes
            // the socket itself.
            ++m_generation;
            m_state = State::Disconnected;
            // The connect() may be the second half of a reverse connect, so the accept is
            // cancelled as well.
            m_acceptCancelled = true;
            m_acceptCv.notify_all();
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            if (m_openFd >= 0)
                ::shutdown(m_openFd, SHUT_RDWR);
            return OpcUa_Good;
        }
        if (m_state != State::Connected)
            return OpcUa_BadInvalidState;
        // State and generation change under the same lock as the failing of the outstanding
        // requests, and before the CLO is sent, which happens without m_mutex.
        ++m_generation;
        m_state = State::Disconnected;
        failAllLocked(OpcUa_BadDisconnect);
    }
    {
        OpcUa_CloseSecureChannelRequest request;
        OpcUa_CloseSecureChannelRequest_Initialize(&request);
        request.RequestHeader.Timestamp = OpcUa_DateTime_UtcNow();
        EncodedBody body;
        std::uint32_t id;
        {
            // The request counter belongs to m_mutex, which was released above; it is taken only
            // for the id, not across the encoding and sending.
            std::lock_guard<std::mutex> lock(m_mutex);
            id = nextRequestId();
        }
        if (OpcUa_IsGood(encodeBody(&OpcUa_CloseSecureChannelRequest_EncodeableType, &request, body)))
            // best effort, never behind a blocked sender
            (void)sendChunks("CLO", id, body.data.get(), body.size, true);
    }
    {
        // Comes after the CLO, since nothing can be sent once the socket is shut down. The
        // descriptor stays open here, and a later connect() waits until the I/O thread has let go
        // of it.
        std::lock_guard<std::mutex> fdLock(m_fdMutex);
        if (m_openFd >= 0)
            ::shutdown(m_openFd, SHUT_RDWR);
    }
    wakeIo();
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: disconnected by the caller\n");
    return OpcUa_Good;
}

// Builds the new table aside and swaps it in last, so a failure leaves the current one in use.
// uris ends with a NULL entry: {"a", "urn:b", NULL} gives two strings of 1 and 5 bytes.
OpcUa_StatusCode Channel::setNamespaceUris(char** uris)
{
    std::shared_ptr<OpcUa_StringTable> table = newTable();
    std::vector<OpcUa_String> strings;
    if (uris) {
        for (char** u = uris; *u; ++u)
            strings.push_back(OpcUa_String{0, OpcUa_UInt32(std::strlen(*u)), *u});
    }
    // NULL and an empty list both fall back to the standard namespace alone. A list with entries
    // is passed on as it stands, without adding that namespace.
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

// Ends the threads so that the channel can be freed. From a callback this is impossible, as the
// dispatcher would have to wait for itself; then only the flag is set and the caller must not free
// the channel.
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

// Refused while a connection exists or is being made, so one connection reports to one callback
// throughout. A later connect() replaces both values with its own arguments.
OpcUa_StatusCode Channel::changeCallbackInformation(OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Connected || m_state == State::Connecting)
        return OpcUa_BadInvalidState;
    m_stateCb = cb;
    m_stateCbData = cbData;
    return OpcUa_Good;
}

// Sets what a reverse connect opens its channel with. Armed and Accepting are allowed, so the
// values can still be changed while an accept is pending; once connecting it is too late.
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

// The wipe has to precede ByteString_Clear, which gives up the pointer. OPENSSL_cleanse is used
// because a plain memset before a free may be optimised away. The length test keeps a negative
// length from turning into a huge size_t.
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
    // HTTPS is told apart from an unknown profile: it gives BadNotSupported and a trace line,
    // while any other foreign text gives BadInvalidArgument.
    if (profile && std::strcmp(profile, OpcUa_TransportProfile_HttpsBinary) == 0) {
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "https-uabinary transport is not supported\n");
        return OpcUa_BadNotSupported;
    }
    // NULL and "" both select uatcp.
    if (profile && *profile && std::strcmp(profile, OpcUa_TransportProfile_UaTcp) != 0)
        return OpcUa_BadInvalidArgument;
    return OpcUa_Good;
}

} // namespace

// Hands out a handle only for a channel whose threads run; *phChannel is NULL after any later
// failure. The proxy stub must be initialised first.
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
            // start() returns Bad only before it creates its threads, so m_dispatcherId is still
            // the empty id, which no running thread has. prepareDelete() therefore can't defer,
            // and the result needs no check.
            channel->prepareDelete();
            delete channel;
            return s;
        }
        // Counted only after start() succeeded, so a failed Create leaves nothing for Delete to
        // balance.
        uastack::channelCreated();
        *phChannel = uastack::net::toHandle(channel);
        return OpcUa_Good;
    });
}

// Checks the arguments and builds the security configuration before it touches the channel, so a
// bad policy, certificate or key leaves the channel's state as it was. The connection callback may
// be NULL as far as these checks go.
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
        // -1 means no prepared socket: connect() parses the URL and opens its own.
        return uastack::net::channelOf(hChannel)->connect(sUrl, pfCallback, pCallbackData, nRequestedLifetime,
                                                        pAuditEntryId, ppSecurityToken, nNetworkTimeout, -1,
                                                        std::move(security));
    });
}

// The handle stays valid, and the channel can be connected again afterwards.
OpcUa_StatusCode OpcUa_Channel_Disconnect(OpcUa_Channel hChannel)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel)
            return OpcUa_BadInvalidArgument;
        return uastack::net::channelOf(hChannel)->disconnect();
    });
}

// The caller's handle is NULL from here on, even when the deletion is deferred. Called from one of
// the channel's callbacks, it returns Good while the channel still exists.
OpcUa_StatusCode OpcUa_Channel_Delete(OpcUa_Channel* phChannel)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!phChannel || !*phChannel)
            return OpcUa_BadInvalidArgument;
        auto* channel = uastack::net::channelOf(*phChannel);
        *phChannel = nullptr;
        // False leaves freeing the channel to the dispatcher, so neither the delete nor the count
        // may happen here.
        if (channel->prepareDelete()) {
            delete channel;
            uastack::channelDeleted();
        }
        return OpcUa_Good;
    });
}

// bCopy has no effect. The new table replaces the old one whole; nothing is appended.
OpcUa_StatusCode OpcUa_Channel_SetNamespaceUris(OpcUa_Channel hChannel, OpcUa_CharA** psNamespaceUris,
                                                OpcUa_Boolean bCopy)
{
    (void)bCopy;
    return apiGuard([&]() -> OpcUa_StatusCode {
        if (!hChannel)
            return OpcUa_BadInvalidArgument;
        return uastack::net::channelOf(hChannel)->setNamespaceUris(psNamespaceUris);
    });
}

// Checks like Connect, but also insists on pfReverseHello. pCallbackData is the one pointer given
// for both callbacks.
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
        return uastack::net::channelOf(hChannel)->beginAccept(sClientUrl, std::move(security), nRequestedLifetime,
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
        return uastack::net::channelOf(hChannel)->changeCallbackInformation(pfCallback, pCallbackData);
    });
}

// Builds the complete configuration first, so invalid parameters leave the one set earlier in
// place.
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
        return uastack::net::channelOf(hChannel)->setEndpointSecurityParameters(std::move(security),
                                                                              nRequestedLifetime);
    });
}
