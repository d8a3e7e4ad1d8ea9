/*
 * Wraps a POSIX thread in a handle that can be started, waited for, started again and deleted, and
 * adds sleep and thread id helpers. Creating only prepares the record; starting launches
 * threadEntry(), which runs the caller's function, then marks the run as ended and wakes the
 * waiters. The record's mutex guards the state that handle and thread share. Waiting for shutdown
 * does not join the thread; that is left to the next start or to the deletion.
 */
#include <uastack/opcua_thread.h>

#include "clock_p.h"

#include <uastack/opcua_trace.h>

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace {

// Shared by the handle and the running thread. A running thread whose handle
// was deleted owns the record and frees it when it ends.
struct ThreadRecord
{
    pthread_mutex_t mutex;
    pthread_cond_t ended;   // CLOCK_MONOTONIC
    OpcUa_PfnThreadMain main;
    OpcUa_Void* argument;
    pthread_t thread;
    bool hasThread;         // a POSIX thread exists that is neither joined nor detached
    bool running;
    bool orphaned;
};

// Call this only when nobody else can use the record any more: after the join, or from the
// orphaned thread itself.
void destroy(ThreadRecord* record)
{
    pthread_cond_destroy(&record->ended);
    pthread_mutex_destroy(&record->mutex);
    delete record;
}

void* threadEntry(void* argument)
{
    auto* record = static_cast<ThreadRecord*>(argument);
    try {
        record->main(record->argument);
    } catch (...) {
        // No exception may leave a thread of the layer.
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "thread main ended with an exception\n");
    }
    pthread_mutex_lock(&record->mutex);
    record->running = false;
    // Read in the same locked section that ends the run. Delete therefore either finds the thread
    // running and leaves the record to it, or finds it ended and frees the record itself, so
    // exactly one side destroys it.
    const bool orphaned = record->orphaned;
    pthread_cond_broadcast(&record->ended);
    pthread_mutex_unlock(&record->mutex);
    if (orphaned) {
        destroy(record);
    }
    return nullptr;
}

// nanosleep writes the time still to sleep back into duration, so a signal neither cuts the sleep
// short nor starts it over.
void sleepFor(timespec duration)
{
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR) {
    }
}

} // namespace

