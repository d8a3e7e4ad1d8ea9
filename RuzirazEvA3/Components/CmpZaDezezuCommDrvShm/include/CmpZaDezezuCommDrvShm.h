/* CmpZaDezezuCommDrvShm.h: the gateway client's comm driver over shared memory
 * ("SharedMemory"), for a gateway on the same machine. It opens the gateway's service channel
 * by name (parameter "ShmBaseName", "GWDrvSharedMemShm" by default), claims one of its ten
 * slots per connection (the slot index is the connection handle) and moves at most 10000 bytes
 * per call through two data memories per slot. It exports no functions. */
#ifndef CMPZADEZEZUCOMMDRVSHM_H
#define CMPZADEZEZUCOMMDRVSHM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The readiness report, replaceable for tests; null restores ZADezezuConnectionReady. */
typedef RTS_RESULT (*PFCOMMDRVSHM_READY)(RTS_HANDLE hDriverHandle, RTS_HANDLE hConnHandle, RTS_I32 nAction);
void CommDrvShmSetReadyCall(PFCOMMDRVSHM_READY pfReady);

#ifdef __cplusplus
}
#endif

#define CmpZaDezezuCommDrvShm_ITF(X)
#define CmpZaDezezuCommDrvShm_EXT(X)

RTS_DECLARE_COMPONENT(CmpZaDezezuCommDrvShm)

#endif /* CMPZADEZEZUCOMMDRVSHM_H */
