// A gateway's byte stream through the TCP comm driver over loopback, taken in pieces of any
// size. One connection to a loopback listener is made; each input is [piece size, 2 bytes]
// [stream], written by the listener's end and received by the driver until it has nothing
// more. The driver carries no framing of its own: what comes out is the stream, in order,
// never more than asked for at once.
#include "CmpZaDezezuCommDrvTcp.h"
#include "CommDrvFixture.h"
#include "CommDrvTcpInternal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class Gateway : public zdtest::CommDrvFixture
{
public:
    Gateway() : CommDrvFixture("CmpZaDezezuCommDrvTcp", CmpZaDezezuCommDrvTcp__Entry) {}
    void TestBody() override {}

    void open()
    {
        if (start() != ERR_OK)
            std::abort();
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            std::abort();
        std::string address = "127.0.0.1";
        RTS_UI16 port = ntohs(a.sin_port);
        PARAMETER rows[] = {{0, PT_STRING, address.data()}, {1, PT_UINT16, &port}};
        PARAMLIST list{2, rows};
        ASYNCRESULT rec{};
        int done = 0;
        rec.pUser = &done;
        rec.pfCallback = [](ASYNCRESULT *pAsync) { ++*static_cast<int *>(pAsync->pUser); };
        RTS_HANDLE unused = RTS_INVALID_HANDLE;
        if (itf.pfBeginConnect(&list, &unused, &rec) != ERR_PENDING)
            std::abort();
        for (int i = 0; i < 5000 && done == 0; ++i) {
            commCycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (done == 0 || itf.pfEndConnect(&rec, &conn) != ERR_OK)
            std::abort();
        peer = accept(listener, nullptr, nullptr);
        close(listener);
        if (peer < 0)
            std::abort();
    }

    void clearLog() { log.clear(); }
    using CommDrvFixture::itf;

    RTS_HANDLE conn = RTS_INVALID_HANDLE;
    int peer = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Gateway *gw = [] {
        auto *g = new Gateway;
        g->open();
        return g;
    }();
    static std::vector<RTS_UI8> got;
    static std::vector<RTS_UI8> buffer(0x10000);
    if (size < 2)
        return 0;
    RTS_UI32 piece = data[0] | data[1] << 8;
    if (piece == 0)
        piece = 1;
    const size_t n = size - 2;
    if (n > 0 && write(gw->peer, data + 2, n) != static_cast<ssize_t>(n))
        std::abort();
    got.clear();
    for (int idle = 0; got.size() < n && idle < 1000;) {
        PROTOCOL_DATA_UNIT pdu{buffer.data(), 0};
        const RTS_RESULT r = gw->itf.pfReceive(gw->conn, &pdu, piece);
        if ((r != ERR_OK && r != ERR_PENDING) || pdu.ulCount > piece)
            std::abort();
        got.insert(got.end(), buffer.begin(), buffer.begin() + pdu.ulCount);
        if (pdu.ulCount == 0) {
            ++idle;
            pollfd p{static_cast<int>(reinterpret_cast<RTS_INTPTR>(gw->conn)), POLLIN, 0};
            (void)poll(&p, 1, 1);
        }
    }
    if (got.size() != n || (n > 0 && std::memcmp(got.data(), data + 2, n) != 0))
        std::abort();
    gw->clearLog();
    return 0;
}
