#include <quenvale/jobs/qvelsteppool.h>

#include <atomic>
#include <chrono>
#include <utility>

namespace {
struct StepStartHold
{
    std::mutex mutex;
    std::atomic<bool> set{false};
    std::shared_ptr<const QvelStepPool::StepStart> hold; // guarded by mutex
};

StepStartHold& stepStartHold()
{
    static StepStartHold* hold = new StepStartHold; // never destroyed: steps may outlive exit handlers
    return *hold;
}

void holdAtStart()
{
    StepStartHold& h = stepStartHold();
    if (!h.set.load())
        return;
    std::shared_ptr<const QvelStepPool::StepStart> hold;
    {
        const std::lock_guard<std::mutex> lock(h.mutex);
        hold = h.hold;
    }
    if (hold && *hold)
        (*hold)();
}
} // namespace

struct QvelStepPool::Worker
{
    std::thread thread;
    bool ended = false; // guarded by the pool's mutex
};

QvelStepPool::QvelStepPool(int idleMilliseconds) : m_idleMilliseconds(idleMilliseconds) {}

QvelStepPool::~QvelStepPool()
{
    std::vector<std::shared_ptr<Worker>> workers;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_available.notify_all();
        workers.swap(m_workers);
    }
    for (const std::shared_ptr<Worker>& worker : workers)
        worker->thread.join();
}

QvelStepPool& QvelStepPool::instance()
{
    // Never destroyed: a step of a stopped server may still be in its call when the
    // process ends, and the program does not wait for it longer than it chose to.
    static QvelStepPool* pool = new QvelStepPool;
    return *pool;
}

void QvelStepPool::run(std::function<void()> step)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    reap();
    m_steps.push_back(std::move(step));
    ++m_running;
    if (m_waiting > static_cast<int>(m_steps.size()) - 1) {
        m_available.notify_one();
        return;
    }
    auto worker = std::make_shared<Worker>();
    m_workers.push_back(worker);
    worker->thread = std::thread([this, worker] { work(worker); });
}

void QvelStepPool::work(const std::shared_ptr<Worker>& self)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_steps.empty()) {
            if (m_stopping)
                break;
            ++m_waiting;
            const bool woken = m_available.wait_for(lock, std::chrono::milliseconds(m_idleMilliseconds),
                                                    [this] { return m_stopping || !m_steps.empty(); });
            --m_waiting;
            if (!woken)
                break;
            continue;
        }
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        lock.unlock();
        holdAtStart();
        step();
        // What the step holds goes before the pool counts it as returned.
        step = nullptr;
        lock.lock();
        if (--m_running == 0)
            m_idle.notify_all();
    }
    self->ended = true;
}

void QvelStepPool::reap()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->ended) {
            // It has left its loop and touches nothing of the pool again, but its return
            // may wait for a processor: the caller, mostly the GUI thread, must not.
            (*it)->thread.detach();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool QvelStepPool::waitForIdle(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_running == 0; });
}

int QvelStepPool::threads() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    int alive = 0;
    for (const std::shared_ptr<Worker>& worker : m_workers)
        alive += worker->ended ? 0 : 1;
    return alive;
}

QvelStepPool::StepStart QvelStepPool::holdStepStarts(StepStart hold)
{
    StepStartHold& h = stepStartHold();
    const std::lock_guard<std::mutex> lock(h.mutex);
    const bool set = static_cast<bool>(hold);
    std::shared_ptr<const StepStart> replaced =
        std::exchange(h.hold, set ? std::make_shared<const StepStart>(std::move(hold)) : nullptr);
    h.set.store(set);
    return replaced ? *replaced : StepStart();
}
