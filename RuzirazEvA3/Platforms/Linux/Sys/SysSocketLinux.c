/* SysSocketLinux.c: the runtime's socket operations over Linux BSD sockets (IPv4). */
#define _GNU_SOURCE
#include "SysSocket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

/* Translates runtime handles, addresses, options and flags to their Linux forms, makes the system
   call, and turns the outcome into a runtime result code. A handle is the descriptor number itself
   cast to pointer size, so no table stands between the two and the caller owns the descriptor
   until SysSockClose. Addresses pass through ToOs and FromOs, option numbers through MapOption,
   and errno through SysSockErrnoToResult or DatagramFailure, or it is folded into ERR_FAILED. The
   wait in SysSockSelect also drives SysSockPing. The only state kept here is the per-thread
   storage behind host lookups, which a later lookup on the same thread overwrites. */
#define ADDR_LEN ((socklen_t)sizeof(struct sockaddr_in))

/* Lets callers pass NULL for pResult when they don't want the code; functions that return a handle
   or a byte count report through here. */
static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* NULL is the same value as descriptor 0, so 0 can never be a usable handle. SysSockCreate and
   SysSockCreatePair move their sockets off 0 for this reason. */
static int Bad(RTS_HANDLE h)
{
    return h == RTS_INVALID_HANDLE || h == NULL;
}

static int Fd(RTS_HANDLE h)
{
    return (int)(RTS_INTPTR)h;
}

/* Reads only its argument, so callers must pass errno before another call can change it. Several
   errno values share one result: a non-blocking connect that has started (EINPROGRESS) and a
   receive with nothing queued (EAGAIN) both give ERR_SOCK_WOULDBLOCK. Values not listed, such as
   EPIPE, become ERR_FAILED. */
RTS_RESULT SysSockErrnoToResult(int iErrno)
{
    switch (iErrno) {
    case EINVAL:
    case EOPNOTSUPP:
        return ERR_PARAMETER;
    case ENOMEM:
    case ENOBUFS:
        return ERR_NOBUFFER;
    case EBADF:
    case ENOTSOCK:
        return ERR_SOCK_NOTSOCKET;
    case EPROTOTYPE:
    case EPROTONOSUPPORT:
        return ERR_SOCK_PROTOTYPE;
    case EINTR:
    case EAGAIN:
    case EALREADY:
    case EINPROGRESS:
        return ERR_SOCK_WOULDBLOCK;
    case EADDRINUSE:
        return ERR_SOCK_ADDRINUSE;
    case EADDRNOTAVAIL:
        return ERR_SOCK_ADDRNOTAVAILABLE;
    case EDESTADDRREQ:
    case ECONNREFUSED:
        return ERR_SOCK_CONNREFUSED;
    case ETIMEDOUT:
        return ERR_SOCK_TIMEDOUT;
    case EHOSTUNREACH:
        return ERR_SOCK_HOSTUNREACHABLE;
    case EISCONN:
        return ERR_SOCK_ISCONNECTED;
    case ENOTCONN:
        return ERR_SOCK_NOTCONNECTED;
    case ESHUTDOWN:
        return ERR_SOCK_SHUTDOWN;
    case EMSGSIZE:
        return ERR_SOCK_MSGSIZE;
    default:
        return ERR_FAILED;
    }
}

/* Port and address are copied without swapping bytes, so the caller must already hold them in
   network order. Only the low byte of the family is kept: 0x0102 would become 2. */
static void ToOs(const SOCKADDRESS *a, struct sockaddr_in *o)
{
    memset(o, 0, sizeof *o);
    o->sin_family = (sa_family_t)(a->sin_family & 0xFF);
    o->sin_port = a->sin_port;
    o->sin_addr.s_addr = a->sin_addr.S_un.S_addr;
    memcpy(o->sin_zero, a->sin_zero, sizeof o->sin_zero);
}

/* The reverse of ToOs; port and address stay in network order for the caller. */
static void FromOs(const struct sockaddr_in *o, SOCKADDRESS *a)
{
    memset(a, 0, sizeof *a);
    a->sin_family = (RTS_I16)o->sin_family;
    a->sin_port = o->sin_port;
    a->sin_addr.S_un.S_addr = o->sin_addr.s_addr;
    memcpy(a->sin_zero, o->sin_zero, sizeof a->sin_zero);
}

RTS_HANDLE SysSockCreate(int iAddressFamily, int iType, int iProtocol, RTS_RESULT *pResult)
{
    /* Limits the type to the plain socket kinds, 1 (SOCK_STREAM) to 5 (SOCK_SEQPACKET), so a
       caller can't slip in flag bits that Linux accepts in the same argument. */
    if (iType < 1 || iType > 5) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    /* SOCK_CLOEXEC keeps the descriptor from leaking into programs the process later executes. */
    int fd = socket(iAddressFamily, iType | SOCK_CLOEXEC, iProtocol);
    if (fd == 0) {
        /* Descriptor 0 means "no socket" to callers. */
        int fd2 = socket(iAddressFamily, iType | SOCK_CLOEXEC, iProtocol);
        /* Closing must wait until the second socket exists: the kernel hands out the lowest free
           number, so closing first would yield 0 again. If the second call failed, fd becomes
           negative and the check below reports it. */
        close(0);
        fd = fd2;
    }
    if (fd < 0) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)(RTS_INTPTR)fd;
}

/* Gives two connected local stream sockets. Both outputs are set to RTS_INVALID_HANDLE before the
   system call, so after a failure there the caller never holds a stale handle. */
