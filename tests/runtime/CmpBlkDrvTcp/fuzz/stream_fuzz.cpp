// A TCP stream as any peer may send it, arriving in pieces of any size. The first byte picks
// how the stream is cut (the largest piece and the cutting sequence); the rest is the stream.
// It reaches the driver through a connected socket pair, a reception pass after every piece,
// so header and package come apart at every position. Whatever the driver hands the router
// lies inside the connection's receive buffer, holds at most 512 bytes and is a package whose
// addresses the driver has corrected; a refused header or address ends the connection.
#include "BlkDrvTcpInternal.h"
#include "CmpMemPool.h"
#include "SysCpuHandling.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"
#include "rtstest/FrameDriver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile RTS_UI8 g_sink;
TCPCONN *g_conn = nullptr;
const RTS_UI8 kPeer[6] = {0x2D, 0xDC, 192, 168, 1, 20};

RTS_RESULT registerItf(NETWORKINTERFACEINFO2 *, RTS_HANDLE *phSubnet)
{
    *phSubnet = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{7});
    return ERR_OK;
}

RTS_RESULT unregisterItf(RTS_HANDLE)
{
    return ERR_OK;
}

RTS_RESULT handleData(RTS_HANDLE, NETWORKADDRESS sender, PROTOCOL_DATA_UNIT pdu, int)
{
    const RTS_UI8 *begin = g_conn->msgBufferRx.data;
    PEERADDRESS r, s;
    if (pdu.pData < begin || pdu.ulCount == 0 || pdu.ulCount > BDTCP_MAX_DATA ||
        pdu.pData + pdu.ulCount > begin + BDTCP_MAX_DATA || sender.nLength != 6 ||
        std::memcmp(sender.address, kPeer, 6) != 0 || RouterGetBlkAddresses(pdu, &r, &s, nullptr) != ERR_OK)
        std::abort();
    RTS_UI8 x = 0;
    for (RTS_UI32 i = 0; i < pdu.ulCount; ++i)
        x ^= pdu.pData[i];
    g_sink = x;
    return ERR_OK;
}

const BDTCP_ROUTER_CALLS kRouter = {registerItf, unregisterItf, handleData, RouterGetBlkAddresses};

struct Driver
{
    rtstest::FrameDriver frame;

    Driver()
    {
        if (frame.start({&SysMem__Info, &SysSem__Info, &SysTime__Info, &SysCpuHandling__Info, &CmpMemPool__Info}) !=
            ERR_OK)
            std::abort();
        alignas(8) static RTS_UI8 area[MEMPOOL_STATIC_BUFFER(1, TCPCONN)];
        RTS_RESULT r = ERR_OK;
        std::memset(&s_bdtcp, 0, sizeof s_bdtcp);
        s_bdtcp.hTcpConnsPool = MemPoolCreateStatic(sizeof(TCPCONN), sizeof area, area, &r);
        if (RTS_HANDLE_IS_BAD(s_bdtcp.hTcpConnsPool))
            std::abort();
        s_bdtcp.hDriverHandle = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{7});
        s_bdtcp.hBlkDrvTcpTask = RTS_INVALID_HANDLE;
        s_bdtcp.ulTcpSocketTimeout = 60000;
        BdTcpCreateNetworkAddress(&s_bdtcp.niiBlkDrvTcp.addrDevice, 0xC0A8010Au, 0x2DDC);
        BlkDrvTcpSetRouterCalls(&kRouter);
    }
};

const RTS_UI32 kLargestPiece[] = {1, 2, 3, 7, 8, 13, 64, 600};

void checkConn()
{
    if (g_conn->iNumReceived < 0 || static_cast<RTS_UI32>(g_conn->iNumReceived) > BDTCP_MAX_FRAME)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Driver driver;
    if (size < 1)
        return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    RTS_RESULT r = ERR_OK;
    TCPCONN *c = static_cast<TCPCONN *>(MemPoolGetBlock2(s_bdtcp.hTcpConnsPool, 1, BDTCP_CMP_NAME, &r));
    if (c == nullptr)
        std::abort();
    std::memset(c, 0, sizeof *c);
    c->hSocket = reinterpret_cast<RTS_HANDLE>(static_cast<RTS_INTPTR>(fds[0]));
    c->ulState = TCPCONN_CONNECTED;
    c->iNumSent = -1;
    c->ulLastReceive = c->ulLastSend = SysTimeGetMs();
    c->PeerAddrTcpConn.nLength = 6;
    std::memcpy(c->PeerAddrTcpConn.address, kPeer, 6);
    (void)MemPoolAppendUsedBlock(c);
    g_conn = c;

    const RTS_UI32 largest = kLargestPiece[data[0] & 7];
    RTS_UI32 cut = data[0] >> 3;
    size_t at = 1;
    while (at < size && c->ulState == TCPCONN_CONNECTED) {
        cut = cut * 1103515245u + 12345u;
        size_t piece = 1 + (cut >> 16) % largest;
        if (piece > size - at)
            piece = size - at;
        if (write(fds[1], data + at, piece) != static_cast<ssize_t>(piece))
            std::abort();
        at += piece;
        (void)TcpReceive(nullptr);
        checkConn();
    }
    for (int i = 0; i < 64 && c->ulState == TCPCONN_CONNECTED && TcpReceive(nullptr) != ERR_FAILED; ++i)
        checkConn();

    (void)MemPoolLock(s_bdtcp.hTcpConnsPool);
    BlkDrvTcpCloseConn(c);
    (void)MemPoolUnlock(s_bdtcp.hTcpConnsPool);
    g_conn = nullptr;
    close(fds[1]);
    return 0;
}
