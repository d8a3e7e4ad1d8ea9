/*
 * Wraps a stack semaphore kept on the heap, created in the constructor and deleted in the
 * destructor; wait, timedWait and post return the stack's status unchanged.
 */
#include <uabase/uacountingsemaphore.h>

UaCountingSemaphore::UaCountingSemaphore(OpcUa_UInt32 initialValue, OpcUa_UInt32 maxRange)
    : m_handle(new OpcUa_Semaphore(nullptr))
{
    // Raised before the clamp below, so (5, 0) asks for an initial value of 1 out of 1.
    if (maxRange == 0)
        maxRange = 1;
    if (initialValue > maxRange)
        initialValue = maxRange;
    OpcUa_Semaphore_Create(m_handle, initialValue, maxRange);
}

UaCountingSemaphore::~UaCountingSemaphore()
{
    OpcUa_Semaphore_Delete(m_handle);
    delete m_handle;
}

OpcUa_StatusCode UaCountingSemaphore::wait()
{
    return OpcUa_Semaphore_Wait(*m_handle);
}

OpcUa_StatusCode UaCountingSemaphore::timedWait(OpcUa_UInt32 milliseconds)
{
    return OpcUa_Semaphore_TimedWait(*m_handle, milliseconds);
}

OpcUa_StatusCode UaCountingSemaphore::post(OpcUa_UInt32 count)
{
    return OpcUa_Semaphore_Post(*m_handle, count);
}
