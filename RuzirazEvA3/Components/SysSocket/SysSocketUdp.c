/* SysSocketUdp.c: UDP helper sockets over the plain socket operations, and the syslog severity
 * map. */
#include "SysSocket.h"

#include <string.h>

RTS_HANDLE SysSockCreateUdp(int iSendPort, int iRecvPort, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    int on = 1;
    (void)iSendPort;
    RTS_HANDLE h = SysSockCreate(2, 2, 0, &r);
    if (h == RTS_INVALID_HANDLE) {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    r = SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_BROADCAST, (const char *)&on, sizeof on);
    if (r == ERR_OK && iRecvPort != 0) {
        SOCKADDRESS a;
        memset(&a, 0, sizeof a);
        a.sin_family = 2;
        a.sin_port = SysSockHtons((RTS_UI16)iRecvPort);
        r = SysSockBind(h, &a, sizeof a);
    }
    if (r != ERR_OK) {
        SysSockClose(h);
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return h;
}

RTS_RESULT SysSockCloseUdp(RTS_HANDLE hSocket)
{
    SysSockClose(hSocket);
    return ERR_OK;
}

/* An address text that does not parse sends nothing (the parser's error value would be the
   broadcast address). */
RTS_INTPTR SysSockSendToUdp(RTS_HANDLE hSocket, int iPort, const char *pszDestAddress, const char *pbyData,
                            int iDataSize, RTS_RESULT *pResult)
{
    SOCKADDRESS a;
    RTS_UI32 addr = 0;
    if (hSocket == RTS_INVALID_HANDLE || pszDestAddress == NULL || SysSockInetAddr(pszDestAddress, &addr) != ERR_OK) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return 0;
    }
    memset(&a, 0, sizeof a);
    a.sin_family = 2;
    a.sin_port = SysSockHtons((RTS_UI16)iPort);
    a.sin_addr.S_un.S_addr = addr;
    return SysSockSendTo(hSocket, pbyData, iDataSize, 0, &a, sizeof a, pResult);
}

RTS_INTPTR SysSockRecvFromUdp(RTS_HANDLE hSocket, char *pbyData, int iDataSize, UDP_REPLY *pReply,
                              RTS_RESULT *pResult)
{
    SOCKADDRESS a;
    RTS_RESULT r = ERR_OK;
    if (hSocket == RTS_INVALID_HANDLE || pbyData == NULL || iDataSize <= 0 || pReply == NULL) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return 0;
    }
    memset(&a, 0, sizeof a);
    RTS_INTPTR n = SysSockRecvFrom(hSocket, pbyData, iDataSize, 0, &a, sizeof a, &r);
    pReply->iRecv = n;
    if (pResult != NULL)
        *pResult = r;
    if (r != ERR_OK)
        return 0;
    pReply->ulSourceAddress = a.sin_addr.S_un.S_addr;
    pReply->usRecvPort = SysSockNtohs(a.sin_port);
    SysSockInetNtoa(&a.sin_addr, pReply->szSourceAddress, sizeof pReply->szSourceAddress);
    return n;
}

RTS_INTPTR SysSockGetRecvSizeUdp(RTS_HANDLE hSocket, int iTimeout, RTS_RESULT *pResult)
{
    int n = 0;
    RTS_RESULT r;
    if (hSocket == RTS_INVALID_HANDLE) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return 0;
    }
    if (iTimeout != 0) {
        SOCKET_FD_SET set;
        SOCKET_TIMEVAL tv = {iTimeout / 1000, (iTimeout % 1000) * 1000};
        SysSockFdZero(&set);
        SysSockFdInit(hSocket, &set);
        r = SysSockSelect(0, &set, NULL, NULL, iTimeout == -1 ? NULL : &tv, NULL);
        if (r != ERR_OK) {
            if (pResult != NULL)
                *pResult = r;
            return 0;
        }
    }
    r = SysSockIoctl(hSocket, SOCKET_FIONREAD, &n);
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? n : 0;
}

RTS_HANDLE SysSockGetOSHandle(RTS_HANDLE hSocket)
{
    return hSocket;
}

void syssockrecvfromudp(syssockrecvfromudp_struct *p)
{
    UDP_REPLY local;
    if (p == NULL)
        return;
    memset(&local, 0, sizeof local);
    if (p->pRecvParams != NULL) {
        local.ulSourceAddress = p->pRecvParams->ulSourceAddress;
        memcpy(local.szSourceAddress, p->pRecvParams->szSourceAddress, sizeof local.szSourceAddress - 1);
        local.iRecv = p->pRecvParams->iRecv;
    }
    p->SysSockRecvFromUdp = SysSockRecvFromUdp(p->hSocket, p->pbyData, p->diDataSize,
                                               p->pRecvParams != NULL ? &local : NULL, p->pResult);
    if (p->pRecvParams != NULL) {
        p->pRecvParams->ulSourceAddress = local.ulSourceAddress;
        memcpy(p->pRecvParams->szSourceAddress, local.szSourceAddress, sizeof local.szSourceAddress);
        p->pRecvParams->szSourceAddress[sizeof local.szSourceAddress - 1] = '\0';
        p->pRecvParams->iRecv = local.iRecv;
    }
}

void syssockfdzero(syssockfdzero_struct *p)
{
    if (p == NULL)
        return;
    SysSockFdZero(p->pfs);
    p->SysSockFdZero = ERR_OK;
}

static const struct {
    RTS_UI32 logClass;
    RTS_UI8 sysLogSeverity;
} s_logToSyslog[] = {{8, 0}, {4, 3}, {2, 4}, {1, 6}, {16, 7}, {32, 7}, {64, 7}};

RTS_UI8 MapLogClassToSysLogSeverity(RTS_UI32 logClass, CMPID cmpID)
{
    RTS_UI8 sev = 7;
    for (size_t i = 0; i < sizeof s_logToSyslog / sizeof s_logToSyslog[0]; i++) {
        if (s_logToSyslog[i].logClass == logClass) {
            sev = s_logToSyslog[i].sysLogSeverity;
            break;
        }
    }
    return (RTS_UI8)(sev + ((cmpID & 0x1000u) ? 8 : 0));
}

RTS_RESULT AddSysLog(RTS_HANDLE hLog, void *pLog)
{
    (void)hLog;
    (void)pLog;
    return ERR_NOT_SUPPORTED;
}
