// Received packages as any peer may send them. The input's first byte picks the interface (bit
// 0: a TCP main net or a shared-memory main net with address service, on two parallel
// instances); the rest is the package, in a block of exactly its size, so whatever its length
// nibbles and flags claim, a read past its end is caught. Whatever the router passes on must be
// a well-formed package of at most 512 bytes, and a handler may read all the content it gets.
#include "CmpChecksum.h"
#include "CmpCommunicationLib.h"
#include "CmpMemPool.h"
#include "CmpRouter.h"
#include "SysCpuHandling.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"
#include "rtstest/FrameDriver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile RTS_UI8 g_sink;

RTS_RESULT checkSent(RTS_HANDLE, NETWORKADDRESS to, PROTOCOL_DATA_UNIT pdu)
{
    PEERADDRESS r, s;
    if (to.nLength > sizeof to.address || pdu.ulCount > 512 || RouterGetBlkAddresses(pdu, &r, &s, nullptr) != ERR_OK)
        std::abort();
    return ERR_OK;
}

RTS_RESULT readContent(RTS_HANDLE, RTS_HANDLE, RTS_UI8, RTS_UI8, PEERADDRESS sender, PEERADDRESS receiver,
                       PROTOCOL_DATA_UNIT content, RTS_RESULT)
{
    RTS_UI8 x = 0;
    for (RTS_UI32 i = 0; i < content.ulCount; ++i)
        x ^= content.pData[i];
    for (RTS_UI32 i = 0; i < sender.nLength; ++i)
        x ^= sender.pAddress[i].b[0];
    for (RTS_UI32 i = 0; i < receiver.nLength; ++i)
        x ^= receiver.pAddress[i].b[1];
    g_sink = x;
    return ERR_OK;
}

struct Router
{
    rtstest::FrameDriver driver;
    RTS_HANDLE tcp = RTS_INVALID_HANDLE;
    RTS_HANDLE shm = RTS_INVALID_HANDLE;

    Router()
    {
        if (driver.start({&SysMem__Info, &SysSem__Info, &SysTime__Info, &SysCpuHandling__Info, &CmpChecksum__Info,
                          &CmpMemPool__Info, &CmpCommunicationLib__Info, &CmpRouter__Info}) != ERR_OK)
            std::abort();
        if (add("tcp0", RTR_BLKDRV_TYPE_TCP, 48, {192, 168, 1, 10, 0x2D, 0xDC}, &tcp) != ERR_OK ||
            add("shm0", RTR_BLKDRV_TYPE_SHM, 12, {0x03, 0xA0}, &shm) != ERR_OK)
            std::abort();
        for (RTS_UI8 pid : {PID_NAMINGREQUEST, PID_NAMINGRESPONSE, PID_LAYER4})
            RouterSetProtocolHandler(pid, readContent);
    }

    static RTS_RESULT add(const char *name, RTS_UI16 type, int bits, std::vector<RTS_UI8> address, RTS_HANDLE *ph)
    {
        NETWORKINTERFACEINFO2 info{};
        info.pfBDSend = checkSent;
        info.nMaxBlockSize = 512;
        info.nNetworkAddressBitSize = bits;
        info.addrDevice.nLength = static_cast<RTS_UI32>(address.size());
        std::memcpy(info.addrDevice.address, address.data(), address.size());
        std::strncpy(info.szName, name, sizeof info.szName - 1);
        info.usType = type;
        return RouterRegisterNetworkInterface2(&info, ph);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Router router;
    if (size < 1)
        return 0;
    RTS_HANDLE h = (data[0] & 1) ? router.shm : router.tcp;
    std::vector<RTS_UI8> package(data + 1, data + size);
    NETWORKADDRESS from{};
    from.nLength = (data[0] & 1) ? 2 : 6;
    std::memcpy(from.address, data + 1, std::min<size_t>(from.nLength, size - 1));
    PROTOCOL_DATA_UNIT pdu{package.empty() ? nullptr : package.data(), static_cast<RTS_UI32>(package.size())};
    RouterHandleData(h, from, pdu, 0);
    return 0;
}
