/* SysMem.h: heap memory, anonymous memory areas, byte swapping and a pointer test.
   The owner name that the allocation functions take is accepted and not used. */
#ifndef SYSMEM_H
#define SYSMEM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* size bytes, all zero. Size 0: null and 2; no memory: null and 17. */
void *SysMemAllocData(const char *pszComponentName, RTS_SIZE ulSize, RTS_RESULT *pResult);
/* Contents up to the smaller size stay. Null block: null and 2, nothing allocated. New size 0:
   null and 2, the block is left as it was (free it with SysMemFreeData). No memory: null and
   17, the old block stays valid. */
void *SysMemReallocData(const char *pszComponentName, void *pData, RTS_SIZE ulSize, RTS_RESULT *pResult);
RTS_RESULT SysMemFreeData(const char *pszComponentName, void *pData);

/* Heap instances for the class frame (RTS_CLASS.pfAlloc and pfFree): instanceSize zeroed bytes
   booked under pszOwner; no memory: null and 17. */
IBase *SysMemAllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult);
RTS_RESULT SysMemFreeInstance(const RTS_CLASS *pClass, IBase *pBase);

void *SysMemMalloc(RTS_SIZE ulSize);
void *SysMemRealloc(void *pData, RTS_SIZE ulSize);
void SysMemFree(void *pData);

/* Area type flags */
#define DA_NO_AREA 0x20u   /* no area is made: null and 1 */
#define DA_CODE 0x40u      /* executable as well */

void *SysMemAllocArea(const char *pszComponentName, RTS_UI16 usType, RTS_SIZE ulSize, RTS_RESULT *pResult);
/* 0 unmapped; 2 for null or an address that was never an area. */
RTS_RESULT SysMemFreeArea(const char *pszComponentName, void *pData);
void *SysMemAllocCode(const char *pszComponentName, RTS_SIZE ulSize, RTS_RESULT *pResult);
RTS_RESULT SysMemFreeCode(const char *pszComponentName, void *pCode);

/* 0 when the first and last byte can be read, 1 when not. Addresses up to 0xFFFF are never
   valid. Safe on any thread: nothing is touched directly. Size 0 tests the first byte only. */
RTS_RESULT SysMemIsValidPointer(void *ptr, RTS_SIZE ulSize, RTS_BOOL bWrite);

/* Controller and host byte order are the same here: does nothing, 0. */
RTS_I32 SysMemSwap(RTS_UI8 *pbyBuffer, RTS_I32 iSize, RTS_I32 iCount);
/* Reverses each of iCount values of iSize (2, 4 or 8) bytes; answers iSize * iCount, or -1. */
RTS_I32 SysMemForceSwap(RTS_UI8 *pbyBuffer, RTS_I32 iSize, RTS_I32 iCount);
/* Not available: 0 and 24. */
RTS_SIZE SysMemGetCurrentHeapSize(RTS_RESULT *pResult);

RTS_RESULT SysMemOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysMemOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysMem_ITF(X)                                                                                        \
    X(SysMemFree) X(SysMemRealloc) X(SysMemMalloc) X(SysMemGetCurrentHeapSize) X(SysMemForceSwap) X(SysMemSwap) \
    X(SysMemIsValidPointer) X(SysMemFreeCode) X(SysMemAllocCode) X(SysMemFreeArea) X(SysMemAllocArea)          \
    X(SysMemFreeData) X(SysMemReallocData) X(SysMemAllocData)

#define SysMem_EXT(X)                                                                                        \
    X(FWD, sysmemswap, SysMemSwap, 0, RTS_EXT_VERSION, RTS_IEC_DINT,                                         \
      (RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_DINT, diSize)(RTS_IEC_DINT, diCount))                              \
    X(OWN, sysmemset, SysMemSet, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                                         \
      (RTS_IEC_BYTE *, pDest)(RTS_IEC_UDINT, udiValue)(RTS_IEC_XWORD, udiCount))                             \
    X(FWD, sysmemreallocdata, SysMemReallocData, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                         \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_BYTE *, pData)(RTS_IEC_XWORD, udiSize)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, sysmemmove, SysMemMove, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                                       \
      (RTS_IEC_BYTE *, pDest)(RTS_IEC_BYTE *, pSrc)(RTS_IEC_XWORD, udiCount))                                \
    X(FWD, sysmemisvalidpointer, SysMemIsValidPointer, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_BYTE *, ptr)(RTS_IEC_XWORD, udiSize)(RTS_IEC_BOOL, bWrite))                                   \
    X(FWD, sysmemgetcurrentheapsize, SysMemGetCurrentHeapSize, 0xFA1C1A89, RTS_EXT_VERSION, RTS_IEC_XWORD,   \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, sysmemfreedata, SysMemFreeData, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_BYTE *, pData))                                                \
    X(FWD, sysmemfreecode, SysMemFreeCode, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_BYTE *, pCode))                                                \
    X(FWD, sysmemfreearea, SysMemFreeArea, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_BYTE *, pData))                                                \
    X(FWD, sysmemforceswap, SysMemForceSwap, 0, RTS_EXT_VERSION, RTS_IEC_DINT,                               \
      (RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_DINT, diSize)(RTS_IEC_DINT, diCount))                              \
    X(OWN, sysmemcpy, SysMemCpy, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                                         \
      (RTS_IEC_BYTE *, pDest)(RTS_IEC_BYTE *, pSrc)(RTS_IEC_XWORD, udiCount))                                \
    X(OWN, sysmemcmp, SysMemCmp, 0, RTS_EXT_VERSION, RTS_IEC_DINT,                                           \
      (RTS_IEC_BYTE *, pBuffer1)(RTS_IEC_BYTE *, pBuffer2)(RTS_IEC_XWORD, udiCount))                         \
    X(FWD, sysmemallocdata, SysMemAllocData, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                             \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_XWORD, udiSize)(RTS_IEC_RESULT *, pResult))                    \
    X(FWD, sysmemalloccode, SysMemAllocCode, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                             \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_XWORD, udiSize)(RTS_IEC_RESULT *, pResult))                    \
    X(FWD, sysmemallocarea, SysMemAllocArea, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,                             \
      (RTS_IEC_STRING *, szComponent)(RTS_IEC_WORD, usType)(RTS_IEC_XWORD, udiSize)(RTS_IEC_RESULT *, pResult))

RTS_DECLARE_TWINS(SysMem_EXT)
RTS_DECLARE_COMPONENT(SysMem)

#endif /* SYSMEM_H */