RTS_RESULT SysSockCreatePair(RTS_HANDLE *phSocket1, RTS_HANDLE *phSocket2)
{
    int fds[2];
    if (phSocket1 == NULL || phSocket2 == NULL)
        return ERR_PARAMETER;
    *phSocket1 = RTS_INVALID_HANDLE;
    *phSocket2 = RTS_INVALID_HANDLE;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return ERR_FAILED;
    for (int i = 0; i < 2; i++) {
        if (fds[i] == 0) {
            /* Descriptor 0 means "no socket" to callers. */
            int fd = fcntl(0, F_DUPFD_CLOEXEC, 1);
            /* The duplicate refers to the same socket and was asked for at number 1 or above, so
               closing 0 loses nothing. A failed duplicate leaves -1 in fds[i], which the check
               after the loop catches. */
            close(0);
            fds[i] = fd;
        }
    }
    /* Either both ends are handed out or neither: if one was lost, the surviving one is closed
       here so it doesn't leak. */
    if (fds[0] < 0 || fds[1] < 0) {
        if (fds[0] >= 0)
            close(fds[0]);
        if (fds[1] >= 0)
            close(fds[1]);
        return ERR_FAILED;
    }
    *phSocket1 = (RTS_HANDLE)(RTS_INTPTR)fds[0];
    *phSocket2 = (RTS_HANDLE)(RTS_INTPTR)fds[1];
    return ERR_OK;
}

RTS_RESULT SysSockClose(RTS_HANDLE hSocket)
{
    if (Bad(hSocket))
        return ERR_PARAMETER;
    return close(Fd(hSocket)) == 0 ? ERR_OK : ERR_FAILED;
}

/* The runtime's level and option to Linux's; 24 when there is none. */
static RTS_RESULT MapOption(int *piLevel, int *piOption)
{
    /* Left is the number the runtime uses, right the Linux constant. The numbers differ, so
       passing one through unmapped would set some other option or fail. */
    static const struct { int rts, os; } opts[] = {
        {0x1, SO_DEBUG}, {0x2, SO_ACCEPTCONN}, {0x4, SO_REUSEADDR}, {0x8, SO_KEEPALIVE}, {0x10, SO_DONTROUTE},
        {0x20, SO_BROADCAST}, {0x80, SO_LINGER}, {0x100, SO_OOBINLINE}, {0x1001, SO_SNDBUF}, {0x1002, SO_RCVBUF},
        {0x1003, SO_SNDLOWAT}, {0x1004, SO_RCVLOWAT}, {0x1005, SO_SNDTIMEO}, {0x1006, SO_RCVTIMEO},
        {0x1007, SO_ERROR}, {0x1008, SO_TYPE},
    };
    if (*piLevel == SOCKET_IPPROTO_IP) {
        static const int ip[] = {IP_MULTICAST_IF, IP_MULTICAST_TTL, IP_MULTICAST_LOOP, IP_ADD_MEMBERSHIP,
                                 IP_DROP_MEMBERSHIP, IP_MTU_DISCOVER};
        /* Options 9 to 14 index the array by option minus 9: 9 gives IP_MULTICAST_IF, 12 gives
           IP_ADD_MEMBERSHIP and 14 gives IP_MTU_DISCOVER. A new entry must keep this order. */
        if (*piOption >= 9 && *piOption <= 14) {
            *piOption = ip[*piOption - 9];
            return ERR_OK;
        }
    } else if (*piLevel == SOCKET_IPPROTO_TCP) {
        /* These two are passed on with level and option unchanged. */
        if (*piOption == SOCKET_TCP_NODELAY || *piOption == SOCKET_TCP_MAXSEG)
            return ERR_OK;
    } else if (*piLevel == SOCKET_SOL) {
        *piLevel = SOL_SOCKET;
    } else {
        return ERR_NOT_SUPPORTED;
    }
    for (size_t i = 0; i < sizeof opts / sizeof opts[0]; i++) {
        if (opts[i].rts == *piOption) {
            *piOption = opts[i].os;
            return ERR_OK;
        }
    }
    return ERR_NOT_SUPPORTED;
}

/* Turns keepalive on or off first, and only that step decides the return value. Each tuning value
   is applied only when keepalive is on and the value is nonzero; zero leaves the system's setting
   alone. A failed tuning step shows up as 1 in its own result field, so the caller must look there
   as well. These fields are written into the caller's option buffer, which must therefore be
   writable. */
static RTS_RESULT SetKeepAlive(int fd, int level, int option, RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE *k)
{
    int on = (int)k->bOn;
    if (setsockopt(fd, level, option, &on, sizeof on) != 0)
        return ERR_FAILED;
    if (on) {
        int v;
        if (k->probes != 0) {
            v = (int)k->probes;
            k->probesResult = setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &v, sizeof v) != 0;
        }
        if (k->timeout != 0) {
            /* The runtime counts in milliseconds and Linux in whole seconds, so the remainder is
               dropped: 7500 becomes 7. The interval below is treated the same way. */
            v = (int)(k->timeout / 1000);
            k->timeoutResult = setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &v, sizeof v) != 0;
        }
        if (k->interval != 0) {
            v = (int)(k->interval / 1000);
            k->intervalResult = setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &v, sizeof v) != 0;
        }
    }
    return ERR_OK;
}

