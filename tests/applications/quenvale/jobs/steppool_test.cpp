// The step threads of flows, without Qt: a step that blocks never holds a later one,
// idle threads are reused and end, and the pool waits for what runs when it goes.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <qvtest/gate.h>

#include <quenvale/jobs/qvelsteppool.h>

using qvtest::Gate;

TEST(StepPool, ABlockedStepNeverHoldsALaterOne)
{
    QvelStepPool pool;
    Gate gate;
    std::atomic<int> done{0};
    // Three steps of a stopped server hold their threads.
    for (int i = 0; i < 3; ++i)
        pool.run([&] {
            gate.wait();
            ++done;
        });
    std::atomic<bool> later{false};
    pool.run([&] { later = true; });
    EXPECT_TRUE(pool.waitForIdle(0) == false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!later && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(later);
    EXPECT_EQ(0, done.load());
    gate.open();
    EXPECT_TRUE(pool.waitForIdle(5000));
    EXPECT_EQ(3, done.load());
}

TEST(StepPool, IdleThreadsAreReusedAndEnd)
{
    QvelStepPool pool(50);
    for (int i = 0; i < 20; ++i) {
        std::atomic<bool> ran{false};
        pool.run([&] { ran = true; });
        ASSERT_TRUE(pool.waitForIdle(5000));
        EXPECT_TRUE(ran);
    }
    // One after the other: the thread that waits takes the next step.
    EXPECT_LE(pool.threads(), 2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pool.threads() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(0, pool.threads());
    // A pool whose threads ended makes a new one.
    std::atomic<bool> ran{false};
    pool.run([&] { ran = true; });
    EXPECT_TRUE(pool.waitForIdle(5000));
    EXPECT_TRUE(ran);
}

TEST(StepPool, ManyPostersAndTheEndWaitForEveryStep)
{
    std::atomic<int> done{0};
    {
        QvelStepPool pool(5);
        std::thread posters[4];
        for (std::thread& poster : posters)
            poster = std::thread([&] {
                for (int i = 0; i < 250; ++i)
                    pool.run([&] { ++done; });
            });
        for (std::thread& poster : posters)
            poster.join();
    }
    EXPECT_EQ(1000, done.load());
}

TEST(StepPool, AStepIsGivenWhileAnEndedThreadIsStillReturning)
{
    qvtest::HeldThreadEnds ends;
    QvelStepPool pool(1);
    pool.run([&ends] { ends.arm(); });
    ends.waitForOne(); // the idle thread has ended and is returning
    std::atomic<bool> given{false};
    std::atomic<bool> ran{false};
    std::thread caller([&] {
        pool.run([&] { ran = true; });
        given = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!given && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(given) << "run() waited for a thread's return";
    ends.release();
    caller.join();
    EXPECT_TRUE(pool.waitForIdle(5000));
    EXPECT_TRUE(ran);
}
