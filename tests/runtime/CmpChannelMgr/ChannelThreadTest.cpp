// Channels shared by threads: the communication cycle runs on its own thread (time-outs and
// send pumps) while the test's thread opens, sends, delivers packages and closes.
#include "ChannelFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace rtstest;

namespace {

class ChannelThreads : public ChannelFixture
{
};

TEST_F(ChannelThreads, CycleThreadAndCallerShareTheChannels)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 a = open();
    RTS_UI16 b = open();
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    AppRecorder appA, appB;
    ASSERT_EQ(NetClientRegisterAppInterface(a, &appA.itf), ERR_OK);
    ASSERT_EQ(NetClientRegisterAppInterface(b, &appB.itf), ERR_OK);
    dropToServer = [](int i) { return i % 7 == 6; };
    std::atomic<bool> stop{false};
    std::atomic<unsigned> cycles{0};
    std::thread cycle([&] {
        while (!stop.load()) {
            commCycle();
            cycles.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // Stops the cycle thread however the test ends.
    struct Joiner
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        ~Joiner()
        {
            stop.store(true);
            if (thread.joinable())
                thread.join();
        }
    } joiner{stop, cycle};
    // The virtual clock moves on only after a whole cycle ran on the other thread: a cycle
    // thread descheduled in the middle of a send pump (which the caller's pump then skips)
    // must not see its channel's time-outs run out on a loaded machine.
    beforeStep = [&] {
        const unsigned seen = cycles.load();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cycles.load() < seen + 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    for (int i = 0; i < 20; ++i) {
        Bytes m(static_cast<size_t>(100 + 97 * i), static_cast<RTS_UI8>(i));
        ASSERT_TRUE(exchange(i % 2 ? b : a, i % 2 ? appB : appA, m, 2000, 50));
    }
    // A channel opened and closed while the cycle walks the table.
    RTS_UI16 c = open();
    ASSERT_NE(c, 0);
    EXPECT_EQ(NetClientCloseChannel(c), ERR_OK);
    stop.store(true);
    cycle.join();
    beforeStep = nullptr;
    EXPECT_EQ(appA.messages.size(), 10u);
    EXPECT_EQ(appB.messages.size(), 10u);
    EXPECT_TRUE(appA.errors.empty()) << ::testing::PrintToString(appA.errors);
    EXPECT_TRUE(appB.errors.empty()) << ::testing::PrintToString(appB.errors);
    EXPECT_EQ(NetClientCloseChannel(a), ERR_OK);
    EXPECT_EQ(NetClientCloseChannel(b), ERR_OK);
}

} // namespace
