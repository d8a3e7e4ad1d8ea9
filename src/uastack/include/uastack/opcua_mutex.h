/* Recursive mutexes of the platform layer. */
#ifndef UASTACK_OPCUA_MUTEX_H_
#define UASTACK_OPCUA_MUTEX_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

OPCUA_EXPORT OpcUa_StatusCode OpcUa_Mutex_Create(OpcUa_Mutex* phMutex);

/* Frees the mutex (it must not be held) and sets *phMutex NULL; NULL is ignored. */
OPCUA_EXPORT OpcUa_Void OpcUa_Mutex_Delete(OpcUa_Mutex* phMutex);

/* Recursive: the owner may lock again and unlocks as often. NULL is ignored. */
OPCUA_EXPORT OpcUa_Void OpcUa_Mutex_Lock(OpcUa_Mutex hMutex);
OPCUA_EXPORT OpcUa_Void OpcUa_Mutex_Unlock(OpcUa_Mutex hMutex);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_MUTEX_H_ */
