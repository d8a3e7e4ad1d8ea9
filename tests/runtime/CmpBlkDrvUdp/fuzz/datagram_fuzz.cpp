// The UDP block driver's address forms and datagrams. The first 12 bytes set up two adapters
// (address, configured and system mask each; the sort option; the port indexes), then records follow: a send
// [0][address length][8 address bytes][package length][package] to the router's network
// address as given, or a received datagram [1][adapter][source address 4][source port 2]
// [length][datagram]. Sends leave only for the driver's four ports; a sender address built
// from a datagram's source fits a network address; a package is changed only inside its
// sender address.
#include "BlkDrvUdpInternal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile RTS_UI8 g_sink;
const RTS_UI8 *g_package = nullptr;
RTS_UI32 g_packageSize = 0;

RTS_INTPTR sendTo(RTS_HANDLE, const char *buffer, int size, int, SOCKADDRESS *to, int, RTS_RESULT *pResult)
{
    const int port = (to->sin_port >> 8 | to->sin_port << 8) & 0xFFFF;
    if (port < UDP_BASE_PORT || port >= UDP_BASE_PORT + UDP_PORTS || size < 0 ||
        static_cast<RTS_UI32>(size) != g_packageSize || (size > 0 && buffer != reinterpret_cast<const char *>(g_package)))
        std::abort();
    *pResult = ERR_OK;
    return size;
}

RTS_RESULT handleData(RTS_HANDLE, NETWORKADDRESS sender, PROTOCOL_DATA_UNIT pdu, int)
{
    if (sender.nLength > sizeof sender.address)
        std::abort();
    for (RTS_UI32 i = sender.nLength; i < sizeof sender.address; ++i)
        if (sender.address[i] != 0)
            std::abort();
    RTS_UI8 x = 0;
    for (RTS_UI32 i = 0; i < pdu.ulCount; ++i)
        x ^= pdu.pData[i];
    g_sink = x;
    return ERR_OK;
}

// Masks as adapters are configured: usual ones, all, none, and broken ones.
const RTS_UI32 kMasks[] = {0xFFFFFF00u, 0xFFFF0000u, 0xFF000000u, 0xFFFFFFFCu, 0xFFFFFFFEu, 0xFFFFFFFFu,
                           0x00000000u, 0xFFFFF000u, 0xFFFF00FFu, UDP_NO_MASK, 0x80000000u, 0xFFFFFF80u,
                           0xC0000000u, 0xFFFE0000u, 0x0000FFFFu, 0xFFFFFFF0u};

RTS_UI32 be32(const uint8_t *p)
{
    return static_cast<RTS_UI32>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SOCK_ADAPTER_INFO adapter{};
    static UDPDEVICEDESC devices[2];
    if (size < 12)
        return 0;
    BlkDrvUdpReset();
    g_pfUdpSendTo = sendTo;
    g_pfUdpHandleData = handleData;
    for (int i = 0; i < 2; ++i) {
        const uint8_t *d = data + 5 * i;
        UDPDEVICEDESC &dev = devices[i];
        std::memset(&dev, 0, sizeof dev);
        ResetUdpDeviceDesc(&dev);
        dev.ulIpAddr = be32(d);
        dev.cfg.ulNetMask = kMasks[d[4] & 15];
        dev.ulOsNetworkMask = kMasks[(d[4] >> 4) & 7];
        dev.iPortIdx = (data[11] >> (2 * i)) & 3;
        dev.pAdapterInfo = (d[4] & 0x80) ? &adapter : nullptr;
        dev.ulRecvSock = reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(100 + i));
        dev.hNetworkInterface = reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(i + 1));
        if (dev.ulIpAddr == 0 || SetNetworkMask(&dev) != ERR_OK)
            dev.ulIpAddr = 0;  // an adapter the driver would not have taken
    }
    g_udp.puddDevices = devices;
    g_udp.iUdpDevs = 2;
    g_udp.iSortOption = data[10] & 3;
    g_udp.bSendGlobalBroadcast = data[10] >> 7;
    g_udp.bStart = 1;

    size_t at = 12;
    while (at < size) {
        const uint8_t op = data[at++];
        if ((op & 1) == 0) {
            if (at + 10 > size)
                break;
            NETWORKADDRESS to{};
            to.nLength = data[at] % 10;  // up to two beyond the largest form
            std::memcpy(to.address, data + at + 1, sizeof to.address);
            size_t n = data[at + 9];
            at += 10;
            n = std::min(n * 4, size - at);
            std::vector<RTS_UI8> package(data + at, data + at + n);
            at += n;
            g_package = package.data();
            g_packageSize = static_cast<RTS_UI32>(package.size());
            PROTOCOL_DATA_UNIT pdu{package.empty() ? nullptr : package.data(), g_packageSize};
            (void)BlkDrvUdpBdSend(reinterpret_cast<RTS_HANDLE>(static_cast<RTS_UINTPTR>(op >> 1)), to, pdu);
        } else {
            if (at + 8 > size)
                break;
            const RTS_I32 entry = data[at] & 1;
            SOCKADDRESS from{};
            from.sin_family = 2;
            std::memcpy(&from.sin_addr.S_un.S_addr, data + at + 1, 4);
            std::memcpy(&from.sin_port, data + at + 5, 2);
            size_t n = std::min<size_t>(data[at + 7] * 4u, size - at - 8);
            at += 8;
            std::vector<RTS_UI8> datagram(data + at, data + at + n);
            at += n;
            if (devices[entry].ulIpAddr != 0)
                (void)UdpDeliver(entry, &from, datagram.empty() ? nullptr : datagram.data(),
                                 static_cast<RTS_UI32>(datagram.size()));
        }
    }
    g_udp.puddDevices = nullptr;
    g_udp.iUdpDevs = 0;
    return 0;
}
