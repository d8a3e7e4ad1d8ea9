/* Scalar types, linkage and common constants of the stack layer's C API. */
#ifndef UASTACK_OPCUA_PLATFORMDEFS_H_
#define UASTACK_OPCUA_PLATFORMDEFS_H_

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OPCUA_BEGIN_EXTERN_C extern "C" {
#define OPCUA_END_EXTERN_C }
#define OPCUA_STATIC_ASSERT(xCond, xText) static_assert(xCond, xText)
#else
#define OPCUA_BEGIN_EXTERN_C
#define OPCUA_END_EXTERN_C
#define OPCUA_STATIC_ASSERT(xCond, xText) _Static_assert(xCond, xText)
#endif

/* Exported functions; the layer is linked statically, so this only marks the API. */
#define OPCUA_EXPORT

OPCUA_BEGIN_EXTERN_C

typedef uint8_t  OpcUa_Boolean;
typedef int8_t   OpcUa_SByte;
typedef uint8_t  OpcUa_Byte;
typedef int16_t  OpcUa_Int16;
typedef uint16_t OpcUa_UInt16;
typedef int32_t  OpcUa_Int32;
typedef uint32_t OpcUa_UInt32;
typedef int64_t  OpcUa_Int64;
typedef uint64_t OpcUa_UInt64;
typedef float    OpcUa_Float;
typedef double   OpcUa_Double;
typedef uint32_t OpcUa_StatusCode;
typedef char     OpcUa_CharA;
typedef char*    OpcUa_StringA;
typedef void     OpcUa_Void;
typedef void*    OpcUa_Handle;
typedef int      OpcUa_Int;

/* Opaque handles of the platform layer. */
typedef OpcUa_Void* OpcUa_Thread;
typedef OpcUa_Void* OpcUa_Mutex;
typedef OpcUa_Void* OpcUa_Semaphore;

#define OpcUa_True  ((OpcUa_Boolean)1)
#define OpcUa_False ((OpcUa_Boolean)0)

#ifdef __cplusplus
#define OpcUa_Null nullptr
#else
#define OpcUa_Null ((void*)0)
#endif

/* Time-out value that waits without limit. */
#define OPCUA_INFINITE 0xFFFFFFFFU

/* Length argument of the string functions that means "the whole text". */
#define OPCUA_STRING_LENDONTCARE 0xFFFFFFFFU


OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_PLATFORMDEFS_H_ */
