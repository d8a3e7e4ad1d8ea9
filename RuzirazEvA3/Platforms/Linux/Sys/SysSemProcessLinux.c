/* SysSemProcessLinux.c: named POSIX semaphores used as locks between processes. */
#define _GNU_SOURCE
#include "SysSemProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <semaphore.h>
#include <time.h>

static RTS_HANDLE CreateSem(const char *pszName, mode_t mode, RTS_RESULT *pResult)
{
    sem_t *s;
    RTS_RESULT r = ERR_OK;
    if (pszName == NULL)
    {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    s = sem_open(pszName, O_CREAT | O_EXCL | O_RDWR, mode, 1);
    if (s == SEM_FAILED && errno == EEXIST)
    {
        s = sem_open(pszName, O_RDWR);
        r = ERR_DUPLICATE;
    }
    if (s == SEM_FAILED)
    {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return RTS_INVALID_HANDLE;
    }
    if (pResult != NULL)
        *pResult = r;
    return (RTS_HANDLE)s;
}

RTS_HANDLE SysSemProcessCreate(const char *pszName, RTS_RESULT *pResult)
{
    return CreateSem(pszName, 0770, pResult);
}

RTS_HANDLE SysSemProcessCreateOwnerOnly(const char *pszName, RTS_RESULT *pResult)
{
    return CreateSem(pszName, 0600, pResult);
}

RTS_RESULT SysSemProcessDelete(RTS_HANDLE hSem)
{
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    return sem_close((sem_t *)hSem) == 0 ? ERR_OK : ERR_PARAMETER;
}

static RTS_RESULT EnterResult(void)
{
    switch (errno)
    {
    case EINVAL:
        return ERR_PARAMETER;
    case ETIMEDOUT:
    case EAGAIN:
        return ERR_TIMEOUT;
    default:
        return ERR_FAILED;
    }
}

RTS_RESULT SysSemProcessEnter(RTS_HANDLE hSem, RTS_UI32 ulTimeout)
{
    sem_t *s = (sem_t *)hSem;
    struct timespec deadline;
    int rc;
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (ulTimeout == 0xFFFFFFFFu)
    {
        while ((rc = sem_wait(s)) != 0 && errno == EINTR)
            ;
    }
    else if (ulTimeout == 0)
        rc = sem_trywait(s);
    else
    {
        /* A wall-clock deadline moves with a slewed or set clock, so a wait could end
         * early: the deadline is on the monotonic clock. */
        if (clock_gettime(CLOCK_MONOTONIC, &deadline) != 0)
            return ERR_FAILED;
        deadline.tv_sec += (time_t)(ulTimeout / 1000u);
        deadline.tv_nsec += (long)(ulTimeout % 1000u) * 1000000L;
        if (deadline.tv_nsec > 999999999L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        while ((rc = sem_clockwait(s, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR)
            ;
    }
    return rc == 0 ? ERR_OK : EnterResult();
}

RTS_RESULT SysSemProcessLeave(RTS_HANDLE hSem)
{
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    return sem_post((sem_t *)hSem) == 0 ? ERR_OK : ERR_PARAMETER;
}

RTS_RESULT SysSemProcessOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysSemProcessOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysSemProcess, ulHook);
    return ERR_OK;
}
