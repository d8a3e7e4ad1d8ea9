/* SysSocketTwins.c: the syssock2 twins that call a slot of a class instance's interface 304 (the
 * IEC handle) with the OS socket kept in the instance's hInstance. */
#include "SysSocket.h"

#include <stddef.h>

static ISysSocket2 *Itf(RTS_HANDLE hSocket)
{
    return RTS_HANDLE_IS_BAD(hSocket) ? NULL : (ISysSocket2 *)hSocket;
}

#define OS(s) ((s)->pBase->hInstance)

void syssock2bind(syssock2bind_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Bind = (s = Itf(p->hSocket)) ? s->ISysSock2Bind(OS(s), p->pSockAddr, p->diSockAddrSize)
                                                : ERR_PARAMETER;
}

void syssock2connect(syssock2connect_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Connect = (s = Itf(p->hSocket)) ? s->ISysSock2Connect(OS(s), p->pSockAddr, p->diSockAddrSize)
                                                   : ERR_PARAMETER;
}

void syssock2listen(syssock2listen_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Listen = (s = Itf(p->hSocket)) ? s->ISysSock2Listen(OS(s), p->diMaxConnections) : ERR_PARAMETER;
}

void syssock2shutdown(syssock2shutdown_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Shutdown = (s = Itf(p->hSocket)) ? s->ISysSock2Shutdown(OS(s), p->diHow) : ERR_PARAMETER;
}

void syssock2setoption(syssock2setoption_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2SetOption = (s = Itf(p->hSocket)) ? s->ISysSock2SetOption(OS(s), p->diLevel, p->diOption,
                                                                             p->pcOptionValue, p->diOptionLen)
                                                     : ERR_PARAMETER;
}

void syssock2getoption(syssock2getoption_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2GetOption = (s = Itf(p->hSocket)) ? s->ISysSock2GetOption(OS(s), p->diLevel, p->diOption,
                                                                             p->pcOptionValue, p->pdiOptionLen)
                                                     : ERR_PARAMETER;
}

void syssock2ioctl(syssock2ioctl_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Ioctl = (s = Itf(p->hSocket)) ? s->ISysSock2Ioctl(OS(s), p->diCommand, p->pdiParameter)
                                                 : ERR_PARAMETER;
}

void syssock2recv(syssock2recv_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Recv = (s = Itf(p->hSocket))
                              ? s->ISysSock2Recv(OS(s), p->pbyBuffer, p->diBufferSize, p->diFlags, p->pResult)
                              : 0;
}

void syssock2send(syssock2send_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Send = (s = Itf(p->hSocket))
                              ? s->ISysSock2Send(OS(s), p->pbyBuffer, p->diBufferSize, p->diFlags, p->pResult)
                              : 0;
}

void syssock2recvfrom(syssock2recvfrom_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2RecvFrom = (s = Itf(p->hSocket)) ? s->ISysSock2RecvFrom(OS(s), p->pbyBuffer, p->diBufferSize,
                                                                           p->diFlags, p->pSockAddr,
                                                                           p->diSockAddrSize, p->pResult)
                                                    : 0;
}

void syssock2sendto(syssock2sendto_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2SendTo = (s = Itf(p->hSocket)) ? s->ISysSock2SendTo(OS(s), p->pbyBuffer, p->diBufferSize,
                                                                       p->diFlags, p->pSockAddr, p->diSockAddrSize,
                                                                       p->pResult)
                                                  : 0;
}

void syssock2select(syssock2select_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2Select = (s = Itf(p->hSocket)) ? s->ISysSock2Select(OS(s), p->diWidth, p->fdRead, p->fdWrite,
                                                                       p->fdExcept, p->ptvTimeout, p->pnReady)
                                                  : ERR_PARAMETER;
}

void syssock2fdisset(syssock2fdisset_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2FdIsset = (RTS_IEC_BOOL)((s = Itf(p->hSocket)) ? s->ISysSock2FdIsset(OS(s), p->pfs) != 0 : 0);
}

void syssock2fdinit(syssock2fdinit_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2FdInit = (s = Itf(p->hSocket)) ? s->ISysSock2FdInit(OS(s), p->pfs) : ERR_PARAMETER;
}

void syssock2getpeername(syssock2getpeername_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2GetPeerName = (s = Itf(p->hSocket))
                                     ? s->ISysSock2GetPeerName(OS(s), p->pSockAddr, p->pdiSockAddrSize)
                                     : ERR_PARAMETER;
}

void syssock2getsockname(syssock2getsockname_struct *p)
{
    ISysSocket2 *s;
    if (p != NULL)
        p->SysSock2GetSockName = (s = Itf(p->hSocket))
                                     ? s->ISysSock2GetSockName(OS(s), p->pSockAddr, p->pdiSockAddrSize)
                                     : ERR_PARAMETER;
}
