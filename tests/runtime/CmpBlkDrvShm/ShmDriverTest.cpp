// The shared-memory block driver in one process against raw peers that use the shared layouts
// directly: claiming an index, unicasts and their refusals, receiving, the broadcast ring, the
// idle release, replaced receivers, the object modes and the thread's fault.
#include "ShmDriverFixture.h"

using namespace rtstest;

namespace {

class ShmDriver : public ShmDriverFixture
{
};

TEST_F(ShmDriver, ClaimsTheFirstFreeIndexRegistersAndCreatesItsObjectsForTheOwnerOnly)
{
    // The peer maps index 0 and sets only the claim bit before the driver starts, so the driver
    // has to pass over it and take index 1.
    RawArea taken(osShm(BlockSharedMemory, 0), sizeof(SHMCHANNEL));
    ASSERT_NE(taken.channel(), nullptr);
    taken.channel()->ulFlags = 1; // index 0 claimed by another process
    ASSERT_EQ(start(), ERR_OK);

    EXPECT_TRUE(log.contains("Local address (BlkDrvShm) set to <address>1</address>"));
    NODEADDRESS host{};
    ASSERT_EQ(RouterGetHostAddress(nullptr, &host), ERR_OK);
    // The host address has two bytes with the node's index in the second, so index 1 reads 00 01.
    EXPECT_EQ(bytesOf(host), (Bytes{0x00, 0x01}));
    RawArea mine(osShm(BlockSharedMemory, 1), sizeof(SHMCHANNEL));
    ASSERT_NE(mine.channel(), nullptr);
    // A claim alone is 1, as set for index 0 above. 3 also has the second bit, without which a
    // peer does not count as a ready receiver.
    EXPECT_EQ(loadWord(&mine.channel()->ulFlags), 3u);
    EXPECT_EQ(mine.channel()->ulAvailableBlockCount, 5u);
    for (NameType type : {BlockSharedMemory, BlockEvent})
        EXPECT_EQ(modeOf(type, 1), 0600u) << type;
    for (NameType type : {BroadcastSharedMemory, BroadcastSemaphore})
        EXPECT_EQ(modeOf(type), 0600u) << type;

    // Shut-down frees the index and removes the memory this process created.
    stopCm();
    // The mapping outlives the removed name, so the cleared flags can still be read through it.
    EXPECT_EQ(loadWord(&mine.channel()->ulFlags), 0u);
    EXPECT_FALSE(exists(BlockSharedMemory, 1));
    EXPECT_FALSE(exists(BroadcastSharedMemory));
    EXPECT_EQ(loadWord(&taken.channel()->ulFlags), 1u) << "another node's claim is left alone";
}

TEST_F(ShmDriver, AForcedAddressHeldByAnotherNodeFailsStartUpAndTheDriverStaysStopped)
{
    RawArea taken(osShm(BlockSharedMemory, 4), sizeof(SHMCHANNEL));
    // 3 marks index 4 as claimed and ready, so a forced start there meets a live node.
    taken.channel()->ulFlags = 3;
    start({{"ForcedAddress", "4"}}); // the manager goes on past the failed component
    EXPECT_TRUE(g_shm.bReceiveChannelFailed);
    bool error = false, info = false;
    for (const LogLine &l : log.lines()) {
        // Both lines carry info id 7 and ERR_FAILED, the informational one too, so only class and
        // text tell them apart.
        if (l.cmpId != CMPID_CmpBlkDrvShm || l.infoId != 7 || l.errorId != ERR_FAILED)
            continue;
        error |= l.classId == LOG_ERROR && l.text == "Allocating the receive channel failed";
        info |= l.classId == LOG_INFO && l.text == "Local address was forced to <address>4</address>";
    }
    EXPECT_TRUE(error);
    EXPECT_TRUE(info);
    // The peer at index 4 is flagged ready, so this refusal comes from the driver being stopped
    // and not from a missing receiver. The untouched word below confirms that no slot was
    // reserved.
    EXPECT_EQ(bdSend({0x04}, {1, 2, 3}), ERR_NOTINITIALIZED);
    EXPECT_EQ(loadWord(&taken.channel()->ulBlocksToWrite), 0u);
}

// Indexes above 99 are out of every node's reach: forcing one fails start-up as a taken one does.
TEST_F(ShmDriver, AForcedAddressAbove99FailsStartUp)
{
    start({{"ForcedAddress", "150"}});
    EXPECT_TRUE(g_shm.bReceiveChannelFailed);
    EXPECT_TRUE(log.contains("Local address was forced to <address>150</address>"));
    EXPECT_FALSE(exists(BlockSharedMemory, 150));
}

// One refused send: destination, payload size and interface handle, with the result the driver
// must give. The text names the row when a check fails.
struct RefusalCase
{
    const char *what;
    Bytes to;
    size_t size;
    RTS_HANDLE hInterface;
    RTS_RESULT expected;
};

// Each row breaks one rule: 8 bytes is an acceptable size, and 513 is one above the limit. An
// empty address means broadcast. Nobody listens at index 5 either, yet the foreign handle gives
// ERR_PARAMETER, so the handle is checked before a receiver is looked for.
const RefusalCase kRefusals[] = {
    {"address 100 is out of range", {100}, 8, nullptr, ERR_ROUTER_OUT_OF_RANGE},
    {"a two-byte address", {0x00, 0x05}, 8, nullptr, ERR_PARAMETER},
    {"another interface handle", {0x05}, 8, reinterpret_cast<RTS_HANDLE>(1), ERR_PARAMETER},
    {"a broadcast above 512 bytes", {}, 513, nullptr, ERR_PARAMETER},
    {"no receiver at the index", {0x06}, 8, nullptr, ERR_NOTINITIALIZED},
};

TEST_F(ShmDriver, SendsThatAreRefusedLeaveNoMemoryBehind)
{
    ASSERT_EQ(start(), ERR_OK);
    for (const RefusalCase &c : kRefusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bdSend(c.to, Bytes(c.size, 0xAB), c.hInterface), c.expected);
    }
    EXPECT_FALSE(exists(BlockSharedMemory, 6)) << "the memory made to look for a receiver is removed";
    EXPECT_FALSE(exists(BlockSharedMemory, 100));
}

