/*
 * Keeps a process-wide table of listening sockets keyed by numeric address and port, with one
 * detached accept thread per socket. Arming resolves the URL, finds or opens each socket, adds the
 * channel to its list and wakes its thread. An accepted connection is offered to the channel with
 * the lowest order number, after that channel has left every list. Disarming takes the same mutex,
 * so it runs either wholly before a hand-over or wholly after it. A socket left without channels
 * stays bound for a while, then its own thread closes it and drops the entry.
 */
#include "reverse_p.h"
#include "url_p.h"

#include "channel_p.h"

#include <uastack/opcua_trace.h>
#include <opcua_statuscodes.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uastack {
namespace net {

namespace {

constexpr int kBacklog = 16;
constexpr std::uint64_t kLingerMs = 5000;   // a socket outlives its last armed channel this long

struct Armed
{
    // Rank from Registry::order; the lowest number has waited longest.
    std::uint64_t order;
    Channel* channel;
};

struct Listener
{
    std::string key;
    int fd = -1;
    // An eventfd that interrupts the accept thread's poll when the armed list changes.
    int wakeFd = -1;
    std::vector<Armed> armed;    // registry mutex
    // Start of the linger period; it counts only while armed is empty.
    Clock::time_point idleSince;
};

// One registry for the process; never destroyed, so accept threads can outlive main.
struct Registry
{
    // Guards the map, the order counter and every listener's armed list and idleSince.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Listener>> listeners;
    std::uint64_t order = 0;
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// Wake-ups add up in the eventfd counter, and one read resets it, so several arms before the
// thread runs cost a single pass.
void wake(const Listener& l)
{
    const std::uint64_t one = 1;
    ssize_t n = ::write(l.wakeFd, &one, sizeof(one));
    (void)n;
}

// The thread holds its own shared_ptr, so the Listener outlives its removal from the map. Each
// pass decides under the mutex what to wait for, then polls without it so that arming and
// disarming are not blocked.
void acceptMain(std::shared_ptr<Listener> l)
{
    Registry& r = registry();
    for (;;) {
        bool armed;
        int timeoutMs;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            armed = !l->armed.empty();
            if (!armed) {
                const Clock::time_point closeAt = l->idleSince + scaled(kLingerMs);
                const Clock::time_point now = Clock::now();
                if (now >= closeAt) {   // closed before a new arm can bind the same address
                    ::close(l->fd);
                    r.listeners.erase(l->key);
                    break;
                }
                // The cast rounds down, so 1 is added: 0.4 ms left gives 1, not a zero time-out
                // that would spin until closeAt.
                timeoutMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(closeAt - now).count()) + 1;
            } else {
                timeoutMs = -1;
            }
        }
        // Without an armed channel only the wake-up is watched: connections wait in the backlog.
        pollfd p[2] = {{l->wakeFd, POLLIN, 0}, {l->fd, POLLIN, 0}};
        const int r2 = ::poll(p, armed ? 2 : 1, timeoutMs);
        // A time-out or an interrupted poll just starts the next pass, which looks at the list and
        // the linger deadline again.
        if (r2 <= 0)
            continue;
        if (p[0].revents) {
            std::uint64_t v;
            ssize_t n = ::read(l->wakeFd, &v, sizeof(v));
            (void)n;
        }
        if (!armed || !p[1].revents)
            continue;
        const int fd = ::accept4(l->fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one));
        bool taken = false;
        {
            // The list may have changed since the poll, so it is read afresh. If it is now empty,
            // the loop is skipped and the connection is closed below.
            std::lock_guard<std::mutex> lock(r.mutex);
            while (!taken && !l->armed.empty()) {
                auto oldest = l->armed.begin();
                for (auto it = l->armed.begin(); it != l->armed.end(); ++it)
                    if (it->order < oldest->order)
                        oldest = it;
                Channel* channel = oldest->channel;
                // This comes before the hand-over, so no other accept thread can give the same
                // channel a second connection.
                for (auto& e : r.listeners) {   // armed on several sockets: off all of them
                    auto& list = e.second->armed;
                    for (auto it = list.begin(); it != list.end();)
                        it = it->channel == channel ? list.erase(it) : it + 1;
                    if (list.empty())
                        e.second->idleSince = Clock::now();
                }
                // On true the channel has the descriptor; on false it is still ours and the next
                // oldest channel is tried. The mutex stays held, which is what lets disarmReverse
                // report a finished hand-over.
                taken = channel->takeConnection(fd);
            }
        }
        if (!taken)
            ::close(fd);
    }
    ::close(l->wakeFd);
}

