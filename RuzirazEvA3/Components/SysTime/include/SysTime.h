/* SysTime.h: monotonic ticks in ms, us and ns, all from the same start; they do not jump when
   the wall clock is set. The millisecond tick wraps after 2^32 ms: compare ticks by unsigned
   difference. */
#ifndef SYSTIME_H
#define SYSTIME_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

RTS_UI32 SysTimeGetMs(void);
/* 0, or 2 for a null pointer. */
RTS_RESULT SysTimeGetUs(RTS_SYSTIME *pUsTime);
RTS_RESULT SysTimeGetNs(RTS_SYSTIME *pUsTime);

RTS_RESULT SysTimeOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysTimeOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysTime_ITF(X) X(SysTimeGetNs) X(SysTimeGetUs) X(SysTimeGetMs)

#define SysTime_EXT(X)                                                                                       \
    X(FWD, systimegetus, SysTimeGetUs, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_SYSTIME *, pUsTime))         \
    X(FWD, systimegetns, SysTimeGetNs, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_SYSTIME *, pUsTime))         \
    X(FWD, systimegetms, SysTimeGetMs, 0, RTS_EXT_VERSION, RTS_IEC_UDINT, )

RTS_DECLARE_TWINS(SysTime_EXT)
RTS_DECLARE_COMPONENT(SysTime)

#endif /* SYSTIME_H */
