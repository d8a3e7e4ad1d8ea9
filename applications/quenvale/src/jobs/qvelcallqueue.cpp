#include "qvelcallqueue.h"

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
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        wasEmpty = m_items.empty();
        m_items.push_back(item);
    }
    if (wasEmpty)
        m_wake();
    if (!wait)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [&] { return item->finished; });
    return item->ran;
}

void QvelCallQueue::drain()
{
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_items.empty())
                return;
            item = m_items.front();
            m_items.pop_front();
        }
        item->call();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            item->finished = true;
            item->ran = true;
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
