// The queue through which SDK threads hand calls to the GUI thread, without Qt:
// here a plain thread drains it.
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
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
