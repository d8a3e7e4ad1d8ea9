// SemaphoreWatch.h: counts the runtime's semaphores made while it is installed that are not
// freed yet, through the semaphores' allocation seam.
#pragma once

#include <SysSemLinux.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace plchtest {

// The semaphores made while it is installed that are not freed yet.
class SemaphoreWatch
{
public:
    SemaphoreWatch() : m_previous(SysSemOsSetCalls(&kCalls)) {}
    ~SemaphoreWatch()
    {
        SysSemOsSetCalls(m_previous);
        std::lock_guard<std::mutex> lock(Mutex());
        Made().clear();
    }
    SemaphoreWatch(const SemaphoreWatch &) = delete;
    SemaphoreWatch &operator=(const SemaphoreWatch &) = delete;
    size_t live() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Made().size();
    }

private:
    static std::mutex &Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::set<void *> &Made()
    {
        static std::set<void *> made;
        return made;
    }
    static void *Alloc(size_t n)
    {
        void *p = std::malloc(n);
        std::lock_guard<std::mutex> lock(Mutex());
        if (p != nullptr)
            Made().insert(p);
        return p;
    }
    static void Free(void *p)
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Made().erase(p);
        }
        std::free(p);
    }
    static constexpr SysSemOsCalls kCalls = {Alloc, Free};
    const SysSemOsCalls *m_previous;
};

} // namespace plchtest
