// The shared-memory block driver's slots as another process may leave them: the own receive
// channel and the broadcast area, each slot's size and sender words written by any party.
// Input: [own index][filled slots, a bit each][broadcasts read so far][broadcast counter]
// [counter of each broadcast slot, 5 bytes], then ten slot records (five own, five broadcast)
// [size, 2 bytes][sender, 2 bytes][data length / 4][data]. What reaches the router is the
// block's data with the sender's index as a one-byte network address; sizes above 512 and
// senders beyond the node table are refused.
#include "BlkDrvShmInternal.h"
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

namespace {

volatile RTS_UI8 g_sink;

RTS_RESULT sendNothing(RTS_HANDLE, NETWORKADDRESS, PROTOCOL_DATA_UNIT)
{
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
    RTS_HANDLE shm = RTS_INVALID_HANDLE;

    Router()
    {
        if (driver.start({&SysMem__Info, &SysSem__Info, &SysTime__Info, &SysCpuHandling__Info, &CmpChecksum__Info,
                          &CmpMemPool__Info, &CmpCommunicationLib__Info, &CmpRouter__Info}) != ERR_OK)
            std::abort();
        NETWORKINTERFACEINFO2 info{};
        info.pfBDSend = sendNothing;
        info.nMaxBlockSize = SHM_BLOCK_DATA;
        info.nNetworkAddressBitSize = 8;
        info.addrDevice.nLength = 1;
        info.addrDevice.address[0] = 3;
        std::strncpy(info.szName, "shm0", sizeof info.szName - 1);
        info.usType = RTR_BLKDRV_TYPE_SHM;
        if (RouterRegisterNetworkInterface2(&info, &shm) != ERR_OK)
            std::abort();
        for (RTS_UI8 pid : {PID_NAMINGREQUEST, PID_NAMINGRESPONSE, PID_LAYER4})
            RouterSetProtocolHandler(pid, readContent);
    }
};

size_t fillSlot(SHMBLOCK *block, const uint8_t *data, size_t size)
{
    std::memset(block, 0, sizeof *block);
    if (size < 5)
        return size;
    std::memcpy(&block->usSize, data, 2);
    block->btSenderAddr0 = data[2];
    block->btSenderAddr1 = data[3];
    size_t n = std::min<size_t>(data[4] * 4u, std::min<size_t>(size - 5, SHM_BLOCK_DATA));
    std::memcpy(block->data, data + 5, n);
    return 5 + n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Router router;
    static SHMCHANNEL channel;
    static SHMBROADCASTCHANNEL area;
    if (size < 9)
        return 0;
    BlkDrvShmReset();
    std::memset(&channel, 0, sizeof channel);
    std::memset(&area, 0, sizeof area);
    g_shm.my.ulMyIndex = data[0];
    g_shm.my.hNetworkInterface = router.shm;
    g_shm.my.pChannel = &channel;
    g_shm.broadcast.pChannel = &area;
    g_shm.bStart = 1;
    channel.ulBlocksWritten = data[1] & 0x1F;
    channel.ulBlocksToWrite = data[1] & 0x1F;
    g_shm.broadcast.ulBroadCastRead = data[2];
    area.ulCounter = data[3];
    for (int i = 0; i < 5; ++i)
        area.ulBlocks[i] = data[4 + i];
    size_t at = 9;
    for (unsigned i = 0; i < SHM_SLOTS; ++i)
        at += fillSlot(&channel.dataBlocks[i], data + at, size - at);
    for (unsigned i = 0; i < SHM_SLOTS; ++i)
        at += fillSlot(&area.channel.dataBlocks[i], data + at, size - at);
    BlkDrvShmReceiveAll();
    BlkDrvShmReceiveBroadcasts();
    if (channel.ulBlocksWritten != 0 || g_shm.broadcast.ulBroadCastRead < data[2])
        std::abort();  // every filled slot is taken, and the broadcasts read never go back
    g_shm.my.pChannel = nullptr;
    g_shm.broadcast.pChannel = nullptr;
    return 0;
}
