#pragma once

#include <mutex>
#include <utility>
#include <vector>

// Items handed over from any thread to one consumer: append takes the lock only for
// the push, takeAll swaps the whole list out so the consumer works without it.
template <typename T>
class QvelPendingList
{
public:
    void append(T item)
    {
        std::lock_guard<std::mutex> hold(mutex);
        items.push_back(std::move(item));
    }

    std::vector<T> takeAll()
    {
        std::vector<T> taken;
        std::lock_guard<std::mutex> hold(mutex);
        taken.swap(items);
        return taken;
    }

    // The dropped items are destroyed outside the lock.
    void clear() { takeAll(); }

private:
    std::mutex mutex;
    std::vector<T> items;
};
