/* SysTimeRtc.c: portable half: the frame, local-time conversions of millisecond stamps, ISO
 * 8601 text, the "rtc-set" command and the twin that checks a date first. */
#include "SysTimeRtc.h"

#include "CMUtils.h"
#include "CmpEventMgr.h"

#include <stdlib.h>
#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysTimeRtc, CMPID_SysTimeRtc, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysTimeRtcOSInit(pInit);
}

/* No shell is part of this system: the commands are registered with nobody. */
static void InitPLCShellCommands(void)
{
}

static void ExitPLCShellCommands(void)
{
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    if (ulHook == CH_INIT3)
        InitPLCShellCommands();
    else if (ulHook == CH_EXIT3)
        ExitPLCShellCommands();
    return SysTimeRtcOSHookFunction(ulHook, ulParam1, ulParam2);
}

RTS_RESULT SysTimeRtcConvertHighResToLocal(RTS_SYSTIME *pTimestamp, RTS_SYSTIMEDATE *pDate)
{
    RTS_UI32 local = 0;
    RTS_RESULT r;
    if (pTimestamp == NULL || pDate == NULL)
        return ERR_PARAMETER;
    r = SysTimeRtcConvertUtcToLocal((RTS_UI32)(*pTimestamp / 1000u), &local);
    if (r != ERR_OK)
    {
        (void)SysTimeRtcConvertUtcToDate(0, pDate);
        return r;
    }
    r = SysTimeRtcConvertUtcToDate(local, pDate);
    pDate->wMilliseconds = (RTS_UI16)(*pTimestamp % 1000u);
    return r;
}

RTS_RESULT SysTimeRtcConvertLocalToHighRes(RTS_SYSTIMEDATE *pDate, RTS_SYSTIME *pTimestamp)
{
    RTS_UI32 asUtc = 0, utc = 0;
    RTS_RESULT r;
    if (pDate == NULL || pTimestamp == NULL)
        return ERR_PARAMETER;
    r = SysTimeRtcConvertDateToUtc(pDate, &asUtc);
    if (r == ERR_OK)
        r = SysTimeRtcConvertLocalToUtc(asUtc, &utc);
    if (r != ERR_OK)
        return r;
    *pTimestamp = (RTS_SYSTIME)utc * 1000u + pDate->wMilliseconds;
    return ERR_OK;
}

RTS_RESULT SysTimeRtcConvertDateToISO8601(RTS_SYSTIMEDATE date, char *pszISO8601, RTS_SIZE nLen, RTS_I32 iUtcOffset)
{
    char zone[16];
    if (pszISO8601 == NULL || nLen == 0)
        return ERR_PARAMETER;
    if (iUtcOffset == 0)
        strcpy(zone, "Z");
    else
        (void)CMUtlsnprintf(zone, sizeof(zone), "%c%02d%02d", iUtcOffset < 0 ? '-' : '+', abs(iUtcOffset / 60),
                            abs(iUtcOffset % 60));
    if (date.wMilliseconds == 0)
        return CMUtlsnprintf(pszISO8601, nLen, "%04d-%02d-%02dT%02d:%02d:%02d%s", date.wYear, date.wMonth, date.wDay,
                             date.wHour, date.wMinute, date.wSecond, zone);
    return CMUtlsnprintf(pszISO8601, nLen, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", date.wYear, date.wMonth,
                         date.wDay, date.wHour, date.wMinute, date.wSecond, date.wMilliseconds, zone);
}

/* ---- "rtc-set" ---- */

/* Cuts the text at its first sep when that stands at position pos; answers the rest. */
static char *CutAt(char *p, char sep, size_t pos)
{
    char *s = strchr(p, sep);
    if (s == NULL || (size_t)(s - p) != pos)
        return NULL;
    *s = '\0';
    return s + 1;
}

/* Two digits of an hour, minute or second: "00" is 0, anything else must read non-zero. */
static int ReadClockField(const char *p, int max, RTS_UI16 *pOut)
{
    int v = strcmp(p, "00") == 0 ? 0 : atoi(p);
    if ((v == 0 && strcmp(p, "00") != 0) || v < 0 || v > max)
        return 0;
    *pOut = (RTS_UI16)v;
    return 1;
}

