/* RorIredOZETlsSock.c: the TLS socket class 103. A socket handle of this class is a TLS
 * connection on a non-blocking TCP socket; type 2 shakes hands at once, type 3 starts plain and
 * switches to TLS on request. TLS waits reach the caller as 518, TLS failures as 1. */
#include "RorIredOZETlsSock.h"

#include "RorIredOZE.h"
#include "RorIredOZETls.h"
#include "SysMem.h"

#include <string.h>

/* Implements the socket interface over TLS connections. Calls that act on a connection resolve
   their handle through Conn, then either go to the raw socket in hLowLevelIO or drive the TLS
   layer, whose results MatchTlsItfErr narrows to socket results. The connection's TlsState decides
   what happens next: connect or accept begins a handshake, and later send and receive calls carry
   it on until data can flow. Nothing waits inside a handshake, so a caller repeats its call after
   ERR_SOCK_WOULDBLOCK. Select translates between sets of connections and sets of raw sockets. The
   table s_socketItf and the class definition at the end publish all this. */
#define TLS_SOCK_OWNER "RorIredOZE"

/* One instance of the class: the base record plus the interface slot that s_tlsSockItfs ties to
   s_socketItf. It holds no connection state; that lives in the TLS_CONN_STRUCT behind each socket
   handle. */
typedef struct
{
    IBase Base;
    ISysSocket2 Socket;
} CRorIredOZE;

/* Narrows a TLS result to what a socket caller understands. The three unfinished results mean
   "call again", so 1555 (ERR_TLS_WANT_READ) becomes ERR_SOCK_WOULDBLOCK, while 1552
   (ERR_TLS_CLOSED) becomes ERR_FAILED. Codes such as ERR_TLS_SOCK_TYPE would be flattened too,
   which is why they are returned without passing through here. */
static RTS_RESULT MatchTlsItfErr(RTS_RESULT r)
{
    if (r == ERR_OK)
        return ERR_OK;
    if (r == ERR_TLS_CONNECT || r == ERR_TLS_WANT_READ || r == ERR_TLS_WANT_WRITE)
        return ERR_SOCK_WOULDBLOCK;
    return ERR_FAILED;
}

/* The connection behind a handle of this class, or null with the check's result. */
static TLS_CONN_STRUCT *Conn(RTS_HANDLE hSocket, const char *pszName, RTS_I32 lMask, RTS_RESULT *pResult)
{
    RTS_RESULT r = RorIredOZECheckParameter(hSocket, pszName, lMask, TLS_TYPE_SOCKET);
    if (pResult != NULL)
        *pResult = r;
    /* The handle is the connection's address, so the cast holds only after the check has accepted
       it as a TLS socket. */
    return r == ERR_OK ? (TLS_CONN_STRUCT *)hSocket : NULL;
}

#define MASK_RUNNING RORIREDOZE_STATE_RUNNING
/* The wider mask also admits state bit 8. Closing, options, ioctl, select, shutdown and transfers
   use it, so existing connections can still be wound down there, while create, bind, listen,
   accept and connect need the running state. */
#define MASK_OPEN (RORIREDOZE_STATE_RUNNING | 8)

