// Two processes on 127.0.0.1, each with the router and the UDP driver and its thread, take the
// ports 1742 and 1743 and exchange a unicast and a broadcast; neither gets its own broadcast.
#include "UdpDriverFixture.h"

#include "rtstest/Process.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace rtstest;

namespace {

// One byte from the pipe within ten seconds (a child that failed early sends none).
bool readWithin(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char c;
    return poll(&p, 1, 10000) == 1 && read(fd, &c, 1) == 1;
}

class UdpTwoProcesses : public UdpDriverFixture
{
protected:
    // One node; tells the parent its port through `up` and waits on `go` (when given) before it
    // sends.
    int node(RTS_UI8 self, RTS_UI8 other, int up, int go)
    {
        UdpScript::get().realSends = true;
        if (start({{"MaxInterfaces", "1"}, {"itf.0.ipaddress", "127.0.0.1"}}, true) != ERR_OK)
            return 10;
        if (entry(0).iPortIdx != self || ownAddress(0) != (Bytes{self, 0x01}))
            return 11;
        char c = 'x';
        if (write(up, &c, 1) != 1 || (go >= 0 && read(go, &c, 1) != 1))
            return 12;
        if (bdSend(0, {other, 0x01}, {0x55, self}) != ERR_OK || bdSend(0, {}, {0xBB, self}) != ERR_OK)
            return 13;
        const Bytes from = {other, 0x01};
        auto has = [&](const Bytes &data) {
            for (const Received &r : UdpScript::get().received())
                if (r.sender == from && r.data == data)
                    return true;
            return false;
        };
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(has({0x55, other}) && has({0xBB, other})) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto got = UdpScript::get().received();
        stopCm();
        if (!(has({0x55, other}) && has({0xBB, other})))
            return 14;
        for (const Received &r : got)
            if (r.sender == Bytes{self, 0x01})
                return 15; // its own broadcast
        return 0;
    }
};

TEST_F(UdpTwoProcesses, TakePorts1742And1743AndExchange)
{
    int upA[2], upB[2], goA[2];
    ASSERT_EQ(pipe(upA), 0);
    ASSERT_EQ(pipe(upB), 0);
    ASSERT_EQ(pipe(goA), 0);
    // Both children are forked from this one thread; the pipes order their start.
    const int a = startForked([&] { return node(2, 3, upA[1], goA[0]); });
    char c = 'x';
    bool up = readWithin(upA[0]);
    const int b = startForked([&] { return node(3, 2, upB[1], -1); });
    up = up && readWithin(upB[0]);
    EXPECT_EQ(write(goA[1], &c, 1), 1);
    const ChildResult first = waitForked(a);
    const ChildResult second = waitForked(b);
    EXPECT_TRUE(up);
    EXPECT_TRUE(first.exited && first.code == 0) << first.code << " signal " << first.signal;
    EXPECT_TRUE(second.exited && second.code == 0) << second.code << " signal " << second.signal;
    for (int fd : {upA[0], upA[1], upB[0], upB[1], goA[0], goA[1]})
        close(fd);
}

} // namespace
