/* CmpZaDezezuCommDrvTcp.h: the gateway client's comm driver over TCP ("TCP/IP"). It registers
 * with the gateway client at CH_INIT3; every connection is a non-blocking socket whose handle
 * is the connection handle. Host names are resolved in a short-lived task per connect, the
 * connect advances in the communication cycle, and one thread reports readiness. It exports
 * no functions. */
#ifndef CMPZADEZEZUCOMMDRVTCP_H
#define CMPZADEZEZUCOMMDRVTCP_H

#include "CmpFrame.h"
#include "SysSocket.h"
#include "SysTask.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaceable calls, for tests; null restores the system's. */
typedef RTS_RESULT (*PFCOMMDRVTCP_HOSTLOOKUP)(char *pszHostName, SOCK_HOSTENT *pHost);
typedef RTS_HANDLE (*PFCOMMDRVTCP_TASKCREATE)(const char *pszTaskName, const char *pszTaskGroup,
                                              PFSYS_TASK_FUNCTION pFunction, void *pParam, RTS_UI32 ulPriority,
                                              RTS_UI32 ulInterval, RTS_UI32 ulStackSize,
                                              PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler, RTS_RESULT *pResult);
void CommDrvTcpSetHostLookup(PFCOMMDRVTCP_HOSTLOOKUP pfLookup);
void CommDrvTcpSetTaskCreate(PFCOMMDRVTCP_TASKCREATE pfCreate);

#ifdef __cplusplus
}
#endif

#define CmpZaDezezuCommDrvTcp_ITF(X)
#define CmpZaDezezuCommDrvTcp_EXT(X)

RTS_DECLARE_COMPONENT(CmpZaDezezuCommDrvTcp)

#endif /* CMPZADEZEZUCOMMDRVTCP_H */
