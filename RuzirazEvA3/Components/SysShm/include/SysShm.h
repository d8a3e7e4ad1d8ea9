/* SysShm.h: named shared memory areas that several processes map at once, and windows onto
 * physical memory. Within one process an area opened more than once is mapped once and counted.
 *
 * Sizing: only an object that this call created is sized. An existing object keeps its size;
 * asking for another size answers 15 with the true size, so no caller can shrink an area that
 * another process uses. Size 0 on open accepts the area's size. */
#ifndef SYSSHM_H
#define SYSSHM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYSSHM_CLASS 272
#define SYSSHM_ITF 272

/* Creates or opens the area (named POSIX object when ulPhysicalAddress is 0, else a window of
   *puiSize bytes at that physical address). 0 created (or only reference of a window), 18 it
   existed (same handle, one more reference), 15 another size (*puiSize set to it), 2 null
   arguments, 16 not mappable, 17 no memory or sizing failed. */
RTS_HANDLE SysSharedMemoryCreate(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                                 RTS_RESULT *pResult);
/* As SysSharedMemoryCreate, but a named object this call creates is open to its owner alone
   (mode 0600), so that no other user's process can map it. */
RTS_HANDLE SysSharedMemoryCreateOwnerOnly(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                                          RTS_RESULT *pResult);
/* Creates a new named area and never opens an existing one: 0 created, 18 an object of that
   name exists (in this process or the system), 2 null arguments or size 0, 16, 17. */
RTS_HANDLE SysSharedMemoryCreateExclusive(const char *pszName, RTS_SIZE *puiSize, RTS_RESULT *pResult);
/* Removes the name of a named object; those who mapped it keep their mapping. 0; 16 no such
   object; 2 null or too long a name. */
RTS_RESULT SysSharedMemoryUnlink(const char *pszName);
/* Opens an existing area: 0, 2, 15 (see above), 16 no such object, 17. */
RTS_HANDLE SysSharedMemoryOpen(const char *pszName, RTS_UINTPTR ulPhysicalAddress, RTS_SIZE *puiSize,
                               RTS_RESULT *pResult);
/* Drops one reference; the last unmaps. Delete also removes the name. 0; 2 unknown handle;
   1 unmapping or removing failed (forgotten all the same). */
RTS_RESULT SysSharedMemoryClose(RTS_HANDLE hShm);
RTS_RESULT SysSharedMemoryDelete(RTS_HANDLE hShm);
void *SysSharedMemoryGetPointer(RTS_HANDLE hShm, RTS_RESULT *pResult);
/* Copies within the area: answers the bytes copied with 0; a bad handle, a null buffer or a
   range outside the area answers 0 with 2. */
RTS_SIZE SysSharedMemoryRead(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, RTS_UI8 *pbyData, RTS_SIZE uiSize,
                             RTS_RESULT *pResult);
RTS_SIZE SysSharedMemoryReadByte(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, RTS_UI8 *pbyData, RTS_SIZE uiSize,
                                 RTS_RESULT *pResult);
RTS_SIZE SysSharedMemoryWrite(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, const RTS_UI8 *pbyData, RTS_SIZE uiSize,
                              RTS_RESULT *pResult);
RTS_SIZE SysSharedMemoryWriteByte(RTS_HANDLE hShm, RTS_UINTPTR ulOffset, const RTS_UI8 *pbyData,
                                  RTS_SIZE uiSize, RTS_RESULT *pResult);

/* The reference count of an open area (-1 for an unknown handle); for tests and diagnostics. */
RTS_I32 SysSharedMemoryRefCount(RTS_HANDLE hShm);

