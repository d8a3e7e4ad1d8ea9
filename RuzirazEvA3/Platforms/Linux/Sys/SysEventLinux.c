/* SysEventLinux.c: an event is a POSIX counting semaphore kept at 0 or 1.
 *
 * Setting reads the count and posts only when it is 0; both steps run under one process-wide
 * lock, so two threads setting a clear event at once post once and release one wait, not two.
 * Deadlines are taken on the monotonic clock: setting the wall clock changes no wait. */
#define _GNU_SOURCE
#include "SysEvent.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct
{
    sem_t sem;    /* the semaphore of an unnamed event */
    sem_t *psem;  /* the one in use: &sem, or the named semaphore */
    char *pszName;
} event_t;

static pthread_mutex_t s_setLock = PTHREAD_MUTEX_INITIALIZER;
static INIT_STRUCT s_init;

static RTS_HANDLE CreateEvent(const char *pszName, mode_t mode, RTS_RESULT *pResult)
{
    event_t *e;
    if (pResult != NULL)
        *pResult = ERR_FAILED;
    e = (event_t *)calloc(1, sizeof(*e));
    if (e == NULL)
        return RTS_INVALID_HANDLE;
    if (pszName == NULL || pszName[0] == '\0')
    {
        if (sem_init(&e->sem, 0, 0) != 0)
        {
            free(e);
            return RTS_INVALID_HANDLE;
        }
        e->psem = &e->sem;
    }
    else
    {
        e->pszName = strdup(pszName);
        if (e->pszName == NULL)
        {
            free(e);
            return RTS_INVALID_HANDLE;
        }
        e->psem = sem_open(pszName, O_CREAT | O_RDWR, mode, 0);
        if (e->psem == SEM_FAILED)
        {
            free(e->pszName);
            free(e);
            return RTS_INVALID_HANDLE;
        }
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return (RTS_HANDLE)e;
}

RTS_HANDLE SysEventCreate(const char *pszName, RTS_RESULT *pResult)
{
    return CreateEvent(pszName, 0770, pResult);
}

RTS_HANDLE SysEventCreateOwnerOnly(const char *pszName, RTS_RESULT *pResult)
{
    return CreateEvent(pszName, 0600, pResult);
}

RTS_RESULT SysEventDelete(RTS_HANDLE hEvent)
{
    event_t *e = (event_t *)hEvent;
    if (RTS_HANDLE_IS_BAD(hEvent))
        return ERR_PARAMETER;
    if (e->pszName != NULL)
    {
        if (sem_close(e->psem) != 0)
            return ERR_FAILED;
        free(e->pszName);
    }
    else if (sem_destroy(&e->sem) != 0)
        return ERR_FAILED;
    free(e);
    return ERR_OK;
}

RTS_RESULT SysEventSet(RTS_HANDLE hEvent)
{
    event_t *e = (event_t *)hEvent;
    RTS_RESULT r = ERR_OK;
    int value = 0;
    if (RTS_HANDLE_IS_BAD(hEvent))
        return ERR_PARAMETER;
    pthread_mutex_lock(&s_setLock);
    if (sem_getvalue(e->psem, &value) != 0)
        r = ERR_PARAMETER;
    else if (value <= 0 && sem_post(e->psem) != 0)
        r = ERR_FAILED;
    pthread_mutex_unlock(&s_setLock);
    return r;
}

static RTS_RESULT WaitResult(int rc)
{
    if (rc == 0)
        return ERR_OK;
    return (errno == ETIMEDOUT || errno == EAGAIN) ? ERR_TIMEOUT : ERR_FAILED;
}

RTS_RESULT SysEventWait(RTS_HANDLE hEvent, RTS_I32 lTimeout)
{
    event_t *e = (event_t *)hEvent;
    struct timespec deadline;
    int rc;
    if (RTS_HANDLE_IS_BAD(hEvent))
        return ERR_PARAMETER;
    if (lTimeout == -1)
    {
        while ((rc = sem_wait(e->psem)) != 0 && errno == EINTR)
            ;
        return WaitResult(rc);
    }
    if (lTimeout <= 0)
        return WaitResult(sem_trywait(e->psem));
    if (clock_gettime(CLOCK_MONOTONIC, &deadline) != 0)
        return ERR_FAILED;
    deadline.tv_sec += lTimeout / 1000;
    deadline.tv_nsec += (long)(lTimeout % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while ((rc = sem_clockwait(e->psem, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR)
        ;
    return WaitResult(rc);
}

RTS_RESULT SysEventOSInit(INIT_STRUCT *pInit)
{
    s_init = *pInit;
    return ERR_OK;
}

RTS_RESULT SysEventOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysEvent, ulHook);
    return ERR_OK;
}
