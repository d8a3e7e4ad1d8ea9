/* SysTimeLinux.c: ticks from CLOCK_MONOTONIC. One clock read per call, no lock. */
#include "SysTime.h"
#include "SysTimeLinux.h"

static const SysTimeOsCalls s_defaultCalls = {clock_gettime};
static const SysTimeOsCalls *s_pCalls = &s_defaultCalls;

const SysTimeOsCalls *SysTimeOsSetCalls(const SysTimeOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static struct timespec Now(void)
{
    struct timespec ts = {0, 0};
    /* a failed reading is not reportable through the ms tick; it reads as 0 */
    (void)__atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE)->pfClockGettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

RTS_UI32 SysTimeGetMs(void)
{
    struct timespec ts = Now();
    /* 32-bit arithmetic on purpose: the tick wraps */
    return (RTS_UI32)ts.tv_sec * 1000u + (RTS_UI32)(ts.tv_nsec / 1000000);
}

RTS_RESULT SysTimeGetUs(RTS_SYSTIME *pUsTime)
{
    struct timespec ts;
    if (pUsTime == NULL)
        return ERR_PARAMETER;
    ts = Now();
    *pUsTime = (RTS_SYSTIME)ts.tv_sec * 1000000u + (RTS_SYSTIME)(ts.tv_nsec / 1000);
    return ERR_OK;
}

RTS_RESULT SysTimeGetNs(RTS_SYSTIME *pUsTime)
{
    struct timespec ts;
    if (pUsTime == NULL)
        return ERR_PARAMETER;
    ts = Now();
    *pUsTime = (RTS_SYSTIME)ts.tv_sec * 1000000000u + (RTS_SYSTIME)ts.tv_nsec;
    return ERR_OK;
}

RTS_RESULT SysTimeOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysTimeOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysTime, ulHook);
    return ERR_OK;
}
