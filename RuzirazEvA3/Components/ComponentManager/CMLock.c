/* CMLock.c: recursive locks for the manager's own lists and for hash tables. */
#include "CMLock.h"
#include "SysSem.h"

RTS_HANDLE CMLockCreate(RTS_RESULT *pResult)
{
    if (pResult != NULL)
        *pResult = ERR_OK;
    return SysSemCreate(pResult);
}

RTS_RESULT CMLockDelete(RTS_HANDLE hLock)
{
    if (hLock == RTS_INVALID_HANDLE)
        return ERR_OK;
    return SysSemDelete(hLock);
}

RTS_RESULT CMLockEnter(RTS_HANDLE hLock)
{
    if (hLock == RTS_INVALID_HANDLE)
        return ERR_NOT_SUPPORTED;
    return SysSemEnter(hLock);
}

RTS_RESULT CMLockLeave(RTS_HANDLE hLock)
{
    if (hLock == RTS_INVALID_HANDLE)
        return ERR_NOT_SUPPORTED;
    return SysSemLeave(hLock);
}
