/* SysTimeRtcLinux.h: the OS calls that set clocks and read the hardware clock's status,
   replaceable by tests (no test sets the host's clock or needs its RTC). */
#ifndef SYSTIMERTCLINUX_H
#define SYSTIMERTCLINUX_H

#include <stdio.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysTimeRtcOsCalls
{
    int (*pfClockSettime)(clockid_t clk, const struct timespec *ts);
    int (*pfOpen)(const char *path, int flags, ...);
    int (*pfIoctl)(int fd, unsigned long request, ...);
    int (*pfClose)(int fd);
    int (*pfSystem)(const char *command);  /* rts_system */
    FILE *(*pfFopen)(const char *path, const char *mode);
} SysTimeRtcOsCalls;

/* Installs a table (null: the real calls); answers the previous one. */
const SysTimeRtcOsCalls *SysTimeRtcOsSetCalls(const SysTimeRtcOsCalls *pCalls);

/* The hardware clock's set-time request and status file of the Linux RTC driver. */
#define SYSTIMERTC_RTC_SET_TIME 0x4024700AUL
#define SYSTIMERTC_PROC_RTC "/proc/driver/rtc"

#ifdef __cplusplus
}
#endif

#endif /* SYSTIMERTCLINUX_H */
