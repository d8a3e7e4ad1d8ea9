/*
 * Runs the s_server of the openssl command as a child process, to serve as a TLS peer. The
 * constructor picks a free port, ties the child's input and output to pipes and returns once the
 * server accepts connections or an error is noted in m_error. waitForOutput collects what the
 * child prints, and the destructor ends the child.
 */
#include "ctlsim/OpensslServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char **environ;

namespace ctlsim {

namespace {

// Binding to port 0 lets the system choose, and getsockname tells the choice. The probe is closed
// before the return so that the server can bind the port. 0 means failure.
std::uint16_t freeLoopbackPort()
{
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

} // namespace

OpensslServer::OpensslServer(const std::string &certFile, const std::string &keyFile,
                             const std::vector<std::string> &extra)
{
    m_port = freeLoopbackPort();
    int out[2], in[2];
    if (m_port == 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        m_error = "no port or pipe";
        return;
    }
    // Its input stays open: at its end s_server drops the connection it serves.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        m_error = "no pipe";
        return;
    }
    std::vector<std::string> args = {"openssl", "s_server", "-accept", address(), "-cert", certFile, "-key", keyFile};
    args.insert(args.end(), extra.begin(), extra.end());
    // argv points into the strings of args, which must not change from here until the spawn.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec; dup2 gives the child copies without that flag. Its error
    // output is not captured.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    int r = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    // The child's ends are closed here, so a read reports the end once the server has exited.
    m_out = out[0];
    m_in = in[1];
    if (r != 0) {
        // posix_spawnp returns the error number itself; ENOENT sets a missing program apart from
        // other failures.
        m_missing = r == ENOENT;
        m_error = std::string("openssl not started: ") + std::strerror(r);
        return;
    }
    m_pid = pid;
    m_ready = waitForOutput("ACCEPT", 10000);
    if (!m_ready)
        m_error = "s_server never got ready: " + m_output;
}

OpensslServer::~OpensslServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting reaps the child, so that no zombie is left.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_in >= 0)
        ::close(m_in);
}

std::string OpensslServer::address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

// m_output is kept between calls and searched from its start, so text that came earlier is found
// at once, and so is text split over two reads. The deadline holds for the whole call.
bool OpensslServer::waitForOutput(const std::string &text, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_output.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        // A time of 0 still takes what is already there.
        if (m_out < 0 || ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0) <= 0)
            return false;
        char chunk[512];
        ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        m_output.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

} // namespace ctlsim