static RTS_HANDLE TlsSockCreate(RTS_HANDLE hISysSocket, CLASSID ClassId, SysSock_Parameter *pParameter,
                                RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_HANDLE hSocket;
    int nonBlocking = 1;
    (void)hISysSocket;
    if (RorIredOZECheckIfValidState("TlsSockCreate", MASK_RUNNING) != ERR_OK) {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    if (ClassId != SYSSOCKET_CLASS_TLS || pParameter == NULL ||
        (pParameter->ui32Type != 2 && pParameter->ui32Type != 3))
        return RTS_INVALID_HANDLE;
    hSocket = SysSockCreate(2, 1, 6, &r);
    if (RTS_HANDLE_IS_BAD(hSocket)) {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    /* The handshake and transfer code relies on the socket never blocking: only then do unfinished
       steps come back as ERR_SOCK_WOULDBLOCK instead of holding up the caller. */
    r = SysSockIoctl(hSocket, SOCKET_FIONBIO, &nonBlocking);
    if (r != ERR_OK) {
        (void)SysSockClose(hSocket);
        if (pResult != NULL)
            *pResult = r;
        return RTS_INVALID_HANDLE;
    }
    /* The type is kept in the connection, where connect, accept and the start option later read
       it. No TLS traffic happens yet. */
    return RorIredOZENewConnFromSocket(hSocket, pParameter->specific.tlsSockets.hTlsContext, pParameter->ui32Type,
                                       pResult);
}

static RTS_RESULT TlsSockClose(RTS_HANDLE hSocket)
{
    RTS_RESULT r;
    if (Conn(hSocket, "TlsSockClose", MASK_OPEN, &r) == NULL)
        return r;
    return TlsClose(hSocket);
}

/* Options at the TLS level act on the connection; those of any other level go unchanged to the raw
   socket. */
static RTS_RESULT TlsSockSetOption(RTS_HANDLE hSocket, int iLevel, int iOption, const char *pcValue, int iLen)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockSetOption", MASK_OPEN, &r);
    if (pConn == NULL)
        return r;
    if (iLevel != RORIREDOZE_SOL_TLS)
        return SysSockSetOption(pConn->hLowLevelIO, iLevel, iOption, pcValue, iLen);
    switch (iOption) {
    case RORIREDOZE_SO_TLS_SERVERNAME:
        return RorIredOZESetHostName(pConn, pcValue, iLen);
    case RORIREDOZE_SO_TLS_START:
        /* Only type 3 has a plain phase to leave; type 2 already begins its handshake in connect
           or accept. */
        if (pConn->ui32SocketType != 3)
            return ERR_TLS_SOCK_TYPE;
        if (pConn->bTlsStarted)
            return ERR_TLS_SOCK_STARTED;
        /* TlsConnect performs one step. On ERR_SOCK_WOULDBLOCK the flag stays 0, so the option can
           be set again to continue; once a call has returned ERR_OK, a repeat gets
           ERR_TLS_SOCK_STARTED. */
        r = MatchTlsItfErr(TlsConnect(hSocket));
        if (r == ERR_OK)
            pConn->bTlsStarted = 1;
        return r;
    default:
        return ERR_FAILED;
    }
}

static RTS_RESULT TlsSockGetOption(RTS_HANDLE hSocket, int iLevel, int iOption, char *pcValue, int *piLen)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockGetOption", MASK_OPEN, &r);
    size_t n;
    if (pConn == NULL)
        return r;
    if (iLevel != RORIREDOZE_SOL_TLS)
        return SysSockGetOption(pConn->hLowLevelIO, iLevel, iOption, pcValue, piLen);
    switch (iOption) {
    case RORIREDOZE_SO_TLS_SERVERNAME:
        /* At least one byte of room is needed for the terminating zero, so a length of 0 is
           refused before the subtraction below could wrap around. */
        if (pcValue == NULL || piLen == NULL || *piLen <= 0)
            return ERR_PARAMETER;
        if (pConn->hostname == NULL)
            return ERR_FAILED;
        /* A name that does not fit is cut, but the length reported is always the full one with its
           zero. For "example.com" and *piLen of 5, four characters and a zero are written and
           *piLen becomes 12, so the caller can see the cut and ask again with a larger buffer. */
        n = strnlen(pConn->hostname, (size_t)*piLen - 1);
        memcpy(pcValue, pConn->hostname, n);
        pcValue[n] = '\0';
        *piLen = (int)strlen(pConn->hostname) + 1;
        return ERR_OK;
    case RORIREDOZE_SO_TLS_START:
        if (pConn->ui32SocketType != 3)
            return ERR_TLS_SOCK_TYPE;
        /* The answer is the result code itself; pcValue and piLen are neither read nor written for
           this option. */
        return pConn->bTlsStarted ? ERR_OK : ERR_FAILED;
    default:
        return ERR_FAILED;
    }
}

