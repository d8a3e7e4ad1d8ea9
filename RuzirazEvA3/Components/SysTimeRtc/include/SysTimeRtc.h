/* SysTimeRtc.h: the wall clock in seconds and milliseconds since 1970-01-01
   UTC, setting it (system and hardware clock), conversions between UTC, local
   time and dates with the system's zone rules, ISO 8601 text, and two questions
   about the hardware clock. Any thread may call every function; the zone rules
   are reloaded at every call. */
#ifndef SYSTIMERTC_H
#define SYSTIMERTC_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagRTS_SYSTIMEDATE {
    RTS_UI16 wYear;
    RTS_UI16 wMonth;       /* 1..12 */
    RTS_UI16 wDay;         /* 1..31 */
    RTS_UI16 wHour;
    RTS_UI16 wMinute;
    RTS_UI16 wSecond;
    RTS_UI16 wMilliseconds;
    RTS_UI16 wDayOfWeek;   /* 1 Monday .. 7 Sunday */
    RTS_UI16 wYday;        /* 1..366 */
} RTS_SYSTIMEDATE;

/* Seconds of the wall clock; 0 with result 1 when it cannot be read. */
RTS_UI32 SysTimeRtcGet(RTS_RESULT *pResult);
/* Milliseconds of the wall clock; 1 (nothing written) when unreadable, 2 for null. */
RTS_RESULT SysTimeRtcHighResGet(RTS_SYSTIME *pTimestamp);
/* UTC breakdown; 2 for a null date or seconds of 2^31 and above. */
RTS_RESULT SysTimeRtcConvertUtcToDate(RTS_UI32 dwTimestampUtc, RTS_SYSTIMEDATE *pDate);
RTS_RESULT SysTimeRtcConvertHighResToDate(RTS_SYSTIME *pTimestamp, RTS_SYSTIMEDATE *pDate);

typedef struct tagTimezoneInformation {
    RTS_UI32 ulStandardDate;
    RTS_UI32 ulDaylightDate;
    char szStandardName[33];
    char szDaylightName[33];
    RTS_I16 iBias;          /* minutes to add to local time to get UTC */
    RTS_I16 iStandardBias;
    RTS_I16 iDaylightBias;
} TimezoneInformation;

/* Hardware-clock questions of SysTimeRtcControl */
#define RTC_CONTROL_BATTERY_GOOD 0
#define RTC_CONTROL_24H_MODE 1

/* Sets the system clock, then the hardware clock (its device, else "hwclock -w"). 25 without
   the right to set the clock (the hardware clock is left alone); 1 other failures. */
RTS_RESULT SysTimeRtcSet(RTS_UI32 ulTimestamp);
RTS_RESULT SysTimeRtcHighResSet(RTS_SYSTIME *pTimestamp);
/* iBias of the zone in effect now (daylight saving included); 2 for null. */
RTS_RESULT SysTimeRtcGetTimezone(TimezoneInformation *pTimezone);
/* The zone cannot be changed here: 24. */
RTS_RESULT SysTimeRtcSetTimezone(TimezoneInformation *pTimezone);
RTS_RESULT SysTimeRtcConvertUtcToLocal(RTS_UI32 dwTimestampUtc, RTS_UI32 *pdwTimestampLocal);
/* Near a change of daylight saving the result can be off by the change. */
RTS_RESULT SysTimeRtcConvertLocalToUtc(RTS_UI32 dwTimestampLocal, RTS_UI32 *pdwTimestampUtc);
/* The date taken as UTC (out-of-range fields are normalised: 2024-02-30 is 2024-03-01). */
RTS_RESULT SysTimeRtcConvertDateToUtc(RTS_SYSTIMEDATE *pDate, RTS_UI32 *pdwTimestampUtc);
RTS_RESULT SysTimeRtcConvertDateToHighRes(RTS_SYSTIMEDATE *pDate, RTS_SYSTIME *pTimestamp);
RTS_RESULT SysTimeRtcConvertHighResToLocal(RTS_SYSTIME *pTimestamp, RTS_SYSTIMEDATE *pDate);
RTS_RESULT SysTimeRtcConvertLocalToHighRes(RTS_SYSTIMEDATE *pDate, RTS_SYSTIME *pTimestamp);
/* "2024-03-05T07:08:09.012+0100": milliseconds only when not 0, "Z" for offset 0 (minutes east
   of UTC). 0; 15 when cut (terminated); 2 for a null buffer or length 0. */
RTS_RESULT SysTimeRtcConvertDateToISO8601(RTS_SYSTIMEDATE date, char *pszISO8601, RTS_SIZE nLen, RTS_I32 iUtcOffset);
/* Tag 0: battery good, 1: 24-hour mode; 1 written for yes, 0 for no. 1 when it cannot be told,
   24 for another tag, 2 for null. */
RTS_RESULT SysTimeRtcControl(RTS_I32 iControlTag, RTS_I32 *pdiControlResult);

/* The "rtc-set" command's work: parses "YYYY-MM-DDThh:mm:ss[,sss]" (the text is cut in place),
   sets the clock and forms the reply line (at most 63 characters). 1 when the arguments do not
   parse: nothing set, no reply. */
