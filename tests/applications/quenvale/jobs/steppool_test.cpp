// The step threads of flows, without Qt: a step that blocks never holds a later one,
// idle threads are reused and end, the pool waits for what runs when it goes, and its
// hold at a step's start keeps a step back for a test.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <qvtest/gate.h>

#include <quenvale/jobs/qvelsessionlives.h>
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

// The pool's hold at a step's start keeps a step back, as a thread late under load
// would begin it, while the session whose subscription it kept ends and deletes the
// object: the step then finds the life ended and goes through nothing deleted.
TEST(StepPool, AStepHeldAtItsStartFindsWhatItKeptOfAnEndedLifeRefused)
{
    Gate reached;
    Gate go;
    QvelStepPool::holdStepStarts([&] {
        reached.open();
        go.wait();
    });
    const int session = 0;
    auto* object = new int(7);
    QvelGuiQueue::Kept<int> kept;
    {
        const QvelGuiQueue::LifeUse use(&session);
        kept = use.keep(object);
    }
    std::atomic<int> seen{-1};
    {
        QvelStepPool pool;
        pool.run([&] {
            int value = 0;
            seen = QvelGuiQueue::useKept(kept, [&](int* o) { value = *o; }) ? value : 0;
        });
        reached.wait();
        // Later steps are not held; the held one waits at the gate.
        QvelStepPool::holdStepStarts({});
        std::thread disconnect([&] {
            QvelGuiQueue::endSessionLife(&session);
            delete object;
        });
        disconnect.join();
        go.open();
    }
    EXPECT_EQ(seen.load(), 0);
    EXPECT_FALSE(QvelGuiQueue::lives(kept));
}