static RTS_RESULT TlsSockBind(RTS_HANDLE hSocket, SOCKADDRESS *pAddr, int iSize)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockBind", MASK_RUNNING, &r);
    return pConn == NULL ? r : SysSockBind(pConn->hLowLevelIO, pAddr, iSize);
}

static RTS_RESULT TlsSockListen(RTS_HANDLE hSocket, int iMax)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockListen", MASK_RUNNING, &r);
    return pConn == NULL ? r : SysSockListen(pConn->hLowLevelIO, iMax);
}

static RTS_RESULT TlsSockIoctl(RTS_HANDLE hSocket, int iCommand, int *piParameter)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockIoctl", MASK_OPEN, &r);
    return pConn == NULL ? r : SysSockIoctl(pConn->hLowLevelIO, iCommand, piParameter);
}

/* Accepts a TCP connection, wraps it with the listener's context and type, and takes the first
   step of the server handshake. A valid handle may therefore come with ERR_SOCK_WOULDBLOCK; the
   caller keeps it and lets later send or receive calls finish the handshake. */
static RTS_HANDLE TlsSockAccept(RTS_HANDLE hISysSocket, CLASSID ClassId, RTS_HANDLE hSocket, SOCKADDRESS *pAddr,
                                int *piSize, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pListen = Conn(hSocket, "TlsSockAccept", MASK_RUNNING, &r);
    RTS_HANDLE hNew, hConn;
    int nonBlocking = 1;
    (void)hISysSocket;
    (void)ClassId;
    if (pListen == NULL)
        goto fail;
    /* A type 3 connection would need a plain phase on the server side, but accepting starts the
       handshake at once, so such listeners are refused before a client is taken from the queue. */
    if (pListen->ui32SocketType == 3) {
        r = ERR_TLS_SOCK_TYPE;
        goto fail;
    }
    hNew = SysSockAccept(pListen->hLowLevelIO, pAddr, piSize, &r);
    if (RTS_HANDLE_IS_BAD(hNew))
        goto fail;
    /* The accepted socket is set to non-blocking explicitly rather than relying on it to inherit
       the listener's mode. */
    r = SysSockIoctl(hNew, SOCKET_FIONBIO, &nonBlocking);
    if (r != ERR_OK) {
        (void)SysSockClose(hNew);
        goto fail;
    }
    hConn = RorIredOZENewConnFromSocket(hNew, (RTS_HANDLE)pListen->pCtx, pListen->ui32SocketType, &r);
    if (RTS_HANDLE_IS_BAD(hConn))
        goto fail;
    r = MatchTlsItfErr(TlsAccept(hConn));
    /* Only a real failure discards the connection; an unfinished handshake is the normal case on a
       non-blocking socket. */
    if (r == ERR_FAILED) {
        (void)TlsClose(hConn);
        goto fail;
    }
    if (pResult != NULL)
        *pResult = r;
    return hConn;
fail:
    if (pResult != NULL)
        *pResult = r;
    return RTS_INVALID_HANDLE;
}

/* Meant to be called repeatedly: first until the TCP connection stands, then, for type 2, until
   the handshake is done. A type 3 connection stops at the plain state and succeeds without any
   TLS. */
static RTS_RESULT TlsSockConnect(RTS_HANDLE hSocket, SOCKADDRESS *pAddr, int iSize)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockConnect", MASK_RUNNING, &r);
    if (pConn == NULL)
        return r;
    if (pConn->TlsState == TLS_STATE_NEW) {
        r = SysSockConnect(pConn->hLowLevelIO, pAddr, iSize);
        /* While TCP is still connecting, the result goes straight back and the state stays
           TLS_STATE_NEW, so the next call tries the socket again. By then the socket may report
           that it is already connected, which counts as success here. */
        if (r != ERR_OK && r != ERR_SOCK_ISCONNECTED)
            return r;
        if (pConn->ui32SocketType == 3) {
            pConn->TlsState = TLS_STATE_PLAIN;
            return ERR_OK;
        }
    }
    /* A repeated connect on a type 3 socket that has left the new state changes nothing; the
       switch to TLS belongs to RORIREDOZE_SO_TLS_START. */
    if (pConn->ui32SocketType == 3)
        return ERR_OK;
    return MatchTlsItfErr(TlsConnect(hSocket));
}

