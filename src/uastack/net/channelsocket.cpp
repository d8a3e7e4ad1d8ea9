// The channel's socket calls: connecting to a URL and whole reads and writes
// under a deadline while the handshake runs.

#include "channel_p.h"
#include "channelwire_p.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uastack {
namespace net {

// Rounds down to whole milliseconds and adds one, so 250.7 ms left gives 251 and a poll does not
// return just short of the deadline. Less than one millisecond counts as passed, and 90 s gives
// 60000.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 60000 ? 60000 : int(left) + 1;
}

// send may take only part of the data, so the loop moves on by what it took. A false return can
// leave part of a chunk on the stream.
bool writeAll(int fd, const unsigned char* data, std::size_t n)
{
    while (n) {
        // With MSG_NOSIGNAL a closed peer shows up as an error here instead of raising SIGPIPE,
        // which by default ends the process.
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
        // MSG_DONTWAIT because poll can report data that recv then does not find, and a blocking
        // recv would outlast the deadline.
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
    // Stays the answer when every address fails without a timeout.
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
            // msLeft is taken anew after a signal, so interruptions do not stretch the wait.
            do {
                pr = ::poll(&p, 1, msLeft(deadline));
            } while (pr < 0 && errno == EINTR);
            if (pr == 0) {
                result = OpcUa_BadTimeout;
            } else if (pr > 0) {
                // A failed connect also ends the poll; SO_ERROR tells it from a successful one.
                int err = 0;
                socklen_t l = sizeof(err);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l);
                rc = err == 0 ? 0 : -1;
            }
        }
        // O_NONBLOCK served only to bound the connect. The caller gets a blocking descriptor and
        // owns it; writeAll relies on the blocking mode, since it takes EAGAIN for a failure.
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
        // The addresses share one deadline, so after a timeout the next one would have no time
        // left.
        if (result == OpcUa_BadTimeout)
            break;
    }
    ::freeaddrinfo(list);
    return result;
}

} // namespace net
} // namespace uastack
