#include "qvelcallqueue.h"

QvelCallGuard::QvelCallGuard()
    : m_open(std::make_shared<std::atomic<bool>>(true))
{
}

void QvelCallGuard::close()
{
    m_open->store(false, std::memory_order_release);
}

bool QvelCallGuard::isOpen() const
{
    return m_open->load(std::memory_order_acquire);
}

QvelCallQueue::QvelCallQueue(std::function<void()> wake)
    : m_wake(std::move(wake))
{
}

QvelCallQueue::~QvelCallQueue()
{
    close();
}

bool QvelCallQueue::post(std::function<void()> call, bool wait)
{
    auto item = std::make_shared<Item>();
    item->call = std::move(call);
    return enqueue(std::move(item), wait);
}

bool QvelCallQueue::post(std::function<void()> call, const QvelCallGuard& guard, bool wait)
{
    auto item = std::make_shared<Item>();
    item->call = std::move(call);
    item->guard.reset(new QvelCallGuard(guard));
    return enqueue(std::move(item), wait);
}

bool QvelCallQueue::enqueue(std::shared_ptr<Item> item, bool wait)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || (wait && item->guard && !item->guard->isOpen()))
            return false;
        const bool wasEmpty = m_items.empty();
        m_items.push_back(item);
        // Under the lock: what the wake allocates (a Qt event) is then ordered before
        // the drain that follows it, visibly to the thread checker, which cannot see
        // inside Qt.
        if (wasEmpty)
            m_wake();
    }
    if (!wait)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [&] { return item->finished; });
    return item->ran;
}

void QvelCallQueue::drain()
{
    bool rewoken = false;
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_items.empty())
                return;
            item = m_items.front();
            m_items.pop_front();
            // A call may open a modal loop (a question box); the calls behind it must
            // not wait for its end, and posters only wake an empty queue.
            if (!m_items.empty() && !rewoken) {
                rewoken = true;
                m_wake();
            }
        }
        // Checked here, on the thread that closes guards, so a receiver closed before
        // this call's turn never sees it.
        const bool run = !item->guard || item->guard->isOpen();
        if (run)
            item->call();
        // The call's captures go here, on the draining thread, also when dropped.
        item->call = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            item->finished = true;
            item->ran = run;
        }
        m_finished.notify_all();
    }
}

void QvelCallQueue::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        for (const std::shared_ptr<Item>& item : m_items)
            item->finished = true;
        m_items.clear();
    }
    m_finished.notify_all();
}

void QvelCallQueue::close(QvelCallGuard& guard)
{
    std::deque<std::shared_ptr<Item>> dropped;
    {
        // Closed under the lock, so a waiting post sees it or is dropped here.
        std::lock_guard<std::mutex> lock(m_mutex);
        guard.close();
        for (auto it = m_items.begin(); it != m_items.end();) {
            if ((*it)->guard && !(*it)->guard->isOpen()) {
                (*it)->finished = true;
                dropped.push_back(std::move(*it));
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_finished.notify_all();
}

QvelCallJob::QvelCallJob(QvelCallQueue& queue, const QvelCallGuard& guard, Work work, bool autoDelete)
    : QvelJob(autoDelete), m_queue(queue), m_guard(guard), m_work(std::move(work))
{
}

QvelCallJob::~QvelCallJob()
{
    waitUntilIdle();
}

void QvelCallJob::run()
{
    std::function<void()> done = m_work();
    if (done)
        m_queue.post(std::move(done), m_guard, false);
}
