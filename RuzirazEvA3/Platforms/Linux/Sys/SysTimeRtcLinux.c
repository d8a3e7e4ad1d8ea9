/* Linux half of the real-time clock: the wall clock, setting it with the hardware clock, the
   zone rules of the C library, UTC breakdown and the hardware clock's status file. */
#define _GNU_SOURCE
#include "SysTimeRtc.h"
#include "SysTimeRtcLinux.h"

#include "rts_system.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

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

/* ---- setting the clock ---- */

typedef RTS_RESULT (*PF_SETTG_GET_STRING_VALUE)(const char *pszSection, const char *pszKey, char *pszValue,
                                                RTS_I32 *piLen, const char *pszDefault, int bCached);

static const SysTimeRtcOsCalls s_defaultCalls = {clock_settime, open, ioctl, close, rts_system, fopen};
static const SysTimeRtcOsCalls *s_pCalls = &s_defaultCalls;

static struct
{
    INIT_STRUCT init;
    char devicefile[80];
} s_rtc;

const SysTimeRtcOsCalls *SysTimeRtcOsSetCalls(const SysTimeRtcOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static const SysTimeRtcOsCalls *Os(void)
{
    return __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE);
}

static RTS_RESULT SetClocks(const struct timespec *ts)
{
    struct rtc_time rt;
    struct tm tm;
    time_t t = ts->tv_sec;
    RTS_RESULT r = ERR_OK;
    int fd;
    if (Os()->pfClockSettime(CLOCK_REALTIME, ts) != 0)
        return errno == EPERM ? ERR_NO_ACCESS_RIGHTS : ERR_FAILED;
    fd = Os()->pfOpen(s_rtc.devicefile, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Os()->pfSystem("hwclock -w") == -1 ? ERR_FAILED : ERR_OK;
    if (gmtime_r(&t, &tm) == NULL)
        r = ERR_PARAMETER;
    else
    {
        memset(&rt, 0, sizeof(rt));
        rt.tm_sec = tm.tm_sec;
        rt.tm_min = tm.tm_min;
        rt.tm_hour = tm.tm_hour;
        rt.tm_mday = tm.tm_mday;
        rt.tm_mon = tm.tm_mon;
        rt.tm_year = tm.tm_year;
        rt.tm_wday = tm.tm_wday;
        rt.tm_yday = tm.tm_yday;
        rt.tm_isdst = tm.tm_isdst;
        if (Os()->pfIoctl(fd, SYSTIMERTC_RTC_SET_TIME, &rt) != 0)
            r = ERR_FAILED; /* the system clock is already set: the two differ until the next set */
    }
    (void)Os()->pfClose(fd);
    return r;
}

RTS_RESULT SysTimeRtcSet(RTS_UI32 ulTimestamp)
{
    struct timespec ts;
    ts.tv_sec = (time_t)ulTimestamp;
    ts.tv_nsec = 0;
    return SetClocks(&ts);
}

RTS_RESULT SysTimeRtcHighResSet(RTS_SYSTIME *pTimestamp)
{
    struct timespec ts;
    if (pTimestamp == NULL)
        return ERR_PARAMETER;
    ts.tv_sec = (time_t)(*pTimestamp / 1000u);
    ts.tv_nsec = (long)(*pTimestamp % 1000u) * 1000000L;
    return SetClocks(&ts);
}

/* ---- zones ---- */

/* Offset east of UTC in seconds at the instant t, with freshly loaded rules. */
static int OffsetAt(time_t t, long *pOffset)
{
    struct tm tm;
    tzset();
    if (localtime_r(&t, &tm) == NULL)
        return 0;
    *pOffset = tm.tm_gmtoff;
    return 1;
}

RTS_RESULT SysTimeRtcGetTimezone(TimezoneInformation *pTimezone)
{
    long offset = 0;
    if (pTimezone == NULL)
        return ERR_PARAMETER;
    memset(pTimezone, 0, sizeof(*pTimezone));
    if (!OffsetAt(time(NULL), &offset))
        return ERR_FAILED;
    pTimezone->iBias = (RTS_I16)(-(offset / 60));
    (void)snprintf(pTimezone->szStandardName, sizeof(pTimezone->szStandardName), "%s",
                   tzname[0] != NULL ? tzname[0] : "");
    (void)snprintf(pTimezone->szDaylightName, sizeof(pTimezone->szDaylightName), "%s",
                   tzname[1] != NULL ? tzname[1] : "");
    return ERR_OK;
}

RTS_RESULT SysTimeRtcSetTimezone(TimezoneInformation *pTimezone)
{
    (void)pTimezone;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysTimeRtcConvertUtcToLocal(RTS_UI32 dwTimestampUtc, RTS_UI32 *pdwTimestampLocal)
{
    long offset = 0;
    if (pdwTimestampLocal == NULL || !OffsetAt((time_t)dwTimestampUtc, &offset))
        return ERR_PARAMETER;
    *pdwTimestampLocal = (RTS_UI32)((long long)dwTimestampUtc + offset);
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertLocalToUtc(RTS_UI32 dwTimestampLocal, RTS_UI32 *pdwTimestampUtc)
{
    long offset = 0;
    if (pdwTimestampUtc == NULL || !OffsetAt((time_t)dwTimestampLocal, &offset))
        return ERR_PARAMETER;
    *pdwTimestampUtc = (RTS_UI32)((long long)dwTimestampLocal - offset);
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertDateToUtc(RTS_SYSTIMEDATE *pDate, RTS_UI32 *pdwTimestampUtc)
{
    struct tm tm;
    time_t t;
    long offset = 0;
    long long utc;
    if (pDate == NULL || pdwTimestampUtc == NULL)
        return ERR_PARAMETER;
    memset(&tm, 0, sizeof(tm));
    tm.tm_year = pDate->wYear - 1900;
    tm.tm_mon = pDate->wMonth - 1;
    tm.tm_mday = pDate->wDay;
    tm.tm_hour = pDate->wHour;
    tm.tm_min = pDate->wMinute;
    tm.tm_sec = pDate->wSecond;
    tm.tm_isdst = -1;
    tzset();
    t = mktime(&tm);
    if (t == (time_t)-1 || !OffsetAt(t, &offset))
        return ERR_PARAMETER;
    utc = (long long)t + offset;
    if (utc < 0 || utc > 0xFFFFFFFFLL)
        return ERR_PARAMETER;
    *pdwTimestampUtc = (RTS_UI32)utc;
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertDateToHighRes(RTS_SYSTIMEDATE *pDate, RTS_SYSTIME *pTimestamp)
{
    RTS_UI32 s = 0;
    RTS_RESULT r;
    if (pDate == NULL || pTimestamp == NULL)
        return ERR_PARAMETER;
    r = SysTimeRtcConvertDateToUtc(pDate, &s);
    *pTimestamp = (RTS_SYSTIME)s * 1000u + pDate->wMilliseconds;
    return r;
}

/* ---- the hardware clock's status ---- */

RTS_RESULT SysTimeRtcControl(RTS_I32 iControlTag, RTS_I32 *pdiControlResult)
{
    const char *key, *yes;
    char line[64];
    FILE *f;
    RTS_RESULT r = ERR_FAILED;
    if (pdiControlResult == NULL)
        return ERR_PARAMETER;
    if (iControlTag == RTC_CONTROL_BATTERY_GOOD)
    {
        key = "batt_status";
        yes = "okay";
    }
    else if (iControlTag == RTC_CONTROL_24H_MODE)
    {
        key = "24hr";
        yes = "yes";
    }
    else
        return ERR_NOT_SUPPORTED;
    f = Os()->pfFopen(SYSTIMERTC_PROC_RTC, "r");
    if (f == NULL)
        return ERR_FAILED;
    while (fgets(line, sizeof(line), f) != NULL)
        if (strstr(line, key) != NULL)
        {
            *pdiControlResult = strstr(line, yes) != NULL ? 1 : 0;
            r = ERR_OK;
            break;
        }
    fclose(f);
    return r;
}

/* ---- frame ---- */

RTS_RESULT SysTimeRtcOSInit(INIT_STRUCT *pInit)
{
    s_rtc.init = *pInit;
    strcpy(s_rtc.devicefile, "/dev/rtc");
    return ERR_OK;
}

static void ReadDevicefile(void)
{
    RTS_VOID_FCTPTR fn = NULL;
    char value[80];
    RTS_I32 len = (RTS_I32)sizeof(value);
    RTS_RESULT r;
    if (s_rtc.init.pfCMGetAPI2 == NULL ||
        s_rtc.init.pfCMGetAPI2("SettgGetStringValue", &fn, 2 /* optional */, 0, 0) != ERR_OK || fn == NULL)
        return;
    r = ((PF_SETTG_GET_STRING_VALUE)fn)("SysTimeRtc", "Linux.Devicefile", value, &len, "/dev/rtc", 0);
    if ((r == ERR_OK || r == ERR_FAILED) && value[0] != '\0')
        memcpy(s_rtc.devicefile, value, sizeof(value));
}

RTS_RESULT SysTimeRtcOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysTimeRtc, ulHook);
    if (ulHook == CH_INIT_SYSTEM)
        tzset();
    else if (ulHook == CH_INIT)
        ReadDevicefile();
    return ERR_OK;
}
