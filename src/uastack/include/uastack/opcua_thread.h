/* Threads of the platform layer (POSIX threads). */
#ifndef UASTACK_OPCUA_THREAD_H_
#define UASTACK_OPCUA_THREAD_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

typedef OpcUa_Void (*OpcUa_PfnThreadMain)(OpcUa_Void* pArgument);

/* Creates the thread record; the thread does not run until Start. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Thread_Create(OpcUa_Thread* phThread, OpcUa_PfnThreadMain pfnMain,
                                                  OpcUa_Void* pArgument);

/* Runs pfnMain(pArgument) on a new thread; IsRunning is true as soon as Start
 * returns Good. OpcUa_BadInvalidState while the thread still runs. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Thread_Start(OpcUa_Thread hThread);

/* Good when the thread ended or never started, OpcUa_BadTimeout when it still
 * runs after timeoutMs (OPCUA_INFINITE: no limit), OpcUa_BadInvalidState when a
 * thread waits for itself. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Thread_WaitForShutdown(OpcUa_Thread hThread, OpcUa_UInt32 timeoutMs);

/* True from the return of Start until pfnMain returns. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_Thread_IsRunning(OpcUa_Thread hThread);

/* Frees the record and sets *phThread NULL. A thread still running is traced as
 * an error and detached; its record goes when it ends. */
OPCUA_EXPORT OpcUa_Void OpcUa_Thread_Delete(OpcUa_Thread* phThread);

OPCUA_EXPORT OpcUa_Void OpcUa_Thread_Sleep(OpcUa_UInt32 milliseconds);
OPCUA_EXPORT OpcUa_Void OpcUa_Thread_MicroSleep(OpcUa_UInt32 microseconds, OpcUa_UInt32 reserved);

/* The kernel's id of the calling thread. */
OPCUA_EXPORT OpcUa_UInt32 OpcUa_Thread_GetCurrentThreadId(void);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_THREAD_H_ */
