// The proxy's commands against a server that streams without pause: once stall()
// returned, nothing more reaches the client, however busy the proxy's thread was.

#include "faultproxy.h"

#include <qvtest/countedwait.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Ms = std::chrono::milliseconds;

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

TEST(FaultProxy, NothingPassesOnceStallReturned)
{
    int serverPort = 0;
    const int listener = qvtest::listenOnLoopback(4, serverPort);
    ASSERT_GE(listener, 0);
    std::atomic<bool> stop{false};
    std::thread server([&] {   // small writes, so the proxy reads again and again
        const int fd = ::accept(listener, nullptr, nullptr);
        std::vector<char> chunk(512, 'x');
        while (fd >= 0 && !stop && ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    });
    qvtest::FaultProxy proxy("127.0.0.1", serverPort);
    const int client = connectLoopback(proxy.port());
    ASSERT_GE(client, 0);
    std::thread reader([&] {
        std::vector<char> buffer(65536);
        while (::recv(client, buffer.data(), buffer.size(), 0) > 0) {
        }
    });

    int passedAfterStall = 0;
    for (int round = 0; round < 1000; ++round) {
        const std::uint64_t flowing = proxy.serverToClientBytes();
        ASSERT_TRUE(qvtest::eventually([&] { return proxy.serverToClientBytes() > flowing; }, 10000, 1))
            << "round " << round << ": the stream does not flow";
        proxy.stall();
        const std::uint64_t stalled = proxy.serverToClientBytes();
        // Whatever the proxy's thread was doing when stall() was called is done by now.
        std::this_thread::sleep_for(Ms(2));
        passedAfterStall += proxy.serverToClientBytes() != stalled;
        proxy.pass();
    }
    EXPECT_EQ(passedAfterStall, 0) << "rounds of 1000 in which bytes passed after stall() returned";

    stop = true;
    proxy.drop();
    ::shutdown(client, SHUT_RDWR);
    reader.join();
    server.join();
    ::close(client);
    ::close(listener);
}

} // namespace