RTS_RESULT SysTimeRtcShellSet(char *pszArguments, char *pszReply, RTS_SIZE nReply)
{
    RTS_SYSTIMEDATE d;
    RTS_SYSTIME ms = 0;
    char *p = pszArguments, *rest, *comma;
    int v;
    RTS_RESULT r;
    memset(&d, 0, sizeof(d));
    if (p == NULL || strlen(p) <= 4 || (rest = CutAt(p, '-', 4)) == NULL || (v = atoi(p)) <= 0)
        return ERR_FAILED;
    d.wYear = (RTS_UI16)v;
    p = rest;
    if (strlen(p) < 3 || (rest = CutAt(p, '-', 2)) == NULL || (v = atoi(p)) < 1 || v > 12)
        return ERR_FAILED;
    d.wMonth = (RTS_UI16)v;
    p = rest;
    if (strlen(p) <= 2 || (rest = CutAt(p, 'T', 2)) == NULL || (v = atoi(p)) < 1 || v > 31)
        return ERR_FAILED;
    d.wDay = (RTS_UI16)v;
    p = rest;
    if (strlen(p) <= 2 || (rest = CutAt(p, ':', 2)) == NULL || !ReadClockField(p, 24, &d.wHour))
        return ERR_FAILED;
    p = rest;
    if (strlen(p) <= 2 || (rest = CutAt(p, ':', 2)) == NULL || !ReadClockField(p, 60, &d.wMinute))
        return ERR_FAILED;
    p = rest;
    if (strlen(p) < 2)
        return ERR_FAILED;
    comma = NULL;
    if (strlen(p) != 2 && (comma = CutAt(p, ',', 2)) == NULL)
        return ERR_FAILED;
    if (!ReadClockField(p, 60, &d.wSecond))
        return ERR_FAILED;
    if (comma != NULL)
    {
        if (strlen(comma) != 3)
            return ERR_FAILED;
        v = strcmp(comma, "000") == 0 ? 0 : atoi(comma);
        if (v == 0 && strcmp(comma, "000") != 0)
            return ERR_FAILED;
        d.wMilliseconds = (RTS_UI16)v;
    }
    r = SysTimeRtcConvertDateToHighRes(&d, &ms);
    if (r != ERR_OK)
        (void)CMUtlsnprintf(pszReply, nReply, "SysTimeRtcConvertDateToHighRes failed: result=%ld\r\n", (long)r);
    else if ((r = SysTimeRtcHighResSet(&ms)) != ERR_OK)
        (void)CMUtlsnprintf(pszReply, nReply, "SysTimeRtcHighResSet failed: result=%ld\r\n", (long)r);
    else
        (void)CMUtlsnprintf(pszReply, nReply, "RTC successfully set to %04d-%02d-%02dT%02d:%02d:%02d,%03dZ\r\n",
                            d.wYear, d.wMonth, d.wDay, d.wHour, d.wMinute, d.wSecond, d.wMilliseconds);
    return ERR_OK;
}

void PlcCmdRtcGet(struct tagEventParam *pEventParam)
{
    (void)pEventParam;
}

void PlcCmdRtcSet(struct tagEventParam *pEventParam)
{
    EVTPARAM_PlcShellCommand *cmd;
    char reply[64];
    if (pEventParam == NULL || (cmd = (EVTPARAM_PlcShellCommand *)pEventParam->pParameter) == NULL ||
        cmd->pszCommand == NULL || strcmp(cmd->pszCommand, "rtc-set") != 0 || cmd->pszArguments == NULL ||
        cmd->pszArguments[0] == '\0')
        return;
    /* the reply line would go to the shell that sent the command; there is none */
    (void)SysTimeRtcShellSet(cmd->pszArguments, reply, sizeof(reply));
}

/* ---- twins ---- */

void systimertcconvertdatetoutc(systimertcconvertdatetoutc_struct *p)
{
    const RTS_SYSTIMEDATE *d = p->pDate;
    if (d != NULL && d->wYear >= 1970 && d->wYear <= 2038 && d->wMonth >= 1 && d->wMonth <= 12 && d->wDay >= 1 &&
        d->wDay <= 31 && d->wHour <= 23 && d->wMinute <= 59 && d->wSecond <= 59 && d->wMilliseconds <= 999)
    {
        p->SysTimeRtcConvertDateToUtc = SysTimeRtcConvertDateToUtc(p->pDate, p->pdwTimestampUtc);
        return;
    }
    if (p->pdwTimestampUtc != NULL)
        *p->pdwTimestampUtc = 0xFFFFFFFFu;
    p->SysTimeRtcConvertDateToUtc = ERR_PARAMETER;
}
