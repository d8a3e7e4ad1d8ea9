#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "qveljob.h"

// Ties queued calls to the life of their receiver: once closed, calls posted with it
// are dropped instead of run. Close it on the draining thread, before the receiver
// goes, so a call can never reach it; copies share one state, posters may hold them
// on any thread.
class QvelCallGuard
{
public:
    QvelCallGuard();
    void close();
    bool isOpen() const;

private:
    std::shared_ptr<std::atomic<bool>> m_open;
};

// Calls that other threads hand to one draining thread, in order. A waiting
// poster blocks until its call has run there or the queue was closed, so an
// answer written by the call can be read afterwards without further locking.
// Plain C++, so the hand-over is visible to the thread checker.
class QvelCallQueue
{
public:
    // wake runs on the posting thread whenever the queue turns non-empty, and on
    // the draining thread when a drain leaves calls behind the one it runs, both
    // under the queue's lock; it must make the draining thread call drain() soon
    // (also from a nested event loop) and must not call back into the queue.
    explicit QvelCallQueue(std::function<void()> wake);
    ~QvelCallQueue();
    QvelCallQueue(const QvelCallQueue&) = delete;
    QvelCallQueue& operator=(const QvelCallQueue&) = delete;

    // False when the call was dropped (queue closed) instead of run; without
    // wait, true means only that it was queued.
    bool post(std::function<void()> call, bool wait);
    // Like post, but the call is dropped (and a waiter gets false) when guard has
    // been closed before the call's turn on the draining thread.
    bool post(std::function<void()> call, const QvelCallGuard& guard, bool wait);
    // On the draining thread: runs every queued call, including those queued meanwhile.
    void drain();
    // Drops what is queued and refuses later posts; waiters return false.
    void close();
    // On the draining thread: closes guard and drops its queued calls now, so their
    // waiters return false at once; a later waiting post with it is refused. Lets a
    // receiver end while posters still block, without a drain.
    void close(QvelCallGuard& guard);

private:
    struct Item
    {
        std::function<void()> call;
        std::unique_ptr<QvelCallGuard> guard;
        bool finished = false;
        bool ran = false;
    };

    bool enqueue(std::shared_ptr<Item> item, bool wait);

    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Item>> m_items; // guarded by m_mutex
    bool m_closed = false;                     // guarded by m_mutex
};

// Blocking work for a job pool whose result goes back through a call queue: run
// calls work on the worker, and the call work returns is posted with guard, so it
// runs on the draining thread only while the receiver lives. Work must not touch
// the receiver; it gets what it needs when the job is made.
class QvelCallJob : public QvelJob
{
public:
    using Work = std::function<std::function<void()>()>;
    QvelCallJob(QvelCallQueue& queue, const QvelCallGuard& guard, Work work, bool autoDelete = true);
    ~QvelCallJob() override;

protected:
    void run() override;

private:
    QvelCallQueue& m_queue;
    QvelCallGuard m_guard;
    Work m_work;
};
