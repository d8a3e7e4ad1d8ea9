/* CommDrvTcpInternal.h: between the TCP comm driver's frame and its work, and its growable
 * socket lists, reachable for tests. */
#ifndef COMMDRVTCPINTERNAL_H
#define COMMDRVTCPINTERNAL_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The work behind the hooks. */
void CommDrvTcpReset(void);
RTS_RESULT CommDrvTcpInit3(void);
void CommDrvTcpInitComm(void);
void CommDrvTcpCommCycle(void);
void CommDrvTcpExitComm(void);
void CommDrvTcpExit3(void);

typedef struct tagSOCKETLIST
{
    RTS_I32 nCount;
    RTS_I32 nAllocated;
    RTS_HANDLE *phSocketList;
} SOCKETLIST;

/* 0 added or already there; 6 when the capacity would leave the signed 32-bit range, 17 no memory. */
RTS_RESULT CommDrvTcpListAdd(SOCKETLIST *pList, RTS_HANDLE hSocket);
/* 0 removed (the last entry takes its place); 16 not in the list. */
RTS_RESULT CommDrvTcpListRemove(SOCKETLIST *pList, RTS_HANDLE hSocket);
int CommDrvTcpListHas(const SOCKETLIST *pList, RTS_HANDLE hSocket);
/* Frees the array without closing anything. */
void CommDrvTcpListFree(SOCKETLIST *pList);

/* Connection sockets the driver holds now. */
int CommDrvTcpValidSocketCount(void);
/* Pending connects, and how many of them have their address (or their result). */
int CommDrvTcpPendingConnects(int *pnResolved);
/* Whether the thread waits on the socket, or has it to take over, for reading and writing. */
void CommDrvTcpWatched(RTS_HANDLE hSocket, int *pbRead, int *pbWrite);

#ifdef __cplusplus
}
#endif

#endif /* COMMDRVTCPINTERNAL_H */
