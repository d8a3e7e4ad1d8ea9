/* SysExcept.h: processor faults as runtime exceptions, and regions protected against them.
 *
 * A protected region, on the caller's stack:
 *
 *     SEHContext ctx;
 *     SYSEXCEPT_REGION(ctx)
 *     {
 *         ... code that may fault ...
 *     }
 *     if (SysExceptCatch(&ctx) == 0)
 *         ... ctx.ui32ExceptionCode was raised inside ...
 *
 * The region's body runs once. A fault inside it (or an exception generated on the same thread)
 * jumps back to the region's start with the code recorded, and the loop ends. Regions work on
 * threads with a chain: tasks, and other threads while the system starts or runs the
 * communication cycle. */
#ifndef SYSEXCEPT_H
#define SYSEXCEPT_H

#include "CmpFrame.h"
#include "SysCpuHandling.h"

#include <setjmp.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SYSEXCEPT_PATTERN 0xA5A5ACDCu

typedef struct tagSEHContext
{
    struct tagSEHContext *pNext;  /* next older context of the same chain */
    RTS_UI32 ui32Pattern;         /* SYSEXCEPT_PATTERN while linked */
    RTS_UI32 ui32ExceptionCode;   /* 0, or the code caught */
    sigjmp_buf jmpbuf;
    RegContext context;           /* registers of the fault */
    RTS_I32 bHandled;
    RTS_I32 bRegistered;
    void *fpenvbuf;
} SEHContext;

/* The jump point is saved with the signal mask; the loop runs the body once. */
#define SYSEXCEPT_REGION(ctx)                                                                                \
    (ctx).bRegistered = 0;                                                                                   \
    (ctx).ui32ExceptionCode = 0;                                                                             \
    (void)sigsetjmp((ctx).jmpbuf, 1);                                                                        \
    while (SysExceptTry(&(ctx)) == 0)

typedef struct
{
    RTS_UI32 ulCode;
    RTS_I32 bOSException;  /* 0 runtime code; 1 signal code to map; 2 the same, only announced */
} ExceptionCode;

typedef RTS_RESULT (*PFEXCEPTIONHANDLER)(RTS_HANDLE ulTaskOSHandle, RTS_UI32 ulException, RegContext Context);

typedef struct
{
    RTS_HANDLE uiTaskOSHandle;
    RTS_UI32 ulException;
    RegContext Context;
    RTS_RESULT Result;
} EVTPARAM_SysExcept;

#define EVT_EXCPT_GenerateException 0x00080001u
#define EVT_EXCPT_ExceptionNotHandled 0x00080002u

/* Exception codes */
#define RTSEXCPT_NOEXCEPTION 0x0000u
#define RTSEXCPT_ACCESS_VIOLATION 0x0051u
#define RTSEXCPT_NONCONTINUABLE 0x0104u
#define RTSEXCPT_VENDOR_EXCEPTION_BASE 0x2000u

/* First call: links the context at the head of the calling thread's chain, 0. Second call:
   unlinks it, 1. */
RTS_RESULT SysExceptTry(SEHContext *pSEHContext);
/* 0 (and handled) when an exception was recorded and not yet taken; 1 otherwise. */
RTS_RESULT SysExceptCatch(SEHContext *pSEHContext);
RTS_RESULT SysExceptCatchException(SEHContext *pSEHContext, RTS_UI32 ui32ExceptionCode);

/* 0; 36 when a handler asked for it; 3 before the component started. A catchable exception on a
   thread whose chain holds a context does not return: it resumes that region. */
RTS_RESULT SysExceptGenerateException(RTS_HANDLE ulTaskOSHandle, ExceptionCode Exception, RegContext Context);
RTS_RESULT SysExceptGenerateException2(RTS_HANDLE ulTaskOSHandle, ExceptionCode Exception, RegContext Context,
                                       RTS_I32 bSuspendExceptionTask);
RTS_UI32 SysExceptMapException(RTS_UI32 ulOSException);
/* 0 with the text (cut to the buffer); "UNKNOWN" and 2 for a code nobody knows. */
RTS_RESULT SysExceptConvertToString(RTS_UI32 ulExceptionCode, char *pszException, RTS_I32 iMaxExceptionLen);

/* 0; 3 before the component started; 17 no memory. Unregister: 1 not found. */
RTS_RESULT SysExceptRegisterInterface(PFEXCEPTIONHANDLER pExceptionHandler);
RTS_RESULT SysExceptUnregisterInterface(PFEXCEPTIONHANDLER pExceptionHandler);

RTS_RESULT SysExceptOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysExceptOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* For the Linux half and tests: entries of the handler list, and whether the start phase is on. */
RTS_SIZE SysExceptHandlerCapacity(void);

#ifdef __cplusplus
}
#endif

#define SysExcept_ITF(X)                                                                                     \
    X(SysExceptTry) X(SysExceptCatch) X(SysExceptCatchException) X(SysExceptGenerateException)                \
    X(SysExceptGenerateException2) X(SysExceptMapException) X(SysExceptConvertToString)                      \
    X(SysExceptRegisterInterface) X(SysExceptUnregisterInterface)

#define SysExcept_EXT(X)                                                                                     \
    X(OWN, sysexceptenableseh, SysExceptEnableSEH, 0x41742724, RTS_EXT_VERSION, RTS_IEC_RESULT, )            \
    X(OWN, sysexceptdisableseh, SysExceptDisableSEH, 0x8C7B1A37, RTS_EXT_VERSION, RTS_IEC_RESULT, )          \
    X(OWN, sysexceptenableseh2, SysExceptEnableSEH2, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                     \
      (PFEXCEPTIONHANDLER, pfExceptionHandler))                                                              \
    X(OWN, sysexceptdisableseh2, SysExceptDisableSEH2, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (PFEXCEPTIONHANDLER, pfExceptionHandler))                                                              \
    X(OWN, sysexceptgenerateexception, SysExceptGenerateException, 0xE91614FA, RTS_EXT_VERSION,              \
      RTS_IEC_RESULT, (RTS_IEC_UDINT, udiException))

RTS_DECLARE_TWINS(SysExcept_EXT)
RTS_DECLARE_COMPONENT(SysExcept)

#endif /* SYSEXCEPT_H */
