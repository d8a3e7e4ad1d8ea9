#pragma once

#include <uastack/opcua.h>

// Counting semaphore over the stack's semaphore. A wait whose status is not Good
// took no count (the semaphore failed or is going away).
class UaCountingSemaphore
{
public:
    // A maximum of 0 becomes 1; an initial value above the maximum becomes the maximum.
    UaCountingSemaphore(OpcUa_UInt32 initialValue, OpcUa_UInt32 maxRange);
    ~UaCountingSemaphore();

    OpcUa_StatusCode wait();
    OpcUa_StatusCode timedWait(OpcUa_UInt32 milliseconds);
    OpcUa_StatusCode post(OpcUa_UInt32 count);

private:
    UaCountingSemaphore(const UaCountingSemaphore&) = delete;
    UaCountingSemaphore& operator=(const UaCountingSemaphore&) = delete;
    OpcUa_Semaphore* m_handle;
};
