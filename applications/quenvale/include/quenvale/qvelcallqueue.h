#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Calls that other threads hand to one draining thread, in order. A waiting
// poster blocks until its call has run there or the queue was closed, so an
// answer written by the call can be read afterwards without further locking.
// Plain C++, so the hand-over is visible to the thread checker.
class QvelCallQueue
{
public:
    // wake runs on the posting thread whenever the queue turns non-empty; it must
    // make the draining thread call drain() soon.
    explicit QvelCallQueue(std::function<void()> wake);
    ~QvelCallQueue();
    QvelCallQueue(const QvelCallQueue&) = delete;
    QvelCallQueue& operator=(const QvelCallQueue&) = delete;

    // False when the call was dropped (queue closed) instead of run; without
    // wait, true means only that it was queued.
    bool post(std::function<void()> call, bool wait);
    // On the draining thread: runs every queued call, including those queued meanwhile.
    void drain();
    // Drops what is queued and refuses later posts; waiters return false.
    void close();

private:
    struct Item
    {
        std::function<void()> call;
        bool finished = false;
        bool ran = false;
    };

    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Item>> m_items; // guarded by m_mutex
    bool m_closed = false;                     // guarded by m_mutex
};
