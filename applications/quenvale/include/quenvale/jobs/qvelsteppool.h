#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads for the steps of flows: a step that waits for a stopped server holds its
// thread, so a new step never queues behind it. A step goes to an idle thread, or
// a thread is made for it; threads that stay idle end after a while. Free of Qt,
// so the thread tests can run it under ThreadSanitizer.
class QvelStepPool
{
public:
    explicit QvelStepPool(int idleMilliseconds = 30000);
    // Waits for the steps still running.
    ~QvelStepPool();
    QvelStepPool(const QvelStepPool&) = delete;
    QvelStepPool& operator=(const QvelStepPool&) = delete;

    // The program's pool. It waits for its steps at exit only as long as
    // waitAtExit says (the calls of a stopped server are still timing out).
    static QvelStepPool& instance();
    // Any thread: work runs on a pool thread soon, never on the caller's.
    void run(std::function<void()> work);
    // Any thread: true once every step given has returned, within milliseconds.
    bool waitForIdle(int milliseconds);
    int threads() const;
    // Tests: hold runs on the pool's thread at the start of every step of every pool, as
    // a thread late under load would begin it (empty: none); the one replaced is returned.
    using StepStart = std::function<void()>;
    static StepStart holdStepStarts(StepStart hold);

private:
    struct Worker;
    void work(const std::shared_ptr<Worker>& self);
    void reap();

    mutable std::mutex m_mutex;
    std::condition_variable m_available;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_steps;
    std::vector<std::shared_ptr<Worker>> m_workers;
    int m_waiting = 0;  // threads waiting for a step
    int m_running = 0;  // steps given and not yet returned
    bool m_stopping = false;
    const int m_idleMilliseconds;
};