TEST_F(ShmDriver, UnicastsFillSlotsInOrderAndTheSixthWaitsForTheReceiver)
{
    ASSERT_EQ(start(), ERR_OK);
    auto peer = readyReceiver(5);
    SHMCHANNEL *c = peer->channel();
    // Emptied here so that the lines found below stem from the sends and not from start-up.
    log.clear();
    // Block i is 10 + i bytes long and filled with i, so each slot shows which send filled it:
    // slot 3 must hold 13 bytes of value 3.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(bdSend({0x05}, Bytes(10 + i, static_cast<RTS_UI8>(i))), ERR_OK) << i;
    EXPECT_TRUE(log.contains("Shared memory channel for sending to <address>5</address> created"));
    // One bit per slot: 0x1F is all five slots written.
    EXPECT_EQ(loadWord(&c->ulBlocksWritten), 0x1Fu);
    EXPECT_EQ(c->dataBlocks[3].usSize, 13);
    EXPECT_EQ(c->dataBlocks[3].btSenderAddr0, 0);
    EXPECT_EQ(slotBytes(c->dataBlocks[3]), Bytes(13, 3));
    EXPECT_TRUE(eventWasSet(5));
    EXPECT_EQ(modeOf(BlockEvent, 5), 0600u);

    // With all five bits set there is no slot left; the send returns at once and leaves the retry
    // to the caller.
    EXPECT_EQ(bdSend({0x05}, {9}), ERR_NOBUFFER);
    EXPECT_TRUE(log.contains("All shared memory blocks are full, let the router try again later"));

    // The receiver drains slot 0; the next block goes there.
    __atomic_fetch_and(&c->ulBlocksWritten, ~1u, __ATOMIC_SEQ_CST);
    // This word is cleared last, the order the driver's own receive side keeps. The other way
    // round, a slot would look unreserved while still marked as written.
    __atomic_fetch_and(&c->ulBlocksToWrite, ~1u, __ATOMIC_SEQ_CST);
    ASSERT_EQ(bdSend({0x05}, {7, 7}), ERR_OK);
    EXPECT_EQ(slotBytes(c->dataBlocks[0]), (Bytes{7, 7}));
}