extern "C" {

OpcUa_StatusCode OpcUa_Thread_Create(OpcUa_Thread* phThread, OpcUa_PfnThreadMain pfnMain, OpcUa_Void* pArgument)
{
    if (phThread == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *phThread = nullptr;
    if (pfnMain == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* record = new (std::nothrow) ThreadRecord;
    if (record == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // A condition variable measures timeouts against the realtime clock by default, which would
    // not fit the monotonic deadlines used in WaitForShutdown.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int condResult = pthread_cond_init(&record->ended, &attributes);
    pthread_condattr_destroy(&attributes);
    if (condResult != 0) {
        delete record;
        return OpcUa_BadResourceUnavailable;
    }
    if (pthread_mutex_init(&record->mutex, nullptr) != 0) {
        pthread_cond_destroy(&record->ended);
        delete record;
        return OpcUa_BadResourceUnavailable;
    }
    record->main = pfnMain;
    record->argument = pArgument;
    record->hasThread = false;
    record->running = false;
    record->orphaned = false;
    *phThread = record;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_Thread_Start(OpcUa_Thread hThread)
{
    if (hThread == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* record = static_cast<ThreadRecord*>(hThread);
    pthread_mutex_lock(&record->mutex);
    if (record->running) {
        pthread_mutex_unlock(&record->mutex);
        return OpcUa_BadInvalidState;
    }
    // Joining with the mutex held cannot deadlock: running is false, so the old thread has already
    // released the mutex for the last time.
    if (record->hasThread) {
        // The previous run has ended; collect its thread before starting anew.
        pthread_join(record->thread, nullptr);
        record->hasThread = false;
    }
    // Running before the thread exists: callers hand work to a thread they
    // have just started and rely on IsRunning right away.
    record->running = true;
    // The mutex stays locked until the thread id and hasThread are stored. The new thread needs it
    // to report its end, so even a main that returns at once cannot finish in between.
    const int result = pthread_create(&record->thread, nullptr, threadEntry, record);
    if (result != 0) {
        // No thread came into being, so the record returns to idle and can be started again.
        record->running = false;
        pthread_mutex_unlock(&record->mutex);
        return result == EAGAIN ? OpcUa_BadResourceUnavailable : OpcUa_BadInternalError;
    }
    record->hasThread = true;
    pthread_mutex_unlock(&record->mutex);
    return OpcUa_Good;
}

// Since nothing is joined here, several threads may wait for the same run, and a later call still
// succeeds.
OpcUa_StatusCode OpcUa_Thread_WaitForShutdown(OpcUa_Thread hThread, OpcUa_UInt32 timeoutMs)
{
    if (hThread == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* record = static_cast<ThreadRecord*>(hThread);
    const timespec deadline = uastack::monotonicDeadline(timeoutMs);
    OpcUa_StatusCode status = OpcUa_Good;
    pthread_mutex_lock(&record->mutex);
    // A thread waiting for its own end would block the very event it waits for.
    if (record->running && record->hasThread && pthread_equal(record->thread, pthread_self())) {
        status = OpcUa_BadInvalidState;
    }
    // A thread that was never started or has ended skips the loop and yields OpcUa_Good.
    while (OpcUa_IsGood(status) && record->running) {
        const int result = timeoutMs == OPCUA_INFINITE
                               ? pthread_cond_wait(&record->ended, &record->mutex)
                               : pthread_cond_timedwait(&record->ended, &record->mutex, &deadline);
        if (result == ETIMEDOUT) {
            status = OpcUa_BadTimeout;
        } else if (result != 0) {
            status = OpcUa_BadInternalError;
        }
    }
    pthread_mutex_unlock(&record->mutex);
    return status;
}

OpcUa_Boolean OpcUa_Thread_IsRunning(OpcUa_Thread hThread)
{
    if (hThread == nullptr) {
        return OpcUa_False;
    }
    auto* record = static_cast<ThreadRecord*>(hThread);
    pthread_mutex_lock(&record->mutex);
    // This is a snapshot; the thread may end as soon as the mutex is released.
    const bool running = record->running;
    pthread_mutex_unlock(&record->mutex);
    return running ? OpcUa_True : OpcUa_False;
}

OpcUa_Void OpcUa_Thread_Delete(OpcUa_Thread* phThread)
{
    if (phThread == nullptr || *phThread == nullptr) {
        return;
    }
    auto* record = static_cast<ThreadRecord*>(*phThread);
    *phThread = nullptr;
    pthread_mutex_lock(&record->mutex);
    if (record->running) {
        record->orphaned = true;
        // Nobody will join this thread any more; detached, its resources are reclaimed when it
        // ends.
        pthread_detach(record->thread);
        pthread_mutex_unlock(&record->mutex);
        // The record belongs to the thread now; it is not touched again here.
        OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "OpcUa_Thread_Delete: thread still running, detached\n");
        return;
    }
    const bool join = record->hasThread;
    pthread_mutex_unlock(&record->mutex);
    // The ended thread may still be leaving its last unlock, so the join has to come before the
    // mutex is destroyed.
    if (join) {
        pthread_join(record->thread, nullptr);
    }
    destroy(record);
}

OpcUa_Void OpcUa_Thread_Sleep(OpcUa_UInt32 milliseconds)
{
    // 1500 ms become 1 s and 500 * 1000000 = 500000000 ns; the remainder keeps the nanoseconds
    // below one full second, as nanosleep demands.
    sleepFor(timespec{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L});
}

OpcUa_Void OpcUa_Thread_MicroSleep(OpcUa_UInt32 microseconds, OpcUa_UInt32 reserved)
{
    (void)reserved;
    // 2500000 microseconds become 2 s and 500000 * 1000 = 500000000 ns.
    sleepFor(timespec{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000L});
}

OpcUa_UInt32 OpcUa_Thread_GetCurrentThreadId(void)
{
    // This is the kernel's thread id, not the pthread_t kept in the record.
    return static_cast<OpcUa_UInt32>(gettid());
}

} // extern "C"
