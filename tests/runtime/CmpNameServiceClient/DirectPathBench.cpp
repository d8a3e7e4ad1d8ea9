// 64 KiB requests answered by 64 KiB replies through NetClientSend over the TCP block driver to
// the loopback simulator (plain channel), against the same exchange on a raw loopback socket
// written in 520-byte pieces to an echo thread. The channel's figure should reach at least
// half the raw one.
#include "CmpChannelClient.h"
#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "CmpNameServiceClient.h"
#include "ctlsim/ControllerNode.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/DirectPath.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>


namespace {

// Times one 64 KiB round trip two ways: through the channel stack to an in-process simulated
// controller, and over a plain loopback TCP connection to an echo thread. Both cases count request
// plus reply as processed bytes and report wall-clock time, so their throughput can be compared
// directly. The channel case starts the shared runtime first, then resolves, opens, exchanges in
// the timed loop and closes. The raw case builds and tears down its own sockets and thread on each
// call.
constexpr size_t kMessage = 64 * 1024;
// Upper limit for one send() on the raw socket: 65536 bytes go out as 126 full pieces and a last
// one of 16, when no send falls short.
constexpr size_t kPiece = 520;

// The runtime of the road, started once for the process.
void startRuntime()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the flag keeps the runtime from being started again.
    static bool started = false;
    if (started)
        return;
    started = true;
    // Sending to a socket whose peer has gone then returns an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
    static std::vector<StaticComponent> rows = rtstest::DirectPath::stackRows();
    rows.push_back({"", nullptr, 0});
    (void)CMInit3(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK);
    static rtstest::FakeLoader loader;
    (void)rtstest::DirectPath::enterTcpDriver(loader);
}

void BM_ChannelExchange64K(benchmark::State &state)
{
    startRuntime();
    ctlsim::ControllerNode node;
    rtstest::DirectPath path;
    NODEADDRESS controller{};
    RTS_UI16 handle = 0;
    RTS_BOOL bigEndian = 0;
    // 0x7F000001 is 127.0.0.1. The order matters: resolve() fills in the node address that open()
    // connects to.
    if (path.resolve(node.port(), 0x7F000001, controller) != ERR_OK ||
        path.open(controller, 0x20000, handle, bigEndian) != ERR_OK) {
        state.SkipWithError("no channel to the simulator");
        return;
    }
    rtstest::Bytes request(kMessage, 'x'), reply;
    for (auto _ : state) {
        // The size is checked too, because the byte count below assumes full replies. Leaving the
        // loop still reaches the close.
        if (path.exchange(handle, request, reply) != ERR_OK || reply.size() != kMessage) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kMessage));
    (void)path.close(handle);
}
// Part of the work runs on other threads, which the CPU time of the calling thread would miss.
BENCHMARK(BM_ChannelExchange64K)->UseRealTime();

// Reads exactly n bytes; false when the connection ended.
bool readAll(int s, char *p, size_t n)
{
    // TCP keeps no message borders, so one recv() may deliver only part of the message; zero means
    // the peer closed, a negative value an error.
    while (n > 0) {
        ssize_t got = ::recv(s, p, n, 0);
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool writePieces(int s, const char *p, size_t n)
{
    while (n > 0) {
        // Cut from what is still unsent, so a partial send() only moves the start of the next
        // piece.
        size_t piece = n < kPiece ? n : kPiece;
        ssize_t sent = ::send(s, p, piece, 0);
        if (sent <= 0)
            return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

void BM_RawSocketExchange64K(benchmark::State &state)
{
    int l = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind() picks a free one; getsockname() writes it back here for
    // connect() to use.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    (void)::bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    (void)::getsockname(l, reinterpret_cast<sockaddr *>(&a), &len);
    (void)::listen(l, 1);
    std::thread echo([l] {
        int s = ::accept(l, nullptr, nullptr);
        int nodelay = 1;  // small pieces must not wait for the peer's acknowledge
        (void)::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
        std::vector<char> buf(kMessage);
        // The echo starts only after the whole message is in, so the two ends never both block in
        // send() with nobody reading. The loop ends when the client shuts down.
        while (readAll(s, buf.data(), kMessage) && writePieces(s, buf.data(), kMessage)) {
        }
        ::close(s);
    });
    int c = ::socket(AF_INET, SOCK_STREAM, 0);
    (void)::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
    int on = 1;
    (void)::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::vector<char> request(kMessage, 'x'), reply(kMessage);
    for (auto _ : state) {
        if (!writePieces(c, request.data(), kMessage) || !readAll(c, reply.data(), kMessage)) {
            state.SkipWithError("raw exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kMessage));
    ::shutdown(c, SHUT_RDWR);
    // The shutdown before this makes the echo thread's recv() return zero; without it the thread
    // would keep waiting and the join would never return.
    echo.join();
    ::close(c);
    ::close(l);
}
BENCHMARK(BM_RawSocketExchange64K)->UseRealTime();

} // namespace