TEST_F(ShmDriver, AReceiverThatLeftOrWasReplacedIsNoticedAtTheNextSend)
{
    ASSERT_EQ(start(), ERR_OK);
    auto first = readyReceiver(5);
    // This send makes the driver open the first receiver's memory, which the next send must
    // recognise as abandoned.
    ASSERT_EQ(bdSend({0x05}, {1}), ERR_OK);

    // The receiver leaves: flags cleared, name removed. Nobody ready: 3.
    first->channel()->ulFlags = 0;
    first->unlink();
    EXPECT_EQ(bdSend({0x05}, {2}), ERR_NOTINITIALIZED);
    // The value 1 is slot 0 from the first send. The old mapping stays readable after the name is
    // gone, so a stray write would show here.
    EXPECT_EQ(loadWord(&first->channel()->ulBlocksWritten), 1u) << "nothing more went into the old memory";
    EXPECT_FALSE(exists(BlockSharedMemory, 5));

    // A new receiver under the same index gets the next block.
    auto second = readyReceiver(5);
    ASSERT_EQ(bdSend({0x05}, {3, 3}), ERR_OK);
    // The block lands in slot 0 because the new area starts with no slot in use, whatever the old
    // one held.
    EXPECT_EQ(slotBytes(second->channel()->dataBlocks[0]), (Bytes{3, 3}));
    EXPECT_EQ(loadWord(&first->channel()->ulBlocksWritten), 1u);
}

TEST_F(ShmDriver, IdleDestinationsAreReleasedAfterTenSeconds)
{
    ASSERT_EQ(start(), ERR_OK);
    auto peer = readyReceiver(3);
    ASSERT_EQ(bdSend({0x03}, {1}), ERR_OK);
    ASSERT_TRUE(g_shm.nodes[3].pChannel != nullptr);
    // Runs up to the next multiple of 577, the cycle at which idle channels are looked at. From a
    // count of 1200, the remainder is 46, so 531 cycles lead to 1731, which is 3 * 577.
    commCycle(577 - g_shm.iCommCycleCount % 577);
    EXPECT_TRUE(g_shm.nodes[3].pChannel != nullptr) << "used just now";

    // One millisecond past the ten-second limit; the 577 cycles that follow contain exactly one
    // multiple of 577, so the idle check comes up once.
    clock.advanceMs(10001);
    commCycle(577);
    EXPECT_TRUE(g_shm.nodes[3].pChannel == nullptr);
    EXPECT_TRUE(log.contains(
        "Shared memory channel for <address>3</address> has not been used for <timediff>10001</timediff> ms; will "
        "be released"));
    EXPECT_TRUE(exists(BlockSharedMemory, 3)) << "the receiver's memory stays";
}

// One block put into the node's own channel. The size and sender are what the slot claims and need
// not match the package. A null log text means that no line is checked for.
struct ReceiveCase
{
    const char *what;
    int size; // -1: the package's own size
    RTS_UI16 sender;
    bool delivered;
    const char *logged;
};

const ReceiveCase kReceives[] = {
    {"a block from node 3", -1, 3, true, nullptr},
    {"a size of 600", 600, 3, false, "Invalid receive block size detected (<size>600</size>); dropped"},
    {"the node's own index", -1, 0, false, nullptr},
    {"a sender index above 99", -1, 150, false, nullptr},
    {"an empty block", 0, 3, false, nullptr},
};

// A separate fixture class, since value-parameterised tests need the parameter interface on top of
// the driver fixture.
class ShmReceive : public ShmDriverFixture, public ::testing::WithParamInterface<ReceiveCase>
{
};

