// The channel's threads: the I/O thread reading the socket and keeping the
// deadlines, and the dispatcher delivering completions and events in order.

#include "channel_p.h"
#include "channelwire_p.h"
#include "channelsecurity_p.h"

#include <uastack/opcua_memory.h>
#include <uastack/opcua_trace.h>

#include "proxystub_p.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uastack {
namespace net {

// Ends the epoll_wait in receiveLoop, which reads the same eight bytes back. It does not reach an
// I/O thread waiting on m_ioCv; that needs a notify, so teardownThreads does both.
void Channel::wakeIo()
{
    const std::uint64_t one = 1;
    ssize_t r = ::write(m_wakeFd, &one, sizeof(one));
    (void)r;
}

// One round of the loop serves one connection: wait for m_ioFd, run receiveLoop until it gives a
// cause, then take the connection down. The descriptor is closed here, after any reading caller
// has let go.
void Channel::ioMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_ioCv.wait(lock, [&] { return m_stop || m_ioFd >= 0; });
        // A stop with a descriptor still set goes through the round once more, so that the socket
        // gets closed before the thread ends.
        if (m_ioFd < 0)
            break;
        const int fd = m_ioFd;
        // Tells this connection from a later one: loseLocked below runs only if the generation is
        // still the same.
        const std::uint64_t generation = m_generation;
        lock.unlock();
        m_assembly.clear();
        const OpcUa_StatusCode cause = receiveLoop(fd, generation);
        lock.lock();
        // A caller reading the socket lets go first: it meets the end of the stream.
        m_ioWatching = false;
        // shutdown ends a caller's blocked recv but keeps the descriptor number taken, so the
        // number cannot be reused while the caller still holds it.
        if (m_callerReading) {
            ::shutdown(fd, SHUT_RDWR);
            ++m_readerAwaited;
            m_ioCv.wait(lock, [&] { return !m_callerReading; });
            --m_readerAwaited;
        }
        // A cause left standing would end the next connection in its first round of receiveLoop.
        m_handedCause = OpcUa_Good;
        lock.unlock();
        ::epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
        m_assembly.clear();
        m_rxFilled = 0;
        m_receiveKeys.reset();   // key bytes are wiped as they go
        m_previousReceiveKeys.reset();
        lock.lock();
        if (m_generation == generation && m_state == State::Connected)
            loseLocked(cause);
        lock.unlock();
        {
            // Senders use m_sendFd under m_sendMutex, so clearing it and closing under that lock
            // keeps them from writing to a reused descriptor number. m_fdMutex is taken second,
            // inside m_sendMutex.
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
        // Cleared last: once m_ioFd is -1, the socket is closed and the buffers and keys are
        // reset.
        m_ioFd = -1;
        m_ioCv.notify_all();
    }
}

// Each round first checks stop, handed cause, expiries and token renewal under m_mutex, then
// sleeps until the next deadline, a wake or socket activity. A Good return means the connection
// was ended on purpose; a bad one is the reason for its loss.
OpcUa_StatusCode Channel::receiveLoop(int fd, std::uint64_t generation)
{
    m_rxBuffer.resize(m_limits.receiveBufferSize);
    m_rxFilled = 0;
    m_rxTimeoutUs = 0;
    {
        const int flags = ::fcntl(fd, F_GETFL);
        std::lock_guard<std::mutex> lock(m_mutex);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &ev) != 0)
            return OpcUa_BadCommunicationError;
        m_watchIn = true;
        m_rxBlocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
        m_ioWatching = true;
    }
    std::uint32_t renewId = 0;
    std::uint32_t lifetime = 0;
    for (;;) {
        Clock::time_point wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || m_generation != generation)
                return OpcUa_Good;
            if (OpcUa_IsBad(m_handedCause))
                return m_handedCause;
            const Clock::time_point now = Clock::now();
            expireLocked(now);
            if (m_renewRequestId && now >= m_tokenEnd)
                return OpcUa_BadTimeout;   // no renewal before the token ended
            // A non-zero m_renewRequestId marks a renewal under way, so setting it under the lock
            // keeps a second one from starting.
            if (!m_renewRequestId && now >= m_renewAt) {
                m_renewRequestId = nextRequestId();
                renewId = m_renewRequestId;
                lifetime = m_requestedLifetime;
            }
            wake = nextWakeLocked();
            m_plannedWake = wake;
            if (!m_callerReading)
                watchLocked(awaitingDataLocked());
        }
        if (renewId) {   // sent without m_mutex: a blocked send must not stall the callers
            std::lock_guard<std::mutex> sendLock(m_sendMutex);
            if (m_sendFd >= 0 && OpcUa_IsBad(sendOpen(m_sendFd, renewId, kRequestTypeRenew, lifetime, nullptr)))
                return OpcUa_BadCommunicationError;
            renewId = 0;
        }
        epoll_event events[2];
        // msLeft caps the sleep, so waking before the deadline is normal; the next round just
        // checks the times again.
        const int r = ::epoll_wait(m_epollFd, events, 2, msLeft(wake));
        if (r < 0 && errno != EINTR)
            return OpcUa_BadCommunicationError;
        bool socketEvent = false;
        for (int i = 0; i < r; ++i) {
            if (events[i].data.fd == m_wakeFd) {
                // Empties the wake descriptor; otherwise epoll would report it again at once and
                // the loop would spin.
                std::uint64_t v;
                ssize_t n = ::read(m_wakeFd, &v, sizeof(v));
                (void)n;
            } else {
                socketEvent = true;
            }
        }
        if (!socketEvent)
            continue;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_callerReading) {
                // Only a hang-up or an error reaches here while a caller reads: wait
                // for it to hand the socket back, keeping the deadlines.
                ++m_readerAwaited;
                m_ioCv.wait_until(lock, wake, [&] {
                    return !m_callerReading || m_stop || m_generation != generation;
                });
                --m_readerAwaited;
                continue;
            }
            // Set under the same lock that found m_callerReading false, so the I/O thread and a
            // caller do not both start reading.
            m_ioReading = true;
        }
        const OpcUa_StatusCode s = readChunks(fd, false);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ioReading = false;
        }
        if (OpcUa_IsBad(s))
            return s;
    }
}