RTS_RESULT SysSockSetOption(RTS_HANDLE hSocket, int iLevel, int iOption, const char *pcOptionValue, int iOptionLen)
{
    if (Bad(hSocket) || pcOptionValue == NULL)
        return ERR_PARAMETER;
    int fd = Fd(hSocket);
    /* A set top bit marks a level that is already in Linux numbering. The bit is stripped and the
       option goes through unmapped: 0x80000006 becomes 6, which is IPPROTO_TCP. */
    if (iLevel < 0) {
        int level = (int)((unsigned)iLevel & 0x7FFFFFFFu);
        return setsockopt(fd, level, iOption, pcOptionValue, (socklen_t)iOptionLen) == 0 ? ERR_OK : ERR_FAILED;
    }
    RTS_RESULT r = MapOption(&iLevel, &iOption);
    if (r != ERR_OK)
        return r;
    /* Comes after MapOption, so the comparisons here use Linux constants rather than the
       runtime's. */
    if (iLevel == IPPROTO_IP && iOption == IP_MTU_DISCOVER) {
        int v;
        if (iOptionLen != 4)
            return ERR_PARAMETER;
        memcpy(&v, pcOptionValue, 4);
        /* The runtime treats this as an on/off switch while Linux has several modes: nonzero
           forces the don't-fragment behaviour, zero turns path MTU discovery off. */
        v = v != 0 ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
        return setsockopt(fd, iLevel, iOption, &v, sizeof v) == 0 ? ERR_OK : ERR_FAILED;
    }
    /* The runtime's linger fields are 16 bits wide and Linux's are ints, so the structure has to
       be rebuilt field by field; passing the caller's bytes straight on would be misread. */
    if (iLevel == SOL_SOCKET && iOption == SO_LINGER) {
        SOCKOPT_LINGER l;
        struct linger ol;
        memcpy(&l, pcOptionValue, sizeof l);
        ol.l_onoff = l.l_onoff;
        ol.l_linger = l.l_linger;
        return setsockopt(fd, iLevel, iOption, &ol, sizeof ol) == 0 ? ERR_OK : ERR_FAILED;
    }
    /* The length alone tells the extended structure from a plain integer flag; any other length
       falls through to the direct call below. */
    if (iLevel == SOL_SOCKET && iOption == SO_KEEPALIVE && iOptionLen == (int)sizeof(RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE))
        return SetKeepAlive(fd, iLevel, iOption, (RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE *)(void *)pcOptionValue);
    return setsockopt(fd, iLevel, iOption, pcOptionValue, (socklen_t)iOptionLen) == 0 ? ERR_OK : ERR_FAILED;
}

/* On input *piOptionLen is the room in the caller's buffer, on output the bytes written. The
   special cases mirror those in SysSockSetOption, so a change to one conversion needs its
   counterpart here. */
RTS_RESULT SysSockGetOption(RTS_HANDLE hSocket, int iLevel, int iOption, char *pcOptionValue, int *piOptionLen)
{
    if (Bad(hSocket) || pcOptionValue == NULL || piOptionLen == NULL)
        return ERR_PARAMETER;
    int fd = Fd(hSocket);
    socklen_t len = (socklen_t)*piOptionLen;
    if (iLevel < 0) {
        int level = (int)((unsigned)iLevel & 0x7FFFFFFFu);
        RTS_RESULT r = getsockopt(fd, level, iOption, pcOptionValue, &len) == 0 ? ERR_OK : ERR_FAILED;
        *piOptionLen = (int)len;
        return r;
    }
    RTS_RESULT r = MapOption(&iLevel, &iOption);
    if (r != ERR_OK)
        return r;
    if (iLevel == IPPROTO_IP && iOption == IP_MTU_DISCOVER) {
        int v = 0;
        len = sizeof v;
        if (*piOptionLen < 4)
            return ERR_PARAMETER;
        if (getsockopt(fd, iLevel, iOption, &v, &len) != 0)
            return ERR_FAILED;
        /* Folds the Linux modes back to a switch: IP_PMTUDISC_DONT reads as 0 and every other mode
           as 1. */
        v = v != IP_PMTUDISC_DONT;
        memcpy(pcOptionValue, &v, 4);
        *piOptionLen = 4;
        return ERR_OK;
    }
    if (iLevel == SOL_SOCKET && iOption == SO_LINGER) {
        struct linger ol;
        SOCKOPT_LINGER l;
        len = sizeof ol;
        if (*piOptionLen < 4)
            return ERR_PARAMETER;
        if (getsockopt(fd, iLevel, iOption, &ol, &len) != 0)
            return ERR_FAILED;
        /* Narrows to the runtime's 16-bit fields, which makes the answer 4 bytes long instead of
           the 8 of struct linger. */
        l.l_onoff = (RTS_UI16)ol.l_onoff;
        l.l_linger = (RTS_UI16)ol.l_linger;
        memcpy(pcOptionValue, &l, sizeof l);
        *piOptionLen = 4;
        return ERR_OK;
    }
    if (iLevel == SOL_SOCKET && iOption == SO_KEEPALIVE) {
        int v = 0;
        len = sizeof v;
        if (*piOptionLen < 4)
            return ERR_PARAMETER;
        r = ERR_OK;
        if (getsockopt(fd, iLevel, iOption, &v, &len) != 0)
            r = ERR_FAILED;
        else
            memcpy(pcOptionValue, &v, 4);
        /* The on flag has just been stored in the first four bytes of the buffer, so copying the
           buffer into k carries it along, together with the fields not queried here. */
        if (*piOptionLen == (int)sizeof(RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE)) {
            RTS_SOCKET_SO_VALUE_TCP_KEEPALIVE k;
            memcpy(&k, pcOptionValue, sizeof k);
            k.probesResult = k.timeoutResult = k.intervalResult = ERR_OK;
            /* getsockopt overwrites len, so it is reset before each query. One failed query marks
               its own field and turns the overall result to ERR_FAILED, but the others still run
               and k is still copied out. */
            len = sizeof v;
            if (getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &v, &len) == 0)
                k.timeout = (RTS_UI32)v * 1000;
            else
                k.timeoutResult = r = ERR_FAILED;
            len = sizeof v;
            if (getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &v, &len) == 0)
                k.probes = (RTS_UI32)v;
            else
                k.probesResult = r = ERR_FAILED;
            len = sizeof v;
            if (getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &v, &len) == 0)
                k.interval = (RTS_UI32)v * 1000;
            else
                k.intervalResult = r = ERR_FAILED;
            memcpy(pcOptionValue, &k, sizeof k);
        }
        return r;
    }
    r = getsockopt(fd, iLevel, iOption, pcOptionValue, &len) == 0 ? ERR_OK : ERR_FAILED;
    *piOptionLen = (int)len;
    return r;
}