// Numeric addresses the URL's host binds: an IP literal itself, "localhost" both
// loopbacks, other names what they resolve to.
OpcUa_StatusCode bindAddresses(const char* url, std::vector<std::pair<std::string, std::string>>& out)
{
    TcpUrl parsed;
    const OpcUa_StatusCode s = parseTcpUrl(url, parsed);
    if (OpcUa_IsBad(s))
        return s;
    const std::string& host = parsed.host;
    const std::string& port = parsed.port;
    // Not left to the resolver, so both address families are tried whatever it would return.
    if (host == "localhost") {
        out.emplace_back("127.0.0.1", port);
        out.emplace_back("::1", port);
        return OpcUa_Good;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0 || !list)
        return OpcUa_BadHostUnknown;
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* addr = a->ai_family == AF_INET
                               ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                               : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && ::inet_ntop(a->ai_family, addr, text, sizeof text))
            out.emplace_back(text, port);
    }
    ::freeaddrinfo(list);
    return out.empty() ? OpcUa_BadHostUnknown : OpcUa_Good;
}

// Returns a listening descriptor, or -1 with nothing left open. The address must be numeric, as
// bindAddresses supplies it, and the port has already passed parseTcpUrl, so the conversion cannot
// throw.
int listenOn(const std::string& address, const std::string& port)
{
    sockaddr_storage storage{};
    socklen_t length;
    int family;
    const int portNumber = std::stoi(port);
    // Only an IPv6 literal contains a colon.
    if (address.find(':') == std::string::npos) {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = family = AF_INET;
        a->sin_port = htons(std::uint16_t(portNumber));
        if (::inet_pton(AF_INET, address.c_str(), &a->sin_addr) != 1)
            return -1;
        length = sizeof(sockaddr_in);
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = family = AF_INET6;
        a->sin6_port = htons(std::uint16_t(portNumber));
        if (::inet_pton(AF_INET6, address.c_str(), &a->sin6_addr) != 1)
            return -1;
        length = sizeof(sockaddr_in6);
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (family == AF_INET6)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof(one));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

OpcUa_StatusCode armReverse(Channel* channel, const char* url)
{
    std::vector<std::pair<std::string, std::string>> addresses;
    const OpcUa_StatusCode s = bindAddresses(url, addresses);
    if (OpcUa_IsBad(s))
        return s;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // One number for the whole call, so the channel has the same rank on each of its sockets.
    const std::uint64_t order = ++r.order;
    int bound = 0;
    for (const auto& a : addresses) {
        const std::string key = "[" + a.first + "]:" + a.second;
        auto it = r.listeners.find(key);
        if (it == r.listeners.end()) {
            auto l = std::make_shared<Listener>();
            l->key = key;
            l->fd = listenOn(a.first, a.second);
            if (l->fd < 0) {
                OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_WARNING, "Channel: cannot listen on %s: %s\n", key.c_str(),
                                std::strerror(errno));
                continue;
            }
            l->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (l->wakeFd < 0) {
                ::close(l->fd);
                continue;
            }
            it = r.listeners.emplace(key, l).first;
            // The new thread first blocks on the mutex held here. It therefore finds the channel
            // already armed and does not take the unset idleSince for an expired linger period.
            std::thread(acceptMain, l).detach();
            OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_SYSTEM, "Channel: listening for reverse connections on %s\n",
                            key.c_str());
        }
        it->second->armed.push_back({order, channel});
        wake(*it->second);
        ++bound;
    }
    return bound ? OpcUa_Good : OpcUa_BadCommunicationError;
}

bool disarmReverse(Channel* channel)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    bool found = false;
    for (auto& e : r.listeners) {
        auto& list = e.second->armed;
        for (auto it = list.begin(); it != list.end();) {
            if (it->channel == channel) {
                it = list.erase(it);
                found = true;
            } else {
                ++it;
            }
        }
        if (found && list.empty()) {
            e.second->idleSince = Clock::now();
            // The thread may be in a poll without time-out; waking it makes it wait for the linger
            // deadline instead.
            wake(*e.second);
        }
    }
    return found;
}

} // namespace net
} // namespace uastack
