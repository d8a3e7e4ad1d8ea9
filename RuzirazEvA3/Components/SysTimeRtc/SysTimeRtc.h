/* SysTimeRtc.h: the wall clock in seconds and milliseconds since 1970-01-01
   UTC, and the breakdown of such time stamps into UTC dates. */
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

struct timespec;
/* The wall clock behind the component, replaceable by tests. */
typedef int (*PF_SYSTIMERTC_CLOCK)(struct timespec *pTs);
PF_SYSTIMERTC_CLOCK SysTimeRtcSetClock(PF_SYSTIMERTC_CLOCK pfClock);

#ifdef __cplusplus
}
#endif

#define SysTimeRtc_ITF(X)                                                                                    \
    X(SysTimeRtcConvertHighResToDate) X(SysTimeRtcHighResGet) X(SysTimeRtcConvertUtcToDate) X(SysTimeRtcGet)
#define SysTimeRtc_EXT(X)

RTS_DECLARE_TWINS(SysTimeRtc_EXT)
RTS_DECLARE_COMPONENT(SysTimeRtc)

#endif /* SYSTIMERTC_H */
