// RouterSend2 of 492-byte payloads (512-byte packages, 520-byte frames) through the router and
// the TCP block driver to a loopback thread that drains the frames, against 520-byte sends on
// a plain loopback socket to the same kind of drain thread. The driver's figure should reach
// at least half the plain one.
#include "BlkDrvTcpInternal.h"

#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "SysSocket.h"
#include "rtstest/CmRuntime.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern "C" int SysTask__Entry(INIT_STRUCT *pInit);
extern "C" int SysSocket__Entry(INIT_STRUCT *pInit);

namespace {

constexpr int kFrame = 520;
constexpr int kPayload = 492;
constexpr int kDrain = 256 * 1024;

RTS_RESULT loadDriver(const char *name, const char *, RTS_HANDLE *phModule, PF_COMPONENT_ENTRY *ppf)
{
    if (std::string(name) != "CmpBlkDrvTcp")
        return ERR_FAILED;
    *phModule = reinterpret_cast<RTS_HANDLE>(1);
    *ppf = CmpBlkDrvTcp__Entry;
    return ERR_OK;
}

RTS_RESULT unloadDriver(const char *, RTS_HANDLE)
{
    return ERR_OK;
}

// The runtime with the router and the driver, started once for the process.
void startRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    signal(SIGPIPE, SIG_IGN);
    static std::vector<StaticComponent> rows = rtstest::coreComponents();
    rows.push_back({"SysTask", SysTask__Entry, 0});
    rows.push_back({"SysSocket", SysSocket__Entry, 0});
    rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
    rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
    rows.push_back({"", nullptr, 0});
    (void)CMInit3(nullptr, rows.data(), CM_INIT_SETTINGS_OPTIONAL);
    CMSetLoaderHooks(loadDriver, unloadDriver);
    RTS_RESULT r;
    RTS_HANDLE h = CMLoadComponent("CmpBlkDrvTcp", &r);
    (void)CMInitComponent(h);
}

int listener(uint16_t *port)
{
    int l = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t n = sizeof a;
    (void)::getsockname(l, reinterpret_cast<sockaddr *>(&a), &n);
    (void)::listen(l, 4);
    *port = ntohs(a.sin_port);
    return l;
}

// Accepts one connection and reads until it ends or is shut down.
std::thread drain(int l, std::atomic<int> *accepted)
{
    return std::thread([l, accepted] {
        int s = ::accept(l, nullptr, nullptr);
        *accepted = s;
        std::vector<char> buf(kDrain);
        while (::recv(s, buf.data(), buf.size(), 0) > 0) {
        }
    });
}

void BM_RouterSend2Tcp(benchmark::State &state)
{
    startRuntime();
    uint16_t port;
    int l = listener(&port);
    std::atomic<int> accepted{-1};
    std::thread reader = drain(l, &accepted);
    NETWORKADDRESS na{};
    BdTcpCreateNetworkAddress(&na, 0x7F000001u, port);
    PEERADDRESS receiver{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(na.address)};
    std::vector<RTS_UI8> payload(kPayload, 'x');
    RTS_HANDLE hRouter = RTS_INVALID_HANDLE;
    (void)RouterGetInstanceByName(nullptr, &hRouter);
    for (auto _ : state) {
        PROTOCOL_DATA_UNIT pdu{payload.data(), kPayload};
        RTS_RESULT r;
        // 6: the previous frame is not out yet; offered again, as the router's queue would.
        while ((r = RouterSend2(hRouter, receiver, PID_LAYER4, 0, RPRIO_NORMAL, pdu, 0)) == ERR_NOBUFFER)
            CheckConnections();
        if (r != ERR_OK) {
            state.SkipWithError("RouterSend2 failed");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFrame);
    // The controller's side ends; the driver's thread sees the close and drops the connection.
    while (accepted < 0)
        std::this_thread::yield();
    ::shutdown(accepted, SHUT_RDWR);
    reader.join();
    ::close(accepted);
    ::close(l);
}
BENCHMARK(BM_RouterSend2Tcp)->UseRealTime();

void BM_PlainSend520(benchmark::State &state)
{
    uint16_t port;
    int l = listener(&port);
    std::atomic<int> accepted{-1};
    std::thread reader = drain(l, &accepted);
    int c = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
    int on = 1;
    (void)::setsockopt(c, IPPROTO_TCP, 1 /* TCP_NODELAY */, &on, sizeof on);
    std::vector<char> frame(kFrame, 'x');
    RTS_RESULT r;
    for (auto _ : state) {
        RTS_INTPTR sent = 0;
        while (sent < kFrame) {
            RTS_INTPTR n = SysSockSend((RTS_HANDLE)(intptr_t)c, frame.data() + sent, (int)(kFrame - sent), 0, &r);
            if (r != ERR_OK)
                break;
            sent += n;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kFrame);
    ::shutdown(c, SHUT_WR);
    reader.join();
    ::close(accepted);
    ::close(c);
    ::close(l);
}
BENCHMARK(BM_PlainSend520)->UseRealTime();

} // namespace