RTS_RESULT SysSharedMemoryOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysSharedMemoryOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* Interface 272 of the instance: the base pointer, then the nine operations in this order. */
typedef struct tagISysShm
{
    IBase *pBase;
    RTS_HANDLE (*ISysSharedMemoryCreate)(const char *, RTS_UINTPTR, RTS_SIZE *, RTS_RESULT *);
    RTS_RESULT (*ISysSharedMemoryDelete)(RTS_HANDLE);
    RTS_HANDLE (*ISysSharedMemoryOpen)(const char *, RTS_UINTPTR, RTS_SIZE *, RTS_RESULT *);
    RTS_RESULT (*ISysSharedMemoryClose)(RTS_HANDLE);
    void *(*ISysSharedMemoryGetPointer)(RTS_HANDLE, RTS_RESULT *);
    RTS_SIZE (*ISysSharedMemoryRead)(RTS_HANDLE, RTS_UINTPTR, RTS_UI8 *, RTS_SIZE, RTS_RESULT *);
    RTS_SIZE (*ISysSharedMemoryReadByte)(RTS_HANDLE, RTS_UINTPTR, RTS_UI8 *, RTS_SIZE, RTS_RESULT *);
    RTS_SIZE (*ISysSharedMemoryWrite)(RTS_HANDLE, RTS_UINTPTR, const RTS_UI8 *, RTS_SIZE, RTS_RESULT *);
    RTS_SIZE (*ISysSharedMemoryWriteByte)(RTS_HANDLE, RTS_UINTPTR, const RTS_UI8 *, RTS_SIZE, RTS_RESULT *);
} ISysShm;

#ifdef __cplusplus
}
#endif

#define SysShm_ITF(X)                                                                                        \
    X(SysSharedMemoryWriteByte) X(SysSharedMemoryWrite) X(SysSharedMemoryReadByte) X(SysSharedMemoryRead)   \
    X(SysSharedMemoryGetPointer) X(SysSharedMemoryClose) X(SysSharedMemoryDelete) X(SysSharedMemoryOpen)    \
    X(SysSharedMemoryCreate)

#define SysShm_EXT(X)                                                                                        \
    X(OWN, syssharedmemorycreate, SysSharedMemoryCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                 \
      (RTS_IEC_STRING *, pszName)(RTS_IEC_XWORD, ulPhysicalAddress)(RTS_IEC_XWORD *, pulSize)                \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, syssharedmemoryopen, SysSharedMemoryOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                     \
      (RTS_IEC_STRING *, pszName)(RTS_IEC_XWORD, ulPhysicalAddress)(RTS_IEC_XWORD *, pulSize)                \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, syssharedmemoryopen2, SysSharedMemoryOpen2, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                   \
      (RTS_IEC_STRING *, pszName)(RTS_IEC_XWORD, ulPhysicalAddress)(RTS_IEC_XWORD *, pulSize)                \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syssharedmemoryclose, SysSharedMemoryClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_HANDLE, hShm))                                                                                \
    X(FWD, syssharedmemorydelete, SysSharedMemoryDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_HANDLE, hShm))                                                                                \
    X(FWD, syssharedmemorygetpointer, SysSharedMemoryGetPointer, 0, RTS_EXT_VERSION, RTS_IEC_BYTE *,         \
      (RTS_IEC_HANDLE, hShm)(RTS_IEC_RESULT *, pResult))                                                     \
    X(FWD, syssharedmemoryread, SysSharedMemoryRead, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                      \
      (RTS_IEC_HANDLE, hShm)(RTS_IEC_XWORD, ulOffset)(RTS_IEC_BYTE *, pbyData)(RTS_IEC_XWORD, ulSize)       \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syssharedmemoryreadbyte, SysSharedMemoryReadByte, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,              \
      (RTS_IEC_HANDLE, hShm)(RTS_IEC_XWORD, ulOffset)(RTS_IEC_BYTE *, pbyData)(RTS_IEC_XWORD, ulSize)       \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syssharedmemorywrite, SysSharedMemoryWrite, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                    \
      (RTS_IEC_HANDLE, hShm)(RTS_IEC_XWORD, ulOffset)(RTS_IEC_BYTE *, pbyData)(RTS_IEC_XWORD, ulSize)       \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, syssharedmemorywritebyte, SysSharedMemoryWriteByte, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,            \
      (RTS_IEC_HANDLE, hShm)(RTS_IEC_XWORD, ulOffset)(RTS_IEC_BYTE *, pbyData)(RTS_IEC_XWORD, ulSize)       \
      (RTS_IEC_RESULT *, pResult))

RTS_DECLARE_TWINS(SysShm_EXT)
RTS_DECLARE_COMPONENT(SysShm)

#endif /* SYSSHM_H */
