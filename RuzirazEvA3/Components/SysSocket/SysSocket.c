/* SysSocket.c: the socket component's frame and its socket sets; the sockets are in the Linux
 * half. */
#include "SysSocket.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysSocket, CMPID_SysSocket, 0x03051114)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysSockOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysSockOSHookFunction(ulHook, ulParam1, ulParam2);
}

RTS_RESULT SysSockFdZero(SOCKET_FD_SET *pfs)
{
    if (pfs == NULL)
        return ERR_PARAMETER;
    pfs->fd_count = 0;
    return ERR_OK;
}

RTS_RESULT SysSockFdInit(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs)
{
    if (pfs == NULL || hSocket == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    if (pfs->fd_count >= SOCKET_FD_SETSIZE)
        return ERR_FAILED;
    pfs->fd_array[pfs->fd_count++] = hSocket;
    return ERR_OK;
}

int SysSockFdIsset(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs)
{
    if (pfs == NULL || hSocket == RTS_INVALID_HANDLE)
        return 0;
    RTS_UI32 n = pfs->fd_count < SOCKET_FD_SETSIZE ? pfs->fd_count : SOCKET_FD_SETSIZE;
    for (RTS_UI32 i = 0; i < n; i++)
        if (pfs->fd_array[i] == hSocket)
            return 1;
    return 0;
}

RTS_UI16 SysSockInCksum(const void *pData, int iLen)
{
    const RTS_UI8 *p = (const RTS_UI8 *)pData;
    RTS_UI32 sum = 0;
    int i;
    for (i = 0; i + 1 < iLen; i += 2) {
        RTS_UI16 w;
        __builtin_memcpy(&w, p + i, 2);
        sum += w;
    }
    if (i < iLen)
        sum += p[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return (RTS_UI16)~sum;
}
