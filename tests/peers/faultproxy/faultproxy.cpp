#include "faultproxy.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qvtest {

namespace {

bool sendAll(int fd, const std::uint8_t* data, std::size_t n)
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

} // namespace

struct FaultProxy::Impl
{
    struct Pair
    {
        int client = -1;
        int server = -1;
        std::vector<std::uint8_t> pending;   // server-to-client bytes waiting for a whole chunk
    };

    std::string host;
    int targetPort = 0;
    int listenFd = -1;
    int wakeFd = -1;
    int port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    bool stop = false;
    bool stalled = false;
    bool dropNow = false;
    bool resetNow = false;
    std::uint64_t dropAt = UINT64_MAX;      // in serverToClient bytes
    std::uint64_t corruptAt = UINT64_MAX;
    std::uint8_t corruptMask = 0xFF;
    std::function<void(std::vector<std::uint8_t>&)> filter;
    std::uint64_t s2c = 0;
    std::uint64_t c2s = 0;
    int accepted = 0;
    // A command returns once the proxy thread has taken it up, so that nothing it read
    // before a stall reaches the client after stall() returned.
    std::uint64_t commands = 0;
    std::uint64_t takenUpTo = 0;
    bool finished = false;
    std::condition_variable takenUp;
    std::list<Pair> pairs;   // proxy thread only

    void wake()
    {
        const std::uint64_t one = 1;
        ssize_t r = ::write(wakeFd, &one, sizeof(one));
        (void)r;
    }

    // Called with the mutex held by the lock.
    void command(std::unique_lock<std::mutex>& lock)
    {
        const std::uint64_t n = ++commands;
        wake();
        if (std::this_thread::get_id() == thread.get_id())   // from a chunk filter
            return;
        takenUp.wait(lock, [&] { return takenUpTo >= n || finished; });
    }

    int connectServer()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(host.c_str(), std::to_string(targetPort).c_str(), &hints, &list) != 0)
            return -1;
        int fd = -1;
        for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(list);
        if (fd >= 0) {
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        }
        return fd;
    }

    static void closePair(Pair& p, bool rst)
    {
        if (rst) {
            linger l{1, 0};
            ::setsockopt(p.client, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        } else {
            ::shutdown(p.client, SHUT_RDWR);
        }
        ::close(p.client);
        ::close(p.server);
        p.client = p.server = -1;
    }

    // Forwards server bytes to the client, applying the faults. False: close the pair.
    bool toClient(Pair& p, std::uint8_t* data, std::size_t n)
    {
        std::function<void(std::vector<std::uint8_t>&)> f;
        bool cut = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (corruptAt != UINT64_MAX && corruptAt >= s2c && corruptAt < s2c + n) {
                data[corruptAt - s2c] ^= corruptMask;
                corruptAt = UINT64_MAX;
            }
            if (dropAt != UINT64_MAX && dropAt < s2c + n) {
                n = std::size_t(dropAt > s2c ? dropAt - s2c : 0);
                dropAt = UINT64_MAX;
                cut = true;
            }
            s2c += n;
            f = filter;
        }
        if (!f) {
            if (!p.pending.empty()) {
                if (!sendAll(p.client, p.pending.data(), p.pending.size()))
                    return false;
                p.pending.clear();
            }
            return sendAll(p.client, data, n) && !cut;
        }
        p.pending.insert(p.pending.end(), data, data + n);
        std::size_t at = 0;
        while (p.pending.size() - at >= 8) {
            std::uint32_t size;
            std::memcpy(&size, p.pending.data() + at + 4, 4);
            if (size < 8 || p.pending.size() - at < size)
                break;
            std::vector<std::uint8_t> chunk(p.pending.begin() + std::ptrdiff_t(at),
                                            p.pending.begin() + std::ptrdiff_t(at + size));
            f(chunk);
            if (!sendAll(p.client, chunk.data(), chunk.size()))
                return false;
            at += size;
        }
        p.pending.erase(p.pending.begin(), p.pending.begin() + std::ptrdiff_t(at));
        return !cut;
    }

    void run()
    {
        std::vector<std::uint8_t> buffer(65536);
        for (;;) {
            bool isStalled, doDrop, doReset;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop)
                    break;
                isStalled = stalled;
                doDrop = dropNow;
                doReset = resetNow;
                dropNow = resetNow = false;
                takenUpTo = commands;
            }
            takenUp.notify_all();
            if (doDrop || doReset) {
                for (auto& p : pairs)
                    closePair(p, doReset);
                pairs.clear();
            }
            std::vector<pollfd> fds;
            fds.push_back({wakeFd, POLLIN, 0});
            fds.push_back({listenFd, POLLIN, 0});
            for (auto& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, short(isStalled ? 0 : POLLIN), 0});
            }
            if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
                break;
            if (fds[0].revents) {
                std::uint64_t v;
                ssize_t r = ::read(wakeFd, &v, sizeof(v));
                (void)r;
            }
            if (fds[1].revents & POLLIN) {
                const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    const int s = connectServer();
                    if (s < 0) {
                        ::close(c);
                    } else {
                        int one = 1;
                        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                        pairs.push_back(Pair{c, s, {}});
                        std::lock_guard<std::mutex> lock(mutex);
                        ++accepted;
                    }
                }
            }
            std::size_t i = 2;
            for (auto it = pairs.begin(); it != pairs.end() && i < fds.size(); i += 2) {
                Pair& p = *it;
                bool ok = true;
                if (fds[i].revents) {
                    const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), MSG_DONTWAIT);
                    ok = n > 0 ? sendAll(p.server, buffer.data(), std::size_t(n))
                               : (n < 0 && (errno == EAGAIN || errno == EINTR));
                    if (n > 0 && ok) {
                        std::lock_guard<std::mutex> lock(mutex);
                        c2s += std::uint64_t(n);
                    }
                }
                if (ok && fds[i + 1].revents) {
                    const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), MSG_DONTWAIT);
                    ok = n > 0 ? toClient(p, buffer.data(), std::size_t(n))
                               : (n < 0 && (errno == EAGAIN || errno == EINTR));
                }
                if (!ok) {
                    closePair(p, false);
                    it = pairs.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& p : pairs)
            closePair(p, false);
        pairs.clear();
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        takenUp.notify_all();
    }
};

int listenOnLoopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

FaultProxy::FaultProxy(const std::string& host, int port) : d(new Impl)
{
    d->host = host;
    d->targetPort = port;
    d->listenFd = listenOnLoopback(16, d->port);
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d->listenFd < 0 || d->wakeFd < 0) {
        if (d->listenFd >= 0)
            ::close(d->listenFd);
        if (d->wakeFd >= 0)
            ::close(d->wakeFd);
        throw std::runtime_error("fault proxy: cannot listen on loopback");
    }
    d->thread = std::thread([this] { d->run(); });
}

FaultProxy::~FaultProxy()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stop = true;
    }
    d->wake();
    d->thread.join();
    ::close(d->listenFd);
    ::close(d->wakeFd);
}

int FaultProxy::port() const { return d->port; }

std::string FaultProxy::url() const { return "opc.tcp://127.0.0.1:" + std::to_string(d->port); }

void FaultProxy::pass()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->stalled = false;
    d->command(lock);
}

void FaultProxy::stall()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->stalled = true;
    d->command(lock);
}

void FaultProxy::drop()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->dropNow = true;
    d->command(lock);
}

void FaultProxy::reset()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->resetNow = true;
    d->command(lock);
}

void FaultProxy::dropAfter(std::uint64_t n)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->dropAt = d->s2c + n;
}

void FaultProxy::corruptByte(std::uint64_t n, std::uint8_t xorMask)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->corruptAt = d->s2c + n;
    d->corruptMask = xorMask;
}

void FaultProxy::setChunkFilter(std::function<void(std::vector<std::uint8_t>&)> filter)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->filter = std::move(filter);
}

std::uint64_t FaultProxy::serverToClientBytes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->s2c;
}

std::uint64_t FaultProxy::clientToServerBytes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->c2s;
}

int FaultProxy::acceptedConnections() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->accepted;
}

} // namespace qvtest
