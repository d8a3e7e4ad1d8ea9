/*
 * Implements a counting semaphore with an upper bound on top of a POSIX mutex and condition
 * variable. Both wait calls run through one helper, which sleeps until the count is above zero,
 * the deadline passes or deletion starts; posting raises the count and wakes the sleepers. The
 * single condition variable works in both directions: it tells waiters about posts and deletion,
 * and tells the deleting thread that the last waiter has left. Once the handle is handed out, the
 * mutex guards the record's changing fields.
 */
#include <uastack/opcua_semaphore.h>

#include "clock_p.h"

#include <cerrno>
#include <new>
#include <pthread.h>

namespace {

// The count stays between 0 and maxCount; waiters is the number of threads inside wait() that
// still need the record.
struct SemaphoreRecord
{
    pthread_mutex_t mutex;
    pthread_cond_t changed;   // CLOCK_MONOTONIC
    OpcUa_UInt32 count;
    OpcUa_UInt32 maxCount;
    OpcUa_UInt32 waiters;
    bool deleting;
};

OpcUa_StatusCode wait(OpcUa_Semaphore hSemaphore, OpcUa_UInt32 timeoutMs)
{
    if (hSemaphore == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* s = static_cast<SemaphoreRecord*>(hSemaphore);
    // The deadline is absolute and taken once, so early wakeups do not lengthen the total wait.
    const timespec deadline = uastack::monotonicDeadline(timeoutMs);
    OpcUa_StatusCode status = OpcUa_Good;
    pthread_mutex_lock(&s->mutex);
    ++s->waiters;
    while (s->count == 0 && !s->deleting) {
        const int result = timeoutMs == OPCUA_INFINITE ? pthread_cond_wait(&s->changed, &s->mutex)
                                                       : pthread_cond_timedwait(&s->changed, &s->mutex, &deadline);
        if (result == ETIMEDOUT) {
            status = OpcUa_BadTimeout;
            break;
        }
        if (result != 0) {
            status = OpcUa_BadInternalError;
            break;
        }
    }
    // Deletion outranks a timeout and an available count, so no unit is taken once it has begun.
    if (s->deleting) {
        status = OpcUa_BadInvalidState;
    } else if (OpcUa_IsGood(status)) {
        --s->count;
    }
    --s->waiters;
    if (s->deleting && s->waiters == 0) {
        pthread_cond_broadcast(&s->changed);   // the deleting thread waits for this
    }
    pthread_mutex_unlock(&s->mutex);
    return status;
}

} // namespace

extern "C" {

OpcUa_StatusCode OpcUa_Semaphore_Create(OpcUa_Semaphore* phSemaphore, OpcUa_UInt32 initialCount,
                                        OpcUa_UInt32 maxCount)
{
    if (phSemaphore == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *phSemaphore = nullptr;
    if (maxCount == 0 || initialCount > maxCount) {
        return OpcUa_BadInvalidArgument;
    }
    auto* s = new (std::nothrow) SemaphoreRecord;
    if (s == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Must be the clock the deadlines are based on; changes of the wall time then leave timeouts
    // alone.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int condResult = pthread_cond_init(&s->changed, &attributes);
    pthread_condattr_destroy(&attributes);
    if (condResult != 0) {
        delete s;
        return OpcUa_BadResourceUnavailable;
    }
    if (pthread_mutex_init(&s->mutex, nullptr) != 0) {
        pthread_cond_destroy(&s->changed);
        delete s;
        return OpcUa_BadResourceUnavailable;
    }
    s->count = initialCount;
    s->maxCount = maxCount;
    s->waiters = 0;
    s->deleting = false;
    *phSemaphore = s;
    return OpcUa_Good;
}

OpcUa_Void OpcUa_Semaphore_Delete(OpcUa_Semaphore* phSemaphore)
{
    if (phSemaphore == nullptr || *phSemaphore == nullptr) {
        return;
    }
    auto* s = static_cast<SemaphoreRecord*>(*phSemaphore);
    pthread_mutex_lock(&s->mutex);
    s->deleting = true;
    pthread_cond_broadcast(&s->changed);
    // Waiters need the mutex to count themselves out, so the record can go only when none is left.
    while (s->waiters > 0) {
        pthread_cond_wait(&s->changed, &s->mutex);
    }
    pthread_mutex_unlock(&s->mutex);
    pthread_cond_destroy(&s->changed);
    pthread_mutex_destroy(&s->mutex);
    delete s;
    *phSemaphore = nullptr;
}

OpcUa_StatusCode OpcUa_Semaphore_Wait(OpcUa_Semaphore hSemaphore)
{
    return wait(hSemaphore, OPCUA_INFINITE);
}

OpcUa_StatusCode OpcUa_Semaphore_TimedWait(OpcUa_Semaphore hSemaphore, OpcUa_UInt32 timeoutMs)
{
    return wait(hSemaphore, timeoutMs);
}

OpcUa_StatusCode OpcUa_Semaphore_Post(OpcUa_Semaphore hSemaphore, OpcUa_UInt32 count)
{
    if (hSemaphore == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* s = static_cast<SemaphoreRecord*>(hSemaphore);
    OpcUa_StatusCode status = OpcUa_Good;
    pthread_mutex_lock(&s->mutex);
    if (s->deleting) {
        status = OpcUa_BadInvalidState;
    } else if (count > s->maxCount - s->count) {
        // The subtraction cannot overflow as a sum could. With maxCount 5 and a count of 3,
        // posting 3 exceeds the 2 free places and is refused whole.
        status = OpcUa_BadTooManyPosts;
    } else if (count > 0) {
        s->count += count;
        // Several units may arrive at once, so all waiters wake; those that find the count at zero
        // sleep again.
        pthread_cond_broadcast(&s->changed);
    }
    pthread_mutex_unlock(&s->mutex);
    return status;
}

} // extern "C"
