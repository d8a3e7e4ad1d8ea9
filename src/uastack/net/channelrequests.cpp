// The request table: requests registered before they are sent, completed once,
// failed together when the channel is lost, expired at their deadlines.

#include "channel_p.h"
#include "channelwire_p.h"

#include <uastack/opcua_memory.h>
#include <uastack/opcua_trace.h>

#include "proxystub_p.h"

#include <algorithm>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace uastack {
namespace net {

std::uint32_t Channel::nextRequestId()
{
    if (++m_requestCounter == 0)
        m_requestCounter = 1;
    return m_requestCounter;
}

OpcUa_StatusCode Channel::registerAndSend(const PendingPtr& p, const OpcUa_EncodeableType* requestType,
                                          void* request, ReaderRole* role)
{
    EncodedBody body;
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
        if (role && m_pending.size() == 1 && m_ioWatching && m_rxBlocking && !m_ioReading && !m_callerReading) {
            m_callerReading = true;
            role->taken = true;
            role->fd = m_ioFd;
            role->generation = m_generation;
            // Before the request goes out, so the I/O thread never wakes for its response.
            watchLocked(false);
        } else if (!m_callerReading) {
            watchLocked(true);
        }
        // A synchronous caller keeps its own deadline. For the others the I/O
        // thread plans its next wake-up with the new deadline; one due no sooner
        // than the planned wake-up needs no extra wake-up (a context switch per
        // request otherwise).
        sooner = !p->sync && p->deadline < m_plannedWake;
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
    ReaderRole role;
    OpcUa_StatusCode s = registerAndSend(p, requestType, request, &role);
    if (role.taken)
        handBack(role, OpcUa_IsGood(s) ? readOwnResponse(p, role) : OpcUa_Good);
    if (OpcUa_IsBad(s))
        return s;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!p->done) {
        if (p->cv.wait_until(lock, p->deadline) == std::cv_status::timeout && !p->done)
            timeOutLocked(p);
    }
    *response = p->response;
    *actualType = p->type;
    return p->status;
}

OpcUa_StatusCode Channel::readOwnResponse(const PendingPtr& p, const ReaderRole& role)
{
    const int fd = role.fd;
    const std::uint64_t generation = role.generation;
    OpcUa_StatusCode cause = OpcUa_Good;
    for (;;) {
        Clock::duration left;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (p->done || m_stop || m_generation != generation)
                break;
            const Clock::time_point now = Clock::now();
            if (now >= p->deadline) {
                timeOutLocked(p);
                break;
            }
            left = p->deadline - now;
        }
        // The receive waits at most until the deadline, give or take a little:
        // most calls share one time-out hint, so the socket option rarely changes.
        const long us = long(std::chrono::duration_cast<std::chrono::microseconds>(left).count()) + 1;
        const long tolerance = std::min(us / 8, 50000L);
        if (m_rxTimeoutUs > us + tolerance || m_rxTimeoutUs < us - tolerance) {
            timeval tv{us / 1000000, us % 1000000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
            m_rxTimeoutUs = us;
        }
        cause = readChunks(fd, true);
        if (OpcUa_IsBad(cause))
            break;
    }
    return cause;
}

void Channel::handBack(const ReaderRole& role, OpcUa_StatusCode cause)
{
    const std::uint64_t generation = role.generation;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callerReading = false;
        watchLocked(awaitingDataLocked());
        if (OpcUa_IsBad(cause) && m_generation == generation) {
            m_handedCause = cause;
            wake = true;
        }
        m_ioCv.notify_all();
    }
    if (wake)   // the socket may have nothing more to say
        wakeIo();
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
bool Channel::completeLocked(PendingPtr p, OpcUa_StatusCode status, void* response,
                             OpcUa_EncodeableType* type, bool wakeLater)
{
    m_pending.erase(p->id);
    if (p->sync) {
        p->status = status;
        p->response = response;
        p->type = type;
        p->done = true;
        p->cv.notify_all();
        return false;
    }
    Item item;
    item.cb = p->cb;
    item.cbData = p->cbData;
    item.response = response;
    item.type = type;
    item.status = status;
    enqueue(std::move(item), !wakeLater);
    return true;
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
    for (auto& p : expired)
        timeOutLocked(p);
}

void Channel::watchLocked(bool data)
{
    if (!m_ioWatching || data == m_watchIn)
        return;
    epoll_event ev{};
    ev.events = data ? EPOLLIN | EPOLLRDHUP : EPOLLRDHUP;
    ev.data.fd = m_ioFd;
    ::epoll_ctl(m_epollFd, EPOLL_CTL_MOD, m_ioFd, &ev);
    m_watchIn = data;
}

void Channel::timeOutLocked(const PendingPtr& p)
{
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "Channel: request %u timed out\n", p->id);
    m_timedOut.push_back(p->id);
    m_timedOutSet.insert(p->id);
    ++m_lateAwaited;
    if (m_timedOut.size() > kTimedOutKept) {
        m_timedOutSet.erase(m_timedOut.front());
        m_timedOut.pop_front();
    }
    completeLocked(p, OpcUa_BadTimeout, nullptr, nullptr);
}

Clock::time_point Channel::nextWakeLocked() const
{
    Clock::time_point next = m_renewRequestId ? m_tokenEnd : m_renewAt;
    for (auto& e : m_pending)
        if (e.second->deadline < next)
            next = e.second->deadline;
    return next;
}

} // namespace net
} // namespace uastack
