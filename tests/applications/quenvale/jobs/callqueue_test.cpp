// The queue through which SDK threads hand calls to the GUI thread, without Qt:
// here a plain thread drains it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qvelcallqueue.h"

namespace {
// A draining thread that wakes on each wake call of the queue.
class Drainer
{
public:
    Drainer()
        : queue([this] {
              std::lock_guard<std::mutex> lock(mutex);
              woken = true;
              changed.notify_one();
          })
    {
    }
    ~Drainer() { stop(); }
    void start()
    {
        thread = std::thread([this] {
            for (;;) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [this] { return woken || stopping; });
                    if (stopping)
                        return;
                    woken = false;
                }
                queue.drain();
            }
        });
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_one();
        }
        if (thread.joinable())
            thread.join();
    }

    QvelCallQueue queue;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    bool stopping = false;
};
} // namespace

TEST(QvelCallQueue, WaitingPostersSeeWhatTheirCallWrote)
{
    Drainer drainer;
    drainer.start();
    int total = 0; // touched only by calls on the draining thread
    std::vector<std::thread> posters;
    std::atomic<int> wrong(0);
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                int answer = -1;
                const bool ran = drainer.queue.post([&answer, &total, t, i] {
                    ++total;
                    answer = t * 1000 + i;
                }, true);
                if (!ran || answer != t * 1000 + i)
                    ++wrong;
            }
        });
    }
    for (std::thread& p : posters)
        p.join();
    drainer.stop();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(total, 800);
}

TEST(QvelCallQueue, CloseReleasesWaitersAndRefusesLaterCalls)
{
    Drainer drainer; // never started: nothing drains
    std::atomic<bool> ran(false);
    std::thread poster([&] { EXPECT_FALSE(drainer.queue.post([&] { ran = true; }, true)); });
    // The poster waits until its call is dropped.
    while (true) {
        std::lock_guard<std::mutex> lock(drainer.mutex);
        if (drainer.woken)
            break;
    }
    drainer.queue.close();
    poster.join();
    EXPECT_FALSE(drainer.queue.post([&] { ran = true; }, false));
    drainer.queue.drain();
    EXPECT_FALSE(ran.load());
}

// Closing one receiver's guard through the queue releases its waiting posters at
// once, with nothing drained, and refuses its later waiting posts; other calls stay.
TEST(QvelCallQueue, ClosingAGuardReleasesItsWaitersOnly)
{
    Drainer drainer; // never started: nothing drains
    QvelCallGuard guard;
    std::atomic<bool> ran(false);
    std::thread poster([&] { EXPECT_FALSE(drainer.queue.post([&] { ran = true; }, guard, true)); });
    while (true) {
        std::lock_guard<std::mutex> lock(drainer.mutex);
        if (drainer.woken)
            break;
    }
    bool other = false;
    EXPECT_TRUE(drainer.queue.post([&] { other = true; }, false));
    drainer.queue.close(guard);
    poster.join();
    EXPECT_FALSE(guard.isOpen());
    EXPECT_FALSE(drainer.queue.post([&] { ran = true; }, guard, true));
    drainer.queue.drain();
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(other);
}

// A guard closed by a call on the draining thread: every call posted with it that
// had not run yet is dropped, and a waiting poster learns it; unguarded calls run.
TEST(QvelCallQueue, AClosedGuardDropsItsCallsOnly)
{
    Drainer drainer;
    drainer.start();
    QvelCallGuard guard;
    std::atomic<int> afterClose(0);
    std::atomic<int> unguarded(0);
    bool closed = false; // touched only on the draining thread
    std::vector<std::thread> posters;
    std::atomic<int> refusedWaits(0);
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const bool wait = i % 50 == 0;
                const bool ran = drainer.queue.post([&, t, i] {
                    if (closed)
                        ++afterClose;
                    if (t == 0 && i == 150) {
                        guard.close();
                        closed = true;
                    }
                }, guard, wait);
                if (wait && !ran)
                    ++refusedWaits;
                drainer.queue.post([&] { ++unguarded; }, false);
            }
        });
    }
    for (std::thread& p : posters)
        p.join();
    // One more unguarded call marks the end of the queue.
    drainer.queue.post([] {}, true);
    drainer.stop();
    EXPECT_FALSE(guard.isOpen());
    EXPECT_EQ(afterClose.load(), 0);
    EXPECT_EQ(unguarded.load(), 1200);
    EXPECT_GE(refusedWaits.load(), 1); // poster 0's waits after its 150th call
}

// A job's work runs on a worker and its result on the draining thread; a result
// whose guard closed meanwhile is dropped there, its captures freed with it.
TEST(QvelCallJob, ResultReachesTheDrainingThreadOnlyWhileTheGuardIsOpen)
{
    Drainer drainer; // drained by hand here
    QvelJobQueue jobs(8);
    std::thread worker([&] { jobs.runWorker(); });
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id workedOn;
    int delivered = 0;
    QvelCallGuard open;
    QvelCallGuard closing;
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    std::atomic<int> done(0);
    jobs.addJob(new QvelCallJob(drainer.queue, open, [&] {
        workedOn = std::this_thread::get_id();
        ++done;
        return std::function<void()>([&] { ++delivered; });
    }));
    jobs.addJob(new QvelCallJob(drainer.queue, closing, [&, payload] {
        ++done;
        return std::function<void()>([&delivered, payload] { delivered += 100 * *payload; });
    }));
    payload.reset();
    while (done.load() < 2)
        std::this_thread::yield();
    closing.close();
    jobs.stop();
    worker.join();
    drainer.queue.drain();
    EXPECT_EQ(delivered, 1);
    EXPECT_NE(workedOn, self);
    EXPECT_TRUE(watch.expired());
}

// Deleting a job while it runs blocks until its run has returned, on a condition.
TEST(QvelCallJob, DeletingARunningJobWaitsForItsRun)
{
    Drainer drainer;
    std::atomic<bool> release(false);
    std::atomic<bool> started(false);
    std::atomic<bool> finished(false);
    auto* job = new QvelCallJob(drainer.queue, QvelCallGuard(), [&] {
        started = true;
        while (!release.load())
            std::this_thread::yield();
        finished = true;
        return std::function<void()>();
    }, false);
    std::thread worker([job] { job->execute(); });
    while (!started.load())
        std::this_thread::yield();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    delete job;
    EXPECT_TRUE(finished.load());
    opener.join();
    worker.join();
}

// A call that opens a nested loop (a modal question) gets a wake for the calls
// queued behind it, so they run inside that loop instead of after it.
TEST(QvelCallQueue, CallsBehindARunningOneAreWokenForANestedLoop)
{
    int wakes = 0;
    std::vector<std::string> order;
    QvelCallQueue queue([&wakes] { ++wakes; });
    queue.post([&] {
        order.push_back("modal opens");
        if (wakes == 2)
            queue.drain(); // what the nested event loop does on the wake
        order.push_back("modal closes");
    }, false);
    queue.post([&] { order.push_back("behind"); }, false);
    EXPECT_EQ(wakes, 1);
    queue.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"modal opens", "behind", "modal closes"}));
}
