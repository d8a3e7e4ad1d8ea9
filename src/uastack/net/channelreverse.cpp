// Reverse connect on the channel's side: armed on a listening socket, it takes a
// connection, reads the server's ReverseHello and opens over that socket.

#include "channel_p.h"
#include "channelwire_p.h"
#include "reverse_p.h"

#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>
#include <uastack/opcua_trace.h>

#include "apiguard.h"

#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace uastack {
namespace net {

namespace {

// "RHEF", size, ServerUri and EndpointUrl (Strings of at most 4096 bytes), before the deadline.
OpcUa_StatusCode readReverseHello(int fd, Clock::time_point deadline, std::string& serverUri,
                                  std::string& endpointUrl)
{
    // Four bytes of message type, then the size of the whole message, these eight bytes included.
    unsigned char header[8];
    OpcUa_StatusCode s = readAll(fd, header, 8, deadline);
    if (OpcUa_IsBad(s))
        return s;
    const std::uint32_t size = get32(header + 4);
    // The smallest message is 16 bytes: this header and two length fields, both null or empty.
    // Checking the size before the allocation keeps size - 8 from wrapping and bounds the buffer a
    // peer can ask for.
    if (std::memcmp(header, "RHEF", 4) != 0 || size < 16 || size > 16 + 2 * kMaxReverseHelloString)
        return OpcUa_BadDecodingError;
    Bytes body(size - 8);
    s = readAll(fd, body.data(), body.size(), deadline);
    if (OpcUa_IsBad(s))
        return s;
    std::size_t at = 0;
    // ServerUri comes first on the wire, then EndpointUrl. A null string leaves its output as the
    // caller passed it, so acceptMain sees an empty one.
    for (std::string* out : {&serverUri, &endpointUrl}) {
        if (body.size() - at < 4)
            return OpcUa_BadDecodingError;
        const std::uint32_t n = get32(body.data() + at);
        at += 4;
        if (n == 0xFFFFFFFFu)
            continue;
        // at never passes body.size(), so the subtraction cannot wrap, whereas at + n could where
        // size_t has 32 bits.
        if (n > kMaxReverseHelloString || body.size() - at < n)
            return OpcUa_BadDecodingError;
        out->assign(reinterpret_cast<const char*>(body.data() + at), n);
        at += n;
    }
    // Bytes left over after the second string make the message malformed.
    return at == body.size() ? OpcUa_Good : OpcUa_BadDecodingError;
}

} // namespace

// Arms the channel and returns; the outcome arrives later through rheCb and stateCb. The state is
// tested twice because the join between the tests must run without m_mutex, which the accept
// thread needs in order to end.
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
        // Kept so that a failed arming puts back Created or Disconnected, whichever it was.
        before = m_state;
        m_rheCb = rheCb;
        m_rheCbData = cbData;
        // Everything the accept thread and takeConnection read is set before armReverse, since a
        // connection may be handed over before that call returns.
        m_state = State::Armed;
        m_acceptCancelled = false;
        m_acceptFd = -1;
        m_rheAnswered = false;
        m_acceptSecurity = std::move(security);
        m_acceptLifetime = requestedLifetime;
        m_acceptTimeout = timeout ? timeout : 10000;
        m_acceptHasAudit = auditEntryId && auditEntryId->strContent;
        // Copied, because the accept thread uses it after this call has returned. The separate
        // flag keeps a null audit id apart from an empty one.
        m_acceptAudit = m_acceptHasAudit ? std::string(auditEntryId->strContent, auditEntryId->uLength) : std::string();
        m_stateCb = stateCb;
        m_stateCbData = cbData;
    }
    // One deadline covers both the wait for a connection and the reading of the ReverseHello. The
    // later connect gets the time-out afresh.
    const Clock::time_point deadline = Clock::now() + scaled(timeout ? timeout : 10000);
    const OpcUa_StatusCode s = armReverse(this, url);
    if (OpcUa_IsBad(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The state may have moved on while the mutex was free; only an untouched Armed is rolled
        // back.
        if (m_state == State::Armed)
            m_state = before;
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "Channel: cannot accept reverse connections on %s: 0x%08X\n", url,
                        s);
        return s;
    }
    // Started only once armed. A connection taken before the thread runs is not lost, as
    // m_acceptFd already holds it when the wait first tests its predicate.
    m_acceptThread = std::thread([this, deadline] { acceptMain(deadline); });
    return OpcUa_Good;
}

// True means the channel now owns fd and acceptMain will close it or pass it on; on false it stays
// with the caller. The move to Accepting turns away a second connection.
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

