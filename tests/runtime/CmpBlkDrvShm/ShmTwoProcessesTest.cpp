// Two processes, each with the component manager, the router and the shared-memory driver,
// take the indexes 0 and 1 and exchange a unicast and a broadcast through the router.
#include "ShmDriverFixture.h"

#include "rtstest/Process.h"

using namespace rtstest;

namespace {

class ShmTwoProcesses : public ShmDriverFixture
{
protected:
    bool receiverReady(int index)
    {
        if (!exists(BlockSharedMemory, index))
            return false;
        RawArea area(osShm(BlockSharedMemory, index), sizeof(SHMCHANNEL));
        return area.channel() != nullptr && loadWord(&area.channel()->ulFlags) == 3;
    }

    // One node: starts after the node before it, sends to the other, and stops only when both
    // have received everything (counted in a shared word).
    int node(int self, int other)
    {
        if (self == 1 && !waitFor([&] { return receiverReady(0); }, 5000))
            return 10;
        ProtocolRecorder layer4rec(PID_LAYER4);
        ProtocolRecorder naming(PID_NAMINGREQUEST);
        if (start() != ERR_OK)
            return 11;
        if (g_shm.my.ulMyIndex != static_cast<RTS_UI32>(self))
            return 12;
        // Both started: each reads broadcasts from its start on, so none is sent before.
        RawArea shared("/" + prefix + base + "done", 2 * sizeof(RTS_UI32));
        RTS_UI32 *words = reinterpret_cast<RTS_UI32 *>(shared.channel());
        __atomic_fetch_add(&words[0], 1u, __ATOMIC_SEQ_CST);
        if (!waitFor([&] { return loadWord(&words[0]) == 2 && receiverReady(other); }, 5000))
            return 13;

        Bytes to = {0x00, static_cast<RTS_UI8>(other)};
        Bytes payload = {0x40, static_cast<RTS_UI8>(self)};
        PEERADDRESS peer{AT_ABSOLUTE, 0, 1, reinterpret_cast<ADDRESSCOMPONENT *>(to.data())};
        if (RouterSend2(nullptr, peer, PID_LAYER4, 0, RPRIO_NORMAL,
                        PROTOCOL_DATA_UNIT{payload.data(), static_cast<RTS_UI32>(payload.size())}, 0) != ERR_OK)
            return 14;
        if (bdSend({}, namingBroadcast(static_cast<RTS_UI16>(self), {0x00, static_cast<RTS_UI8>(self)})) != ERR_OK)
            return 15;

        auto received = [&] { return !layer4rec.deliveries().empty() && !naming.deliveries().empty(); };
        for (int i = 0; i < 3000 && !received(); ++i) {
            commCycle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!received())
            return 16;
        __atomic_fetch_add(&words[1], 1u, __ATOMIC_SEQ_CST);
        for (int i = 0; i < 3000 && loadWord(&words[1]) < 2; ++i) {
            commCycle(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        commCycle(14);

        auto unicasts = layer4rec.deliveries();
        auto broadcasts = naming.deliveries();
        stopCm();
        if (unicasts.size() != 1 || unicasts[0].content != (Bytes{0x40, static_cast<RTS_UI8>(other)}) ||
            unicasts[0].sender != (Bytes{0x00, static_cast<RTS_UI8>(other)}))
            return 17;
        if (broadcasts.size() != 1 || broadcasts[0].sender != (Bytes{0x00, static_cast<RTS_UI8>(other)}))
            return 18; // the other's broadcast only, not the own one
        return 0;
    }

    void TearDown() override
    {
        shm_unlink(("/" + prefix + base + "done").c_str());
        ShmDriverFixture::TearDown();
    }
};

TEST_F(ShmTwoProcesses, TakeIndexes0And1AndReachEachOther)
{
    // Both children at once, forked from this one thread.
    const int a = startForked([&] { return node(0, 1); });
    const int b = startForked([&] { return node(1, 0); });
    const ChildResult first = waitForked(a);
    const ChildResult second = waitForked(b);
    EXPECT_TRUE(first.exited && first.code == 0) << first.code << " signal " << first.signal;
    EXPECT_TRUE(second.exited && second.code == 0) << second.code << " signal " << second.signal;
    EXPECT_FALSE(exists(BlockSharedMemory, 0)) << "each creator removed its memory";
    EXPECT_FALSE(exists(BlockSharedMemory, 1));
}

} // namespace
