/* Linux half of the real-time clock: the wall clock and UTC breakdown. */
#define _GNU_SOURCE
#include "SysTimeRtc.h"

#include <time.h>

static int DefaultClock(struct timespec *pTs)
{
    return clock_gettime(CLOCK_REALTIME, pTs);
}

static PF_SYSTIMERTC_CLOCK s_pfClock = DefaultClock;

PF_SYSTIMERTC_CLOCK SysTimeRtcSetClock(PF_SYSTIMERTC_CLOCK pfClock)
{
    return __atomic_exchange_n(&s_pfClock, pfClock != NULL ? pfClock : DefaultClock, __ATOMIC_ACQ_REL);
}

static int ReadClock(struct timespec *pTs)
{
    PF_SYSTIMERTC_CLOCK pf = __atomic_load_n(&s_pfClock, __ATOMIC_ACQUIRE);
    return pf(pTs);
}

RTS_UI32 SysTimeRtcGet(RTS_RESULT *pResult)
{
    struct timespec ts;
    if (ReadClock(&ts) != 0) {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return 0;
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return (RTS_UI32)ts.tv_sec;
}

RTS_RESULT SysTimeRtcHighResGet(RTS_SYSTIME *pTimestamp)
{
    struct timespec ts;
    if (pTimestamp == NULL)
        return ERR_PARAMETER;
    if (ReadClock(&ts) != 0)
        return ERR_FAILED;
    *pTimestamp = (RTS_SYSTIME)ts.tv_sec * 1000u + (RTS_SYSTIME)(ts.tv_nsec / 1000000);
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertUtcToDate(RTS_UI32 dwTimestampUtc, RTS_SYSTIMEDATE *pDate)
{
    struct tm tm;
    time_t t = (time_t)dwTimestampUtc;
    if (pDate == NULL || dwTimestampUtc >= 0x80000000u || gmtime_r(&t, &tm) == NULL)
        return ERR_PARAMETER;
    pDate->wYear = (RTS_UI16)(tm.tm_year + 1900);
    pDate->wMonth = (RTS_UI16)(tm.tm_mon + 1);
    pDate->wDay = (RTS_UI16)tm.tm_mday;
    pDate->wHour = (RTS_UI16)tm.tm_hour;
    pDate->wMinute = (RTS_UI16)tm.tm_min;
    pDate->wSecond = (RTS_UI16)tm.tm_sec;
    pDate->wMilliseconds = 0;
    pDate->wDayOfWeek = (RTS_UI16)(tm.tm_wday == 0 ? 7 : tm.tm_wday);
    pDate->wYday = (RTS_UI16)(tm.tm_yday + 1);
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertHighResToDate(RTS_SYSTIME *pTimestamp, RTS_SYSTIMEDATE *pDate)
{
    if (pTimestamp == NULL || pDate == NULL)
        return ERR_PARAMETER;
    RTS_SYSTIME s = *pTimestamp / 1000u;
    if (s > 0xFFFFFFFFu)
        return ERR_PARAMETER;
    RTS_RESULT r = SysTimeRtcConvertUtcToDate((RTS_UI32)s, pDate);
    pDate->wMilliseconds = (RTS_UI16)(*pTimestamp % 1000u);
    return r;
}
