#pragma once

#include <uastack/opcua.h>

#include <atomic>

// Recursive mutex over the stack's mutex.
class UaMutex
{
public:
    UaMutex();
    virtual ~UaMutex();
    void lock();
    void unlock();

private:
    UaMutex(const UaMutex&) = delete;
    UaMutex& operator=(const UaMutex&) = delete;
    OpcUa_Mutex* m_handle;
};

// A mutex shared by reference count; the last release deletes it.
class UaMutexRefCounted : public UaMutex
{
public:
    UaMutexRefCounted() : m_refs(1) {}
    ~UaMutexRefCounted() override {}
    int addRef();
    // Returns the new count; at 0 the object is gone.
    int release();
    int referenceCount() const { return m_refs.load(std::memory_order_relaxed); }

private:
    std::atomic<OpcUa_Int32> m_refs;
};

// Locks a mutex for the life of a scope; null locks nothing.
class UaMutexGuard
{
public:
    explicit UaMutexGuard(UaMutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->lock();
    }
    ~UaMutexGuard()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    // Unlocks and forgets the mutex: the destructor then unlocks nothing.
    void unlock()
    {
        if (m_mutex)
            m_mutex->unlock();
        m_mutex = nullptr;
    }
    // Takes a lock again after unlock(), for instance around a call made unlocked.
    void relock(UaMutex* mutex)
    {
        m_mutex = mutex;
        if (m_mutex)
            m_mutex->lock();
    }

private:
    UaMutexGuard(const UaMutexGuard&) = delete;
    UaMutexGuard& operator=(const UaMutexGuard&) = delete;
    UaMutex* m_mutex;
};
