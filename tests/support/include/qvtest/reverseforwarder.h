#pragma once

// Runs tests/peers/forwarder/reverse-forwarder.js: it connects to a client's
// listening URL, sends a ReverseHello and pipes each connection to a server. The
// process ends when this object goes (its standard input closes).

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qvtest {

class ReverseForwarder
{
public:
    // node: the node executable; script: reverse-forwarder.js. Returns once the
    // forwarder started (its ReverseHellos go out as the client accepts).
    ReverseForwarder(const std::string& node, const std::string& script, const std::string& clientUrl,
                     const std::string& serverUrl, const std::string& endpointUrl, int connections = 1)
    {
        std::vector<std::string> args = {node, script, "--client", clientUrl, "--server", serverUrl,
                                         "--endpoint-url", endpointUrl, "--connections",
                                         std::to_string(connections)};
        int in[2];
        if (::pipe(in) != 0)
            throw std::runtime_error("pipe");
        // Made before the fork: the child of a threaded process must not allocate, since
        // another thread may have held the allocator's lock at the fork.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::close(in[0]);
            ::close(in[1]);
            ::execv(node.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        m_stdin = in[1];
    }
    ~ReverseForwarder()
    {
        if (m_stdin >= 0)
            ::close(m_stdin);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ReverseForwarder(const ReverseForwarder&) = delete;
    ReverseForwarder& operator=(const ReverseForwarder&) = delete;

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
inline int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    if (!port)
        throw std::runtime_error("no free port");
    return port;
}

} // namespace qvtest
