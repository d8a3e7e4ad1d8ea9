// The TCP block driver against a bare loopback listener playing the controller: frames on the
// wire, connects that complete later, reassembly of frames that arrive in pieces or together,
// refused headers and addresses, peer closes, idle time-outs on a hand-advanced clock, the
// settings, the choice of the own address, and the thread's fault handling.
#include "BlkDrvTcpPeer.h"

#include "CmpMgr.h"
#include "CmpMemPool.h"
#include "SysSocket.h"
#include "SysTask.h"
#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/socket.h>

namespace {

using namespace bdtcptest;

// Sleeps in real time, to let bytes cross the loopback. The idle time-out test moves the fixture's
// clock instead, with clock.advanceMs.
void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class BlkDrvTcp : public rtstest::CmRuntimeFixture
{
protected:
    // Starts the runtime and enters the driver by name; without the thread the test drives
    // the rounds itself.
    void start(const std::string &settings = "ipaddress=10.1.2.3\n", bool thread = false)
    {
        // The text goes under the driver's section as it stands, so each setting needs its own
        // newline. The default ipaddress fixes the own address that the reassembly test expects as
        // bytes.
        std::string ini = dir.write("rt.cfg", "[CmpBlkDrvTcp]\n" + settings);
        ASSERT_EQ(startCm(driverRows(), CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        enterDriver(loader);
        // Stopped only after the driver has been entered with its start-up hooks. From here on no
        // second thread touches the pool or the sockets, so the results of single passes can be
        // checked exactly.
        if (!thread)
            TcpStopCommunicationThread();
    }
    // The package is taken by value, and pdu points into that copy, which is gone soon after
    // BdSend returns. A frame that waits for its connect must therefore live in the driver's own
    // buffer, which the pending connect test relies on.
    RTS_RESULT send(const NETWORKADDRESS &to, Bytes pkg, RTS_HANDLE itf = BDTCP_INTERFACE_TAG)
    {
        PROTOCOL_DATA_UNIT pdu{pkg.data(), static_cast<RTS_UI32>(pkg.size())};
        return BdSend(itf, to, pdu);
    }
    // Lists the pool's used blocks in pool order. No lock is taken here, so call it only while the
    // driver's thread is stopped. The pointers go stale once CheckConnections releases a block,
    // which is why the tests ask again each time.
    std::vector<TCPCONN *> conns()
    {
        std::vector<TCPCONN *> v;
        for (void *p = MemPoolGetFirstBlock(s_bdtcp.hTcpConnsPool, nullptr); p != nullptr;
             p = MemPoolGetNextBlock(s_bdtcp.hTcpConnsPool, p, nullptr))
            v.push_back(static_cast<TCPCONN *>(p));
        return v;
    }
    // Completes the pending connect as the thread would.
    bool finishConnect()
    {
        // At most 400 rounds of 5 ms, about two seconds.
        for (int i = 0; i < 400; ++i) {
            FinishClientConnects();
            // Only the last block is looked at, so the connection waited for must be the newest
            // one. The state is compared as a whole: a refused connect carries TCPCONN_PENDING and
            // TCPCONN_CLOSE together and never matches.
            auto c = conns();
            if (!c.empty() && c.back()->ulState == TCPCONN_CONNECTED)
                return true;
            pause(5);
        }
        return false;
    }
    // A connection to the listener, its first frame read off.
    void connect(const Bytes &first = package({1, 2, 3, 4}))
    {
        // The package itself triggers the connect; there is no separate call for it. Its frame is
        // then read off, so the next peer.read in a test begins at a frame boundary.
        ASSERT_EQ(send(loopback(peer.port()), first), (RTS_RESULT)ERR_OK);
        ASSERT_TRUE(finishConnect());
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(peer.read(first.size() + 8), frame(first));
    }
    // TcpReceive calls until n packages went up or the time is over; the last call's result.
    RTS_RESULT receiveUntil(size_t n)
    {
        // n is the total since the test began, not a number of further packages. When it is
        // already reached, no pass is made and this initial ERR_FAILED comes back.
        RTS_RESULT r = ERR_FAILED;
        for (int i = 0; i < 400 && router.delivered() < n; ++i) {
            r = TcpReceive(nullptr);
            if (router.delivered() < n)
                pause(5);
        }
        return r;
    }
    // Counts the driver's own log entries with this id whose text contains part. The empty default
    // is found in every text, so then the id alone decides.
    size_t logged(RTS_I32 infoId, const std::string &part = "")
    {
        size_t n = 0;
        for (const auto &l : log.lines())
            n += l.cmpId == CMPID_CmpBlkDrvTcp && l.infoId == infoId && l.text.find(part) != std::string::npos;
        return n;
    }

    FakeRouter router;
    Listener peer;
    rtstest::TempDir dir;
};

TEST_F(BlkDrvTcp, PackagesTravelInFramesOfTheirSizePlusEight)
{
    start();
    // One byte is no router package, yet it is sent: the sending side frames what it gets without
    // parsing it.
    connect(Bytes{0x5A});
    Bytes big(512);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<RTS_UI8>(i);
    ASSERT_EQ(send(loopback(peer.port()), big), (RTS_RESULT)ERR_OK);
    Bytes f = peer.read(520);
    ASSERT_EQ(f.size(), 520u);
    // Four fixed bytes, then the frame's size with the low byte first: 512 + 8 = 520 = 0x0208,
    // sent as 08 02 00 00. The size counts the header too.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), (Bytes{0x00, 0x01, 0x17, 0xE8, 0x08, 0x02, 0x00, 0x00}));
    EXPECT_EQ(Bytes(f.begin() + 8, f.end()), big);
    // More than a frame holds is not taken.
    EXPECT_EQ(send(loopback(peer.port()), Bytes(513, 1)), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(logged(31, "127.0.0.1"), 1u);
    // Entry 18 is logged for each completed connect, so a count of one shows that both packages
    // shared a connection.
    EXPECT_EQ(logged(18), 1u);
}

// Broadcast addresses, given as length 0 or as six 0xFF bytes, report ERR_OK although nothing
// leaves. A wrong length or a foreign interface handle is an error instead.
TEST_F(BlkDrvTcp, BroadcastsAndForeignArgumentsSendNothing)
{
    start();
    NETWORKADDRESS none{}, allOnes = loopback(0xFFFF, 0xFF), four = loopback(peer.port());
    std::memset(allOnes.address, 0xFF, 6);
    // Address and port stay those of the listener, so the length is the only thing wrong, and a
    // connect made by mistake would show up in accept below.
    four.nLength = 4;
    struct Row
    {
        const char *name;
        NETWORKADDRESS to;
        RTS_HANDLE itf;
        RTS_RESULT result;
    } rows[] = {{"length 0", none, BDTCP_INTERFACE_TAG, ERR_OK},
                {"all ones", allOnes, BDTCP_INTERFACE_TAG, ERR_OK},
                {"length 4", four, BDTCP_INTERFACE_TAG, ERR_PARAMETER},
                {"foreign handle", loopback(peer.port()), reinterpret_cast<RTS_HANDLE>(0x1234), ERR_PARAMETER}};
    for (const Row &row : rows)
        EXPECT_EQ(send(row.to, package({1}), row.itf), row.result) << row.name;
    EXPECT_TRUE(conns().empty());
    EXPECT_FALSE(peer.accept(100));
}

TEST_F(BlkDrvTcp, APendingConnectHoldsTheFirstFrameAndRefusesTheNext)
{
    start();
    Bytes a = package({0xA1}), b = package({0xB2});
    ASSERT_EQ(send(loopback(peer.port()), a), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(conns().size(), 1u);
    // Whether a loopback connect is still pending here is up to the system. If it is already done,
    // no frame is waiting and there is nothing to test.
    if (conns()[0]->ulState != TCPCONN_PENDING)
        GTEST_SKIP() << "the loopback connect completed at once";
    // A connection has room for one waiting frame. ERR_NOBUFFER means that b was not taken and
    // must be offered again, as happens below once the connect is done.
    EXPECT_EQ(send(loopback(peer.port()), b), (RTS_RESULT)ERR_NOBUFFER);
    ASSERT_TRUE(finishConnect());
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(send(loopback(peer.port()), b), (RTS_RESULT)ERR_OK);
    Bytes both = frame(a);
    Bytes fb = frame(b);
    both.insert(both.end(), fb.begin(), fb.end());
    EXPECT_EQ(peer.read(both.size()), both);
}

// Nobody listens on the port: the connect fails at once or when it completes, and the
// connection never counts as connected.
TEST_F(BlkDrvTcp, ARefusedConnectIsNotTakenForConnected)
{
    start();
    uint16_t closedPort;
    {
        // The inner block destroys the listener before its port is used, which leaves a number
        // that was valid a moment ago and has no listener now.
        Listener gone;
        closedPort = gone.port();
    }
    RTS_RESULT r = send(loopback(closedPort), package({1}));
    // ERR_OK means the connect was still under way, so the failure comes later as entry 14 and
    // leaves a block for CheckConnections to release. A failure at once gives entry 13 and leaves
    // no block behind.
    if (r == ERR_OK) {
        ASSERT_EQ(conns().size(), 1u);
        for (int i = 0; i < 100 && (conns()[0]->ulState & TCPCONN_CLOSE) == 0; ++i) {
            FinishClientConnects();
            pause(5);
        }
        // The pending bit stays set beside the close bit, so the state never passes through
        // TCPCONN_CONNECTED.
        EXPECT_EQ(conns()[0]->ulState, TCPCONN_PENDING | TCPCONN_CLOSE);
        EXPECT_EQ(logged(14, "failed"), 1u);
        CheckConnections();
    } else {
        EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
        EXPECT_EQ(logged(13, "failed"), 1u);
    }
    EXPECT_EQ(logged(18), 0u);
    EXPECT_TRUE(conns().empty());
}

TEST_F(BlkDrvTcp, AFrameInPiecesIsReassembledWithItsAddressesCorrected)
{
    start();
    connect();
    Bytes pkg = package({0x11, 0x22, 0x33});
    Bytes f = frame(pkg);
    // The header arrives as 3 + 5 bytes and the package byte by byte. Until the last byte is
    // there, each pass returns ERR_FAILED, which here only means that no package was completed;
    // the connection stays open.
    peer.write(Bytes(f.begin(), f.begin() + 3));
    pause(5);
    EXPECT_EQ(TcpReceive(nullptr), (RTS_RESULT)ERR_FAILED);
    peer.write(Bytes(f.begin() + 3, f.begin() + 8));
    pause(5);
    EXPECT_EQ(TcpReceive(nullptr), (RTS_RESULT)ERR_FAILED);
    // The bound leaves out the last byte, so no pass in this loop can complete the frame.
    for (size_t i = 8; i + 1 < f.size(); ++i) {
        peer.write(Bytes{f[i]});
        pause(2);
        ASSERT_EQ(TcpReceive(nullptr), (RTS_RESULT)ERR_FAILED) << i;
    }
    peer.write(Bytes{f.back()});
    EXPECT_EQ(receiveUntil(1), (RTS_RESULT)ERR_OK);
    auto d = router.deliveries();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(IsIdenticalAddress(&d[0].sender, &conns()[0]->PeerAddrTcpConn));
    NETWORKADDRESS from = loopback(peer.port());
    EXPECT_TRUE(IsIdenticalAddress(&d[0].sender, &from));
    // The receiver becomes the driver's own address, the sender the connection's peer.
    Bytes expected = pkg;
    // An address is the port in two bytes, high byte first, then the IP address. The own port is 0
    // here. In the package the receiver sits at offset 6 and the sender at offset 12, six bytes
    // each.
    const Bytes own{0x00, 0x00, 10, 1, 2, 3};
    std::copy(own.begin(), own.end(), expected.begin() + 6);
    std::copy(from.address, from.address + 6, expected.begin() + 12);
    EXPECT_EQ(d[0].pkg, expected);
}

// One pass delivers at most 50 packages from a connection. ERR_OK says that the waiting frames are
// used up, ERR_PENDING that the pass stopped at its limit and another is needed.
TEST_F(BlkDrvTcp, FramesWaitingTogetherTakeOnePassEachUpToFifty)
{
    start();
    connect();
    Bytes two = frame(package({1}));
    Bytes second = frame(package({2}));
    two.insert(two.end(), second.begin(), second.end());
    peer.write(two);
    pause(10);
    EXPECT_EQ(TcpReceive(nullptr), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(router.delivered(), 2u);

    Bytes many;
    for (int i = 0; i < 51; ++i) {
        Bytes f = frame(package({static_cast<RTS_UI8>(i)}));
        many.insert(many.end(), f.begin(), f.end());
    }
    peer.write(many);
    pause(20);
    EXPECT_EQ(TcpReceive(nullptr), (RTS_RESULT)ERR_PENDING);
    // 2 packages from before plus 50 from this pass. The 51st, whose payload byte is 50, needs the
    // next pass.
    EXPECT_EQ(router.delivered(), 52u);
    EXPECT_EQ(receiveUntil(53), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(router.deliveries().back().pkg.back(), 50);
}

struct RefusedRow
{
    // Becomes part of the test's name in gtest, which takes only letters, digits and underscores
    // there.
    const char *name;
    Bytes bytes;
    RTS_I32 infoId;
    const char *text;
};

class BlkDrvTcpRefused : public BlkDrvTcp, public ::testing::WithParamInterface<RefusedRow>
{
};

// Refusal takes two steps: TcpReceive logs the reason and sets the close bit while the block stays
// in the pool, then CheckConnections closes the socket, logs entry 16 and releases the block.
TEST_P(BlkDrvTcpRefused, ClosesTheConnectionWithoutDelivering)
{
    start();
    connect();
    peer.write(GetParam().bytes);
    pause(10);
    (void)TcpReceive(nullptr);
    EXPECT_EQ(logged(GetParam().infoId, GetParam().text), 1u);
    EXPECT_EQ(router.delivered(), 0u);
    ASSERT_EQ(conns().size(), 1u);
    EXPECT_NE(conns()[0]->ulState & TCPCONN_CLOSE, 0u);
    CheckConnections();
    EXPECT_EQ(logged(16), 1u);
    EXPECT_TRUE(conns().empty());
    EXPECT_TRUE(peer.sawEnd());
}

// Builds a header alone, with no package behind it. Only the low 16 bits of size are written, low
// byte first: 521 = 0x0209 becomes 09 02 00 00.
Bytes header(RTS_UI32 size, Bytes magic = {0x00, 0x01, 0x17, 0xE8})
{
    magic.insert(magic.end(), {static_cast<RTS_UI8>(size), static_cast<RTS_UI8>(size >> 8), 0, 0});
    return magic;
}

// Sizes 8 and 521 lie just outside the accepted 9 to 520: a header with no package, and one byte
// more than 512 + 8. The reversed magic comes with a valid size, so only the magic can be refused;
// E8 17 01 00 read low byte first gives the logged 0x000117E8. The last row is a well-formed frame
// whose receiver has two components.
INSTANTIATE_TEST_SUITE_P(
    Rows, BlkDrvTcpRefused,
    ::testing::Values(RefusedRow{"Size8", header(8), 24, "<length>8</length>"},
                      RefusedRow{"Size521", header(521), 24, "<length>521</length>"},
                      RefusedRow{"MagicReversed", header(9, {0xE8, 0x17, 0x01, 0x00}), 21, "<tag>0x000117E8</tag>"},
                      RefusedRow{"ReceiverUnder3Components", frame(package({1, 2}, 2)), 36, "<result>1</result>"}),
    [](const ::testing::TestParamInfo<RefusedRow> &i) { return std::string(i.param.name); });

TEST_F(BlkDrvTcp, APeerCloseIsSeenAndTheNextPackageReconnects)
{
    start();
    connect();
    // Ends only the accepted connection. The listener goes on listening, so the reconnect below
    // finds the same port.
    peer.closeConnection();
    pause(10);
    (void)BlkDrvTcpRound(); // select reports the socket readable, nothing comes
    EXPECT_EQ(logged(33, "Connection closed by peer"), 1u);
    (void)BlkDrvTcpRound();
    EXPECT_EQ(logged(16), 1u);
    EXPECT_TRUE(conns().empty());
    connect(package({9}));
    EXPECT_EQ(logged(18), 2u);
}

// The limit itself still counts as alive: with a time-out of 5 seconds the connection survives a
// check at 5000 ms and is closed at 5001 ms.
TEST_F(BlkDrvTcp, AnIdleConnectionClosesAfterTheInactivityTimeout)
{
    start("ipaddress=10.1.2.3\nInactivityTimeout=5\n");
    connect();
    clock.advanceMs(5000);
    CheckConnections();
    EXPECT_EQ(conns().size(), 1u);
    // Sending alone does not keep it: nothing was received.
    ASSERT_EQ(send(loopback(peer.port()), package({7})), (RTS_RESULT)ERR_OK);
    clock.advanceMs(1);
    CheckConnections();
    EXPECT_TRUE(conns().empty());
    EXPECT_EQ(logged(17, "closed by timeout"), 1u);
    // The frame sent before the time-out still arrives ahead of the end of the stream, so closing
    // does not discard it.
    EXPECT_EQ(peer.read(frame(package({7})).size()), frame(package({7})));
    EXPECT_TRUE(peer.sawEnd());
}

struct PeerRow
{
    const char *name;
    const char *settings;
    RTS_I32 infoId;  // the log entry naming the allowed peer
    const char *allowedText;
};

class BlkDrvTcpPeers : public BlkDrvTcp, public ::testing::WithParamInterface<PeerRow>
{
};

TEST_P(BlkDrvTcpPeers, OnlyTheAllowedPeerIsConnected)
{
    start(GetParam().settings);
    EXPECT_EQ(logged(GetParam().infoId, GetParam().allowedText), 1u);
    // The port is the listener's and only the IP address differs, so the refusal comes from the
    // address check. It happens before a connection block is kept.
    EXPECT_EQ(send(loopback(peer.port(), 2), package({1})), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(logged(32, "<ipaddress>127.0.0.2</ipaddress>"), 1u);
    EXPECT_TRUE(conns().empty());
    connect();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BlkDrvTcpPeers,
    ::testing::Values(PeerRow{"PeerAddress", "PeerAddress=127.0.0.1\n", 30,
                              "Only allowed peer ip address: <ipaddress>127.0.0.1</ipaddress>"},
                      // The peer and bind keys are not read then.
                      PeerRow{"LocalAccessOnly", "LocalAccessOnly=1\nPeerAddress=127.0.0.2\nLocalAddress=bad\n", 29,
                              "Local ip address of the only used network adapter: <ipaddress>127.0.0.1</ipaddress>"}),
    [](const ::testing::TestParamInfo<PeerRow> &i) { return std::string(i.param.name); });

TEST_F(BlkDrvTcp, RegistersItsInterfaceAndUnregistersAtExit)
{
    // The name has 27 characters and is cut to 19. The bind address is invalid because 300 does
    // not fit in a byte; that is logged as entry 25 and the driver still registers.
    start("ipaddress=10.1.2.3\nName=AnInterfaceNameOfMoreThan19\nLocalAddress=300.1.1.1\n");
    ASSERT_TRUE(router.registered());
    NETWORKINTERFACEINFO2 info = router.info();
    EXPECT_EQ(info.hInterface, BDTCP_INTERFACE_TAG);
    EXPECT_EQ(info.pfBDSend, &BdSend);
    EXPECT_EQ(info.nMaxBlockSize, 512);
    EXPECT_EQ(info.nNetworkAddressBitSize, 48);
    EXPECT_EQ(info.usType, 1);
    EXPECT_STREQ(info.szName, "AnInterfaceNameOfMo");
    NETWORKADDRESS own{};
    BdTcpCreateNetworkAddress(&own, 0x0A010203u, 0);
    EXPECT_TRUE(IsIdenticalAddress(&info.addrDevice, &own));
    EXPECT_EQ(logged(6, "<ipaddress>10.1.2.3</ipaddress>"), 1u);
    EXPECT_EQ(logged(25, "<ipaddress>300.1.1.1</ipaddress>"), 1u);
    EXPECT_EQ(logged(27, "Server is disabled"), 1u);
    // Stopped here and not left to the fixture's teardown, so that the unregistering can still be
    // counted.
    stopCm();
    EXPECT_EQ(router.unregistered(), 1);
}

TEST_F(BlkDrvTcp, WithoutTheClientNothingIsRegistered)
{
    start("EnableClient=0\n");
    EXPECT_EQ(logged(28, "Client is disabled"), 1u);
    EXPECT_EQ(logged(27, "Server is disabled"), 1u);
    EXPECT_FALSE(router.registered());
    EXPECT_EQ(send(loopback(peer.port()), package({1})), (RTS_RESULT)ERR_FAILED);
    EXPECT_FALSE(peer.accept(100));
}

TEST_F(BlkDrvTcp, TheThreadCarriesFramesBothWays)
{
    // With the thread running, the test calls neither FinishClientConnects nor TcpReceive:
    // completing the connect and receiving the reply are the thread's work.
    start("ipaddress=10.1.2.3\n", true);
    ASSERT_EQ(send(loopback(peer.port()), package({1})), (RTS_RESULT)ERR_OK);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.read(frame(package({1})).size()), frame(package({1})));
    peer.write(frame(package({2, 3})));
    ASSERT_TRUE(router.waitFor(1));
    EXPECT_EQ(router.deliveries()[0].pkg.back(), 3);
}

TEST_F(BlkDrvTcp, AFaultInTheThreadStopsItForGoodAndSendsFail)
{
    start("ipaddress=10.1.2.3\n", true);
    // Saved first, because the handle in s_bdtcp reads RTS_INVALID_HANDLE by the end of the test.
    RTS_HANDLE task = s_bdtcp.hBlkDrvTcpTask;
    ASSERT_NE(task, RTS_INVALID_HANDLE);
    RegContext ctx{0x1234, 0x10, 0x20};
    // The handler is called directly with a made-up register context; no real fault is raised. The
    // three values show up in the log as IP, BP and SP.
    EXPECT_EQ(CmpBlkDrvTcpExceptionHandler(task, 0xC0000005u, ctx), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(logged(1, "*EXCEPTION* <task>BlkDrvTcp</task> <IP>0x1234</IP> <BP>0x10</BP> <SP>0x20</SP>"), 1u);
    EXPECT_EQ(send(loopback(peer.port()), package({1})), (RTS_RESULT)ERR_FAILED);
    TcpStopCommunicationThread();
    // Starting again after a fault has no effect: the task handle stays invalid, and so no thread
    // comes back.
    TcpStartCommunicationThread();
    EXPECT_EQ(s_bdtcp.hBlkDrvTcpTask, RTS_INVALID_HANDLE);
    EXPECT_FALSE(peer.accept(100));
}

// The router offers a package again after 6 and forgets it after 0: against a peer that reads
// slowly every package must arrive exactly once and in order.
TEST_F(BlkDrvTcp, PackagesOfferedAgainArriveOnce)
{
    start();
    connect();
    // Small buffers on both sides make full sockets, and frames cut at every point, common.
    int small = 8192;
    ASSERT_EQ(SysSockSetOption(conns()[0]->hSocket, SOCKET_SOL, SOCKET_SO_SNDBUF, (const char *)&small, sizeof small),
              (RTS_RESULT)ERR_OK);
    ASSERT_EQ(setsockopt(peer.connection(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    const int count = 300;
    std::vector<int> seen;
    // Read by the reader while this thread still runs, hence atomic. The vector seen needs no
    // lock, because this thread looks at it only after join().
    std::atomic<bool> done{false};
    std::thread reader([&] {
        // Every payload has 400 bytes, so all frames are equally long and the reader can cut the
        // stream by size without reading headers.
        const size_t frameSize = 8 + package(Bytes(400)).size();
        Bytes rest;
        int idle = 0;
        while (static_cast<int>(seen.size()) < count && idle < 100) {
            Bytes got = peer.read(97, 20); // small reads keep the socket's buffers near full
            // Empty reads count only once everything has been sent. The reader then gives up after
            // 100 in a row, about two seconds at 20 ms each.
            idle = got.empty() && done ? idle + 1 : 0;
            rest.insert(rest.end(), got.begin(), got.end());
            while (rest.size() >= frameSize) {
                // The last two payload bytes carry the package's number, high byte first: 299 =
                // 0x012B is sent as 01 2B.
                seen.push_back(rest[frameSize - 1] | (rest[frameSize - 2] << 8));
                rest.erase(rest.begin(), rest.begin() + static_cast<long>(frameSize));
            }
        }
    });
    for (int i = 0; i < count; ++i) {
        Bytes payload(400, 0x33);
        payload[398] = static_cast<RTS_UI8>(i >> 8);
        payload[399] = static_cast<RTS_UI8>(i);
        RTS_RESULT r;
        // ERR_NOBUFFER means the package was not taken, so the same one is offered again until the
        // reader has made room. If the driver had kept it anyway, its number would turn up twice.
        while ((r = send(loopback(peer.port()), package(payload))) == ERR_NOBUFFER)
            std::this_thread::yield();
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK) << i;
    }
    // iNumSent is -1 when no frame is partly sent. No further send follows to push out the rest of
    // the last frame, so CheckConnections is called until it has gone.
    for (int i = 0; i < 200 && !conns().empty() && conns()[0]->iNumSent != -1; ++i) {
        CheckConnections();
        pause(5);
    }
    done = true;
    reader.join();
    ASSERT_EQ(static_cast<int>(seen.size()), count);
    // The reader stops at 300 frames, so a package that arrived twice shows up as a wrong number
    // here and not as a larger count.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(seen[i], i);
}

// The read set holds 64 sockets: a frame on a connection beyond them is still received within
// the round whose select timed out.
TEST_F(BlkDrvTcp, ConnectionsBeyondTheReadSetAreServedAfterASelectTimeout)
{
    start();
    // Held by pointer because each listener owns its sockets: when the vector grows, only pointers
    // move and no listener is copied or destroyed.
    std::vector<std::unique_ptr<Listener>> peers;
    // 66 connections are two more than the read set holds, and the frame goes to the last one.
    // Each connect is finished before the next starts, since finishConnect looks only at the
    // newest block.
    for (int i = 0; i < 66; ++i) {
        peers.push_back(std::make_unique<Listener>());
        ASSERT_EQ(send(loopback(peers.back()->port()), package({1})), (RTS_RESULT)ERR_OK) << i;
        ASSERT_TRUE(finishConnect()) << i;
        ASSERT_TRUE(peers.back()->accept()) << i;
    }
    peers.back()->write(frame(package({0x66})));
    pause(10);
    (void)BlkDrvTcpRound();
    ASSERT_EQ(router.delivered(), 1u);
    EXPECT_EQ(router.deliveries()[0].pkg.back(), 0x66);
}

// ---- the own address from the host's list ----

std::vector<RTS_UI32> g_hostList;

// Stands in for the host's address list. The rows hold addresses in host byte order, the driver
// takes them in network order, and no more than nMax are written.
int scriptedHostAddresses(RTS_UI32 *p, int nMax)
{
    int n = 0;
    for (RTS_UI32 a : g_hostList)
        if (n < nMax)
            p[n++] = SysSockHtonl(a);
    return n;
}

struct ChoiceRow
{
    const char *name;
    std::vector<RTS_UI32> list;
    RTS_UI32 chosen;
};

// Needs no running runtime: the choice is called directly, with the list supplied through a
// function pointer.
class AddressChoice : public ::testing::TestWithParam<ChoiceRow>
{
};

TEST_P(AddressChoice, SkipsLoopbackAndThe144Network)
{
    g_hostList = GetParam().list;
    BlkDrvTcpSetHostAddresses(scriptedHostAddresses);
    EXPECT_EQ(SysSockNtohl(BlkDrvTcpChooseHostAddress()), GetParam().chosen);
    // The replaced function outlives the test, so it is taken out again. The check above is an
    // EXPECT, so this line is reached even when it fails.
    BlkDrvTcpSetHostAddresses(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, AddressChoice,
                         ::testing::Values(ChoiceRow{"FirstOrdinary", {0x7F000101, 0x90010203, 0xC0A8000A}, 0xC0A8000A},
                                           ChoiceRow{"FirstNotLoopback", {0x7F000101, 0x90010203}, 0x7F000101},
                                           ChoiceRow{"OnlyLoopback", {0x7F000001}, 0x7F000001},
                                           ChoiceRow{"Empty", {}, 0x7F000001}),
                         [](const ::testing::TestParamInfo<ChoiceRow> &i) { return std::string(i.param.name); });

// An unusable ipaddress is logged as entry 2 and does not stop the start. Entry 6 then names the
// own address in use, here the one from LocalAddress.
TEST_F(BlkDrvTcp, TheOwnAddressFallsBackFromABadSettingToTheBindAddress)
{
    start("ipaddress=no.such.address\nLocalAddress=127.0.0.1\n");
    EXPECT_EQ(logged(2, "Invalid ip address <ipaddress>no.such.address</ipaddress> configured"), 1u);
    EXPECT_EQ(logged(6, "<ipaddress>127.0.0.1</ipaddress>"), 1u);
}

} // namespace
