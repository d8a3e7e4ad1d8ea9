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

Channel::Pending* Channel::takeSpareLocked()
{
    if (m_sparePending.empty())
        return new Pending();
    Pending* p = m_sparePending.back().release();
    m_sparePending.pop_back();
    return p;
}

void Channel::releaseSpareLocked(Pending* p)
{
    std::unique_ptr<Pending> owned(p);
    if (m_sparePending.size() >= kSparePendingKept)
        return;
    p->cb = nullptr;
    p->cbData = nullptr;
    m_sparePending.push_back(std::move(owned));
}

// p: the caller's record (a synchronous call) or a spare, released here when it
// is not registered.
OpcUa_StatusCode Channel::registerAndSend(Pending* p, const OpcUa_EncodeableType* requestType, void* request,
                                          ReaderRole* role)
{
    auto refuse = [&](OpcUa_StatusCode status) {
        if (!p->sync) {
            std::lock_guard<std::mutex> lock(m_mutex);
            releaseSpareLocked(p);
        }
        return status;
    };
    std::unique_lock<std::mutex> requestLock(m_requestMutex);
    const unsigned char* body = nullptr;
    std::size_t size = 0;
    OpcUa_StatusCode s = encodeRequest(requestType, request, &body, &size);
    if (OpcUa_IsBad(s))
        return refuse(s);
    const std::uint32_t hint = static_cast<const OpcUa_RequestHeader*>(request)->TimeoutHint;
    bool sooner = true;
    std::uint32_t id = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_state != State::Connected) {
            lock.unlock();
            return refuse(OpcUa_BadConnectionClosed);
        }
        p->id = id = nextRequestId();
        p->deadline = Clock::now() + scaled(std::uint64_t(hint ? hint : 600000) + 1000);
        m_pending.insert(p->id, p);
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
    // From here an asynchronous record belongs to the table: it may complete at once.
    s = sendChunks("MSG", id, body, size);
    requestLock.unlock();
    if (OpcUa_IsBad(s)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Pending* registered = m_pending.find(id);
        if (!registered)
            return OpcUa_Good;   // already failed (Disconnect, loss): that is its one completion
        if (s == OpcUa_BadRequestTooLarge) {
            m_pending.erase(id);   // refused before any byte went out: no completion
            if (!registered->sync)
                releaseSpareLocked(registered);
            return s;
        }
        completeLocked(registered, OpcUa_BadRequestInterrupted, nullptr, nullptr);
    }
    return OpcUa_Good;
}

OpcUa_StatusCode Channel::call(const OpcUa_EncodeableType* requestType, void* request,
                               const OpcUa_EncodeableType* responseType, void** response,
                               OpcUa_EncodeableType** actualType)
{
    Pending record;
    Pending* p = &record;
    p->sync = true;
    p->responseType = responseType;
    ReaderRole role;
    OpcUa_StatusCode s = registerAndSend(p, requestType, request, &role);
    if (role.taken)
        handBack(role, OpcUa_IsGood(s) ? readOwnResponse(p, role) : OpcUa_Good);
    if (OpcUa_IsBad(s))
        return s;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!p->done) {
        // Only a caller that has to wait gets a condition to wait on; one that read
        // its own response finds it done.
        std::condition_variable cv;
        p->waiter = &cv;
        while (!p->done) {
            if (cv.wait_until(lock, p->deadline) == std::cv_status::timeout && !p->done)
                timeOutLocked(p);
        }
        p->waiter = nullptr;
    }
    *response = p->response;
    *actualType = p->type;
    return p->status;
}

OpcUa_StatusCode Channel::readOwnResponse(Pending* p, const ReaderRole& role)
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
        if (m_readerAwaited > 0)   // the I/O thread waits for the socket only after a hang-up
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
    Pending* p;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p = takeSpareLocked();
    }
    p->sync = false;
    p->done = false;
    p->responseType = responseType;
    p->cb = cb;
    p->cbData = cbData;
    return registerAndSend(p, requestType, request);
}

bool Channel::completeLocked(Pending* p, OpcUa_StatusCode status, void* response, OpcUa_EncodeableType* type,
                             bool wakeLater)
{
    m_pending.erase(p->id);
    if (p->sync) {
        p->status = status;
        p->response = response;
        p->type = type;
        p->done = true;
        if (p->waiter)
            p->waiter->notify_all();
        return false;
    }
    Item item;
    item.cb = p->cb;
    item.cbData = p->cbData;
    item.response = response;
    item.type = type;
    item.status = status;
    releaseSpareLocked(p);
    enqueue(std::move(item), !wakeLater);
    return true;
}

void Channel::failAllLocked(OpcUa_StatusCode status)
{
    while (!m_pending.empty()) {
        completeLocked(m_pending.begin()->second, status, nullptr, nullptr);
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
    // One at a time: each time-out changes the table.
    for (bool more = true; more;) {
        more = false;
        for (auto& e : m_pending) {
            if (e.second->deadline <= now) {
                timeOutLocked(e.second);
                more = true;
                break;
            }
        }
    }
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

void Channel::timeOutLocked(Pending* p)
{
    const std::uint32_t id = p->id;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "Channel: request %u timed out\n", id);
    m_timedOut.push_back(id);
    m_timedOutSet.insert(id);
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
