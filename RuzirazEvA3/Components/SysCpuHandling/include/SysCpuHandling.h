/* SysCpuHandling.h: processor primitives: atomic bit test-and-set, atomic addition, 64-bit and
   floating-point access, call-stack steps, breakpoint instructions and IEC calls.
   Bit operations and 32-bit additions are lock-free and atomic against each other on the same
   word. Compare-and-swap and 64-bit atomics are not offered: after their argument checks they
   answer 24, which callers expect. */
#ifndef SYSCPUHANDLING_H
#define SYSCPUHANDLING_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagRegContext
{
    RTS_UINTPTR IP;
    RTS_UINTPTR BP;
    RTS_UINTPTR SP;
} RegContext;

/* Left on the stack by code that switches from runtime code into IEC code. */
#define SYSCPU_STACK_MARKER 0xCDE1F2CDu

/* nLen 1, 2 or 4 is the width of the value holding bit iBit (little-endian). 0 the bit changed,
   1 it already had the requested value, 2 null address or a bit/alignment the width refuses. */
RTS_RESULT SysCpuTestAndSetBit(void *pAddress, RTS_UI32 nLen, RTS_I32 iBit, RTS_I32 bSet);
RTS_RESULT SysCpuTestAndSet(RTS_UI32 *pul, RTS_I32 iBit);
RTS_RESULT SysCpuTestAndReset(RTS_UI32 *pul, RTS_I32 iBit);
/* Bit siBit counted from pMemory over a byte string; at most the second aligned word. */
RTS_RESULT SysCpuTestAndSetBit2(void *pMemory, RTS_I32 siLen, RTS_I32 siBit, RTS_I32 bSet);
RTS_RESULT SysCpuTestAndSetBitBase(void *pAddress, RTS_UI32 nLen, RTS_I32 iBit, RTS_I32 bSet);

/* The new value (wrapping). */
RTS_I32 SysCpuAtomicAdd(RTS_I32 *piValue, RTS_I32 nSum, RTS_RESULT *pResult);
RTS_I64 SysCpuAtomicAdd64(RTS_I64 *pi64Value, RTS_I64 i64Sum, RTS_RESULT *pResult);
RTS_RESULT SysCpuAtomicCompareAndSwap(void *pAddress, const void *pSwapValue, const void *pCompareValue,
                                      RTS_SIZE valueSize);

RTS_I64 SysCpuReadInt64(RTS_I64 *pSrc, RTS_RESULT *pResult);
RTS_REAL64 SysCpuReadReal64(RTS_REAL64 *pSrc, RTS_RESULT *pResult);
RTS_RESULT SysCpuWriteInt64(RTS_I64 *pDest, RTS_I64 i64Value);
RTS_RESULT SysCpuWriteReal64(RTS_REAL64 *pDest, RTS_REAL64 r64Value);
/* A value of 1, 2, 4 or 8 bytes as one access on the atomic side (the source when reading). */
RTS_RESULT SysCpuReadValueAtomic(const void *pSrc, void *pDest, RTS_SIZE nLen);
RTS_RESULT SysCpuWriteValueAtomic(void *pDest, const void *pSrc, RTS_SIZE nLen);

RTS_RESULT SysCpuGetContext(RegContext *pContext);
/* One step of a frame-pointer walk: a frame holds the next frame pointer in its first word and
   the return address in its second (pointer-sized words). */
RTS_RESULT SysCpuGetCallstackEntry(RTS_UINTPTR *pBP, void **ppAddress);
RTS_RESULT SysCpuGetCallstackEntry2(RTS_I32 bIecCode, RTS_UINTPTR *pBP, void **ppAddress);
RTS_RESULT SysCpuGetCallstackEntry3(RTS_I32 bIecCode, RegContext *pContext, void **ppAddress);
void *SysCpuSearchOnStack_(RTS_UINTPTR pSP, RTS_UI32 pattern, RTS_RESULT *pResult);
RTS_RESULT SysCpuGetInstancePointer(RTS_UINTPTR *pBP, void **ppInstancePointer);
RTS_UINTPTR SysCpuGetMonitoringBase(RTS_UINTPTR *pBP);
RTS_RESULT SysCpuSetRegisterValue(RTS_UINTPTR *pRegBuff, RTS_UI32 nRegisterNumber, RTS_UINTPTR newValue);