static RTS_RESULT TlsSockShutdown(RTS_HANDLE hSocket, int iHow)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockShutdown", MASK_OPEN, &r);
    (void)iHow;
    if (pConn == NULL)
        return r;
    /* Shutdown has two stages: TLS is closed first, and only a call made after the state has
       reached TLS_STATE_SHUT_DOWN shuts the TCP socket. The direction asked for in iHow plays no
       part in either. */
    if (pConn->TlsState == TLS_STATE_SHUT_DOWN)
        return SysSockShutdown(pConn->hLowLevelIO, 2);
    r = TlsShutdown(hSocket);
    /* ERR_TLS_CONNECT is passed on as it is, where MatchTlsItfErr would make it
       ERR_SOCK_WOULDBLOCK. Other results, the two want codes included, become ERR_FAILED. */
    return r == ERR_OK || r == ERR_TLS_CONNECT ? r : ERR_FAILED;
}

static int TlsSockFdIsset(RTS_HANDLE hSocket, SOCKET_FD_SET *pSet)
{
    if (Conn(hSocket, "TlsSockFdIsset", MASK_OPEN, NULL) == NULL)
        return 0;
    /* Callers' sets hold connection handles, not raw sockets, so hSocket itself is looked up.
       TlsSockSelect does the translation and puts connection handles back. */
    return SysSockFdIsset(hSocket, pSet);
}

static RTS_RESULT TlsSockFdInit(RTS_HANDLE hSocket, SOCKET_FD_SET *pSet)
{
    RTS_RESULT r;
    if (Conn(hSocket, "TlsSockFdInit", MASK_OPEN, &r) == NULL)
        return r;
    return SysSockFdInit(hSocket, pSet);
}

/* One step of a running handshake, or the transfer itself. */
static RTS_INTPTR Transfer(RTS_HANDLE hSocket, char *pRecv, const char *pSend, int iSize, int iFlags,
                           RTS_RESULT *pResult)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockRecv", MASK_OPEN, &r);
    RTS_INTPTR n = 0;
    /* Exactly one of the two pointers is meant to be set, and pRecv decides the direction. If both
       are null, the check further down refuses the transfer. */
    const void *pBuffer = pRecv != NULL ? (const void *)pRecv : (const void *)pSend;
    if (pConn == NULL)
        goto out;
    /* A handshake in progress takes precedence over the transfer, even before the buffer is
       checked. Such a call moves no data: it returns 0 bytes even when its step completes the
       handshake with ERR_OK, so the caller must call again to send or receive. */
    if (pConn->TlsState == TLS_STATE_SERVER_HANDSHAKE || pConn->TlsState == TLS_STATE_CLIENT_HANDSHAKE) {
        r = MatchTlsItfErr(pConn->TlsState == TLS_STATE_SERVER_HANDSHAKE ? TlsAccept(hSocket) : TlsConnect(hSocket));
    } else if (pBuffer == NULL || iSize <= 0) {
        r = ERR_FAILED;
    } else if (pConn->TlsState == TLS_STATE_ESTABLISHED) {
        if (pRecv != NULL)
            n = (iFlags & SOCKET_MSG_PEEK) ? RorIredOZEPeek(hSocket, pRecv, iSize, &r)
                                           : TlsRead(hSocket, pRecv, iSize, &r);
        else
            n = TlsWrite(hSocket, pSend, iSize, &r);
        /* Renegotiation or a partial record can make either direction want a read or a write, so
           transfers need the same mapping as handshakes. The plain branch below skips it because
           its results already come from the socket layer. */
        r = MatchTlsItfErr(r);
    } else if (pConn->TlsState == TLS_STATE_PLAIN) {
        n = pRecv != NULL ? SysSockRecv(pConn->hLowLevelIO, pRecv, iSize, 0, &r)
                          : SysSockSend(pConn->hLowLevelIO, pSend, iSize, 0, &r);
    } else {
        /* States without a transfer, such as a connection not yet connected or already shut down,
           end here. */
        r = ERR_FAILED;
    }