// Does one recv, then handles each complete chunk in the buffer and keeps the rest for the next
// call. Good can also mean that nothing was there to read.
OpcUa_StatusCode Channel::readChunks(int fd, bool blocking)
{
    const std::uint32_t maxChunk = m_limits.receiveBufferSize;
    // There is room left: an incomplete chunk is shorter than maxChunk, which is the buffer's
    // size. A recv of zero bytes would return 0 and look like a closed connection.
    const ssize_t got =
        ::recv(fd, m_rxBuffer.data() + m_rxFilled, m_rxBuffer.size() - m_rxFilled, blocking ? 0 : MSG_DONTWAIT);
    if (got == 0)
        return OpcUa_BadConnectionClosed;
    if (got < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            return OpcUa_Good;
        return OpcUa_BadCommunicationError;
    }
    m_rxFilled += std::size_t(got);
    std::size_t at = 0;
    while (m_rxFilled - at >= 8) {
        unsigned char* chunk = m_rxBuffer.data() + at;
        const std::uint32_t size = get32(chunk + 4);
        // The size counts the 8-byte header too. A size of 0 would keep the loop on the same chunk
        // for ever.
        if (size < 8 || size > maxChunk)
            return OpcUa_BadTcpMessageTooLarge;
        if (m_rxFilled - at < size)
            break;
        const OpcUa_StatusCode s = processChunk(chunk, size);
        if (OpcUa_IsBad(s))
            return s;
        at += size;
    }
    // With 300 bytes filled and chunks of 120 and 100 handled, at is 220 and the last 80 bytes
    // move to the front.
    if (at) {
        std::memmove(m_rxBuffer.data(), m_rxBuffer.data() + at, m_rxFilled - at);
        m_rxFilled -= at;
    }
    return OpcUa_Good;
}

// Takes only m_dispatchMutex, so it may be called with m_mutex held, as enqueueStateLocked does.
// With wake false the item waits until something else wakes the dispatcher.
void Channel::enqueue(Item&& item, bool wake)
{
    {
        std::lock_guard<std::mutex> lock(m_dispatchMutex);
        m_queue.push_back(std::move(item));
    }
    if (!wake)
        return;
    // After the unlock: a dispatcher woken while the lock is held blocks on it at
    // once, two more switches per completion. The channel outlives this call: its
    // deletion joins the threads that enqueue.
    wakeDispatcher();
}

// Called with no channel lock held, so a callback can call into the channel. The strings and the
// token passed on point into the item and last only for the call.
void Channel::deliver(Item& item)
{
    if (item.rheCb) {
        const OpcUa_String serverUri{0, OpcUa_UInt32(item.serverUri.size()), &item.serverUri[0]};
        const OpcUa_String endpointUrl{0, OpcUa_UInt32(item.endpointUrl.size()), &item.endpointUrl[0]};
        const OpcUa_StatusCode answer = item.rheCb(toHandle(this), item.cbData, &serverUri, &endpointUrl);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Answer and flag are set under one lock before the notify, so a waiter that sees the flag
        // also has the answer.
        m_rheAnswer = answer;
        m_rheAnswered = true;
        m_acceptCv.notify_all();
        return;
    }
    if (item.event) {
        // The token goes out in its record, as Connect hands it back.
        const OpcUa_Channel_SecurityToken record{1, &item.token};
        const OpcUa_Channel_EventArgument argument{item.hasToken ? &record : nullptr, nullptr};
        item.stateCb(toHandle(this), item.cbData, item.ev, item.status, &argument);
        return;
    }
    item.cb(toHandle(this), item.response, item.type, item.cbData, item.status);
}

// Delivers in queue order, unlocking around each callback. A plain stop returns only once the
// queue is empty; a deferred delete goes on to tear the channel down from this thread.
void Channel::dispatcherMain()
{
    std::unique_lock<std::mutex> lock(m_dispatchMutex);
    for (;;) {
        while (m_queue.empty() && !m_dispatchStop && !m_deferredDelete) {
            lock.unlock();
            m_dispatchWake.wait();
            lock.lock();
        }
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
        // Checked right after delivery because the callback itself may have asked for the delete.
        if (m_deferredDelete && m_queue.empty())
            break;
    }
    // Deferred Delete: the I/O thread goes first, then what it queued is delivered.
    lock.unlock();
    // Must run unlocked: the threads being joined may still need m_dispatchMutex to enqueue.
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
    // This thread cannot join itself, and destroying a std::thread that is still joinable
    // terminates the process.
    m_dispatcher.detach();
    channelDeleted();
    // The lock was released above, so its destructor does not touch the mutex destroyed here.
    delete this;
}

// The dispatcher goes last, so events queued by the other threads while they end are still
// delivered. From the dispatcher itself that join is left out, as it would wait for itself.
void Channel::teardownThreads(bool fromDispatcher)
{
    (void)disconnect();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        // Setting m_stop under m_mutex keeps ioMain from missing it between testing its condition
        // and going to sleep.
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
        }
        wakeDispatcher();
        if (m_dispatcher.joinable())
            m_dispatcher.join();
    }
}

// Without a state callback the event is dropped. Callback, user data and token are copied into the
// item, so the caller's token need not outlive this call.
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

} // namespace net
} // namespace uastack
