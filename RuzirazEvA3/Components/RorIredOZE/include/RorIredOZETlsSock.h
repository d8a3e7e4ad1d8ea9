/* RorIredOZETlsSock.h: the TLS socket class 103 of interface 304. Its socket handles are TLS
 * connections (type 1); its descriptor sets hold those handles. */
#ifndef RORIREDOZETLSSOCK_H
#define RORIREDOZETLSSOCK_H

#include "CmpFrame.h"
#include "SysSocket.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Option level of the class, its options and results. */
#define RORIREDOZE_SOL_TLS 254
#define RORIREDOZE_SO_TLS_SERVERNAME 0x2001
#define RORIREDOZE_SO_TLS_START 0x3001
#define ERR_TLS_SOCK_TYPE 1538u    /* needs (accept: forbids) a delayed-start socket */
#define ERR_TLS_SOCK_STARTED 1539u /* TLS already started */

IBase *RorIredOZETlsSockCreateInstance(CLASSID cid, RTS_RESULT *pResult);
RTS_RESULT RorIredOZETlsSockDeleteInstance(IBase *pBase);

#ifdef __cplusplus
}
#endif

#endif /* RORIREDOZETLSSOCK_H */