out:
    if (pResult != NULL)
        *pResult = r;
    return n;
}

static RTS_INTPTR TlsSockRecv(RTS_HANDLE hSocket, char *pBuffer, int iSize, int iFlags, RTS_RESULT *pResult)
{
    return Transfer(hSocket, pBuffer, NULL, iSize, iFlags, pResult);
}

static RTS_INTPTR TlsSockSend(RTS_HANDLE hSocket, const char *pData, int iSize, int iFlags, RTS_RESULT *pResult)
{
    (void)iFlags;
    return Transfer(hSocket, NULL, pData, iSize, 0, pResult);
}

/* Datagram calls have no meaning on a TLS stream; this one and TlsSockSendTo report
   ERR_NOTIMPLEMENTED and 0 bytes without looking at the handle. */
static RTS_INTPTR TlsSockRecvFrom(RTS_HANDLE hSocket, char *pBuffer, int iSize, int iFlags, SOCKADDRESS *pAddr,
                                  int iAddrSize, RTS_RESULT *pResult)
{
    (void)hSocket, (void)pBuffer, (void)iSize, (void)iFlags, (void)pAddr, (void)iAddrSize;
    if (pResult != NULL)
        *pResult = ERR_NOTIMPLEMENTED;
    return 0;
}

static RTS_INTPTR TlsSockSendTo(RTS_HANDLE hSocket, const char *pData, int iSize, int iFlags, SOCKADDRESS *pAddr,
                                int iAddrSize, RTS_RESULT *pResult)
{
    (void)hSocket, (void)pData, (void)iSize, (void)iFlags, (void)pAddr, (void)iAddrSize;
    if (pResult != NULL)
        *pResult = ERR_NOTIMPLEMENTED;
    return 0;
}

static RTS_RESULT TlsSockGetPeerName(RTS_HANDLE hSocket, SOCKADDRESS *pAddr, int *piSize)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockGetPeerName", MASK_RUNNING, &r);
    return pConn == NULL ? r : SysSockGetPeerName(pConn->hLowLevelIO, pAddr, piSize);
}

static RTS_RESULT TlsSockGetSockName(RTS_HANDLE hSocket, SOCKADDRESS *pAddr, int *piSize)
{
    RTS_RESULT r;
    TLS_CONN_STRUCT *pConn = Conn(hSocket, "TlsSockGetSockName", MASK_RUNNING, &r);
    return pConn == NULL ? r : SysSockGetSockName(pConn->hLowLevelIO, pAddr, piSize);
}

/* Answers from the handle's value alone, without Conn, so it works in any component state. */
static CLASSID TlsSockGetClassId(RTS_HANDLE hSocket, RTS_RESULT *pResult)
{
    RTS_RESULT r = RTS_HANDLE_IS_BAD(hSocket) ? ERR_PARAMETER : ERR_OK;
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? SYSSOCKET_CLASS_TLS : 0;
}

/* The sockets of a set of connections; 2 for an entry that is not a TLS socket. Connections
   with decrypted data waiting are counted into pPending. */
