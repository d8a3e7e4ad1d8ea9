/* Counting semaphores of the platform layer; timed waits use the monotonic clock. */
#ifndef UASTACK_OPCUA_SEMAPHORE_H_
#define UASTACK_OPCUA_SEMAPHORE_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

/* maxCount 0 or initialCount above maxCount: OpcUa_BadInvalidArgument. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Semaphore_Create(OpcUa_Semaphore* phSemaphore, OpcUa_UInt32 initialCount,
                                                     OpcUa_UInt32 maxCount);

/* Wakes every waiter with OpcUa_BadInvalidState, waits until they left, frees
 * the semaphore and sets *phSemaphore NULL. */
OPCUA_EXPORT OpcUa_Void OpcUa_Semaphore_Delete(OpcUa_Semaphore* phSemaphore);

/* Takes one count, waiting as long as needed. Never Good unless a count was taken. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Semaphore_Wait(OpcUa_Semaphore hSemaphore);

/* As Wait, but OpcUa_BadTimeout after timeoutMs (OPCUA_INFINITE: no limit). */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Semaphore_TimedWait(OpcUa_Semaphore hSemaphore, OpcUa_UInt32 timeoutMs);

/* Adds count; beyond the maximum OpcUa_BadTooManyPosts and nothing changes. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Semaphore_Post(OpcUa_Semaphore hSemaphore, OpcUa_UInt32 count);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_SEMAPHORE_H_ */