TEST_P(ShmReceive, EachSlotIsDeliveredOrDroppedAndThenFreed)
{
    const ReceiveCase &c = GetParam();
    ProtocolRecorder layer4rec(PID_LAYER4);
    ASSERT_EQ(start(), ERR_OK);
    RawArea mine(osShm(BlockSharedMemory, 0), sizeof(SHMCHANNEL));
    Bytes package = layer4(3, 0, {0xDE, 0xAD});
    // Only the declared size changes: 600 or 0 goes into the slot while the package itself stays
    // the same.
    RTS_UI16 size = static_cast<RTS_UI16>(c.size < 0 ? package.size() : static_cast<size_t>(c.size));
    ASSERT_TRUE(putSlot(mine.channel(), 2, size, c.sender, package));
    wakeDriver();
    // A slot is released only after it was delivered or dropped, so the recorder can be read right
    // away. For the dropped rows this wait also proves that the driver looked at the slot; an
    // empty record alone would not.
    ASSERT_TRUE(waitFor([&] { return loadWord(&mine.channel()->ulBlocksToWrite) == 0; }));
    EXPECT_EQ(loadWord(&mine.channel()->ulBlocksWritten), 0u);
    auto got = layer4rec.deliveries();
    if (c.delivered) {
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].sender, (Bytes{0x00, 0x03}));
        EXPECT_EQ(got[0].content, (Bytes{0xDE, 0xAD}));
    } else {
        EXPECT_TRUE(got.empty());
    }
    if (c.logged != nullptr) {
        bool found = false;
        for (const LogLine &l : log.lines())
            found |= l.text == c.logged && l.classId == LOG_ERROR && l.errorId == 5;
        EXPECT_TRUE(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShmReceive, ::testing::ValuesIn(kReceives));

TEST_F(ShmDriver, BroadcastsGoThroughTheRingAndTheSenderSkipsItsOwn)
{
    ProtocolRecorder naming(PID_NAMINGREQUEST);
    ASSERT_EQ(start(), ERR_OK);
    RawArea ring(osShm(BroadcastSharedMemory), sizeof(SHMBROADCASTCHANNEL));
    SHMBROADCASTCHANNEL *b = ring.broadcast();

    Bytes own = namingBroadcast(1);
    ASSERT_EQ(bdSend({}, own), ERR_OK);
    ASSERT_EQ(bdSend({0xFF}, own), ERR_OK) << "255 is the broadcast address too";
    // The counter is raised first and then picks the slot, counter % 5: the first broadcast goes
    // to slot 1, the second to slot 2, and slot 0 is first used by the fifth. Each slot also keeps
    // the counter it was written under.
    EXPECT_EQ(b->ulCounter, 2u);
    EXPECT_EQ(b->ulBlocks[1], 1u);
    EXPECT_EQ(b->ulBlocks[2], 2u);
    EXPECT_EQ(slotBytes(b->channel.dataBlocks[2]), own);
    // Broadcasts are read at each seventh cycle, so 14 cycles give the driver two chances to
    // deliver its own by mistake.
    commCycle(14);
    EXPECT_TRUE(naming.deliveries().empty()) << "its own broadcasts";

    // Another node's broadcast in the next slot is read at the next seventh cycle (the router's
    // own address broadcasts may have taken slots meanwhile).
    Bytes other = namingBroadcast(2, {0x00, 0x04});
    RTS_UI32 counter = b->ulCounter + 1;
    SHMBLOCK &slot = b->channel.dataBlocks[counter % SHM_SLOTS];
    slot.usSize = static_cast<RTS_UI16>(other.size());
    slot.btSenderAddr0 = 4;
    std::memcpy(slot.data, other.data(), other.size());
    b->ulBlocks[counter % SHM_SLOTS] = counter;
    // Raised last, when data, size, sender and slot counter are in place, because the counter is
    // what announces the block.
    b->ulCounter = counter;
    commCycle(7);
    auto got = naming.deliveries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender, (Bytes{0x00, 0x04}));
    commCycle(7);
    EXPECT_EQ(naming.deliveries().size(), 1u) << "read once";
}

TEST_F(ShmDriver, OverwritingAYoungBroadcastSlotIsWarnedAbout)
{
    ASSERT_EQ(start(), ERR_OK);
    const RTS_UI32 first = SysTimeGetMs();
    // Five broadcasts 5 ms apart use each slot once, so none is overwritten yet.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(bdSend({}, {static_cast<RTS_UI8>(i)}), ERR_OK);
        clock.advanceMs(5);
    }
    EXPECT_EQ(log.count("Overwriting broadcast block"), 0u);
    // The sixth returns to the slot of the first, written 25 ms earlier. That is under the 50 ms
    // limit, so the warning names both times, first and first + 25.
    ASSERT_EQ(bdSend({}, {5}), ERR_OK);
    std::string expected = "Overwriting broadcast block after less than <timediff>50<timediff> ms, <oldTime>" +
                           std::to_string(first) + "</oldTime>, <newTime>" + std::to_string(first + 25) +
                           "</newTime>";
    EXPECT_TRUE(log.contains(expected));
}