RTS_RESULT SysTimeRtcShellSet(char *pszArguments, char *pszReply, RTS_SIZE nReply);

/* Shell-command records; no shell is part of this system, so nothing offers the commands. */
typedef struct {
    char *pszCommand;
    char *pszArguments;
    RTS_I32 iBlockID;
    RTS_UI32 uiBlockSize;
} EVTPARAM_PlcShellCommand;
struct tagEventParam;
void PlcCmdRtcGet(struct tagEventParam *pEventParam);
void PlcCmdRtcSet(struct tagEventParam *pEventParam);

RTS_RESULT SysTimeRtcOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysTimeRtcOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

struct timespec;
/* The wall clock behind the component, replaceable by tests. */
typedef int (*PF_SYSTIMERTC_CLOCK)(struct timespec *pTs);
PF_SYSTIMERTC_CLOCK SysTimeRtcSetClock(PF_SYSTIMERTC_CLOCK pfClock);

#ifdef __cplusplus
}
#endif

#define SysTimeRtc_ITF(X)                                                                                    \
    X(SysTimeRtcConvertDateToISO8601) X(SysTimeRtcConvertLocalToHighRes) X(SysTimeRtcConvertHighResToLocal)   \
    X(SysTimeRtcConvertDateToHighRes) X(SysTimeRtcConvertHighResToDate) X(SysTimeRtcHighResSet)               \
    X(SysTimeRtcHighResGet) X(SysTimeRtcControl) X(SysTimeRtcConvertDateToUtc) X(SysTimeRtcConvertUtcToDate)  \
    X(SysTimeRtcConvertLocalToUtc) X(SysTimeRtcConvertUtcToLocal) X(SysTimeRtcSetTimezone)                    \
    X(SysTimeRtcGetTimezone) X(SysTimeRtcSet) X(SysTimeRtcGet)

#define SysTimeRtc_EXT(X)                                                                                    \
    X(FWD, systimertcsettimezone, SysTimeRtcSetTimezone, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (TimezoneInformation *, pTimezone))                                                                    \
    X(FWD, systimertcset, SysTimeRtcSet, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_UDINT, ulTimestamp))   \
    X(FWD, systimertchighresset, SysTimeRtcHighResSet, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_SYSTIME *, pTimestamp))                                                                           \
    X(FWD, systimertchighresget, SysTimeRtcHighResGet, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_SYSTIME *, pTimestamp))                                                                           \
    X(FWD, systimertcgettimezone, SysTimeRtcGetTimezone, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (TimezoneInformation *, pTimezone))                                                                    \
    X(FWD, systimertcget, SysTimeRtcGet, 0, RTS_EXT_VERSION, RTS_IEC_UDINT, (RTS_IEC_RESULT *, pResult))     \
    X(FWD, systimertcconvertutctolocal, SysTimeRtcConvertUtcToLocal, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,     \
      (RTS_IEC_UDINT, dwTimestampUtc)(RTS_IEC_UDINT *, pdwTimestampLocal))                                   \
    X(FWD, systimertcconvertutctodate, SysTimeRtcConvertUtcToDate, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,       \
      (RTS_IEC_UDINT, dwTimestampUtc)(RTS_SYSTIMEDATE *, pDate))                                             \
    X(FWD, systimertcconvertlocaltoutc, SysTimeRtcConvertLocalToUtc, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,     \
      (RTS_IEC_UDINT, dwTimestampLocal)(RTS_IEC_UDINT *, pdwTimestampUtc))                                   \
    X(FWD, systimertcconvertlocaltohighres, SysTimeRtcConvertLocalToHighRes, 0x82603563, RTS_EXT_VERSION,    \
      RTS_IEC_RESULT, (RTS_SYSTIMEDATE *, pDate)(RTS_SYSTIME *, pTimestamp))                                 \
    X(FWD, systimertcconverthighrestolocal, SysTimeRtcConvertHighResToLocal, 0x326AB8DF, RTS_EXT_VERSION,    \
      RTS_IEC_RESULT, (RTS_SYSTIME *, pTimestamp)(RTS_SYSTIMEDATE *, pDate))                                 \
    X(FWD, systimertcconverthighrestodate, SysTimeRtcConvertHighResToDate, 0, RTS_EXT_VERSION,               \
      RTS_IEC_RESULT, (RTS_SYSTIME *, pTimestamp)(RTS_SYSTIMEDATE *, pDate))                                 \
    X(OWN, systimertcconvertdatetoutc, SysTimeRtcConvertDateToUtc, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,       \
      (RTS_SYSTIMEDATE *, pDate)(RTS_IEC_UDINT *, pdwTimestampUtc))                                          \
    X(FWD, systimertcconvertdatetohighres, SysTimeRtcConvertDateToHighRes, 0, RTS_EXT_VERSION,               \
      RTS_IEC_RESULT, (RTS_SYSTIMEDATE *, pDate)(RTS_SYSTIME *, pTimestamp))                                 \
    X(FWD, systimertccontrol, SysTimeRtcControl, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_DINT, iControlTag)(RTS_IEC_DINT *, pdiControlResult))

RTS_DECLARE_TWINS(SysTimeRtc_EXT)
RTS_DECLARE_COMPONENT(SysTimeRtc)

#endif /* SYSTIMERTC_H */