/* An IEC function receives its input and output block by address; outputs are copied back. */
typedef void (*PF_IEC_FUNC_WITH_PARAMS)(void *pBlock);
RTS_RESULT SysCpuCallIecFuncWithParams(PF_IEC_FUNC_WITH_PARAMS pfIECFunc, void *pParam, RTS_I32 iSize);
RTS_RESULT SysCpuGetBreakpointCode(RTS_UI8 *pbyAreaStart, RTS_UI8 *pbyBPAddress, RTS_UI8 *pbyOpCode,
                                   RTS_I32 *piOpcodeSize);
RTS_RESULT SysCpuFlushInstructionCache(void *pBaseAddress, RTS_UINTPTR ulSize);

RTS_RESULT SysCpuHandlingOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysCpuHandlingOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysCpuHandling_ITF(X)                                                                                \
    X(SysCpuTestAndSetBit) X(SysCpuTestAndSet) X(SysCpuTestAndReset) X(SysCpuTestAndSetBit2)                  \
    X(SysCpuTestAndSetBitBase) X(SysCpuAtomicAdd) X(SysCpuAtomicAdd64) X(SysCpuAtomicCompareAndSwap)          \
    X(SysCpuReadInt64) X(SysCpuReadReal64) X(SysCpuWriteInt64) X(SysCpuWriteReal64) X(SysCpuReadValueAtomic)  \
    X(SysCpuWriteValueAtomic) X(SysCpuGetContext) X(SysCpuGetCallstackEntry) X(SysCpuGetCallstackEntry2)      \
    X(SysCpuGetCallstackEntry3) X(SysCpuSearchOnStack_) X(SysCpuGetInstancePointer) X(SysCpuGetMonitoringBase) \
    X(SysCpuSetRegisterValue) X(SysCpuCallIecFuncWithParams) X(SysCpuGetBreakpointCode)                       \
    X(SysCpuFlushInstructionCache)

#define SysCpuHandling_EXT(X)                                                                                \
    X(FWD, syscputestandset, SysCpuTestAndSet, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                           \
      (RTS_IEC_UDINT *, pulValue)(RTS_IEC_DINT, ulBit))                                                      \
    X(FWD, syscputestandreset, SysCpuTestAndReset, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_UDINT *, pulValue)(RTS_IEC_DINT, ulBit))                                                      \
    X(FWD, syscputestandsetbit, SysCpuTestAndSetBit, 0x6A76133F, RTS_EXT_VERSION, RTS_IEC_RESULT,            \
      (RTS_IEC_BYTE *, pAddress)(RTS_IEC_UDINT, nLen)(RTS_IEC_DINT, iBit)(RTS_IEC_DINT, bSet))               \
    X(FWD, syscpuatomicadd, SysCpuAtomicAdd, 0x414E4706, RTS_EXT_VERSION, RTS_IEC_DINT,                      \
      (RTS_IEC_DINT *, piValue)(RTS_IEC_DINT, nSum)(RTS_IEC_RESULT *, pResult))                              \
    X(FWD, syscpuatomicadd64, SysCpuAtomicAdd64, 0xA535E8A0, RTS_EXT_VERSION, RTS_IEC_LINT,                  \
      (RTS_IEC_LINT *, piValue)(RTS_IEC_LINT, nSum)(RTS_IEC_RESULT *, pResult))                              \
    X(FWD, syscpuatomiccompareandswap, SysCpuAtomicCompareAndSwap, 0xCBB4ED00, RTS_EXT_VERSION,              \
      RTS_IEC_RESULT,                                                                                        \
      (RTS_IEC_BYTE *, pAddress)(RTS_IEC_BYTE *, pSwapValue)(RTS_IEC_BYTE *, pCompareValue)(RTS_IEC_XWORD, valueSize)) \
    X(OWN, syscpucalliecfuncwithparams, SysCpuCallIecFuncWithParams, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,     \
      (PF_IEC_FUNC_WITH_PARAMS *, pfIECFunc)(RTS_IEC_BYTE *, pParam)(RTS_IEC_DINT, ulSize))                  \
    X(BARE, syscpudebughandler, syscpudebughandler, 0, 0, void, )

RTS_DECLARE_TWINS(SysCpuHandling_EXT)
RTS_DECLARE_COMPONENT(SysCpuHandling)

#endif /* SYSCPUHANDLING_H */