/* The size argument is ignored: a whole IPv4 address is read from pSockAddr whatever the caller
   passes. SysSockConnect does the same. */
RTS_RESULT SysSockBind(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int iSockAddrSize)
{
    struct sockaddr_in a;
    (void)iSockAddrSize;
    if (Bad(hSocket) || pSockAddr == NULL)
        return ERR_PARAMETER;
    ToOs(pSockAddr, &a);
    return bind(Fd(hSocket), (struct sockaddr *)&a, ADDR_LEN) == 0 ? ERR_OK : SysSockErrnoToResult(errno);
}

/* On a non-blocking socket ERR_SOCK_WOULDBLOCK means the connection is under way, not that it
   failed. */
RTS_RESULT SysSockConnect(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int iSockAddrSize)
{
    struct sockaddr_in a;
    (void)iSockAddrSize;
    if (Bad(hSocket) || pSockAddr == NULL)
        return ERR_PARAMETER;
    ToOs(pSockAddr, &a);
    return connect(Fd(hSocket), (struct sockaddr *)&a, ADDR_LEN) == 0 ? ERR_OK : SysSockErrnoToResult(errno);
}

RTS_RESULT SysSockListen(RTS_HANDLE hSocket, int iMaxConnections)
{
    if (Bad(hSocket))
        return ERR_PARAMETER;
    return listen(Fd(hSocket), iMaxConnections) == 0 ? ERR_OK : ERR_FAILED;
}

/* The peer's address is stored only when both pointers are given, and *piSockAddrSize is purely an
   output; its incoming value is not checked. */
RTS_HANDLE SysSockAccept(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize, RTS_RESULT *pResult)
{
    struct sockaddr_in a;
    socklen_t len = ADDR_LEN;
    if (Bad(hSocket)) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    /* Linux doesn't pass the listener's non-blocking mode on to the accepted socket, so a caller
       that wants it must set it again with SysSockIoctl. */
    int fd = accept4(Fd(hSocket), (struct sockaddr *)&a, &len, SOCK_CLOEXEC);
    if (fd < 0) {
        SetResult(pResult, SysSockErrnoToResult(errno));
        return RTS_INVALID_HANDLE;
    }
    if (pSockAddr != NULL && piSockAddrSize != NULL) {
        FromOs(&a, pSockAddr);
        *piSockAddrSize = (int)ADDR_LEN;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)(RTS_INTPTR)fd;
}

RTS_RESULT SysSockShutdown(RTS_HANDLE hSocket, int iHow)
{
    /* 0, 1 and 2 are SHUT_RD, SHUT_WR and SHUT_RDWR, so the value needs no translation. */
    if (Bad(hSocket) || iHow < 0 || iHow > 2)
        return ERR_PARAMETER;
    return shutdown(Fd(hSocket), iHow) == 0 ? ERR_OK : SysSockErrnoToResult(errno);
}

RTS_RESULT SysSockIoctl(RTS_HANDLE hSocket, int iCommand, int *piParameter)
{
    if (Bad(hSocket) || piParameter == NULL)
        return ERR_PARAMETER;
    if (iCommand == SOCKET_FIONREAD)
        return ioctl(Fd(hSocket), FIONREAD, piParameter) == 0 ? ERR_OK : ERR_FAILED;
    if (iCommand == SOCKET_FIONBIO) {
        /* Works on a local copy reduced to 0 or 1, so the caller's parameter is left as it was.
           FIONREAD above, in contrast, writes the number of waiting bytes into it. */
        int on = *piParameter != 0;
        return ioctl(Fd(hSocket), FIONBIO, &on) == 0 ? ERR_OK : ERR_FAILED;
    }
    return ERR_PARAMETER;
}

/* Flag bits without a translation here are dropped silently rather than rejected. */
static int RecvFlags(int f)
{
    return ((f & SOCKET_MSG_OOB) ? MSG_OOB : 0) | ((f & SOCKET_MSG_PEEK) ? MSG_PEEK : 0) |
           ((f & SOCKET_MSG_DONTWAIT) ? MSG_DONTWAIT : 0);
}

/* MSG_NOSIGNAL is added to each send, because writing to a connection the peer has closed would
   otherwise raise SIGPIPE, which ends the process by default. */
