// ctlsim as a process: the instances CTest starts are found through their URL files, and
// a ctlsim run as this test's own child ends on SIGTERM and when its parent is gone.
#include "ctlsim/Gateway.h"
#include "ctlsim/NameService.h"
#include "ctlsim/Layer4Server.h"
#include "ctlsim/SecureChannel.h"
#include "qvtest/peer.h"
#include "Loopback.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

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

TEST(SimProcess, TlsInstanceAnswersAClientHelloInTheSecureFraming)
{
    std::string url = qvtest::peerUrl("QV_SIM_NODETLS_URL_FILE");
    auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    Bytes node = ctlsim::tcpNodeAddress(port);
    FrameClient client(port, node);
    // The instance outlives this process and takes an open from the same address with the
    // same request id for a repeat of a lost one, handing back that channel as it was: each
    // run asks with an id of its own.
    client.send(ctlsim::encodeOpenRequest(static_cast<std::uint32_t>(::getpid()), 0x10000, 8));
    auto opened = client.receive(1);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0][0], ctlsim::kL4OpenResponse);
    std::uint16_t channel = static_cast<std::uint16_t>(opened[0][14] | (opened[0][15] << 8));
    // A TLS 1.2 client hello record, as far as the server needs to answer it.
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    SSL *ssl = SSL_new(ctx);
    BIO *in = BIO_new(BIO_s_mem()), *out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_connect_state(ssl);
    SSL_do_handshake(ssl);
    Bytes hello(static_cast<size_t>(BIO_ctrl_pending(out)));
    BIO_read(out, hello.data(), static_cast<int>(hello.size()));
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    Bytes message = ctlsim::wrapSecure(hello, 1, false);
    for (const Bytes &b : ctlsim::cutMessage(true, channel, 1, 0, message, 492))
        client.send(b);
    auto reply = client.receive(1, 5000);
    ASSERT_EQ(reply.size(), 1u);
    ASSERT_GE(reply[0].size(), 20u + 24u);
    EXPECT_EQ(reply[0][0], ctlsim::kL4Data);
    EXPECT_EQ(ctlsim::hex(Bytes(reply[0].begin() + 20, reply[0].begin() + 24)), "57 75 14 00");
    EXPECT_EQ(reply[0][20 + 24], 0x16) << "a handshake record";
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
