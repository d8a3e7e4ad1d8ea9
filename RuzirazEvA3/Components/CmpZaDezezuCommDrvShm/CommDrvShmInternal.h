/* CommDrvShmInternal.h: between the shared-memory comm driver's frame and its work. */
#ifndef COMMDRVSHMINTERNAL_H
#define COMMDRVSHMINTERNAL_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

void CommDrvShmReset(void);
RTS_RESULT CommDrvShmInit3(void);
void CommDrvShmStartThread(void);
void CommDrvShmCommCycle(void);
void CommDrvShmStopThread(void);
void CommDrvShmExit3(void);
void CommDrvShmExit2(void);

#ifdef __cplusplus
}
#endif

#endif /* COMMDRVSHMINTERNAL_H */