static int SendFlags(int f)
{
    return MSG_NOSIGNAL | ((f & SOCKET_MSG_OOB) ? MSG_OOB : 0) | ((f & SOCKET_MSG_DONTROUTE) ? MSG_DONTROUTE : 0) |
           ((f & SOCKET_MSG_DONTWAIT) ? MSG_DONTWAIT : 0);
}

/* Returns 0 both on errors and when the peer has closed in an orderly way, so pResult is what
   tells them apart: ERR_SOCK_CLOSED marks the second case. */
RTS_INTPTR SysSockRecv(RTS_HANDLE hSocket, char *pbyBuffer, int iBufferSize, int iFlags, RTS_RESULT *pResult)
{
    if (Bad(hSocket) || pbyBuffer == NULL || iBufferSize <= 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    ssize_t n = recv(Fd(hSocket), pbyBuffer, (size_t)iBufferSize, RecvFlags(iFlags));
    if (n < 0) {
        SetResult(pResult, SysSockErrnoToResult(errno));
        return 0;
    }
    SetResult(pResult, n == 0 ? ERR_SOCK_CLOSED : ERR_OK);
    return (RTS_INTPTR)n;
}

/* The count may be smaller than iBufferSize, on a non-blocking socket for example, and still come
   with ERR_OK; the caller has to send the rest. */
RTS_INTPTR SysSockSend(RTS_HANDLE hSocket, const char *pbyBuffer, int iBufferSize, int iFlags, RTS_RESULT *pResult)
{
    if (Bad(hSocket) || pbyBuffer == NULL || iBufferSize <= 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    ssize_t n = send(Fd(hSocket), pbyBuffer, (size_t)iBufferSize, SendFlags(iFlags));
    if (n < 0) {
        SetResult(pResult, SysSockErrnoToResult(errno));
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_INTPTR)n;
}

/* Datagram calls report in coarser terms than stream calls: try again, or closed. It reads errno
   directly, so it must run right after the failed call. */
static RTS_RESULT DatagramFailure(void)
{
    return (errno == EAGAIN || errno == EINTR) ? ERR_SOCK_WOULDBLOCK : ERR_SOCK_CLOSED;
}

RTS_INTPTR SysSockRecvFrom(RTS_HANDLE hSocket, char *pbyBuffer, int iBufferSize, int iFlags, SOCKADDRESS *pSockAddr,
                           int iSockAddrSize, RTS_RESULT *pResult)
{
    struct sockaddr_in a;
    socklen_t len = ADDR_LEN;
    (void)iSockAddrSize;
    if (Bad(hSocket) || pbyBuffer == NULL || iBufferSize <= 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    /* The kernel may leave the address unfilled, as on a connected stream socket; clearing it
       first makes FromOs deliver zeros then, not stack contents. */
    memset(&a, 0, sizeof a);
    ssize_t n = recvfrom(Fd(hSocket), pbyBuffer, (size_t)iBufferSize, RecvFlags(iFlags), (struct sockaddr *)&a, &len);
    if (n <= 0) {
        SetResult(pResult, n < 0 ? DatagramFailure() : ERR_SOCK_CLOSED);
        return 0;
    }
    if (pSockAddr != NULL)
        FromOs(&a, pSockAddr);
    SetResult(pResult, ERR_OK);
    return (RTS_INTPTR)n;
}

RTS_INTPTR SysSockSendTo(RTS_HANDLE hSocket, const char *pbyBuffer, int iBufferSize, int iFlags,
                         SOCKADDRESS *pSockAddr, int iSockAddrSize, RTS_RESULT *pResult)
{
    struct sockaddr_in a;
    (void)iSockAddrSize;
    if (Bad(hSocket) || pbyBuffer == NULL || iBufferSize <= 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    /* Without an address the datagram goes to the peer set by an earlier connect, so NULL and
       length 0 are passed below and a stays unused. */
    if (pSockAddr != NULL)
        ToOs(pSockAddr, &a);
    ssize_t n = sendto(Fd(hSocket), pbyBuffer, (size_t)iBufferSize, SendFlags(iFlags),
                       pSockAddr != NULL ? (struct sockaddr *)&a : NULL, pSockAddr != NULL ? ADDR_LEN : 0);
    if (n <= 0) {
        SetResult(pResult, n < 0 ? DatagramFailure() : ERR_SOCK_CLOSED);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_INTPTR)n;
}

/* Shared by the two name queries; peer selects the remote end. Here *piSockAddrSize is checked on
   input and must be at least the 16 bytes of an IPv4 address. */
static RTS_RESULT Name(int peer, RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize)
{
    struct sockaddr_in a;
    socklen_t len = ADDR_LEN;
    if (Bad(hSocket) || pSockAddr == NULL || piSockAddrSize == NULL || *piSockAddrSize < (int)ADDR_LEN)
        return ERR_PARAMETER;
    int r = peer ? getpeername(Fd(hSocket), (struct sockaddr *)&a, &len)
                 : getsockname(Fd(hSocket), (struct sockaddr *)&a, &len);
    if (r != 0)
        return ERR_FAILED;
    FromOs(&a, pSockAddr);
    *piSockAddrSize = (int)ADDR_LEN;
    return ERR_OK;
}

RTS_RESULT SysSockGetSockName(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize)
{
    return Name(0, hSocket, pSockAddr, piSockAddrSize);
}

RTS_RESULT SysSockGetPeerName(RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr, int *piSockAddrSize)
{
    return Name(1, hSocket, pSockAddr, piSockAddrSize);
}

/* The runtime's set to an OS set; 2 for a descriptor select cannot take. */
static RTS_RESULT CopyFdSet(const SOCKET_FD_SET *s, fd_set *o, int *piMax)
{
    FD_ZERO(o);
    /* Clamps a caller's count to the array's capacity so a bad count can't read past its end. */
    RTS_UI32 n = s->fd_count < SOCKET_FD_SETSIZE ? s->fd_count : SOCKET_FD_SETSIZE;
    for (RTS_UI32 i = 0; i < n; i++) {
        if (s->fd_array[i] == RTS_INVALID_HANDLE)
            continue;
        RTS_INTPTR fd = (RTS_INTPTR)s->fd_array[i];
        /* An fd_set is a fixed-size bit array, and FD_SET with a number beyond it would write
           outside the set. */
        if (fd < 0 || fd >= SOCKET_OS_FD_LIMIT)
            return ERR_PARAMETER;
        FD_SET((int)fd, o);
        /* piMax gathers the highest descriptor across all three sets, so it is raised but never
           reset here. */
        if ((int)fd > *piMax)
            *piMax = (int)fd;
    }
    return ERR_OK;
}

/* Keeps the ready handles, in order. */
static void CopyFdSetBack(SOCKET_FD_SET *s, const fd_set *o)
{
    RTS_UI32 n = s->fd_count < SOCKET_FD_SETSIZE ? s->fd_count : SOCKET_FD_SETSIZE, k = 0;
    for (RTS_UI32 i = 0; i < n; i++) {
        RTS_HANDLE h = s->fd_array[i];
        /* Compacts in place, which works because k never runs ahead of i. With 5, 7 and 9 in the
           set and 5 and 9 ready, the array ends as 5, 9, NULL and the count as 2. */
        if (h != RTS_INVALID_HANDLE && FD_ISSET((int)(RTS_INTPTR)h, o))
            s->fd_array[k++] = h;
    }
    for (RTS_UI32 i = k; i < n; i++)
        s->fd_array[i] = NULL;
    s->fd_count = k;
}

/* Uses the monotonic clock, so setting the system time can't stretch or shorten a measured wait. */
static long long NowUs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

/* Waits until a handle is ready, the time runs out or select fails; a NULL ptvTimeout waits
   without limit. On success the sets are cut down to the ready handles. On a timeout or a failed
   wait their counts become 0 and *pnReady is not written. A handle rejected by CopyFdSet returns
   earlier, with the caller's sets untouched. Callers must refill their sets before each call. */
RTS_RESULT SysSockSelect(int iWidth, SOCKET_FD_SET *fdRead, SOCKET_FD_SET *fdWrite, SOCKET_FD_SET *fdExcept,
                         SOCKET_TIMEVAL *ptvTimeout, int *pnReady)
{
    fd_set rs, ws, es;
    int max = 0, n;
    (void)iWidth;
    SOCKET_FD_SET *sets[3] = {fdRead, fdWrite, fdExcept};
    fd_set *os[3] = {&rs, &ws, &es};
    for (int i = 0; i < 3; i++)
        if (sets[i] != NULL && CopyFdSet(sets[i], os[i], &max) != ERR_OK)
            return ERR_PARAMETER;
    long long remainingUs = 0, start = 0;
    if (ptvTimeout != NULL) {
        remainingUs = (long long)ptvTimeout->tv_sec * 1000000 + ptvTimeout->tv_usec;
        start = NowUs();
    }
    int width = (fdRead || fdWrite || fdExcept) ? max + 1 : 1;
    for (;;) {
        struct timeval tv;
        fd_set r2, w2, e2;
        /* select overwrites the sets it is given, and their contents are undefined after an error,
           so each round works on copies and the originals stay intact for a retry. */
        if (fdRead) r2 = rs;
        if (fdWrite) w2 = ws;
        if (fdExcept) e2 = es;
        if (ptvTimeout != NULL) {
            /* Splits what is left again each round: 1.5 s is 1500000, giving 1 and 500000; after a
               signal at 0.4 s, 1100000 remains, giving 1 and 100000. */
            tv.tv_sec = (time_t)(remainingUs / 1000000);
            tv.tv_usec = (suseconds_t)(remainingUs % 1000000);
        }
        n = select(width, fdRead ? &r2 : NULL, fdWrite ? &w2 : NULL, fdExcept ? &e2 : NULL,
                   ptvTimeout != NULL ? &tv : NULL);
        if (n >= 0) {
            /* The results must land in rs, ws and es, since os[] points there and CopyFdSetBack
               reads through it. */
            if (fdRead) rs = r2;
            if (fdWrite) ws = w2;
            if (fdExcept) es = e2;
            break;
        }
        if (errno != EINTR)
            break;
        if (ptvTimeout != NULL) {
            /* A signal does not shorten the wait: go on with what is left. */
            long long now = NowUs();
            remainingUs -= now - start;
            start = now;
            if (remainingUs <= 0) {
                /* A wait used up by signals counts as an ordinary timeout. */
                n = 0;
                break;
            }
        }
    }
    if (n > 0) {
        for (int i = 0; i < 3; i++)
            if (sets[i] != NULL)
                CopyFdSetBack(sets[i], os[i]);
        if (pnReady != NULL)
            *pnReady = n;
        return ERR_OK;
    }
    for (int i = 0; i < 3; i++)
        if (sets[i] != NULL)
            sets[i]->fd_count = 0;
    return n == 0 ? ERR_SOCK_TIMEDOUT : ERR_FAILED;
}

RTS_RESULT SysSockGetHostName(char *pszHostName, int iNameLength)
{
    if (pszHostName == NULL || iNameLength <= 0)
        return ERR_PARAMETER;
    return gethostname(pszHostName, (size_t)iNameLength) == 0 ? ERR_OK : ERR_FAILED;
}

/* Per-thread storage of lookups: an answer stays valid until the same thread asks again. */
#define OWN_MAX 32
static __thread struct in_addr t_ownAddrs[OWN_MAX];
/* One slot more than OWN_MAX leaves room for the terminating NULL when all addresses are used. */
static __thread char *t_ownList[OWN_MAX + 1];
static __thread struct hostent t_host;
static __thread char t_hostBuf[2048];

/* Answers for this machine from its network interfaces, without asking a resolver. Loopback and
   non-IPv4 entries are skipped, and at most OWN_MAX addresses are returned. h_name is the caller's
   own pointer, so that string must outlive the use of pHost. */
static RTS_RESULT OwnHost(char *pszHostName, SOCK_HOSTENT *pHost)
{
    struct ifconf ifc;
    struct ifreq reqs[OWN_MAX];
    int n = 0;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERR_FAILED;
    ifc.ifc_len = (int)sizeof reqs;
    ifc.ifc_req = reqs;
    if (ioctl(fd, SIOCGIFCONF, &ifc) != 0) {
        close(fd);
        return ERR_FAILED;
    }
    close(fd);
    /* The call replaces ifc_len with the bytes it filled in: 80 bytes at 40 per entry, the size on
       64-bit systems, means two interfaces. */
    int count = ifc.ifc_len / (int)sizeof(struct ifreq);
    for (int i = 0; i < count && n < OWN_MAX; i++) {
        if (strcmp(reqs[i].ifr_name, "lo") == 0 || reqs[i].ifr_addr.sa_family != AF_INET)
            continue;
        t_ownAddrs[n++] = ((struct sockaddr_in *)(void *)&reqs[i].ifr_addr)->sin_addr;
    }
    if (n == 0)
        t_ownAddrs[n++].s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < n; i++)
        t_ownList[i] = (char *)&t_ownAddrs[i];
    t_ownList[n] = NULL;
    pHost->h_name = pszHostName;
    pHost->h_aliases = NULL;
    pHost->h_addrtype = AF_INET;
    pHost->h_length = 4;
    pHost->h_addr_list = t_ownList;
    return ERR_OK;
}

/* The machine's own node name, compared exactly and with case, is answered by OwnHost; other names
   go to the system resolver. The pointers placed in pHost refer to per-thread storage, so a caller
   that needs them longer must copy what they point to. */
RTS_RESULT SysSockGetHostByName(char *pszHostName, SOCK_HOSTENT *pHost)
{
    struct utsname u;
    if (pszHostName == NULL || pHost == NULL)
        return ERR_PARAMETER;
    if (uname(&u) != 0)
        return ERR_FAILED;
    if (strcmp(pszHostName, u.nodename) == 0)
        return OwnHost(pszHostName, pHost);
    struct hostent *res = NULL;
    int err = 0;
    /* Both checks are needed: a name that isn't found can return 0 with res still NULL. */
    if (gethostbyname_r(pszHostName, &t_host, t_hostBuf, sizeof t_hostBuf, &res, &err) != 0 || res == NULL)
        return ERR_FAILED;
    pHost->h_name = res->h_name;
    pHost->h_aliases = res->h_aliases;
    pHost->h_addrtype = (RTS_I16)res->h_addrtype;
    pHost->h_length = (RTS_I16)res->h_length;
    pHost->h_addr_list = res->h_addr_list;
    return ERR_OK;
}

RTS_RESULT SysSockInetNtoa(INADDR *pInAddr, char *pszIPAddr, int iIPAddrSize)
{
    char text[INET_ADDRSTRLEN];
    struct in_addr a;
    if (pInAddr == NULL || pszIPAddr == NULL || iIPAddrSize < 1)
        return ERR_PARAMETER;
    a.s_addr = pInAddr->S_un.S_addr;
    inet_ntop(AF_INET, &a, text, sizeof text);
    strncpy(pszIPAddr, text, (size_t)iIPAddrSize);
    pszIPAddr[iIPAddrSize - 1] = '\0';
    return ERR_OK;
}

RTS_RESULT SysSockInetAddr(const char *pszIPAddress, RTS_UI32 *pInAddr)
{
    if (pszIPAddress == NULL || pInAddr == NULL)
        return ERR_PARAMETER;
    /* inet_addr returns 0xFFFFFFFF for this valid address and for unparsable text alike, so the
       broadcast address must be recognised before the call. */
    if (strcmp(pszIPAddress, "255.255.255.255") == 0) {
        *pInAddr = 0xFFFFFFFFu;
        return ERR_OK;
    }
    *pInAddr = (RTS_UI32)inet_addr(pszIPAddress);
    return (pszIPAddress[0] == '\0' || *pInAddr == 0xFFFFFFFFu) ? (*pInAddr = 0xFFFFFFFFu, ERR_FAILED) : ERR_OK;
}

/* On a little-endian machine these four swap bytes, 0x1234 becoming 0x3412; on a big-endian one
   they return the value unchanged. */
RTS_UI16 SysSockHtons(RTS_UI16 usHost) { return htons(usHost); }
RTS_UI32 SysSockHtonl(RTS_UI32 ulHost) { return htonl(ulHost); }
RTS_UI16 SysSockNtohs(RTS_UI16 usNet) { return ntohs(usNet); }
RTS_UI32 SysSockNtohl(RTS_UI32 ulNet) { return ntohl(ulNet); }

/* The reply time on the clock select waits by: the wall clock, slewed or stepped,
 * gave 299 ms for a 300 ms wait that timed out. */
static RTS_UI32 PingMs(void)
{
    return (RTS_UI32)(NowUs() / 1000);
}

/* Sends one ICMP echo request and waits up to ulTimeout milliseconds for the matching reply. A
   zero timeout returns ERR_TIMEOUT without sending. The target may be a dotted address or a name,
   and the time spent resolving a name does not count against the timeout. */
RTS_RESULT SysSockPing(const char *pszIPAddress, RTS_UI32 ulTimeout, RTS_UI32 *pulReplyTime)
{
    struct sockaddr_in dst;
    RTS_UI8 msg[192];
    if (pszIPAddress == NULL)
        return ERR_PARAMETER;
    if (ulTimeout == 0)
        return ERR_TIMEOUT;
    memset(&dst, 0, sizeof dst);
    dst.sin_family = AF_INET;
    if (inet_pton(AF_INET, pszIPAddress, &dst.sin_addr) != 1) {
        struct hostent h, *res = NULL;
        char buf[1024];
        int err;
        if (gethostbyname_r(pszIPAddress, &h, buf, sizeof buf, &res, &err) != 0 || res == NULL ||
            res->h_addr_list[0] == NULL)
            return ERR_NO_OBJECT;
        memcpy(&dst.sin_addr, res->h_addr_list[0], 4);
    }
    memset(msg, 0, sizeof msg);
    /* The identifier is what tells this call's reply from those of other pings, since a raw ICMP
       socket receives them all. It is kept in wire order so it can be compared byte for byte
       later. */
    RTS_UI16 id = htons((RTS_UI16)(random() & 0xFFFF));
    /* Type 8 is an echo request; code, sequence number and payload stay zero from the memset. */
    msg[0] = 8;
    memcpy(msg + 4, &id, 2);
    /* Must be computed while the checksum field still holds zero, with the type and identifier
       already in place. */
    RTS_UI16 ck = SysSockInCksum(msg, 64);
    memcpy(msg + 2, &ck, 2);
    /* Raw sockets need root or the CAP_NET_RAW capability; without it the ping ends here with
       ERR_FAILED. */
    int fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return ERR_FAILED;
    RTS_UI32 sent = PingMs();
    /* Stays in force when unrelated packets use up the time and the loop ends by itself. */
    RTS_RESULT r = ERR_TIMEOUT;
    if (sendto(fd, msg, 64, MSG_NOSIGNAL, (struct sockaddr *)&dst, ADDR_LEN) != 64) {
        close(fd);
        return ERR_FAILED;
    }
    RTS_UI32 remaining = ulTimeout;
    while (remaining != 0) {
        SOCKET_FD_SET set;
        SOCKET_TIMEVAL tv = {(RTS_I32)(remaining / 1000), (RTS_I32)(remaining % 1000) * 1000};
        /* Rebuilt each round, because SysSockSelect rewrites the set. */
        set.fd_count = 1;
        set.fd_array[0] = (RTS_HANDLE)(RTS_INTPTR)fd;
        RTS_RESULT rs = SysSockSelect(fd + 1, &set, NULL, NULL, &tv, NULL);
        /* Unsigned subtraction stays right when the 32-bit millisecond count wraps, after about
           49.7 days: from 0xFFFFFFF0 to 0x10 gives 32. */
        RTS_UI32 elapsed = PingMs() - sent;
        /* Counts from the send, not from the last round, so foreign packets can't extend the wait:
           of 300 ms with 120 gone, 180 remain. The comparison prevents a wrap below zero. */
        remaining = elapsed < ulTimeout ? ulTimeout - elapsed : 0;
        /* Written every round, so after a timeout it holds the time waited. */
        if (pulReplyTime != NULL)
            *pulReplyTime = elapsed;
        if (rs == ERR_OK) {
            memset(msg, 0, sizeof msg);
            ssize_t n = recv(fd, msg, sizeof msg, 0);
            if (n < 0) {
                r = ERR_FAILED;
                break;
            }
            /* A raw IPv4 socket delivers the IP header too. Its length is the low four bits of the
               first byte in 4-byte units: 0x45 gives 20, so the ICMP type is at msg[20] and the
               identifier at msg[24]. */
            size_t ihl = (size_t)(msg[0] & 0x0F) * 4;
            /* Type 0 is an echo reply. Testing it also skips our own request, which the socket
               sees when pinging the local machine. The length check comes first so that only
               received bytes are compared. */
            if ((size_t)n >= ihl + 8 && msg[ihl] == 0 && memcmp(msg + ihl + 4, &id, 2) == 0) {
                r = ERR_OK;
                break;
            }
        } else if (rs == ERR_SOCK_TIMEDOUT) {
            r = ERR_TIMEOUT;
            break;
        } else if (errno != EINTR) {
            r = ERR_FAILED;
            break;
        }
    }
    close(fd);
    return r;
}

RTS_RESULT SysSockOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    SysSockOSAdapterReset();
    return ERR_OK;
}

/* Announces the hook and forwards its number to the adapter; both parameters are ignored and the
   result is ERR_OK for any hook. */
RTS_RESULT SysSockOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysSocket, ulHook);
    SysSockOSAdapterHook(ulHook);
    return ERR_OK;
}