static RTS_RESULT ToSocketSet(SOCKET_FD_SET *pTls, SOCKET_FD_SET *pSock, int *pPending)
{
    /* The target set is emptied even when pTls is null, so the caller's local set is never left
       uninitialised after a successful call. */
    RTS_UI32 i;
    (void)SysSockFdZero(pSock);
    if (pTls == NULL)
        return ERR_OK;
    /* The second bound keeps a count set too high by the caller from reading past fd_array. */
    for (i = 0; i < pTls->fd_count && i < SOCKET_FD_SETSIZE; i++) {
        TLS_CONN_STRUCT *pConn;
        if (pTls->fd_array[i] == RTS_INVALID_HANDLE)
            continue;
        /* One bad entry rejects the whole set, so FromSocketSet can later use the surviving
           entries without checking them again. */
        if (RorIredOZECheckParameter(pTls->fd_array[i], "TlsSockSelect", MASK_OPEN, TLS_TYPE_SOCKET) != ERR_OK)
            return ERR_PARAMETER;
        pConn = (TLS_CONN_STRUCT *)pTls->fd_array[i];
        (void)SysSockFdInit(pConn->hLowLevelIO, pSock);
        /* Only the read set passes a counter, because decrypted data makes a connection readable
           but says nothing about writing. */
        if (pPending != NULL && RorIredOZEPending(pConn) > 0)
            (*pPending)++;
    }
    return ERR_OK;
}

/* Keeps the connections whose socket the socket layer left in its set, in the set's order, and
   for reading also those with decrypted data waiting. */
static int FromSocketSet(SOCKET_FD_SET *pTls, SOCKET_FD_SET *pSock, int bRead)
{
    /* The result is built aside because pTls is still being read. It cannot overflow, as it takes
       at most one entry for each one visited. */
    SOCKET_FD_SET found;
    RTS_UI32 i;
    if (pTls == NULL)
        return 0;
    found.fd_count = 0;
    for (i = 0; i < pTls->fd_count && i < SOCKET_FD_SETSIZE; i++) {
        TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)pTls->fd_array[i];
        if (pTls->fd_array[i] == RTS_INVALID_HANDLE)
            continue;
        if ((pSock != NULL && SysSockFdIsset(pConn->hLowLevelIO, pSock)) || (bRead && RorIredOZEPending(pConn) > 0))
            found.fd_array[found.fd_count++] = pTls->fd_array[i];
    }
    *pTls = found;
    return (int)found.fd_count;
}

/* Translates the three sets to raw sockets, waits on those, then reduces the caller's sets to the
   connections that are ready. The raw socket alone is not enough: OpenSSL may already have read
   and decrypted bytes, leaving the socket quiet although a receive would succeed at once. */
static RTS_RESULT TlsSockSelect(RTS_HANDLE hSocket, int iWidth, SOCKET_FD_SET *fdRead, SOCKET_FD_SET *fdWrite,
                                SOCKET_FD_SET *fdExcept, SOCKET_TIMEVAL *ptvTimeout, int *pnReady)
{
    SOCKET_FD_SET sr, sw, se;
    SOCKET_TIMEVAL now = {0, 0};
    int pending = 0;
    int n;
    RTS_RESULT r;
    (void)hSocket;
    if (RorIredOZECheckIfValidState("TlsSockSelect", MASK_OPEN) != ERR_OK)
        return ERR_FAILED;
    if (fdRead == NULL && fdWrite == NULL && fdExcept == NULL)
        return ERR_PARAMETER;
    r = ToSocketSet(fdRead, &sr, &pending);
    if (r == ERR_OK)
        r = ToSocketSet(fdWrite, &sw, NULL);
    if (r == ERR_OK)
        r = ToSocketSet(fdExcept, &se, NULL);
    if (r == ERR_OK) {
        /* Data OpenSSL has already decrypted makes its connection readable now: don't wait. */
        r = SysSockSelect(iWidth, fdRead != NULL ? &sr : NULL, fdWrite != NULL ? &sw : NULL,
                          fdExcept != NULL ? &se : NULL, pending > 0 ? &now : ptvTimeout, pnReady);
        /* With pending data a timeout is no failure. The raw sets are emptied so that no leftover
           entry counts as ready, and FromSocketSet then finds the pending connections by itself.
           One such connection in fdRead and nothing else gives a count of 1. */
        if (r == ERR_SOCK_TIMEDOUT && pending > 0) {
            (void)SysSockFdZero(&sr);
            (void)SysSockFdZero(&sw);
            (void)SysSockFdZero(&se);
            r = ERR_OK;
        }
    }
    if (r != ERR_OK) {
        /* After a failure or a plain timeout the sets are empty, so a caller that tests them
           anyway finds nothing ready. */
        if (fdRead != NULL)
            fdRead->fd_count = 0;
        if (fdWrite != NULL)
            fdWrite->fd_count = 0;
        if (fdExcept != NULL)
            fdExcept->fd_count = 0;
        return r;
    }
    /* The count is recomputed, since the socket layer knows nothing of pending data. A connection
       ready in two sets counts twice. */
    n = FromSocketSet(fdRead, &sr, 1);
    n += FromSocketSet(fdWrite, &sw, 0);
    n += FromSocketSet(fdExcept, &se, 0);
    if (pnReady != NULL)
        *pnReady = n;
    return ERR_OK;
}