// A thread fault is logged, and the driver does not start again: its sends fail from then on.
TEST_F(ShmDriver, AFaultInTheThreadLeavesTheDriverStopped)
{
    ASSERT_EQ(start(), ERR_OK);
    auto peer = readyReceiver(2);
    RegContext ctx{0x1234, 0x5678, 0x9ABC};
    // The handler is called directly instead of provoking a real fault. Code 11 must come back as
    // the logged error id, and the registers in lower-case hex.
    EXPECT_EQ(BlkDrvShmExceptionHandler(g_shm.hTask, 11, ctx), ERR_OK);
    bool found = false;
    for (const LogLine &l : log.lines())
        found |= l.classId == LOG_EXCEPTION && l.errorId == 11 && l.infoId == 4 &&
                 l.text == "*EXCEPTION* <task>BlkDrvShm</task> <IP>0x1234</IP> <BP>0x5678</BP> <SP>0x9abc</SP>";
    EXPECT_TRUE(found);
    // Peer 2 is ready, so ERR_FAILED comes from the stopped driver; a missing receiver would give
    // ERR_NOTINITIALIZED.
    EXPECT_EQ(bdSend({0x02}, {1}), ERR_FAILED);
    EXPECT_EQ(bdSend({}, {1}), ERR_FAILED);
    EXPECT_EQ(loadWord(&peer->channel()->ulBlocksToWrite), 0u);
}

// Without a thread the cycle drains the channel; with one only the thread does, so a slot
// reaches the router once however the two meet.
TEST_F(ShmDriver, WithoutAThreadTheCycleDrains)
{
    ProtocolRecorder layer4rec(PID_LAYER4);
    ASSERT_EQ(start({}, false), ERR_OK);
    EXPECT_TRUE(log.contains("Could not create the communication thread. Running in singletasking mode"));
    RawArea mine(osShm(BlockSharedMemory, 0), sizeof(SHMCHANNEL));
    Bytes package = layer4(3, 0, {1});
    ASSERT_TRUE(putSlot(mine.channel(), 0, static_cast<RTS_UI16>(package.size()), 3, package));
    // One cycle is enough, with no wake-up: the draining happens inside this call, so the delivery
    // can be counted directly afterwards.
    commCycle(1);
    EXPECT_EQ(layer4rec.deliveries().size(), 1u);
    EXPECT_EQ(loadWord(&mine.channel()->ulBlocksToWrite), 0u);
}

TEST_F(ShmDriver, EachSlotReachesTheRouterOnceWhileThreadAndCycleRun)
{
    ProtocolRecorder layer4rec(PID_LAYER4);
    ASSERT_EQ(start(), ERR_OK);
    RawArea mine(osShm(BlockSharedMemory, 0), sizeof(SHMCHANNEL));
    std::atomic<bool> done{false};
    // Runs the cycle without pause beside the driver's own thread, so that both could reach for
    // the same slot.
    std::thread cycles([&] {
        while (!done.load())
            commCycle(1);
    });
    const int kBlocks = 300;
    int sent = 0;
    // The slot moves on after each attempt, but the block number only after a successful one, so
    // an occupied slot delays a block and never skips it.
    for (unsigned slot = 0; sent < kBlocks; slot = (slot + 1) % SHM_SLOTS) {
        // 300 numbers do not fit one byte, so the low byte goes first: 299 travels as 2B 01.
        Bytes package = layer4(3, 0, {static_cast<RTS_UI8>(sent & 0xFF), static_cast<RTS_UI8>(sent >> 8)});
        if (putSlot(mine.channel(), slot, static_cast<RTS_UI16>(package.size()), 3, package)) {
            ++sent;
            wakeDriver();
        } else {
            std::this_thread::yield();
        }
    }
    // EXPECT and not ASSERT: returning here would destroy a joinable thread, which terminates the
    // process.
    EXPECT_TRUE(waitFor([&] { return layer4rec.deliveries().size() >= static_cast<size_t>(kBlocks); }));
    done = true;
    cycles.join();
    // Leaves time for a late duplicate to arrive before the exact count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto got = layer4rec.deliveries();
    ASSERT_EQ(got.size(), static_cast<size_t>(kBlocks));
    std::vector<int> seen(kBlocks, 0);
    for (const Delivery &d : got)
        ++seen[d.content[0] | (d.content[1] << 8)];
    // Counts the numbers seen exactly once, so a lost block hidden by a doubled one still fails.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kBlocks);
}

} // namespace
