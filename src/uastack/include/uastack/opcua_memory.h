/* Heap memory of the layer: every buffer a structure owns comes from here. */
#ifndef UASTACK_OPCUA_MEMORY_H_
#define UASTACK_OPCUA_MEMORY_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

/* NULL on failure; size 0 gives a valid, distinct block. */
OPCUA_EXPORT OpcUa_Void* OpcUa_Memory_Alloc(OpcUa_UInt32 size);

/* pBuffer NULL: like Alloc. On failure NULL, and pBuffer stays valid and unchanged. */
OPCUA_EXPORT OpcUa_Void* OpcUa_Memory_ReAlloc(OpcUa_Void* pBuffer, OpcUa_UInt32 size);

/* NULL is ignored. */
OPCUA_EXPORT OpcUa_Void OpcUa_Memory_Free(OpcUa_Void* pBuffer);

/* Copies count bytes (the ranges may overlap). OpcUa_BadOutOfRange when count
 * exceeds destinationSize, OpcUa_BadInvalidArgument for a NULL pointer; the
 * destination is then untouched. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Memory_MemCpy(OpcUa_Void* pDestination, OpcUa_UInt32 destinationSize,
                                                  const OpcUa_Void* pSource, OpcUa_UInt32 count);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_MEMORY_H_ */
