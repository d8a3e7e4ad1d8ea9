/*
 * Opens a loopback socket and a pipe for one thread to poll, so that a byte in the pipe can end
 * its wait.
 */
#include "Wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace ctlsim {

LoopbackListener::LoopbackListener(std::uint16_t wanted, const char *who)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wanted);
    socklen_t len = sizeof a;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        // No destructor runs after a throwing constructor; the pipe, made last, needs no closing
        // here.
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(std::string(who) + ": cannot listen on 127.0.0.1");
    }
    // getsockname has rewritten a, so wanted 0 gives the port the kernel picked.
    port = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    ::close(fd);
    ::close(wake[0]);
    ::close(wake[1]);
}

void LoopbackListener::wakeUp()
{
    // A full pipe drops this byte, but its unread ones still wake the poller.
    char c = 1;
    (void)!::write(wake[1], &c, 1);
}

void LoopbackListener::drainWake()
{
    char drain[64];
    // 100 pending wake-ups read as 64, 36, then -1 on the empty non-blocking pipe.
    while (::read(wake[0], drain, sizeof drain) > 0) {
    }
}

} // namespace ctlsim
