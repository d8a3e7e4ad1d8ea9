/*
 * Wraps a recursive POSIX mutex in an opaque handle. Create allocates the record behind the handle
 * and Delete destroys it, while Lock and Unlock cast the handle back and ignore a null one.
 */
#include <uastack/opcua_mutex.h>

#include <pthread.h>

#include <new>

namespace {

struct MutexRecord
{
    pthread_mutex_t mutex;
};

} // namespace

extern "C" {

OpcUa_StatusCode OpcUa_Mutex_Create(OpcUa_Mutex* phMutex)
{
    if (phMutex == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *phMutex = nullptr;
    auto* record = new (std::nothrow) MutexRecord;
    if (record == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive: the SDK re-enters its session mutex, and trace hooks run under
    // the SDK's own trace mutex.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&record->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // The mutex was never initialised here, so only the memory is released, and the caller's
    // handle stays null.
    if (result != 0) {
        delete record;
        return OpcUa_BadResourceUnavailable;
    }
    *phMutex = record;
    return OpcUa_Good;
}

// The mutex must be unlocked and out of use. Only the caller's variable is cleared, so other
// copies of the handle become invalid.
OpcUa_Void OpcUa_Mutex_Delete(OpcUa_Mutex* phMutex)
{
    if (phMutex == nullptr || *phMutex == nullptr) {
        return;
    }
    auto* record = static_cast<MutexRecord*>(*phMutex);
    pthread_mutex_destroy(&record->mutex);
    delete record;
    *phMutex = nullptr;
}

// A thread that locks twice must unlock twice before another thread can enter.
OpcUa_Void OpcUa_Mutex_Lock(OpcUa_Mutex hMutex)
{
    if (hMutex != nullptr) {
        pthread_mutex_lock(&static_cast<MutexRecord*>(hMutex)->mutex);
    }
}

OpcUa_Void OpcUa_Mutex_Unlock(OpcUa_Mutex hMutex)
{
    if (hMutex != nullptr) {
        pthread_mutex_unlock(&static_cast<MutexRecord*>(hMutex)->mutex);
    }
}

} // extern "C"
