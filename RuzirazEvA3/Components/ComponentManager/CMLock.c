/* CMLock.c: recursive locks for the manager's own lists and for hash tables. */
#include "CMLock.h"
#include "SysSem.h"

/* The manager switches its locks off outside CH_INIT_SYSTEM..CH_EXIT_SYSTEM (start-up and
   shutdown run on one thread then); before any start-up they work. */
static int s_bLocksOff;

void CMLockSetEnabled(int bEnabled)
{
    __atomic_store_n(&s_bLocksOff, !bEnabled, __ATOMIC_RELEASE);
}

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
    if (__atomic_load_n(&s_bLocksOff, __ATOMIC_ACQUIRE))
        return ERR_NOTINITIALIZED;
    if (hLock == RTS_INVALID_HANDLE)
        return ERR_NOT_SUPPORTED;
    return SysSemEnter(hLock);
}

RTS_RESULT CMLockLeave(RTS_HANDLE hLock)
{
    if (__atomic_load_n(&s_bLocksOff, __ATOMIC_ACQUIRE))
        return ERR_NOTINITIALIZED;
    if (hLock == RTS_INVALID_HANDLE)
        return ERR_NOT_SUPPORTED;
    return SysSemLeave(hLock);
}