// Runs on the accept thread: waits for a socket, reads the hello, lets the application decide,
// then opens or gives up. A cancelled run ends without queuing an event or setting the state,
// which is left to whoever cancelled.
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
        // Read only after disarming, so a connection that arrived between the time-out and
        // disarmReverse is still used and not leaked.
        fd = m_acceptFd;
        m_acceptFd = -1;
        if (m_acceptCancelled) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd >= 0) {
            m_state = State::Accepting;
            // Taken inside m_mutex; code that needs both locks has to keep this order.
            std::lock_guard<std::mutex> fdLock(m_fdMutex);
            m_openFd = fd;
        }
    }
    // Without a socket the status stays OpcUa_BadTimeout. A connection that arrives nine tenths
    // into the allowed time leaves one tenth for its hello.
    if (fd >= 0)
        status = readReverseHello(fd, deadline, serverUri, endpointUrl);
    // Runs before each close here, so m_openFd never holds a descriptor number that the system may
    // already have given to another file.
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
        // The mutex is held from the enqueue until the wait releases it, so an answer given under
        // the mutex cannot slip in between. No deadline applies: only an answer or a cancellation
        // ends this wait.
        m_acceptCv.wait(lock, [&] { return m_rheAnswered || m_acceptCancelled; });
        if (m_acceptCancelled) {
            release();
            ::close(fd);
            return;
        }
        status = m_rheAnswer;
        // Only OpcUa_BadContinue opens the connection. Any other answer, a good one included,
        // falls through to the close and the Disconnected event.
        if (status == OpcUa_BadContinue) {
            // Opened with the parameters as the callback left them.
            std::shared_ptr<const SecurityConfig> security = m_acceptSecurity;
            const std::uint32_t lifetime = m_acceptLifetime;
            const std::uint32_t timeout = m_acceptTimeout;
            const std::string audit = m_acceptAudit;
            const bool hasAudit = m_acceptHasAudit;
            // Copied under the mutex, because connect below runs without it.
            OpcUa_Channel_PfnConnectionStateChanged cb = m_stateCb;
            void* cbData = m_stateCbData;
            lock.unlock();
            release();
            // Borrows the bytes of audit, which outlives the connect call.
            const OpcUa_String auditEntryId{0, OpcUa_UInt32(audit.size()), const_cast<char*>(audit.c_str())};
            OpcUa_Channel_SecurityToken* token = nullptr;
            // From here the socket is connect's concern; no path below closes fd.
            const OpcUa_StatusCode opened = connect(endpointUrl.c_str(), cb, cbData, lifetime,
                                                    hasAudit ? &auditEntryId : nullptr, &token, timeout, fd,
                                                    std::move(security), true);
            lock.lock();
            if (OpcUa_IsBad(opened) && m_acceptCancelled)
                return;   // Disconnect or Delete: no event
            // A failed open is also reported as a Connected event, with the failure in its status
            // and no token. The token is dereferenced only on success.
            enqueueStateLocked(OpcUa_Channel_Event_Connected, opened,
                               OpcUa_IsGood(opened) ? static_cast<OpcUa_ChannelSecurityToken*>(token->pToken)
                                                    : nullptr);
            return;
        }
    }
    // Reached on a time-out, a bad hello or a refusal by the callback.
    if (fd >= 0) {
        release();
        ::close(fd);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_acceptCancelled)
        return;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: reverse connection not taken: 0x%08X\n", status);
    // Created lets beginAccept arm the channel again.
    m_state = State::Created;
    enqueueStateLocked(OpcUa_Channel_Event_Disconnected, status, nullptr);
}

// Opens a channel without security over a socket that is already connected. When an argument is
// refused or the configuration fails, connect is not called and fd remains the caller's.
OpcUa_StatusCode connectOverSocket(OpcUa_Channel channel, int fd, const char* url, std::uint32_t networkTimeout,
                                   OpcUa_Channel_PfnConnectionStateChanged cb, void* cbData)
{
    if (!channel || fd < 0 || !url)
        return OpcUa_BadInvalidArgument;
    return apiGuard([&] {
        std::shared_ptr<const SecurityConfig> none;
        // sizeof counts the terminating zero of the literal, hence the - 1.
        OpcUa_String policy{0, sizeof(OpcUa_SecurityPolicy_None) - 1, const_cast<char*>(OpcUa_SecurityPolicy_None)};
        const OpcUa_StatusCode s = SecurityConfig::create(&policy, OpcUa_MessageSecurityMode_None, nullptr, nullptr,
                                                          nullptr, none);
        if (OpcUa_IsBad(s))
            return s;
        return channelOf(channel)->connect(url, cb, cbData, 60000, nullptr, nullptr, networkTimeout, fd,
                                                       none);
    });
}

} // namespace net
} // namespace uastack
