// ctlsim as a process: the instances CTest starts are found through their URL files, and
// a ctlsim run as this test's own child ends on SIGTERM and when its parent is gone.
#include "ctlsim/Gateway.h"
#include "ctlsim/NameService.h"
#include "qvtest/peer.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using ctlsim::Bytes;

namespace {

int connectToUrl(const std::string &hostPort)
{
    EXPECT_EQ(hostPort.rfind("127.0.0.1:", 0), 0u) << hostPort;
    return connectTo(static_cast<std::uint16_t>(std::stoi(hostPort.substr(hostPort.rfind(':') + 1))));
}

TEST(SimProcess, FixtureInstancesAnswerThroughTheirUrlFiles)
{
    // The node answers a naming request with the default identity.
    int fd = connectToUrl(qvtest::peerUrl("QV_SIM_NODE_URL_FILE"));
    ctlsim::RouterPackage p;
    p.protocol = ctlsim::kProtocolNamingRequest;
    p.broadcastHeader = true;
    p.sender = {0, 0, 1, 2, 3, 4};
    p.content = ctlsim::encodeNameRequest({ctlsim::kNsResolveName, 0x0400, 3, "ctlsim"});
    Bytes f = ctlsim::encodeFrame(ctlsim::encodePackage(p));
    writeAll(fd, f);
    Bytes reply = readFor(fd, 8);
    ::close(fd);
    ASSERT_GE(reply.size(), 8u);
    EXPECT_EQ(ctlsim::hex(Bytes(reply.begin(), reply.begin() + 4)), "00 01 17 E8");

    // The gateway's script makes it a 1.0 gateway.
    fd = connectToUrl(qvtest::peerUrl("QV_SIM_GATEWAY10_URL_FILE"));
    Bytes version = ctlsim::encodeGatewayRequest({1, 1, 77, {2, 0, 0, 0}});
    writeAll(fd, version);
    EXPECT_EQ(ctlsim::hex(readFor(fd, 20)), ctlsim::hex(ctlsim::encodeGatewayReply(77, 1, 0, {1, 0, 0, 0})));
    ::close(fd);
}

// Runs ctlsim with the given parent pid; its READY line comes back through a pipe.
pid_t runSim(pid_t parent, std::string &ready)
{
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        std::string pp = std::to_string(parent);
        ::execl(CTLSIM_EXE, CTLSIM_EXE, "--port", "0", "--parent-pid", pp.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    Bytes line = readFor(out[0], 1);
    for (int i = 0; i < 50 && (line.empty() || line.back() != '\n'); ++i) {
        Bytes more = readFor(out[0], 1);
        line.insert(line.end(), more.begin(), more.end());
    }
    ::close(out[0]);
    ready.assign(line.begin(), line.end());
    return pid;
}

// The exit code once the process has ended within the time, else -1.
int waitExit(pid_t pid, int timeoutMs)
{
    for (int i = 0; i < timeoutMs / 10; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

TEST(SimProcess, EndsWithCodeZeroOnSigtermAndWhenItsParentIsGone)
{
    std::string ready;
    pid_t sim = runSim(::getpid(), ready);
    EXPECT_EQ(ready.rfind("READY 127.0.0.1:", 0), 0u) << ready;
    ::kill(sim, SIGTERM);
    EXPECT_EQ(waitExit(sim, 3000), 0);

    // A stand-in for ctest: when it dies, the simulator ends by itself.
    pid_t standIn = ::fork();
    if (standIn == 0) {
        ::pause();
        ::_exit(0);
    }
    sim = runSim(standIn, ready);
    EXPECT_EQ(ready.rfind("READY ", 0), 0u) << ready;
    ::kill(standIn, SIGKILL);
    ::waitpid(standIn, nullptr, 0);
    int code = waitExit(sim, 3000);
    if (code < 0) {
        ::kill(sim, SIGKILL);
        ::waitpid(sim, nullptr, 0);
    }
    EXPECT_EQ(code, 0);
}

} // namespace