/* The socket layer's entry points for this class. The signatures must match ISysSocket2, and a
   member left out of this list would be null. */
static const ISysSocket2 s_socketItf = {
    .ISysSock2Create = TlsSockCreate,
    .ISysSock2Close = TlsSockClose,
    .ISysSock2SetOption = TlsSockSetOption,
    .ISysSock2GetOption = TlsSockGetOption,
    .ISysSock2Bind = TlsSockBind,
    .ISysSock2Listen = TlsSockListen,
    .ISysSock2Accept = TlsSockAccept,
    .ISysSock2Connect = TlsSockConnect,
    .ISysSock2Select = TlsSockSelect,
    .ISysSock2Shutdown = TlsSockShutdown,
    .ISysSock2Ioctl = TlsSockIoctl,
    .ISysSock2FdIsset = TlsSockFdIsset,
    .ISysSock2FdInit = TlsSockFdInit,
    .ISysSock2Recv = TlsSockRecv,
    .ISysSock2Send = TlsSockSend,
    .ISysSock2RecvFrom = TlsSockRecvFrom,
    .ISysSock2SendTo = TlsSockSendTo,
    .ISysSock2GetPeerName = TlsSockGetPeerName,
    .ISysSock2GetSockName = TlsSockGetSockName,
    .ISysSock2GetClassId = TlsSockGetClassId,
};

static const RTS_CLASS_ITF s_tlsSockItfs[] = {
    RTS_CLASS_ITF(CRorIredOZE, Socket, SYSSOCKET_ITF2, &s_socketItf),
};

static IBase *AllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    IBase *p = SysMemAllocInstance(pClass, pResult);
    /* No socket handle belongs to a fresh instance, so hInstance starts as the invalid handle. A
       failed allocation returns null with the result set by the allocator. */
    if (p != NULL)
        p->hInstance = RTS_INVALID_HANDLE;
    return p;
}

/* The macro supplies TlsSockCreateInstance and TlsSockDeleteInstance, which the two functions
   below export under the component's name. An instance starts with one reference. */
RTS_CLASS_DEFINE(TlsSock, .classId = SYSSOCKET_CLASS_TLS, .instanceSize = sizeof(CRorIredOZE),
                 .pszOwner = TLS_SOCK_OWNER, RTS_CLASS_ITFS(s_tlsSockItfs), .iInitialRefs = 1,
                 .unknownResult = ERR_NOT_SUPPORTED, .nullDeleteResult = ERR_PARAMETER,
                 .pfAlloc = AllocInstance, .pfFree = SysMemFreeInstance)

IBase *RorIredOZETlsSockCreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    return TlsSockCreateInstance(cid, pResult);
}

RTS_RESULT RorIredOZETlsSockDeleteInstance(IBase *pBase)
{
    return TlsSockDeleteInstance(pBase);
}
